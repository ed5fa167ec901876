#pragma once
// The maintenance tools of the main windows that work on the data store alone: Check And Fix
// Inconsistent Data for both game families, and the pieces of the other commands that need no window
// (the settings that force a restart, the Ctrl+S save, the questions before the main window closes).
//
// Each fix stores a corrected copy through the store's setter, so the change is pending like any edit and
// reaches the disk only with the next save; records that are already right are left alone, so their
// dirty flags stay clear.

#include "app/EntityKinds.h"

#include <string>

class CGameData;

// "1 Monster has been fixed." or "n Monsters have been fixed." (with a line end); empty for 0.
std::wstring FormatFixedCount(int count, EntityKind kind);

// W6/W7: the second loot byte of each monster follows the first; the unused event id 0 of each map is
// cleared. Returns the report lines (empty when nothing was fixed).
std::wstring CheckAndFixW7Data(CGameData& data);
// W8: the stored own index of monsters and facts follows their place; the narrow name of missiles follows
// their wide name. Returns the report lines (empty when nothing was fixed).
std::wstring CheckAndFixW8Data(CGameData& data);
// The whole command after its two questions: the report, or the "nothing detected" text.
std::wstring CheckAndFixReport(CGameData& data);

// The settings a change of which takes effect only after a restart.
struct RestartSettings {
    std::wstring gamePath;
    int gameLanguage = 0;
    int interfaceLanguage = 0;
    bool operator==(const RestartSettings&) const = default;
};
RestartSettings TakeRestartSettings(const CGameData& data);

// Ctrl+S in any window: when the profile lets Ctrl+S save, saves the changes (asking first when the
// profile says so) and returns true (the key is used up); false leaves the key to the window.
bool HandleSaveShortcut(CGameData& data);

// The questions before the main window closes. openWindows counts the main window. True: go on and close
// the editor windows; false: the main window stays (the user cancelled or the save failed).
bool ConfirmMainWindowClose(CGameData& data, int openWindows);
