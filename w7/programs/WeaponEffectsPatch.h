#pragma once
// Weapon Effects (23, W6 and W7 DOS): the weapon effect Sleep becomes Insanity (W6 also Shred Nausea; in
// W7 Disease can give two conditions). The combat overlay's call that applies a weapon effect is
// rewritten and jumps to new code written over a second routine; the effects' game texts are renamed
// once the programs are written.

class CW6W7PatcherBase;

constexpr int kWeaponEffectSearchSize = 30;
constexpr int kWeaponEffectCallPatternSize = 27;
constexpr int kW6WeaponEffectRoutineSize = 21;
constexpr int kW6WeaponEffectTemplateSize = 114;
constexpr int kW7WeaponEffectRoutineSize = 23;
constexpr int kW7WeaponEffectTemplateSize = 85;

int ApplyWeaponEffectsPatch(CW6W7PatcherBase& patcher, int flags);
