#include "w7/editors/GameTablesWorkingCopy.h"

#include "app/GameData.h"

CGameTablesWorkingCopy::CGameTablesWorkingCopy(CGameData& data) : mData(data) {
    if (const W7GameTables* stored = data.IsW6W7() ? data.GetGameTables() : nullptr)
        mCopy = std::make_unique<W7GameTables>(*stored);
}

bool CGameTablesWorkingCopy::ReplaceIfChanged() {
    W7GameTables* stored = mCopy ? mData.GetGameTables() : nullptr;
    if (!stored || *stored == *mCopy)
        return false;
    *stored = *mCopy;
    return true;
}
