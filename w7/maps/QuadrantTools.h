#pragma once
// The rules of the quadrant manager without its window: the chance of a quadrant's first monster set,
// stepped within 0..100, and the choice of its two sets, written only when it changes.

#include "w7/maps/W7Map.h"

// The first set is which = 2, the second which = 1, as the map model counts them.
inline constexpr int kFirstMonsterSet = 2;
inline constexpr int kSecondMonsterSet = 1;

// Steps the chance by delta, kept within 0..100; returns the new chance.
int StepQuadrantChance(W7Map& map, int quadrant, int delta);
// Stores the set number when it differs from the stored one; false when nothing was written.
bool ChooseQuadrantMonsterSet(W7Map& map, int quadrant, int which, int set);
