/*
 * Routes a numbered patch of the W7 DOS game to the code that carries it out. Apply first looks
 * the number up in kIds: numbers outside the list go to the base class, those with a routine of
 * their own go through the switch, and the remaining ones run through RunPatchTable. Each routine
 * gets the patcher itself and the flags as they came in.
 */
#include "w7/programs/W7PatcherDos.h"

#include "w7/programs/CharacterDisplayPatch.h"
#include "w7/programs/CombatDisplayPatch.h"
#include "w7/programs/CombatPatches.h"
#include "w7/programs/DefencesPatches.h"
#include "w7/programs/DiseasedConditionPatch.h"
#include "w7/programs/ExtraFeaturesPatches.h"
#include "w7/programs/HpRegenerationPatch.h"
#include "w7/programs/ItemPowerPatch.h"
#include "w7/programs/MaxPreviousLevelPatch.h"
#include "w7/programs/RestingPatches.h"
#include "w7/programs/RogueTalentsPatch.h"
#include "w7/programs/SpellAndMusicPatches.h"
#include "w7/programs/WeaponEffectsPatch.h"
#include "w7/programs/WeaponEquipPatch.h"

#include <algorithm>
#include <iterator>

namespace {
// The switch sees only numbers listed here, so a new case needs its number in this list as well.
// 2, 12 and 17 are listed without a case and therefore reach the default branch.
constexpr int kIds[] = {2, 3, 5, 7, 8, 12, 17, 18, 19, 20, 21, 23, 24, 25, 26, 31, 32, 33, 34, 35};
} // namespace

void CW7PatcherDos::Apply(int patchId, int flags) {
    // A number such as 4 ends here in the base class; without the return it would go on to the
    // default branch and run as a table patch too.
    if (std::find(std::begin(kIds), std::end(kIds), patchId) == std::end(kIds)) {
        CW6W7PatcherBaseDos::Apply(patchId, flags);
        return;
    }
    switch (patchId) {
    case 3:
        ApplySpellbookManaPatch(*this, flags);
        return;
    case 5:
        ApplyItemsSpecialPowerPatch(*this, flags);
        return;
    case 7:
        ApplyWeaponEquipPatch(*this, flags);
        return;
    case 8:
        ApplyCombatInitiativePatch(*this, flags);
        return;
    case 18:
        ApplyMonsterCombatPatch(*this, flags);
        return;
    case 19:
        ApplyDefencesPatch(*this, flags);
        return;
    case 20:
        ApplyDamageReductionPatch(*this, flags);
        return;
    case 21:
        ApplyRogueTalentsPatch(*this, flags);
        return;
    case 23:
        ApplyWeaponEffectsPatch(*this, flags);
        return;
    case 24:
        ApplyExtraFeaturesPatch(*this, flags);
        return;
    case 25:
        ApplyCharacterDisplayPatch(*this, flags);
        return;
    case 32:
        ApplyHpRegenerationPatch(*this, flags);
        return;
    case 33:
        ApplyMaxPreviousLevelPatch(*this, flags);
        return;
    case 34:
        ApplyRestingPatch(*this, flags);
        return;
    case 35:
        ApplyRestingManaPatch(*this, flags);
        return;
    case 26:
        ApplyDiseasedConditionPatch(*this, flags);
        return;
    case 31:
        ApplyCombatDisplayPatch(*this, flags);
        return;
    default:
        RunPatchTable(patchId, flags);
    }
}
