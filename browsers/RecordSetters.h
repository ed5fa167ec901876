#pragma once
// Setters that do more than copy a record back into the store: the W8 loot-table rename, the W6/W7 map
// with its two parts, one script command, the W8 interface strings that grow on demand, and the copy of
// an encounter table. Each raises exactly the dirty flag of what it changed; nothing reaches the disk
// before the store's SaveAll.

#include <cstdint>
#include <string>

class CGameData;

// Stores a W8 loot table. A new name (other than by letter case) is refused when another table already
// has it, so a name keeps naming one table; otherwise the levels that name the old table follow at the
// next save. False (nothing stored) when refused or for an index outside the tables.
bool SetW8ItemTableRecord(CGameData& data, int index, const std::uint8_t* record);

// Which parts of a map SetMapRecord changed.
enum MapPartsChanged : int { kMapPartANone = 0, kMapPartAChanged = 1, kMapPartBChanged = 2 };
// Stores the two parts of a W6/W7 map, each only when its bytes differ (an unchanged map raises no flag).
// Returns the parts changed; -1 for a map outside the table.
int SetMapRecord(CGameData& data, int map, const std::uint8_t* partA, const std::uint8_t* partB);

// One 4-byte command of a W6/W7 script block; false outside the blocks or the block's eight commands.
bool SetScriptCommandAt(CGameData& data, int block, int command, std::uint32_t value);

// Entry index of the W8 interface strings; a missing entry is made first, with placeholders
// "<String n>" for every entry up to it. False when no W8 game is loaded or the index is negative.
bool SetW8StringGrowing(CGameData& data, int index, const std::wstring& text);

// A new encounter table holding a copy of table source; its index, or -1.
int NewW8EncounterTableFrom(CGameData& data, int source);
