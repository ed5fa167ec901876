/*
 * Runs the patches of the W7 Gold game: of the numbers in kIds, 3 and 5 have routines of their own
 * and the others use RunPatchTable, while unlisted numbers go to the base class.
 */
#include "w7/programs/W7PatcherGold.h"

#include "w7/programs/ItemPowerPatch.h"
#include "w7/programs/SpellAndMusicPatches.h"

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
    if (patchId == 3)
        ApplySpellbookManaPatch(*this, flags);
    else if (patchId == 5)
        ApplyItemsSpecialPowerPatch(*this, flags);
    else
        RunPatchTable(patchId, flags);
}
