#pragma once
// Rogue Talents (21, W7 DOS): a character whose target is unavailable attacks another available monster,
// groups with hidden monsters show it, and rogue monsters get the rogue features. It rewrites the melee
// overlay's rogue check and attack code, adds its block behind the shared monster set-up block, and
// changes the group display and the target choice. When Diseased Condition was applied before, that
// patch runs again at the end (both change the attack code).

class CW6W7PatcherBaseDos;

constexpr int kRogueMeleeSearchSize = 37;
constexpr int kRogueMeleeTemplateSize = 51;
constexpr int kRogueAttackPatternSize = 33;
constexpr int kGroupDisplaySearchSize = 39;
constexpr int kGroupDisplayTemplateSize = 49;
constexpr int kTargetChoiceSearchSize = 48;
constexpr int kTargetChoiceTemplateSize = 48;
constexpr int kTargetLoadPatternSize = 27;

// With kPatchFlagNested only the melee step runs, as a query (Defences asks whether it is patched).
int ApplyRogueTalentsPatch(CW6W7PatcherBaseDos& patcher, int flags);
