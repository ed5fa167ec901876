#pragma once
// The class and race dialogs edit a private copy of the store's game-program tables: taken when the dialog
// opens, changed freely, and put in place of the store's tables as a whole only when the user confirms and
// something differs; dropping it changes nothing.

#include "w7/programs/W7GameTables.h"

#include <memory>

class CGameData;

class CGameTablesWorkingCopy {
public:
    explicit CGameTablesWorkingCopy(CGameData& data);

    // False when the store has no tables (the programs were not read).
    bool IsUsable() const { return m_copy != nullptr; }
    W7GameTables& Tables() { return *m_copy; }
    const W7GameTables& Tables() const { return *m_copy; }
    // Puts the copy in place of the store's tables when they differ (its dirty bits go with it, so the
    // save writes the changed tables); true when it did.
    bool ReplaceIfChanged();

private:
    CGameData& m_data;
    std::unique_ptr<W7GameTables> m_copy;
};
