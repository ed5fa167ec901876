/*
 * Builds the text that describes a patch, either the game's behaviour before it or the behaviour
 * after it. One switch over the patch id picks string parts, fills in names from the game's
 * vocabulary, and adds a line for each class, monster or race feature the patch affects. The
 * wording also depends on the game kind, because numbers and features differ between W6 and W7.
 * Notes that point to another patch are built separately.
 */
#include "w7/programs/PatchDescriptions.h"

#include "resources/StringIds.h"
#include "w7/programs/GameRuleTexts.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/ProgramVocabulary.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"

#include <initializer_list>
#include <utility>

namespace {

// Divisor handed on when a call names none. Patch 19 alone passes others, to show the change from
// 10 to 20.
constexpr int kCurrent = 9999999;

// Image numbers of the long weapons, one table per game.
constexpr int kLongWeaponImages[2][8] = {{11, 12, 13, 117, 22, 83, 23, 125},
                                         {12, 13, 14, 118, 23, 84, 24, 119}};

// The values are string resource ids used directly as format strings. Each string receives three
// arguments: the receiver's name, the feature's name and the feature's text.
enum FeatureLine : unsigned {
    kClassReceives = 1535,
    kClassHas = 1513,
    kMonstersReceive = 1506,
    kRaceReceives = 1542
};

// Collects one description in `text`. The builder writes to the same string through a reference,
// so plain assignments and appended feature lines end up together in call order.
class Description {
public:
    Description(int gameKind) : m_gameKind(gameKind) {}

    // Each pair is a monster type number and a feature number, and yields one line. Class names
    // come from the monster type names here, so the numbers are not those GetClassName takes.
    void Class(FeatureLine form, std::initializer_list<std::pair<int, int>> pairs, int divisor = kCurrent) {
        const W7ProgramVocabulary& names = GetProgramVocabulary();
        for (const auto& [type, feature] : pairs)
            AppendLine(text, vl::FormatW(LoadResString(form), names.GetMonsterTypeName(type),
                                         GetClassFeatureName(feature),
                                         GetClassFeatureText(m_gameKind, feature, divisor)));
    }
    // Each pair is a race number and a feature number; unlike class features, the text depends on
    // neither game nor divisor.
    void Race(std::initializer_list<std::pair<int, int>> pairs) {
        const W7ProgramVocabulary& names = GetProgramVocabulary();
        for (const auto& [race, feature] : pairs)
            AppendLine(text, vl::FormatW(LoadResString(kRaceReceives), names.GetRaceName(race),
                                         GetRaceFeatureName(feature), GetRaceFeatureText(feature)));
    }
    std::wstring text;

private:
    int m_gameKind;
};

} // namespace

void AppendLine(std::wstring& text, const std::wstring& line) {
    // No break goes before the first line, so a description may begin with feature lines alone.
    if (!text.empty())
        text += L"\r\n";
    text += line;
}

std::wstring BuildPatchDescription(int id, bool before, int gameKind) {
    // Many string resources hold the "before" text as part 0 and the "after" text as part 1, so p
    // selects between them.
    const int p = before ? 0 : 1;
    const bool w6 = gameKind == kGameW6;
    const bool gold = gameKind == kGameW7Gold;
    const W7ProgramVocabulary& names = GetProgramVocabulary();
    auto part = [&](unsigned string, int n) { return LoadResStringPart(string, n); };
    Description d(gameKind);
    // An alias of d.text. A case must assign `t` before it calls Class or Race, as a later
    // assignment would wipe the lines they added.
    std::wstring& t = d.text;
    switch (id) {
    case 0:
        t = vl::FormatW(part(1488, p), names.GetMonsterTypeName(0));
        break;
    case 1:
        t = vl::FormatW(part(1489, p), names.GetClassName(0));
        break;
    case 2:
        t = vl::FormatW(part(1490, p), names.GetClassName(0));
        break;
    case 3:
        t = part(1491, p);
        break;
    case 4:
        t = part(1492, p);
        break;
    case 5:
        t = LoadResString(kIdsItemsCanHave);
        if (!before)
            t += part(1494, w6 ? 0 : 1);
        break;
    case 6:
        // The parts are joined before formatting, so the skill name can be placed in either of
        // them.
        t = vl::FormatW(before ? part(1286, 0) : part(1286, 1) + part(1286, w6 ? 2 : 3),
                        names.GetGameSkillName(13));
        // W6 lists the feature before and after the patch, as something the class has; W7 lists it
        // only afterwards, as something received.
        if (w6)
            d.Class(kClassHas, {{6, 6}});
        else if (!before)
            d.Class(kClassReceives, {{6, 6}});
        break;
    case 7:
        t = LoadResString(before ? 831 : 1393);
        // W6 gets its second line in both states, with the class feature added afterwards. W7 gets
        // race features instead, and only afterwards.
        if (w6) {
            AppendLine(t,
                       vl::FormatW(part(1516, p), names.GetAttackEffectName(6), names.GetGameSkillName(9)));
            if (!before)
                d.Class(kClassReceives, {{4, 5}});
        } else if (!before) {
            d.Race({{1, 11}, {6, 12}});
        }
        break;
    case 8:
        t = w6 ? part(1514, p) : vl::FormatW(part(1302, p), names.GetGameSkillName(20));
        break;
    case 9: {
        // Row 1 is W6 and row 0 both W7 games. Before, the first three images are listed. After,
        // entries 1 to 3 are paired with entries 5 to 7: for W7 that is 12 with 83, 13 with 23 and
        // 117 with 125.
        const int* images = kLongWeaponImages[w6 ? 1 : 0];
        if (before)
            t = vl::FormatW(part(874, 0), images[0], images[1], images[2]);
        else
            t = part(874, w6 ? 2 : 1) +
                vl::FormatW(part(874, 3), images[1], images[5], images[2], images[6], images[3], images[7]);
        break;
    }
    case 10:
        t = part(1511, p);
        if (!before)
            d.Class(kClassReceives, {{0, 3}});
        break;
    case 11:
        t = part(1495, p);
        break;
    case 12:
        t = part(1496, p);
        break;
    case 13:
        t = part(1497, p);
        break;
    case 14:
        t = part(1498, p);
        break;
    case 15:
        t = LoadResString(before ? 1499 : 1500);
        break;
    case 16:
        // Gold shows 1; W6 and W7 DOS both show 1/2.
        t = before ? LoadResString(kIdsCharacterRecoversWhile)
                   : vl::FormatW(LoadResString(kIdsCharacterRecoversWhileResting),
                                 std::wstring(gold ? L"1" : L"1/2"));
        break;
    case 17:
        t = LoadResString(kIdsAPersonalSkill) + part(1504, p);
        break;
    case 18:
        t = LoadResString(before ? 1522 : 1565);
        break;
    case 19:
        // Both strings get the same argument list, so the order of the names must suit both; skill
        // 23 fills the third and the sixth place.
        t = vl::FormatW(LoadResString(before ? 1523 : 1532), names.GetGameSkillName(19),
                        names.GetSpellName(49), names.GetGameSkillName(23), names.GetResistanceName(9),
                        names.GetResistanceName(10), names.GetGameSkillName(23));
        if (!before)
            d.Race({{8, 2}, {8, 0}, {9, 0}, {10, 0}, {6, 1}, {7, 1}});
        // These two have the feature in either state and differ just in the divisor, 10 before and
        // 20 after. Being called after Race, their lines follow the race lines.
        d.Class(kClassHas, {{12, 0}, {13, 0}}, before ? 10 : 20);
        if (!before) {
            d.Class(kClassReceives, {{3, 0}, {4, 0}, {6, 0}}, 20);
            d.Class(kClassReceives, {{0, 4}});
            d.Class(kMonstersReceive, {{0, 4}});
        }
        break;
    case 20:
        t = part(1525, p);
        break;
    case 21:
        t = part(832, p);
        if (!before) {
            d.Class(kClassReceives, {{3, 7}, {3, 8}});
            AppendLine(t, vl::FormatW(part(832, 2), names.GetClassName(3)));
        }
        break;
    case 22:
        t = part(1546, p);
        if (!before) {
            d.Class(kClassReceives, {{20, 11}, {1, 12}, {2, 12}, {5, 12}, {7, 12}, {9, 12}, {21, 13}});
            // The last two receivers have different numbers per game: 26 in W6 against 25 in W7
            // for feature 13, then 22 with feature 15 against 27 with feature 14.
            d.Class(kClassReceives, {w6 ? std::pair{26, 13} : std::pair{25, 13}});
            d.Class(kClassReceives, {w6 ? std::pair{22, 15} : std::pair{27, 14}});
        }
        break;
    case 23:
        // W6 uses parts 2 and 3, without names; W7 uses parts 0 and 1 and fills in condition
        // names, with a second one after the patch.
        if (w6)
            t = part(1547, p + 2);
        else if (before)
            t = vl::FormatW(part(1547, 0), names.GetConditionName(6));
        else
            t = vl::FormatW(part(1547, 1), names.GetConditionName(6), names.GetConditionName(8));
        break;
    case 24:
        // The "after" text has no introduction: it is four class lines followed by six race lines,
        // the first starting without a break.
        if (before) {
            t = part(1549, 0);
        } else {
            d.Class(kClassReceives, {{6, 23}, {2, 22}, {9, 24}, {1, 25}});
            d.Race({{0, 7}, {0, 14}, {3, 8}, {3, 13}, {2, 9}, {4, 10}});
        }
        break;
    case 25:
        t = part(1550, p);
        AppendLine(t, part(w6 ? 1559 : 1552, p));
        break;
    case 26:
        // Part 2 is the line common to both states; the line that changes follows it.
        t = part(1551, 2);
        AppendLine(t, part(1551, p));
        break;
    case 27:
        t = part(1553, p);
        break;
    case 28:
        t = part(1554, p);
        if (!before) {
            // The same type and feature appear twice, once worded for the class and once for
            // monsters.
            d.Class(kClassReceives, {{11, 16}});
            d.Class(kMonstersReceive, {{11, 16}});
        }
        break;
    case 29:
        t = part(1557, p);
        if (!before)
            d.Class(kClassReceives, {{0, 18}, {5, 19}, {7, 20}, {8, 21}});
        break;
    case 30:
        t = part(1560, p);
        break;
    case 31:
        t = part(1563, p);
        break;
    case 32:
        t = part(1566, p);
        if (!before)
            d.Class(kClassReceives, {{10, 17}});
        break;
    case 33:
        t = LoadResString(before ? 1567 : 1568);
        if (!before)
            d.Race({{10, 15}});
        break;
    case 34:
        t = part(1569, p);
        if (!before)
            d.Race({{9, 16}});
        break;
    case 35:
        t = part(1570, p);
        break;
    case 36:
        t = part(1572, p);
        break;
    // An unknown id gives an empty description.
    default:
        break;
    }
    return t;
}

std::wstring GetPatchNote(int patchId) {
    // Patches 21 and 31 need the name of another patch in their note: 21 names patch 18, and 31
    // names patch 9 in the "requires" wording. The names are looked up, so a renamed patch stays
    // right here, but the two ids must be kept in step by hand.
    if (patchId == 21)
        return vl::FormatW(LoadResStringValueByKey(kIdsPatchWorksBestWith, 21), GetPatchName(18));
    if (patchId == 31)
        return vl::FormatW(LoadResString(kIdsRequiresPatch), GetPatchName(9));
    // Other patches use the string stored under their id as it is, with nothing filled in.
    return LoadResStringValueByKey(kIdsPatchWorksBestWith, patchId);
}
