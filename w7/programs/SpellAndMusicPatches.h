#pragma once
// The bodies of Learning Spells from Spellbooks (3: W7 DOS and Gold), 'Affect All' Spells Inefficiency
// (4: W6) and Bard's Music (6: W6 and W7 DOS; Gold's runs from its table). Each fills its template or
// replacement from the found code; Bard's Music gives the unpatched code back on a revert. A place read
// from the found code outside the file is a Patch Error and nothing is written.

class CW6W7PatcherBase;

constexpr int kSpellbookSearchSize = 27;
constexpr int kSpellbookTemplateSize = 180;
constexpr int kGoldSpellbookSearchSize = 31;
constexpr int kGoldSpellbookTemplateSize = 192;
constexpr int kAffectAllSearchSize = 35;
constexpr int kAffectAllPatchedSize = 32;
constexpr int kW6BardsMusicSize = 82;
constexpr int kW7BardsMusicSize = 84;

int ApplySpellbookManaPatch(CW6W7PatcherBase& patcher, int flags);
int ApplyAffectAllPatch(CW6W7PatcherBase& patcher, int flags);
int ApplyBardsMusicPatch(CW6W7PatcherBase& patcher, int flags);
