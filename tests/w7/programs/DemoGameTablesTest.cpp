// The class tables of the demo games go through the store's save and come back the same.

#include "w7/programs/GameProgramsService.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/W7GameTables.h"

#include "app/DataFileReport.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

namespace {

// Opens demo games through the store, changes their rule tables, saves, and opens the same folder
// again to compare what was read back. data owns the open game, and tables is a plain pointer
// obtained from it, so it must not be used after data is gone. The reports and patch statuses live
// outside the opened game: tests empty the reports before the step they judge and reset the
// statuses before going on to another game. The second opening uses a new profile name on the same
// folder.
struct Opened {
    std::unique_ptr<CGameData> data;
    W7GameTables* tables = nullptr;
};

// A failed connection is recorded without stopping the test, and tables may then be null, so
// callers assert on it before using it.
Opened Open(const std::string& profile, const std::string& folder) {
    Opened o;
    o.data = fixtures::OpenGameProfile(profile, folder);
    EXPECT_TRUE(ConnectGamePrograms(*o.data));
    o.tables = o.data->GetGameTables();
    return o;
}

// A new user's first game has every rule table to look at and change: nothing is reported unread.
TEST(DemoGameTables, EveryRuleTableIsReadFromTheDemoPrograms) {
    for (fixtures::DemoGame game :
         {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos, fixtures::DemoGame::W7Gold}) {
        const std::string name = "demo_all_tables_" + std::to_string(int(game));
        const std::string folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), game);
        fixtures::MessageLog boxes;
        fixtures::AskLog told;
        auto data = fixtures::OpenGameProfile(name, folder, told.Asker());
        // Empties the shared report list, so that the check at the end of the loop covers just the
        // connection that follows.
        TakeDataFileReports();
        EXPECT_TRUE(ConnectGamePrograms(*data));
        EXPECT_TRUE(boxes.texts.empty());
        const std::vector<std::wstring>& messages = told.texts;
        ASSERT_NE(data->GetGameTables(), nullptr);
        // Zero means that no table was left unread; otherwise the failure message turns the value
        // into readable text.
        EXPECT_EQ(data->GetGameTables()->unreadTables, 0u)
            << int(game) << ": "
            << vl::WideToUtf8(GetGameTablesErrorText(data->GetGameTables()->unreadTables));
        // Any text sent to the asker counts as a failure, and is printed to show what the user
        // would have been told.
        for (const std::wstring& text : messages)
            ADD_FAILURE() << int(game) << ": " << vl::WideToUtf8(text);
        EXPECT_TRUE(TakeDataFileReports().empty()) << int(game);
        // Disconnecting and resetting here keeps the patch statuses of one game from reaching the
        // next pass of the loop.
        DisconnectGamePrograms(*data);
        ResetPatchStatuses();
    }
}

// One change in every table the editor can write goes through the save of each demo game and comes back.
TEST(DemoGameTables, EveryTableSavesAndReadsBack) {
    for (fixtures::DemoGame game :
         {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos, fixtures::DemoGame::W7Gold}) {
        const std::string name = "demo_every_table_" + std::to_string(int(game));
        const std::string folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), game);
        Opened first = Open(name, folder);
        ASSERT_NE(first.tables, nullptr);
        W7GameTables& t = *first.tables;
        // Several edits are derived from the current value so that they are certain to change it.
        // The negation turns 0 into 1 and any other digit into 0; the ones below pick the second
        // number if the first is already there. Writing back an equal value would prove nothing
        // about the save.
        t.SetClassTableDigit(1, 2, !t.GetClassTableDigit(1, 2));
        t.SetClassLetterValue(2, 1, t.GetClassLetterValue(2, 1) == 9 ? 10 : 9);
        t.SetRaceLetterValue(3, 2, t.GetRaceLetterValue(3, 2) == 9 ? 10 : 9);
        t.SetClassBaseResistance(4, 1, t.GetClassBaseResistance(4, 1) == 20 ? 24 : 20);
        t.SetClassStartSkillPoints(5, {2, 3, 4});
        t.SetClassLevelUpSkillPoints(6, {3, 4, 5});
        t.SetRaceResistance(7, 3, 12);
        t.SetClassStartHitPoints(8, DiceValue{1, 1, 9});
        t.SetClassStartMissChance(8, t.GetClassStartMissChance(8) == 2 ? 1 : 2);
        t.SetClassLevelHitPoints(9, DiceValue{2, 1, 7});
        t.SetClassLevelMissChance(10, DiceValue{1, 1, 5});
        t.SetPictureWeaponSkill(3, t.GetPictureWeaponSkill(3) == 4 ? 5 : 4);
        // The row is changed in a local copy and handed back whole, so that the change goes
        // through the setter. The starting items below work the same way.
        auto mana = t.GetClassManaRegeneration(11);
        mana[2] = std::uint8_t(mana[2] == 3 ? 2 : 3);
        t.SetClassManaRegeneration(11, mana);
        auto items = t.GetClassStartingItems(12);
        items[1] = items[1] == 5 ? 6 : 5;
        t.SetClassStartingItems(12, items);
        std::uint8_t entry[kW7SpellEntrySize];
        std::copy_n(t.GetSpellEntry(7), kW7SpellEntrySize, entry);
        // Moves the first byte on by one and keeps it within 0 to 5, so 5 becomes 0. The other
        // bytes of the entry are passed back unchanged.
        entry[0] = std::uint8_t((entry[0] + 1) % 6);
        t.SetSpellEntry(7, entry);
        // A copy by value taken before the save, so it still holds the edited tables after the
        // game is saved and disconnected. On W6 the refused skill point and miss chance edits are
        // not in it.
        const W7GameTables saved = t;
        TakeDataFileReports();
        EXPECT_TRUE(first.data->SaveAll()) << int(game);
        // Each table that was written must have lost its dirty mark. Anything left over is named
        // in the message, which SaveAll's single result could not do.
        EXPECT_EQ(t.dirtyTables, 0u) << int(game) << ": "
                                     << vl::WideToUtf8(GetGameTablesErrorText(t.dirtyTables));
        // A status of 0 marks a failed entry, so each entry reported during the save has to be
        // nonzero.
        for (const DataFileReportEntry& entry : TakeDataFileReports())
            EXPECT_NE(entry.status, 0) << int(game) << " " << vl::WideToUtf8(entry.file) << ": "
                                       << vl::WideToUtf8(entry.subject) << " " << vl::WideToUtf8(entry.error);
        DisconnectGamePrograms(*first.data);
        ResetPatchStatuses();

        Opened second = Open(name + "_again", folder);
        ASSERT_NE(second.tables, nullptr);
        const W7GameTables& again = *second.tables;
        EXPECT_EQ(again.unreadTables, 0u) << int(game);
        EXPECT_EQ(again.classSkills, saved.classSkills) << int(game);
        EXPECT_EQ(again.classAttributes, saved.classAttributes) << int(game);
        EXPECT_EQ(again.raceAttributes, saved.raceAttributes) << int(game);
        EXPECT_EQ(again.classResistances, saved.classResistances) << int(game);
        EXPECT_EQ(again.raceResistances, saved.raceResistances) << int(game);
        EXPECT_EQ(again.classStartHPs, saved.classStartHPs) << int(game);
        if (game != fixtures::DemoGame::W6) { // W6 keeps no skill point or start miss chance tables
            EXPECT_EQ(again.classStartSkillPoints, saved.classStartSkillPoints) << int(game);
            EXPECT_EQ(again.classLevelUpSkillPoints, saved.classLevelUpSkillPoints) << int(game);
            EXPECT_EQ(again.classStartMissChances, saved.classStartMissChances) << int(game);
        }
        EXPECT_EQ(again.classLevelHPs, saved.classLevelHPs) << int(game);
        EXPECT_EQ(again.classLevelMissChances, saved.classLevelMissChances) << int(game);
        EXPECT_EQ(again.pictureSkills, saved.pictureSkills) << int(game);
        EXPECT_EQ(again.classManaRegen, saved.classManaRegen) << int(game);
        EXPECT_EQ(again.classStartItems, saved.classStartItems) << int(game);
        EXPECT_EQ(again.spellEntries, saved.spellEntries) << int(game);
        DisconnectGamePrograms(*second.data);
        ResetPatchStatuses();
    }
}

// W6's programs hold no skill point or start miss chance tables: a change to them is refused instead of
// being counted as a change that a save then drops.
TEST(DemoGameTables, TablesW6DoesNotHaveTakeNoChange) {
    const std::string folder =
        fixtures::WriteDemoGame(fixtures::MakeTempFolder("demo_w6_absent"), fixtures::DemoGame::W6);
    Opened o = Open("demo_w6_absent", folder);
    ASSERT_NE(o.tables, nullptr);
    W7GameTables& t = *o.tables;
    for (int table : {kTableStartSkillPoints, kTableLevelUpSkillPoints, kTableStartMissChances})
        EXPECT_FALSE(t.IsEditable(table)) << table;
    // A table W6 does have stays editable, which shows that the refusal is decided table by table
    // and not for the whole game.
    EXPECT_TRUE(t.IsEditable(kTableLevelMissChances));
    t.SetClassStartSkillPoints(5, {2, 3, 4});
    t.SetClassLevelUpSkillPoints(6, {3, 4, 5});
    // Adding 1 guarantees a value different from the present one. The zero below therefore means
    // that the change was refused, not that there was nothing to change.
    t.SetClassStartMissChance(8, t.GetClassStartMissChance(8) + 1);
    EXPECT_EQ(t.dirtyTables, 0u) << vl::WideToUtf8(GetGameTablesErrorText(t.dirtyTables));
    // The store has to agree with the tables, or the user would be asked to save changes that do
    // not exist.
    EXPECT_FALSE(o.data->HasUnsavedChanges());
    DisconnectGamePrograms(*o.data);
    ResetPatchStatuses();
}

TEST(DemoGameTables, HitPointsMissChancesAndSkillPointsSaveAndReadBack) {
    for (fixtures::DemoGame game : {fixtures::DemoGame::W7Dos, fixtures::DemoGame::W7Gold}) {
        const bool gold = game == fixtures::DemoGame::W7Gold;
        const std::string name = gold ? "demo_tables_gold" : "demo_tables_dos";
        const std::string folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), game);
        Opened first = Open(name, folder);
        ASSERT_NE(first.tables, nullptr);
        W7GameTables& t = *first.tables;
        // The demo's switches are read: every class has its dice.
        for (int c = 0; c < 14; ++c) {
            EXPECT_GT(t.GetClassStartHitPoints(c).sides, 0) << gold << " " << c;
            EXPECT_GT(t.GetClassLevelHitPoints(c).sides, 0) << gold << " " << c;
            EXPECT_GT(t.GetClassLevelMissChance(c).sides, 0) << gold << " " << c;
        }
        // Still 1 before any skill points have been saved. After the save below, the reopened game
        // must give 0.
        EXPECT_EQ(t.skillPointsBuiltIn, 1);

        t.SetClassStartHitPoints(3, DiceValue{7, 2, 9});
        // The -1 checks that a negative number survives the trip through the game's files. The
        // edits use different classes, up to 13, the last one, so a value stored in the wrong row
        // would show.
        t.SetClassLevelHitPoints(5, DiceValue{-1, 3, 4});
        t.SetClassStartMissChance(6, 4);
        t.SetClassLevelMissChance(12, DiceValue{2, 1, 5});
        t.SetClassStartSkillPoints(9, {1, 2, 3});
        t.SetClassLevelUpSkillPoints(13, {7, 8, 9});
        // Taken before the save and kept by value, to be compared with what the second opening
        // reads from the files.
        const W7GameTables saved = t;
        TakeDataFileReports();
        ASSERT_TRUE(first.data->SaveAll()) << gold;
        // Checked straight after the save and before the disconnect, while t still refers to the
        // open game's tables.
        EXPECT_FALSE(t.IsModified());
        for (const DataFileReportEntry& entry : TakeDataFileReports())
            EXPECT_NE(entry.status, 0) << gold << " " << vl::WideToUtf8(entry.file);
        DisconnectGamePrograms(*first.data);

        Opened second = Open(name + "_again", folder);
        ASSERT_NE(second.tables, nullptr);
        const W7GameTables& again = *second.tables;
        EXPECT_EQ(again.classStartHPs, saved.classStartHPs) << gold;
        EXPECT_EQ(again.classLevelHPs, saved.classLevelHPs) << gold;
        EXPECT_EQ(again.classStartMissChances, saved.classStartMissChances) << gold;
        EXPECT_EQ(again.classLevelMissChances, saved.classLevelMissChances) << gold;
        EXPECT_EQ(again.classStartSkillPoints, saved.classStartSkillPoints) << gold;
        EXPECT_EQ(again.classLevelUpSkillPoints, saved.classLevelUpSkillPoints) << gold;
        EXPECT_EQ(again.skillPointsBuiltIn, 0);
        DisconnectGamePrograms(*second.data);
        ResetPatchStatuses();
    }
}

// The Encumbrance patch has the store write the W6 level hit point table through the game it is given: the
// table as edited reaches the view overlay.
TEST(DemoGameTables, ThePatchersW6LevelHitPointWriterIsTheStores) {
    const std::string folder =
        fixtures::WriteDemoGame(fixtures::MakeTempFolder("demo_w6_level_hps"), fixtures::DemoGame::W6);
    Opened first = Open("demo_w6_level_hps", folder);
    ASSERT_NE(first.tables, nullptr);
    first.tables->SetClassLevelHitPoints(2, DiceValue{1, 2, 6});
    // Keeps the edited table for the comparison, since the game is disconnected before it is
    // opened again.
    const W7GameTables edited = *first.tables;
    const W7ProgramGame game = MakeProgramGame(*first.data);
    // Stops here if no writer was supplied, because the next line calls it.
    ASSERT_TRUE(game.writeW6LevelHPs);
    // SaveAll is not called in this test, so the edited dice can reach the files just through this
    // writer. If it wrote the table as first read, the comparison at the end would fail.
    EXPECT_TRUE(game.writeW6LevelHPs());
    DisconnectGamePrograms(*first.data);

    Opened second = Open("demo_w6_level_hps_again", folder);
    ASSERT_NE(second.tables, nullptr);
    EXPECT_EQ(second.tables->classLevelHPs, edited.classLevelHPs);
    DisconnectGamePrograms(*second.data);
    ResetPatchStatuses();
}

TEST(DemoGameTables, RaceResistancesSaveAndReadBack) {
    for (fixtures::DemoGame game :
         {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos, fixtures::DemoGame::W7Gold}) {
        const int kind = int(game);
        const std::string name = "demo_races_" + std::to_string(kind);
        const std::string folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), game);
        Opened first = Open(name, folder);
        ASSERT_NE(first.tables, nullptr);
        W7GameTables& t = *first.tables;
        // The game's own switches hold the program's values.
        EXPECT_EQ(t.GetRaceResistances(5)[4], 25) << kind;
        EXPECT_EQ(t.GetRaceResistances(6)[3], -20) << kind;
        // Fills the table with values from -20 to 20: row 0 starts at -20, and row 3 starts at 42
        // % 41 - 20 = -19. The pattern repeats after 41 cells and a row has 14, so no two of the
        // 11 rows are alike and swapped rows or columns would be noticed.
        for (int r = 0; r < 11; ++r)
            for (int i = 0; i < 14; ++i)
                t.SetRaceResistance(r, i, (r * 14 + i) % 41 - 20);
        // The limits of a signed byte, put in the first and last cells over the loop's values of
        // -20 and 10. Clamping, an unsigned reading or a table cut short at either end would
        // change them.
        t.SetRaceResistance(0, 0, -128);
        t.SetRaceResistance(10, 13, 127);
        const W7GameTables saved = t;
        TakeDataFileReports();
        ASSERT_TRUE(first.data->SaveAll()) << kind;
        EXPECT_FALSE(t.IsModified()) << kind;
        for (const DataFileReportEntry& entry : TakeDataFileReports())
            EXPECT_NE(entry.status, 0) << kind << " " << vl::WideToUtf8(entry.file);
        DisconnectGamePrograms(*first.data);

        Opened second = Open(name + "_again", folder);
        ASSERT_NE(second.tables, nullptr);
        // The whole table is compared, so a save that disturbed a neighbouring cell fails as well.
        EXPECT_EQ(second.tables->raceResistances, saved.raceResistances) << kind;
        DisconnectGamePrograms(*second.data);
        ResetPatchStatuses();
    }
}

} // namespace
