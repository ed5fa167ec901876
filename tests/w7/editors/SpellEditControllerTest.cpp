// The spell editor's rules without a window, on the demo games with their game programs: the limits of
// level and mana cost, the spells cast without a school, Apply storing everything or nothing, the search;
// and the effect panel's rules on small effects: which parts can be edited, the values the game shares,
// the Baleful kinds, and the cloud name checked before anything is stored.

#include "w7/editors/SpellEditController.h"

#include "tests/w7/editors/ProgramTablesGame.h"
#include "w7/programs/GameProgramsService.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>

namespace {

using SpellGame = editor_tests::ProgramTablesGame;

// Builds a small effect in memory, so the panel's rules can be tested without searching the demo
// game for a fitting spell. CSpellEffectEdit works directly on the effect it is given: a setter's
// result is visible in the test's own variable, and a field the test changes is seen by the edit
// object. The spell controller is tested differently, as its edits stay in a working copy until
// Apply.
W7SpellEffect Effect(std::uint32_t kind, std::uint32_t flags = 0, std::uint32_t durationFlags = 0) {
    W7SpellEffect effect;
    effect.kind = kind;
    effect.flags = flags;
    effect.durationFlags = durationFlags;
    effect.damageCount = 2;
    effect.damageSides = 4;
    effect.resistance = 3;
    effect.condition = 0;
    effect.conditionClass = 0;
    return effect;
}

} // namespace

TEST(SpellEditController, LevelAndManaCostStayWithinTheGamesLimits) {
    struct Case {
        fixtures::DemoGame game;
        int typedLevel, level;
    };
    // The lowest level is 1, and the highest is 7 in W7 and 6 in W6. The typed 256 has to be
    // clamped before it is narrowed to a byte; cut down first, it would become 0 and end up as
    // level 1 rather than 7.
    for (const Case& c : {Case{fixtures::DemoGame::W7Dos, 0, 1}, Case{fixtures::DemoGame::W7Dos, 9, 7},
                          Case{fixtures::DemoGame::W7Dos, 256, 7}, Case{fixtures::DemoGame::W6, 9, 6},
                          Case{fixtures::DemoGame::W6, -3, 1}, Case{fixtures::DemoGame::W6, 4, 4}}) {
        SpellGame g("spell-edit-limits", c.game);
        CSpellEditController edit(*g.data);
        ASSERT_TRUE(edit.Load(3));
        EXPECT_EQ(edit.SetLevel(c.typedLevel), c.level) << c.typedLevel;
        EXPECT_EQ(edit.Entry()[1], c.level);
        // The cost fills a whole byte, 0 to 255. Without clamping, 300 would wrap to 300 - 256 =
        // 44, which is why 44 is also tested as an ordinary value.
        EXPECT_EQ(edit.SetManaCost(300), 255);
        EXPECT_EQ(edit.SetManaCost(-1), 0);
        EXPECT_EQ(edit.SetManaCost(44), 44);
    }
}

TEST(SpellEditController, SpellsWithoutSchoolsLoseTheirBitsOnApplyNotOnOpening) {
    struct Case {
        fixtures::DemoGame game;
        int spell;
    };
    for (const Case& c : {Case{fixtures::DemoGame::W7Dos, 98}, Case{fixtures::DemoGame::W7Dos, 100},
                          Case{fixtures::DemoGame::W6, 81}}) {
        SpellGame g("spell-edit-schools", c.game);
        std::array<std::uint8_t, kW7SpellEntrySize> entry{};
        std::copy_n(g.Tables().GetSpellEntry(c.spell), entry.size(), entry.begin());
        // Plants the school bits 8 and 2, together 10, in a spell that is cast without a school,
        // so that loading it has something to clear.
        entry[5] = 8 | 2;
        g.Tables().SetSpellEntry(c.spell, entry.data());
        // Removes the mark left by preparing the entry; otherwise IsModified below would report
        // the test's own write and not what the controller does.
        g.Tables().dirtyTables = 0;

        CSpellEditController edit(*g.data);
        ASSERT_TRUE(edit.Load(c.spell));
        // Loading has already cleared the bits in the working copy, so the dialog starts out with
        // something to apply. The store must still hold 10 until Apply is called.
        EXPECT_TRUE(edit.LoadedChanged()) << c.spell;
        EXPECT_FALSE(edit.HasSchools());
        EXPECT_EQ(edit.Entry()[5], 0);
        edit.SetSchool(0, true); // the boxes are disabled; nothing comes through
        EXPECT_EQ(edit.Entry()[5], 0);
        EXPECT_FALSE(g.Tables().IsModified());
        EXPECT_EQ(g.Tables().GetSpellEntry(c.spell)[5], 10);
        ASSERT_TRUE(edit.Apply());
        EXPECT_EQ(g.Tables().GetSpellEntry(c.spell)[5], 0);

        // A spell with schools keeps them: box order 8, 4, 1, 2; other bits of the byte stay.
        ASSERT_TRUE(edit.Load(2));
        EXPECT_FALSE(edit.LoadedChanged());
        // The upper four bits aren't school bits. They are remembered because SetSchool must
        // change one bit at a time and leave these alone.
        const int others = edit.Entry()[5] & 0xF0;
        // Every box is set, on or off, so bits the spell had before can't disturb the result.
        // Boxes 2 and 3 stand for the bits 1 and 2, which makes 3 in the lower half.
        for (int box = 0; box < 4; ++box)
            edit.SetSchool(box, box == 2 || box == 3);
        EXPECT_EQ(edit.Entry()[5], others | 1 | 2);
    }
}

TEST(SpellEditController, ApplyStoresNameEntryAndEffectOrNothing) {
    SpellGame g("spell-edit-apply", fixtures::DemoGame::W7Dos);
    int changes = 0;
    CSpellEditController edit(*g.data, [&] { ++changes; });
    ASSERT_TRUE(edit.Load(5));
    // Copies all six bytes of the entry, because the pointer from the table would show the changed
    // bytes after a store.
    const std::vector<std::uint8_t> before(g.Tables().GetSpellEntry(5), g.Tables().GetSpellEntry(5) + 6);
    const std::wstring oldName = edit.Name();

    EXPECT_TRUE(edit.Rename(L"fire wall"));
    EXPECT_EQ(edit.Name(), L"FIRE WALL");
    EXPECT_FALSE(edit.Rename(L"Fire Wall")); // the same name in upper case: no change
    edit.SetRealm(2);
    edit.SetFizzleBackfire(true, false);
    edit.SetTarget(3);
    // Four changes are counted: the first Rename, the realm, the fizzle and backfire pair, and the
    // target. The second Rename compares in upper case, finds no difference and must not call the
    // callback.
    EXPECT_EQ(changes, 4);

    // Several strings are refused: nothing is stored, not even the entry.
    edit.Rename(L"one{^^^}two");
    EXPECT_FALSE(edit.Apply());
    EXPECT_EQ(std::vector<std::uint8_t>(g.Tables().GetSpellEntry(5), g.Tables().GetSpellEntry(5) + 6),
              before);
    EXPECT_EQ(edit.StoredNameOf(5), oldName);

    // Only the name is corrected. The realm, the flags and the target set before the refusal are
    // still in the working copy and are stored now.
    edit.Rename(L"fire wall");
    ASSERT_TRUE(edit.Apply());
    EXPECT_EQ(edit.StoredNameOf(5), L"FIRE WALL");
    const std::uint8_t* stored = g.Tables().GetSpellEntry(5);
    EXPECT_EQ(stored[0], 2);
    // The low two bits hold the pair: fizzle on gives bit 1 and backfire off leaves bit 2 clear,
    // so the result is 1.
    EXPECT_EQ(stored[3] & 3, 1);
    EXPECT_EQ(stored[4], 3);
    // The search ignores case and includes the start index. From 0 it reaches spell 5; from 6
    // onward it finds nothing and returns -1 without wrapping to the beginning.
    EXPECT_EQ(edit.Find(L"fire w", 0, 1), 5);
    EXPECT_EQ(edit.Find(L"FIRE W", 6, 1), -1);
    // A start index equal to the spell count lies past the last spell, so the search must end
    // there and not read an entry.
    EXPECT_EQ(edit.Find(L"", edit.GetSpellCount(), 1), -1); // Find Next on the last spell
}

TEST(SpellEditController, MissileValuesFollowTheSetUpFlag) {
    SpellGame g("spell-edit-missile", fixtures::DemoGame::W7Dos);
    CSpellEditController edit(*g.data);
    ASSERT_TRUE(edit.Load(1));
    // Effect() gives access to the working effect itself, so the flag can be taken away directly.
    // Without the set-up call the missile values have no place in the game's code, and the setters
    // must leave the entire effect unchanged.
    edit.Effect().flags &= ~std::uint32_t(kHasSetUpCall);
    const W7SpellEffect before = edit.Effect();
    edit.SetMissileImage(4);
    edit.SetShowExplosion(true);
    EXPECT_TRUE(edit.Effect() == before);

    // With the second flag, image and explosion are one shared value, so setting image 4 also
    // makes the explosion count as shown.
    edit.Effect().flags |= kHasSetUpCall | kSetUp3IsSetUp2;
    edit.SetMissileImage(4);
    EXPECT_EQ(edit.MissileImage(), 4);
    EXPECT_TRUE(edit.ShowsExplosion()); // one value in the game's code
    // The sound has an upper limit of 99, so 120 is cut to that.
    edit.SetMissileSound(120);
    EXPECT_EQ(edit.MissileSound(), 99);
}

TEST(SpellEffectEdit, EnabledPartsFollowKindAndFlags) {
    SpellGame g("spell-effect-view", fixtures::DemoGame::W7Dos);
    struct Case {
        std::uint32_t kind, flags;
        bool harmful, baleful, shielding, cloud, heal;
        const wchar_t* strengthLabel;
    };
    for (const Case& c :
         {Case{kEffectHarmful, 0, true, false, false, false, false, L"Duration:"},
          Case{kEffectHarmfulBaleful, kHasCloud, true, true, false, true, false, L"Duration:"},
          Case{kEffectShielding, 0, false, false, true, false, false, L"Strength:"},
          Case{kEffectAdventuring, kHasHealCaster, false, false, true, false, true, L"Duration:"}}) {
        W7SpellEffect effect = Effect(c.kind, c.flags);
        CSpellEffectEdit edit(*g.data, effect);
        const SpellEffectView v = edit.Show();
        EXPECT_EQ(v.harmful, c.harmful) << c.kind;
        EXPECT_EQ(v.baleful, c.baleful) << c.kind;
        EXPECT_EQ(v.shielding, c.shielding) << c.kind;
        EXPECT_EQ(v.cloud, c.cloud) << c.kind;
        // The miscellaneous part follows the cloud flag in all four rows, so the cloud column
        // serves for both.
        EXPECT_EQ(v.miscellaneous, c.cloud) << c.kind;
        EXPECT_EQ(v.heal, c.heal) << c.kind;
        EXPECT_EQ(v.strengthLabel, c.strengthLabel);
        // The damage texts are filled only for harmful kinds; for the others the field stays empty
        // rather than showing the 2 that Effect puts there.
        EXPECT_EQ(v.damageCount.empty(), !c.harmful);
    }

    // Strength ranges: Shielding 0..25, Adventuring 0..4000, other kinds none.
    W7SpellEffect effect = Effect(kEffectShielding);
    CSpellEffectEdit edit(*g.data, effect);
    int low = 0, high = 0;
    ASSERT_TRUE(edit.Range(SpellEffectNumber::Strength, low, high));
    EXPECT_EQ(high, 25);
    // Strength has no field of its own: the kind decides where it goes. For Shielding, 90 is
    // clamped to 25 in shieldingFactor; for Adventuring, 3000 fits below 4000 and goes to
    // adventuringFactor.
    edit.Set(SpellEffectNumber::Strength, 90);
    EXPECT_EQ(effect.shieldingFactor, 25);
    // The kind is changed behind the edit object's back, and Range must follow it, so the limits
    // can't be remembered from the time of construction.
    effect.kind = kEffectAdventuring;
    ASSERT_TRUE(edit.Range(SpellEffectNumber::Strength, low, high));
    EXPECT_EQ(high, 4000);
    edit.Set(SpellEffectNumber::Strength, 3000);
    EXPECT_EQ(effect.adventuringFactor, 3000);
    effect.kind = kEffectHarmful;
    EXPECT_FALSE(edit.Range(SpellEffectNumber::Strength, low, high));
}

TEST(SpellEffectEdit, SharedValuesChangeTogetherOrCannotBeEdited) {
    SpellGame g("spell-effect-shared", fixtures::DemoGame::W7Dos);
    int changes = 0;
    W7SpellEffect effect = Effect(kEffectHarmful, kCountIsSides);
    CSpellEffectEdit edit(*g.data, effect, [&] { ++changes; });
    // Count and sides are one value under this flag, so 6 goes to both. It is still one edit, and
    // the callback runs once.
    edit.Set(SpellEffectNumber::DamageCount, 6);
    EXPECT_EQ(edit.Show().damageSides, L"6");
    EXPECT_EQ(changes, 1);

    effect.flags = kRecordValueDamage;
    effect.damageSides = 2;
    effect.damageFactor = 8;
    // For this kind of damage the text is a range, built from damageSides as the low end and
    // damageFactor as the high end.
    EXPECT_EQ(edit.Show().damageSides, L"[2, 8]");
    // The ends are given in the wrong order on purpose; they are sorted, so 3 becomes the low end
    // and 9 the high one.
    edit.SetDamageRange(9, 3);
    EXPECT_EQ(effect.damageSides, 3);
    EXPECT_EQ(effect.damageFactor, 9);

    int low = 0, high = 0;
    for (std::uint32_t shared : {std::uint32_t(kSidesIsResistance), std::uint32_t(kSidesIsCondition)}) {
        effect.flags = shared;
        EXPECT_FALSE(edit.Range(SpellEffectNumber::DamageSides, low, high));
        // Damage sides that follow the resistance or the condition have no range of their own. Set
        // must ignore them, and the 3 from the step before remains.
        edit.Set(SpellEffectNumber::DamageSides, 7);
        EXPECT_EQ(effect.damageSides, 3);
    }
    effect.flags = kSidesIsResistance;
    // The shared value is changed from its other side: the resistance can be edited, and the sides
    // follow it to 5.
    edit.SetResistance(5);
    EXPECT_EQ(effect.damageSides, 5);

    // Duration parts shared by the game's code.
    effect = Effect(kEffectBaleful, 0, kDurCountIsBonus);
    // The base is limited to 50, so 70 is cut, and the flag makes the bonus take the same 50.
    edit.Set(SpellEffectNumber::DurationBase, 70);
    EXPECT_EQ(effect.durationCount, 50);
    EXPECT_EQ(effect.durationBonus, 50);
    effect.durationFlags = kDurSidesIsCount;
    // Under the other flag, setting the bonus reaches durationCount, which goes from 50 to 4.
    edit.Set(SpellEffectNumber::DurationBonus, 4);
    EXPECT_EQ(effect.durationCount, 4);
}

TEST(SpellEffectEdit, BalefulKindsSelectTheirConditionAndDuration) {
    SpellGame g("spell-effect-baleful", fixtures::DemoGame::W7Dos);
    W7SpellEffect effect = Effect(kEffectBaleful);
    effect.conditionClass = 1;
    effect.condition = 3;
    CSpellEffectEdit edit(*g.data, effect);
    SpellEffectView v = edit.Show();
    EXPECT_EQ(v.balefulKind, 1);
    // The incapacitation list starts at condition 1, so stored condition 3 is entry 2. Ailments
    // have no such shift: entry 4 is condition 4.
    EXPECT_EQ(v.incapacitation, 2); // "DEAD"
    EXPECT_FALSE(v.duration);
    EXPECT_TRUE(v.incapacitationEnabled);
    EXPECT_FALSE(v.ailmentEnabled);

    // Changing the kind also writes the condition selected in the other list. Leaving the old 3
    // would turn it into an ailment the user never chose.
    edit.SetBalefulKind(0);
    v = edit.View();
    EXPECT_TRUE(v.duration);
    EXPECT_EQ(effect.condition, 0); // the ailment combo showed its first entry
    edit.SetAilment(4);
    EXPECT_EQ(effect.condition, 4);
    edit.SetBalefulKind(1);
    // Each list remembers its own selection, so going back restores entry 2, stored as condition
    // 3, and not the ailment 4.
    EXPECT_EQ(effect.condition, 3);

    // A kind that follows its condition in the game's code.
    effect = Effect(kEffectBaleful, kSidesIsCondition, kConditionIsClass);
    effect.condition = 1;
    effect.conditionClass = 1;
    v = edit.Show();
    EXPECT_FALSE(v.ailmentEnabled);
    // Entry 0 means condition 1. The flags tie both the class and the damage sides to the
    // condition, so both become 1, the sides from the 4 that Effect set.
    edit.SetIncapacitation(0);
    EXPECT_EQ(effect.conditionClass, 1);
    EXPECT_EQ(effect.damageSides, 1);

    // A stored condition beyond the list selects nothing and is kept.
    effect = Effect(kEffectBaleful);
    effect.condition = 40;
    edit.Show();
    // Showing the effect must not write the missing selection back, or merely opening the panel
    // would change the spell.
    EXPECT_EQ(effect.condition, 40);
}

TEST(SpellEffectEdit, MonsterTypesAndCloudName) {
    SpellGame g("spell-effect-cloud", fixtures::DemoGame::W7Dos);
    W7SpellEffect effect = Effect(kEffectHarmful, kHasMonsterTypes | kHasCloud);
    effect.monsterType1 = 2;
    // 0xFF in a monster type marks a place that can't be edited. Its box is disabled, and
    // SetMonsterType must leave the 0xFF there, while place 0 takes the new type.
    effect.monsterType3 = 0xFF;
    effect.cloudText = std::int16_t(CTextHelper::kSpellNamesTextCode + 7);
    CSpellEffectEdit edit(*g.data, effect);
    SpellEffectView v = edit.Show();
    EXPECT_TRUE(v.monsterTypeEnabled[0]);
    EXPECT_FALSE(v.monsterTypeEnabled[2]);
    edit.SetMonsterType(0, 5);
    edit.SetMonsterType(2, 5);
    EXPECT_EQ(effect.monsterType1, 5);
    EXPECT_EQ(effect.monsterType3, 0xFF);

    // The cloud name follows the same rule as a spell name, one string only. CanApply gives the
    // answer without storing anything, so a caller can ask it before writing any other part.
    edit.SetCloudName(L"bad{^^^}cloud");
    EXPECT_FALSE(edit.CanApply());
    edit.SetCloudName(L"acid fog");
    EXPECT_EQ(edit.CloudName(), L"ACID FOG");
    ASSERT_TRUE(edit.Apply());
    // A second edit object on the same effect has to fetch the name through the text code. This
    // shows that Apply really stored it and that the first object wasn't just showing its own
    // copy.
    CSpellEffectEdit again(*g.data, effect);
    EXPECT_EQ(again.Show().cloudName, L"ACID FOG");
}
