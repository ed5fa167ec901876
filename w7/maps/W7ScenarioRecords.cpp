#include "w7/maps/W7ScenarioRecords.h"

#include "app/GameData.h"

GameKind CGameDataScenarioRecords::Game() const {
    return mData.GetGameKind();
}

int CGameDataScenarioRecords::Count(W7Table table) const {
    if (!mData.IsW6W7())
        return 0;
    return table == W7Table::MapsB ? mData.GetMapCount() : mData.GetScenario().GetCount(table);
}

int CGameDataScenarioRecords::RecordSize(W7Table table) const {
    return mData.GetRecordSize(table == W7Table::MapsB ? W7Table::MapsB : table);
}

const std::uint8_t* CGameDataScenarioRecords::Record(W7Table table, int index) const {
    switch (table) {
    case W7Table::Items:
        return mData.GetItem(index);
    case W7Table::MapsA:
        return mData.GetMapRecordA(index);
    case W7Table::MapsB:
        return mData.GetMapRecordB(index);
    case W7Table::Monsters:
        return mData.GetMonster(index);
    case W7Table::Incidents:
        return mData.GetIncident(index);
    case W7Table::Scripts:
        return index >= 0 && index < mData.GetScriptCount() ? mData.GetScriptRecord(index) : nullptr;
    case W7Table::Loot:
        return mData.GetLootRecord(index);
    case W7Table::Pictures:
        return mData.GetPictureRecord(index);
    }
    return nullptr;
}

bool CGameDataScenarioRecords::SetRecord(W7Table table, int index, const std::uint8_t* data,
                                         std::size_t size) {
    switch (table) {
    case W7Table::Items:
        return mData.SetItemRecord(index, data, size);
    case W7Table::MapsA:
        return mData.SetMapRecordA(index, data, size);
    case W7Table::MapsB:
        return mData.SetMapRecordB(index, data, size);
    case W7Table::Monsters:
        return mData.SetMonsterRecord(index, data, size);
    case W7Table::Incidents:
        return mData.SetIncidentRecord(index, data, size);
    case W7Table::Scripts:
        return mData.SetScriptRecord(index, data, size);
    case W7Table::Loot:
        return mData.SetLootRecord(index, data, size);
    case W7Table::Pictures:
        return mData.SetPictureRecord(index, data, size);
    }
    return false;
}
