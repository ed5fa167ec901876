#pragma once
// Scans of the whole W6/W7 scenario for the places that refer to one item, monster or spell. Each appends
// to the vector it is given (callers clear it first). Results by scan:
//   record index (loot, incident, item, monster); ScriptCommandRef = block * 8 + command;
//   MapEventRef (below); incident action = incident << 16 | action; companion = monster << 16 | chance;
//   quadrant = map << 16 | quadrant.
// The replacing scans rewrite a reference when newValue > 0 and the item looked for is not 0; item 0
// matches every non-zero reference.
//
// MapEventRef: bits 0-7 slot, 8-15 map, 16-23 the slot's quadrant byte, 24-27 its y, 28-31 its x.

#include "w7/maps/W7Map.h"
#include "w7/maps/W7ScenarioRecords.h"

#include <cstdint>
#include <vector>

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

// itemHasSpell tells whether an item record carries a spell at all (the item accessors decide).
void FindItemSpellRefs(IW7ScenarioRecords& records, int spell, std::vector<int>& out,
                       bool (*itemHasSpell)(const W7RecordRef& item));
void FindMonsterSpellRefs(IW7ScenarioRecords& records, int spell, std::vector<int>& out);

// Clear Game Data for one map: both monster sets of every quadrant 0 with chance 100, their monsters 0,
// every cell without walls, display feature, facing and landscape bits, and no events. Stores the map back.
bool ClearStoredMap(IW7ScenarioRecords& records, int map);
