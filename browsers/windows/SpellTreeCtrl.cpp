/*
 * Shows spells in a two-level tree under a hidden root: realm nodes first, spell nodes below them.
 * The node lists come from the builder functions, and InsertSpells attaches the spells to the
 * realm nodes for both game families. The W6/W7 path reuses its six realm nodes between fills,
 * while the W8 path discards and rebuilds everything. FillSpellTree needs those six nodes in
 * place, so FillSpellRealmTree has to run before it on an empty tree.
 */
#include "browsers/windows/SpellTreeCtrl.h"

#include "browsers/windows/RealmImageList.h"

#include "app/TextHelper.h"

namespace {

// The tree takes ownership of each NodeData given to AppendItem and deletes it with its node.
class NodeData : public wxTreeItemData {
public:
    explicit NodeData(int value) : value(value) {}
    int value;
};

} // namespace

// The text helper is kept by reference and read again by later fills, so it must outlive the
// control.
CSpellTreeCtrl::CSpellTreeCtrl(wxWindow* parent, int id, const CTextHelper& text)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxSize(260, 300),
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE),
      m_text(text) {
    AddRoot(L"");
    // The realm and spell nodes carry realm picture numbers; the pictures come from the loaded game.
    if (CImageList* realms = GetSpellRealmImageList())
        SetImageList(realms->Get());
}

int CSpellTreeCtrl::GetNodeData(const wxTreeItemId& item) const {
    if (!item.IsOk())
        return 0;
    // The unchecked cast relies on nodes of this tree carrying no other data class than NodeData.
    auto* data = static_cast<NodeData*>(GetItemData(item));
    return data ? data->value : 0;
}

int CSpellTreeCtrl::GetSelectedSpell() const {
    wxTreeItemId item = GetSelection();
    // A direct child of the root is a realm; its complement must not reach callers as a spell
    // index.
    if (!item.IsOk() || GetItemParent(item) == GetRootItem())
        return -1;
    return GetNodeData(item);
}

// Searches the spell level only, realm by realm, and returns the first match or an invalid item.
// Each level needs its own cookie, since the inner walk runs in the middle of the outer one.
wxTreeItemId CSpellTreeCtrl::FindSpell(int spell) const {
    wxTreeItemIdValue realmCookie;
    for (wxTreeItemId realm = GetFirstChild(GetRootItem(), realmCookie); realm.IsOk();
         realm = GetNextChild(GetRootItem(), realmCookie)) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = GetFirstChild(realm, cookie); item.IsOk();
             item = GetNextChild(realm, cookie))
            if (GetNodeData(item) == spell)
                return item;
    }
    return {};
}

void CSpellTreeCtrl::DeleteAllItems() {
    if (GetRootItem().IsOk())
        DeleteChildren(GetRootItem());
    else
        AddRoot(L"");
}

bool CSpellTreeCtrl::GetSpellRealmNodes(std::vector<wxTreeItemId>& nodes) const {
    nodes.clear();
    if (!GetRootItem().IsOk())
        return false;
    wxTreeItemIdValue cookie;
    wxTreeItemId item = GetFirstChild(GetRootItem(), cookie);
    // Stops after six nodes; with fewer, the nodes found so far stay in the vector although the
    // result is false.
    for (int r = 0; r < kSpellRealms && item.IsOk(); ++r) {
        nodes.push_back(item);
        item = GetNextSibling(item);
    }
    return int(nodes.size()) == kSpellRealms;
}

// realms and realmOfNode run in parallel: realmOfNode[n] is the realm shown by realms[n], so it
// must be at least as long. Spells are appended in the order given. Should several match select,
// the last one is selected.
int CSpellTreeCtrl::InsertSpells(const std::vector<SpellTreeSpell>& spells,
                                 const std::vector<wxTreeItemId>& realms, const std::vector<int>& realmOfNode,
                                 int select) {
    int inserted = 0;
    wxTreeItemId selected;
    for (const SpellTreeSpell& spell : spells) {
        wxTreeItemId parent;
        for (std::size_t n = 0; n < realms.size(); ++n)
            if (realmOfNode[n] == spell.realm)
                parent = realms[n];
        // A spell whose realm has no node is left out and not counted.
        if (!parent.IsOk())
            continue;
        wxTreeItemId item =
            AppendItem(parent, spell.text, spell.image, spell.image, new NodeData(spell.spell));
        ++inserted;
        if (spell.spell == select)
            selected = item;
    }
    if (selected.IsOk()) {
        SelectItem(selected);
        EnsureVisible(selected);
    }
    return inserted;
}

int CSpellTreeCtrl::FillSpellRealmTree(const W7SpellSource& source, const SpellTreeCharacter& character,
                                       int imageBase, int flags, int select, bool includeSpell100) {
    std::vector<SpellTreeRealm> realms = BuildW7SpellRealms(m_text, source, character);
    std::vector<wxTreeItemId> nodes;
    if (!GetSpellRealmNodes(nodes)) {
        // An incomplete set of realms is dropped first, so that the new ones do not stand beside
        // leftovers.
        DeleteChildren(GetRootItem());
        for (const SpellTreeRealm& realm : realms)
            AppendItem(GetRootItem(), realm.text, realm.image, realm.image,
                       new NodeData(RealmNodeData(realm.realm)));
    } else {
        // Renaming goes by position, so the builder must return at least six realms, in the order
        // of the nodes.
        for (std::size_t r = 0; r < nodes.size(); ++r)
            SetItemText(nodes[r], realms[r].text);
    }
    // The nodes are collected again because the first call gave no usable list if the realms were
    // only just inserted.
    if (GetSpellRealmNodes(nodes))
        for (const wxTreeItemId& node : nodes)
            DeleteChildren(node);
    return FillSpellTree(source, character, imageBase, flags, select, includeSpell100);
}

// Appends without removing spells already present; FillSpellRealmTree clears them before calling
// this.
int CSpellTreeCtrl::FillSpellTree(const W7SpellSource& source, const SpellTreeCharacter& character,
                                  int imageBase, int flags, int select, bool includeSpell100) {
    std::vector<wxTreeItemId> nodes;
    if (!GetSpellRealmNodes(nodes))
        return 0;
    // The root node at position n is taken as realm n, so the realm nodes must stand in the order
    // 0 to 5.
    std::vector<int> realmOfNode = {0, 1, 2, 3, 4, 5};
    return InsertSpells(BuildW7SpellNodes(m_text, source, character, imageBase, flags, includeSpell100),
                        nodes, realmOfNode, select);
}

int CSpellTreeCtrl::FillW8SpellTree(CGameData& data, int select, int realm) {
    // The W8 tree is built whole each time.
    DeleteChildren(GetRootItem());
    SpellTreeNodes built = BuildW8SpellTreeNodes(data, m_text, realm);
    std::vector<wxTreeItemId> nodes;
    std::vector<int> realmOfNode;
    for (const SpellTreeRealm& r : built.realms) {
        nodes.push_back(
            AppendItem(GetRootItem(), r.text, r.image, r.image, new NodeData(RealmNodeData(r.realm))));
        realmOfNode.push_back(r.realm);
    }
    int inserted = InsertSpells(built.spells, nodes, realmOfNode, select);
    // Expanding comes after the insertion, when the realm node has children to show.
    if (realm != -1 && nodes.size() == 1)
        Expand(nodes[0]);
    return inserted;
}
