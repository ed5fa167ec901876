/*
 * Fills six lists with the places that refer to one monster. The constructor pairs the lists, all
 * but the internal one, with the action that opens a row's record; FillLists then runs one scan
 * per list over the scenario records and hands the refs it finds to a filler. SetMonster has to be
 * called before the dialog fills, since the caption and the scans read m_nMonster. Quadrant and
 * caller refs pack two numbers into one int, and the fillers here split them again.
 */
#include "w7/editors/windows/DlgW7ViewMonsterUsage.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/MonsterRecords.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/MonsterPictureList.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/UsageScans.h"

CDlgW7ViewMonsterUsage::CDlgW7ViewMonsterUsage(wxWindow* parent)
    : CDlgW7UsageListsBase(kIdd, parent, kHideEmpty) {
    AddGroup(1, kIdcQuadrantsCaption, kIdcQuadrants, LoadResString(kIdsQuadrants),
             ForSelectedRecord([this](int index) { OpenW7MapEditorModal(index, this, -1); }));
    // Map event and script rows go to shared openers that receive the whole list, unlike the
    // groups built with ForSelectedRecord, whose action gets a single index.
    AddGroup(2, kIdcMapEventsCaption, kIdcMapEvents, LoadResString(kIdsW7ViewMonsterUsageMapEvents),
             [this](const CExtListCtrl& list) { OpenMapEventUsageRow(list, this); });
    AddGroup(3, kIdcScriptsCaption, kIdcScripts, LoadResString(kIdsW7ViewMonsterUsageScripts),
             [this](const CExtListCtrl& list) { OpenScriptCommandUsageRow(list, this); });
    AddGroup(4, kIdcIncidentsCaption, kIdcIncidents, LoadResString(kIdsW7ViewMonsterUsageIncidents),
             ForSelectedRecord([this](int index) { OpenIncidentEditorModal(index, this, -1); }));
    AddGroup(4, kIdcCallersCaption, kIdcCallers, LoadResString(kIdsCallers),
             ForSelectedRecord([this](int index) { OpenMonsterEditorModal(index, this, -1, 1); }));
    // No open action is passed: the rows are spells and one fixed text line, and this dialog ties
    // neither to an editor.
    AddGroup(4, kIdcInternalCaption, kIdcInternal, LoadResString(kIdsInternal));
    SetNoUsagesText(LoadResString(kIdsW7ViewMonsterUsageNoUsages));
}

std::wstring CDlgW7ViewMonsterUsage::GetCaption() const {
    return vl::FormatW(LoadResString(kIdsMonsterCaption), GetEntityName(m_nMonster, kEntityMonster));
}

void CDlgW7ViewMonsterUsage::FillLists(CGameData& data, CGameDataScenarioRecords& records) {
    // One vector serves all the scans and is emptied between them, so refs of one kind cannot end
    // up in the next list, where they would be read in another format.
    std::vector<int> refs;
    FindQuadrantMonsterRefs(records, m_nMonster, refs);
    FillQuadrants(refs);
    refs.clear();
    FindMapEventMonsterRefs(records, m_nMonster, refs);
    FillMapEventUsageList(*GetList(kIdcMapEvents), refs, true);
    refs.clear();
    FindScriptMonsterRefs(records, m_nMonster, refs);
    FillScriptCommandUsageList(*GetList(kIdcScripts), refs, true);
    refs.clear();
    FindIncidentMonsterRefs(records, m_nMonster, refs);
    FillIncidentList(*GetList(kIdcIncidents), refs, true);
    refs.clear();
    FindCompanionMonsterRefs(records, m_nMonster, refs);
    FillCallers(refs);
    refs.clear();
    FindMonsterUsages(records, m_nMonster, refs);
    // The companion row depends on the game and the monster number, not on the scan, so it can
    // appear even when refs is empty.
    FillInternalUses(refs, IsGameInternalMonster(data.GetGameKind(), m_nMonster));
}

void CDlgW7ViewMonsterUsage::FillQuadrants(const std::vector<int>& refs) {
    CExtListCtrl& list = *GetList(kIdcQuadrants);
    list.InsertColumn(0, LoadResString(kIdsMapTitle));
    list.InsertColumn(1, LoadResString(kIdsW7ViewMonsterUsageQuadrant));
    for (int ref : refs) {
        // The upper 16 bits hold the map and the lower 16 the quadrant: 0x00030007 is map 3,
        // quadrant 7.
        const int map = ref >> 16;
        const int row = list.InsertItem(list.GetItemCount(),
                                        vl::FormatW(LoadResString(kIdsMapNumber), map, GetUserMapName(map)));
        list.SetItemText(row, 1, vl::FormatW(L"%i", ref & 0xFFFF));
        // Only the map number is kept for the opener, so rows for two quadrants of one map lead to
        // the same map.
        list.SetItemData(row, map);
    }
}

void CDlgW7ViewMonsterUsage::FillCallers(const std::vector<int>& refs) {
    CExtListCtrl& list = *GetList(kIdcCallers);
    CGameData& data = *GetGameData();
    StartRecordList(list, kEntityMonster, GetMonsterPictureList(data.IsW6()));
    list.InsertColumn(1, LoadResString(kIdsChance));
    for (int ref : refs) {
        // Packed like a quadrant ref, but with the calling monster above and the percentage below:
        // 0x000C0019 is monster 12 with a chance of 25%.
        const int monster = ref >> 16;
        const int row = AddRecordRow(list, kEntityMonster, monster,
                                     GetMonsterPictureIndex(data.GetGameKind(), data.GetMonster(monster)));
        list.SetItemText(row, 1, vl::FormatW(L"%i%%", ref & 0xFFFF));
    }
}

void CDlgW7ViewMonsterUsage::FillInternalUses(const std::vector<int>& spells, bool hardcoded) {
    CExtListCtrl& list = *GetList(kIdcInternal);
    InitSingleColumnList(list, false);
    const CTextHelper* text = GetTextHelper();
    for (int spell : spells) {
        // Without a text helper the row is still added, with nothing between the quotes.
        const std::wstring name = text ? text->GetSpellName(spell) : std::wstring();
        const int row = list.InsertItem(
            list.GetItemCount(), vl::FormatW(L"%s '%s'", GetEntityKindName(kEntitySpell, false), name));
        list.SetItemData(row, spell);
    }
    // This row gets no item data because it stands for no spell.
    if (hardcoded)
        list.InsertItem(list.GetItemCount(), LoadResString(kIdsHardcodedCompanion));
}
