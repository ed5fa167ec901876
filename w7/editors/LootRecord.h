#pragma once
// The decoded form of a W6/W7 loot record, as the loot lists and the loot editor read it: the entries in
// order (six in W6, eight in W7) with their values sign-extended, then the trap part. Every call returns
// its own copy.

#include "app/W7Records.h"

#include <cstdint>
#include <vector>

class CGameData;

enum LootKind : int {
    kLootNone = 0,
    kLootGold = 1,
    kLootItem = 2,
    kLootAdvancedItem = 3, // the chance byte holds a delay code d of d * 5 + 1 days
    kLootExperience = 4,
};
inline constexpr int kLootKindCount = 5;

struct LootEntry {
    int kind = 0;
    int chance = 0;
    int valueA = 0; // items: the first item; gold: the maximum; experience: the amount
    int valueB = 0; // items: how many consecutive items; gold: the minimum
};

struct DecodedLoot {
    std::vector<LootEntry> entries;
    std::uint32_t trapBits = 0;
    int trapLevel = 0;      // W6: always 0; W7: 0 to 50
    int chestOrExplode = 0; // W6: the chest; W7: 2 explodes anyway, 1 does not
};

// The days of a delay code and back: code d means d * 5 + 1 days.
int LootDelayDays(int code);
int LootDelayCode(int days);
// What a typed delay keeps: at most 501 days, else 6, 11, 16, ... rounded down, at least 6.
int SnapLootDelay(int days);

DecodedLoot DecodeLootRecord(const W7RecordRef& record);
// The stored loot of an index taken as one byte (the records refer to loot by a byte); an index the
// store does not hold decodes as empty entries.
DecodedLoot GetLootOfIndex(CGameData& data, int loot);
