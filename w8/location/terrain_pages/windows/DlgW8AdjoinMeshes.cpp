/*
 * Asks for the method and the indices with which one terrain mesh is adjoined to another, or two
 * of its vertices are merged. SetParams must come before the dialog opens, because OnInitDialog
 * fills the controls from the parameters and level it keeps. The kRows table drives the index
 * inputs throughout: CreateControls builds them from it, UpdateMethod shows the rows a method
 * uses, and OnOK reads them back. The parameters typed are checked against the level, and the
 * dialog closes only when they pass.
 */
#include "w8/location/terrain_pages/windows/DlgW8AdjoinMeshes.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "w8/levels/W8LevelPVL.h"

#include <cfloat>
#include <cstdint>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cwchar>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8AdjoinMeshesTexts, n);
}

// One index input: its label, edit and range, in the order of W8AdjoinTyped.
struct IndexRow {
    int label, edit, range;
    unsigned uses;
    int text; // the part of kIdsW8AdjoinMeshesTexts
};
using D = CDlgW8AdjoinMeshes;
// The order is binding: OnOK stores row i as entry i of W8AdjoinTyped and uses the refused field's
// number as a row index. Moving a row alone would put values in the wrong slot and the focus on
// the wrong edit.
constexpr IndexRow kRows[] = {
    {D::kIdcMesh2Label, D::kIdcMesh2, D::kIdcMesh2Range, kAdjoinUsesMesh2, 0},
    {D::kIdcVertexALabel, D::kIdcVertexA, D::kIdcVertexARange, kAdjoinUsesVertexA, 1},
    {D::kIdcVertexBLabel, D::kIdcVertexB, D::kIdcVertexBRange, kAdjoinUsesVertexB, 2},
    {D::kIdcVertexCLabel, D::kIdcVertexC, D::kIdcVertexCRange, kAdjoinUsesVertexC, 3},
    {D::kIdcVertexDLabel, D::kIdcVertexD, D::kIdcVertexDRange, kAdjoinUsesVertexD, 4},
    {D::kIdcFaceALabel, D::kIdcFaceA, D::kIdcFaceARange, kAdjoinUsesFaceA, 5},
    {D::kIdcFaceCLabel, D::kIdcFaceC, D::kIdcFaceCRange, kAdjoinUsesFaceC, 6},
};

// A highest index of -1, as an empty list gives, is shown as [0, 0].
std::wstring RangeText(std::int32_t highest) {
    return vl::FormatW(L"[0, %i]", highest < 0 ? 0 : highest);
}

// A whole number typed into the edit; false for an empty or other text.
bool ReadIndex(wxWindow* dialog, int id, std::int32_t& value) {
    const std::wstring text = GetDlgItemTextStr(dialog, id);
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    const long long v = std::wcstoll(text.c_str(), &end, 10);
    // Trailing spaces are accepted, so "12 " reads as 12, while "12a" stops at the letter and is
    // refused.
    while (end && *end == L' ')
        ++end;
    // A number too long for 64 bits is clamped by wcstoll to its limit, which this range test then
    // rejects. value is written only on success.
    if (!end || *end != 0 || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = std::int32_t(v);
    return true;
}
} // namespace

CDlgW8AdjoinMeshes::CDlgW8AdjoinMeshes(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(Text(7));
}

void CDlgW8AdjoinMeshes::SetParams(const W8AdjoinParams& params, const CW8LevelPVL& pvl) {
    m_params = params;
    // Vertex and face indices start unset each time, while the method, the mesh and epsilon are
    // carried over from the caller.
    m_params.nVertexA = m_params.nVertexB = m_params.nFaceA = -1;
    m_params.nVertexC = m_params.nVertexD = m_params.nFaceC = -1;
    // Only the address is kept, so the level must outlive the dialog's use of it.
    m_pvl = &pvl;
}

void CDlgW8AdjoinMeshes::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxFlexGridSizer(2, 6, 8);
    top->Add(new wxStaticText(this, wxID_ANY, Text(8)), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(new wxChoice(this, kIdcMethod, wxDefaultPosition, wxSize(440, -1)), 1, wxEXPAND);
    top->AddSpacer(0);
    top->Add(new wxStaticText(this, kIdcMesh, Text(9)));
    sizer->Add(top, 0, wxEXPAND | wxALL, 10);
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    for (const IndexRow& row : kRows) {
        grid->Add(new wxStaticText(this, row.label, Text(row.text)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, row.edit, "", wxDefaultPosition, wxSize(90, -1)));
        // The text is a placeholder; OnInitDialog puts the real range in.
        grid->Add(new wxStaticText(this, row.range, L"[0, 00000]"), 0, wxALIGN_CENTER_VERTICAL);
    }
    grid->Add(new wxStaticText(this, kIdcEpsilonLabel, Text(10)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcEpsilon, "", wxDefaultPosition, wxSize(90, -1)));
    sizer->Add(grid, 0, wxLEFT | wxRIGHT, 10);
    // The width of 520 matches the Wrap call in UpdateMethod; change the two together.
    auto* description = new wxStaticText(this, kIdcDescription, "", wxDefaultPosition, wxSize(520, 110));
    sizer->Add(description, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgW8AdjoinMeshes::OnInitDialog() {
    CDialog::OnInitDialog();
    std::vector<std::wstring> names;
    LoadResStringList(kIdsW8AdjoinMeshesMethods, names);
    const bool merge = m_params.nMethod == W8AdjoinParams::kMergeTwoVertices;
    // The vertex merge is offered only by its own command.
    const std::size_t offered = merge ? 8 : 7;
    // Names are added in method order, since UpdateMethod takes the selected position as the
    // method number.
    for (std::size_t i = 0; i < names.size() && i < offered; ++i)
        AddComboItem(this, kIdcMethod, names[i], std::int32_t(i));
    // A remembered method that is not offered falls back to the first entry.
    if (auto* choice = dynamic_cast<wxChoice*>(GetDlgItem(kIdcMethod)))
        choice->SetSelection(
            m_params.nMethod >= 0 && std::size_t(m_params.nMethod) < offered ? m_params.nMethod : 0);
    SetDlgItemTextStr(this, kIdcMesh, vl::FormatW(Text(11).c_str(), m_params.nMesh));
    const std::int32_t meshes = m_pvl ? std::int32_t(m_pvl->Meshes().size()) : 0;
    SetDlgItemTextStr(this, kIdcMesh2Range, RangeText(meshes - 1));
    const W8AdjoinLimits m = m_pvl ? GetAdjoinLimits(*m_pvl, m_params.nMesh) : W8AdjoinLimits{};
    for (int id : {kIdcVertexARange, kIdcVertexBRange})
        SetDlgItemTextStr(this, id, RangeText(m.lastVertex));
    SetDlgItemTextStr(this, kIdcFaceARange, RangeText(m.lastFace));
    SetDlgItemFloat(this, kIdcEpsilon, m_params.fEpsilon);
    GuardFloatField(this, kIdcEpsilon, {-FLT_MAX, FLT_MAX});
    // The merge works within one mesh, so the method is locked and the second mesh is set to the
    // first. The number is also written to the edit, because OnOK reads the edits and not
    // m_params.
    if (merge) {
        EnableDlgItem(this, kIdcMethod, false);
        m_params.nMesh2 = m_params.nMesh;
        SetDlgItemTextStr(this, kIdcMesh2, std::to_wstring(m_params.nMesh));
    } else {
        SetDlgItemTextStr(this, kIdcMesh2, L"");
    }
    // Called after the second mesh's edit is filled, because the ranges are worked out from its
    // text.
    UpdateMesh2Ranges();
    // Forced, so that the rows are shown or hidden at the start even if the method equals the one
    // in m_shownMethod.
    UpdateMethod(true);
    // Comes after UpdateMethod, so the size is taken with the unused rows already hidden.
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW8AdjoinMeshes::UpdateMethod(bool force) {
    auto* choice = dynamic_cast<wxChoice*>(GetDlgItem(kIdcMethod));
    const std::int32_t method = choice ? choice->GetSelection() : 0;
    // Two notifications can report one choice; the second finds the method already shown and does
    // nothing.
    if (!force && method == m_shownMethod)
        return;
    m_shownMethod = method;
    m_params.nMethod = method;
    // The result is a set of bits, one for each input, and a row stays visible when its own bit is
    // in it.
    const unsigned uses = AdjoinMethodInputs(method);
    for (const IndexRow& row : kRows)
        for (int id : {row.label, row.edit, row.range})
            ShowDlgItem(this, id, (uses & row.uses) != 0);
    for (int id : {kIdcEpsilonLabel, kIdcEpsilon})
        ShowDlgItem(this, id, (uses & kAdjoinUsesEpsilon) != 0);
    std::wstring description = LoadResString(AdjoinMethodDescriptionId(method));
    // Removes the first character of each pair, so "a\r\nb" becomes "a\nb". Every pass shortens
    // the text by one pair, which ends the loop.
    for (std::size_t at; (at = description.find(L"\r\n")) != std::wstring::npos;)
        description.erase(at, 1);
    SetDlgItemTextStr(this, kIdcDescription, description);
    // Wrap breaks the label's current text, so it has to follow the new description.
    if (auto* text = dynamic_cast<wxStaticText*>(GetDlgItem(kIdcDescription)))
        text->Wrap(520);
    Layout();
}

// While the second mesh's edit is empty or holds no number, the ranges shown are those of mesh 0.
void CDlgW8AdjoinMeshes::UpdateMesh2Ranges() {
    std::int32_t mesh2 = 0;
    if (!ReadIndex(this, kIdcMesh2, mesh2))
        mesh2 = 0;
    const W8AdjoinLimits limits = m_pvl ? GetAdjoinLimits(*m_pvl, mesh2) : W8AdjoinLimits{};
    for (int id : {kIdcVertexCRange, kIdcVertexDRange})
        SetDlgItemTextStr(this, id, RangeText(limits.lastVertex));
    // A number that names no mesh keeps the face range it showed.
    if (limits.lastFace >= 0)
        SetDlgItemTextStr(this, kIdcFaceCRange, RangeText(limits.lastFace));
}

bool CDlgW8AdjoinMeshes::OnCommand(int id, int code) {
    if (id == kIdcMethod && (code == vl::kCbnSelChange || code == vl::kCbnSelEndOk)) {
        UpdateMethod(false);
        return true;
    }
    if (id == kIdcMesh2 && code == vl::kEnChange) {
        UpdateMesh2Ranges();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8AdjoinMeshes::OnOK() {
    if (!m_pvl || !CheckNumberFields(this))
        return;
    W8AdjoinTyped typed;
    // All rows are read, hidden ones included; has[i] records whether row i held a number.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        typed.has[i] = ReadIndex(this, kRows[i].edit, typed.value[i]);
    // A greyed epsilon (not used) keeps its value.
    typed.epsilon = TypedFloatField(this, kIdcEpsilon).value_or(m_params.fEpsilon);
    // The check writes to a copy, so refused input leaves m_params as it was and the dialog stays
    // open for correction.
    W8AdjoinParams checked = m_params;
    const W8AdjoinField refused = CheckAdjoinParams(*m_pvl, typed, checked);
    if (refused != W8AdjoinField::kNone) {
        vl::ShowMessageBox(LoadResString(AdjoinFieldMessageId(refused)), vl::kMbOk);
        FocusDlgItem(this, kRows[int(refused)].edit);
        return;
    }
    m_params = checked;
    EndDialog(vl::kIdcOk);
}
