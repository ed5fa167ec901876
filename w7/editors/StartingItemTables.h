#pragma once
// The starting items that the usage scans look for in the rule tables of the game programs.

#include "w7/maps/UsageScans.h"

class CGameData;

// Copies the classes' and the race's starting items of the loaded game into tables; false (tables left
// alone) while the game programs' tables are not loaded, as in W8.
bool GetStartingItemTables(const CGameData& data, W7StartingItemTables& tables);
