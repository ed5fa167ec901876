#pragma once
// Max Previous Level (33, W7 DOS): on gaining a level, half the maximum previous level decides the
// level-dependent values, and the full improvements come only past that level. Both places of the level
// comparison in the level-up and creation overlays are rewritten; level-up also turns three JGE into JG
// and one JG into JGE.

class CW6W7PatcherBaseDos;

constexpr int kLevelCompareSize = 26;
constexpr int kLevelGainCheckSize = 25;
constexpr int kLevelIncrementSize = 21;

int ApplyMaxPreviousLevelPatch(CW6W7PatcherBaseDos& patcher, int flags);
