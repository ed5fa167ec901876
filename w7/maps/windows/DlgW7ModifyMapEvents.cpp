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
constexpr std::uint64_t kDisplayFeatureBits = (std::uint64_t(1) << 21) - 1;

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7ModifyMapEventsLabels, n);
}

} // namespace

CDlgW7ModifyMapEvents::CDlgW7ModifyMapEvents(wxWindow* parent) : CDlgResizing(kIdd, kDialogName, parent) {}

CDlgW7ModifyMapEvents::~CDlgW7ModifyMapEvents() {
    // The tree shows the manager's model: it goes first.
    if (mTree)
        mTree->SetModel(nullptr, W7Layout::W7);
}

void CDlgW7ModifyMapEvents::SetMap(W7Map* map, std::uint32_t maskLow, std::uint32_t maskHigh,
                                   unsigned flags) {
    mSource = map;
    CGameData* data = GetGameData();
    if (!map || !data)
        return;
    mContext = MakeStoreDescriberContext(*data);
    mMaps = std::make_unique<GameDataMapSource>(*data);
    mManager = std::make_unique<EventsManager>(*mContext, mMaps.get());
    mManager->SetMap(*map);
    mManager->Map().SetSource(mMaps.get());
    mMask = (std::uint64_t(maskHigh) << 32 | maskLow) & ~kDisplayFeatureBits;
    mFlags = flags;
    const CUserHelper* users = GetUserHelper();
    SetTitle(vl::FormatW(LoadResString(kIdsW7ModifyMapEventsCaption), map->MapIndex(),
                         users ? users->Names().GetMapName(map->MapIndex()).c_str() : L""));
}

void CDlgW7ModifyMapEvents::SetStartSlot(int slot) {
    mStartSlot = slot;
    mStartPending = slot >= 0;
}

void CDlgW7ModifyMapEvents::CreateControls() {
    const W7Layout layout = mSource ? mSource->Layout() : W7Layout::W7;
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    mViewer = new CW7MapViewer(this, kIdcMapView, GetMapMediaGame(layout));
    mViewer->SetMinSize(wxSize(520, 300));
    left->Add(mViewer, 1, wxEXPAND | wxBOTTOM, 6);
    mTree = new CEventTreeCtrl(this, kIdcTree);
    mTree->SetMinSize(wxSize(520, 180));
    left->Add(mTree, 1, wxEXPAND);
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
    mFilter = new CExtListCtrl(this, kIdcFilter);
    mFilter->SetMinSize(wxSize(260, 160));
    side->Add(mFilter, 1, wxEXPAND | wxBOTTOM, 6);
    auto* linksRow = new wxBoxSizer(wxHORIZONTAL);
    linksRow->Add(new wxCheckBox(this, kIdcLinksAsNumbers, Label(kLabelLinksAsNumbers)), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    linksRow->Add(MakeSmallButton(this, kIdcHelpLinks, SmallButtonRole::Help));
    side->Add(linksRow, 0, wxBOTTOM, 6);
    auto* buttons = new wxGridSizer(2, 4, 4);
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
    if (!mManager)
        return true;
    const W7Layout layout = mManager->Map().Layout();
    mToolTips = std::make_unique<CToolTipCtrlExt>();
    mToolTips->HookWindow(this, 0);
    mToolTips->AddHelpTip(this, kIdcHelpMap, LoadResString(kIdsMapTitle),
                          LoadResString(kIdsW7ModifyMapEventsHelpMap), kHelpTipMilliseconds);
    mToolTips->AddHelpTip(this, kIdcHelpLinks, Label(kLabelLinksAsNumbers), LoadResString(kIdsHelpLinks),
                          kHelpTipMilliseconds);
    wxIcon icon;
    icon.CopyFromBitmap(GetMapPictureList(layout).GetBitmap(
        GetPictureImageIndex(layout == W7Layout::W6, kEventEventManager)));
    SetIcon(icon);

    // The view: active-cell mode, compact, and the editor's size and quadrant edges.
    unsigned options = kViewActiveCell | kViewCompact;
    if (mFlags & kDisplayLarge)
        options |= kViewLarge;
    if (mFlags & kDisplayQuadrantEdges)
        options |= kViewQuadrantEdges;
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcLinksAsNumbers)))
        box->SetValue((mFlags & kDisplayLinksAsNumbers) != 0);
    mFlags &= kDisplayLinksAsNumbers;
    mViewer->SetOptions(options, 0);
    mViewer->SetMap(&mManager->Map(), -1);
    W7MapCellPos active{0, 0, 0};
    if (mStartPending) {
        const W7MapCellPos cell = mManager->CellOfSlot(mStartSlot);
        if (cell.quadrant >= 0)
            active = cell;
        else
            mStartPending = false;
    }
    mViewer->SetActiveCell(active);
    {
        wxBusyCursor wait;
        HandFilterToView();
    }
    mViewer->ScrollQuadrantIntoView(active.quadrant);

    mTree->SetModel(&mManager->Tree(), layout);
    mTree->onSelectionChanged = [this]() { UpdateButtons(); };
    mTree->onWallInverterChanged = [this]() { mViewer->RedrawQuadrant(mManager->ActiveCell().quadrant); };

    mFilter->SetImageList(GetMapPictureList(layout).Get());
    FillMapKindFilter(*mFilter, layout, kFirstEventKind, mMask);
    HandleMapKindChecks(
        *mFilter, *this, [this]() { return mInitialised; },
        [this](int kind, bool checked) {
            mMask = checked ? mMask | std::uint64_t(1) << kind : mMask & ~(std::uint64_t(1) << kind);
        },
        [this]() { HandFilterToView(); });

    mManager->ShowCell(active, mStartPending ? mStartSlot : -1);
    ShowActiveCell(mStartPending ? mStartSlot : -1);
    ShowFreeSlots();
    RefitToContent();
    mInitialised = true;
    return true;
}

void CDlgW7ModifyMapEvents::OnFirstShow() {
    CDlgResizing::OnFirstShow();
    if (!mStartPending)
        return;
    mStartPending = false;
    mStartSlot = -1;
    CallAfter([this]() { SendCommand(kIdcModify); });
}

// ---- showing ----

void CDlgW7ModifyMapEvents::ShowActiveCell(int selectSlot) {
    const W7MapCellPos& cell = mManager->ActiveCell();
    if (selectSlot >= 0 || !(mManager->Tree().ActiveCell() == cell) || mManager->Tree().GetMap() == nullptr)
        mManager->ShowCell(cell, selectSlot);
    SetDlgItemTextStr(this, kIdcCell,
                      vl::FormatW(LoadResString(kIdsQuadrantCell), cell.quadrant, cell.x, cell.y));
    SetDlgItemTextStr(this, kIdcCellCount, std::to_wstring(mManager->CellEventCount()));
    mTree->Rebuild();
    UpdateButtons();
}

void CDlgW7ModifyMapEvents::ShowFreeSlots() {
    SetDlgItemTextStr(this, kIdcFreeSlots, std::to_wstring(mManager->FreeSlots()));
}

void CDlgW7ModifyMapEvents::UpdateButtons() {
    const EventsManager::Buttons b = mManager->GetButtons();
    EnableDlgItem(this, kIdcUp, b.up);
    EnableDlgItem(this, kIdcDown, b.down);
    EnableDlgItem(this, kIdcDelete, b.remove);
    EnableDlgItem(this, kIdcModify, b.modify);
    EnableDlgItem(this, kIdcMove, b.move);
    EnableDlgItem(this, kIdcCopy, b.copy);
    EnableDlgItem(this, kIdcNew, b.add);
}

void CDlgW7ModifyMapEvents::RedrawAfterChange(int otherQuadrant) {
    // Teleporter and ladder marks may have moved: then the whole view.
    if (mManager->Map().AreLinksDirty()) {
        mViewer->SetMap(&mManager->Map(), -1);
        return;
    }
    mViewer->RedrawQuadrant(mManager->ActiveCell().quadrant);
    if (otherQuadrant >= 0 && otherQuadrant != mManager->ActiveCell().quadrant)
        mViewer->RedrawQuadrant(otherQuadrant);
}

void CDlgW7ModifyMapEvents::FocusTree() {
    mTree->SetFocus();
}

// ---- filter ----

void CDlgW7ModifyMapEvents::HandFilterToView() {
    mViewer->SetFilter(std::uint32_t(mMask), std::uint32_t(mMask >> 32), mFlags);
}

// ---- commands ----

void CDlgW7ModifyMapEvents::OnNew() {
    CDlgW7SelectEventType picker(this);
    picker.SetGame(mManager->Map().Layout() == W7Layout::W6 ? GameKind::W6 : GameKind::W7Dos);
    if (picker.DoModal() != vl::kIdcOk || picker.m_nResult < 0)
        return;
    if (mManager->New(picker.m_nResult) == EventsManager::Result::kFull) {
        vl::ShowMessageBox(LoadResString(kIdsSlotsUsedUp), vl::kMbIconInformation);
        return;
    }
    mTree->Rebuild();
    UpdateButtons();
    SetDlgItemTextStr(this, kIdcCellCount, std::to_wstring(mManager->CellEventCount()));
    RedrawAfterChange(-1);
    OnModify();
    ShowFreeSlots();
}

void CDlgW7ModifyMapEvents::OnModify() {
    mTree->ModifySelected();
    if (mManager->Map().AreLinksDirty())
        mViewer->SetMap(&mManager->Map(), -1);
    else
        mViewer->RedrawQuadrant(mManager->ActiveCell().quadrant);
}

void CDlgW7ModifyMapEvents::OnDelete() {
    if (mManager->Delete() != EventsManager::Result::kDone)
        return;
    mTree->Rebuild();
    UpdateButtons();
    SetDlgItemTextStr(this, kIdcCellCount, std::to_wstring(mManager->CellEventCount()));
    RedrawAfterChange(-1);
    FocusTree();
    ShowFreeSlots();
}

void CDlgW7ModifyMapEvents::OnUpOrDown(bool up) {
    if ((up ? mManager->Up() : mManager->Down()) != EventsManager::Result::kDone)
        return;
    mTree->Rebuild();
    UpdateButtons();
    FocusTree();
}

void CDlgW7ModifyMapEvents::OnMoveOrCopy(bool copy) {
    W7MapCellPos target;
    bool wholeCell = false;
    if (!mTree->AskMoveOrCopyTarget(copy, target, wholeCell))
        return;
    const W7MapCellPos before = mManager->ActiveCell();
    switch (mManager->MoveOrCopy(target, wholeCell, copy)) {
    case EventsManager::Result::kFull:
        vl::ShowMessageBox(LoadResString(kIdsSlotsUsedUp), vl::kMbIconInformation);
        return;
    case EventsManager::Result::kFailed:
        return;
    case EventsManager::Result::kDone:
        break;
    }
    if (mManager->Map().AreLinksDirty()) {
        mViewer->SetMap(&mManager->Map(), -1);
    } else {
        mViewer->RedrawQuadrant(before.quadrant);
        mViewer->RedrawQuadrant(target.quadrant);
    }
    if (!(mManager->ActiveCell() == before)) {
        mViewer->SetActiveCell(mManager->ActiveCell());
        mViewer->ScrollCellIntoView(mManager->ActiveCell());
    }
    ShowActiveCell(-1);
    ShowFreeSlots();
}

void CDlgW7ModifyMapEvents::OnEventIds() {
    const int slot = mManager->Tree().SelectedSlot();
    CDlgW7ModifyMapEventIDs ids(this);
    ids.SetMap(&mManager->Map(), slot >= 0 ? mManager->Map().Slots().EventId(slot) : -1);
    ids.DoModal();
}

// ---- view ----

void CDlgW7ModifyMapEvents::OnCellClicked(const W7MapCellPos& cell) {
    const int old = mManager->ActiveCell().quadrant;
    mManager->ShowCell(cell);
    mViewer->RedrawQuadrant(old);
    if (cell.quadrant != old)
        mViewer->RedrawQuadrant(cell.quadrant);
    ShowActiveCell(-1);
}

bool CDlgW7ModifyMapEvents::OnCellRightClicked(const W7MapCellPos& cell) {
    if (cell.quadrant < 0)
        return false;
    W7MapCellPos target;
    int map = -1;
    W7Map& copy = mManager->Map();
    if (!copy.GetLinkTarget(cell, target, map))
        return false;
    if (map == copy.MapIndex()) {
        mViewer->ScrollCellIntoView(target);
        wxUIActionSimulator pointer;
        pointer.MouseMove(mViewer->GetCellScreenCenter(target));
        return true;
    }
    const CGameData* data = GetGameData();
    if (!data || map < 0 || map >= data->GetMapCount())
        return false;
    // The other end lies on another map, shown in an editor of its own; its links may change there.
    RunMapEditorAtCellModal(map, target, this);
    copy.InvalidateLinks();
    mViewer->SetMap(&copy, -1);
    mOtherLinksChanged = true;
    return true;
}

std::intptr_t CDlgW7ModifyMapEvents::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                  std::intptr_t lParam) {
    const auto* cell = reinterpret_cast<const W7MapCellPos*>(wParam);
    if (mManager && cell) {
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
    if (!mManager || code != vl::kBnClicked)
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
        mFlags = box && box->GetValue() ? mFlags | kDisplayLinksAsNumbers : mFlags & ~kDisplayLinksAsNumbers;
        HandFilterToView();
        return true;
    }
    default:
        return CDlgResizing::OnCommand(id, code);
    }
}

void CDlgW7ModifyMapEvents::HandBackLinks() {
    if (mOtherLinksChanged && mSource)
        mSource->InvalidateLinks();
}

void CDlgW7ModifyMapEvents::OnOK() {
    if (!mManager) {
        EndDialog(vl::kIdcCancel);
        return;
    }
    HandBackLinks();
    EndDialog(FinishMapManager(mSource, mManager->Map()));
}

void CDlgW7ModifyMapEvents::OnCancel() {
    if (!mManager) {
        EndDialog(vl::kIdcCancel);
        return;
    }
    const int result = CancelMapManager(mSource, mManager->Map());
    if (!result)
        return;
    HandBackLinks();
    EndDialog(result);
}
