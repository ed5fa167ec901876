/*
 * Changes a quadrant's monster set choice and chance, calling the map's setters only for a real
 * change.
 */
#include "w7/maps/QuadrantTools.h"

#include <algorithm>

int StepQuadrantChance(W7Map& map, int quadrant, int delta) {
    if (quadrant < 0 || quadrant >= map.Dims().quadrants)
        return 0;
    // From 95 a step of 10 ends at 100; repeating it finds no difference and writes nothing.
    const int chance = std::clamp(map.GetQuadrantChance(quadrant) + delta, 0, 100);
    if (chance != map.GetQuadrantChance(quadrant))
        map.SetQuadrantChance(quadrant, chance);
    return chance;
}

bool ChooseQuadrantMonsterSet(W7Map& map, int quadrant, int which, int set) {
    if (quadrant < 0 || quadrant >= map.Dims().quadrants || set < 0 || set >= map.Dims().monsterSets ||
        map.GetQuadrantMonsterSet(quadrant, which) == set)
        return false;
    map.SetQuadrantMonsterSet(quadrant, which, set);
    return true;
}
