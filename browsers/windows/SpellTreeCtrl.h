#pragma once
// The spell tree: one node per spell realm at the root and the spells under them, each node carrying
// the spell index (or, for a realm, the complement of the realm) as its data.

#include "browsers/SpellTreeNodes.h"

#include <wx/treectrl.h>

#include <vector>

class CGameData;
class CTextHelper;

class CSpellTreeCtrl : public wxTreeCtrl {
public:
    CSpellTreeCtrl(wxWindow* parent, int id, const CTextHelper& text);

    // The first realm node and its next five siblings; false when the tree does not hold six realms.
    bool GetSpellRealmNodes(std::vector<wxTreeItemId>& nodes) const;
    // W6/W7: inserts the six realms when the tree is empty, else renames them (keeping their expansion);
    // then replaces every spell. Returns the number of spells inserted.
    int FillSpellRealmTree(const W7SpellSource& source, const SpellTreeCharacter& character, int imageBase,
                           int flags, int select, bool includeSpell100);
    // W6/W7: the spells only, under the realm nodes that are there.
    int FillSpellTree(const W7SpellSource& source, const SpellTreeCharacter& character, int imageBase,
                      int flags, int select, bool includeSpell100);
    // W8: every realm (realm -1) or one realm, which is then expanded.
    int FillW8SpellTree(CGameData& data, int select, int realm);

    // The node's data: a spell index, a realm's complement; 0 for a node without data.
    int GetNodeData(const wxTreeItemId& item) const;
    // The selected spell, -1 when a realm or nothing is selected.
    int GetSelectedSpell() const;
    wxTreeItemId FindSpell(int spell) const;

    // Empties the tree but keeps its hidden root, which every fill appends the realms to.
    void DeleteAllItems() override;

private:
    int InsertSpells(const std::vector<SpellTreeSpell>& spells, const std::vector<wxTreeItemId>& realms,
                     const std::vector<int>& realmOfNode, int select);

    const CTextHelper& m_text;
};
