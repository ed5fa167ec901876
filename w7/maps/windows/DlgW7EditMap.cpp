/*
 * Runs the map editor window for W6/W7 maps. The edit controller holds a working copy of the
 * chosen map; the viewer draws it, the manager dialogs change it, and LoadRecord shows it again
 * afterwards. Changes reach the game data through SaveRecord, and AskToLeave guards them when
 * another map is chosen or the window closes. The viewer reports hovering and clicks as
 * application messages, which fill the status line and encounter lists, follow links or open the
 * cell dialog. Start positions must be set before the dialog is initialised, since OnInitDialog
 * acts on them.
 */
#include "w7/maps/windows/DlgW7EditMap.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/UserHelper.h"
#include "browsers/MonsterRecords.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/MonsterPictureList.h"
#include "browsers/windows/RecordFillers.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/RegistryBinary.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/maps/EncounterList.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/windows/DlgMapCell.h"
#include "w7/maps/windows/DlgW7ModifyMapEvents.h"
#include "w7/maps/windows/DlgW7ModifyMapQuadrants.h"
#include "w7/maps/windows/DlgW7ModifyMapTerrain.h"
#include "w7/maps/windows/GameMapTiles.h"
#include "w7/maps/windows/MapKindFilter.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstring>
#include <vector>

namespace {

const wchar_t kDialogName[] = L"GameMapViewer";
const wchar_t kViewDataName[] = L"vmapdata";

// Each value is the number of a part in the label string resource, so the order here must match
// the order of the parts there.
enum Label : int {
    kLabelMap,
    kLabelApply,
    kLabelDiscard,
    kLabelBattleMask,
    kLabelLinksAsNumbers,
    kLabelOutlineQuadrants,
    kLabelTransparentFeatures,
    kLabelSmall,
    kLabelLarge,
    kLabelAssignName,
    kLabelManageQuadrants,
    kLabelManageTerrain,
    kLabelManageEvents,
    kLabelMapName,
    kLabelPlaceName,
};

constexpr int kHelpTipMilliseconds = 15000;
constexpr int kMapLabelLength = 128;
// Encounters 0 to 7 go into the first list, the rest into the second.
constexpr int kFirstListRows = 8;

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7EditMapLabels, n);
}

// The check boxes of the display flags they switch.
struct DisplayCheck {
    int id;
    std::uint32_t flag;
};
constexpr DisplayCheck kDisplayChecks[] = {
    {CDlgW7EditMap::kIdcShowBattleMask, kMapShowBattleMask},
    {CDlgW7EditMap::kIdcLinksAsNumbers, kMapLinksAsNumbers},
    {CDlgW7EditMap::kIdcTransparentFeatures, kMapTransparentFeatures},
    {CDlgW7EditMap::kIdcSmall, kMapSmall},
    {CDlgW7EditMap::kIdcLarge, kMapLarge},
    {CDlgW7EditMap::kIdcOutlineQuadrants, kMapOutlineQuadrants},
};

// The view options the display flags ask for beyond the editor's own.
unsigned ViewOptionsOf(std::uint32_t flags) {
    // Small wins if both size flags are set, so the viewer is never asked for both sizes at once.
    unsigned options = 0;
    if (flags & kMapSmall)
        options |= kViewSmall;
    else if (flags & kMapLarge)
        options |= kViewLarge;
    if (flags & kMapOutlineQuadrants)
        options |= kViewQuadrantEdges;
    return options;
}

bool IsChecked(wxWindow* dialog, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return box && box->GetValue();
}

void SetCheck(wxWindow* dialog, int id, bool checked) {
    // Setting the value from code sends no command event, so OnDisplayCheck does not run for it.
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id)))
        box->SetValue(checked);
}

// The editor's own labels of the maps.
CRecordNameFiles& MapNames() {
    // Static, because the function returns a reference that must stay valid when there is no user
    // helper.
    static CRecordNameFiles none;
    CUserHelper* helper = GetUserHelper();
    return helper ? helper->Names() : none;
}

W7MapViewData ReadViewData() {
    // The buffer has exactly the size OnDestroy writes. If the value cannot be read, the default
    // view data is used.
    std::uint8_t bytes[W7MapViewData::kSize] = {};
    if (!ReadRegBinary(L"", kViewDataName, bytes, sizeof bytes))
        return {};
    return W7MapViewData::FromBytes(bytes, sizeof bytes);
}

} // namespace

CDlgW7EditMap::CDlgW7EditMap(wxWindow* parent)
    : CDlgResizableSimpleEditor(kIdd, kDialogName, parent), m_data(GetGameData()),
      m_viewData(ReadViewData()) {
    SetTitle(LoadResString(kIdsW7EditMapCaption));
    if (m_data)
        m_edit = std::make_unique<MapEditController>(*m_data);
    // The map remembered from the last session is only a first choice: SetStartMap or SetStartCell
    // may replace it before the dialog is initialised.
    m_nRecord = m_edit ? ChooseStartMap(m_viewData.mapIndex, m_edit->MapCount()) : 0;
    m_nFocusId = kIdcMap;
    m_nApplyId = kIdcApply;
    m_nDiscardId = kIdcDiscard;
}

CDlgW7EditMap::~CDlgW7EditMap() = default;

// A negative event slot just selects the map. With a slot of 0 or more, OnInitDialog also has the
// events manager opened at that slot.
void CDlgW7EditMap::SetStartMap(int map, int eventSlot) {
    m_nRecord = map;
    m_startEvent = eventSlot;
    m_startEventPending = eventSlot >= 0;
}

void CDlgW7EditMap::SetStartCell(int map, const W7MapCellPos& cell) {
    m_nRecord = map;
    m_startCell = cell;
}

// ---- controls ----

void CDlgW7EditMap::CreateControls() {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto add = [](wxBoxSizer* row, wxWindow* control, int proportion = 0) {
        row->Add(control, proportion, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    };
    add(top, new wxStaticText(this, wxID_ANY, Label(kLabelMap)));
    add(top, new wxComboBox(this, kIdcMap, "", wxDefaultPosition, wxSize(240, -1), 0, nullptr, wxCB_READONLY),
        2);
    auto* place = new wxTextCtrl(this, kIdcPlaceName, "", wxDefaultPosition, wxSize(150, -1), wxTE_READONLY);
    place->SetToolTip(Label(kLabelPlaceName));
    add(top, place, 1);
    add(top, MakeSmallButton(this, kIdcChangePlace));
    add(top, MakeSmallButton(this, kIdcHelpMap, SmallButtonRole::Help));
    add(top, new wxButton(this, kIdcAssignName, Label(kLabelAssignName)));
    add(top, new wxButton(this, kIdcFilterToggle, LoadResString(kIdsW7EditMapHideFilter)));

    // The editor's menu of managers, as a row of buttons: dialogs carry no menu bar here.
    auto* managers = new wxBoxSizer(wxHORIZONTAL);
    add(managers, new wxButton(this, kIdcManageQuadrants, Label(kLabelManageQuadrants)));
    add(managers, new wxButton(this, kIdcManageTerrain, Label(kLabelManageTerrain)));
    add(managers, new wxButton(this, kIdcManageEvents, Label(kLabelManageEvents)));

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    // Without a data store the viewer is still created, with the W7 pictures, so that the layout
    // below is complete.
    const MediaGame game = GetMapMediaGame(m_data ? m_data->GetW7Layout() : W7Layout::W7);
    m_viewer = new CW7MapViewer(this, kIdcMapView, game);
    m_viewer->SetMinSize(wxSize(420, 300));
    middle->Add(m_viewer, 1, wxEXPAND | wxRIGHT, 4);
    m_filter = new CExtListCtrl(this, kIdcFilter);
    m_filter->SetMinSize(wxSize(230, 300));
    middle->Add(m_filter, 0, wxEXPAND);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 2; ++i) {
        m_encounters[i] = new CExtListCtrl(this, i == 0 ? kIdcEncountersFirst : kIdcEncountersSecond, true);
        // Room for about forty characters: a monster's name with its letter and number, and its chance.
        m_encounters[i]->SetMinSize(wxSize(m_encounters[i]->GetCharWidth() * 40, 150));
        bottom->Add(m_encounters[i], 1, wxEXPAND | wxRIGHT, 4);
    }
    auto* help = new wxBoxSizer(wxVERTICAL);
    help->Add(MakeSmallButton(this, kIdcHelpEncounters, SmallButtonRole::Help));
    bottom->Add(help, 0, wxRIGHT, 6);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    auto check = [&](int id, int label) {
        checks->Add(new wxCheckBox(this, id, Label(label)), 0, wxBOTTOM, 3);
    };
    check(kIdcShowBattleMask, kLabelBattleMask);
    auto* linksRow = new wxBoxSizer(wxHORIZONTAL);
    linksRow->Add(new wxCheckBox(this, kIdcLinksAsNumbers, Label(kLabelLinksAsNumbers)), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    linksRow->Add(MakeSmallButton(this, kIdcHelpLinks, SmallButtonRole::Help));
    checks->Add(linksRow, 0, wxBOTTOM, 3);
    check(kIdcOutlineQuadrants, kLabelOutlineQuadrants);
    check(kIdcTransparentFeatures, kLabelTransparentFeatures);
    check(kIdcSmall, kLabelSmall);
    check(kIdcLarge, kLabelLarge);
    bottom->Add(checks, 0, wxRIGHT, 6);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, kIdcApply, Label(kLabelApply)), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, kIdcDiscard, Label(kLabelDiscard)), 0, wxEXPAND);
    bottom->Add(buttons, 0);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 0, wxEXPAND | wxALL, 6);
    outer->Add(managers, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    outer->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    outer->Add(bottom, 0, wxEXPAND | wxALL, 6);
    outer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    outer->Add(new wxTextCtrl(this, kIdcStatus, "", wxDefaultPosition, wxSize(-1, 40),
                              wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL),
               0, wxEXPAND | wxLEFT | wxTOP, 6);
    // Room below for the size grip.
    outer->AddSpacer(16);
    SetSizer(outer);
}

bool CDlgW7EditMap::OnInitDialog() {
    CDlgResizableSimpleEditor::OnInitDialog();
    // Without a usable controller the window stays empty, and OnCommand passes its commands to the
    // base class.
    if (!m_edit || !m_edit->IsUsable())
        return true;
    m_toolTips = std::make_unique<CToolTipCtrlExt>();
    m_toolTips->HookWindow(this, 0);
    m_toolTips->AddHelpTip(this, kIdcHelpMap, LoadResString(kIdsMapTitle),
                           LoadResString(kIdsW7EditMapHelpMap), kHelpTipMilliseconds);
    m_toolTips->AddHelpTip(this, kIdcHelpLinks, Label(kLabelLinksAsNumbers), LoadResString(kIdsHelpLinks),
                           kHelpTipMilliseconds);
    m_toolTips->AddHelpTip(this, kIdcHelpEncounters, LoadResString(kIdsEncounterLists),
                           LoadResString(kIdsHelpEncounters), kHelpTipMilliseconds);
    if (m_edit->IsW6()) {
        ShowDlgItem(this, kIdcPlaceName, false);
        ShowDlgItem(this, kIdcChangePlace, false);
    }
    CImageList* monsters = GetMonsterPictureList(m_edit->IsW6());
    for (CExtListCtrl* list : m_encounters) {
        list->InsertColumn(0, L"");
        list->InsertColumn(1, L"", wxALIGN_RIGHT);
        if (monsters)
            list->SetImageList(monsters->Get());
    }
    FillFilterList();
    for (const DisplayCheck& c : kDisplayChecks)
        SetCheck(this, c.id, (m_viewData.displayFlags & c.flag) != 0);

    // The first argument holds the options to switch on, the second those to switch off. The
    // marked cell is asked for only when a start cell was given.
    m_viewer->SetOptions(kViewClickMode | kViewCompact | ViewOptionsOf(m_viewData.displayFlags) |
                             (m_startCell.quadrant >= 0 ? kViewMarkedCell : 0),
                         0);
    m_viewer->SetMarkedCell(m_startCell);

    // The number may have been replaced since the constructor chose it, so it is checked against
    // the map count once more before it selects a row and loads a map.
    m_nRecord = ChooseStartMap(m_nRecord, m_edit->MapCount());
    FillMapCombo(this, kIdcMap, *m_data, MapNames());
    if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kIdcMap)))
        combo->SetSelection(m_nRecord);
    LoadRecord(true);
    HandFilterToView();
    // False applies the remembered state of the filter without flipping it.
    ToggleFilter(false);
    Bind(wxEVT_CHAR_HOOK, &CDlgW7EditMap::OnCharHook, this);
    for (CExtListCtrl* list : m_encounters)
        list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
                   [this, list](wxDataViewEvent&) { OnEncounterActivated(list->GetId()); });
    // From here on, check changes in the filter list count as the user's own.
    m_initialised = true;
    // Both start actions are posted rather than called, so that they run after initialisation has
    // returned; the events manager is modal and would otherwise hold it up.
    if (m_startEventPending)
        vl::PostAppMessage(this, kWmOpenEventsManager);
    if (m_startCell.quadrant >= 0)
        vl::PostAppMessage(this, kWmPointAtStartCell);
    return true;
}

void CDlgW7EditMap::OnDestroy() {
    if (m_toolTips)
        m_toolTips->HideTrackingTip();
    // The view settings are stored whenever the window goes, whether or not map changes were
    // applied.
    const auto bytes = m_viewData.ToBytes();
    WriteRegBinary(L"", kViewDataName, bytes.data(), bytes.size());
    CDlgResizableSimpleEditor::OnDestroy();
}

// ---- filter ----

void CDlgW7EditMap::FillFilterList() {
    FillMapKindFilter(*m_filter, m_data->GetW7Layout(), 0, m_viewData.kindMask);
    // The first callback answers false until OnInitDialog is done, which lets the handler tell
    // checks set while filling from the user's. The second stores a kind's new state, the third
    // hands the whole filter to the viewer.
    HandleMapKindChecks(
        *m_filter, *this, [this]() { return m_initialised; },
        [this](int kind, bool checked) { m_viewData.SetKindDrawn(kind, checked); },
        [this]() { HandFilterToView(); });
}

void CDlgW7EditMap::HandFilterToView() {
    m_viewer->SetFilter(m_viewData.KindMaskLow(), m_viewData.KindMaskHigh(), m_viewData.displayFlags);
}

// With invert false this only brings the list, the button text and the layout in line with the
// stored state.
void CDlgW7EditMap::ToggleFilter(bool invert) {
    if (invert)
        m_viewData.filterHidden = m_viewData.filterHidden ? 0 : 1;
    const bool hidden = m_viewData.filterHidden != 0;
    m_filter->Show(!hidden);
    SetDlgItemTextStr(this, kIdcFilterToggle,
                      LoadResString(hidden ? kIdsW7EditMapShowFilter : kIdsW7EditMapHideFilter));
    // The viewer takes the stretching space of its row, so a new layout gives it the room of a
    // hidden filter list, or takes it back.
    Layout();
}

// The flag is stored first, because HandFilterToView sends the stored flags. Small and large
// exclude each other: ticking Small while Large is on clears the large flag, unticks its box and
// swaps the two view options in one call. Unticking either leaves neither set.
void CDlgW7EditMap::OnDisplayCheck(int id) {
    const bool on = IsChecked(this, id);
    for (const DisplayCheck& c : kDisplayChecks)
        if (c.id == id)
            m_viewData.SetDisplayFlag(c.flag, on);
    switch (id) {
    case kIdcSmall:
    case kIdcLarge: {
        const bool small = id == kIdcSmall;
        if (on) {
            m_viewData.SetDisplayFlag(small ? kMapLarge : kMapSmall, false);
            SetCheck(this, small ? kIdcLarge : kIdcSmall, false);
            m_viewer->SetOptions(small ? kViewSmall : kViewLarge, small ? kViewLarge : kViewSmall);
        } else {
            m_viewer->SetOptions(0, small ? kViewSmall : kViewLarge);
        }
        break;
    }
    case kIdcOutlineQuadrants:
        m_viewer->SetOptions(on ? kViewQuadrantEdges : 0, on ? 0 : kViewQuadrantEdges);
        break;
    // The battle mask, links as numbers and transparent features have no view option of their own
    // here; they reach the viewer as display flags along with the filter.
    default:
        HandFilterToView();
        break;
    }
}

// ---- record ----

void CDlgW7EditMap::LoadRecord(bool reload) {
    // Callers pass reload as true when a map is opened or newly chosen, and false when the current
    // map is shown again after a manager, a cell dialog or a link.
    if (!m_edit)
        return;
    wxBusyCursor wait;
    // No quadrant has this number, so the next hover over a cell counts as a change and fills the
    // encounter lists that are emptied below.
    m_hoveredQuadrant = -2;
    if (!m_edit->Load(m_nRecord, reload))
        return;
    for (int id : {kIdcManageQuadrants, kIdcManageTerrain, kIdcManageEvents})
        EnableDlgItem(this, id, !m_edit->IsReadOnly());
    // The warning appears once in the life of the dialog. Further read-only maps show their state
    // by the disabled manager buttons alone.
    if (m_edit->IsReadOnly() && reload && !m_loadErrorShown) {
        m_loadErrorShown = true;
        vl::ShowMessageBox(
            vl::FormatW(LoadResString(kIdsReadOnlyMap), m_nRecord, m_edit->LoadError().c_str()),
            vl::kMbIconWarning);
    }
    // The viewer gets a pointer to the controller's working copy, the same map object the managers
    // and the cell dialog edit.
    m_viewer->SetMap(&m_edit->Map(), -1);
    for (CExtListCtrl* list : m_encounters)
        list->DeleteAllItems();
    SetDlgItemTextStr(this, kIdcStatus, L"");
    ShowPlaceName();
    RefreshUnapplied();
}

void CDlgW7EditMap::RunManager(int command) {
    // A map shown read-only is not handed to the managers.
    if (m_edit->IsReadOnly() || m_edit->MapIndex() < 0)
        return;
    // The terrain and quadrant managers lead to a new display only when closed with OK; the events
    // manager leads to one in every case.
    if (command == kCmdManageTerrain) {
        CDlgW7ModifyMapTerrain manager(this);
        manager.SetMap(&m_edit->Map(), m_viewData.displayFlags);
        if (manager.DoModal() == vl::kIdcOk)
            LoadRecord(false);
    } else if (command == kCmdManageEvents) {
        CDlgW7ModifyMapEvents manager(this);
        manager.SetMap(&m_edit->Map(), m_viewData.KindMaskLow(), m_viewData.KindMaskHigh(),
                       m_viewData.displayFlags);
        if (m_startEventPending)
            manager.SetStartSlot(m_startEvent);
        // The start slot serves one opening only. It is cleared before the manager runs, so that a
        // later opening by hand does not jump there again.
        m_startEventPending = false;
        m_startEvent = -1;
        manager.DoModal();
        // Whatever the result: the manager may have changed other maps' links.
        LoadRecord(false);
    } else if (command == kCmdManageQuadrants) {
        CDlgW7ModifyMapQuadrants manager(this);
        // When no quadrant is hovered the number is negative, and the manager starts at quadrant
        // 0.
        manager.SetMap(&m_edit->Map(), std::max(m_hoveredQuadrant, 0));
        if (manager.DoModal() == vl::kIdcOk)
            LoadRecord(false);
    }
}

void CDlgW7EditMap::ShowPlaceName() {
    SetDlgItemTextStr(this, kIdcPlaceName, m_edit->PlaceName());
    // A negative entry means the map has no place name that could be changed.
    EnableDlgItem(this, kIdcChangePlace, m_edit->PlaceEntry() >= 0);
}

void CDlgW7EditMap::RefreshUnapplied() {
    SetModified(m_edit && m_edit->HasUnappliedChanges());
    // IsModified gives the state set on the line above, so the two calls must keep this order. On
    // a read-only map the button stays off even with changes.
    EnableDlgItem(this, kIdcApply, IsModified() && m_edit && !m_edit->IsReadOnly());
}

bool CDlgW7EditMap::SaveRecord() {
    // The buttons are refreshed after a failure too, since they follow what the controller still
    // reports as unapplied.
    if (!m_edit || !m_edit->Apply()) {
        RefreshUnapplied();
        return false;
    }
    RefreshUnapplied();
    return true;
}

bool CDlgW7EditMap::AskToLeave() {
    if (!m_edit || !m_edit->HasUnappliedChanges())
        return true;
    // The third button, Cancel, is the default, so a hasty Enter stays on the map. Yes allows
    // leaving only if applying succeeds; No allows it without applying.
    switch (vl::ShowMessageBox(LoadResString(kIdsMapSaveQuestion),
                               vl::kMbYesNoCancel | vl::kMbDefButton3 | vl::kMbIconQuestion)) {
    case vl::kIdYes:
        return SaveRecord();
    case vl::kIdNo:
        return true;
    default:
        return false;
    }
}

bool CDlgW7EditMap::CanClose() {
    return AskToLeave();
}

void CDlgW7EditMap::OnMapChosen() {
    auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kIdcMap));
    if (!combo)
        return;
    const int chosen = combo->GetSelection();
    // OnCommand accepts two notification codes from the combo box, so one choice may arrive twice.
    // The second time the map is already current and nothing happens, which also avoids a second
    // question.
    if (chosen < 0 || chosen == m_nRecord)
        return;
    if (!AskToLeave()) {
        // The combo box already shows the new map, so its row is put back to the one still being
        // edited.
        combo->SetSelection(m_nRecord);
        return;
    }
    m_nRecord = chosen;
    // Only a map chosen by hand is remembered for the next session, not one opened through
    // SetStartMap or SetStartCell.
    m_viewData.mapIndex = chosen;
    LoadRecord(true);
}

// The label belongs to the editor, not to the game's map: it goes to the name files at once and
// takes no part in Apply or the question on leaving.
void CDlgW7EditMap::AssignName() {
    if (m_nRecord < 0)
        return;
    std::wstring name = MapNames().GetMapName(m_nRecord);
    // The buffer is zero-filled and one character longer than the limit, because copy adds no
    // terminator. A label of 200 characters is cut to 128 and still ends in a null.
    std::vector<wchar_t> buffer(kMapLabelLength + 1, L'\0');
    name.copy(buffer.data(), std::min<std::size_t>(name.size(), kMapLabelLength));
    if (!ModifyName(this, buffer.data(), kMapLabelLength, NameForm::kWide, 0, false,
                    Label(kLabelMapName).c_str()))
        return;
    name = buffer.data();
    MapNames().SetMapName(m_nRecord, name);
    // The row in the combo box is the map number, so the new text can be put there directly.
    if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kIdcMap)))
        combo->SetString(unsigned(m_nRecord),
                         vl::FormatW(LoadResString(kIdsMapNumber), m_nRecord, name.c_str()));
}

// Unlike the label in AssignName, the place name goes into the edit controller and so counts as an
// unapplied change.
void CDlgW7EditMap::ChangePlaceName() {
    if (m_edit->PlaceEntry() < 0)
        return;
    std::wstring name = GetDlgItemTextStr(this, kIdcPlaceName);
    std::vector<wchar_t> buffer(MapEditController::kPlaceNameLength + 1, L'\0');
    name.copy(buffer.data(), std::min<std::size_t>(name.size(), MapEditController::kPlaceNameLength));
    if (!ModifyName(this, buffer.data(), MapEditController::kPlaceNameLength, NameForm::kWide, 0, false,
                    Label(kLabelPlaceName).c_str()))
        return;
    m_edit->SetPlaceName(buffer.data());
    ShowPlaceName();
    RefreshUnapplied();
}

// ---- hovering and links ----

void CDlgW7EditMap::OnCellHovered(const W7MapCellPos& cell) {
    // Compared before the stored number is overwritten. While the pointer stays within one
    // quadrant only the status text is rebuilt, and the encounter lists keep their rows and
    // selection.
    const bool changed = cell.quadrant != m_hoveredQuadrant;
    m_hoveredQuadrant = cell.quadrant;
    if (changed)
        for (CExtListCtrl* list : m_encounters)
            list->DeleteAllItems();
    std::wstring text;
    if (cell.quadrant >= 0) {
        const W7Map& map = m_edit->Map();
        text = vl::FormatW(LoadResString(kIdsQuadrantCell), cell.quadrant, cell.x, cell.y) + L", ";
        int end = 0;
        // FindCellEvents gives the first slot and sets end to one past the last: a start of 5 and
        // an end of 8 name the kinds of slots 5, 6 and 7. A negative result adds nothing.
        for (int slot = map.FindCellEvents(cell, end); slot >= 0 && slot < end; ++slot)
            text += GetMapEventKindName(map.GetEventKind(slot), map.Layout()) + L", ";
        if (changed)
            FillEncounters(cell.quadrant);
        // Each piece was added with a trailing comma and space, the position included, so there
        // are always two characters to cut, even for a cell without events.
        text.resize(text.size() - 2);
    }
    SetDlgItemTextStr(this, kIdcStatus, text);
}

// Rows are appended, so the lists must be empty on entry; OnCellHovered clears them when the
// quadrant changes.
void CDlgW7EditMap::FillEncounters(int quadrant) {
    const std::vector<EncounterEntry> entries = BuildEncounterList(m_edit->Map(), quadrant);
    const GameKind game = m_data->GetGameKind();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entry 7 is the last row of the first list and entry 8 becomes row 0 of the second.
        // OpenEncounterByLetter relies on this unbroken order.
        CExtListCtrl* list = m_encounters[i < kFirstListRows ? 0 : 1];
        const EncounterEntry& e = entries[i];
        const std::uint8_t* record = m_data->GetMonster(e.monster);
        const int row = list->InsertItem(list->GetItemCount(),
                                         vl::FormatW(L"(%c) %s", EncounterLetter(int(i)),
                                                     GetEntityName(e.monster, kEntityMonster).c_str()),
                                         record ? GetMonsterPictureIndex(game, record) : -1);
        // The row carries the monster's number, which both ways of opening the monster editor read
        // back.
        list->SetItemData(row, e.monster);
        list->SetItemText(row, 1, vl::FormatW(L"%.2f%%", e.probability));
    }
    for (CExtListCtrl* list : m_encounters) {
        // The chance keeps its room; the name takes the rest, and a longer name its whole width (the list
        // scrolls sideways then).
        const int chance = std::max(list->GetTextExtent(L"100.00%").x + 16, list->GetAutoColumnWidth(1, 0));
        list->SetColumnWidth(1, chance);
        // With a client width of 230 and a chance column of 66, the name gets 230 - 66 - 4 = 160
        // pixels, or more if its text needs it.
        list->SetColumnWidth(0,
                             std::max(list->GetAutoColumnWidth(0, 0), list->GetClientSize().x - chance - 4));
        if (list->GetItemCount() > 0)
            list->SelectItem(0);
    }
}

bool CDlgW7EditMap::OpenEncounterByLetter(wchar_t letter) {
    // The two lists are treated as one run of rows. With 8 rows in the first and 3 in the second,
    // row 9 is row 1 of the second list. A letter beyond the last row gives a negative number, and
    // the caller lets the key pass on.
    const int first = m_encounters[0]->GetItemCount();
    const int row = EncounterRowOfLetter(letter, first + m_encounters[1]->GetItemCount());
    if (row < 0)
        return false;
    CExtListCtrl* list = m_encounters[row < first ? 0 : 1];
    OpenMonsterEditorModal(list->GetItemData(row < first ? row : row - first), this);
    return true;
}

void CDlgW7EditMap::OnEncounterActivated(int id) {
    CExtListCtrl* list = m_encounters[id == kIdcEncountersFirst ? 0 : 1];
    const int row = list->GetFirstSelectedItem();
    if (row >= 0)
        OpenMonsterEditorModal(list->GetItemData(row), this);
}

void CDlgW7EditMap::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // The character hook sees a key before the focused control does. OpenEncounterByLetter stands
    // last in the condition because it opens a dialog; if it returns true the event is not
    // skipped, so the key goes no further.
    if (event.ShiftDown() && !event.ControlDown() && key >= 'A' && key <= 'X' &&
        OpenEncounterByLetter(wchar_t(key)))
        return;
    event.Skip();
}

void CDlgW7EditMap::PointAt(const W7MapCellPos& cell, bool quadrantOnly) {
    // Scrolling comes first, because the cell's place on the screen, used for the pointer below,
    // depends on it.
    if (quadrantOnly)
        m_viewer->ScrollQuadrantIntoView(cell.quadrant);
    else
        m_viewer->ScrollCellIntoView(cell);
    // Where the display lets a program move the pointer, it goes onto the cell.
    wxUIActionSimulator pointer;
    pointer.MouseMove(m_viewer->GetCellScreenCenter(cell));
}

// The result travels back to the viewer through OnAppMessage: true when a link was followed, false
// when the click led nowhere.
bool CDlgW7EditMap::OnCellRightClicked(const W7MapCellPos& cell) {
    if (cell.quadrant < 0)
        return false;
    W7MapCellPos target;
    int map = -1;
    if (!m_edit->Map().GetLinkTarget(cell, target, map))
        return false;
    // When both ends lie on this map there is no need for a second editor; the view and the
    // pointer just move to the other end.
    if (map == m_edit->MapIndex()) {
        PointAt(target, false);
        return true;
    }
    // The other end lies on another map: a second editor opens there; that map may change meanwhile. A
    // link to a map the game does not have opens nothing.
    if (m_edit->CheckMap(map) < 0)
        return false;
    RunMapEditorAtCellModal(map, target, this);
    m_edit->Map().InvalidateLinks();
    LoadRecord(false);
    return true;
}

void CDlgW7EditMap::OnCellClicked(const W7MapCellPos& cell) {
    int end = 0;
    // A cell without events opens no dialog.
    if (cell.quadrant < 0 || m_edit->Map().FindCellEvents(cell, end) < 0)
        return;
    // The cell's event dialogs edit the working copy itself.
    CDlgMapCell dialog(this);
    dialog.SetCell(&m_edit->Map(), cell.quadrant, cell.x, cell.y);
    dialog.SetEditable(!m_edit->IsReadOnly());
    dialog.DoModal();
    RefreshUnapplied();
    if (m_edit->Map().IsModified())
        LoadRecord(false);
}

std::intptr_t CDlgW7EditMap::OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Only the three viewer messages use this pointer. The two messages the dialog posts to itself
    // carry no cell, so it must not be read before the switch.
    const auto* cell = reinterpret_cast<const W7MapCellPos*>(wParam);
    switch (message) {
    case vl::kWmMapCellHovered:
        if (m_edit && cell)
            OnCellHovered(*cell);
        return 0;
    case vl::kWmMapCellClicked:
        if (m_edit && cell)
            OnCellClicked(*cell);
        return 0;
    case vl::kWmMapCellRightClicked:
        return m_edit && cell && OnCellRightClicked(*cell) ? 1 : 0;
    case kWmPointAtStartCell:
        if (m_startCell.quadrant >= 0)
            PointAt(m_startCell, true);
        return 0;
    case kWmOpenEventsManager:
        if (m_edit && m_edit->IsUsable())
            RunManager(kCmdManageEvents);
        // RunManager returns early on a read-only map and leaves the flag set, so it is cleared
        // here as well.
        m_startEventPending = false;
        return 0;
    default:
        return CDlgResizableSimpleEditor::OnAppMessage(message, wParam, lParam);
    }
}

bool CDlgW7EditMap::OnCommand(int id, int code) {
    // Every handler below may use m_edit without testing it, because nothing gets past this line
    // without a usable controller.
    if (!m_edit || !m_edit->IsUsable())
        return CDlgResizableSimpleEditor::OnCommand(id, code);
    // The choice in the combo box is handled first, since its codes would be turned away by the
    // button test that follows.
    if (id == kIdcMap && (code == vl::kCbnSelEndOk || code == vl::kCbnSelChange)) {
        OnMapChosen();
        return true;
    }
    if (code != vl::kBnClicked)
        return CDlgResizableSimpleEditor::OnCommand(id, code);
    // Each manager answers to two ids, its button and its command, and both lead to the same call.
    switch (id) {
    case kIdcManageTerrain:
    case kCmdManageTerrain:
        RunManager(kCmdManageTerrain);
        return true;
    case kIdcManageEvents:
    case kCmdManageEvents:
        RunManager(kCmdManageEvents);
        return true;
    case kIdcManageQuadrants:
    case kCmdManageQuadrants:
        RunManager(kCmdManageQuadrants);
        return true;
    case kIdcFilterToggle:
        ToggleFilter(true);
        return true;
    case kIdcAssignName:
        AssignName();
        return true;
    case kIdcChangePlace:
        ChangePlaceName();
        return true;
    case kIdcShowBattleMask:
    case kIdcLinksAsNumbers:
    case kIdcTransparentFeatures:
    case kIdcSmall:
    case kIdcLarge:
    case kIdcOutlineQuadrants:
        OnDisplayCheck(id);
        return true;
    default:
        return CDlgResizableSimpleEditor::OnCommand(id, code);
    }
}

// ---- openers ----

CDlgW7EditMap* OpenMapEditor(wxWindow* parent) {
    // The modeless window outlives this call, so it is made on the heap. If it cannot be created
    // it is deleted here and the caller gets null.
    auto* editor = new CDlgW7EditMap(parent);
    if (!editor->CreateModeless()) {
        delete editor;
        return nullptr;
    }
    return editor;
}

namespace {

void RunModal(CDlgW7EditMap& editor, int map) {
    CGameData* data = GetGameData();
    // Nothing opens for a game other than W6/W7 or for a map outside the range: with 16 maps, only
    // 0 to 15 pass.
    if (!data || !data->IsW6W7() || map < 0 || map >= data->GetMapCount())
        return;
    editor.SetModalEditor(true);
    editor.DoModal();
}

} // namespace

void RunMapEditorAtEventModal(int map, int eventSlot, wxWindow* parent) {
    CDlgW7EditMap editor(parent);
    // Set before DoModal, since OnInitDialog reads the start map and slot.
    editor.SetStartMap(map, eventSlot);
    RunModal(editor, map);
}

void RunMapEditorAtCellModal(int map, const W7MapCellPos& cell, wxWindow* parent) {
    CDlgW7EditMap editor(parent);
    // The new editor has its own controller and working copy, so it can run on top of the editor
    // whose link was followed.
    editor.SetStartCell(map, cell);
    RunModal(editor, map);
}
