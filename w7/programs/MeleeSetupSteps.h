#pragma once
// Steps of the W7 melee overlay that several patches share. Defences and Rogue Talents both rewrite the
// code that sets up a monster at the start of a combat (the set-up block) and add a block of their own
// into the room the rewrite leaves behind it, in either order; Rogue Talents, Combat Initiative and
// Diseased Condition find the melee attack code.

#include <cstddef>
#include <cstdint>

class CW6W7PatcherBaseDos;

constexpr int kMonsterSetupSearchSize = 40;
constexpr int kMonsterSetupTemplateSize = 103;
// The region the set-up block may fill ends this far after the found code.
constexpr int kMonsterSetupRegionSize = 232;
constexpr int kRogueTalentsBlockSize = 42;
constexpr int kDefencesBlockSize = 37;
constexpr int kMeleeAttackSearchSize = 43;
constexpr int kMeleeAttackTemplateSize = 302;

// The set-up block: writes it over the found code (unless querying), its two calls aimed at the combat
// overlay's routine. Gives the found place and the region end (file offsets, -1 when not found). Merges
// its status into the melee overlay's and returns it.
int WriteMonsterSetupBlock(CW6W7PatcherBaseDos& patcher, int flags, std::ptrdiff_t& place,
                           std::ptrdiff_t& regionEnd);
// The set-up block, then the patch's own block behind it (after the other patch's block when that is
// there already); 6 when the block is found behind the set-up block.
int AddRogueTalentsBlock(CW6W7PatcherBaseDos& patcher, int flags, bool add);
int AddDefencesBlock(CW6W7PatcherBaseDos& patcher, int flags, bool add);

// The melee attack code: the engine's find step (3 unpatched, 6 the form Rogue Talents writes). Gives
// its place, the routine its jump leads to and its byte 5 (a stack displacement), as file offsets and a
// byte. Does not merge the status.
struct MeleeAttackSite {
    std::ptrdiff_t place = -1;
    std::ptrdiff_t jumpTarget = -1;
    int stackByte = 0;
};
int FindMeleeAttackRoutine(CW6W7PatcherBaseDos& patcher, MeleeAttackSite& site);
