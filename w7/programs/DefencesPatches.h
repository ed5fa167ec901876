#pragma once
// Defences (19) and Damage Reduction (20), W7 DOS. Defences rewrites the armour class code of character
// creation, level-up, the character view, the melee and combat overlays and the executable (with the
// attribute and skill caps in front of the evasion code), and adds its block behind the shared monster
// set-up block. Damage Reduction replaces the combat overlay's hit and penetration roll and works with
// the armour class routine in either its game or its Defences form.

class CW6W7PatcherBaseDos;

constexpr int kEvasionSearchSize = 38;
constexpr int kEvasionTemplateSize = 170;
constexpr int kLevelUpDefenceSize = 62;
constexpr int kViewArmourSize = 23;
constexpr int kViewDefenceSearchSize = 59;
constexpr int kViewDefenceTemplateSize = 75;
constexpr int kViewDefenceJumpBlockSize = 14;
constexpr int kMeleeDefenceSize = 37;
constexpr int kExeDefenceSearchSize = 30;
constexpr int kExeDefenceBlockSize = 21;
constexpr int kArmourRoutineSearchSize = 36;
constexpr int kArmourRoutineTemplateSize = 160;
constexpr int kArmourBonusSize = 23;
constexpr int kArmourPenaltySize = 25;
constexpr int kDamageRollSearchSize = 40;
constexpr int kDamageRollTemplateSize = 223;
constexpr int kDamageReductionPatternSize = 26;

int ApplyDefencesPatch(CW6W7PatcherBaseDos& patcher, int flags);
int ApplyDamageReductionPatch(CW6W7PatcherBaseDos& patcher, int flags);
// Defences' change of the character view alone (HP Regeneration builds on it).
int RunDefencesViewStep(CW6W7PatcherBaseDos& patcher, int flags);
