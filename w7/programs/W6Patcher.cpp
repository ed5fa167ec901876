/*
 * Routes a patch id of the W6 game to the function that carries it out. The ids in the list below
 * are handled here, and all others go to the DOS base class. Each function receives the patcher
 * itself along with the caller's flags.
 */
#include "w7/programs/W6Patcher.h"

#include "w7/programs/CharacterDisplayPatch.h"
#include "w7/programs/CombatPatches.h"
#include "w7/programs/ExtraFeaturesPatches.h"
#include "w7/programs/ItemPowerPatch.h"
#include "w7/programs/SpellAndMusicPatches.h"
#include "w7/programs/WeaponEffectsPatch.h"
#include "w7/programs/WeaponEquipPatch.h"

#include <algorithm>
#include <iterator>

namespace {
// An id added here needs its own branch in Apply, or it runs through RunPatchTable.
constexpr int kIds[] = {4, 5, 7, 8, 23, 25, 27};
}

void CW6Patcher::Apply(int patchId, int flags) {
    if (std::find(std::begin(kIds), std::end(kIds), patchId) == std::end(kIds)) {
        CW6W7PatcherBaseDos::Apply(patchId, flags);
        return;
    }
    if (patchId == 4)
        ApplyAffectAllPatch(*this, flags);
    else if (patchId == 5)
        ApplyItemsSpecialPowerPatch(*this, flags);
    else if (patchId == 7)
        ApplyWeaponEquipPatch(*this, flags);
    else if (patchId == 8)
        ApplyCombatInitiativePatch(*this, flags);
    else if (patchId == 23)
        ApplyWeaponEffectsPatch(*this, flags);
    else if (patchId == 27)
        ApplyEncumbrancePatch(*this, flags);
    else if (patchId == 25)
        ApplyCharacterDisplayPatch(*this, flags);
    else
        RunPatchTable(patchId, flags);
}
