#pragma once
// Combat Display (31, W7 DOS): while the party chooses its actions the game shows the party's shields with
// their levels, anti-magic and clouds. It rewrites the action display code of the combat options overlay,
// puts one of its blocks into the space the Missile Weapons patch leaves there (so that patch must be
// applied first), and adds our glyphs to the text font "vbfont0.vga".

class CW6W7PatcherBaseDos;

constexpr int kCombatDisplaySearchSize = 56;
constexpr int kCombatDisplayCallsSearchSize = 31;
// The three blocks, one after another in the table: the display code, the block behind it, and the block
// in the Missile Weapons space.
constexpr int kCombatDisplayCodeSize = 197;
constexpr int kCombatDisplaySecondSize = 59;
constexpr int kCombatDisplayThirdSize = 88;
constexpr int kCombatDisplayBlocksSize =
    kCombatDisplayCodeSize + kCombatDisplaySecondSize + kCombatDisplayThirdSize;

int ApplyCombatDisplayPatch(CW6W7PatcherBaseDos& patcher, int flags);
