/*
 * Builds and runs the form that sets how texture coordinates are generated, editing the
 * W8TCAutogenParams held in m_params. OnInitDialog copies the parameters into the fields, and OnOK
 * copies them back once the number fields pass their check. Three radio groups choose anchor,
 * orientation and rotation, and the position of a button in its id array is the number stored.
 * UpdateEnabling greys the fields that the chosen buttons do not use. Pick and spin buttons change
 * the text of a field, not the parameters, so a cancelled dialog leaves m_params as the caller set
 * it.
 */
#include "w8/location/terrain_pages/windows/DlgW8TCAutogenParams.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/ValueEditHelpers.h"

#include <cfloat>
#include <cstdint>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Label n is a numbered part of one shared string resource, so the numbers used in CreateControls
// must stay in step with the order of the parts there.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8TCAutogenParamsTexts, n);
}

// Upper bound for vertex and face numbers on another mesh. SetLimits passes just one vertex count
// and one face count, so the real counts of a different mesh are not known here.
constexpr std::int32_t kOtherMeshLimit = 100000;

using D = CDlgW8TCAutogenParams;
// Radio groups: the value each button stands for.
constexpr int kAnchors[] = {D::kIdcAnchorWorld, D::kIdcAnchorThis, D::kIdcAnchorOther};
// The order is the stored format: kIdcGround is at position 2, so choosing it stores nOrientation
// 2. Reordering the ids would change the meaning of parameters already saved with these numbers.
constexpr int kOrientations[] = {D::kIdcSouthNorth, D::kIdcWestEast, D::kIdcGround, D::kIdcThisFace,
                                 D::kIdcOtherFace};
constexpr int kRotations[] = {D::kIdcNoRotation, D::kIdcAngleRotation, D::kIdcEdgeRotation};

// An id that is missing or belongs to another kind of control counts as not checked.
bool RadioValue(wxWindow* dialog, int id) {
    auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id));
    return radio && radio->GetValue();
}

// Returns the position of the first checked button in ids, or fallback when none is checked. With
// kRotations and kIdcEdgeRotation checked, the result is 2.
template <std::size_t N>
std::int32_t ReadGroup(wxWindow* dialog, const int (&ids)[N], std::int32_t fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (RadioValue(dialog, ids[i]))
            return std::int32_t(i);
    return fallback;
}

template <std::size_t N> void SetGroup(wxWindow* dialog, const int (&ids)[N], std::int32_t value) {
    // A value outside the array selects the first button, so a bad stored number still gives a
    // valid choice. For the five orientations, 4 selects kIdcOtherFace, while 5 or -1 selects
    // kIdcSouthNorth.
    const std::size_t i = value >= 0 && std::size_t(value) < N ? std::size_t(value) : 0;
    if (auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(ids[i])))
        radio->SetValue(true);
}
} // namespace

// The dialog id picks both the resource and the label set: kIddModel turns m_model on, and any
// other id gives the mesh wording.
CDlgW8TCAutogenParams::CDlgW8TCAutogenParams(int dialogId, wxWindow* parent)
    : CDialog(unsigned(dialogId), parent), m_model(dialogId == kIddModel) {
    SetTitle(Text(0));
}

void CDlgW8TCAutogenParams::SetLimits(std::int32_t meshes, std::int32_t vertices, std::int32_t faces) {
    // Counts are raised to at least 1 because the pick buttons use count - 1 as their maximum.
    // With 0 vertices the maximum becomes 0 rather than -1, so the range passed to PickNumber is
    // never inverted.
    m_meshes = std::max(meshes, 1);
    m_vertices = std::max(vertices, 1);
    m_faces = std::max(faces, 1);
}

void CDlgW8TCAutogenParams::CreateControls() {
    auto edit = [this](int id, int width = 70) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1));
    };
    // wxRB_GROUP on the first button starts a new group, and later radio buttons join it until the
    // next one with that flag. The buttons of a group must therefore be created together, with
    // first set on the leading one.
    auto radio = [this](int id, const std::wstring& text, bool first = false) {
        return new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
    };
    auto row = [](std::initializer_list<wxWindow*> items) {
        auto* s = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* w : items)
            s->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        return s;
    };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Six columns take two label, edit and spin triples per line, so the four spinRow calls below
    // give the tilings on the first line and the shifts on the second.
    auto* tiling = new wxFlexGridSizer(6, 4, 6);
    auto spinRow = [&](const std::wstring& label, int id, int spin) {
        tiling->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        tiling->Add(edit(id));
        tiling->Add(MakeSpinButton(this, spin));
    };
    spinRow(Text(1), kIdcUTiling, kIdcUTilingSpin);
    spinRow(Text(2), kIdcVTiling, kIdcVTilingSpin);
    spinRow(Text(3), kIdcUShift, kIdcUShiftSpin);
    spinRow(Text(4), kIdcVShift, kIdcVShiftSpin);
    sizer->Add(tiling, 0, wxALL, 10);

    auto* anchor = new wxStaticBoxSizer(wxVERTICAL, this, Text(5));
    anchor->Add(radio(kIdcAnchorWorld, Text(6), true));
    anchor->Add(
        row({radio(kIdcAnchorThis, m_model ? Text(7) : Text(8)), new wxStaticText(this, wxID_ANY, Text(9)),
             edit(kIdcAnchorVertex), MakeSmallButton(this, kIdcAnchorVertexPick)}));
    anchor->Add(row({radio(kIdcAnchorOther, Text(10)), edit(kIdcAnchorMesh),
                     MakeSmallButton(this, kIdcAnchorMeshPick), new wxStaticText(this, wxID_ANY, Text(9)),
                     edit(kIdcAnchorMeshVertex), MakeSmallButton(this, kIdcAnchorMeshVertexPick)}));
    sizer->Add(anchor, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* orientation = new wxStaticBoxSizer(wxVERTICAL, this, Text(11));
    orientation->Add(radio(kIdcSouthNorth, m_model ? Text(12) : Text(13), true));
    orientation->Add(radio(kIdcWestEast, m_model ? Text(14) : Text(15)));
    orientation->Add(radio(kIdcGround, Text(16)));
    orientation->Add(row({radio(kIdcThisFace, m_model ? Text(17) : Text(18)), edit(kIdcOrientationFace),
                          MakeSmallButton(this, kIdcOrientationFacePick)}));
    orientation->Add(
        row({radio(kIdcOtherFace, Text(19)), edit(kIdcOrientationMesh),
             MakeSmallButton(this, kIdcOrientationMeshPick), new wxStaticText(this, wxID_ANY, Text(20)),
             edit(kIdcOrientationMeshFace), MakeSmallButton(this, kIdcOrientationMeshFacePick)}));
    orientation->Add(new wxCheckBox(this, kIdcAverageGradient, Text(21)), 0, wxTOP, 4);
    sizer->Add(orientation, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    auto* rotation = new wxStaticBoxSizer(wxVERTICAL, this, Text(22));
    rotation->Add(radio(kIdcNoRotation, Text(23), true));
    rotation->Add(
        row({radio(kIdcAngleRotation, Text(24)), edit(kIdcAngle), MakeSpinButton(this, kIdcAngleSpin)}));
    rotation->Add(row({radio(kIdcEdgeRotation, Text(25)), edit(kIdcEdgeVertex1),
                       MakeSmallButton(this, kIdcEdgeVertex1Pick), edit(kIdcEdgeVertex2),
                       MakeSmallButton(this, kIdcEdgeVertex2Pick)}));
    sizer->Add(rotation, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    // Spin events travel up from the buttons to the dialog, so this one pair of bindings serves
    // the tiling, shift and angle arrows; OnSpin tells them apart by id.
    Bind(wxEVT_SPIN_UP, &CDlgW8TCAutogenParams::OnSpin, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8TCAutogenParams::OnSpin, this);
}

// Shows m_params in the controls, so the caller must have filled Params() before the dialog opens.
bool CDlgW8TCAutogenParams::OnInitDialog() {
    CDialog::OnInitDialog();
    const W8TCAutogenParams& p = m_params;
    const int kFloatEdits[] = {kIdcUTiling, kIdcVTiling, kIdcUShift, kIdcVShift, kIdcAngle};
    SetDlgItemFloat(this, kIdcUTiling, p.fUTiling);
    SetDlgItemFloat(this, kIdcVTiling, p.fVTiling);
    SetDlgItemFloat(this, kIdcUShift, p.fUShift);
    SetDlgItemFloat(this, kIdcVShift, p.fVShift);
    SetDlgItemFloat(this, kIdcAngle, p.fAngle);
    const std::pair<int, std::int32_t> numbers[] = {
        {kIdcAnchorVertex, p.nAnchorVertex},         {kIdcAnchorMesh, p.nAnchorMesh},
        {kIdcAnchorMeshVertex, p.nAnchorMeshVertex}, {kIdcOrientationFace, p.nOrientationFace},
        {kIdcOrientationMesh, p.nOrientationMesh},   {kIdcOrientationMeshFace, p.nOrientationMeshFace},
        {kIdcEdgeVertex1, p.nEdgeVertex1},           {kIdcEdgeVertex2, p.nEdgeVertex2}};
    for (auto [id, value] : numbers) {
        SetDlgItemTextStr(this, id, std::to_wstring(value));
        // The guard takes the whole int32 range. The limits from SetLimits are applied by the pick
        // buttons, not to numbers typed by hand.
        GuardIntField(this, id, {INT32_MIN, INT32_MAX});
    }
    for (int id : kFloatEdits)
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    SetGroup(this, kAnchors, p.nAnchor);
    SetGroup(this, kOrientations, p.nOrientation);
    SetGroup(this, kRotations, p.nRotation);
    CheckDlgButton(this, kIdcAverageGradient, p.bUseAverageGradient != 0);
    // Setting a radio button from code sends no click event, so the greying has to be worked out
    // here once, after the three groups are set.
    UpdateEnabling();
    GetSizer()->SetSizeHints(this);
    return true;
}

// Recomputes the state of the dependent fields from the radio buttons, whichever button changed. A
// pick or spin button always follows the edit beside it. The world anchor greys both anchor sets,
// no rotation greys the angle and the edge vertices, and the first three orientations grey both
// face sets.
void CDlgW8TCAutogenParams::UpdateEnabling() {
    const bool other = RadioValue(this, kIdcAnchorOther), self = RadioValue(this, kIdcAnchorThis);
    for (int id : {kIdcAnchorMesh, kIdcAnchorMeshPick, kIdcAnchorMeshVertex, kIdcAnchorMeshVertexPick})
        EnableDlgItem(this, id, other);
    for (int id : {kIdcAnchorVertex, kIdcAnchorVertexPick})
        EnableDlgItem(this, id, self);
    const bool angle = RadioValue(this, kIdcAngleRotation), edge = RadioValue(this, kIdcEdgeRotation);
    for (int id : {kIdcAngle, kIdcAngleSpin})
        EnableDlgItem(this, id, angle);
    for (int id : {kIdcEdgeVertex1, kIdcEdgeVertex1Pick, kIdcEdgeVertex2, kIdcEdgeVertex2Pick})
        EnableDlgItem(this, id, edge);
    const bool otherFace = RadioValue(this, kIdcOtherFace), thisFace = RadioValue(this, kIdcThisFace);
    for (int id :
         {kIdcOrientationMesh, kIdcOrientationMeshPick, kIdcOrientationMeshFace, kIdcOrientationMeshFacePick})
        EnableDlgItem(this, id, otherFace);
    for (int id : {kIdcOrientationFace, kIdcOrientationFacePick})
        EnableDlgItem(this, id, thisFace);
}

// Turns one arrow click into a step of +1 or -1 on the edit that belongs to the arrow.
void CDlgW8TCAutogenParams::OnSpin(wxSpinEvent& event) {
    const int delta = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    switch (event.GetId()) {
    case kIdcUTilingSpin:
    case kIdcVTilingSpin:
    case kIdcUShiftSpin:
    case kIdcVShiftSpin: {
        static constexpr int edits[] = {kIdcUTiling, kIdcVTiling, kIdcUShift, kIdcVShift};
        // The spin ids run consecutively from kIdcUTilingSpin in the order of edits, so the
        // difference is the index. For kIdcUShiftSpin, 2493 - 2491 = 2, which gives kIdcUShift. A
        // change of those ids or of their order would step the wrong field.
        SpinDlgItemFloat(this, edits[event.GetId() - kIdcUTilingSpin], delta, -1024, 1024, 0.01f);
        break;
    }
    case kIdcAngleSpin:
        SpinDlgItemFloat(this, kIdcAngle, delta, -360, 360, 1);
        break;
    default:
        // Skipping lets other handlers see spin events from buttons this dialog does not know.
        event.Skip();
    }
}

// Asks for a number from 0 to maximum, starting from what the field shows now, and writes it back
// if the prompt is accepted. Both ends are allowed, which is why callers pass a count less one: 8
// vertices give 0 to 7.
void CDlgW8TCAutogenParams::PickNumber(int editId, std::int32_t maximum) {
    std::int32_t value = GetDlgItemIntSigned(this, editId);
    if (EditNumberInt(this, value, 0, maximum))
        SetDlgItemTextStr(this, editId, std::to_wstring(value));
}

bool CDlgW8TCAutogenParams::OnCommand(int id, int code) {
    switch (id) {
    case kIdcAnchorWorld:
    case kIdcAnchorThis:
    case kIdcAnchorOther:
    case kIdcSouthNorth:
    case kIdcWestEast:
    case kIdcGround:
    case kIdcThisFace:
    case kIdcOtherFace:
    case kIdcNoRotation:
    case kIdcAngleRotation:
    case kIdcEdgeRotation:
        // Any radio click ends up here, since leaving one button can grey fields just as choosing
        // another can enable them.
        UpdateEnabling();
        return true;
    case kIdcAnchorVertexPick:
        PickNumber(kIdcAnchorVertex, m_vertices - 1);
        return true;
    case kIdcEdgeVertex1Pick:
        PickNumber(kIdcEdgeVertex1, m_vertices - 1);
        return true;
    case kIdcEdgeVertex2Pick:
        PickNumber(kIdcEdgeVertex2, m_vertices - 1);
        return true;
    case kIdcAnchorMeshPick:
        PickNumber(kIdcAnchorMesh, m_meshes - 1);
        return true;
    case kIdcOrientationMeshPick:
        PickNumber(kIdcOrientationMesh, m_meshes - 1);
        return true;
    case kIdcOrientationFacePick:
        PickNumber(kIdcOrientationFace, m_faces - 1);
        return true;
    case kIdcAnchorMeshVertexPick:
        PickNumber(kIdcAnchorMeshVertex, kOtherMeshLimit);
        return true;
    case kIdcOrientationMeshFacePick:
        PickNumber(kIdcOrientationMeshFace, kOtherMeshLimit);
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8TCAutogenParams::OnOK() {
    // A field that fails the check keeps the dialog open, and nothing has been stored yet, so
    // m_params is never left half updated.
    if (!CheckNumberFields(this))
        return;
    W8TCAutogenParams& p = m_params;
    // Fields greyed for the chosen anchor or orientation keep their values.
    const auto typedFloat = [this](int id, float& value) {
        value = TypedFloatField(this, id).value_or(value);
    };
    const auto typedInt = [this](int id, std::int32_t& value) {
        // value_or keeps the old parameter when the field yields no number, so switching between
        // modes does not wipe the settings of the mode not in use.
        value = TypedIntField(this, id).value_or(value);
    };
    typedFloat(kIdcUTiling, p.fUTiling);
    typedFloat(kIdcVTiling, p.fVTiling);
    typedFloat(kIdcUShift, p.fUShift);
    typedFloat(kIdcVShift, p.fVShift);
    typedFloat(kIdcAngle, p.fAngle);
    typedInt(kIdcAnchorVertex, p.nAnchorVertex);
    typedInt(kIdcAnchorMesh, p.nAnchorMesh);
    typedInt(kIdcAnchorMeshVertex, p.nAnchorMeshVertex);
    typedInt(kIdcOrientationFace, p.nOrientationFace);
    typedInt(kIdcOrientationMesh, p.nOrientationMesh);
    typedInt(kIdcOrientationMeshFace, p.nOrientationMeshFace);
    typedInt(kIdcEdgeVertex1, p.nEdgeVertex1);
    typedInt(kIdcEdgeVertex2, p.nEdgeVertex2);
    p.nAnchor = ReadGroup(this, kAnchors, 0);
    // The fallback, position 2 or kIdcGround, applies when no orientation button is checked; the
    // other two groups fall back to their first button.
    p.nOrientation = ReadGroup(this, kOrientations, 2);
    p.nRotation = ReadGroup(this, kRotations, 0);
    p.bUseAverageGradient = IsDlgButtonChecked(this, kIdcAverageGradient);
    EndDialog(vl::kIdcOk);
}
