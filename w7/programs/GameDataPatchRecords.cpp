#include "w7/programs/GameDataPatchRecords.h"

#include "app/GameData.h"

#include <cstring>

int CGameDataPatchRecords::GetItemCount() const {
    return mData.GetItemCount();
}

bool CGameDataPatchRecords::GetItemRecord(int index, std::uint8_t* record) const {
    const std::uint8_t* stored = mData.GetItem(index);
    if (!stored)
        return false;
    std::memcpy(record, stored, kItemSize);
    return true;
}

void CGameDataPatchRecords::SetItemRecord(int index, const std::uint8_t* record) {
    mData.SetItemRecord(index, record, kItemSize);
}

int CGameDataPatchRecords::GetMonsterCount() const {
    return mData.GetMonsterCount();
}

bool CGameDataPatchRecords::GetMonsterRecord(int index, std::uint8_t* record) const {
    const std::uint8_t* stored = mData.GetMonster(index);
    if (!stored)
        return false;
    std::memcpy(record, stored, kMonsterSize);
    return true;
}

void CGameDataPatchRecords::SetMonsterRecord(int index, const std::uint8_t* record) {
    mData.SetMonsterRecord(index, record, kMonsterSize);
}
