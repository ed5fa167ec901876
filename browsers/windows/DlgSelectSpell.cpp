/*
 * Lets the user pick a spell from a tree of realms and, if the opener wants it, a power level.
 * SetSelection and SetSources come before DoModal: CreateControls defaults the missing sources and
 * gives the vocabulary to the tree, and OnInitDialog fills the tree for the game at hand. A
 * negative m_nPower means a choice without power, which hides the power controls and keeps OnOK
 * from writing it. Double clicks and the OK button both rely on SelectedSpell, which turns away
 * realm nodes.
 */
#include "browsers/windows/DlgSelectSpell.h"

#include "app/AppObjects.h"
#include "app/GameConstants.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/SpellTreeCtrl.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SpinButtons.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {
// Known and unknown spells, with the caster pictures and marks.
const int kTreeFlags = kSpellTreeKnown | kSpellTreeUnknown | kSpellTreeCasterMarks;

const CTextHelper& NoVocabulary() {
    static const CTextHelper empty;
    return empty;
}
} // namespace

CDlgSelectSpell::CDlgSelectSpell(bool withSpell100, wxWindow* parent)
    : CDialog(kIdd, parent), m_bWithSpell100(withSpell100) {
    SetTitle(LoadResString(kIdsSelectSpellCaption));
}

void CDlgSelectSpell::SetSelection(int spell, int power, int w8Realm) {
    m_nSpell = spell;
    m_nPower = power;
    m_nRealm = w8Realm;
}

void CDlgSelectSpell::SetSources(CGameData* data, const CTextHelper* text, W7SpellSource w7Spells) {
    m_pData = data;
    m_pText = text;
    m_w7Spells = std::move(w7Spells);
}

// The limit comes from the monster editor's constants for the vocabulary's game, or for W7Dos
// without a vocabulary. The spin buttons, the field guard and so the check on OK share this one
// range.
int CDlgSelectSpell::MaxPower() const {
    GameKind game = m_pText ? m_pText->Game() : GameKind::W7Dos;
    return GameConstantsFor(game).monsterEditorLimits.spellPowerMax;
}

void CDlgSelectSpell::CreateControls() {
    if (!m_pText)
        m_pText = GetTextHelper();
    if (!m_pData)
        m_pData = GetGameData();
    m_pTree = new CSpellTreeCtrl(this, kIdcTree, m_pText ? *m_pText : NoVocabulary());
    auto* power = new wxBoxSizer(wxHORIZONTAL);
    power->Add(new wxStaticText(this, kIdcPowerLabel, LoadResString(kIdsSelectSpellPower)), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    power->Add(new wxTextCtrl(this, kIdcPower, "", wxDefaultPosition, wxSize(50, -1)), 0,
               wxALIGN_CENTER_VERTICAL);
    power->Add(new wxSpinButton(this, kIdcPowerSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0,
               wxALIGN_CENTER_VERTICAL);
    power->AddStretchSpacer();
    power->Add(new wxButton(this, kIdcNone, LoadResString(kIdsSelectSpellNone)), 0, wxALIGN_CENTER_VERTICAL);
    auto* hint = new wxStaticText(this, kIdcHint, LoadResString(kIdsSelectSpellHint));
    hint->Wrap(300);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTree, 1, wxEXPAND | wxALL, 10);
    sizer->Add(power, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(hint, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    m_pTree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CDlgSelectSpell::OnTreeActivated, this);
    // The maximum is computed at each click, not when binding. The handlers sit on the dialog,
    // which the spin events reach by propagating up from the button.
    Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { SpinDlgItemInt(this, kIdcPower, 1, 0, MaxPower(), 1); });
    Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { SpinDlgItemInt(this, kIdcPower, -1, 0, MaxPower(), 1); });
}

bool CDlgSelectSpell::OnInitDialog() {
    CDialog::OnInitDialog();
    // The two trees need different things: W8 reads its spells from the game data and uses the
    // realm to place the selection, the others use the W7 spell source and the spell 100 option.
    // Without a vocabulary, or in W8 without game data, the tree is left unfilled.
    if (m_pText && m_pText->Game() == GameKind::W8) {
        if (m_pData)
            m_pTree->FillW8SpellTree(*m_pData, m_nSpell, m_nRealm);
    } else if (m_pText) {
        m_pTree->FillSpellRealmTree(m_w7Spells, SpellTreeCharacter{}, 0, kTreeFlags, m_nSpell,
                                    m_bWithSpell100);
    }
    SetDlgItemTextStr(this, kIdcPower, std::to_wstring(m_nPower));
    GuardIntField(this, kIdcPower, {0, MaxPower()}, kIdcPowerSpin);
    // Power 0 is a real value, so only a negative one hides the controls. "None" goes with them,
    // because it reports a power too.
    const bool withPower = m_nPower >= 0;
    for (int id : {int(kIdcPower), int(kIdcPowerLabel), int(kIdcPowerSpin), int(kIdcNone)})
        ShowDlgItem(this, id, withPower);
    GetSizer()->SetSizeHints(this);
    return true;
}

// The spell of the selected node; -1 for a realm, the hidden root or nothing.
int CDlgSelectSpell::SelectedSpell() const {
    wxTreeItemId item = m_pTree->GetSelection();
    // The root is tested separately because it is hidden and never a choice, yet can be what the
    // tree reports as selected.
    if (!item.IsOk() || item == m_pTree->GetRootItem())
        return -1;
    return m_pTree->GetSelectedSpell();
}

void CDlgSelectSpell::ActivateSelection(bool ctrl) {
    int spell = SelectedSpell();
    if (spell < 0)
        return; // a realm node
    if (!ctrl) {
        OnOK();
        return;
    }
    // With Ctrl the spell is only shown: the picker stays open and its result is untouched.
    // Without an editor callback nothing happens.
    if (m_openEditor)
        m_openEditor(this, spell);
}

void CDlgSelectSpell::OnTreeActivated(wxTreeEvent& event) {
    ActivateSelection(wxGetKeyState(WXK_CONTROL));
    event.Skip(false);
}

bool CDlgSelectSpell::OnCommand(int id, int code) {
    // "None" ends with the OK result and reports spell 0 with power 0, without looking at the tree
    // or the power field.
    if (id == kIdcNone && code == vl::kBnClicked) {
        m_nSpell = 0;
        m_nPower = 0;
        EndDialog(vl::kIdcOk);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgSelectSpell::OnOK() {
    int spell = SelectedSpell();
    if (spell < 0)
        return; // a realm, or nothing, is no choice
    // A power past the game's highest would be refused by the game: the field takes only its range.
    if (!CheckNumberFields(this))
        return;
    // The members are written only after both checks have passed, so a refused OK leaves the
    // earlier choice intact. A power field that yields no number counts as 0, and a negative
    // m_nPower stays as the opener set it.
    m_nSpell = spell;
    if (m_nPower >= 0)
        m_nPower = TypedIntField(this, kIdcPower).value_or(0);
    EndDialog(vl::kIdcOk);
}
