/*
 * Lets the user edit the events of a map cell by cell, on a working copy held by an EventsManager.
 * SetMap has to build that manager first; OnInitDialog then connects the map view, the event tree
 * and the kind filter to it. Clicks on the view arrive through OnAppMessage and button clicks
 * through OnCommand, and handlers that change events do so in the manager before they refresh
 * tree, counters and view from it. Closing passes the original map and the copy to
 * FinishMapManager or CancelMapManager. Without a map or game data there is no manager, and both
 * OK and Cancel just end the dialog as cancelled.
 */
#include "w7/maps/windows/DlgW7ModifyMapEvents.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/UserHelper.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/editors/windows/DlgW7SelectEventType.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/MapViewGeometry.h"
#include "w7/maps/windows/DlgW7EditMap.h"
#include "w7/maps/windows/DlgW7ModifyMapEventIDs.h"
#include "w7/maps/windows/EventTreeCtrl.h"
#include "w7/maps/windows/GameMapTiles.h"
#include "w7/maps/windows/MapKindFilter.h"
#include "w7/maps/windows/MapManagerClose.h"
#include "w7/maps/windows/MapPictureList.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

const wchar_t kDialogName[] = L"GameMapEventManager";

enum Label : int {
    kLabelCell,
    kLabelCellCount,
    kLabelFreeSlots,
    kLabelFilter,
    kLabelLinksAsNumbers,
    kLabelUp,
    kLabelDown,
    kLabelDelete,
    kLabelNew,
    kLabelModify,
    kLabelMove,
    kLabelCopy,
    kLabelEventIds,
};

constexpr int kHelpTipMilliseconds = 15000;
constexpr int kFirstEventKind = 22;
// Bits 0 to 20, that is 0x1FFFFF. SetMap clears them from the mask it is given.
constexpr std::uint64_t kDisplayFeatureBits = (std::uint64_t(1) << 21) - 1;

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7ModifyMapEventsLabels, n);
}

} // namespace

CDlgW7ModifyMapEvents::CDlgW7ModifyMapEvents(wxWindow* parent) : CDlgResizing(kIdd, kDialogName, parent) {}

// Members are destroyed after this body but before the base class destroys the child windows.
// Without the reset the tree control would outlive the model it points to.
CDlgW7ModifyMapEvents::~CDlgW7ModifyMapEvents() {
    // The tree shows the manager's model: it goes first.
    if (m_tree)
        m_tree->SetModel(nullptr, W7Layout::W7);
}

void CDlgW7ModifyMapEvents::SetMap(W7Map* map, std::uint32_t maskLow, std::uint32_t maskHigh,
                                   unsigned flags) {
    m_source = map;
    CGameData* data = GetGameData();
    if (!map || !data)
        return;
    // The manager is given the context and the map source, so both must exist before it and
    // outlive it. The header declares them ahead of the manager, and members are destroyed in
    // reverse order.
    m_context = MakeStoreDescriberContext(*data);
    m_maps = std::make_unique<GameDataMapSource>(*data);
    m_manager = std::make_unique<EventsManager>(*m_context, m_maps.get());
    m_manager->SetMap(*map);
    m_manager->Map().SetSource(m_maps.get());
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. With maskHigh 1 and maskLow 0x00400001 the joined value is 0x100400001, and
    // clearing the display bits leaves 0x100400000.
    m_mask = (std::uint64_t(maskHigh) << 32 | maskLow) & ~kDisplayFeatureBits;
    m_flags = flags;
    const CUserHelper* users = GetUserHelper();
    SetTitle(vl::FormatW(LoadResString(kIdsW7ModifyMapEventsCaption), map->MapIndex(),
                         users ? users->Names().GetMapName(map->MapIndex()).c_str() : L""));
}

// A negative slot means no start slot. The pending flag is used twice: OnInitDialog selects the
// slot and OnFirstShow opens its dialog.
void CDlgW7ModifyMapEvents::SetStartSlot(int slot) {
    m_startSlot = slot;
    m_startPending = slot >= 0;
}

void CDlgW7ModifyMapEvents::CreateControls() {
    // The layout is read from the source map, with W7 as the fallback, so the controls can be
    // built even when no map was set.
    const W7Layout layout = m_source ? m_source->Layout() : W7Layout::W7;
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_viewer = new CW7MapViewer(this, kIdcMapView, GetMapMediaGame(layout));
    m_viewer->SetMinSize(wxSize(520, 300));
    left->Add(m_viewer, 1, wxEXPAND | wxBOTTOM, 6);
    m_tree = new CEventTreeCtrl(this, kIdcTree);
    m_tree->SetMinSize(wxSize(520, 180));
    left->Add(m_tree, 1, wxEXPAND);
    outer->Add(left, 1, wxEXPAND | wxALL, 6);

    auto* side = new wxBoxSizer(wxVERTICAL);
    auto* mapRow = new wxBoxSizer(wxHORIZONTAL);
    mapRow->Add(MakeSmallButton(this, kIdcHelpMap, SmallButtonRole::Help));
    side->Add(mapRow, 0, wxBOTTOM, 4);
    auto* facts = new wxFlexGridSizer(2, 4, 6);
    auto fact = [&](int label, int id) {
        facts->Add(new wxStaticText(this, wxID_ANY, Label(label)));
        facts->Add(new wxStaticText(this, id, L"", wxDefaultPosition, wxSize(130, -1)));
    };
    fact(kLabelCell, kIdcCell);
    fact(kLabelCellCount, kIdcCellCount);
    fact(kLabelFreeSlots, kIdcFreeSlots);
    side->Add(facts, 0, wxBOTTOM, 6);
    side->Add(new wxStaticText(this, wxID_ANY, Label(kLabelFilter)), 0, wxBOTTOM, 2);
    m_filter = new CExtListCtrl(this, kIdcFilter);
    m_filter->SetMinSize(wxSize(260, 160));
    side->Add(m_filter, 1, wxEXPAND | wxBOTTOM, 6);
    auto* linksRow = new wxBoxSizer(wxHORIZONTAL);
    linksRow->Add(new wxCheckBox(this, kIdcLinksAsNumbers, Label(kLabelLinksAsNumbers)), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    linksRow->Add(MakeSmallButton(this, kIdcHelpLinks, SmallButtonRole::Help));
    side->Add(linksRow, 0, wxBOTTOM, 6);
    auto* buttons = new wxGridSizer(2, 4, 4);
    // The first entry names std::pair and so fixes the element type for the other braced entries.
    // The grid has two columns, so entries pair up by row: Up with Down, New with Delete, and so
    // on.
    for (const auto& [id, label] : {std::pair{kIdcUp, kLabelUp},
                                    {kIdcDown, kLabelDown},
                                    {kIdcNew, kLabelNew},
                                    {kIdcDelete, kLabelDelete},
                                    {kIdcModify, kLabelModify},
                                    {kIdcEventIds, kLabelEventIds},
                                    {kIdcMove, kLabelMove},
                                    {kIdcCopy, kLabelCopy}})
        buttons->Add(new wxButton(this, id, Label(label)), 0, wxEXPAND);
    side->Add(buttons, 0, wxEXPAND | wxBOTTOM, 10);
    side->Add(CreateOkCancelRow(this), 0, wxEXPAND);
    side->AddSpacer(14);
    outer->Add(side, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 6);
    SetSizer(outer);
}

bool CDlgW7ModifyMapEvents::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    // Without a manager the controls stay unfilled and m_initialised stays false.
    if (!m_manager)
        return true;
    const W7Layout layout = m_manager->Map().Layout();
    m_toolTips = std::make_unique<CToolTipCtrlExt>();
    m_toolTips->HookWindow(this, 0);
    m_toolTips->AddHelpTip(this, kIdcHelpMap, LoadResString(kIdsMapTitle),
                           LoadResString(kIdsW7ModifyMapEventsHelpMap), kHelpTipMilliseconds);
    m_toolTips->AddHelpTip(this, kIdcHelpLinks, Label(kLabelLinksAsNumbers), LoadResString(kIdsHelpLinks),
                           kHelpTipMilliseconds);
    wxIcon icon;
    icon.CopyFromBitmap(GetMapPictureList(layout).GetBitmap(
        GetPictureImageIndex(layout == W7Layout::W6, kEventEventManager)));
    SetIcon(icon);

    // The view: active-cell mode, compact, and the editor's size and quadrant edges.
    unsigned options = kViewActiveCell | kViewCompact;
    if (m_flags & kDisplayLarge)
        options |= kViewLarge;
    if (m_flags & kDisplayQuadrantEdges)
        options |= kViewQuadrantEdges;
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcLinksAsNumbers)))
        box->SetValue((m_flags & kDisplayLinksAsNumbers) != 0);
    // The size and edge flags have been turned into view options above. Only the links flag stays
    // in m_flags, where the check box toggles it and HandFilterToView passes it on.
    m_flags &= kDisplayLinksAsNumbers;
    m_viewer->SetOptions(options, 0);
    m_viewer->SetMap(&m_manager->Map(), -1);
    W7MapCellPos active{0, 0, 0};
    if (m_startPending) {
        // A start slot that belongs to no cell comes back with a negative quadrant. The dialog
        // then opens on cell 0, 0 of quadrant 0, and clearing the flag also stops OnFirstShow from
        // opening an event.
        const W7MapCellPos cell = m_manager->CellOfSlot(m_startSlot);
        if (cell.quadrant >= 0)
            active = cell;
        else
            m_startPending = false;
    }
    m_viewer->SetActiveCell(active);
    {
        // The braces end the busy cursor as soon as the view has its filter.
        wxBusyCursor wait;
        HandFilterToView();
    }
    m_viewer->ScrollQuadrantIntoView(active.quadrant);

    // The tree points into the manager and reports back through two callbacks. A new selection
    // only affects the buttons, while a changed wall inverter needs the active quadrant drawn
    // again.
    m_tree->SetModel(&m_manager->Tree(), layout);
    m_tree->onSelectionChanged = [this]() { UpdateButtons(); };
    m_tree->onWallInverterChanged = [this]() { m_viewer->RedrawQuadrant(m_manager->ActiveCell().quadrant); };

    m_filter->SetImageList(GetMapPictureList(layout).Get());
    FillMapKindFilter(*m_filter, layout, kFirstEventKind, m_mask);
    HandleMapKindChecks(
        *m_filter, *this, [this]() { return m_initialised; },
        [this](int kind, bool checked) {
            // Each kind owns the bit of its number: checking kind 25 sets 0x2000000, unchecking it
            // clears that bit and leaves the rest. The 64-bit one is needed for kinds from 32 up.
            m_mask = checked ? m_mask | std::uint64_t(1) << kind : m_mask & ~(std::uint64_t(1) << kind);
        },
        [this]() { HandFilterToView(); });

    // The manager has to be on the start cell before the tree and the labels are filled from it.
    // The value -1 asks for no particular slot.
    m_manager->ShowCell(active, m_startPending ? m_startSlot : -1);
    ShowActiveCell(m_startPending ? m_startSlot : -1);
    ShowFreeSlots();
    RefitToContent();
    m_initialised = true;
    return true;
}

void CDlgW7ModifyMapEvents::OnFirstShow() {
    CDlgResizing::OnFirstShow();
    if (!m_startPending)
        return;
    // Cleared before the command is posted, so a later call cannot open the event a second time.
    m_startPending = false;
    m_startSlot = -1;
    // Posted instead of called, so that showing the window finishes before the Modify command runs
    // from the event loop. The command acts on the tree's selection, which OnInitDialog set to the
    // start slot.
    CallAfter([this]() { SendCommand(kIdcModify); });
}

// ---- showing ----

void CDlgW7ModifyMapEvents::ShowActiveCell(int selectSlot) {
    const W7MapCellPos& cell = m_manager->ActiveCell();
    // The manager is asked to load the cell only when a slot is to be selected, the tree is on
    // another cell or the tree has no map yet. Otherwise the present model is kept and only the
    // display is rebuilt.
    if (selectSlot >= 0 || !(m_manager->Tree().ActiveCell() == cell) || m_manager->Tree().GetMap() == nullptr)
        m_manager->ShowCell(cell, selectSlot);
    SetDlgItemTextStr(this, kIdcCell,
                      vl::FormatW(LoadResString(kIdsQuadrantCell), cell.quadrant, cell.x, cell.y));
    SetDlgItemTextStr(this, kIdcCellCount, std::to_wstring(m_manager->CellEventCount()));
    m_tree->Rebuild();
    UpdateButtons();
}

void CDlgW7ModifyMapEvents::ShowFreeSlots() {
    SetDlgItemTextStr(this, kIdcFreeSlots, std::to_wstring(m_manager->FreeSlots()));
}

void CDlgW7ModifyMapEvents::UpdateButtons() {
    // The manager alone decides what is possible, so this must run after each change of selection
    // or of the event list.
    const EventsManager::Buttons b = m_manager->GetButtons();
    EnableDlgItem(this, kIdcUp, b.up);
    EnableDlgItem(this, kIdcDown, b.down);
    EnableDlgItem(this, kIdcDelete, b.remove);
    EnableDlgItem(this, kIdcModify, b.modify);
    EnableDlgItem(this, kIdcMove, b.move);
    EnableDlgItem(this, kIdcCopy, b.copy);
    EnableDlgItem(this, kIdcNew, b.add);
}

// Pass a negative otherQuadrant when just the active cell's quadrant changed. If both numbers are
// equal, the quadrant is drawn once.
void CDlgW7ModifyMapEvents::RedrawAfterChange(int otherQuadrant) {
    // Teleporter and ladder marks may have moved: then the whole view.
    if (m_manager->Map().AreLinksDirty()) {
        m_viewer->SetMap(&m_manager->Map(), -1);
        return;
    }
    m_viewer->RedrawQuadrant(m_manager->ActiveCell().quadrant);
    if (otherQuadrant >= 0 && otherQuadrant != m_manager->ActiveCell().quadrant)
        m_viewer->RedrawQuadrant(otherQuadrant);
}

void CDlgW7ModifyMapEvents::FocusTree() {
    m_tree->SetFocus();
}

// ---- filter ----

void CDlgW7ModifyMapEvents::HandFilterToView() {
    // The view takes the mask as two 32-bit halves, low half first: 0x100400000 goes out as
    // 0x00400000 and 1.
    m_viewer->SetFilter(std::uint32_t(m_mask), std::uint32_t(m_mask >> 32), m_flags);
}

// ---- commands ----

void CDlgW7ModifyMapEvents::OnNew() {
    CDlgW7SelectEventType picker(this);
    // The picker is told the game because the copy may have either layout. Both a cancelled picker
    // and a negative result leave the map as it was.
    picker.SetGame(m_manager->Map().Layout() == W7Layout::W6 ? GameKind::W6 : GameKind::W7Dos);
    if (picker.DoModal() != vl::kIdcOk || picker.m_nResult < 0)
        return;
    if (m_manager->New(picker.m_nResult) == EventsManager::Result::kFull) {
        vl::ShowMessageBox(LoadResString(kIdsSlotsUsedUp), vl::kMbIconInformation);
        return;
    }
    // The tree is rebuilt before OnModify, which works on the tree's selection. The free slots are
    // counted after it returns, so the number reflects the state after the edit.
    m_tree->Rebuild();
    UpdateButtons();
    SetDlgItemTextStr(this, kIdcCellCount, std::to_wstring(m_manager->CellEventCount()));
    RedrawAfterChange(-1);
    OnModify();
    ShowFreeSlots();
}

void CDlgW7ModifyMapEvents::OnModify() {
    // Whether the edit was accepted is not checked here; the redraw follows in either case. Dirty
    // links call for the whole view, because their marks can lie outside the active quadrant.
    m_tree->ModifySelected();
    if (m_manager->Map().AreLinksDirty())
        m_viewer->SetMap(&m_manager->Map(), -1);
    else
        m_viewer->RedrawQuadrant(m_manager->ActiveCell().quadrant);
}

void CDlgW7ModifyMapEvents::OnDelete() {
    // Any result but kDone means nothing was removed, so the display is left alone.
    if (m_manager->Delete() != EventsManager::Result::kDone)
        return;
    m_tree->Rebuild();
    UpdateButtons();
    SetDlgItemTextStr(this, kIdcCellCount, std::to_wstring(m_manager->CellEventCount()));
    RedrawAfterChange(-1);
    // The click put the focus on the button; handing it back lets the user go on in the tree with
    // the keyboard.
    FocusTree();
    ShowFreeSlots();
}

void CDlgW7ModifyMapEvents::OnUpOrDown(bool up) {
    // Reordering leaves the number of events as it is, so neither the counters nor the map view
    // are refreshed.
    if ((up ? m_manager->Up() : m_manager->Down()) != EventsManager::Result::kDone)
        return;
    m_tree->Rebuild();
    UpdateButtons();
    FocusTree();
}

void CDlgW7ModifyMapEvents::OnMoveOrCopy(bool copy) {
    W7MapCellPos target;
    bool wholeCell = false;
    if (!m_tree->AskMoveOrCopyTarget(copy, target, wholeCell))
        return;
    // Taken by value before the call, since MoveOrCopy may make another cell active. The old
    // position is needed below for the redraw and for the comparison.
    const W7MapCellPos before = m_manager->ActiveCell();
    switch (m_manager->MoveOrCopy(target, wholeCell, copy)) {
    case EventsManager::Result::kFull:
        vl::ShowMessageBox(LoadResString(kIdsSlotsUsedUp), vl::kMbIconInformation);
        return;
    case EventsManager::Result::kFailed:
        return;
    case EventsManager::Result::kDone:
        break;
    }
    // Source and target can lie in different quadrants: a move from quadrant 2 to quadrant 5
    // redraws both, unless dirty links already force the whole view.
    if (m_manager->Map().AreLinksDirty()) {
        m_viewer->SetMap(&m_manager->Map(), -1);
    } else {
        m_viewer->RedrawQuadrant(before.quadrant);
        m_viewer->RedrawQuadrant(target.quadrant);
    }
    // The view keeps an active cell of its own, so it has to be told when the manager has gone to
    // another cell.
    if (!(m_manager->ActiveCell() == before)) {
        m_viewer->SetActiveCell(m_manager->ActiveCell());
        m_viewer->ScrollCellIntoView(m_manager->ActiveCell());
    }
    ShowActiveCell(-1);
    ShowFreeSlots();
}

void CDlgW7ModifyMapEvents::OnEventIds() {
    const int slot = m_manager->Tree().SelectedSlot();
    CDlgW7ModifyMapEventIDs ids(this);
    // The dialog gets the working copy, not the source map, and the event ID of the selected slot,
    // or -1 when no slot is selected.
    ids.SetMap(&m_manager->Map(), slot >= 0 ? m_manager->Map().Slots().EventId(slot) : -1);
    ids.DoModal();
}

// ---- view ----

void CDlgW7ModifyMapEvents::OnCellClicked(const W7MapCellPos& cell) {
    // Read before ShowCell replaces the active cell, because the quadrant being left must be
    // redrawn as well as the one entered.
    const int old = m_manager->ActiveCell().quadrant;
    m_manager->ShowCell(cell);
    m_viewer->RedrawQuadrant(old);
    if (cell.quadrant != old)
        m_viewer->RedrawQuadrant(cell.quadrant);
    ShowActiveCell(-1);
}

bool CDlgW7ModifyMapEvents::OnCellRightClicked(const W7MapCellPos& cell) {
    if (cell.quadrant < 0)
        return false;
    W7MapCellPos target;
    int map = -1;
    W7Map& copy = m_manager->Map();
    // Follows the link of the cell, if it has one. False tells the caller that nothing was
    // followed.
    if (!copy.GetLinkTarget(cell, target, map))
        return false;
    if (map == copy.MapIndex()) {
        // Scroll first: the screen position of the target, to which the pointer is moved, depends
        // on where the view stands.
        m_viewer->ScrollCellIntoView(target);
        wxUIActionSimulator pointer;
        pointer.MouseMove(m_viewer->GetCellScreenCenter(target));
        return true;
    }
    const CGameData* data = GetGameData();
    // The map number comes from the link, so it is checked against the game's map count before an
    // editor is opened on it.
    if (!data || map < 0 || map >= data->GetMapCount())
        return false;
    // The other end lies on another map, shown in an editor of its own; its links may change there.
    RunMapEditorAtCellModal(map, target, this);
    copy.InvalidateLinks();
    m_viewer->SetMap(&copy, -1);
    // The source map keeps links of its own; the flag makes HandBackLinks invalidate those too
    // when the dialog closes.
    m_otherLinksChanged = true;
    return true;
}

std::intptr_t CDlgW7ModifyMapEvents::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                  std::intptr_t lParam) {
    // For both cell messages wParam carries a pointer to the cell. The right click answers 1 if a
    // link was followed and 0 if not. A null pointer or a missing manager sends the message to the
    // base class.
    const auto* cell = reinterpret_cast<const W7MapCellPos*>(wParam);
    if (m_manager && cell) {
        if (message == vl::kWmMapCellClicked) {
            OnCellClicked(*cell);
            return 0;
        }
        if (message == vl::kWmMapCellRightClicked)
            return OnCellRightClicked(*cell) ? 1 : 0;
    }
    return CDlgResizing::OnAppMessage(message, wParam, lParam);
}

bool CDlgW7ModifyMapEvents::OnCommand(int id, int code) {
    // The handlers below use the manager without checking it, so this test has to come first.
    if (!m_manager || code != vl::kBnClicked)
        return CDlgResizing::OnCommand(id, code);
    switch (id) {
    case kIdcNew:
        OnNew();
        return true;
    case kIdcModify:
        OnModify();
        return true;
    case kIdcDelete:
        OnDelete();
        return true;
    case kIdcUp:
    case kIdcDown:
        OnUpOrDown(id == kIdcUp);
        return true;
    case kIdcMove:
    case kIdcCopy:
        OnMoveOrCopy(id == kIdcCopy);
        return true;
    case kIdcEventIds:
        OnEventIds();
        return true;
    case kIdcLinksAsNumbers: {
        auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcLinksAsNumbers));
        // The check box has already switched when the click arrives, so its new value is copied
        // into the flag, not inverted.
        m_flags =
            box && box->GetValue() ? m_flags | kDisplayLinksAsNumbers : m_flags & ~kDisplayLinksAsNumbers;
        HandFilterToView();
        return true;
    }
    default:
        return CDlgResizing::OnCommand(id, code);
    }
}

// Needed on Cancel as well as on OK, since edits made in another map's editor do not depend on how
// this dialog ends.
void CDlgW7ModifyMapEvents::HandBackLinks() {
    if (m_otherLinksChanged && m_source)
        m_source->InvalidateLinks();
}

void CDlgW7ModifyMapEvents::OnOK() {
    if (!m_manager) {
        EndDialog(vl::kIdcCancel);
        return;
    }
    HandBackLinks();
    EndDialog(FinishMapManager(m_source, m_manager->Map()));
}

void CDlgW7ModifyMapEvents::OnCancel() {
    if (!m_manager) {
        EndDialog(vl::kIdcCancel);
        return;
    }
    const int result = CancelMapManager(m_source, m_manager->Map());
    // Zero means the dialog stays open, so the source map's links are not touched yet.
    if (!result)
        return;
    HandBackLinks();
    EndDialog(result);
}
