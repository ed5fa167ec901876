#pragma once
// The body of the Power Cast patch (22) of the DOS games: the spell-power routine of the combat overlay
// gets a chance to raise the power by a die of the caster's class, through a power-bonus routine that
// calls the game's random-number routine, and a third place takes one byte. Nothing is written until the
// three places and the random routine are known; a file patched by the earlier form is upgraded.

class CW6W7PatcherBaseDos;

constexpr int kPowerRoutineSearchSize = 44;
constexpr int kPowerRoutineTemplateSize = 146;
constexpr int kPowerBonusSearchSize = 42;
constexpr int kPowerBonusTemplateSize = 73;
constexpr int kPowerThirdPlaceSize = 24;

int ApplyPowerCastPatch(CW6W7PatcherBaseDos& patcher, int flags);
