#pragma once
// Fills combos and lists with the names of records the games do not name themselves: the W6/W7 maps and
// the loot records (the user's names of them; W8 loot tables by their own names). Each filler empties the
// control first.

#include <cstdint>
#include <string>
#include <vector>

class CExtListCtrl;
class CGameData;
class CRecordNameFiles;
class wxWindow;

// The name of loot record index: W8 the loot table's name, W6/W7 the user's name of it.
std::wstring GetLootRecordName(CGameData& data, const CRecordNameFiles& names, int index);

// Added: "{nn} name" of every W6/W7 map.
void FillMapCombo(wxWindow* dialog, int id, CGameData& data, const CRecordNameFiles& names);
// Added: every loot record's name into both combos; the one sorted by name keeps the index as data.
void FillLootCombos(wxWindow* dialog, int byPositionId, int byNameId, CGameData& data,
                    const CRecordNameFiles& names);
// One row per loot number, at the position the number gives (or the end), with the loot's name, the loot
// picture and the number as data; then the columns are sized.
void FillLootList(CExtListCtrl* list, CGameData& data, const CRecordNameFiles& names,
                  const std::vector<std::int32_t>& loots);
