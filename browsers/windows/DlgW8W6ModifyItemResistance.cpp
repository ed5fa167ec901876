/*
 * Shows an item's resistances in rows of label, field and spin button, and writes changed rows
 * back to the record given by SetRecord. SetW8 has to come before the dialog opens, because the
 * row count, the minimum and the record layout follow from it. CreateControls builds fourteen rows
 * for both games; OnInitDialog fills the used ones, hides the rest and keeps each opening text in
 * m_shown, which StorePart compares with the field to find the changes.
 */
#include "browsers/windows/DlgW8W6ModifyItemResistance.h"

#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8Records.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SpinButtons.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
// The loops up to RowCount() index this record field directly, so the build stops if the two
// counts drift apart.
static_assert(CDlgW8W6ModifyItemResistance::kRows == W7Item::kResistances[int(W7Layout::W6)].count);
} // namespace

CDlgW8W6ModifyItemResistance::CDlgW8W6ModifyItemResistance(wxWindow* parent) : CDlgRecordPart(kIdd, parent) {
    SetTitle(LoadResString(kIdsW7ModifyItemResistCaption));
}

void CDlgW8W6ModifyItemResistance::CreateControls() {
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    for (int k = 0; k < kRows; ++k) {
        grid->Add(new wxStaticText(this, kIdcFirstLabel + k, "", wxDefaultPosition, wxSize(150, -1),
                                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE),
                  0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, kIdcFirstValue + k, "", wxDefaultPosition, wxSize(60, -1)), 0,
                  wxEXPAND);
        grid->Add(new wxSpinButton(this, kIdcFirstSpin + k, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL),
                  0, wxALIGN_CENTER_VERTICAL);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    // One handler serves every spin button; it gets the row back from the control's id.
    Bind(wxEVT_SPIN_UP, &CDlgW8W6ModifyItemResistance::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8W6ModifyItemResistance::OnSpinEvent, this);
}

int CDlgW8W6ModifyItemResistance::StoredValue(int row) const {
    if (m_bW8)
        return int(Bytes().GetInt(W8ItemLayout::kResistances, row));
    return Part(W7Layout::W6).Get(W7Item::kResistances, row);
}

bool CDlgW8W6ModifyItemResistance::OnInitDialog() {
    CDialog::OnInitDialog();
    const CTextHelper* text = Text();
    for (int k = 0; k < RowCount(); ++k) {
        SetDlgItemTextStr(this, kIdcFirstLabel + k,
                          (text ? text->GetResistanceName(k) : std::wstring()) + L": ");
        m_shown[std::size_t(k)] = std::to_wstring(StoredValue(k));
        SetDlgItemTextStr(this, kIdcFirstValue + k, m_shown[std::size_t(k)]);
        GuardIntField(this, kIdcFirstValue + k, {Minimum(), kMaximum}, kIdcFirstSpin + k);
        UpdateLabelState(k);
    }
    // The rows the game does not use go, and the dialog shrinks by their height.
    for (int k = RowCount(); k < kRows; ++k)
        for (int id : {kIdcFirstLabel + k, kIdcFirstValue + k, kIdcFirstSpin + k})
            ShowDlgItem(this, id, false);
    // Only W8 items get here, with eight of the fourteen rows hidden. The new size hints come from
    // the visible rows, and Fit then shrinks the window to them.
    if (RowCount() < kRows) {
        Layout();
        GetSizer()->SetSizeHints(this);
        Fit();
    }
    return true;
}

void CDlgW8W6ModifyItemResistance::UpdateLabelState(int row) {
    // A value of zero greys the label, so the resistances an item has stand out.
    EnableDlgItem(this, kIdcFirstLabel + row, GetDlgItemIntSigned(this, kIdcFirstValue + row) != 0);
}

void CDlgW8W6ModifyItemResistance::Spin(int row, int delta) {
    SpinDlgItemInt(this, kIdcFirstValue + row, delta, Minimum(), kMaximum, 1);
    UpdateLabelState(row);
}

void CDlgW8W6ModifyItemResistance::OnSpinEvent(wxSpinEvent& event) {
    // Control id 1319 gives row 2. Ids outside the used rows are ignored.
    const int row = event.GetId() - kIdcFirstSpin;
    if (row >= 0 && row < RowCount())
        Spin(row, event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

bool CDlgW8W6ModifyItemResistance::OnCommand(int id, int code) {
    const int row = id - kIdcFirstValue;
    if (row >= 0 && row < kRows && code == vl::kEnChange) {
        UpdateLabelState(row);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

bool CDlgW8W6ModifyItemResistance::StorePart() {
    W7RecordRef item = Part(W7Layout::W6);
    RecordView w8Item = Bytes();
    for (int k = 0; k < RowCount(); ++k) {
        // The texts are compared, not the numbers: a value changed and typed back counts as
        // untouched, while 05 in place of 5 is written again. A changed field that yields no
        // number stores 0.
        if (GetDlgItemTextStr(this, kIdcFirstValue + k) == m_shown[std::size_t(k)])
            continue;
        // The field takes only its range: a signed byte cannot hold more than 127.
        const int value = TypedIntField(this, kIdcFirstValue + k).value_or(0);
        if (m_bW8)
            w8Item.SetInt(W8ItemLayout::kResistances, value, k);
        else
            item.Set(W7Item::kResistances, value, k);
    }
    return true;
}
