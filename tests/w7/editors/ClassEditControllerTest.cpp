// The class dialog's rules without a window, on the demo games: the limits of its numbers and dice, the
// experience rows, the items, and what Apply and dropping the working copy do to the store.

#include "w7/editors/ClassEditController.h"

#include "tests/fixtures/OpenGameStore.h"
#include "w7/programs/GameProgramsService.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Owns a demo store and keeps its program tables connected for as long as the object lives.
// Controllers are declared after it and hold on to its store, so they are destroyed first.
struct TablesGame {
    std::unique_ptr<CGameData> data;
    TablesGame(const std::string& name, fixtures::DemoGame kind)
        : data(fixtures::OpenDemoGameStore(name, kind)) {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // connection is reported without stopping the test.
        EXPECT_TRUE(ConnectGamePrograms(*data));
    }
    // The destructor body runs before the members are destroyed, so the store still exists while
    // its programs are disconnected.
    ~TablesGame() { DisconnectGamePrograms(*data); }
    // Returns a reference to the tables in the store, not to a controller's working copy. Edits
    // show up here after Apply.
    W7GameTables& Stored() { return *data->GetGameTables(); }
};

TEST(ClassEditController, NumbersKeepTheirLimitsAndBaseResistancesStepByFour) {
    TablesGame g("class-controller-limits", fixtures::DemoGame::W7Dos);
    CClassEditController edit(*g.data, 1);
    struct Case {
        ClassNumber number;
        int typed, kept;
    };
    // A base resistance is rounded down to a multiple of four: 42 gives 40, 3 gives 0 and 81 gives
    // 80. The other rows type a value one past a limit and get the limit back, such as 19 to 18
    // for an attribute or 1 to 2 for the start skill points.
    const Case cases[] = {
        {ClassNumber::BaseResistance, 42, 40},   {ClassNumber::BaseResistance, 3, 0},
        {ClassNumber::BaseResistance, 81, 80},   {ClassNumber::LevelResistance, 7, 6},
        {ClassNumber::Attribute, 19, 18},        {ClassNumber::StartSkillPoints, 1, 2},
        {ClassNumber::LevelSkillPoints, 17, 16}, {ClassNumber::SpellPicks, 6, 5},
        {ClassNumber::ManaRegeneration, 0, 1},   {ClassNumber::StartMissChance, 11, 10},
    };
    for (const Case& c : cases) {
        // Set returns the value it kept, so a caller can show the correction at once. Get must
        // then agree with it.
        EXPECT_EQ(edit.Set(c.number, 2, c.typed), c.kept) << int(c.number) << " " << c.typed;
        EXPECT_EQ(edit.Get(c.number, 2), c.kept) << int(c.number) << " " << c.typed;
    }
    // Dice: up to 10 each; a level hit point roll of no dice rolls one.
    edit.SetDice(ClassDice::LevelHitPoints, DiceValue{12, 0, 11});
    EXPECT_EQ(edit.GetDice(ClassDice::LevelHitPoints), (DiceValue{10, 1, 10}));
}

TEST(ClassEditController, ApplyReplacesTheTablesOnlyWhenChangedAndSharesResistanceRows) {
    TablesGame g("class-controller-apply", fixtures::DemoGame::W7Dos);
    // A copy by value, so the comparison below sees any change made to the stored tables.
    const W7GameTables before = g.Stored();
    {
        // Changes dropped like Cancel.
        CClassEditController edit(*g.data, 2);
        // These edits live in the controller's working copy. The block ends without Apply, so they
        // vanish with the controller and the store stays as it was.
        edit.SetDice(ClassDice::StartHitPoints, DiceValue{1, 2, 3});
        edit.Set(ClassNumber::SpellPicks, 0, 4);
        edit.Set(ClassNumber::StartSkillPoints, 1, 9);
        edit.SetExperience(0, edit.GetExperience(0) + 1);
    }
    EXPECT_TRUE(g.Stored() == before);
    CClassEditController unchanged(*g.data, 2);
    // Apply reports whether it wrote anything. An unchanged class must give false and must not
    // mark the store as unsaved.
    EXPECT_FALSE(unchanged.Apply()) << "an unchanged class writes nothing";
    EXPECT_FALSE(g.data->HasUnsavedChanges());

    // Classes 1 and 5 share their resistance row.
    CClassEditController edit(*g.data, 1);
    edit.Set(ClassNumber::BaseResistance, 3, 42);
    ASSERT_TRUE(edit.Apply());
    // Set had already rounded 42 down to 40. Class 5 was not edited, yet it reads 40 too because
    // both classes point to the same row.
    EXPECT_EQ(g.Stored().GetClassBaseResistance(1, 3), 40);
    EXPECT_EQ(g.Stored().GetClassBaseResistance(5, 3), 40);
}

TEST(ClassEditController, ExperienceRowsStayBetweenTheirNeighbours) {
    TablesGame g("class-controller-experience", fixtures::DemoGame::W6);
    // Row r of the controller is stored at index r + 2, so these two values are rows 1 and 2. Row
    // 1 is larger than the row after it, which a valid table would not have.
    g.data->SetClassExperience(0, 3, 5000);
    g.data->SetClassExperience(0, 4, 4000); // not rising
    CClassEditController edit(*g.data, 0);
    EXPECT_EQ(edit.GetExperienceLimit(0).low, 10);
    // The first row has a floor of 10, so a typed 1 becomes 10.
    EXPECT_EQ(edit.SetExperience(0, 1), 10);
    const ClassLimit stuck = edit.GetExperienceLimit(1);
    EXPECT_LE(stuck.low, stuck.high) << "the range is never empty";
    EXPECT_EQ(edit.GetExperienceLimit(15).high, 50000000);
    EXPECT_EQ(edit.SetExperience(15, 60000000), 50000000);
    // The step past the last row is the difference of the last two rows, worked out from the
    // edited value of row 15.
    EXPECT_EQ(edit.GetExperienceStep(), 50000000 - edit.GetExperience(14));
    ASSERT_TRUE(edit.Apply());
    // Row 15 lands at index 17 and row 0 at index 2, which confirms the offset of two.
    EXPECT_EQ(g.data->GetClassExperience(0, 17), 50000000);
    EXPECT_EQ(g.data->GetClassExperience(0, 2), 10);
}

TEST(ClassEditController, W6KeepsItsDiceCountsAndGoldOneByteSlotsHoldItemsTo127) {
    TablesGame w6("class-controller-w6", fixtures::DemoGame::W6);
    CClassEditController edit(*w6.data, 0);
    const DiceValue start = edit.GetDice(ClassDice::StartHitPoints);
    // Picks a count that surely differs from the stored one, so an unchanged count proves the edit
    // was ignored. The cast is needed because braces do not allow an int to narrow to a byte.
    edit.SetDice(ClassDice::StartHitPoints, DiceValue{0, std::uint8_t(start.count == 3 ? 4 : 3), 6});
    EXPECT_EQ(edit.GetDice(ClassDice::StartHitPoints).count, start.count);

    TablesGame gold("class-controller-gold", fixtures::DemoGame::W7Gold);
    // Each slot of the 14 classes is checked: a start item slot one byte wide stops at 127, and
    // the others reach the last item of the store.
    for (int c = 0; c < 14; ++c) {
        CClassEditController items(*gold.data, c);
        for (int slot = 0; slot < CClassEditController::kItemSlots; ++slot)
            if (slot < CClassEditController::kStartItemSlots &&
                W7GameTables::GetClassStartItemWidths(c)[slot] == 1) {
                EXPECT_EQ(items.GetItemLimit(slot), 127) << c << " " << slot;
            } else {
                EXPECT_EQ(items.GetItemLimit(slot), gold.data->GetItemCount() - 1) << c << " " << slot;
            }
    }
}

} // namespace

// The program keeps each level-up magic value in a row of 14 bytes, one per class: an edit of one class
// changes its column only, with the school's skill beside the school and the values held to their limits.
TEST(ClassEditController, LevelUpMagicEditsLandInTheClassColumnOfTheProgramTable) {
    TablesGame g("class-controller-magic", fixtures::DemoGame::W7Dos);
    CClassEditController edit(*g.data, 3);
    ASSERT_TRUE(edit.HasLevelUpMagic());
    const auto before = g.Stored().classLevelUpMagic;
    edit.SetMagicLevel(25);
    edit.SetMagicSchool(1, 2);
    edit.SetMagicAttribute(0, 4);
    edit.SetMagicInterval(9);
    EXPECT_EQ(edit.GetMagicLevel(), 20);
    EXPECT_EQ(edit.GetMagicSchool(1), 2);
    // The skill was not set directly: choosing school 2 in slot 1 also set skill 29 for that slot.
    EXPECT_EQ(edit.GetMagicSkill(1), 29);
    EXPECT_EQ(edit.GetMagicAttribute(0), 4);
    EXPECT_EQ(edit.GetMagicInterval(), 7);
    ASSERT_TRUE(edit.Apply());

    auto expected = before;
    // Each pair is a row and its new value, and class 3 is column 3. The skill in row 4, for
    // example, is byte 14 * 4 + 3 = 59. Comparing the whole table also proves that no other byte
    // moved.
    for (auto [row, value] : {std::pair{0, 20}, {2, 2}, {4, 29}, {5, 4}, {7, 7}})
        expected[std::size_t(14 * row + 3)] = std::uint8_t(value);
    EXPECT_EQ(g.Stored().classLevelUpMagic, expected);
    CClassEditController reread(*g.data, 3);
    // The first school is in row 1, byte 14 + 3 = 17. It was not edited, so a new controller must
    // read the old value.
    EXPECT_EQ(reread.GetMagicSchool(0), int(before[14 + 3]));
    EXPECT_EQ(reread.GetMagicSkill(1), 29);
}
