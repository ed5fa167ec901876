/*
 * Asks the user for two 3D points and a count, and hands the answers back through the dialog's own
 * public members. The constructor stores the caller's values, OnInitDialog shows them and limits
 * what the fields take, and OnOK writes the typed values over them. The caller reads the members
 * after DoModal returns, and they hold new values just when OK was accepted.
 */
#include "w8/location/entity_pages/windows/DlgW8CreateLocationCameraPoints.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"

#include <cfloat>
#include <cstdint>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>

CDlgW8CreateLocationCameraPoints::CDlgW8CreateLocationCameraPoints(wxWindow* parent, vl::Vec3 start_,
                                                                   vl::Vec3 finish_, int amount_)
    : CDialog(kIdd, parent), start(start_), finish(finish_), amount(amount_) {
    SetTitle(LoadResString(kIdsW8CreateLocationCameraPointsCaption));
}

void CDlgW8CreateLocationCameraPoints::CreateControls() {
    // The title is also a part number of the labels string: parts 0 and 1 head the two groups,
    // parts 2 and 3 stand before and after the amount field. The ids must come in X, Y, Z order to
    // match the labels.
    auto group = [this](int title, const int(&ids)[3]) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this,
                                         LoadResStringPart(kIdsW8CreateLocationCameraPointsLabels, title));
        const wchar_t* labels[] = {L"X:", L"Y:", L"Z:"};
        for (int i = 0; i < 3; ++i) {
            box->Add(MakeLabel(this, labels[i]), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            box->Add(new wxTextCtrl(this, ids[i], "", wxDefaultPosition, wxSize(80, -1)), 0, wxRIGHT, 8);
        }
        return box;
    };
    auto* amountRow = new wxBoxSizer(wxHORIZONTAL);
    amountRow->Add(MakeLabel(this, LoadResStringPart(kIdsW8CreateLocationCameraPointsLabels, 2)), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    amountRow->Add(new wxTextCtrl(this, kIdcAmount, "", wxDefaultPosition, wxSize(60, -1)), 0, wxRIGHT, 4);
    amountRow->Add(MakeLabel(this, LoadResStringPart(kIdsW8CreateLocationCameraPointsLabels, 3)), 0,
                   wxALIGN_CENTER_VERTICAL);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(group(0, {kIdcStartX, kIdcStartY, kIdcStartZ}), 0, wxEXPAND | wxALL, 8);
    outer->Add(group(1, {kIdcFinishX, kIdcFinishY, kIdcFinishZ}), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    outer->Add(amountRow, 0, wxALL, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8CreateLocationCameraPoints::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemFloat(this, kIdcStartX, start.x);
    // The second and third components change places: a start of {1, 2, 3} is shown as X 1, Y 3, Z
    // 2. OnOK must undo exactly this swap.
    SetDlgItemFloat(this, kIdcStartY, start.z);
    SetDlgItemFloat(this, kIdcStartZ, start.y);
    SetDlgItemFloat(this, kIdcFinishX, finish.x);
    SetDlgItemFloat(this, kIdcFinishY, finish.z);
    SetDlgItemFloat(this, kIdcFinishZ, finish.y);
    SetDlgItemTextStr(this, kIdcAmount, std::to_wstring(amount));
    for (int id : {kIdcStartX, kIdcStartY, kIdcStartZ, kIdcFinishX, kIdcFinishY, kIdcFinishZ})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    // At least the two ends.
    GuardIntField(this, kIdcAmount, {2, INT32_MAX});
    return true;
}

// A failed check returns before any member is written, so the three values change together or not
// at all.
void CDlgW8CreateLocationCameraPoints::OnOK() {
    if (!CheckNumberFields(this))
        return;
    // Dereferences the optional result without testing it, so it may run only after
    // CheckNumberFields has passed.
    const auto typed = [this](int id) { return *TypedFloatField(this, id); };
    // Takes the Z field second: X 1, Y 3, Z 2 becomes {1, 2, 3} again.
    start = {typed(kIdcStartX), typed(kIdcStartZ), typed(kIdcStartY)};
    finish = {typed(kIdcFinishX), typed(kIdcFinishZ), typed(kIdcFinishY)};
    amount = *TypedIntField(this, kIdcAmount);
    CDialog::OnOK();
}
