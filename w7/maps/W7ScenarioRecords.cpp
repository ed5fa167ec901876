/*
 * Adapts the application's data store to the record interface the scans walk. A request names a
 * table and an index, and the table picks the store's matching getter or setter. No record is kept
 * here, so a scan works on what the store returns at that moment, and a write's result is the
 * setter's own answer.
 */
#include "w7/maps/W7ScenarioRecords.h"

#include "app/GameData.h"

GameKind CGameDataScenarioRecords::Game() const {
    return m_data.GetGameKind();
}

int CGameDataScenarioRecords::Count(W7Table table) const {
    if (!m_data.IsW6W7())
        return 0;
    // Map parts B take their count from the store's map count; the other tables are counted by the
    // scenario container.
    return table == W7Table::MapsB ? m_data.GetMapCount() : m_data.GetScenario().GetCount(table);
}

int CGameDataScenarioRecords::RecordSize(W7Table table) const {
    return m_data.GetRecordSize(table == W7Table::MapsB ? W7Table::MapsB : table);
}

const std::uint8_t* CGameDataScenarioRecords::Record(W7Table table, int index) const {
    switch (table) {
    case W7Table::Items:
        return m_data.GetItem(index);
    case W7Table::MapsA:
        return m_data.GetMapRecordA(index);
    case W7Table::MapsB:
        return m_data.GetMapRecordB(index);
    case W7Table::Monsters:
        return m_data.GetMonster(index);
    case W7Table::Incidents:
        return m_data.GetIncident(index);
    case W7Table::Scripts:
        // The script index is tested here before the store is asked: with 10 scripts, indexes -1
        // and 10 both give null.
        return index >= 0 && index < m_data.GetScriptCount() ? m_data.GetScriptRecord(index) : nullptr;
    case W7Table::Loot:
        return m_data.GetLootRecord(index);
    case W7Table::Pictures:
        return m_data.GetPictureRecord(index);
    }
    // Reached only for a table value without a case above.
    return nullptr;
}

bool CGameDataScenarioRecords::SetRecord(W7Table table, int index, const std::uint8_t* data,
                                         std::size_t size) {
    switch (table) {
    case W7Table::Items:
        return m_data.SetItemRecord(index, data, size);
    case W7Table::MapsA:
        return m_data.SetMapRecordA(index, data, size);
    case W7Table::MapsB:
        return m_data.SetMapRecordB(index, data, size);
    case W7Table::Monsters:
        return m_data.SetMonsterRecord(index, data, size);
    case W7Table::Incidents:
        return m_data.SetIncidentRecord(index, data, size);
    case W7Table::Scripts:
        return m_data.SetScriptRecord(index, data, size);
    case W7Table::Loot:
        return m_data.SetLootRecord(index, data, size);
    case W7Table::Pictures:
        return m_data.SetPictureRecord(index, data, size);
    }
    return false;
}
