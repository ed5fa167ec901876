#pragma once
// The random encounters of one quadrant as the map editor lists them: every monster of the quadrant's two
// monster sets once, with the chance of meeting it, most likely first.

#include "w7/maps/W7Map.h"

#include <vector>

struct EncounterEntry {
    int monster = 0;
    int countFirst = 0;     // entries of the first set naming the monster
    int countSecond = 0;    // entries of the second set
    double probability = 0; // percent
};

// Entries in the order of first appearance (first set entry i, then second set entry i), sorted by
// probability, highest first; equal chances keep that order. Empty for a quadrant outside the map.
std::vector<EncounterEntry> BuildEncounterList(const W7Map& map, int quadrant);
// The letter of row i across both encounter lists ('A' for the first).
inline wchar_t EncounterLetter(int row) {
    return wchar_t(L'A' + row);
}
// The row a Shift+letter opens, -1 for a letter beyond the rows.
int EncounterRowOfLetter(wchar_t letter, int rows);
