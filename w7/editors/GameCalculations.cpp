/*
 * Turns a character's race, class, sex, attributes and level into the numbers and texts for
 * creation and level-up. Calculate first clamps its input through Sane, then combines the class
 * and race values of W7GameTables with the constant rule tables below. It takes the attributes as
 * given: a caller that wants race values and class requirements applied must run AdjustAttributes
 * first and put the result into the input. Results are computed afresh on each call, so no order
 * of calls matters beyond that.
 */
#include "w7/editors/GameCalculations.h"

#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/editors/ItemEditRules.h"
#include "w7/programs/W7GameTables.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace {

constexpr int kMaxAttribute = 20;
constexpr int kW6ArmourSkill = 16;
constexpr int kW7ArmourSkill = 17;
// The name index SkillPointsWord reads, 30 for W6 and 34 for W7. It lies past the last skill, so
// the text found there is the word for skill points and not a skill.
constexpr int kW6SkillPointsFirst = 22 + 8;
constexpr int kW7SkillPointsFirst = 24 + 10;

// A W6 favourite-skill die: 1d(sides) + ((A[a] + A[b]) / 2) / divisor + add, or A[a] / divisor + add
// without b. No sides: no die.
struct W6FavouriteDie {
    int sides = 0, a = 0, b = -1, divisor = 1, add = 0;
};
// Die k of either array belongs to skill k of the same class in W6FavouriteSkillTable, so the two
// tables have to be changed together.
struct W6FavouriteDice {
    W6FavouriteDie generation[2], levelUp[2];
};

// Indexed by class. Class 3 rolls {4, 1, 4, 3, 2} at creation: with A[1] and A[4] both 12 that is
// 1d4 + 12 / 3 + 2, or 1d4+6. Class 0 has no dice at all, and classes 8, 10 and 12 have none at
// level-up.
const W6FavouriteDice kW6FavouriteDice[kCalcClassCount] = {
    {},
    {{{4, 1, -1, 3, 2}, {}}, {{3, 1, -1, 3, -1}, {}}},
    {{{4, 2, -1, 3, 2}, {}}, {{3, 2, -1, 3, -1}, {}}},
    {{{4, 1, 4, 3, 2}, {}}, {{3, 1, 4, 4, -1}, {2, 5, 4, 4, -1}}},
    {{{3, 1, 3, 5, 1}, {3, 4, 5, 5, 1}}, {{2, 1, 3, 4, -1}, {2, 4, 5, 4, -1}}},
    {{{4, 1, -1, 3, 2}, {}}, {{3, 1, -1, 3, -1}, {}}},
    {{{4, 1, 4, 3, 2}, {}}, {{3, 1, 4, 3, -1}, {}}},
    {{{4, 1, 2, 3, 2}, {}}, {{3, 1, 2, 3, -1}, {}}},
    {{{4, 4, 5, 3, 2}, {}}, {{}, {}}},
    {{{3, 1, -1, 5, 1}, {3, 2, -1, 5, 1}}, {{2, 1, -1, 4, -1}, {2, 2, -1, 4, -1}}},
    {{{4, 4, 5, 3, 2}, {}}, {{}, {}}},
    {{{4, 4, 5, 3, 2}, {}}, {{3, 4, 5, 3, -1}, {}}},
    {{{3, 4, 5, 5, 1}, {3, 1, 2, 5, 1}}, {{}, {}}},
    {{{3, 4, 5, 5, 1}, {3, 4, 5, 5, 1}}, {{3, 4, 5, 4, -1}, {2, 4, 5, 4, -1}}},
};

// Clamps to the widths of the DiceValue fields, so an extreme value stops at the limit instead of
// wrapping in the cast.
DiceValue Die(int count, int sides, int bonus) {
    DiceValue dice;
    dice.count = std::uint8_t(std::clamp(count, 0, 255));
    dice.sides = std::uint8_t(std::clamp(sides, 0, 255));
    dice.bonus = std::int16_t(std::clamp(bonus, -32768, 32767));
    return dice;
}

int Minimum(const DiceValue& dice) {
    return dice.count + dice.bonus;
}
int Maximum(const DiceValue& dice) {
    return dice.count * dice.sides + dice.bonus;
}

// Both ends are floored at 0, because the favourites' share taken off by the caller can exceed the
// total: 5 - 6 shows as 0.
std::wstring FreePart(int low, int high) {
    return vl::FormatW(LoadResString(kIdsFree), std::max(low, 0), std::max(high, 0));
}

int ClassIndex(int cls) {
    return std::clamp(cls, 0, kCalcClassCount - 1);
}

// Inputs kept within the tables and the dialog's ranges, so no value indexes outside a table.
GameCalculationInput Sane(GameCalculationInput input) {
    input.race = std::clamp(input.race, 0, kW7RaceCount - 1);
    input.cls = ClassIndex(input.cls);
    input.sex = std::clamp(input.sex, 0, 1);
    for (int& a : input.attributes)
        a = std::clamp(a, -255, 255);
    // Level 0 passes through unchanged since it means character creation; EffectiveLevel later
    // turns it into 1 and HalfLevel into 0.
    input.level = std::clamp(input.level, 0, 100);
    input.maxPreviousLevel = std::clamp(input.maxPreviousLevel, 0, 100);
    return input;
}

} // namespace

// Two skill numbers per class, 255 (kNoFavouriteSkill) where there is none. Column k names the
// skill that die k of kW6FavouriteDice raises.
const std::array<std::array<std::uint8_t, 2>, kCalcClassCount>& W6FavouriteSkillTable() {
    static const std::array<std::array<std::uint8_t, 2>, kCalcClassCount> table = {{{255, 255},
                                                                                    {28, 255},
                                                                                    {26, 255},
                                                                                    {15, 14},
                                                                                    {11, 7},
                                                                                    {25, 255},
                                                                                    {12, 255},
                                                                                    {27, 255},
                                                                                    {4, 255},
                                                                                    {28, 26},
                                                                                    {1, 255},
                                                                                    {1, 255},
                                                                                    {9, 27},
                                                                                    {9, 16}}};
    return table;
}

// Each row holds two skills, their divisors and the skill groups whose points they share. In row
// 4, skill 7 takes a third of the group 0 points and skill 12 a third of the group 1 points.
// Calculate asks for groups 0, 1 and 3, so the 9 in an unused slot matches none of them. Row 0 has
// no favourites and also serves as the fallback when they are not built in.
const std::array<W7SkillPointRule, kCalcClassCount>& W7SkillPointRuleTable() {
    static const std::array<W7SkillPointRule, kCalcClassCount> table = {{
        {255, 255, 0, 0, 9, 9},
        {32, 255, 2, 0, 3, 9},
        {30, 255, 2, 0, 3, 9},
        {16, 255, 2, 0, 1, 9},
        {7, 12, 3, 3, 0, 1},
        {29, 255, 2, 0, 3, 9},
        {13, 255, 2, 0, 1, 9},
        {31, 255, 2, 0, 3, 9},
        {4, 255, 3, 0, 0, 9},
        {32, 30, 3, 2, 3, 3},
        {28, 255, 3, 0, 3, 9},
        {1, 255, 2, 0, 0, 9},
        {9, 31, 3, 3, 0, 3},
        {9, 17, 2, 2, 0, 1},
    }};
    return table;
}

// The values are cap, swing rate and offset, then attack rate and offset. Classes without a case
// of their own, class 0 among them, get the row with the highest cap, 4.
const ClassAttackRule& ClassAttackRuleOf(int cls) {
    static const ClassAttackRule fighters{4, 7, 5, 6, 3};
    static const ClassAttackRule casters{2, 12, 12, 7, 7};
    static const ClassAttackRule others{3, 10, 8, 7, 5};
    switch (ClassIndex(cls)) {
    case 1:
    case 5:
    case 7:
    case 9:
        return casters;
    case 2:
    case 3:
    case 6:
        return others;
    default:
        return fighters;
    }
}

// Keeps the best level reached before a class switch: level 3 after a maximum of 12 counts as 12,
// while 0 and 0 give 1 and level 25 gives 20.
int EffectiveLevel(int level, int maxPreviousLevel) {
    return std::clamp(std::max(level, maxPreviousLevel), 1, 20);
}

int HalfLevel(int level) {
    return std::max((level - 1) / 2, 0);
}

// Doubles the whole sum in order to divide only once, which keeps the half points: 2d6+1 gives (2
// * 7 + 2) / 2 = 8.0.
double GetDiceAverage(const DiceValue& dice) {
    return (dice.count * (dice.sides + 1) + 2.0 * dice.bonus) / 2.0;
}

std::wstring FormatDiceWithAverage(const DiceValue& dice) {
    return vl::FormatW(LoadResString(kIdsAverage), FormatDice(dice, false), GetDiceAverage(dice));
}

// Keeps references to tables and text, so both must outlive the object. With an empty
// isPatchApplied, Patch answers false and the unpatched formulas apply.
CGameCalculations::CGameCalculations(const W7GameTables& tables, const CTextHelper& text, bool w6,
                                     std::function<bool(int)> isPatchApplied)
    : m_tables(tables), m_text(text), m_w6(w6), m_isPatchApplied(std::move(isPatchApplied)) {}

bool CGameCalculations::FavouritesBuiltIn() const {
    return m_tables.skillPointsBuiltIn != 0;
}

std::wstring CGameCalculations::SkillPointsWord() const {
    return m_text.GetSkillName(m_w6 ? kW6SkillPointsFirst : kW7SkillPointsFirst);
}

// The race value corrected for sex: sex 1 lowers attribute 0 by 2 and raises attribute 6 by 1, a
// net change of -1 that Calculate repeats when it works out the bonus points.
int CGameCalculations::RaceValue(const GameCalculationInput& input, int i) const {
    int value = m_tables.GetRaceLetterValue(input.race, i);
    if (input.sex == 1 && i == 0)
        value -= 2;
    if (input.sex == 1 && i == 6)
        value += 1;
    return value;
}

std::array<int, kCalcAttributes>
CGameCalculations::AdjustAttributes(const GameCalculationInput& given) const {
    const GameCalculationInput input = Sane(given);
    std::array<int, kCalcAttributes> values = input.attributes;
    // Race comes before class because the race value replaces the attribute while the class
    // requirement only raises it. A race value of 8 with a requirement of 12 gives 12; in the
    // other order the requirement would be overwritten.
    for (int i = 0; i < kCalcAttributes; ++i) {
        int& v = values[std::size_t(i)];
        if (input.adjustToRace)
            v = RaceValue(input, i);
        if (input.adjustToClass)
            v = std::max(v, m_tables.GetClassLetterValue(input.cls, i));
    }
    return values;
}

// Starts from 1; a race value above 1 in the table replaces that, corrected for sex, and the class
// requirement can then only raise the result.
int CGameCalculations::AttributeLowerBound(const GameCalculationInput& given, int i) const {
    const GameCalculationInput input = Sane(given);
    i = std::clamp(i, 0, kCalcAttributes - 1);
    int bound = 1;
    if (input.adjustToRace && m_tables.GetRaceLetterValue(input.race, i) > bound)
        bound = RaceValue(input, i);
    if (input.adjustToClass)
        bound = std::max(bound, m_tables.GetClassLetterValue(input.cls, i));
    return bound;
}

// A bound above 20 is cut to 20, because std::clamp in StepAttribute needs a low end that does not
// exceed the high one.
std::pair<int, int> CGameCalculations::AttributeStepRange(const GameCalculationInput& input, int i) const {
    return {std::min(AttributeLowerBound(input, i), kMaxAttribute), kMaxAttribute};
}

int CGameCalculations::StepAttribute(const GameCalculationInput& input, int i, bool up) const {
    const auto [low, high] = AttributeStepRange(input, i);
    // This input has not been through Sane, so index and value are clamped here. The step is taken
    // before the range applies, so a value outside the range lands on its nearest end: 25 stepped
    // up gives 20, and 3 stepped down with a bound of 9 gives 9.
    const int value =
        std::clamp(input.attributes[std::size_t(std::clamp(i, 0, kCalcAttributes - 1))], -255, 255) +
        (up ? 1 : -1);
    return std::clamp(value, low, high);
}

// The steps for a3 add up: 7 gives -1, 16 gives +1 and 18 gives +2. W7 adds 4 more at creation, so
// 18 then gives +6.
DiceValue CGameCalculations::HitPointDice(DiceValue dice, int a3, bool generation) const {
    int bonus = dice.bonus;
    if (a3 < 8)
        --bonus;
    if (a3 > 15)
        ++bonus;
    if (a3 > 17)
        ++bonus;
    if (generation && !m_w6)
        bonus += 4;
    return Die(dice.count, dice.sides, bonus);
}

// Writes the total roll, the share of each favourite skill and the range left to spend freely. For
// class 1 at creation with A[1] = 12 the favourite die is 1d4+6, or 7 to 10; the total 1d9+9 runs
// from 10 to 18, which leaves 0 to 11 free.
std::wstring CGameCalculations::W6SkillPointsText(const GameCalculationInput& input, bool generation) const {
    const auto& a = input.attributes;
    const int cls = ClassIndex(input.cls);
    const W6FavouriteDice& dice = kW6FavouriteDice[cls];
    const W6FavouriteDie* dies = generation ? dice.generation : dice.levelUp;
    std::wstring texts[2];
    int low = 0, high = 0;
    for (int k = 0; k < 2; ++k) {
        const W6FavouriteDie& d = dies[k];
        if (d.sides == 0)
            continue;
        const int base = d.b < 0 ? a[std::size_t(d.a)] : (a[std::size_t(d.a)] + a[std::size_t(d.b)]) / 2;
        int bonus = base / d.divisor + d.add;
        // At level-up the favourite's share shrinks by one for every three levels, so level 7
        // takes off 2.
        if (!generation)
            bonus -= input.level / 3;
        const DiceValue die = Die(1, d.sides, bonus);
        // A die that can no longer reach 1 is left out of the text and of the free range.
        if (!generation && Maximum(die) <= 0)
            continue;
        const std::uint8_t skill = W6FavouriteSkillTable()[std::size_t(cls)][std::size_t(k)];
        texts[k] = vl::FormatW(L";  %s: %s", m_text.GetSkillName(skill), FormatDice(die, false));
        // At level-up a roll below 0 counts as no points, otherwise it would enlarge the free
        // range.
        low += generation ? Minimum(die) : std::max(Minimum(die), 0);
        high += generation ? Maximum(die) : std::max(Maximum(die), 0);
    }
    const DiceValue total = generation ? Die(1, 9, 9) : Die(1, 6, 4);
    std::wstring free;
    // The total and the favourite dice are separate rolls, so the least left over is the lowest
    // total minus the highest share, and the most is the highest total minus the lowest share. 10
    // and 18 are the ends of 1d9+9, 5 and 10 those of 1d6+4.
    if (low != 0 || high != 0)
        free = generation ? FreePart(10 - high, 18 - low) : FreePart(5 - high, 10 - low);
    return FormatDice(total, false) + texts[0] + texts[1] + free;
}

// Writes the roll of one skill group, the shares its favourite skills take and what stays free.
// Class, attributes and half level are clamped again because this method is public and can be
// called without Sane.
std::wstring CGameCalculations::FormatW7SkillPointsText(int group, int cls, int x, int y, int halfLevel,
                                                        bool generation) const {
    cls = ClassIndex(cls);
    x = std::clamp(x, -255, 255);
    y = std::clamp(y, -255, 255);
    halfLevel = std::clamp(halfLevel, 0, 100);
    const std::array<std::uint8_t, 3> bytes =
        generation ? m_tables.GetClassStartSkillPoints(cls) : m_tables.GetClassLevelUpSkillPoints(cls);
    // The bytes lie in reverse: group 0 reads the last, group 1 the middle one and any other group
    // the first.
    const int b = bytes[group == 0 ? 2 : group == 1 ? 1 : 0];
    // With b = 6 and x = y = 12, n is 6 + 4 - 3 = 7. The floor of 1 keeps the die below valid for
    // weak attributes.
    const int n = std::max(b + (x + y) / 6 - 3, 1);
    // Built so that the roll runs from n / 2 to n: n = 7 gives 1d5+2, or 3 to 7, and n = 1 gives
    // 1d2-1, or 0 to 1.
    const DiceValue die = Die(1, n - n / 2 + 1, n / 2 - 1);
    const int minimum = n / 2, maximum = n;
    const W7SkillPointRule& rule = W7SkillPointRuleTable()[FavouritesBuiltIn() ? std::size_t(cls) : 0];
    const std::uint8_t skills[2] = {rule.skill1, rule.skill2};
    const std::uint8_t divisors[2] = {rule.divisor1, rule.divisor2};
    const std::uint8_t groups[2] = {rule.group1, rule.group2};
    std::wstring texts[2];
    int low = 0, high = 0;
    for (int k = 0; k < 2; ++k) {
        if (skills[k] == kNoFavouriteSkill || groups[k] != group || divisors[k] == 0)
            continue;
        // The share is a fraction of the group's own roll, less the half level. For a roll of 3 to
        // 7 with divisor 2 and half level 1 it is 0 to 2.
        const int fmin = std::max(minimum / divisors[k] - halfLevel, 0);
        const int fmax = std::max(maximum / divisors[k] - halfLevel, 0);
        if (fmin == 0 && fmax == 0)
            continue;
        texts[k] = vl::FormatW(LoadResString(kIdsFavourite), m_text.GetSkillName(skills[k]), fmin, fmax);
        low += fmin;
        high += fmax;
    }
    std::wstring free;
    // Low is taken from low and high from high, unlike in W6, because the share follows from the
    // same roll: 3 to 7 with a share of 0 to 2 leaves 3 to 5.
    if (low != 0 || high != 0)
        free = FreePart(minimum - low, maximum - high);
    return FormatDice(die, false) + texts[0] + texts[1] + free;
}

// A class outside the table gives an empty text here; it is not clamped to a neighbouring class as
// in the other methods.
std::wstring CGameCalculations::FavouriteSkillsText(int cls) const {
    if (!FavouritesBuiltIn() || cls < 0 || cls >= kCalcClassCount)
        return {};
    std::uint8_t skills[2];
    if (m_w6) {
        skills[0] = W6FavouriteSkillTable()[std::size_t(cls)][0];
        skills[1] = W6FavouriteSkillTable()[std::size_t(cls)][1];
    } else {
        skills[0] = W7SkillPointRuleTable()[std::size_t(cls)].skill1;
        skills[1] = W7SkillPointRuleTable()[std::size_t(cls)].skill2;
    }
    std::wstring text;
    for (std::uint8_t skill : skills) {
        if (skill == kNoFavouriteSkill)
            continue;
        if (!text.empty())
            text += L", ";
        text += m_text.GetSkillName(skill);
    }
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

GameCalculationResult CGameCalculations::Calculate(const GameCalculationInput& given) const {
    const GameCalculationInput input = Sane(given);
    GameCalculationResult r;
    const auto& a = input.attributes;
    const int cls = ClassIndex(input.cls);
    const int e = EffectiveLevel(input.level, input.maxPreviousLevel);
    const int h = HalfLevel(input.level);

    r.generationHitPoints =
        FormatDiceWithAverage(HitPointDice(m_tables.GetClassStartHitPoints(cls), a[3], true));
    // Attribute 3 counts once more above 15 and again above 17: a[0] = 12 and a[3] = 18 give 36 +
    // 108 + 18 + 18 = 180.
    int stamina = 3 * a[0] + 6 * a[3];
    if (a[3] > 15)
        stamina += a[3];
    if (a[3] > 17)
        stamina += a[3];
    r.generationStamina = std::to_wstring(stamina);

    int delta = 0;
    if (m_w6) {
        delta = a[3] > 15 ? 1 : 0;
    } else {
        // A mean in which attribute 2 weighs double: a[3] = 12 and a[2] = 15 give 42 / 3 = 14,
        // hence +1.
        const int m = (a[3] + 2 * a[2]) / 3;
        delta = (m > 13 ? 1 : 0) + (m > 16 ? 1 : 0);
    }
    if (input.race == 5)
        ++delta;
    if (input.race == 6)
        --delta;
    const std::array<std::uint8_t, 6> regeneration = m_tables.GetClassManaRegeneration(cls);
    int shown[6];
    // The floor applies after the class value and the shift are added, so a realm never shows less
    // than 1.
    for (std::size_t i = 0; i < 6; ++i)
        shown[i] = std::max(regeneration[i] + delta, 1);
    r.manaRegeneration =
        vl::FormatW(L"%i, %i, %i, %i, %i, %i", shown[0], shown[1], shown[2], shown[3], shown[4], shown[5]);

    for (bool generation : {true, false}) {
        std::array<std::wstring, 3>& points = generation ? r.generationSkillPoints : r.levelUpSkillPoints;
        if (m_w6) {
            points[0] = W6SkillPointsText(input, generation);
        } else {
            points[0] = FormatW7SkillPointsText(0, cls, a[5], a[0], h, generation);
            points[1] = FormatW7SkillPointsText(1, cls, a[4], a[3], h, generation);
            // The third slot shows group 3, not 2; FormatW7SkillPointsText compares this number
            // with the groups of the rule table.
            points[2] = FormatW7SkillPointsText(3, cls, a[1], a[2], h, generation);
        }
    }

    r.levelUpHitPoints =
        FormatDiceWithAverage(HitPointDice(m_tables.GetClassLevelHitPoints(cls), a[3], false));
    r.levelUpStamina = FormatDiceWithAverage(Die(1, 4, (a[0] + a[3]) / 6 - 1));

    int n = 6 * a[0] + 3 * a[3];
    if (a[0] > 15)
        n += a[0];
    if (a[0] > 17)
        n += a[0];
    // Counted in tenths and divided only for display. With a[0] = a[3] = 12, n is 108, which shows
    // as 162.0, or as 108.0 for race 5.
    const int capacity = (input.race == 5 ? 10 : 15) * n;
    r.carryingCapacity = vl::FormatW(L"%.1f", capacity / 10.0);

    int ac = 10 - (a[5] > 15 ? 1 : 0) - (a[5] > 17 ? 1 : 0) - (input.race == 5 ? 2 : 0);
    // These two classes gain one point per two levels, at most 10. The skill's value is not among
    // the inputs, so its tenth stays in the text as a formula: a[5] = 16 at level 9 gives 10 - 1 -
    // 4 = 5, followed by the skill name and /10.
    if (cls == 12 || cls == 13) {
        ac -= std::min(input.level / 2, 10);
        r.baseArmourClass =
            vl::FormatW(L"%i - %s/10", ac, m_text.GetSkillName(m_w6 ? kW6ArmourSkill : kW7ArmourSkill));
    } else {
        r.baseArmourClass = std::to_wstring(ac);
    }

    // With this patch the bonuses grow with each point above 14: a[0] = 18 gives 4 for two hands,
    // 2 primary and 1 secondary, and a[4] = 18 gives 2 and 1 to hit. Without it, two-hand and
    // secondary damage keep their default of 0.
    if (Patch(kPatchWeaponEquip)) {
        const int d = std::max(a[0] - 14, 0);
        r.twoHandDamage = d;
        r.primaryDamage = d / 2;
        r.secondaryDamage = d / 4;
        const int t = std::max((a[4] - 14) / 2, 0);
        r.primaryToHit = t;
        r.secondaryToHit = t / 2;
    } else {
        r.primaryDamage = (a[0] > 15 ? 1 : 0) + (a[0] > 17 ? 1 : 0);
        r.primaryToHit = (a[4] > 15 ? 1 : 0) + (a[4] > 17 ? 1 : 0);
        r.secondaryToHit = a[4] > 17 ? 1 : 0;
    }

    r.initiative = (Patch(kPatchCombatInitiative) ? std::min(e, 15) : e) + a[5];

    const ClassAttackRule& rule = ClassAttackRuleOf(cls);
    // The limit rises with the level until it meets the class cap: level 1 allows 1, level 6
    // allows 3, and a class with cap 2 stays at 2.
    const int cap = std::max(std::min(e / 3 + 1, rule.cap), 1);
    // For class 0 at effective level 9 with a[5] = 12, attacks are (6 + 9 - 3) / 6 + 12 / 6 - 1 =
    // 3, within the limit of 4.
    auto perRound = [&](int rate, int offset, int attribute) {
        return std::min(std::max((rate + e - offset) / rate + attribute / 6 - 1, 1), cap);
    };
    r.attacksPerRound = perRound(rule.attackRate, rule.attackOffset, a[5]);
    r.swingsPerAttack = perRound(rule.swingRate, rule.swingOffset, a[4]);

    int spent = 0, raceSum = 0;
    for (int i = 0; i < kCalcAttributes; ++i) {
        spent += a[std::size_t(i)];
        raceSum += m_tables.GetRaceLetterValue(input.race, i);
    }
    // The 1 taken off for sex 1 is the net of the -2 and +1 in RaceValue, so attributes left at
    // their race values give a bonus of 0.
    r.bonus = spent - (raceSum - (input.sex == 1 ? 1 : 0));
    return r;
}
