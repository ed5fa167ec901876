/*
 * Copies the W6/W7 game-program tables once, at construction, and writes that copy back as a whole
 * only when it differs from the stored tables.
 */
#include "w7/editors/GameTablesWorkingCopy.h"

#include "app/GameData.h"

CGameTablesWorkingCopy::CGameTablesWorkingCopy(CGameData& data) : m_data(data) {
    if (const W7GameTables* stored = data.IsW6W7() ? data.GetGameTables() : nullptr)
        m_copy = std::make_unique<W7GameTables>(*stored);
}

bool CGameTablesWorkingCopy::ReplaceIfChanged() {
    W7GameTables* stored = m_copy ? m_data.GetGameTables() : nullptr;
    if (!stored || *stored == *m_copy)
        return false;
    *stored = *m_copy;
    return true;
}
