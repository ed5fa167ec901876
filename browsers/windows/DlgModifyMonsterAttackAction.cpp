/*
 * Lets the user change one attack slot of a monster record through a private copy of that record.
 * SetAttackAction fixes the game, the slot and the copy; OnInitDialog then fills the lists from
 * it. Each later change of weapon, base action or mask goes through SetSlotField into the copy,
 * and UpdateExamples rebuilds the two preview texts from there. SlotFieldOf and SetSlotField hide
 * that W8 and W6/W7 store the three fields in different places. HasRecord guards the edits, and
 * OnOK copies the whole record back to the caller.
 */
#include "browsers/windows/DlgModifyMonsterAttackAction.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/MonsterRecords.h"
#include "browsers/VocabularyTexts.h"
#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
const int kW8BaseActions = 18;
const int kW7BaseActions = 14; // after the "<Masked>" row
} // namespace

CDlgModifyMonsterAttackAction::CDlgModifyMonsterAttackAction(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsModifyMonsterAttackActionCaption));
}

void CDlgModifyMonsterAttackAction::SetGame(GameKind game, std::size_t recordSize) {
    m_bGameSet = true;
    m_game = game;
    m_nRecordSize = recordSize;
}

// Needs the game and record size first, since HasRecord measures the slot's fields against them.
// If SetGame was not called, they come from the loaded game. With neither, the size stays 0, so no
// copy is made and the dialog has nothing to edit.
void CDlgModifyMonsterAttackAction::SetAttackAction(std::uint8_t* monster, int slot) {
    if (!m_bGameSet)
        if (CGameData* data = GetGameData(); data && data->IsGameDetected())
            SetGame(data->GetGameKind(),
                    data->IsW8() ? W8MonsterLayout::kSize
                                 : std::size_t(std::max(0, data->GetRecordSize(W7Table::Monsters))));
    m_pMonster = monster;
    m_nSlot = slot;
    // A copy left from an earlier call must not outlive a monster or slot that fails the check
    // below.
    m_workingCopy.clear();
    if (HasRecord())
        m_workingCopy.assign(monster, monster + m_nRecordSize);
}

namespace {

// The table is indexed by the number of a SlotField value, so its order must stay that of the
// enum: weapon, base action, mask.
const RecordField& W8SlotField(int field) {
    static const RecordField* const kFields[] = {
        &W8MonsterAttackLayout::kWeapon, &W8MonsterAttackLayout::kAction, &W8MonsterAttackLayout::kModeMask};
    return *kFields[field];
}

} // namespace

// W8 keeps the slot's weapon, base action and mode mask in the attack itself; W6/W7 keep weapon and
// action in arrays of their own and the mask in the attack.
int CDlgModifyMonsterAttackAction::SlotFieldOf(const std::uint8_t* record, SlotField field) const {
    // A monster has three attack slots, 0 to 2. Answering -1 here for a null record as well lets
    // HasRecord pass the caller's pointer without testing it first.
    if (!record || m_nSlot < 0 || m_nSlot > 2)
        return -1;
    if (m_game == GameKind::W8) {
        // The view is narrowed to the slot's own attack, so the three fields are then looked up
        // relative to that attack and not to the monster.
        const RecordView attack = RecordView(record, m_nRecordSize).Group(W8MonsterLayout::kAttacks, m_nSlot);
        const RecordField& f = W8SlotField(int(field));
        return attack.Holds(f) ? int(attack.GetInt(f)) : -1;
    }
    const W7RecordRef monster(record, m_nRecordSize, m_game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7);
    if (field == SlotField::Mask) {
        // Only the mask lives in the attack sub-record here; weapon and action are read below from
        // monster arrays indexed by the slot.
        const W7RecordRef attack = monster.Sub(W7Monster::kAttacks, m_nSlot);
        return attack.Has(W7MonsterAttack::kAttackModes) ? attack.Get(W7MonsterAttack::kAttackModes) : -1;
    }
    const W7Field& f = field == SlotField::Weapon ? W7Monster::kAttackWeapons : W7Monster::kAttackActions;
    return monster.Has(f, m_nSlot) ? monster.Get(f, m_nSlot) : -1;
}

// Does no range check of its own: callers make sure through HasRecord that the slot and the copy
// are usable. Its choice of place must mirror SlotFieldOf, or a value would be written where it is
// never read back.
void CDlgModifyMonsterAttackAction::SetSlotField(SlotField field, int value) {
    std::uint8_t* record = m_workingCopy.data();
    if (m_game == GameKind::W8) {
        RecordView(record, m_workingCopy.size())
            .Group(W8MonsterLayout::kAttacks, m_nSlot)
            .SetInt(W8SlotField(int(field)), value);
        return;
    }
    W7RecordRef monster(record, m_workingCopy.size(), m_game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7);
    if (field == SlotField::Mask)
        monster.Sub(W7Monster::kAttacks, m_nSlot).Set(W7MonsterAttack::kAttackModes, value);
    else
        monster.Set(field == SlotField::Weapon ? W7Monster::kAttackWeapons : W7Monster::kAttackActions, value,
                    m_nSlot);
}

// The slot's fields must lie inside the record the caller handed in.
bool CDlgModifyMonsterAttackAction::HasRecord() const {
    // Checks the caller's record, not the working copy, so SetAttackAction can ask before the copy
    // exists. One field outside the record is enough to refuse it, and a null monster fails on the
    // first.
    for (SlotField field : {SlotField::Weapon, SlotField::BaseAction, SlotField::Mask})
        if (SlotFieldOf(m_pMonster, field) < 0)
            return false;
    return true;
}

void CDlgModifyMonsterAttackAction::CreateControls() {
    m_pBaseList = new CExtListCtrl(this, kIdcBaseActions, true);
    m_pMaskedList = new CExtListCtrl(this, kIdcMaskedActions);
    m_pBaseList->SetMinSize(wxSize(200, 260));
    m_pMaskedList->SetMinSize(wxSize(200, 260));

    auto* lists = new wxFlexGridSizer(2, 4, 10);
    lists->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsBaseAction)));
    lists->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsMaskedAction)));
    lists->Add(m_pBaseList, 1, wxEXPAND);
    lists->Add(m_pMaskedList, 1, wxEXPAND);
    lists->AddGrowableRow(1);
    lists->AddGrowableCol(0);
    lists->AddGrowableCol(1);

    auto* weapon = new wxBoxSizer(wxHORIZONTAL);
    weapon->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsWeapon)), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    weapon->Add(new wxChoice(this, kIdcWeapon, wxDefaultPosition, wxSize(220, -1)), 1,
                wxALIGN_CENTER_VERTICAL);

    auto* example = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(kIdsAttackExample));
    example->Add(new wxTextCtrl(this, kIdcAttackExample, "", wxDefaultPosition, wxSize(-1, 48),
                                wxTE_READONLY | wxTE_MULTILINE),
                 0, wxEXPAND | wxALL, 4);
    example->Add(
        new wxTextCtrl(this, kIdcMultiplierExample, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 0,
        wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(weapon, 0, wxEXPAND | wxALL, 10);
    sizer->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(example, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    m_pBaseList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CDlgModifyMonsterAttackAction::OnBaseActionSelected,
                      this);
}

bool CDlgModifyMonsterAttackAction::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pText)
        m_pText = GetTextHelper();
    m_pBaseList->InsertColumn(0, L"", wxALIGN_LEFT, 190);
    m_pMaskedList->InsertColumn(0, L"", wxALIGN_LEFT, 190);
    m_pMaskedList->EnableCheckBoxes();
    // Without a usable record the lists stay empty and m_bInitialized stays false, so the handlers
    // ignore input and OK closes without writing.
    if (!HasRecord() || !m_pText) {
        EnableDlgItem(this, kIdcWeapon, false);
        return true;
    }
    // Base actions.
    if (m_game == GameKind::W8) {
        // W8 names count from 1 and have no masked row: row 4 shows name 5 and is stored as 5.
        for (int r = 0; r < kW8BaseActions; ++r)
            m_pBaseList->InsertItem(r, GetMonsterActionName(*m_pText, m_game, r + 1));
    } else {
        // The masked row takes stored value 1, which pushes the named actions up by two: name 0
        // sits in row 1 and is stored as 2.
        m_pBaseList->InsertItem(0, LoadResString(kIdsMasked));
        for (int s = 0; s < kW7BaseActions; ++s)
            m_pBaseList->InsertItem(s + 1, GetMonsterActionName(*m_pText, m_game, s));
    }
    int base = GetSlotField(SlotField::BaseAction);
    // A stored 0 means no base action and has no row, so nothing is selected. Otherwise the row is
    // the value less one, the reverse of OnBaseActionSelected.
    if (base != 0)
        m_pBaseList->SelectItem(base - 1);

    // Masked actions.
    int mask = GetSlotField(SlotField::Mask);
    // Row i stands for bit i of the mask, and at most 16 bits are shown. A mask of 5 (binary 101)
    // checks rows 0 and 2.
    int modes = std::min(GameConstantsFor(m_game).attackModeCount, 16);
    for (int i = 0; i < modes; ++i) {
        m_pMaskedList->InsertItem(i, m_pText->GetAttackActionMaskName(i));
        m_pMaskedList->SetItemStateSilently(i, (mask & (1 << i)) != 0);
    }
    // Installed after the rows are filled, and held back by m_bInitialized as well, so that
    // loading the mask does not store it again. Returning the state unchanged accepts the user's
    // click.
    m_pMaskedList->SetCheckHandlers(
        [this](int, int, int state) {
            if (m_bInitialized)
                StoreMask();
            return state;
        },
        nullptr);

    // Weapons: "<none>" then the game's weapon names.
    int weapons = m_game == GameKind::W8 ? 96 : m_game == GameKind::W6 ? 33 : 61;
    if (auto* weapon = dynamic_cast<wxChoice*>(FindWindow(kIdcWeapon))) {
        weapon->Append(m_pText->GetWord(kWordNone));
        // Row 0 is the "none" entry, so a weapon's number is also its row, and no conversion is
        // needed when reading or storing it.
        for (int w = 1; w < weapons; ++w)
            weapon->Append(m_pText->GetMonsterWeaponName(w));
        const int chosen = GetSlotField(SlotField::Weapon);
        // A stored number past the list leaves the choice empty. For W6, with rows 0 to 32, a
        // stored 40 selects nothing and stays in the copy until the user picks a weapon.
        weapon->SetSelection(chosen < weapons ? chosen : wxNOT_FOUND);
    }
    UpdateExamples();
    // Set last, because the handlers take changes seriously from here on; set earlier, the filling
    // above could count as an edit.
    m_bInitialized = true;
    return true;
}

void CDlgModifyMonsterAttackAction::StoreMask() {
    if (!HasRecord())
        return;
    // The mask is built anew from the check boxes at each change instead of flipping one bit. Rows
    // 0 and 3 checked give 1 + 8 = 9.
    int mask = 0;
    for (int i = 0; i < m_pMaskedList->GetItemCount() && i < 16; ++i)
        if (m_pMaskedList->GetCheckState(i) == CExtListCtrl::kStateChecked)
            mask |= 1 << i;
    SetSlotField(SlotField::Mask, mask); // W6 keeps one byte: modes past the eighth do not fit
    UpdateExamples();
}

void CDlgModifyMonsterAttackAction::UpdateExamples() {
    if (!HasRecord())
        return;
    // Both texts are made from the working copy, so they show edits not yet accepted. They take
    // the attack number counted from 1, hence slot + 1.
    SetDlgItemTextStr(this, kIdcAttackExample,
                      GetMonsterAttackText(m_game, m_workingCopy.data(), m_nSlot + 1, false, -1));
    SetDlgItemTextStr(this, kIdcMultiplierExample,
                      GetMonsterAttackMultiplierText(m_game, m_workingCopy.data(), m_nSlot + 1));
}

void CDlgModifyMonsterAttackAction::OnBaseActionSelected(wxDataViewEvent& event) {
    event.Skip();
    if (!m_bInitialized || !HasRecord())
        return;
    int row = m_pBaseList->GetFirstSelectedItem();
    // Losing the selection keeps the stored action; without this test row -1 would be stored as 0.
    if (row < 0)
        return;
    SetSlotField(SlotField::BaseAction, row + 1);
    UpdateExamples();
}

bool CDlgModifyMonsterAttackAction::OnCommand(int id, int code) {
    if (id == kIdcWeapon && (code == vl::kCbnSelEndOk || code == vl::kCbnSelChange)) {
        auto* weapon = dynamic_cast<wxChoice*>(FindWindow(kIdcWeapon));
        if (m_bInitialized && HasRecord() && weapon && weapon->GetSelection() != wxNOT_FOUND) {
            SetSlotField(SlotField::Weapon, weapon->GetSelection());
            UpdateExamples();
        }
        // The message counts as handled even when nothing was stored, for example while the dialog
        // is still being filled.
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgModifyMonsterAttackAction::OnOK() {
    if (HasRecord()) {
        // W8 demands at least one checked mode: with an empty mask the dialog shows a message and
        // stays open. W6 and W7 accept a mask of 0.
        if (m_game == GameKind::W8 && GetSlotField(SlotField::Mask) == 0) {
            vl::ShowMessageBox(LoadResString(kIdsTickOneMode), vl::kMbOk);
            return;
        }
        // Overwrites the caller's whole record, not just the slot, so changes made to it elsewhere
        // since SetAttackAction are lost. The buffer must still be alive and as long as it was
        // then.
        std::copy(m_workingCopy.begin(), m_workingCopy.end(), m_pMonster);
    }
    EndDialog(vl::kIdcOk);
}
