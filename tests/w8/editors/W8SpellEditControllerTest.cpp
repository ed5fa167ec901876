// The W8 spell editor's rules on the demo W8 game: "Splash/Ring" stored as -1, typed parameters clamped,
// bytes no control owns kept through an edit of every field, the duration interval warning, the
// description kept until Apply, the items and monsters that use a spell, and the record commands.

#include "w8/editors/W8SpellEditController.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

namespace {

using namespace W8SpellLayout;

// Each test opens its own demo game and loads a spell into a controller, whose edits stay in a
// working copy until Apply. The description lives outside the spell record but waits for the same
// Apply. Tests write odd values directly into the store before Load, then compare the store's
// bytes or the controller's answers. The usage test fills item and monster records instead,
// because a spell does not know who uses it.
struct SpellGame {
    std::unique_ptr<CGameData> data;
    explicit SpellGame(const std::string& name)
        : data(fixtures::OpenDemoGameStore(name, fixtures::DemoGame::W8)) {}
    CW8GameStore& Store() { return *data->GetW8Store(); }
    RecordView Stored(W8Database table, int i) {
        return RecordView(Store().GetRecord(table, i), Store().GetRecordLength(table, i));
    }
    // This returns a copy, unlike Stored, so a state taken before an edit can still be compared
    // after the store has changed.
    std::vector<std::uint8_t> StoredSpell(int i) {
        const std::uint8_t* record = Store().GetW8Spell(i);
        return {record, record + kSize};
    }
};

TEST(W8SpellEditController, EditingEveryFieldKeepsTheBytesNoControlOwns) {
    SpellGame g("w8-spell-every-field");
    // The marks go into the store before Load, so the working copy picks them up and Apply has to
    // bring them back unchanged.
    std::uint8_t* stored = g.Store().GetW8Spell(1);
    stored[0] = 0xA1;
    stored[582] = 0xA2;
    stored[583] = 0xA3;
    // Each byte gets the low eight bits of its own offset, from 140 at 652 to 191 at 703. All 52
    // values differ, so bytes moved by one place would fail as well as overwritten ones.
    for (int i = 652; i < 704; ++i)
        stored[i] = std::uint8_t(i);
    const std::vector<std::uint8_t> before = g.StoredSpell(1);

    CW8SpellEditController edit(*g.data);
    edit.Load(1);
    edit.SetName(L"Frost Lance");
    for (const RecordField* field : {&kSphere, &kTarget, &kUsable, &kPowerSelection})
        edit.SetChoice(*field, 3);
    // The last entry of the range list is no ordinary index: it is stored as -1, which is checked
    // after Apply.
    edit.SetChoice(kRange, kW8SpellSplashRingEntry);
    for (const RecordField* field : {&kMage, &kPriest, &kAlchemist, &kPsionic, &kShowDamage,
                                     &kResultsAfterAnimation, &kUsedByMonsters, &kHasProjectile})
        edit.SetOn(*field, true);
    // 5 lies inside the limits of each of these fields, so clamping plays no part in this test.
    for (const RecordField* field : {&kManaCost, &kLevel, &kBaseDuration, &kDurationPerPowerLevel, &kBt156,
                                     &kBt226, &kN141, &kUsh21C, &kUsh21E})
        edit.SetNumber(*field, 5);
    edit.SetFloat(kRadius, 2.5f);
    edit.SetFloat(kF228, -3.0f);
    edit.SetDamage(DiceValue{2, 3, 6});
    edit.SetMissile(1);
    ASSERT_TRUE(edit.SetAppearanceScript("cinder"));
    ASSERT_TRUE(edit.SetExplosionSound("spells\\sounds\\boom.wav"));
    ASSERT_TRUE(edit.Apply());

    const std::vector<std::uint8_t> after = g.StoredSpell(1);
    EXPECT_EQ(after[0], 0xA1);
    EXPECT_EQ(after[582], 0xA2);
    EXPECT_EQ(after[583], 0xA3);
    // The whole tail is compared, so a field written too wide or at a wrong offset near the end of
    // the record would be noticed.
    EXPECT_TRUE(std::equal(after.begin() + 652, after.end(), before.begin() + 652));
    EXPECT_EQ(g.Stored(W8Database::Spells, 1).GetInt(kRange), -1);
    EXPECT_EQ(g.Stored(W8Database::Spells, 1).GetInt(kMissile), 1) << "an int32 at an odd offset";
    EXPECT_EQ(edit.GetNames()[1], L"Frost Lance");
}

TEST(W8SpellEditController, ChoicesAndNumbersStayWithinTheirLists) {
    SpellGame g("w8-spell-limits");
    CW8SpellEditController edit(*g.data);
    edit.Load(0);
    // Typed parameters: the clamped value is stored and given back for the box.
    struct Typed {
        const RecordField* field;
        const wchar_t* text;
        // Both the number SetNumber returns and the one read back. It is 64 bits wide, so it can
        // hold the values of signed and unsigned fields alike.
        std::int64_t expected;
    };
    // The limits follow the field: 255, 65535, or for the signed one -1 up to 2147483647. A minus
    // sign gives the lower limit here, not the upper one as in the monster editor. Text without a
    // number keeps the old value, so "abc" expects the 12 of the case before it and has to stay
    // behind it.
    for (const Typed& t :
         {Typed{&kBt156, L"300", 255}, Typed{&kBt226, L"-4", 0}, Typed{&kUsh21C, L"-5", 0},
          Typed{&kUsh21E, L"70000", 65535}, Typed{&kN141, L"-7", -1},
          Typed{&kN141, L"2147483647", 2147483647}, Typed{&kBt156, L"12", 12}, Typed{&kBt156, L"abc", 12}}) {
        EXPECT_EQ(edit.SetNumber(*t.field, t.text), t.expected) << t.field->name << " " << t.text;
        EXPECT_EQ(edit.Get(*t.field), t.expected);
    }
    // Spins stop at their limits.
    edit.SetNumber(kLevel, 7);
    // A step returns false when the value is already at its limit, 7 for the level and 0 for the
    // mana cost, and true when it moved.
    EXPECT_FALSE(edit.StepNumber(kLevel, 1));
    edit.SetNumber(kManaCost, 0);
    EXPECT_FALSE(edit.StepNumber(kManaCost, -1));
    EXPECT_TRUE(edit.StepNumber(kManaCost, 1));
    // A range stored as -1 shows as the last entry; choices outside a list change nothing.
    RecordView(g.Store().GetW8Spell(2), kSize).SetInt(kRange, -1);
    edit.Load(2);
    EXPECT_EQ(edit.GetChoice(kRange), kW8SpellSplashRingEntry);
    // None of these three calls may count as an edit: the first picks the entry already shown, the
    // second lies one past the end of its list and the third before its start.
    edit.SetChoice(kRange, kW8SpellSplashRingEntry);
    edit.SetChoice(kTarget, kW8SpellTargetCount);
    edit.SetChoice(kSphere, -1);
    EXPECT_FALSE(edit.IsModified());
    // Leaving "Splash/Ring" for an ordinary entry stores the plain index again.
    edit.SetChoice(kRange, 2);
    EXPECT_EQ(edit.Get(kRange), 2);
    // A stored level out of range shows clamped and stays stored until the user edits it.
    g.Store().GetW8Spell(0)[343] = 9;
    edit.Load(0);
    // GetNumber gives the clamped value for display, Get the stored one. If the two were mixed up,
    // saving a spell would silently change its level from 9 to 7.
    EXPECT_EQ(edit.GetNumber(kLevel), 7);
    EXPECT_EQ(edit.Get(kLevel), 9);
    EXPECT_FALSE(edit.SetAppearanceScript(std::string(64, 'a'))) << "no room for the terminator";
    EXPECT_TRUE(edit.SetAppearanceScript(std::string(63, 'a')));
}

TEST(W8SpellEditController, DurationsInDifferentIntervalsAreFound) {
    SpellGame g("w8-spell-durations");
    CW8SpellEditController edit(*g.data);
    edit.Load(0);
    struct Case {
        int base, perLevel;
        bool warns;
    };
    // The intervals are 1 to 29, 30 to 119, and 120 upwards. 29 with 30 and 119 with 120 warn
    // because they fall on two sides of a border; 40 with 100 does not. A 0 on either side never
    // warns, as 25 with 0 and 0 with 500 show.
    for (const Case& c :
         {Case{25, 40, true}, Case{25, 0, false}, Case{40, 100, false}, Case{0, 500, false},
          Case{29, 30, true}, Case{119, 120, true}, Case{120, 64000, false}, Case{1, 29, false}}) {
        edit.SetNumber(kBaseDuration, c.base);
        edit.SetNumber(kDurationPerPowerLevel, c.perLevel);
        EXPECT_EQ(edit.DurationsInDifferentIntervals(), c.warns) << c.base << " / " << c.perLevel;
    }
}

TEST(W8SpellEditController, ItemsAndMonstersUsingASpellAreListed) {
    SpellGame g("w8-spell-usage");
    auto item = [&](int i, int spell, int power) {
        RecordView view(g.Store().GetItem(i), g.Store().GetRecordLength(W8Database::Items, i));
        view.SetInt(W8ItemLayout::kSpell, spell);
        view.SetInt(W8ItemLayout::kSpellPower, power);
    };
    auto monster = [&](int i, int castChance, std::vector<int> spells) {
        RecordView view(g.Store().GetMonster(i), g.Store().GetRecordLength(W8Database::Monsters, i));
        view.SetInt(W8MonsterLayout::kCastChance, castChance);
        // The list is filled up to ten with 0, so all the monster's spell slots are overwritten
        // and no demo spell is left to disturb the result.
        spells.resize(10, 0);
        for (int s = 0; s < 10; ++s)
            view.SetInt(W8MonsterLayout::kSpells, spells[std::size_t(s)], s);
    };
    item(1, 2, 5);
    item(3, 2, 7);
    item(4, 0, 3); // spell 0 is no spell
    // Spell 2 fills three of the four slots in use, so its share of the 40% cast chance is 40 * 3
    // / 4 = 30. The six empty slots do not count; with them the share would be 12.
    monster(0, 40, {2, 2, 1, 2});
    monster(1, 0, {2, 2}); // never casts
    monster(2, 10, {0, 1});
    CW8SpellEditController edit(*g.data);

    edit.Load(2);
    // The value paired with the index differs by list: for an item it is the spell's power, for a
    // monster the chance of casting this spell.
    std::vector<std::pair<int, int>> items, monsters;
    for (const W8SpellUse& use : edit.FindItems())
        items.push_back({use.index, use.value});
    for (const W8SpellUse& use : edit.FindMonsters())
        monsters.push_back({use.index, use.value});
    EXPECT_EQ(items, (std::vector<std::pair<int, int>>{{1, 5}, {3, 7}}));
    EXPECT_EQ(monsters, (std::vector<std::pair<int, int>>{{0, 30}}));

    // Spell 0 is a real spell, but an item uses 0 for no spell. Without a special rule, item 4
    // would be listed here.
    edit.Load(0);
    EXPECT_TRUE(edit.FindItems().empty()) << "an item whose spell is 0 holds none";
}

TEST(W8SpellEditController, DescriptionsWaitForApplyAndANewSpellGetsItsEntry) {
    SpellGame g("w8-spell-description");
    CW8SpellEditController edit(*g.data);
    edit.Load(1);
    EXPECT_EQ(edit.GetDescription(), L"A thin frost.");
    edit.SetDescription(L"A thick frost.");
    // The new text is still held by the controller, so leaving without Apply would lose nothing
    // but the edit.
    EXPECT_EQ(g.data->GetW8SpellDescriptions().GetText(1), L"A thin frost.");
    ASSERT_TRUE(edit.Apply());
    EXPECT_EQ(g.data->GetW8SpellDescriptions().GetText(1), L"A thick frost.");
    EXPECT_TRUE(g.Store().IsDirty(W8DirtyFlag::SpellDescriptions));

    // Recreate copies the whole record, name included, and leaves the description.
    ASSERT_TRUE(edit.RecreateFrom(2));
    EXPECT_EQ(edit.GetName(), L"Stone Ward");
    EXPECT_EQ(edit.GetDescription(), L"A thick frost.");
    EXPECT_TRUE(edit.IsModified());

    // The count is taken before the spell is created, so the check holds however many descriptions
    // the demo game has.
    const std::size_t descriptions = g.data->GetW8SpellDescriptions().size();
    // The new spell is added at the end, after the three existing ones. It takes the name of spell
    // 0 but an empty description, and it needs its own entry so that descriptions and spells still
    // match by index.
    const int created = edit.CreateFrom(0);
    ASSERT_EQ(created, 3);
    EXPECT_EQ(g.data->GetW8SpellDescriptions().size(), descriptions + 1);
    EXPECT_EQ(edit.GetDescription(), L"");
    EXPECT_EQ(edit.GetName(), L"Cinder Touch");
    EXPECT_EQ(g.Store().GetCount(W8Database::Spells), 4);
}

} // namespace
