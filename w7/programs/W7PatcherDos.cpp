#include "w7/programs/W7PatcherDos.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int kIds[] = {2, 3, 5, 6, 7, 8, 12, 17, 18, 19, 20, 21, 23, 24, 25, 26, 31, 32, 33, 34, 35};
}

void CW7PatcherDos::Apply(int patchId, int flags)
{
    if (std::find(std::begin(kIds), std::end(kIds), patchId) == std::end(kIds)) {
        CW6W7PatcherBaseDos::Apply(patchId, flags);
        return;
    }
    RunPatchTable(patchId, flags);
}
