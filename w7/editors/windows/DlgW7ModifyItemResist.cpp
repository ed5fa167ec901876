/*
 * Edits the two resistance slots of an item record, each a single byte that combines a list entry
 * with a percentage. OnInitDialog decodes both bytes into a list, a text field and a spin button
 * per slot, and keeps the raw bytes in m_stored. Changing a list only switches that slot's fields
 * on or off; the record stays untouched until StorePart has checked both choices and encoded them
 * again.
 */
#include "w7/editors/windows/DlgW7ModifyItemResist.h"

#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SpinButtons.h"
#include "w7/editors/ItemEditRules.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr int kResistanceCount = 14;
constexpr int kSpinMaximum = 120;

// The control ids of one slot. label picks the caption and also indexes m_stored and the record's
// resistance slots, so it must equal the row's position in kSlots: StorePart pairs kSlots[0] with
// the first list.
struct Slot {
    int list, edit, spin, label;
};
const Slot kSlots[] = {
    {CDlgW7ModifyItemResist::kIdcResistance1, CDlgW7ModifyItemResist::kIdcPercent1,
     CDlgW7ModifyItemResist::kIdcSpin1, 0},
    {CDlgW7ModifyItemResist::kIdcResistance2, CDlgW7ModifyItemResist::kIdcPercent2,
     CDlgW7ModifyItemResist::kIdcSpin2, 1},
};
} // namespace

CDlgW7ModifyItemResist::CDlgW7ModifyItemResist(wxWindow* parent) : CDlgRecordPart(kIdd, parent) {
    SetTitle(LoadResString(kIdsW7ModifyItemResistCaption));
}

void CDlgW7ModifyItemResist::CreateControls() {
    auto* grid = new wxFlexGridSizer(4, 6, 8);
    for (const Slot& slot : kSlots) {
        grid->Add(
            new wxStaticText(this, wxID_ANY, LoadResStringPart(kIdsW7SelectItemPowerLabels, slot.label)), 0,
            wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxChoice(this, slot.list, wxDefaultPosition, wxSize(180, -1)), 0, wxEXPAND);
        grid->Add(new wxTextCtrl(this, slot.edit, "", wxDefaultPosition, wxSize(60, -1)), 0, wxEXPAND);
        grid->Add(new wxSpinButton(this, slot.spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0,
                  wxALIGN_CENTER_VERTICAL);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    Bind(wxEVT_SPIN_UP, &CDlgW7ModifyItemResist::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7ModifyItemResist::OnSpinEvent, this);
}

bool CDlgW7ModifyItemResist::OnInitDialog() {
    CDialog::OnInitDialog();
    const CTextHelper* text = Text();
    const W7RecordRef record = Part(W7Layout::W7);
    for (const Slot& slot : kSlots) {
        // "None" takes position 0 and resistance k position k + 1, so a list position is itself
        // the entry number that gets decoded and encoded. Without a text helper the names are
        // empty, but the positions still hold.
        AddComboItem(this, slot.list, LoadResString(kIdsNone), 0);
        for (int k = 0; k < kResistanceCount; ++k)
            AddComboItem(this, slot.list, text ? text->GetResistanceName(k) : std::wstring(), k + 1);
        int entry = 0, percent = 0;
        m_stored[slot.label] = std::uint8_t(record.Get(W7Item::kResistanceSlots, slot.label));
        DecodeResistanceSlot(m_stored[slot.label], entry, percent);
        // Entries run from 0 to 14. A stored entry of 15, say, has no row, so nothing is selected
        // and StorePart can tell it apart from "none".
        if (auto* list = dynamic_cast<wxChoice*>(FindWindow(slot.list)))
            list->SetSelection(entry <= kResistanceCount ? entry : wxNOT_FOUND);
        SetDlgItemTextStr(this, slot.edit, std::to_wstring(percent));
        GuardIntField(this, slot.edit, {0, kSpinMaximum}, slot.spin);
    }
    // Setting a selection from code sends no event, so the initial state has to be applied here.
    UpdateEnabling();
    return true;
}

// Gives 0 both for "none" and for a list with nothing selected; code that must tell them apart
// asks the list itself.
int CDlgW7ModifyItemResist::SelectedEntry(int listId) const {
    auto* list = dynamic_cast<wxChoice*>(FindWindow(listId));
    return list ? std::max(list->GetSelection(), 0) : 0;
}

void CDlgW7ModifyItemResist::UpdateEnabling() {
    for (const Slot& slot : kSlots) {
        bool used = SelectedEntry(slot.list) > 0;
        EnableDlgItem(this, slot.edit, used);
        EnableDlgItem(this, slot.spin, used);
    }
}

void CDlgW7ModifyItemResist::Spin(int editId, int delta) {
    SpinDlgItemInt(this, editId, delta, 0, kSpinMaximum, 10);
}

void CDlgW7ModifyItemResist::OnSpinEvent(wxSpinEvent& event) {
    for (const Slot& slot : kSlots)
        if (slot.spin == event.GetId())
            Spin(slot.edit, event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

bool CDlgW7ModifyItemResist::OnCommand(int id, int code) {
    if ((id == kIdcResistance1 || id == kIdcResistance2) && code == vl::kCbnSelEndOk) {
        UpdateEnabling();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

bool CDlgW7ModifyItemResist::StorePart() {
    const int first = SelectedEntry(kIdcResistance1);
    const int second = SelectedEntry(kIdcResistance2);
    // Two slots may both be empty, but may not name the same resistance. Returning here leaves the
    // record unchanged.
    if (first == second && first > 0) {
        vl::ShowMessageBox(LoadResString(kIdsSameResistance), vl::kMbOk | vl::kMbIconInformation);
        return false;
    }
    // A typed percentage beyond what four bits of tens hold is clamped, never wrapped into another value.
    // A slot left without an entry (its resistance is not in the list) keeps the byte it had.
    auto encode = [this](const Slot& slot, int entry) {
        auto* list = dynamic_cast<wxChoice*>(FindWindow(slot.list));
        if (list && list->GetSelection() == wxNOT_FOUND)
            return m_stored[slot.label];
        // A percentage field that yields no number counts as 0.
        return EncodeResistanceSlot(entry, TypedIntField(this, slot.edit).value_or(0));
    };
    const std::uint8_t d = encode(kSlots[0], first);
    const std::uint8_t f = encode(kSlots[1], second);
    std::uint8_t slots[2];
    StoreResistanceSlots(slots, d, f);
    W7RecordRef record = Part(W7Layout::W7);
    record.Set(W7Item::kResistanceSlots, slots[0], 0);
    record.Set(W7Item::kResistanceSlots, slots[1], 1);
    return true;
}
