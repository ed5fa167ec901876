#pragma once
// Swapping two W6/W7 items where the scenario names them: script commands, map events and incident
// actions. Every reference to either item is found first and only then rewritten, each to the other item,
// so no temporary item number is ever written. A swap that would put an item into a field too narrow for
// it (the one-byte item of W6 command 42) is refused before anything is written.
// Loot ranges and NPC theft events name items by position or by a fixed offset and are left alone; the
// game programs' own tables are not scenario records and are left alone too.

#include "w7/maps/UsageScans.h"

#include <vector>

// Where two items are named in the scenario (both items together, each place once).
struct ItemSwapReferences {
    std::vector<int> scripts;   // block * 8 + command
    std::vector<int> mapEvents; // MapEventRef
    std::vector<int> incidents; // incident << 16 | action
    // Places the swap does not rewrite: loot records whose ranges hold either item, and NPC theft events.
    std::vector<int> loot;
    int npcTheftEvents = 0;
    // W6 commands of type 42 whose one-byte parameter names one of the two items while the other item does
    // not fit a byte. Such a command cannot be rewritten, so the swap is refused while any is listed.
    std::vector<int> unfitScripts;
};

// Nothing for item 0 (it stands for every item in the scans) or for a == b.
ItemSwapReferences CollectItemSwapReferences(IW7ScenarioRecords& records, int a, int b);
// Rewrites every collected reference to a as b and to b as a; false (nothing written) for item 0, a == b
// or when a reference cannot hold the other item (unfitScripts).
bool SwapItemReferences(IW7ScenarioRecords& records, int a, int b);
// Whether the game programs use a or b by themselves or as starting items (never in W6).
bool ItemsUsedByGamePrograms(const IW7ScenarioRecords& records, const W7StartingItemTables* tables, int a,
                             int b);
