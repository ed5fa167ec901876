#pragma once
// How W6 and W7 derive a character's values from race, class, sex, attributes and level: hit points,
// stamina, mana regeneration and skill points at generation and level-up, armour class, damage and to-hit
// bonuses, attacks, swings, initiative, carrying capacity and the bonus points spent on attributes. The
// class and race values come from the game programs' tables; the rule tables the games keep in their code
// are fixed here. Nothing is changed: every result is computed from the inputs it is given.

#include "app/DiceValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class W7GameTables;
class CTextHelper;

inline constexpr int kCalcAttributes = 7;
inline constexpr int kCalcClassCount = 14;
inline constexpr std::uint8_t kNoFavouriteSkill = 255;
// Game-program patches the formulas follow.
inline constexpr int kPatchWeaponEquip = 7;
inline constexpr int kPatchCombatInitiative = 8;

struct W7SkillPointRule {
    std::uint8_t skill1, skill2, divisor1, divisor2, group1, group2;
};
struct ClassAttackRule {
    int cap, swingRate, swingOffset, attackRate, attackOffset;
};

// The games' fixed rule tables, one row per class.
const std::array<std::array<std::uint8_t, 2>, kCalcClassCount>& W6FavouriteSkillTable();
const std::array<W7SkillPointRule, kCalcClassCount>& W7SkillPointRuleTable();
const ClassAttackRule& ClassAttackRuleOf(int cls);

struct GameCalculationInput {
    int race = 0;
    int cls = 0;
    int sex = 0;
    std::array<int, kCalcAttributes> attributes{1, 1, 1, 1, 1, 1, 1};
    int level = 0;            // 0: character creation
    int maxPreviousLevel = 0; // 0: no level switching happened
    bool adjustToRace = true;
    bool adjustToClass = true;
};

struct GameCalculationResult {
    std::wstring generationHitPoints, generationStamina, manaRegeneration;
    std::array<std::wstring, 3> generationSkillPoints; // W6: the first only
    std::wstring levelUpHitPoints, levelUpStamina;
    std::array<std::wstring, 3> levelUpSkillPoints;
    std::wstring carryingCapacity, baseArmourClass;
    int primaryDamage = 0, twoHandDamage = 0, secondaryDamage = 0;
    int primaryToHit = 0, secondaryToHit = 0;
    int initiative = 0, attacksPerRound = 0, swingsPerAttack = 0, bonus = 0;
};

// The larger of level and previous maximum, within 1..20.
int EffectiveLevel(int level, int maxPreviousLevel);
// (level - 1) / 2, never below 0.
int HalfLevel(int level);
double GetDiceAverage(const DiceValue& dice);
// "2d6+1 (3 to 13), average 8.0".
std::wstring FormatDiceWithAverage(const DiceValue& dice);

class CGameCalculations {
public:
    CGameCalculations(const W7GameTables& tables, const CTextHelper& text, bool w6,
                      std::function<bool(int patch)> isPatchApplied = {});

    // The attribute values after the two adjustment boxes (race values, class requirements).
    std::array<int, kCalcAttributes> AdjustAttributes(const GameCalculationInput& input) const;
    // The lowest value attribute i may be stepped to.
    int AttributeLowerBound(const GameCalculationInput& input, int i) const;
    // The range a spin step of attribute i moves within.
    std::pair<int, int> AttributeStepRange(const GameCalculationInput& input, int i) const;
    // Attribute i one step up or down, within its lower bound and 20.
    int StepAttribute(const GameCalculationInput& input, int i, bool up) const;

    GameCalculationResult Calculate(const GameCalculationInput& input) const;
    // The skill points of group g for class c from the attributes X and Y.
    std::wstring FormatW7SkillPointsText(int group, int cls, int x, int y, int halfLevel,
                                         bool generation) const;
    // The class's favourite skills by name, joined by ", " and lower-cased; empty without favourites.
    std::wstring FavouriteSkillsText(int cls) const;
    // The skill-points word: the skill name after the last skill.
    std::wstring SkillPointsWord() const;

private:
    bool Patch(int patch) const { return m_isPatchApplied && m_isPatchApplied(patch); }
    bool FavouritesBuiltIn() const;
    int RaceValue(const GameCalculationInput& input, int i) const;
    DiceValue HitPointDice(DiceValue dice, int a3, bool generation) const;
    std::wstring W6SkillPointsText(const GameCalculationInput& input, bool generation) const;

    const W7GameTables& m_tables;
    const CTextHelper& m_text;
    bool m_w6;
    std::function<bool(int)> m_isPatchApplied;
};
