/*
 * Lets the user edit a copy of the face reducer's parameters. SetParams has to run before the
 * dialog opens, because OnInitDialog fills the controls from m_params. OnOK collects the typed
 * values in a second copy and stores it only after the checks pass, so a refused or cancelled
 * dialog leaves m_params as SetParams made it.
 */
#include "w8/geometry/windows/DlgW8ParamsFaceCountReduction.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"

#include <cfloat>
#include <cstdint>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ParamsFaceCountReductionTexts, n);
}

// Serves check boxes and radio buttons alike: the id is tried as one, then as the other, and an id
// that is neither counts as not checked.
bool IsChecked(wxWindow* dialog, int id) {
    auto* check = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    if (check)
        return check->GetValue();
    auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id));
    return radio && radio->GetValue();
}
} // namespace

CDlgW8ParamsFaceCountReduction::CDlgW8ParamsFaceCountReduction(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(Text(0));
}

void CDlgW8ParamsFaceCountReduction::SetParams(const FaceReductionParams& params) {
    m_params = params;
    // The desired count passed in is replaced: a mesh of 500 faces proposes 499, the top of the
    // range shown beside the field.
    m_params.nDesiredFaceCount = params.nCurrentFaceCount - 1;
}

void CDlgW8ParamsFaceCountReduction::CreateControls() {
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, Text(1)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcDesired, "", wxDefaultPosition, wxSize(100, -1)));
    // The grid has two columns, so an empty first cell puts the next control under the edits
    // instead of under the labels.
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, kIdcRange, ""));
    grid->AddSpacer(0);
    grid->Add(new wxCheckBox(this, kIdcKeepGeometry, Text(2)));
    grid->Add(new wxStaticText(this, kIdcErrorLabel, Text(3)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcError, "", wxDefaultPosition, wxSize(100, -1)));
    grid->AddSpacer(0);
    grid->Add(new wxCheckBox(this, kIdcTwoSided, Text(4)));
    grid->Add(new wxStaticText(this, wxID_ANY, Text(5)), 0, wxALIGN_CENTER_VERTICAL);
    auto* texture = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new group that the next radio button joins, which makes the two exclude
    // each other.
    texture->Add(new wxRadioButton(this, kIdcUniform, Text(6), wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    texture->Add(new wxRadioButton(this, kIdcIndividual, Text(7)), 0, wxLEFT, 12);
    grid->Add(texture);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgW8ParamsFaceCountReduction::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemTextStr(this, kIdcRange,
                      vl::FormatW(LoadResString(kIdsIntRange), 1, m_params.nCurrentFaceCount - 1));
    SetDlgItemTextStr(this, kIdcDesired, std::to_wstring(m_params.nDesiredFaceCount));
    SetDlgItemFloat(this, kIdcError, m_params.fMaxError);
    // The desired count is checked against the allowed range on OK, with its own message.
    GuardIntField(this, kIdcDesired, {INT32_MIN, INT32_MAX});
    GuardFloatField(this, kIdcError, {-FLT_MAX, FLT_MAX});
    dynamic_cast<wxCheckBox*>(GetDlgItem(kIdcKeepGeometry))->SetValue(m_params.bKeepGeometry != 0);
    dynamic_cast<wxCheckBox*>(GetDlgItem(kIdcTwoSided))->SetValue(m_params.bTwoSided != 0);
    dynamic_cast<wxRadioButton*>(GetDlgItem(m_params.bUniformTexCoords ? kIdcUniform : kIdcIndividual))
        ->SetValue(true);
    // Has to follow the check box setup above, since it reads the box to decide whether the error
    // field is enabled.
    UpdateErrorEdit();
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW8ParamsFaceCountReduction::UpdateErrorEdit() {
    const bool keep = IsChecked(this, kIdcKeepGeometry);
    EnableDlgItem(this, kIdcErrorLabel, keep);
    EnableDlgItem(this, kIdcError, keep);
}

bool CDlgW8ParamsFaceCountReduction::OnCommand(int id, int code) {
    if (id == kIdcKeepGeometry) {
        UpdateErrorEdit();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8ParamsFaceCountReduction::OnOK() {
    // The desired count is dereferenced below without a test, which relies on this check having
    // refused text that is not a number.
    if (!CheckNumberFields(this))
        return;
    FaceReductionParams typed = m_params;
    typed.nDesiredFaceCount = *TypedIntField(this, kIdcDesired);
    // A greyed error (geometry not kept) is not used: its last good value stays.
    typed.fMaxError = TypedFloatField(this, kIdcError).value_or(m_params.fMaxError);
    typed.bKeepGeometry = IsChecked(this, kIdcKeepGeometry);
    typed.bTwoSided = IsChecked(this, kIdcTwoSided);
    // Read from the "individual" button, so uniform coordinates are also the result when neither
    // button is set.
    typed.bUniformTexCoords = !IsChecked(this, kIdcIndividual);
    // The range is tested on the typed copy; on refusal the dialog stays open with the user's text
    // and m_params is untouched.
    if (!IsValidDesiredFaceCount(typed)) {
        vl::ShowMessageBox(LoadResString(kIdsDesiredInvalid), vl::kMbIconInformation);
        return;
    }
    m_params = typed;
    EndDialog(vl::kIdcOk);
}
