/*
 * Collects one or two vertex numbers and a position, from which the caller works out a model's new
 * origin. SetVertices has to run before the dialog opens, because OnInitDialog copies the members
 * into the edits and OnOK tests the typed values against the vertex count. While the dialog is
 * open the radio buttons hold the mode, so both the enabling of the controls and the reading of
 * the result ask them. OnOK writes the members after its checks pass, and the getters then return
 * the accepted values.
 */
#include "w8/model_editors/windows/DlgW8Modify3DObjectPivot.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "w8/model_editors/ModelTransformController.h"

#include <cfloat>
#include <cstdint>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8Modify3DObjectPivotTexts, n);
}

} // namespace

CDlgW8Modify3DObjectPivot::CDlgW8Modify3DObjectPivot(wxWindow* parent) : CDialog(kIdd, parent) {}

void CDlgW8Modify3DObjectPivot::SetVertices(std::int32_t vertex1, std::int32_t vertex2,
                                            std::int32_t vertexCount) {
    m_vertex1 = vertex1;
    m_vertex2 = vertex2;
    m_vertexCount = vertexCount;
}

void CDlgW8Modify3DObjectPivot::CreateControls() {
    auto edit = [this](int id) { return new wxTextCtrl(this, id, L"", wxDefaultPosition, wxSize(90, -1)); };
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, Text(0)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(kIdcVertex1));
    grid->Add(new wxStaticText(this, kIdcVertex2Label, Text(1)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(kIdcVertex2));
    grid->Add(new wxStaticText(this, kIdcPositionLabel, Text(2)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(kIdcPosition));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxRadioButton(this, kIdcOneVertex, Text(3), wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
               0, wxALL, 8);
    sizer->Add(new wxRadioButton(this, kIdcTwoVertices, Text(4)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    sizer->Add(grid, 0, wxLEFT | wxRIGHT, 24);
    auto* note = new wxStaticText(this, wxID_ANY, LoadResString(kIdsRangeNote));
    note->Wrap(380);
    sizer->Add(note, 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsRangeMeaning)), 0, wxLEFT | wxRIGHT, 16);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
}

bool CDlgW8Modify3DObjectPivot::OnInitDialog() {
    SetTitle(LoadResString(kIdsW8Modify3DObjectPivotCaption));
    SetDlgItemTextStr(this, kIdcVertex1, std::to_wstring(m_vertex1));
    SetDlgItemTextStr(this, kIdcVertex2, std::to_wstring(m_vertex2));
    SetDlgItemTextStr(this, kIdcPosition, vl::FormatW(L"%.6f", double(m_position)));
    // Vertex 0 is a real vertex, hence >= 0: vertices 5 and 0 open in two-vertex mode, 5 and -1 in
    // one-vertex mode.
    if (auto* radio =
            dynamic_cast<wxRadioButton*>(FindWindow(m_vertex2 >= 0 ? kIdcTwoVertices : kIdcOneVertex)))
        radio->SetValue(true);
    // Whole vertex numbers and a position; whether they fit the mesh is checked on OK.
    for (int id : {kIdcVertex1, kIdcVertex2})
        GuardIntField(this, id, {INT32_MIN, INT32_MAX});
    GuardFloatField(this, kIdcPosition, {-FLT_MAX, FLT_MAX});
    // Has to follow the radio setup: setting a radio button from code sends no click, so OnCommand
    // does not run for it.
    UpdateModeControls();
    return true;
}

// A button that cannot be found counts as one-vertex mode.
bool CDlgW8Modify3DObjectPivot::IsTwoVertexMode() const {
    const auto* radio = dynamic_cast<const wxRadioButton*>(FindWindow(kIdcTwoVertices));
    return radio && radio->GetValue();
}

void CDlgW8Modify3DObjectPivot::UpdateModeControls() {
    const bool two = IsTwoVertexMode();
    for (int id : {int(kIdcPositionLabel), int(kIdcPosition), int(kIdcVertex2Label), int(kIdcVertex2)})
        EnableDlgItem(this, id, two);
}

bool CDlgW8Modify3DObjectPivot::OnCommand(int id, int code) {
    if ((id == kIdcOneVertex || id == kIdcTwoVertices) && code == vl::kBnClicked) {
        UpdateModeControls();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8Modify3DObjectPivot::OnOK() {
    if (!CheckNumberFields(this))
        return;
    const bool two = IsTwoVertexMode();
    const std::int32_t vertex1 = *TypedIntField(this, kIdcVertex1);
    // In one-vertex mode the disabled second field is not read, whatever it still holds, and -1 is
    // stored as the mark of that mode.
    const std::int32_t vertex2 = two ? *TypedIntField(this, kIdcVertex2) : -1;
    // An empty optional falls back to the position the dialog opened with.
    const float position = TypedFloatField(this, kIdcPosition).value_or(m_position);
    // Values that do not fit the mesh keep the dialog open, as the range note says.
    if (!ModelTransformController::IsValidPivot(vertex1, vertex2, position, m_vertexCount, two))
        return;
    // Written last, so a refused OK leaves the members as the caller set them.
    m_vertex1 = vertex1;
    m_vertex2 = vertex2;
    m_position = position;
    EndDialog(vl::kIdcOk);
}
