/*
 * Lets the user paint on a private copy of a map, with one radio button group choosing the tool.
 * SetMap has to run before the dialog is shown, since the layout, the labels and the offered tools
 * come from that map. Clicks reach OnCommand, and a tool click ends in SetMode, which matches the
 * view's filter, the cursor and the feature list to the tool. Mouse reports reach OnAppMessage as
 * cell positions and go on to ShowCell or Paint; Paint redraws the quadrants that PaintTerrain
 * lists.
 */
#include "w7/maps/windows/DlgW7ModifyMapTerrain.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "app/UserHelper.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/MapViewData.h"
#include "w7/maps/MapViewGeometry.h"
#include "w7/maps/TerrainTools.h"
#include "w7/maps/windows/GameMapTiles.h"
#include "w7/maps/windows/MapManagerClose.h"
#include "w7/maps/windows/MapPictureList.h"
#include "w7/maps/windows/TerrainCursors.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

const wchar_t kDialogName[] = L"GameMapTerrainManager";

// Positions of the parts within one string resource, so the order here must match the order of the
// parts in that string.
enum Label : int {
    kLabelLandscape,
    kLabelWalls,
    kLabelFeatures,
    kLabelShowLandscape,
    kLabelBattleMask,
    kLabelFeature,
    kLabelShowFeatures,
    kLabelAdvanced,
    kLabelCell,
    kLabelDisplayFeature,
    kLabelOn,
    kLabelIsDefault,
    kLabelHint,
    kLabelLayer,
};

// The header starts m_mode at 1, which is the walls mode and fits the wall button that
// OnInitDialog checks first.
constexpr int kModeLandscape = 0, kModeWalls = 1, kModeFeatures = 2;
// The low 21 bits set, 0x1FFFFF. SetFilter takes the mask as two 32-bit halves, so with this value
// the high half is 0.
constexpr std::uint64_t kAllFeatures = (std::uint64_t(1) << 21) - 1;

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7ModifyMapTerrainLabels, n);
}

// A missing control, or one of another kind, counts as unchecked.
bool IsChecked(const wxWindow* dialog, int id) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id)))
        return radio->GetValue();
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return box && box->GetValue();
}

// SetValue sends no command event, so a caller that needs the effect of a click has to call the
// matching handler itself.
void Check(wxWindow* dialog, int id, bool checked) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id)))
        radio->SetValue(checked);
    else if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id)))
        box->SetValue(checked);
}

} // namespace

CDlgW7ModifyMapTerrain::CDlgW7ModifyMapTerrain(wxWindow* parent) : CDlgResizing(kIdd, kDialogName, parent) {}

// A null map leaves m_source null; CreateControls then falls back to the W7 layout and
// OnInitDialog stops before it touches the copy.
void CDlgW7ModifyMapTerrain::SetMap(W7Map* map, std::uint32_t displayFlags) {
    m_source = map;
    m_displayFlags = displayFlags;
    if (!map)
        return;
    // The copy is built with the source's layout before both parts are loaded, so painting changes
    // only the copy while the dialog is open.
    m_copy = W7Map(map->Layout());
    m_copy.Load(map->PartA(), map->PartB(), map->MapIndex(), false);
    const CUserHelper* users = GetUserHelper();
    SetTitle(vl::FormatW(LoadResString(kIdsW7ModifyMapTerrainCaption), map->MapIndex(),
                         users ? users->Names().GetMapName(map->MapIndex()).c_str() : L""));
}

void CDlgW7ModifyMapTerrain::CreateControls() {
    const W7Layout layout = m_source ? m_source->Layout() : W7Layout::W7;
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(new wxStaticText(this, kIdcHint, Label(kLabelHint)), 0, wxEXPAND | wxALL, 6);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_viewer = new CW7MapViewer(this, kIdcMapView, GetMapMediaGame(layout));
    m_viewer->SetMinSize(wxSize(500, 420));
    middle->Add(m_viewer, 1, wxEXPAND | wxRIGHT, 6);

    auto* tools = new wxBoxSizer(wxVERTICAL);
    auto* landscape = new wxStaticBoxSizer(wxVERTICAL, this, Label(kLabelLandscape));
    auto* defaultRow = new wxBoxSizer(wxHORIZONTAL);
    defaultRow->Add(new wxStaticText(this, kIdcDefaultTerrain, L""), 0, wxRIGHT, 4);
    defaultRow->Add(new wxStaticText(this, wxID_ANY, Label(kLabelIsDefault)));
    landscape->Add(defaultRow, 0, wxBOTTOM, 4);
    // One group of radio buttons across the three boxes: one tool at a time.
    landscape->Add(new wxRadioButton(this, kIdcLayer0, L"", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    landscape->Add(new wxRadioButton(this, kIdcLayer1, L""));
    landscape->Add(new wxRadioButton(this, kIdcLayer2, L""));
    landscape->Add(new wxRadioButton(this, kIdcBattleMask, Label(kLabelBattleMask)));
    landscape->Add(new wxCheckBox(this, kIdcShowLandscape, Label(kLabelShowLandscape)), 0, wxTOP, 4);
    tools->Add(landscape, 0, wxEXPAND | wxBOTTOM, 6);

    auto* walls = new wxStaticBoxSizer(wxVERTICAL, this, Label(kLabelWalls));
    auto* wallGrid = new wxGridSizer(2, 2, 8);
    // The ids must stay consecutive: 1522 to 1529 become wall types 0 to 7, and GetTool relies on
    // the same distance from the first id.
    for (int id = kIdcFirstWall; id <= kIdcLastWall; ++id)
        wallGrid->Add(new wxRadioButton(this, id, GetWallTypeName(layout, id - kIdcFirstWall)));
    walls->Add(wallGrid);
    tools->Add(walls, 0, wxEXPAND | wxBOTTOM, 6);

    auto* features = new wxStaticBoxSizer(wxVERTICAL, this, Label(kLabelFeatures));
    auto* featureRow = new wxBoxSizer(wxHORIZONTAL);
    featureRow->Add(new wxRadioButton(this, kIdcFeature, Label(kLabelFeature)), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    featureRow->Add(new wxChoice(this, kIdcFeatureList, wxDefaultPosition, wxSize(180, -1)), 1);
    features->Add(featureRow, 0, wxEXPAND);
    features->Add(new wxCheckBox(this, kIdcShowFeatures, Label(kLabelShowFeatures)), 0, wxTOP, 4);
    tools->Add(features, 0, wxEXPAND | wxBOTTOM, 6);
    tools->Add(new wxCheckBox(this, kIdcAdvanced, Label(kLabelAdvanced)));
    middle->Add(tools, 0);
    outer->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* info = new wxFlexGridSizer(4, 4, 6);
    info->Add(new wxStaticText(this, wxID_ANY, Label(kLabelCell)));
    info->Add(new wxStaticText(this, kIdcCell, L"", wxDefaultPosition, wxSize(160, -1)));
    // Two spacers fill the third and fourth columns, so that the display feature's label starts
    // the second row of the four-column grid.
    info->AddSpacer(0);
    info->AddSpacer(0);
    info->Add(new wxStaticText(this, wxID_ANY, Label(kLabelDisplayFeature)));
    info->Add(new wxStaticText(this, kIdcFeatureName, L"", wxDefaultPosition, wxSize(160, -1)));
    info->Add(new wxStaticText(this, wxID_ANY, Label(kLabelOn)));
    info->Add(new wxStaticText(this, kIdcFacing, L"", wxDefaultPosition, wxSize(120, -1)));
    outer->Add(info, 0, wxALL, 6);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    outer->AddSpacer(10);
    SetSizer(outer);
}

bool CDlgW7ModifyMapTerrain::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    if (!m_source)
        return true;
    SetIcon(MakeMapDialogIcon(L"T", 1));
    const W7Layout layout = m_copy.Layout();
    const bool w6 = layout == W7Layout::W6;
    // W6 keeps only the first four wall buttons, 1522 to 1525, and the first two layers; the
    // others stay created but hidden, so loops over the ids still find them.
    if (w6) {
        for (int id = kIdcFirstWall + 4; id <= kIdcLastWall; ++id)
            ShowDlgItem(this, id, false);
        ShowDlgItem(this, kIdcLayer2, false);
    }
    // The starting checks come before OnAdvanced, which reads the advanced box and clears any
    // checked tool that this map does not offer.
    Check(this, kIdcFirstWall, true);
    Check(this, kIdcShowLandscape, true);
    Check(this, kIdcShowFeatures, true);
    Check(this, kIdcAdvanced, false);
    const MapTerrainTypes types = GetMapTerrainTypes(layout, m_copy.MapIndex());
    SetDlgItemTextStr(this, kIdcDefaultTerrain, GetTerrainName(types.defaultType));
    // The layer buttons were created without text because their names depend on the map's terrain
    // types.
    for (int layer = 0; layer < 3; ++layer)
        SetDlgItemTextStr(
            this, kIdcLayer0 + layer,
            vl::FormatW(Label(kLabelLayer), GetTerrainName(types.layers[layer]).c_str(), layer));
    OnAdvanced();
    unsigned options = kViewPaintMode | kViewCompact;
    if (m_displayFlags & kMapLarge)
        options |= kViewLarge;
    if (m_displayFlags & kMapOutlineQuadrants)
        options |= kViewQuadrantEdges;
    m_viewer->SetOptions(options, 0);
    // The view receives the address of the copy, not the editor's map, so m_copy has to stay in
    // place while the view uses it.
    m_viewer->SetMap(&m_copy, -1);
    m_featureMask = kAllFeatures;
    m_viewer->SetFilter(std::uint32_t(m_featureMask), std::uint32_t(m_featureMask >> 32), 0);
    // OnWallTool alone would not send a filter, because m_mode already is walls and SetMode skips
    // an unchanged mode. It is still needed for the hint, the cursor and the disabled feature
    // list.
    OnShowFeatures();
    OnWallTool();
    // Refitting comes last, after texts were filled in and W6 controls hidden, since both change
    // the space needed.
    RefitToContent();
    return true;
}

// Turns the checked button into a tool by its distance from the first id of its range: 1524 gives
// kToolFirstWall + 2, and 1513 gives kToolLayer0 + 3. The tool values therefore have to run in the
// same order as the control ids.
int CDlgW7ModifyMapTerrain::GetTool() const {
    for (int id = kIdcFirstWall; id <= kIdcLastWall; ++id)
        if (IsChecked(this, id))
            return kToolFirstWall + id - kIdcFirstWall;
    for (int id = kIdcLayer0; id <= kIdcBattleMask; ++id)
        if (IsChecked(this, id))
            return kToolLayer0 + id - kIdcLayer0;
    return IsChecked(this, kIdcFeature) ? int(kToolFeature) : int(kToolNone);
}

void CDlgW7ModifyMapTerrain::SetMode(int mode, unsigned drawFlags) {
    // Landscape sends the filter even when the mode stays the same, because drawFlags differ from
    // layer to layer. Walls and features always pass 0, so for them only a change of mode matters.
    if (mode != m_mode || mode == kModeLandscape) {
        m_mode = mode;
        m_viewer->SetFilter(std::uint32_t(m_featureMask), std::uint32_t(m_featureMask >> 32), drawFlags);
    }
    UpdateCursor();
    EnableDlgItem(this, kIdcFeatureList, IsChecked(this, kIdcFeature));
}

// Builds one draw bit from the checked button: the third layer, id 1512, gives 1 << 2 = 4, and the
// battle mask gives 8. With the show box off, or no landscape tool checked, the flags stay 0.
void CDlgW7ModifyMapTerrain::OnLandscapeTool() {
    unsigned flags = 0;
    if (IsChecked(this, kIdcShowLandscape))
        for (int id = kIdcLayer0; id <= kIdcBattleMask; ++id)
            if (IsChecked(this, id))
                flags = 1u << (id - kIdcLayer0);
    SetDlgItemTextStr(this, kIdcHint, LoadResString(kIdsLandscapeHint));
    SetMode(kModeLandscape, flags);
}

void CDlgW7ModifyMapTerrain::OnWallTool() {
    SetDlgItemTextStr(this, kIdcHint, LoadResString(kIdsWallHint));
    SetMode(kModeWalls, 0);
}

void CDlgW7ModifyMapTerrain::OnFeatureTool() {
    SetDlgItemTextStr(this, kIdcHint, LoadResString(kIdsFeatureHint));
    SetMode(kModeFeatures, 0);
    // Focus can move only after SetMode has enabled the list, as a disabled control does not
    // accept it.
    FocusDlgItem(this, kIdcFeatureList);
}

// In landscape mode the draw flags must be worked out again along with the new mask, so the call
// goes through OnLandscapeTool; passing 0 there would drop the layer display.
void CDlgW7ModifyMapTerrain::OnShowFeatures() {
    m_featureMask = IsChecked(this, kIdcShowFeatures) ? kAllFeatures : 0;
    if (m_mode == kModeLandscape)
        OnLandscapeTool();
    else
        m_viewer->SetFilter(std::uint32_t(m_featureMask), std::uint32_t(m_featureMask >> 32), 0);
}

// Applies what GetTerrainAvailability offers for this map and the state of the advanced box. A
// tool no longer offered is unchecked as well as disabled, because GetTool looks only at the check
// state.
void CDlgW7ModifyMapTerrain::OnAdvanced() {
    const W7Layout layout = m_copy.Layout();
    const TerrainAvailability offered =
        GetTerrainAvailability(layout, m_copy.MapIndex(), IsChecked(this, kIdcAdvanced));
    for (int layer = 0; layer < 3; ++layer) {
        EnableDlgItem(this, kIdcLayer0 + layer, offered.layers[layer]);
        if (!offered.layers[layer])
            Check(this, kIdcLayer0 + layer, false);
    }
    for (int tool = 0; tool < 8; ++tool) {
        EnableDlgItem(this, kIdcFirstWall + tool, offered.wallTools[tool]);
        if (!offered.wallTools[tool])
            Check(this, kIdcFirstWall + tool, false);
    }
    auto* list = dynamic_cast<wxChoice*>(FindWindow(kIdcFeatureList));
    if (!list)
        return;
    const int previous = list->GetSelection();
    list->Clear();
    for (int code : offered.featureCodes) {
        const std::wstring name =
            code == 0 ? LoadResString(kIdsNone) : GetDisplayFeatureName(layout, code, m_copy.MapIndex());
        // The feature code travels as the item's client data, so SelectedFeature and SelectFeature
        // do not depend on the item's position.
        list->Append(name, reinterpret_cast<void*>(std::intptr_t(code)));
    }
    // The old position is kept if the new list still reaches that far, otherwise the first entry
    // is taken: position 9 in a list of 6 becomes 0, as does -1 for no selection.
    list->SetSelection(previous >= 0 && previous < int(list->GetCount()) ? previous : 0);
    UpdateCursor();
}

// Returns -1 when nothing is selected, which differs from code 0, the entry shown as none.
int CDlgW7ModifyMapTerrain::SelectedFeature() const {
    auto* list = dynamic_cast<wxChoice*>(FindWindow(kIdcFeatureList));
    if (!list || list->GetSelection() < 0)
        return -1;
    return int(reinterpret_cast<std::intptr_t>(list->GetClientData(unsigned(list->GetSelection()))));
}

void CDlgW7ModifyMapTerrain::SelectFeature(int code) {
    auto* list = dynamic_cast<wxChoice*>(FindWindow(kIdcFeatureList));
    if (!list)
        return;
    // Clearing first means that a code absent from the list leaves no selection, and
    // SelectedFeature then gives -1.
    list->SetSelection(wxNOT_FOUND);
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (reinterpret_cast<std::intptr_t>(list->GetClientData(i)) == code)
            list->SetSelection(int(i));
}

// Has to run after each change of tool or feature, because it reads both from the controls. A
// resource of 0 gives the plain arrow without a badge.
void CDlgW7ModifyMapTerrain::UpdateCursor() {
    const int tool = GetTool();
    const int feature = SelectedFeature();
    m_nCursor = GetTerrainCursorResource(m_copy.Layout(), m_copy.MapIndex(), tool, feature);
    if (m_nCursor == 0) {
        m_viewer->SetViewCursor(wxCURSOR_ARROW);
        return;
    }
    // The badge names the wall code, the layer, the battle mask or the feature's number.
    std::wstring label;
    // Wall badges count from 0 but layer badges from 1, so the third wall button shows 2 while the
    // first layer shows L1. A feature code of 0 or -1 shows a question mark.
    if (tool >= kToolFirstWall && tool <= kToolLastWall)
        label = std::to_wstring(tool - kToolFirstWall);
    else if (tool >= kToolLayer0 && tool <= kToolLayer2)
        label = L"L" + std::to_wstring(tool - kToolLayer0 + 1);
    else if (tool == kToolBattleMask)
        label = L"BM";
    else
        label = feature > 0 ? std::to_wstring(feature) : L"?";
    m_viewer->SetCursor(GetTerrainCursor(m_nCursor, label));
}

// A negative quadrant means no cell, and the three empty strings then clear the old texts. A cell
// with terrain code 0 shows its position only.
void CDlgW7ModifyMapTerrain::ShowCell(const W7MapCellPos& cell) {
    std::wstring name, facing, where;
    if (cell.quadrant >= 0) {
        where = vl::FormatW(LoadResString(kIdsQuadrantCell), cell.quadrant, cell.x, cell.y);
        const int code = m_copy.GetCellTerrain(cell.quadrant, cell.x, cell.y);
        if (code != 0) {
            name = GetDisplayFeatureName(m_copy.Layout(), code, m_copy.MapIndex());
            facing = GetDirectionName(m_copy.GetCellFeatureFacing(cell.quadrant, cell.x, cell.y)) + L" " +
                     LoadResString(kIdsWall);
        }
    }
    SetDlgItemTextStr(this, kIdcCell, where);
    SetDlgItemTextStr(this, kIdcFeatureName, name);
    SetDlgItemTextStr(this, kIdcFacing, facing);
}

void CDlgW7ModifyMapTerrain::Paint(const W7MapCellPos& cell, bool left) {
    if (cell.quadrant < 0)
        return;
    const int tool = GetTool();
    const TerrainPaint done = PaintTerrain(m_copy, tool, cell, left, SelectedFeature());
    // Picking up a feature selects it in the list, so the next left click places it. The cursor is
    // updated by hand because the list sends no event when changed from code.
    if (done.pickedFeature >= 0) {
        SelectFeature(done.pickedFeature);
        UpdateCursor();
    }
    for (int q : done.redraw)
        m_viewer->RedrawQuadrant(q);
    // Placing or turning a feature changes the cell whose details are on display, so they are read
    // again.
    if (tool == kToolFeature && left)
        ShowCell(cell);
}

// For both map messages wParam holds a pointer to the cell, used only during the call; for
// painting, a nonzero lParam means the left button. A null pointer goes to the base class.
std::intptr_t CDlgW7ModifyMapTerrain::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                   std::intptr_t lParam) {
    const auto* cell = reinterpret_cast<const W7MapCellPos*>(wParam);
    if (message == vl::kWmMapCellHovered && cell) {
        ShowCell(*cell);
        return 0;
    }
    if (message == vl::kWmMapCellPainted && cell) {
        Paint(*cell, lParam != 0);
        return 0;
    }
    return CDlgResizing::OnAppMessage(message, wParam, lParam);
}

bool CDlgW7ModifyMapTerrain::OnCommand(int id, int code) {
    if (id == kIdcFeatureList && (code == vl::kCbnSelChange || code == vl::kCbnSelEndOk)) {
        UpdateCursor();
        return true;
    }
    // Without a source map the tool handlers must not run, since OnInitDialog then never set up
    // the view; the base class takes the click.
    if (code != vl::kBnClicked || !m_source)
        return CDlgResizing::OnCommand(id, code);
    if (id >= kIdcLayer0 && id <= kIdcBattleMask) {
        OnLandscapeTool();
        return true;
    }
    if (id >= kIdcFirstWall && id <= kIdcLastWall) {
        OnWallTool();
        return true;
    }
    switch (id) {
    case kIdcFeature:
        OnFeatureTool();
        return true;
    case kIdcShowLandscape:
        // In other modes the box has no immediate effect; OnLandscapeTool reads it when a
        // landscape tool is next chosen.
        if (m_mode == kModeLandscape)
            OnLandscapeTool();
        return true;
    case kIdcShowFeatures:
        OnShowFeatures();
        return true;
    case kIdcAdvanced:
        OnAdvanced();
        return true;
    default:
        return CDlgResizing::OnCommand(id, code);
    }
}

void CDlgW7ModifyMapTerrain::OnOK() {
    EndDialog(FinishMapManager(m_source, m_copy));
}

void CDlgW7ModifyMapTerrain::OnCancel() {
    // A result of 0 from CancelMapManager keeps the dialog open; any other value closes it with
    // that result.
    if (const int result = CancelMapManager(m_source, m_copy))
        EndDialog(result);
}
