/*
 * Finds where an item is used and lists the hits by kind: incidents, map events, scripts, loot and
 * character creation. The constructor declares the groups with their openers, and the base class
 * later calls FillLists, which runs one scan per kind and passes the hits to a filler. Most scans
 * return plain integers, and their meaning depends on the kind of list, so each scan has to stay
 * paired with its own filler and opener.
 */
#include "w7/editors/windows/DlgW7ViewItemUsage.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/ItemImageLists.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "w7/editors/IncidentActionText.h"
#include "w7/editors/StartingItemTables.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/BuiltInLists.h"
#include "w7/maps/UsageScans.h"

namespace {
const int kIncidentPicture = 27;
} // namespace

CDlgW7ViewItemUsage::CDlgW7ViewItemUsage(wxWindow* parent) : CDlgW7UsageListsBase(kIdd, parent, kHideEmpty) {
    // The openers capture this dialog, which is sound because the base class stores them inside
    // the same dialog. It also serves as the parent of the editor they open.
    AddGroup(1, kIdcIncidentsCaption, kIdcIncidents, LoadResString(kIdsW7ViewItemUsageIncidents),
             ForSelectedRecord([this](int index) { OpenIncidentEditorModal(index, this, -1); }));
    AddGroup(2, kIdcMapEventsCaption, kIdcMapEvents, LoadResString(kIdsW7ViewItemUsageMapEvents),
             [this](const CExtListCtrl& list) { OpenMapEventUsageRow(list, this); });
    AddGroup(3, kIdcScriptsCaption, kIdcScripts, LoadResString(kIdsW7ViewItemUsageScripts),
             [this](const CExtListCtrl& list) { OpenScriptCommandUsageRow(list, this); });
    AddGroup(4, kIdcLootCaption, kIdcLoot, LoadResString(kIdsLoot),
             ForSelectedRecord([this](int index) { OpenLootEditorModal(index, this, -1); }));
    // Shares level 4 with the loot list and so stands beside it. It has no opener, so a
    // double-click on its rows opens nothing.
    AddGroup(4, kIdcCreationCaption, kIdcCreation, LoadResString(kIdsCreation));
    SetNoUsagesText(LoadResString(kIdsW7ViewItemUsageNoUsages));
}

std::wstring CDlgW7ViewItemUsage::GetCaption() const {
    // Item 0 stands for all items in the caption, so no name is looked up for it.
    return m_nItem == 0 ? LoadResString(kIdsAllItemsCaption)
                        : vl::FormatW(LoadResString(kIdsItemCaption), GetEntityName(m_nItem, kEntityItem));
}

void CDlgW7ViewItemUsage::FillLists(CGameData& data, CGameDataScenarioRecords& records) {
    std::vector<int> refs;
    ScanIncidentItemRefs(records, m_nItem, refs, -1);
    FillIncidentActions(refs);
    // One vector serves all four scans; emptying it in between keeps the hits of one kind out of
    // the next list.
    refs.clear();
    ScanMapEventItemRefs(records, m_nItem, refs, -1);
    FillMapEventUsageList(*GetList(kIdcMapEvents), refs, true);
    refs.clear();
    ScanScriptItemRefs(records, m_nItem, refs, -1);
    FillScriptCommandUsageList(*GetList(kIdcScripts), refs, true);
    refs.clear();
    FindLootItemRefs(records, m_nItem, refs);
    StartRecordList(*GetList(kIdcLoot), kEntityLoot);
    FillLootList(*GetList(kIdcLoot), refs);

    W7StartingItemTables tables;
    const bool haveTables = GetStartingItemTables(data, tables);
    std::vector<int> classes, races, internal;
    // Without starting item tables a null pointer goes in, and the search still runs on the
    // scenario records.
    FindItemUsages(records, haveTables ? &tables : nullptr, m_nItem, classes, races, internal);
    FillCreationUsages(classes, races, internal);
}

void CDlgW7ViewItemUsage::FillIncidentActions(const std::vector<int>& refs) {
    CExtListCtrl& list = *GetList(kIdcIncidents);
    StartRecordList(list, kEntityIncident);
    list.InsertColumn(1, LoadResString(kIdsIncidentAction));
    CGameData& data = *GetGameData();
    const int image = GetPictureImageIndex(data.IsW6(), kIncidentPicture);
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Incidents));
    for (int ref : refs) {
        // A reference packs two numbers: the incident in the upper 16 bits and the action in the
        // lower. 196610 is 3 * 65536 + 2, so incident 3, action 2. An incident with two hits gets
        // two rows, and both open the same record.
        const int incident = ref >> 16;
        const int row = AddRecordRow(list, kEntityIncident, incident, image);
        const W7RecordRef record(data.GetIncident(incident), size, data.GetW7Layout());
        list.SetItemText(row, 1, DescribeIncidentAction(record, ref & 0xFFFF));
    }
}

void CDlgW7ViewItemUsage::FillCreationUsages(const std::vector<int>& classes, const std::vector<int>& races,
                                             const std::vector<int>& internal) {
    CExtListCtrl& list = *GetList(kIdcCreation);
    InitSingleColumnList(list, false);
    if (CImageList* images = GetItemImageList(0))
        list.SetImageList(images->Get());
    const CTextHelper* text = GetTextHelper();
    const GameKind game = GetGameData()->GetGameKind();
    // Without the text helper the rows are still added, with empty names, so the row count that
    // decides whether the group is shown stays right.
    for (int c : classes) {
        const int row = list.InsertItem(list.GetItemCount(), text ? text->GetClassName(c) : std::wstring(),
                                        GetClassIconIndex(game, c));
        list.SetItemData(row, c);
    }
    // Race rows store their number just as class rows do, so class 3 and race 3 cannot be told
    // apart by the stored value. An opener added for this list would need more than that.
    for (int r : races)
        list.SetItemData(list.InsertItem(list.GetItemCount(), text ? text->GetRaceName(r) : std::wstring()),
                         r);
    // All internal uses together make one row: two classes, one race and three internal hits give
    // 2 + 1 + 1 = 4 rows.
    if (!internal.empty())
        list.InsertItem(list.GetItemCount(), LoadResString(kIdsGameInternalUsage));
}
