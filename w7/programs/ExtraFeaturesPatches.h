#pragma once
// Extra Class/Race Features (24, W7 DOS): classes, monster classes and races get further features. It
// rewrites the feature code of the view, the NPC, melee and maze overlays, the bonus code of the view,
// level-up and the executable, puts a block behind the view's HP regeneration routine (writing that
// routine's first stage when it is missing) and changes level-up's display code.
//
// Encumbrance (27, W6): the maximum encumbrance is recomputed on gaining a level. Its block goes behind
// the class table of the view, which the level hit point table writer first brings into the form the
// patch expects.

class CW6W7PatcherBaseDos;

constexpr int kViewFeaturesSearchSize = 54;
constexpr int kViewFeaturesSecondSearchSize = 42;
constexpr int kViewFeaturesTemplateSize = 75;
constexpr int kNpcFeaturesSearchSize = 42;
constexpr int kNpcFeaturesTemplateSize = 84;
constexpr int kMeleeFeaturesSearchSize = 57;
constexpr int kMeleeFeaturesTemplateSize = 122;
constexpr int kMazeFeaturesSize = 78;
constexpr int kMeleeRollsSearchSize = 71;
constexpr int kMeleeRollsTemplateSize = 288;
constexpr int kMeleeRollsMarkerSize = 7;
constexpr int kFeatureBonusSearchSize = 64;
constexpr int kFeatureBonusTemplateSize = 89;
constexpr int kRegenerationFeatureBlockSize = 24;
constexpr int kLevelUpFeaturesSearchSize = 36;
constexpr int kLevelUpFeaturesTemplateSize = 47;

constexpr int kEncumbranceSearchSize = 20;
constexpr int kEncumbranceBlockSize = 44;

int ApplyExtraFeaturesPatch(CW6W7PatcherBaseDos& patcher, int flags);
int ApplyEncumbrancePatch(CW6W7PatcherBaseDos& patcher, int flags);
