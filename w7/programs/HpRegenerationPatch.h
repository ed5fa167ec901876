#pragma once
// HP Regeneration (32, W7 DOS): the regeneration values of equipped items add up. It builds on Defences'
// change of the character view (applied first when missing), then rewrites the view's regeneration code,
// the executable's regeneration set-up, and a two-stage step in the view and the executable.

#include <cstdint>

class CW6W7PatcherBaseDos;

constexpr int kRegenerationViewSize = 21;
constexpr int kRegenerationSetupSize = 41;
constexpr int kRegenerationStageSize = 36;
constexpr int kRegenerationStageRegion = 67;

int ApplyHpRegenerationPatch(CW6W7PatcherBaseDos& patcher, int flags);

// For Extra Class/Race Features, which puts a block behind the view's regeneration routine: whether this
// program carries the patch's bytes, the view's first regeneration stage (run with the flags), and the
// routine in the view (the loaded file), in its first or final form; null when it is not there.
bool HpRegenerationKnown(const CW6W7PatcherBaseDos& patcher);
int RunHpRegenerationViewStage(CW6W7PatcherBaseDos& patcher, int flags);
std::uint8_t* FindHpRegenerationViewRoutine(CW6W7PatcherBaseDos& patcher);
