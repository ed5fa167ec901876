/*
 * Merges the two 12-entry monster sets of a quadrant into one list, counting how often each set
 * names a monster, and turns the counts into percentages weighted by the quadrant's chance. The
 * letter lookup maps a key back to a row of that list.
 */
#include "w7/maps/EncounterList.h"

#include <algorithm>

std::vector<EncounterEntry> BuildEncounterList(const W7Map& map, int quadrant) {
    std::vector<EncounterEntry> entries;
    if (quadrant < 0 || quadrant >= map.Dims().quadrants)
        return entries;
    // The model reads the second set for which = 1 and the first set for any other value.
    const std::uint8_t* first = map.GetQuadrantSetMonsters(quadrant, 2);
    const std::uint8_t* second = map.GetQuadrantSetMonsters(quadrant, 1);
    const int chance = map.GetQuadrantChance(quadrant);
    auto count = [&entries](int monster, bool inFirst) {
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [monster](const EncounterEntry& e) { return e.monster == monster; });
        if (found == entries.end())
            found = entries.insert(entries.end(), EncounterEntry{monster, 0, 0, 0});
        ++(inFirst ? found->countFirst : found->countSecond);
    };
    // A set number beyond the map's sets names no monsters.
    for (int i = 0; i < 12; ++i) {
        if (first)
            count(first[i], true);
        if (second)
            count(second[i], false);
    }
    // The chance is that of the first set, the rest falls to the second. With chance 60, a monster
    // named 3 times in the first set and 2 times in the second gets 15 + 6.67 = 21.67 percent.
    for (EncounterEntry& e : entries)
        e.probability = e.countFirst * chance / 12.0 + e.countSecond * (100 - chance) / 12.0;
    std::stable_sort(entries.begin(), entries.end(), [](const EncounterEntry& a, const EncounterEntry& b) {
        return a.probability > b.probability;
    });
    return entries;
}

int EncounterRowOfLetter(wchar_t letter, int rows) {
    if (letter >= L'a' && letter <= L'z')
        letter = wchar_t(letter - L'a' + L'A');
    const int row = int(letter - L'A');
    // Two sets of 12 give at most 24 rows, so X is the last letter that can match; 'c' gives row 2
    // if there are that many rows.
    return row >= 0 && row < rows && row < 24 ? row : -1;
}
