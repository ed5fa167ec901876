#include "w7/programs/W6Patcher.h"

#include "w7/programs/SpellAndMusicPatches.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int kIds[] = {4, 5, 7, 8, 23, 25, 27};
}

void CW6Patcher::Apply(int patchId, int flags) {
    if (std::find(std::begin(kIds), std::end(kIds), patchId) == std::end(kIds)) {
        CW6W7PatcherBaseDos::Apply(patchId, flags);
        return;
    }
    if (patchId == 4)
        ApplyAffectAllPatch(*this, flags);
    else
        RunPatchTable(patchId, flags);
}
