#pragma once
// The records of a W6/W7 scenario that nothing refers to, for the view of unused entities. Each record
// runs the usage scans in a fixed order and is kept only when none of them finds anything; the first scan
// with a result ends the search for that record. W8 has none.

#include "w7/maps/TextReferenceScans.h"
#include "w7/maps/UsageScans.h"

#include <cstdint>
#include <vector>

// Items 1 to count - 1 (item 0 is no item) that no loot, rule table, program list, incident action,
// script command or map event names. tables may be null (the rule tables are then not looked at).
std::vector<int> FindUnusedItems(IW7ScenarioRecords& records, const W7StartingItemTables* tables);

// Monsters 1 to count - 1 that no script, map event, companion entry of another monster, incident,
// quadrant or summon list names. A monster that only calls itself as a companion (in one entry or both)
// counts as unused.
std::vector<int> FindUnusedMonsters(IW7ScenarioRecords& records);

// The first codes of the texts, not game-internal, that no readable item, incident, script command or
// map event refers to.
std::vector<std::uint16_t> FindUnusedTexts(TextScanContext& context);
