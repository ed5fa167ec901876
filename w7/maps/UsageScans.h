#pragma once
// Scans of the whole W6/W7 scenario for the places that refer to one item, monster or spell. Each appends
// to the vector it is given (callers clear it first). Results by scan:
//   record index (loot, incident, item, monster); ScriptCommandRef = block * 8 + command;
//   MapEventRef (below); incident action = incident << 16 | action; companion = monster << 16 | chance;
//   quadrant = map << 16 | quadrant; class index 0..13, race marker 5 and internal marker 0 (FindItemUsages);
//   spell number (FindMonsterUsages).
// The replacing scans rewrite a reference when newValue > 0 and the item looked for is not 0; item 0
// matches every non-zero reference.
//
// MapEventRef: bits 0-7 slot, 8-15 map, 16-23 the slot's quadrant byte, 24-27 its y, 28-31 its x.

#include "w7/maps/W7Map.h"
#include "w7/maps/W7ScenarioRecords.h"

#include <array>
#include <cstdint>
#include <vector>

// The starting items of the rule tables inside the game program: seven item numbers for each of the 14
// classes and for the one race that has any. The owner of the game tables fills it in.
struct W7StartingItemTables {
    std::array<std::array<std::int32_t, 7>, 14> classes{};
    std::array<std::int32_t, 7> race{};
};

int MakeMapEventRef(const std::uint8_t* partB, W7Layout layout, int map, int slot);
void DecodeUsageRef(int ref, int& map, int& slot, W7MapCellPos& cell);

void ScanScriptItemRefs(IW7ScenarioRecords& records, int item, std::vector<int>& out, int newValue);
void ScanMapEventItemRefs(IW7ScenarioRecords& records, int item, std::vector<int>& out, int newValue);
void ScanIncidentItemRefs(IW7ScenarioRecords& records, int item, std::vector<int>& out, int newValue);
void FindLootItemRefs(IW7ScenarioRecords& records, int item, std::vector<int>& out);

void FindScriptMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out);
void FindMapEventMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out);
void FindCompanionMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out);
void FindIncidentMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out);
void FindQuadrantMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out);

// References of an item outside the scenario records: classes whose starting items hold it (W6 looks at
// the first five, W7 at all seven), the race marker 5 when the race's starting items hold it (W7), and the
// marker 0 when the W7 program uses the item by itself. Item 0 lists every class, the race and the marker.
// Without tables only the program's own list is looked at.
void FindItemUsages(const IW7ScenarioRecords& records, const W7StartingItemTables* tables, int item,
                    std::vector<int>& classes, std::vector<int>& races, std::vector<int>& internal);
// The spells whose summon lists hold the monster, in list order.
void FindMonsterUsages(const IW7ScenarioRecords& records, int monster, std::vector<int>& out);
// Whether the W7 program places the monster by itself (never in W6 and W8).
bool IsGameInternalMonster(GameKind game, int monster);

// itemHasSpell tells whether an item record carries a spell at all (the item accessors decide).
void FindItemSpellRefs(IW7ScenarioRecords& records, int spell, std::vector<int>& out,
                       bool (*itemHasSpell)(const W7RecordRef& item));
void FindMonsterSpellRefs(IW7ScenarioRecords& records, int spell, std::vector<int>& out);

// Clear Game Data for one map: both monster sets of every quadrant 0 with chance 100, their monsters 0,
// every cell without walls, display feature, facing and landscape bits, and no events. Stores the map back.
bool ClearStoredMap(IW7ScenarioRecords& records, int map);
