/*
 * Checks W7SpellEffect as a plain value and as a source of display text. Comparison and copying
 * must include the nested entries, the texts depend on the kind together with its flags, and
 * sorting uses the average damage.
 */
#include "w7/programs/W7SpellEffect.h"

#include <gtest/gtest.h>

namespace {

TEST(W7SpellEffect, ComparesValuesAndEntriesAndCopiesEntriesApart) {
    EXPECT_TRUE(W7SpellEffect() == W7SpellEffect());
    W7SpellEffect random;
    random.kind = kEffectRandom;
    random.entries.resize(2);
    W7SpellEffect other = random;
    EXPECT_TRUE(other == random);
    other.entries[1].resistance = 3;
    EXPECT_FALSE(other == random);

    // The copy owns its entries, so freeing them must leave the original with its two.
    W7SpellEffect copy = random;
    copy.FreeEntries();
    EXPECT_EQ(copy.EntryCount(), 0);
    EXPECT_EQ(random.EntryCount(), 2);
}

TEST(W7SpellEffect, Texts) {
    W7SpellEffect random;
    random.kind = kEffectRandom;
    EXPECT_EQ(random.GetAffectsText(), L"<N/A>");
    random.flags = kRandomTargets | kAffectsCount;
    random.affectsCount = 3;
    EXPECT_EQ(random.GetAffectsText(), L"3");
    W7SpellEffect entry;
    entry.kind = kEffectHarmful;
    // An entry that uses its parent's targets shows no number of its own, even with the flag for
    // all set.
    entry.flags = kParentTargets | kAffectsAll;
    EXPECT_EQ(entry.GetAffectsText(), L"<N/A>");

    W7SpellEffect baleful;
    baleful.kind = kEffectBaleful;
    baleful.conditionClass = 1;
    baleful.condition = 3;
    EXPECT_EQ(baleful.GetDurationText(), L"<N/A>");
    EXPECT_EQ(baleful.GetConditionText(), L"DEAD");
    EXPECT_EQ(baleful.FormatDice(), L"");
    // The duration text appears only with condition class 0; with class 1 above it was <N/A>. The
    // power flags then turn 6 sides into 6xPower and add Power as the bonus.
    baleful.conditionClass = 0;
    baleful.durationCount = 2;
    baleful.durationSides = 6;
    baleful.durationBonus = 0;
    EXPECT_EQ(baleful.GetDurationText(), L"2 d 6");
    baleful.durationFlags = kDurBonusPower | kDurSidesPowerTimes;
    EXPECT_EQ(baleful.GetDurationText(), L"2 d (6xPower) + Power");

    W7SpellEffect both;
    both.kind = kEffectHarmfulBaleful;
    both.damageCount = 2;
    both.damageSides = 8;
    EXPECT_EQ(both.FormatDice(), L"2d8 x Power");
    EXPECT_EQ(both.GetCategoryName(), L"Harmful/Baleful");
    EXPECT_EQ(W7SpellEffect().GetCategoryName(), L"");

    W7SpellEffect restore;
    restore.kind = kEffectRestorative;
    restore.dice1Flags = kDicePresent | kDiceBonusPower;
    restore.dice1Count = 2;
    restore.dice1Sides = 4;
    restore.dice2Flags = kDicePresent;
    restore.dice2Count = 1;
    restore.dice2Sides = 6;
    restore.dice2Bonus = 0;
    // A count of 1 times power is shortened to Power, and a bonus of 0 is left out.
    EXPECT_EQ(restore.GetRestorativeText(), L"(2xPower) d 4 + Power | Power d 6");
    EXPECT_EQ(restore.GetDetailsText(), restore.GetRestorativeText());
}

TEST(W7SpellEffect, SortsByTheAverageOfItsDamage) {
    W7SpellEffect twoD8, oneD10, none;
    twoD8.kind = kEffectHarmful;
    twoD8.damageCount = 2;
    twoD8.damageSides = 8;
    oneD10.kind = kEffectHarmfulBaleful;
    oneD10.damageCount = 1;
    oneD10.damageSides = 10;
    // 2d8 averages 2 * 4.5 = 9 and 1d10 averages 5.5. An effect without damage sorts below both,
    // and two of them are equal.
    EXPECT_EQ(twoD8.CompareByDamage(oneD10), 1);
    EXPECT_EQ(oneD10.CompareByDamage(twoD8), -1);
    EXPECT_EQ(none.CompareByDamage(twoD8), -1);
    EXPECT_EQ(none.CompareByDamage(W7SpellEffect()), 0);
}

} // namespace
