#include "w7/maps/windows/DlgW7ModifyMapEventIDs.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/SharedImageLists.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/W7ScenarioRecords.h"
#include "w7/maps/windows/MapPictureList.h"

#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

const vl::Rgb kMask{255, 0, 255};

enum Label : int {
    kLabelTitle,
    kLabelIds,
    kLabelHaving,
    kLabelAffecting,
    kLabelOtherMaps,
    kLabelCommands,
    kLabelHint
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7ModifyMapEventIDsLabels, n);
}

// Rows go to the place of their slot number, or last while the list is shorter.
int InsertAtSlot(CExtListCtrl& list, int slot, const std::wstring& text, int image) {
    return list.InsertItem(std::min(slot, list.GetItemCount()), text, image);
}

} // namespace

CDlgW7ModifyMapEventIDs::CDlgW7ModifyMapEventIDs(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(Label(kLabelTitle));
}

CDlgW7ModifyMapEventIDs::~CDlgW7ModifyMapEventIDs() = default;

void CDlgW7ModifyMapEventIDs::SetMap(const W7Map* map, int selectId) {
    mMap = map;
    mSelectId = selectId;
    CGameData* data = GetGameData();
    if (!map || !data)
        return;
    const std::size_t size = std::size_t(map->Dims().eventIdBits / 8);
    const std::uint8_t* bits = data->GetMapEventIdBits(map->MapIndex());
    mBits.assign(size, 0);
    if (bits)
        std::copy(bits, bits + size, mBits.begin());
    mContext = MakeStoreDescriberContext(*data);
    mRecords = std::make_unique<CGameDataScenarioRecords>(*data);
}

CExtListCtrl* CDlgW7ModifyMapEventIDs::List(int id) const {
    for (CExtListCtrl* list : mLists)
        if (list && list->GetId() == id)
            return list;
    return nullptr;
}

void CDlgW7ModifyMapEventIDs::CreateControls() {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto addList = [&](wxSizer* sizer, int index, int id, int label, wxSize size, int proportion) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, Label(label)), 0, wxBOTTOM, 2);
        mLists[index] = new CExtListCtrl(this, id, index == 0);
        mLists[index]->SetMinSize(size);
        column->Add(mLists[index], 1, wxEXPAND);
        sizer->Add(column, proportion, wxEXPAND | wxALL, 4);
    };
    auto* idColumn = new wxBoxSizer(wxVERTICAL);
    addList(idColumn, 0, kIdcIds, kLabelIds, wxSize(230, 330), 1);
    auto* hint = new wxStaticText(this, wxID_ANY, Label(kLabelHint));
    hint->Wrap(230);
    idColumn->Add(hint, 0, wxLEFT | wxRIGHT, 4);
    top->Add(idColumn, 0, wxEXPAND);
    auto* events = new wxBoxSizer(wxVERTICAL);
    addList(events, 1, kIdcHaving, kLabelHaving, wxSize(560, 90), 1);
    addList(events, 2, kIdcAffecting, kLabelAffecting, wxSize(560, 90), 1);
    addList(events, 3, kIdcOtherMaps, kLabelOtherMaps, wxSize(560, 90), 1);
    addList(events, 4, kIdcCommands, kLabelCommands, wxSize(560, 90), 1);
    top->Add(events, 1, wxEXPAND);
    outer->Add(top, 1, wxEXPAND | wxALL, 4);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 8);
    SetSizer(outer);
}

bool CDlgW7ModifyMapEventIDs::IsInactive(int id) const {
    const std::size_t byte = std::size_t(id / 8);
    return byte < mBits.size() && (mBits[byte] >> (id % 8)) & 1;
}

std::wstring CDlgW7ModifyMapEventIDs::EventRowText(const W7Map& map, int slot) const {
    const W7MapCellPos cell = map.Slots().Cell(slot);
    return vl::FormatW(LoadResString(kIdsQuadrantCell), cell.quadrant, cell.x, cell.y) + L": " +
           DescribeMapEventOfMap(*mContext, map, slot, true);
}

bool CDlgW7ModifyMapEventIDs::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!mMap || !mContext)
        return true;
    wxBusyCursor wait;
    mUsage = std::make_unique<EventIdUsage>(*mContext, *mRecords, *mMap);

    CExtListCtrl& ids = *mLists[0];
    if (mStates.Create(16, 16)) {
        mStates.AddStrip(DrawBadgeIcon(L"A", 1), kMask);
        mStates.AddStrip(DrawBadgeIcon(L"I", 2), kMask);
        ids.SetImageList(mStates.Get());
    }
    ids.InsertColumn(0, LoadResString(kIdsId));
    ids.InsertColumn(1, LoadResString(kIdsInitialState));
    ids.InsertColumn(2, LoadResString(kIdsUsage));
    for (int id = 1; id < mMap->Dims().eventIdBits; ++id) {
        const bool inactive = IsInactive(id);
        const int row = ids.InsertItem(ids.GetItemCount(), std::to_wstring(id), inactive ? 1 : 0);
        ids.SetItemData(row, id);
        ids.SetItemText(row, 1, LoadResString(inactive ? kIdsInactive : kIdsActive));
        ids.SetItemText(row, 2, mUsage->IsUsed(id) ? LoadResString(kIdsYes) : std::wstring());
    }
    ids.AutoSizeColumns();

    for (int i = 1; i <= 4; ++i)
        mLists[i]->SetImageList(GetMapPictureList(mMap->Layout()).Get());
    mLists[1]->InsertColumn(0, L"");
    mLists[2]->InsertColumn(0, L"");
    mLists[3]->InsertColumn(0, LoadResString(kIdsMapTitle));
    mLists[3]->InsertColumn(1, LoadResString(kIdsEventDescription));
    mLists[4]->InsertColumn(0, LoadResString(kIdsEventDescription));
    mLists[4]->InsertColumn(1, LoadResString(kIdsCommandDescription));

    ids.Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { OnIdListItemChanged(); });
    ids.Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
             [this](wxDataViewEvent&) { OnIdListDblClk(mLists[0]->GetFirstSelectedItem()); });
    ids.SelectItem(std::max(mSelectId - 1, 0));
    OnIdListItemChanged();
    return true;
}

void CDlgW7ModifyMapEventIDs::OnIdListItemChanged() {
    if (!mUsage)
        return;
    const int row = mLists[0]->GetFirstSelectedItem();
    if (row < 0)
        return;
    const int id = mLists[0]->GetItemData(row);
    for (int i = 1; i <= 4; ++i)
        mLists[i]->DeleteAllItems();
    const W7Layout layout = mMap->Layout();
    const bool w6 = layout == W7Layout::W6;
    for (int slot : mUsage->EventsHaving(id))
        InsertAtSlot(*mLists[1], slot, EventRowText(*mMap, slot),
                     GetPictureImageIndex(w6, mMap->GetEventKind(slot)));
    std::vector<EventIdCommand> commands;
    for (int slot : mUsage->EventsAffecting(id, &commands))
        InsertAtSlot(*mLists[2], slot, EventRowText(*mMap, slot),
                     GetPictureImageIndex(w6, mMap->GetEventKind(slot)));
    for (const EventIdCommand& c : commands) {
        const int r = InsertAtSlot(*mLists[4], c.slot, EventRowText(*mMap, c.slot),
                                   GetPictureImageIndex(w6, kEventIncident));
        mLists[4]->SetItemText(r, 1, DescribeScriptCommand(*mContext, c.command));
    }
    for (const EventIdMapEvent& e : mUsage->OtherMapsAffecting(id)) {
        const std::uint8_t* a = mRecords->Record(W7Table::MapsA, e.map);
        const std::uint8_t* b = mRecords->Record(W7Table::MapsB, e.map);
        if (!a || !b)
            continue;
        W7Map other(layout);
        other.Load(a, b, e.map, false);
        const int r = InsertAtSlot(*mLists[3], e.slot, vl::FormatW(LoadResString(kIdsMapShort), e.map),
                                   GetPictureImageIndex(w6, kEventEventManager));
        mLists[3]->SetItemText(r, 1, EventRowText(other, e.slot));
    }
    for (int i : {1, 2, 3, 4})
        mLists[i]->AutoSizeColumns();
}

void CDlgW7ModifyMapEventIDs::OnIdListDblClk(int row) {
    if (row < 0 || row >= mLists[0]->GetItemCount())
        return;
    const int id = mLists[0]->GetItemData(row);
    const std::size_t byte = std::size_t(id / 8);
    if (byte >= mBits.size())
        return;
    mBits[byte] ^= std::uint8_t(1 << (id % 8));
    const bool inactive = IsInactive(id);
    mLists[0]->SetItemText(row, 1, LoadResString(inactive ? kIdsInactive : kIdsActive));
    mLists[0]->SetItemImage(row, inactive ? 1 : 0);
}

void CDlgW7ModifyMapEventIDs::OnOK() {
    CGameData* data = GetGameData();
    if (data && mMap && !mBits.empty())
        data->SetMapEventIdBits(mMap->MapIndex(), mBits.data(), mBits.size());
    EndDialog(vl::kIdcOk);
}
