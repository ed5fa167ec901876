/*
 * Turns the class and race rules in force into display text. The id functions choose feature
 * numbers from the game kind, the applied patches and the level-up magic table; the name and text
 * functions then load the strings for those numbers and fill in values. Because patches are
 * queried on each call, the result can change as soon as a patch is applied.
 */
#include "w7/programs/GameRuleTexts.h"

#include "resources/StringIds.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/ProgramVocabulary.h"
#include "w7/programs/W7GameTables.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"

#include <cwctype>

namespace {

// These go to IsPatchApplied unchanged, so each value must equal the patch's number in the
// catalogue.
enum PatchIds : int {
    kBardsMusic = 6,
    kWeaponEquip = 7,
    kAttacksPerRound = 10,
    kDefences = 19,
    kRogueTalents = 21,
    kPowerCast = 22,
    kExtraFeatures = 24,
    kSwingsPerAttack = 28,
    kImmunities = 29,
    kHpRegeneration = 32,
    kMaxPreviousLevel = 33,
    kResting = 34,
    kLevelUpMagic = 36,
};

// A caller passes this as divisor to get the value that the patch state currently gives.
constexpr int kCurrentDivisor = 9999999;

std::wstring LowerAllButFirst(std::wstring text) {
    // Starting at 1 keeps the first letter and also makes an empty string harmless.
    for (std::size_t i = 1; i < text.size(); ++i)
        text[i] = wchar_t(std::towlower(text[i]));
    return text;
}

} // namespace

// The order in which ids are added is the order in which GetClassFeaturesText lists them. A class
// number without a case yields an empty list.
void GetClassFeatureIds(const W7GameTables& tables, int c, std::vector<int>& list) {
    list.clear();
    const int kind = tables.Game().kind;
    auto add = [&](int n) { list.push_back(n); };
    auto addIf = [&](int patch, int n) {
        if (IsPatchApplied(patch))
            add(n);
    };
    // Both ids share one description, as GetClassFeatureText maps 29 to 10, but they select
    // different names.
    const int magic = IsPatchApplied(kLevelUpMagic) ? 29 : 10;
    switch (c) {
    case 0:
        addIf(kAttacksPerRound, 3);
        addIf(kDefences, 4);
        addIf(kImmunities, 18);
        break;
    case 1:
        addIf(kPowerCast, 12);
        addIf(kExtraFeatures, 25);
        break;
    case 2:
        addIf(kPowerCast, 12);
        addIf(kExtraFeatures, 22);
        break;
    case 3:
        add(27);
        addIf(kDefences, 0);
        if (IsPatchApplied(kRogueTalents)) {
            add(7);
            add(8);
        }
        break;
    case 4:
        add(28);
        addIf(kDefences, 0);
        // W7 DOS has this feature without a patch, W6 needs the patch, and Gold does not get it
        // here.
        if (kind == kGameW7Dos || (kind == kGameW6 && IsPatchApplied(kWeaponEquip)))
            add(5);
        add(magic);
        break;
    case 5:
        addIf(kPowerCast, 12);
        addIf(kImmunities, 19);
        add(magic);
        break;
    case 6:
        add(28);
        addIf(kDefences, 0);
        // W6 has this one unpatched; both W7 kinds need the patch.
        if (kind == kGameW6 || IsPatchApplied(kBardsMusic))
            add(6);
        addIf(kExtraFeatures, 23);
        break;
    case 7:
        addIf(kPowerCast, 12);
        addIf(kImmunities, 20);
        break;
    case 8:
        addIf(kImmunities, 21);
        break;
    case 9:
        add(26);
        addIf(kPowerCast, 12);
        addIf(kExtraFeatures, 24);
        break;
    case 10:
        add(26);
        addIf(kHpRegeneration, 17);
        break;
    case 11:
        addIf(kSwingsPerAttack, 16);
        break;
    case 12:
        add(0);
        add(1);
        add(2);
        break;
    case 13:
        add(28);
        add(0);
        add(1);
        add(2);
        add(magic);
        break;
    default:
        break;
    }
    const auto levelUp = tables.GetClassLevelUpMagic(c);
    const RecordView view(levelUp.data(), levelUp.size());
    // Two different schools in the level-up record add feature 9, whatever the class; equal
    // entries mean a single school.
    if (c >= 0 && c < kW7ClassCount &&
        view.GetInt(W7LevelUpMagicLayout::kSchools, 0) != view.GetInt(W7LevelUpMagicLayout::kSchools, 1))
        add(9);
}

// Works like GetClassFeatureIds, but the tables only supply the game kind; all else depends on the
// race number and the patches.
void GetRaceFeatureIds(const W7GameTables& tables, int r, std::vector<int>& list) {
    list.clear();
    const bool w6 = tables.Game().IsW6();
    auto add = [&](int n) { list.push_back(n); };
    const bool extra = IsPatchApplied(kExtraFeatures);
    const bool defences = IsPatchApplied(kDefences);
    switch (r) {
    case 0:
        if (extra) {
            add(7);
            add(14);
        }
        break;
    case 1:
        if (!w6 && IsPatchApplied(kWeaponEquip))
            add(11);
        break;
    case 2:
        if (extra)
            add(9);
        break;
    case 3:
        if (extra) {
            add(8);
            add(13);
        }
        break;
    case 4:
        if (extra)
            add(10);
        break;
    case 5:
        add(2);
        add(4);
        add(6);
        break;
    case 6:
        if (defences)
            add(1);
        if (!w6 && IsPatchApplied(kWeaponEquip))
            add(12);
        add(5);
        break;
    case 7:
        if (defences)
            add(1);
        add(3);
        break;
    case 8:
        if (defences) {
            add(2);
            add(0);
        }
        break;
    case 9:
        if (defences)
            add(0);
        if (IsPatchApplied(kResting))
            add(16);
        break;
    case 10:
        if (defences)
            add(0);
        if (IsPatchApplied(kMaxPreviousLevel))
            add(15);
        break;
    default:
        break;
    }
}

std::wstring GetClassFeatureName(int n) {
    return LoadResStringPart(kIdsClassFeatureNames, n);
}

std::wstring GetRaceFeatureName(int n) {
    return LoadResStringPart(kIdsRaceFeatureNames, n);
}

// Goes through the ids in order and joins their names, so an empty id list gives an empty text.
std::wstring GetClassFeaturesText(const W7GameTables& tables, int c) {
    std::vector<int> ids;
    GetClassFeatureIds(tables, c, ids);
    std::wstring text;
    for (int n : ids)
        AppendListItem(text, GetClassFeatureName(n));
    return text;
}

std::wstring GetRaceFeaturesText(const W7GameTables& tables, int r) {
    std::vector<int> ids;
    GetRaceFeatureIds(tables, r, ids);
    std::wstring text;
    for (int n : ids)
        AppendListItem(text, GetRaceFeatureName(n));
    return text;
}

std::wstring GetClassFeatureText(const W7GameTables& tables, int n, int divisor) {
    return GetClassFeatureText(tables.Game().kind, n, divisor);
}

// Several ids share a template and differ only in the values filled in. The template's part number
// is worked out first, while the switch below still uses n to pick the values.
std::wstring GetClassFeatureText(int gameKind, int n, int divisor) {
    const bool w6 = gameKind == kGameW6;
    if (n == 29)
        n = 10;
    // Ids 12 to 15 use part 11 and 28 uses part 27. Parts from 16 on sit in the second string: 28
    // becomes part 27 and is read from string 1564 at index 11.
    int part = (n >= 12 && n <= 15) ? 11 : n == 28 ? 27 : n;
    const unsigned id = part < 16 ? 1534 : 1564;
    const int index = part < 16 ? part : part - 16;
    std::wstring text;
    // W6 may have its own wording; an empty part falls back to the common text.
    if (w6)
        text = LoadResStringPart(1536, part);
    if (text.empty())
        text = LoadResStringPart(id, index);
    const W7ProgramVocabulary& names = GetProgramVocabulary();
    switch (n) {
    case 0: {
        if (divisor == kCurrentDivisor)
            divisor = IsPatchApplied(kDefences) ? 20 : 10;
        // Keeps the division below from dividing by zero. With the defences patch the current
        // divisor is 20, shown with 100 / 20 = 5; without it, 10 gives 10.
        if (divisor < 1)
            divisor = 1;
        const int armourSkill = w6 ? 16 : 17;
        return vl::FormatW(text, names.GetSkillName(armourSkill), divisor, 100 / divisor);
    }
    case 2:
    case 5:
        return vl::FormatW(text, names.GetVocabularyTerm(6));
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: {
        // One entry for each id from 11 to 15, so n = 12 gives 1d3. A further id in this case
        // group needs a further entry.
        static const wchar_t* const kDice[] = {L"1d2", L"1d3", L"1d4", L"1d6", L"1d6"};
        return vl::FormatW(text, std::wstring(kDice[n - 11]));
    }
    case 22:
    case 23:
        return vl::FormatW(text, LowerAllButFirst(names.GetAttributeName(n == 22 ? 2 : 6)));
    case 27:
        // Features 27 and 28 fill the same template: one uses the first text slot and leaves the
        // second empty, the other does the reverse.
        return vl::FormatW(text, std::wstring(L"*2"), std::wstring(), 25, 3);
    case 28:
        return vl::FormatW(text, std::wstring(), std::wstring(L"/2"), 20, 2);
    default:
        return text;
    }
}

std::wstring GetRaceFeatureText(int n) {
    // Features 0 and 1 have separate names but share the description in part 1.
    std::wstring text = LoadResStringPart(kIdsRaceFeatureTexts, n == 0 ? 1 : n);
    if (n == 11)
        return vl::FormatW(text, GetProgramVocabulary().GetVocabularyTerm(1));
    if (n == 12)
        return vl::FormatW(text, GetProgramVocabulary().GetVocabularyTerm(7));
    return text;
}

// Builds the text from the schools, the starting level and the interval. Level 0 means the class
// never gains this magic; level 1 gets no level suffix because it applies from the start.
std::wstring GetClassLevelUpMagicText(const W7GameTables& tables, int c) {
    namespace L = W7LevelUpMagicLayout;
    const auto magic = tables.GetClassLevelUpMagic(c);
    const RecordView view(magic.data(), magic.size());
    const int level = int(view.GetInt(L::kLevel));
    if (level == 0)
        return LoadResString(kIdsNever);
    const W7ProgramVocabulary& names = GetProgramVocabulary();
    // School numbers above 3 give an empty name instead of a lookup.
    auto school = [&](int v) { return v <= 3 ? names.GetMagicSchoolName(v) : std::wstring(); };
    const int first = int(view.GetInt(L::kSchools, 0)), second = int(view.GetInt(L::kSchools, 1));
    std::wstring text =
        first == second ? school(first) : vl::FormatW(L"%s / %s", school(first), school(second));
    if (level > 1)
        text += vl::FormatW(LoadResString(kIdsFromLevel), level);
    // Intervals 0 and 1 add nothing. The string's parts begin with interval 2, so an interval of 3
    // reads part 1.
    if (const int interval = int(view.GetInt(L::kInterval)); interval > 1)
        text += L" " + LoadResStringPart(kIdsIntervals, interval - 2);
    return text;
}

// On false, neither output is written, so callers must check the result before using them.
bool GetMissileImageFrame(int gameKind, int n, int* picture, int* frame) {
    if (n < 0)
        return false;
    if (gameKind == kGameW6) {
        // Each image takes three frames and the third is returned, with counting restarted per
        // picture: n = 4 gives picture 4, frame 14, and n = 5 gives picture 5, frame 2. From 13 on
        // there is no upper limit.
        if (n < 5) {
            *picture = 4;
            *frame = 3 * n + 2;
        } else if (n < 13) {
            *picture = 5;
            *frame = 3 * (n - 5) + 2;
        } else {
            *picture = 6;
            *frame = 3 * (n - 13) + 2;
        }
        return true;
    }
    // The entries are one higher than the frame returned: n = 0 gives 8 - 1 = 7. The array size
    // and the limit of 25 below must change together.
    static const int kFrames[25] = {8,  9,  10, 11, 12, 13, 14, 15, 37, 38, 39, 40, 41,
                                    42, 51, 36, 32, 16, 20, 24, 28, 52, 43, 47, 56};
    if (n >= 25)
        return false;
    *picture = 9;
    *frame = kFrames[n] - 1;
    return true;
}
