/*
 * Lets the user pick a type of geometric figure and edit the sizes, counts, tiling and height map
 * it is built from. OnInitDialog copies m_figure into the controls, and OnOK reads them back into
 * a copy that replaces m_figure once it passes CheckGeometricFigure. In between, the selected type
 * drives UpdateLayout, which shows the inputs that Shows allows, and the radius or side length
 * radio drives UpdateRadiusEnabling. Both read the live controls, so they must run after the type
 * and the radio have been set.
 */
#include "w8/location/terrain_pages/windows/DlgW8GeometricFigureParams.h"

#include "app/StringTable.h"
#include "app/windows/FileDialogs.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "w8/location/terrain_pages/MeshToolParams.h"

#include <cfloat>
#include <cstdint>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Part n of a single string resource. The numbers passed by CreateControls and UpdateLayout are
// positions in that string, so inserting a part in the middle shifts the captions after it.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8GeometricFigureParamsTexts, n);
}

// The position in this table becomes the row in the type list, and SelectedType returns that row
// as the figure's nType. The order must therefore stay the same as the values of the F type
// constants that Shows compares against.
constexpr unsigned kFigureTexts[] = {kIdsRegularPrism, kIdsRegularPyramid, kIdsTruncatedRegularPyramid,
                                     kIdsSphere,       kIdsBoxFigure,      kIdsSurface};
constexpr unsigned kMethodTexts[] = {kIdsRoof, kIdsCircle};

using D = CDlgW8GeometricFigureParams;
using F = W8GeometricFigure;

bool RadioValue(wxWindow* dialog, int id) {
    auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id));
    return radio && radio->GetValue();
}

// Which types show an input.
bool Shows(int id, std::int32_t type) {
    // The three types that have a base polygon share the radius and side length inputs. The
    // sphere, box and surface use none of them.
    const bool solid = type == F::kPrism || type == F::kPyramid || type == F::kTruncatedPyramid;
    switch (id) {
    case D::kIdcBaseRadius:
    case D::kIdcBaseSide:
    case D::kIdcUseRadius:
    case D::kIdcUseSideLength:
        return solid;
    case D::kIdcTopRadius:
    case D::kIdcTopSide:
        return type == F::kTruncatedPyramid;
    case D::kIdcMethod:
        return type == F::kPyramid || type == F::kTruncatedPyramid;
    case D::kIdcSides:
    case D::kIdcSidesSpin:
        return type != F::kBox;
    case D::kIdcSphereRadius:
        return type == F::kSphere;
    case D::kIdcStacks:
    case D::kIdcStacksSpin:
        return type == F::kSphere || type == F::kSurface;
    case D::kIdcHeight:
        return solid || type == F::kBox || type == F::kSurface;
    case D::kIdcWidth:
    case D::kIdcDepth:
        return type == F::kBox;
    case D::kIdcHeightMap:
    case D::kIdcBrowse:
    case D::kIdcInfo:
        return type == F::kSurface;
    // Inputs without a case, such as the two tiling fields, apply to every type. UpdateLayout does
    // not toggle them at all.
    default:
        return true;
    }
}
} // namespace

CDlgW8GeometricFigureParams::CDlgW8GeometricFigureParams(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(Text(0));
}

void CDlgW8GeometricFigureParams::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The grid has three columns and fills them in the order of the Add calls, so every row must
    // supply exactly three cells. Spacers stand in for empty ones; leaving one out would shift all
    // the rows after it.
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    // Adds one row of label, text field and optional extra control. The label gets the field's id
    // plus kLabelOffset, which is how UpdateLayout later finds it to hide or rename it with the
    // field.
    auto add = [&](int id, const std::wstring& label, wxWindow* extra = nullptr) {
        grid->Add(new wxStaticText(this, id + kLabelOffset, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(100, -1)));
        if (extra)
            grid->Add(extra, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
    };
    grid->Add(new wxStaticText(this, wxID_ANY, Text(1)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdcType, wxDefaultPosition, wxSize(200, -1)));
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP opens a new group, and the radio button created next without the flag joins it.
    // The two must stay adjacent in creation order to exclude each other.
    radios->Add(
        new wxRadioButton(this, kIdcUseRadius, Text(2), wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    radios->Add(new wxRadioButton(this, kIdcUseSideLength, Text(3)), 0, wxLEFT, 12);
    grid->Add(radios);
    grid->AddSpacer(0);
    add(kIdcBaseRadius, Text(4));
    add(kIdcBaseSide, Text(5));
    add(kIdcTopRadius, Text(6));
    add(kIdcTopSide, Text(7));
    add(kIdcSphereRadius, Text(8));
    add(kIdcHeight, Text(9));
    add(kIdcWidth, Text(10));
    add(kIdcDepth, Text(11));
    add(kIdcSides, Text(12), MakeSpinButton(this, kIdcSidesSpin));
    add(kIdcStacks, Text(13), MakeSpinButton(this, kIdcStacksSpin));
    add(kIdcUTiling, Text(14));
    add(kIdcVTiling, Text(15));
    grid->Add(new wxStaticText(this, kIdcMethod + kLabelOffset, Text(16)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdcMethod, wxDefaultPosition, wxSize(120, -1)));
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, kIdcHeightMap + kLabelOffset, Text(17)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcHeightMap, "", wxDefaultPosition, wxSize(200, -1)));
    auto* browse = new wxBoxSizer(wxHORIZONTAL);
    browse->Add(new wxButton(this, kIdcBrowse, Text(18)));
    browse->Add(MakeSmallButton(this, kIdcInfo, SmallButtonRole::Help), 0, wxLEFT, 4);
    grid->Add(browse);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    // Both spin buttons report to the dialog, and OnSpin tells them apart by id.
    Bind(wxEVT_SPIN_UP, &CDlgW8GeometricFigureParams::OnSpin, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8GeometricFigureParams::OnSpin, this);
}

// The lists are filled before a row is selected, and everything is selected before the layout is
// worked out, because UpdateLayout and UpdateRadiusEnabling look at the controls and not at
// m_figure.
bool CDlgW8GeometricFigureParams::OnInitDialog() {
    CDialog::OnInitDialog();
    for (std::size_t i = 0; i < std::size(kFigureTexts); ++i)
        AddComboItem(this, kIdcType, LoadResString(kFigureTexts[i]), std::int32_t(i));
    for (std::size_t i = 0; i < std::size(kMethodTexts); ++i)
        AddComboItem(this, kIdcMethod, LoadResString(kMethodTexts[i]), std::int32_t(i));
    const F& f = m_figure;
    // A stored type outside the list is pulled to the nearest row: 9 selects row 5 and -1 selects
    // row 0. The method list does the same with its two rows.
    if (auto* type = dynamic_cast<wxChoice*>(GetDlgItem(kIdcType)))
        type->SetSelection(std::clamp(f.nType, 0, 5));
    if (auto* method = dynamic_cast<wxChoice*>(GetDlgItem(kIdcMethod)))
        method->SetSelection(std::clamp(f.nTexturingMethod, 0, 1));
    const std::pair<int, float> floats[] = {{kIdcSphereRadius, f.fSphereRadius},
                                            {kIdcBaseRadius, f.fBaseRadius},
                                            {kIdcTopRadius, f.fTopRadius},
                                            {kIdcHeight, f.fHeight},
                                            {kIdcWidth, f.fWidth},
                                            {kIdcDepth, f.fDepth},
                                            {kIdcUTiling, f.fUTiling},
                                            {kIdcVTiling, f.fVTiling},
                                            {kIdcBaseSide, f.fBaseSideLength},
                                            {kIdcTopSide, f.fTopSideLength}};
    // The range covers every finite float, so its limits exclude no finite number, negative ones
    // included.
    for (auto [id, value] : floats) {
        SetDlgItemFloat(this, id, value);
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    }
    SetDlgItemTextStr(this, kIdcSides, std::to_wstring(f.nSides));
    SetDlgItemTextStr(this, kIdcStacks, std::to_wstring(f.nStacks));
    // At most 360 of each; a solid's count of sides below 3 is refused by OK with its own message.
    GuardIntField(this, kIdcSides, {1, 360});
    GuardIntField(this, kIdcStacks, {1, 360});
    SetDlgItemTextStr(this, kIdcHeightMap, f.strHeightMap);
    // Setting a radio button from code sends no event, so the fields are not enabled to match
    // until UpdateRadiusEnabling is called below.
    if (auto* radio =
            dynamic_cast<wxRadioButton*>(GetDlgItem(f.bUseSideLength ? kIdcUseSideLength : kIdcUseRadius)))
        radio->SetValue(true);
    UpdateLayout();
    UpdateRadiusEnabling();
    // Comes after UpdateLayout so that the size limits are worked out from the rows still visible
    // for this type.
    GetSizer()->SetSizeHints(this);
    return true;
}

// With nothing selected the answer is 0, the first figure type, so callers always get a usable
// row.
std::int32_t CDlgW8GeometricFigureParams::SelectedType() {
    auto* type = dynamic_cast<wxChoice*>(GetDlgItem(kIdcType));
    return type && type->GetSelection() >= 0 ? type->GetSelection() : 0;
}

void CDlgW8GeometricFigureParams::UpdateLayout() {
    const std::int32_t type = SelectedType();
    // Each id in this list has a label at id + kLabelOffset that must appear and vanish with it.
    // The ids in the second loop have no such label.
    for (int id : {kIdcBaseRadius, kIdcBaseSide, kIdcTopRadius, kIdcTopSide, kIdcMethod, kIdcSides,
                   kIdcSphereRadius, kIdcStacks, kIdcHeight, kIdcWidth, kIdcDepth, kIdcHeightMap}) {
        ShowDlgItem(this, id, Shows(id, type));
        ShowDlgItem(this, id + kLabelOffset, Shows(id, type));
    }
    for (int id : {kIdcSidesSpin, kIdcStacksSpin, kIdcBrowse, kIdcInfo, kIdcUseRadius, kIdcUseSideLength})
        ShowDlgItem(this, id, Shows(id, type));
    const bool surface = type == F::kSurface, sphere = type == F::kSphere;
    // Height, sides and stacks are reused by several types under different captions. They are
    // written on every call, not just for the special types, so that going from a surface back to
    // a prism restores the ordinary captions.
    SetDlgItemTextStr(this, kIdcHeight + kLabelOffset, surface ? Text(19) : Text(9));
    SetDlgItemTextStr(this, kIdcSides + kLabelOffset, surface ? Text(20) : sphere ? Text(21) : Text(12));
    SetDlgItemTextStr(this, kIdcStacks + kLabelOffset, surface ? Text(22) : Text(13));
    RefitToContent();
}

// Only one way of giving the size can be typed at a time. The base and top fields switch together,
// and OnOK reads only the pair that is enabled here.
void CDlgW8GeometricFigureParams::UpdateRadiusEnabling() {
    const bool radius = RadioValue(this, kIdcUseRadius);
    EnableDlgItem(this, kIdcBaseRadius, radius);
    EnableDlgItem(this, kIdcTopRadius, radius);
    EnableDlgItem(this, kIdcBaseSide, !radius);
    EnableDlgItem(this, kIdcTopSide, !radius);
}

void CDlgW8GeometricFigureParams::OnSpin(wxSpinEvent& event) {
    const int direction = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    const std::int32_t type = SelectedType();
    if (event.GetId() == kIdcSidesSpin) {
        // A text that is no count is not stepped: the refusal says what the field takes.
        if (const auto typed = SpinStartIntField(this, kIdcSides))
            SetDlgItemTextStr(this, kIdcSides, std::to_wstring(SpinFigureSides(type, *typed, direction)));
    } else if (event.GetId() == kIdcStacksSpin) {
        // The lower bound depends on the type: a surface may go down to 1, a sphere stops at 3.
        // Both stop at 360, the same limit the field's guard has.
        SpinDlgItemInt(this, kIdcStacks, direction, type == F::kSurface ? 1 : 3, 360, 1);
    } else {
        event.Skip();
    }
}

bool CDlgW8GeometricFigureParams::OnCommand(int id, int code) {
    switch (id) {
    case kIdcType:
        // Either notification refreshes the layout. Running UpdateLayout twice for one choice does
        // no harm, since it only sets the controls from the selected type.
        if ((code == vl::kCbnSelChange || code == vl::kCbnSelEndOk))
            UpdateLayout();
        return true;
    case kIdcUseRadius:
    case kIdcUseSideLength:
        UpdateRadiusEnabling();
        return true;
    case kIdcBrowse: {
        const std::wstring path =
            BrowseForFileName(this, LoadResString(kIdsBitmapTitle),
                              LoadResString(kIdsImageChangerBitmapFilter), L"bmp", L"", false, true);
        m_figure.strHeightMap = path;
        SetDlgItemTextStr(this, kIdcHeightMap, path);
        return true;
    }
    case kIdcInfo:
        vl::ShowMessageBox(LoadResString(kIdsHeightMapInfo), vl::kMbIconInformation);
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8GeometricFigureParams::OnOK() {
    // A number field that does not pass keeps the dialog open with nothing stored.
    if (!CheckNumberFields(this))
        return;
    // The input is gathered in a copy, so a refusal further down returns with the dialog open and
    // without half of the new values in m_figure.
    F f = m_figure;
    f.nType = SelectedType();
    // The fields this kind of figure does not use are greyed or hidden: they keep their values.
    const auto typedFloat = [this](int id, float kept) { return TypedFloatField(this, id).value_or(kept); };
    f.fSphereRadius = typedFloat(kIdcSphereRadius, f.fSphereRadius);
    f.fHeight = typedFloat(kIdcHeight, f.fHeight);
    // The number of sides has to be read before the radii, because the conversion from side length
    // below takes it as an argument.
    f.nSides = TypedIntField(this, kIdcSides).value_or(f.nSides);
    f.nStacks = TypedIntField(this, kIdcStacks).value_or(f.nStacks);
    f.fWidth = typedFloat(kIdcWidth, f.fWidth);
    f.fDepth = typedFloat(kIdcDepth, f.fDepth);
    f.fUTiling = typedFloat(kIdcUTiling, f.fUTiling);
    f.fVTiling = typedFloat(kIdcVTiling, f.fVTiling);
    // A list with no selection reports -1, which is stored as method 0.
    if (auto* method = dynamic_cast<wxChoice*>(GetDlgItem(kIdcMethod)))
        f.nTexturingMethod = std::max(method->GetSelection(), 0);
    f.bUseSideLength = RadioValue(this, kIdcUseSideLength);
    // With side lengths chosen, the radii are computed from them, so the figure leaves with both
    // filled in. With radii chosen, the side lengths keep the values they came with.
    if (f.bUseSideLength) {
        f.fBaseSideLength = typedFloat(kIdcBaseSide, f.fBaseSideLength);
        f.fTopSideLength = typedFloat(kIdcTopSide, f.fTopSideLength);
        f.fBaseRadius = RadiusFromSideLength(f.fBaseSideLength, f.nSides);
        f.fTopRadius = RadiusFromSideLength(f.fTopSideLength, f.nSides);
    } else {
        f.fBaseRadius = typedFloat(kIdcBaseRadius, f.fBaseRadius);
        f.fTopRadius = typedFloat(kIdcTopRadius, f.fTopRadius);
    }
    f.strHeightMap = GetDlgItemTextStr(this, kIdcHeightMap);
    // The check runs on the finished copy, after the radii are derived. Either refusal shows its
    // message and leaves the dialog open for correction.
    switch (CheckGeometricFigure(f)) {
    case W8FigureCheck::kBadSides:
        vl::ShowMessageBox(LoadResString(kIdsBadSides), vl::kMbIconInformation);
        return;
    case W8FigureCheck::kTooManyFaces:
        vl::ShowMessageBox(LoadResString(kIdsTooManyFaces), vl::kMbOk);
        return;
    case W8FigureCheck::kOk:
        break;
    }
    m_figure = f;
    EndDialog(vl::kIdcOk);
}
