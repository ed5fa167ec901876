#pragma once
// Picks a spell from the realm tree, with an optional power. "None" chooses no spell. Ctrl with a double
// click opens the spell's editor over the picker instead of choosing it.

#include "browsers/SpellTreeNodes.h"
#include "platform/windows/Dialog.h"

#include <cstdint>
#include <functional>

class CGameData;
class CSpellTreeCtrl;
class CTextHelper;
class wxTreeEvent;

class CDlgSelectSpell : public CDialog {
public:
    enum {
        kIdd = 162,
        kIdcNone = 3,
        kIdcPower = 1154,
        kIdcTree = 1352,
        kIdcPowerSpin = 1353,
        kIdcPowerLabel = 1354,
        kIdcHint = 2122,
    };
    // Opens the spell's editor modally over the picker.
    using SpellEditorOpener = std::function<void(wxWindow* parent, int spell)>;

    // withSpell100: W6/W7 also list spell 100.
    explicit CDlgSelectSpell(bool withSpell100 = false, wxWindow* parent = nullptr);

    // A negative power hides the power controls and "None"; realm -1 lists every W8 realm.
    void SetSelection(int spell, int power, int w8Realm);
    // The store and vocabulary (the application's by default) and, for W6/W7, the spell entries of the
    // game program. Set before DoModal.
    void SetSources(CGameData* data, const CTextHelper* text, W7SpellSource w7Spells);
    void SetSpellEditorOpener(SpellEditorOpener opener) { m_openEditor = std::move(opener); }

    CSpellTreeCtrl* GetTree() const { return m_pTree; }
    // A double click on the selected node, with or without Ctrl.
    void ActivateSelection(bool ctrl);

    std::int32_t m_nSpell = -1;
    std::int32_t m_nPower = 1;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    int MaxPower() const;
    int SelectedSpell() const;
    void OnTreeActivated(wxTreeEvent& event);

    bool m_bWithSpell100;
    std::int32_t m_nRealm = -1;
    CGameData* m_pData = nullptr;
    const CTextHelper* m_pText = nullptr;
    W7SpellSource m_w7Spells;
    CSpellTreeCtrl* m_pTree = nullptr;
    SpellEditorOpener m_openEditor;
};
