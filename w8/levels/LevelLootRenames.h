#pragma once
// Carries renamed loot tables into the level files: every location's ".sts" that names an old table is
// rewritten with the new name when the game is saved.

#include "app/W8GameStore.h"

#include <memory>
#include <vector>

class CW8LevelStates;

// Applies the renames, in order, to the ".sts" file of every level and writes each changed file (with
// its report line). False when a changed file could not be written.
bool ApplyLootRenamesToLevels(CW8LevelStates& states, CW8GameStore& store,
                              const std::vector<W8LootRename>& renames, std::vector<W8FileReport>& reports);
// Makes the store's save carry its pending loot renames into the level files, through level states of the
// store made here and owned by its save; returns them for the game's services to name
// (GameDataServices::w8LevelStates, which GetW8LevelStates reads).
std::shared_ptr<CW8LevelStates> InstallLevelLootRenames(CW8GameStore& store);
// The level states the application's game names while their store lives; null without them.
CW8LevelStates* GetW8LevelStates();
