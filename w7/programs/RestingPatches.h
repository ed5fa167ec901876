#pragma once
// Resting (34) and Resting Mana Recovery (35), W7 DOS: what an hour of rest recovers. Resting rewrites the
// maze overlay's resting code and the creation overlay's set-up of the recovery fields; Resting Mana
// Recovery the maze overlay's mana loop. Every record field is derived from one found displacement.

class CW6W7PatcherBaseDos;

constexpr int kRestingSearchSize = 30;
constexpr int kRestingTemplateSize = 91;
constexpr int kRestingSetupSearchSize = 32;
constexpr int kRestingSetupTemplateSize = 50;
constexpr int kRestingManaSearchSize = 77;
constexpr int kRestingManaTemplateSize = 66;

int ApplyRestingPatch(CW6W7PatcherBaseDos& patcher, int flags);
int ApplyRestingManaPatch(CW6W7PatcherBaseDos& patcher, int flags);
