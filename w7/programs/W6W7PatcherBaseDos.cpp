#include "w7/programs/W6W7PatcherBaseDos.h"

#include "w7/programs/PatchTables.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int kDosIds[] = {9, 10, 11, 13, 15, 16, 22, 28, 29, 30, 36};
}

void CW6W7PatcherBaseDos::Apply(int patchId, int flags)
{
    if (std::find(std::begin(kDosIds), std::end(kDosIds), patchId) == std::end(kDosIds)) {
        CW6W7PatcherBase::Apply(patchId, flags);
        return;
    }
    RunPatchTable(patchId, flags);
}

const std::uint8_t* CW6W7PatcherBaseDos::GetPatchData(int patchId)
{
    return patchId == 36 ? GetLevelUpMagicTemplate(Game().IsW6()) : nullptr;
}
