// The race dialog's rules without a window, on the demo games: edits stay in the working copy until Apply,
// Apply replaces the store's tables only when something differs, the limits and cell texts, and the items of
// the one race that has them.

#include "w7/editors/RaceEditController.h"

#include "tests/fixtures/OpenGameStore.h"
#include "w7/programs/GameProgramsService.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens a demo game, connects its programs and disconnects them in the destructor, whose body runs
// while data still exists. The tests create a controller on the store, edit, call Apply and
// compare the tables in the store with a copy made beforehand. Controllers are declared after the
// game, so they are gone before the disconnection.
struct TablesGame {
    std::unique_ptr<CGameData> data;
    TablesGame(const std::string& name, fixtures::DemoGame kind)
        : data(fixtures::OpenDemoGameStore(name, kind)) {
        // An ASSERT can't be used in a constructor because it returns from the function, so a
        // failed connection is recorded here and the test goes on.
        EXPECT_TRUE(ConnectGamePrograms(*data));
    }
    ~TablesGame() { DisconnectGamePrograms(*data); }
    W7GameTables& Stored() { return *data->GetGameTables(); }
};

TEST(RaceEditController, EditsReachTheStoreOnlyOnApplyAndOnlyWhenChanged) {
    TablesGame g("race-controller-apply", fixtures::DemoGame::W7Dos);
    // A full copy, not a reference: a reference would change along with the store and make the
    // comparisons below pass whatever happened.
    const W7GameTables before = g.Stored();
    {
        CRaceEditController edit(*g.data, 3);
        ASSERT_TRUE(edit.IsUsable());
        // Picks 9 or 10, whichever the attribute doesn't hold, so the edit is a real change with
        // any demo data.
        edit.SetAttribute(0, edit.GetAttribute(0) == 9 ? 10 : 9);
        edit.SetResistance(2, 7);
        EXPECT_TRUE(g.Stored() == before) << "nothing reaches the store before Apply";
    } // dropped like Cancel
    EXPECT_TRUE(g.Stored() == before);

    CRaceEditController unchanged(*g.data, 3);
    // Apply returns whether it replaced the tables. Without a difference it must also leave them
    // unmarked, or a later save would write a table nobody changed.
    EXPECT_FALSE(unchanged.Apply()) << "an unchanged copy replaces nothing";
    EXPECT_FALSE(g.Stored().IsModified());

    CRaceEditController edit(*g.data, 3);
    edit.SetResistance(2, 7);
    ASSERT_TRUE(edit.Apply());
    EXPECT_EQ(g.Stored().GetRaceResistances(3)[2], 7);
    EXPECT_TRUE(g.Stored().IsModified()) << "the save writes the changed table";
    // The tables are replaced as a whole, so the neighbouring race is checked too, in case the
    // edit reached the wrong row.
    EXPECT_EQ(g.Stored().GetRaceResistances(4), before.GetRaceResistances(4));
}

TEST(RaceEditController, ValuesStayWithinTheirLimitsAndShowAsTheListDoes) {
    TablesGame g("race-controller-limits", fixtures::DemoGame::W6);
    CRaceEditController edit(*g.data, 1);
    struct Case {
        bool resistance;
        int typed, kept;
        const wchar_t* text;
    };
    // Resistances run from -40 to 25 and attributes from 0 to 18. A 0 shows as an empty cell in
    // both lists, and only resistances carry a sign and a percent sign.
    const Case cases[] = {
        {true, -40, -40, L"-40%"}, {true, -41, -40, L"-40%"}, {true, 25, 25, L"+25%"},
        {true, 26, 25, L"+25%"},   {true, 0, 0, L""},         {false, 18, 18, L"18"},
        {false, 19, 18, L"18"},    {false, 0, 0, L""},        {false, -1, 0, L""},
    };
    for (const Case& c : cases) {
        if (c.resistance) {
            EXPECT_EQ(edit.SetResistance(5, c.typed), c.kept) << c.typed;
            EXPECT_EQ(edit.ResistanceText(5), c.text) << c.typed;
        } else {
            EXPECT_EQ(edit.SetAttribute(5, c.typed), c.kept) << c.typed;
            EXPECT_EQ(edit.AttributeText(5), c.text) << c.typed;
        }
    }
}

TEST(RaceEditController, OnlyW7Race5HasItemsOfItsOwn) {
    struct Case {
        fixtures::DemoGame game;
        int race;
        bool items;
    };
    const Case cases[] = {{fixtures::DemoGame::W7Gold, 5, true},
                          {fixtures::DemoGame::W7Dos, 4, false},
                          {fixtures::DemoGame::W6, 5, false}};
    for (const Case& c : cases) {
        TablesGame g(std::string("race-controller-items-") + fixtures::DemoGameFolderName(c.game), c.game);
        // This auto makes a copy, so the later edits to the store can't alter the expected
        // starting point.
        const auto before = g.Stored().GetRaceStartingItems();
        CRaceEditController edit(*g.data, c.race);
        EXPECT_EQ(edit.HasItems(), c.items);
        // The setters are called for races without items as well. There they must do nothing, and
        // expected stays equal to before.
        edit.SetItem(0, 7);
        edit.SetItem(5, 9);
        edit.SetItem(6, 11); // the seventh slot is not the dialog's
        edit.Apply();
        auto expected = before;
        if (c.items) {
            expected[0] = 7;
            expected[5] = 9;
        }
        EXPECT_EQ(g.Stored().GetRaceStartingItems(), expected) << fixtures::DemoGameFolderName(c.game);
    }
}

} // namespace
