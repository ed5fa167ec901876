#pragma once
// The rows a loot shows in the lists of the loot, incident and monster editors: one per entry that gives
// something, named after what it gives, with its chance (or delay) beside it. An item entry that covers
// several items offers the whole range as the row's alternatives.

#include <string>
#include <vector>

class CGameData;
struct DecodedLoot;

struct LootEntryRow {
    std::wstring name;
    std::wstring value;
    int image = -1; // in the item picture list
    int data = 0;   // the first item; kNoItemRow for rows that stand for no item
    // Item ranges: every item of the range with its picture.
    std::vector<std::wstring> rangeNames;
    std::vector<int> rangeImages;
};

// experienceWord names the experience amount; with showEmpty a loot that gives nothing shows one
// "EMPTY" row at 100 percent.
std::vector<LootEntryRow> BuildLootEntryRows(CGameData& data, const DecodedLoot& loot, bool showEmpty,
                                             const std::wstring& experienceWord);
