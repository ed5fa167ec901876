/*
 * Adapts the data store to the record interface of the patches: each call goes straight to the
 * store, so nothing is cached here.
 */
#include "w7/programs/GameDataPatchRecords.h"

#include "app/GameData.h"

#include <cstring>

int CGameDataPatchRecords::GetItemCount() const {
    return m_data.GetItemCount();
}

// The buffer must hold kItemSize bytes. When the store returns no record for the index, the buffer
// stays untouched and the result is false.
bool CGameDataPatchRecords::GetItemRecord(int index, std::uint8_t* record) const {
    const std::uint8_t* stored = m_data.GetItem(index);
    if (!stored)
        return false;
    std::memcpy(record, stored, kItemSize);
    return true;
}

void CGameDataPatchRecords::SetItemRecord(int index, const std::uint8_t* record) {
    m_data.SetItemRecord(index, record, kItemSize);
}

int CGameDataPatchRecords::GetMonsterCount() const {
    return m_data.GetMonsterCount();
}

bool CGameDataPatchRecords::GetMonsterRecord(int index, std::uint8_t* record) const {
    const std::uint8_t* stored = m_data.GetMonster(index);
    if (!stored)
        return false;
    std::memcpy(record, stored, kMonsterSize);
    return true;
}

void CGameDataPatchRecords::SetMonsterRecord(int index, const std::uint8_t* record) {
    m_data.SetMonsterRecord(index, record, kMonsterSize);
}
