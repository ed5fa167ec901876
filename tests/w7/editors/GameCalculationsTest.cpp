// The game calculations on the demo games' tables with the class and race values each case needs: the
// derived levels, the attribute bounds, the formulas with and without the two patches, and the skill-point
// texts of both games.

#include "w7/editors/GameCalculations.h"

#include "tests/w7/editors/ProgramTablesGame.h"
#include "w7/programs/GameProgramsService.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct CalcGame : editor_tests::ProgramTablesGame {
    explicit CalcGame(fixtures::DemoGame kind) : ProgramTablesGame("game-calculations", kind) {}
};

// Builds an input with the race and class corrections off, so a test switches on just the ones it
// is about.
GameCalculationInput Plain(std::array<int, kCalcAttributes> attributes, int cls = 0, int race = 0) {
    GameCalculationInput input;
    input.cls = cls;
    input.race = race;
    input.attributes = attributes;
    input.adjustToRace = input.adjustToClass = false;
    return input;
}

} // namespace

TEST(GameCalculations, DerivedLevelsAndDice) {
    struct Case {
        int level, maxPrevious, effective, half;
    };
    // The effective level is the larger of the level and the previous maximum, held to 1 through
    // 20: 25 gives 20, 2 with a previous 7 gives 7, and 0 gives 1. The half level uses the level
    // alone and fits (level - 1) / 2 without the fraction: 25 gives 12, 9 gives 4 and 2 gives 0.
    for (const Case& c :
         {Case{0, 0, 1, 0}, Case{25, 3, 20, 12}, Case{2, 7, 7, 0}, Case{1, 0, 1, 0}, Case{9, 0, 9, 4}}) {
        EXPECT_EQ(EffectiveLevel(c.level, c.maxPrevious), c.effective) << c.level << "/" << c.maxPrevious;
        EXPECT_EQ(HalfLevel(c.level), c.half) << c.level;
    }
    DiceValue dice;
    dice.count = 1;
    dice.sides = 4;
    dice.bonus = 2;
    // One die of four sides averages 2.5, and the bonus of 2 makes it 4.5.
    EXPECT_DOUBLE_EQ(GetDiceAverage(dice), 4.5);
    EXPECT_EQ(FormatDiceWithAverage(dice), L"1d4+2 (3 to 6), average 4.5");
}

TEST(GameCalculations, AttributeBoundsFollowRaceSexAndClass) {
    CalcGame g(fixtures::DemoGame::W7Dos);
    // Sets the values of attribute 0 that the steps below rely on: 8 for race 2, 1 for race 3 and
    // a requirement of 3 for class 4.
    g.Tables().SetRaceLetterValue(2, 0, 8);
    g.Tables().SetRaceLetterValue(3, 0, 1);
    g.Tables().SetClassLetterValue(4, 0, 3);
    CGameCalculations calc(g.Tables(), g.text, false);

    GameCalculationInput input = Plain({1, 1, 1, 1, 1, 1, 1}, 4, 2);
    // With the corrections off the arrows stop at 1 and 20, so neither race 2 nor class 4 has a
    // say yet.
    EXPECT_EQ(calc.StepAttribute(input, 0, false), 1);
    input.attributes[0] = 20;
    EXPECT_EQ(calc.StepAttribute(input, 0, true), 20);

    input.adjustToRace = true;
    input.attributes[0] = 8;
    EXPECT_EQ(calc.StepAttribute(input, 0, false), 8) << "the race value holds the arrow";
    input.sex = 1;
    input.attributes[0] = 6;
    // The lower bound is now 8 - 2 = 6, so an attribute of 6 cannot go down any further.
    EXPECT_EQ(calc.StepAttribute(input, 0, false), 6) << "two less for sex 1";
    input.race = 3;
    input.adjustToClass = false;
    // For race 3 the sex correction would give 1 - 2 = -1, but the bound does not drop below 1.
    EXPECT_EQ(calc.AttributeLowerBound(input, 0), 1)
        << "a race value of 1 keeps the bound without corrections";
    input.adjustToClass = true;
    EXPECT_EQ(calc.AttributeLowerBound(input, 0), 3) << "the class requirement";

    // Adjusting: race values with the sex corrections, raised to the class requirements.
    input.race = 2;
    input.sex = 1;
    const auto adjusted = calc.AdjustAttributes(input);
    // Race 2 gives 8 and sex 1 takes two off. The result, 6, is above the class requirement of 3
    // and stays.
    EXPECT_EQ(adjusted[0], 6);
    // Sex 1 adds one to attribute 6. The larger of that sum and the class requirement is expected,
    // whatever the demo tables hold.
    EXPECT_EQ(adjusted[6], g.Tables().GetRaceLetterValue(2, 6) + 1 < g.Tables().GetClassLetterValue(4, 6)
                               ? g.Tables().GetClassLetterValue(4, 6)
                               : g.Tables().GetRaceLetterValue(2, 6) + 1);
}

TEST(GameCalculations, FormulasOfTheW7Rules) {
    CalcGame g(fixtures::DemoGame::W7Dos);
    W7GameTables& t = g.Tables();
    DiceValue hp;
    hp.count = 2;
    hp.sides = 8;
    t.SetClassStartHitPoints(0, hp);
    t.SetClassLevelHitPoints(0, hp);
    t.SetClassManaRegeneration(0, {0, 1, 2, 3, 4, 5});
    std::set<int> patches;
    // The patch test refers to the set declared above, so changing the set later changes the
    // results of this same calculator. The set must therefore outlive it.
    CGameCalculations calc(t, g.text, false, [&](int patch) { return patches.count(patch) > 0; });

    GameCalculationInput input = Plain({16, 10, 17, 18, 19, 18, 10}, 0, 6);
    input.level = 30;
    GameCalculationResult r = calc.Calculate(input);
    EXPECT_EQ(r.generationHitPoints, L"2d8+6 (8 to 22), average 15.0") << "+2 for A3 18, +4 in W7";
    // A level-up gets the +2 but not the +4 of a new character: 2d8 runs from 2 to 16, so the roll
    // runs from 4 to 18.
    EXPECT_EQ(r.levelUpHitPoints, L"2d8+2 (4 to 18), average 11.0");
    EXPECT_EQ(r.generationStamina, std::to_wstring(3 * 16 + 6 * 18 + 18 + 18));
    // m = (18 + 34) / 3 = 17: +2, race 6: -1; realm 0's byte 0 still shows 1.
    EXPECT_EQ(r.manaRegeneration, L"1, 2, 3, 4, 5, 6");
    EXPECT_EQ(r.levelUpStamina, L"1d4+4 (5 to 8), average 6.5");
    EXPECT_EQ(r.carryingCapacity, L"249.0");
    EXPECT_EQ(r.baseArmourClass, L"8");
    EXPECT_EQ(r.primaryDamage, 1);
    EXPECT_EQ(r.primaryToHit, 2);
    EXPECT_EQ(r.secondaryToHit, 1);
    // Level 30 counts as 20 here, and an attribute of 18 is added.
    EXPECT_EQ(r.initiative, 20 + 18);
    EXPECT_EQ(r.attacksPerRound, 4) << "(6 + 20 - 3) / 6 + 3 - 1 = 5, capped at 4";
    EXPECT_EQ(r.swingsPerAttack, 4);

    // Both patches now apply without a new calculator. With them the level's share of the
    // initiative falls from 20 to 15, while the 18 stays.
    patches = {kPatchWeaponEquip, kPatchCombatInitiative};
    input.attributes[0] = 20;
    r = calc.Calculate(input);
    EXPECT_EQ(r.twoHandDamage, 6);
    EXPECT_EQ(r.primaryDamage, 3);
    EXPECT_EQ(r.secondaryDamage, 1);
    EXPECT_EQ(r.primaryToHit, 2);
    EXPECT_EQ(r.secondaryToHit, 1);
    EXPECT_EQ(r.initiative, 15 + 18);

    // Classes 12 and 13 lose at most 10 of their AC to the level.
    input.cls = 12;
    // Class 0 showed an armour class of 8 with these values. The loss of 10 brings it to 8 - 10 =
    // -2, which is the number looked for in the text.
    EXPECT_NE(calc.Calculate(input).baseArmourClass.find(L"-2 - "), std::wstring::npos)
        << vl::WideToUtf8(calc.Calculate(input).baseArmourClass);
    // Level 0 with no previous maximum counts as level 1. The initiative is then 1 + 1, and there
    // is still one attack.
    input.level = 0;
    input.maxPreviousLevel = 0;
    input.cls = 0;
    input.attributes = {1, 1, 1, 1, 1, 1, 1};
    r = calc.Calculate(input);
    EXPECT_EQ(r.attacksPerRound, 1);
    EXPECT_EQ(r.initiative, 1 + 1);
}

TEST(GameCalculations, W7SkillPointTexts) {
    CalcGame g(fixtures::DemoGame::W7Dos);
    W7GameTables& t = g.Tables();
    // The third number is the base used below: 0 for class 0 and 9 for class 4.
    t.SetClassStartSkillPoints(0, {0, 0, 0});
    t.SetClassStartSkillPoints(4, {0, 0, 9});
    CGameCalculations calc(t, g.text, false);
    // A base of 0 with low attributes still gives n = 1; class 0 has no favourites.
    EXPECT_EQ(calc.FormatW7SkillPointsText(0, 0, 1, 1, 0, true), L"1d2-1 (0 to 1)");
    // Class 4: n = 9 + 36 / 6 - 3 = 12, die 1d7+5 (6 to 12); favourite 7 of group 0 with divisor 3: 2 to 4.
    const std::wstring text = calc.FormatW7SkillPointsText(0, 4, 18, 18, 0, true);
    // The free points are the total less the favourite's share, low from low and high from high: 6
    // - 2 = 4 and 12 - 4 = 8. With a half level of 3, the share of 2 to 4 falls to 0 to 1, not
    // below zero, and 6 to 11 points are free.
    EXPECT_EQ(text, L"1d7+5 (6 to 12);  " + g.text.GetSkillName(7) + L": (2 to 4); free (4 to 8)");
    // The half level is taken from each favourite's share.
    EXPECT_EQ(calc.FormatW7SkillPointsText(0, 4, 18, 18, 3, true),
              L"1d7+5 (6 to 12);  " + g.text.GetSkillName(7) + L": (0 to 1); free (6 to 11)");
    // The favourites of class 4 are skills 7 and 12. Their names come from the demo game's text,
    // so the list may be empty just when both names are.
    EXPECT_EQ(calc.FavouriteSkillsText(4).empty(),
              g.text.GetSkillName(7).empty() && g.text.GetSkillName(12).empty());

    // Without built-in skill points no class has favourites.
    t.skillPointsBuiltIn = 0;
    EXPECT_EQ(calc.FormatW7SkillPointsText(0, 4, 18, 18, 0, true), L"1d7+5 (6 to 12)");
    EXPECT_TRUE(calc.FavouriteSkillsText(4).empty());
}

TEST(GameCalculations, W6SkillPointsUseTheLevelNotThePreviousMaximum) {
    CalcGame g(fixtures::DemoGame::W6);
    CGameCalculations calc(g.Tables(), g.text, true);
    GameCalculationInput input = Plain({10, 12, 10, 10, 10, 10, 10}, 1);
    GameCalculationResult r = calc.Calculate(input);
    // Class 1: 1d4 + 12 / 3 + 2 = 1d4+6 (7 to 10); free (10 - 10, 18 - 7).
    EXPECT_EQ(r.generationSkillPoints[0],
              L"1d9+9 (10 to 18);  " + g.text.GetSkillName(28) + L": 1d4+6 (7 to 10); free (0 to 11)");
    // Class 1 fills the first text alone, so the second must stay empty.
    EXPECT_TRUE(r.generationSkillPoints[1].empty());
    input.level = 2;
    // A previous maximum of 7 must make no difference here. It would take 7 / 3 = 2 from the bonus
    // and give 1d3+1, whereas level 2 takes 2 / 3 = 0 and gives 1d3+3.
    input.maxPreviousLevel = 7;
    r = calc.Calculate(input);
    // Level-up: 1d3 + 4 - 1 - 2 / 3 = 1d3+3 (4 to 6); free (5 - 6, 10 - 4).
    EXPECT_EQ(r.levelUpSkillPoints[0],
              L"1d6+4 (5 to 10);  " + g.text.GetSkillName(28) + L": 1d3+3 (4 to 6); free (0 to 6)");
    // Class 0 has no skill with a share of its own, so the text ends after the total.
    input.cls = 0;
    EXPECT_EQ(calc.Calculate(input).generationSkillPoints[0], L"1d9+9 (10 to 18)");
}

TEST(GameCalculations, AnyInputStaysInsideTheTables) {
    CalcGame g(fixtures::DemoGame::W7Gold);
    CGameCalculations calc(g.Tables(), g.text, false);
    // The values go far below and far above any class, race, sex or level, and every field gets
    // the same one. The calculator has to bring them into range before it indexes a table.
    for (int value : {-1000, -1, 0, 255, 100000}) {
        GameCalculationInput input;
        input.race = input.cls = input.sex = input.level = input.maxPreviousLevel = value;
        input.attributes.fill(value);
        const GameCalculationResult r = calc.Calculate(input);
        EXPECT_FALSE(r.generationHitPoints.empty());
        // The results of these two calls are not compared: the calls just have to return.
        // StepAttribute also gets the value as its attribute index, so that index must be held in
        // range as well.
        calc.AdjustAttributes(input);
        calc.StepAttribute(input, value, true);
    }
}
