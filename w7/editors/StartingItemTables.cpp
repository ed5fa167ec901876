/*
 * Copies the starting items of each class, then those of the race, from the rule tables into one
 * structure.
 */
#include "w7/editors/StartingItemTables.h"

#include "app/GameData.h"
#include "w7/programs/W7GameTables.h"

bool GetStartingItemTables(const CGameData& data, W7StartingItemTables& tables) {
    const W7GameTables* gameTables = data.IsW8() ? nullptr : data.GetGameTables();
    if (!gameTables)
        return false;
    for (int c = 0; c < kW7ClassCount; ++c) {
        const auto items = gameTables->GetClassStartingItems(c);
        // std::copy checks no sizes, so the target row must be at least as long as the class's
        // list.
        std::copy(items.begin(), items.end(), tables.classes[std::size_t(c)].begin());
    }
    const auto race = gameTables->GetRaceStartingItems();
    std::copy(race.begin(), race.end(), tables.race.begin());
    return true;
}
