#pragma once
// Shape tests on the four walls of a cell, for the cell picture rules: one side different from the other
// three, or two neighbouring sides different from the other two.

#include "w7/maps/W7Map.h"

// Exactly one side holds a and the three others hold b.
bool IsWallShapeOneSide(const W7MapCellWalls& walls, int a, int b);
// Two neighbouring sides hold a and the two others b (opposite sides are no corner).
bool IsWallShapeCorner(const W7MapCellWalls& walls, int a, int b);
