/*
 * Asks for the settings of one carving operation between a target mesh and a second mesh chosen by
 * number. The caller hands in parameters, target and mesh count through SetParams before the
 * dialog initialises, since OnInitDialog fills the controls from those members. While the dialog
 * is open the controls hold the edits, and the mutual check box decides which radio buttons are
 * enabled. OnOK reads everything into a local copy and stores it in m_params only when the mesh
 * number is accepted.
 */
#include "w8/location/terrain_pages/windows/DlgW8ParamsMeshCarving.h"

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

// Part 0 is the window title; parts 1 to 10 label the controls in the order CreateControls adds
// them, so reordering the string resource relabels the dialog.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ParamsMeshCarvingTexts, n);
}

// A missing control, or one of another type, reads as false.
bool RadioValue(wxWindow* dialog, int id) {
    auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id));
    return radio && radio->GetValue();
}

// Only ever switches a button on; the toolkit clears the others of its group, so each pair needs
// just one call.
void SetRadio(wxWindow* dialog, int id) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id)))
        radio->SetValue(true);
}
} // namespace

CDlgW8ParamsMeshCarving::CDlgW8ParamsMeshCarving(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(Text(0));
}

void CDlgW8ParamsMeshCarving::SetParams(const W8CarvingParams& params, std::int32_t target,
                                        std::int32_t meshCount) {
    m_params = params;
    m_target = target;
    m_meshCount = meshCount;
}

void CDlgW8ParamsMeshCarving::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, Text(1)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcTarget, "", wxDefaultPosition, wxSize(90, -1), wxTE_READONLY));
    // Fills the third column of the target row; without it the next label would land there and
    // shift the row below.
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, Text(2)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcCarving, "", wxDefaultPosition, wxSize(90, -1)));
    // Placeholder text, replaced with the real range in OnInitDialog.
    grid->Add(new wxStaticText(this, kIdcRange, L"[0, 00000]"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    // A true "first" opens a new radio group that runs until the next such button. The three pairs
    // are therefore independent choices.
    auto radio = [&](int id, const std::wstring& text, bool first) {
        sizer->Add(
            new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0), 0,
            wxLEFT | wxRIGHT | wxTOP, 10);
    };
    radio(kIdcTargetInside, Text(3), true);
    radio(kIdcTargetOutside, Text(4), false);
    sizer->Add(new wxCheckBox(this, kIdcMutual, Text(5)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    radio(kIdcCarvingInside, Text(6), true);
    radio(kIdcCarvingOutside, Text(7), false);
    radio(kIdcTargetTexture, Text(8), true);
    radio(kIdcCarvingTexture, Text(9), false);
    sizer->Add(new wxCheckBox(this, kIdcReduce, Text(10)), 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgW8ParamsMeshCarving::OnInitDialog() {
    CDialog::OnInitDialog();
    // Mesh numbers start at zero, so 12 meshes show as "[0, 11]".
    SetDlgItemTextStr(this, kIdcRange, vl::FormatW(L"[0, %i]", m_meshCount - 1));
    SetDlgItemTextStr(this, kIdcTarget, std::to_wstring(m_target));
    SetDlgItemTextStr(this, kIdcCarving, std::to_wstring(m_params.nCarvingMesh));
    // A whole number; an empty field or a mesh that cannot carve is said by OK.
    GuardIntField(this, kIdcCarving, {INT32_MIN, INT32_MAX, true, -1});
    SetRadio(this, m_params.bKeepTargetInside ? kIdcTargetInside : kIdcTargetOutside);
    SetRadio(this, m_params.bKeepCarvingInside ? kIdcCarvingInside : kIdcCarvingOutside);
    SetRadio(this, m_params.bTargetTexture ? kIdcTargetTexture : kIdcCarvingTexture);
    CheckDlgButton(this, kIdcMutual, m_params.bMutual != 0);
    CheckDlgButton(this, kIdcReduce, m_params.bReduce != 0);
    // Must follow the setting of the check box, whose state it reads.
    UpdateMutual();
    // Comes after the texts are filled in, so the window is sized to its final contents.
    GetSizer()->SetSizeHints(this);
    return true;
}

// Disabling leaves the chosen radio values in place, and OnOK still reads them when the mutual box
// is off.
void CDlgW8ParamsMeshCarving::UpdateMutual() {
    const bool mutual = IsDlgButtonChecked(this, kIdcMutual);
    for (int id : {kIdcCarvingInside, kIdcCarvingOutside, kIdcTargetTexture, kIdcCarvingTexture})
        EnableDlgItem(this, id, mutual);
}

bool CDlgW8ParamsMeshCarving::OnCommand(int id, int code) {
    if (id == kIdcMutual) {
        UpdateMutual();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8ParamsMeshCarving::OnOK() {
    if (!CheckNumberFields(this))
        return;
    W8CarvingParams typed;
    typed.nCarvingMesh = *TypedIntField(this, kIdcCarving);
    typed.bKeepTargetInside = RadioValue(this, kIdcTargetInside);
    typed.bMutual = IsDlgButtonChecked(this, kIdcMutual);
    typed.bKeepCarvingInside = RadioValue(this, kIdcCarvingInside);
    typed.bTargetTexture = RadioValue(this, kIdcTargetTexture);
    typed.bReduce = IsDlgButtonChecked(this, kIdcReduce);
    if (GetDlgItemTextStr(this, kIdcCarving).empty() ||
        !IsValidCarvingMesh(typed.nCarvingMesh, m_target, m_meshCount)) {
        vl::ShowMessageBox(LoadResString(kIdsCarvingInvalid), vl::kMbIconInformation);
        FocusDlgItem(this, kIdcCarving);
        return;
    }
    // Reached only after every check has passed; a refused entry leaves the earlier parameters
    // untouched and the dialog open.
    m_params = typed;
    EndDialog(vl::kIdcOk);
}
