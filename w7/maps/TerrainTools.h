#pragma once
// The rules of the terrain manager without its window: the terrain types and style of each map, which
// tools and display features a map offers (all of them in Advanced Mode), and what a paint with a tool
// writes into the manager's own copy of the map and which quadrants must then be drawn again.

#include "w7/maps/W7Map.h"

#include <string>
#include <vector>

// Tools of the terrain manager: 1..8 the wall codes 0..7, 9..11 the landscape layers 0..2, 12 the battle
// mask, 13 the display feature; 0 none.
enum TerrainTool : int {
    kToolNone = 0,
    kToolFirstWall = 1,
    kToolLastWall = 8,
    kToolLayer0 = 9,
    kToolLayer2 = 11,
    kToolBattleMask = 12,
    kToolFeature = 13,
};

struct MapTerrainTypes {
    int defaultType = 0;
    int layers[3] = {0, 0, 0};
    int style = 0; // W7 map style 1..6; 0 in W6
};
MapTerrainTypes GetMapTerrainTypes(W7Layout layout, int map);
// The name of a terrain type from the program's list; empty for a type beyond it.
std::wstring GetTerrainName(int type);

struct TerrainAvailability {
    bool layers[3] = {true, true, true};
    bool wallTools[8] = {true, true, true, true, true, true, true, true};
    // The display-feature codes offered, in list order; code 0 ("<none>") first.
    std::vector<int> featureCodes;
};
// W6 offers wall tools 1..4, layers 0 and 1 and feature codes 0..15 whatever the mode.
TerrainAvailability GetTerrainAvailability(W7Layout layout, int map, bool advanced);

// What one paint message did.
struct TerrainPaint {
    bool changed = false;
    std::vector<int> redraw; // quadrants to draw again, each once
    int pickedFeature = -1;  // the right button with the feature tool: the cell's code
};

// Paints at a cell of the map with a tool; feature is the code chosen in the list (-1: none chosen,
// the feature tool then writes nothing). Cells outside the map change nothing.
TerrainPaint PaintTerrain(W7Map& map, int tool, const W7MapCellPos& cell, bool leftButton, int feature);

// The cursor picture of the terrain view for a tool (resources 157..203); feature is the code chosen for
// the feature tool. 0 for no tool (the standard arrow).
int GetTerrainCursorResource(W7Layout layout, int map, int tool, int feature);
