/*
 * Edits a private copy of one loot entry. Picking an item or stepping the weight changes m_entry
 * at once, and ShowEntry then redraws the read-only boxes from it, so no value is ever read back
 * from a control. OK rebuilds the entry through the loot controller before closing. GetEntry also
 * reflects picks and steps made before a cancel, so a caller has to check the dialog's result
 * first.
 */
#include "w8/editors/windows/DlgW8ModifyLootItemEntry.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/SpinButtons.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>

#include <algorithm>

// The controller is kept by reference and used again in OnOK, so it must outlive the dialog; the
// entry is a copy.
CDlgW8ModifyLootItemEntry::CDlgW8ModifyLootItemEntry(const CW8LootEditController& loot, W8LootEntry entry,
                                                     wxWindow* parent)
    : CDialog(kIdd, parent), m_loot(loot), m_entry(entry) {
    SetTitle(LoadResString(kIdsW8ModifyLootItemEntryCaption));
    m_pickItem = [](wxWindow* owner, int& item) { return SelectEntity(owner, kEntityItem, false, item); };
}

void CDlgW8ModifyLootItemEntry::CreateControls() {
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1, 1);
    grid->Add(MakeLabel(this, LoadResStringPart(kIdsW8ModifyLootItemEntryLabels, 0)), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(
        MakeControlRow({MakeReadOnlyEdit(this, kIdcItem, 220), MakeSmallButton(this, kIdcPickItem, L"\u00BB"),
                        MakeSmallButton(this, kIdcOpenItem)}),
        1, wxEXPAND);
    grid->Add(MakeLabel(this, LoadResStringPart(kIdsW8ModifyLootItemEntryLabels, 1)), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcWeight, 50), MakeSpinButton(this, kIdcWeightSpin)}));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    Bind(wxEVT_SPIN_UP, &CDlgW8ModifyLootItemEntry::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8ModifyLootItemEntry::OnSpinEvent, this);
}

bool CDlgW8ModifyLootItemEntry::OnInitDialog() {
    CDialog::OnInitDialog();
    LinkSpinKeys(this, kIdcWeightSpin, kIdcWeight);
    ShowEntry();
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW8ModifyLootItemEntry::ShowEntry() {
    SetDlgItemTextStr(this, kIdcItem, GetEntityName(m_entry.item, kEntityItem));
    SetDlgItemTextStr(this, kIdcWeight, std::to_wstring(m_entry.weight));
    SetSpinButton(this, kIdcWeightSpin, 0, kW8LootWeightLimit, m_entry.weight);
}

void CDlgW8ModifyLootItemEntry::Spin(int delta) {
    // Counts from the stored weight, not from the button's position, and stops at both ends: at 0
    // a step of -1 leaves 0.
    m_entry.weight = std::clamp(m_entry.weight + delta, 0, kW8LootWeightLimit);
    ShowEntry();
}

void CDlgW8ModifyLootItemEntry::OnSpinEvent(wxSpinEvent& event) {
    if (event.GetId() == kIdcWeightSpin)
        Spin(event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

bool CDlgW8ModifyLootItemEntry::OnCommand(int id, int code) {
    if (code == vl::kBnClicked && id == kIdcPickItem) {
        // The picker works on a local index that starts at 0 if the entry holds a negative item. A
        // cancelled pick or a negative result leaves m_entry untouched.
        int item = std::max(m_entry.item, 0);
        if (m_pickItem(this, item) && item >= 0) {
            m_entry.item = item;
            ShowEntry();
        }
        return true;
    }
    if (code == vl::kBnClicked && id == kIdcOpenItem) {
        OpenItemEditorModal(m_entry.item, this);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8ModifyLootItemEntry::OnOK() {
    // Must come before EndDialog, so that GetEntry already holds the rebuilt entry when the caller
    // continues.
    m_entry = m_loot.MakeEntry(m_entry, m_entry.item, m_entry.weight);
    EndDialog(vl::kIdcOk);
}
