#include "w7/programs/W7PatcherGold.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int kIds[] = {2, 3, 5, 6, 11, 13, 14, 15, 16, 17};
}

void CW7PatcherGold::Apply(int patchId, int flags) {
    if (std::find(std::begin(kIds), std::end(kIds), patchId) == std::end(kIds)) {
        CW6W7PatcherBase::Apply(patchId, flags);
        return;
    }
    RunPatchTable(patchId, flags);
}
