/*
 * Shows the attack modes of an item as a check list, with a line of text that follows the ticks.
 * OnInitDialog settles the game and record size, copies the record and ticks the rows from its
 * mask. A changed tick writes the new mask into that copy, from which the text is built; OnOK
 * writes it into the caller's record. The item has to be set before the dialog is initialised.
 */
#include "browsers/windows/DlgModifyItemAttackModfes.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "platform/ByteOrder.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
const int kW6W7Type3 = 3;
} // namespace

CDlgModifyItemAttackModfes::CDlgModifyItemAttackModfes(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsModifyItemAttackModfesCaption));
}

// Once this is called, OnInitDialog no longer asks GetGameData for the game and the record size.
void CDlgModifyItemAttackModfes::SetGame(GameKind game, std::size_t recordSize) {
    m_bGameSet = true;
    m_game = game;
    m_nRecordSize = recordSize;
}

// Returns -1 when a record of this size does not hold the field, which keeps that case apart from
// 0, a mask with no mode set.
int CDlgModifyItemAttackModfes::MaskOf(const std::uint8_t* item) const {
    if (m_game == GameKind::W8) {
        const RecordView record(item, m_nRecordSize);
        return record.Holds(W8ItemLayout::kAttackModes) ? int(record.GetInt(W8ItemLayout::kAttackModes)) : -1;
    }
    const W7RecordRef record(item, m_nRecordSize, m_game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7);
    return record.Has(W7Item::kAttackModes) ? record.Get(W7Item::kAttackModes) : -1;
}

// Does not test for the field itself; MaskOf must have given a value of 0 or more for the record
// first.
void CDlgModifyItemAttackModfes::StoreMask(std::uint8_t* item, int mask) const {
    if (m_game == GameKind::W8)
        RecordView(item, m_nRecordSize).SetInt(W8ItemLayout::kAttackModes, mask);
    else
        W7RecordRef(item, m_nRecordSize, m_game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7)
            .Set(W7Item::kAttackModes, mask);
}

void CDlgModifyItemAttackModfes::CreateControls() {
    m_pList = new CExtListCtrl(this, kIdcModes);
    m_pList->SetMinSize(wxSize(220, 200));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    sizer->Add(new wxTextCtrl(this, kIdcModesText, "", wxDefaultPosition, wxSize(220, -1),
                              wxTE_READONLY | wxTE_CENTRE),
               0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
}

bool CDlgModifyItemAttackModfes::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pText)
        m_pText = GetTextHelper();
    if (!m_bGameSet) {
        if (CGameData* data = GetGameData()) {
            m_game = data->GetGameKind();
            // A negative size is raised to 0 before the cast, which would otherwise turn it into a
            // huge one.
            m_nRecordSize = data->IsW8() ? W8ItemLayout::kSize
                                         : std::size_t(std::max(0, data->GetRecordSize(W7Table::Items)));
        }
    }
    // Without a whole record there is nothing to choose from; the list stays empty and OK changes nothing.
    if (MaskOf(m_pItem) < 0) {
        // OnOK takes the null pointer as the sign to write nothing.
        m_pItem = nullptr;
        EnableDlgItem(this, kIdcModes, false);
        return true;
    }
    m_workingCopy.assign(m_pItem, m_pItem + m_nRecordSize);
    if (!IsItemWeaponType(m_game, GetItemType(m_game, m_workingCopy.data())))
        EnableDlgItem(this, kIdcModes, false);

    m_pList->InsertColumn(0, L"", wxALIGN_LEFT, 200);
    m_pList->EnableCheckBoxes();
    int mask = MaskOf(m_workingCopy.data());
    // A W6/W7 item of type 3 with an empty mask starts from its default mode instead of 0, and OK
    // stores the resulting ticks even if the user changed nothing.
    if (m_game != GameKind::W8 && mask == 0 && GetItemType(m_game, m_workingCopy.data()) == kW6W7Type3)
        mask = 1 << kDefaultModeOfType3;
    // Row i stands for bit i, and GetCheckedMask stops at the same limit of 16.
    int count = std::min(GameConstantsFor(m_game).attackModeCount, 16);
    m_bFilling = true;
    for (int i = 0; i < count; ++i) {
        m_pList->InsertItem(i, m_pText ? m_pText->GetAttackModeName(i) : std::wstring());
        m_pList->SetItemStateSilently(i, (mask & (1 << i)) != 0);
    }
    m_bFilling = false;
    m_pList->SetCheckHandlers(
        [this](int row, int, int state) {
            // The row already holds its new state; the answer keeps it.
            if (!m_bFilling && row >= 0)
                UpdateModesText();
            return state;
        },
        nullptr);
    UpdateModesText();
    return true;
}

// Builds the mask from the ticks: rows 0 and 3 give 1 + 8 = 9.
int CDlgModifyItemAttackModfes::GetCheckedMask() const {
    int mask = 0;
    if (m_pList)
        for (int i = 0; i < m_pList->GetItemCount() && i < 16; ++i)
            if (m_pList->GetCheckState(i) == CExtListCtrl::kStateChecked)
                mask |= 1 << i;
    return mask;
}

// The mask goes into the copy first because GetItemAttackModesText is given a record, not a mask;
// the caller's item stays unchanged.
void CDlgModifyItemAttackModfes::UpdateModesText() {
    if (m_workingCopy.size() != m_nRecordSize || MaskOf(m_workingCopy.data()) < 0)
        return;
    StoreMask(m_workingCopy.data(), GetCheckedMask());
    SetDlgItemTextStr(this, kIdcModesText, GetItemAttackModesText(m_game, m_workingCopy.data()));
}

// Writes just the mask, not the whole working copy. A disabled list still counts, as its ticks are
// read the same way.
void CDlgModifyItemAttackModfes::OnOK() {
    if (m_pItem)
        StoreMask(m_pItem, GetCheckedMask());
    EndDialog(vl::kIdcOk);
}
