/*
 * Lets the user type one point into three number boxes and hands it back to the caller. The point
 * is shown when the dialog opens, and each readable edit is written straight back to it, so OK
 * only has to check the fields before closing.
 */
#include "w8/location/windows/DlgW8GotoCoords.h"

#include "app/StringTable.h"
#include "render/windows/EditHelpers3D.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {
// A kind without a unit scale: the point is read as typed.
const std::uint32_t kUnscaledKind = 0;
} // namespace

CDlgW8GotoCoords::CDlgW8GotoCoords(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW8GotoCoordsCaption));
}

void CDlgW8GotoCoords::CreateControls() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (auto [id, label] : {std::pair{kIdcX, L"&X:"}, std::pair{kIdcY, L"&Y:"}, std::pair{kIdcZ, L"&Z:"}}) {
        row->Add(MakeLabel(this, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        row->Add(new wxTextCtrl(this, id, L"", wxDefaultPosition, wxSize(90, -1)), 0, wxRIGHT, 8);
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row, 0, wxALL, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
}

bool CDlgW8GotoCoords::OnInitDialog() {
    // The values come from a copy because a change notice raised during filling makes OnCommand
    // write m_point while other boxes are still empty.
    const vl::Vec3 point = m_point;
    SetDlgItemFloat(this, kIdcX, point.x);
    SetDlgItemFloat(this, kIdcY, point.z);
    SetDlgItemFloat(this, kIdcZ, point.y);
    GuardVectorEdits(this, kIdcX, kIdcY, kIdcZ);
    return true;
}

void CDlgW8GotoCoords::OnOK() {
    if (CheckNumberFields(this))
        CDialog::OnOK();
}

bool CDlgW8GotoCoords::OnCommand(int id, int code) {
    // The Z and Y ids are swapped to match OnInitDialog: typing 1, 2, 3 gives x 1, y 3, z 2.
    if (code == vl::kEnChange && ReadVectorEdit(this, id, m_point, kUnscaledKind, kIdcX, kIdcZ, kIdcY))
        return true;
    return CDialog::OnCommand(id, code);
}
