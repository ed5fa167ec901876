#pragma once
// Diseased Condition (26, W7 DOS): a diseased creature no longer recovers from its passing ailments each
// round nor regains stamina while asleep. The ailment loop goes over the routine the melee attack code
// leads to, a stamina guard goes behind the attack code (into the NOPs Rogue Talents leaves there when
// that patch came first), and the combat overlay's stamina gain checks the disease too.

class CW6W7PatcherBaseDos;

constexpr int kAilmentLoopSize = 41;
constexpr int kStaminaGuardBlockSize = 23;
constexpr int kCombatStaminaSize = 23;

int ApplyDiseasedConditionPatch(CW6W7PatcherBaseDos& patcher, int flags);
