#pragma once
// Combat Initiative (8, W6 and W7 DOS) and Monster Combat (18, W7 DOS). Combat Initiative rewrites the
// extra-attack check of the combat options (W7 DOS also the end-of-round initiative, the level's share of
// the base initiative in creation and level-up, and a stack byte of the melee overlay). Monster Combat
// rewrites the monsters' attack choice and target, and caps their spell and special attack power, also
// bringing an earlier form of the cap up to date.

class CW6W7PatcherBaseDos;

constexpr int kInitiativeSearchSize = 94;
constexpr int kInitiativeRoundSize = 54;
constexpr int kInitiativeLevelGuardSize = 5;
constexpr int kInitiativeLevelSize = 25;
constexpr int kInitiativeMeleeSize = 33;
constexpr int kMonsterAttackSearchSize = 60;
constexpr int kMonsterAttackRangePatternSize = 26;
constexpr int kMonsterAttackSpellPatternSize = 33;
constexpr int kMonsterChoiceSearchSize = 51;
constexpr int kMonsterChoiceTemplateSize = 101;
constexpr int kMonsterTargetSize = 38;
constexpr int kMonsterAttackExitSize = 58;
constexpr int kMonsterSurpriseSize = 20;
constexpr int kMonsterBackstabSize = 24;
constexpr int kPowerCapSearchSize = 43;
constexpr int kPowerCapTemplateSize = 78;
constexpr int kPowerCapPatternSize = 30;

int ApplyCombatInitiativePatch(CW6W7PatcherBaseDos& patcher, int flags);
int ApplyMonsterCombatPatch(CW6W7PatcherBaseDos& patcher, int flags);
