// The class tables of the demo games go through the store's save and come back the same.

#include "w7/programs/GameProgramsService.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/W7GameTables.h"

#include "app/DataFileReport.h"
#include "platform/CodePage.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

namespace {

struct Opened {
    std::unique_ptr<CGameData> data;
    W7GameTables* tables = nullptr;
};

Opened Open(const std::string& profile, const std::string& folder)
{
    Opened o;
    o.data = fixtures::OpenGameProfile(profile, folder);
    EXPECT_TRUE(ConnectGamePrograms(*o.data));
    o.tables = o.data->GetGameTables();
    return o;
}

TEST(DemoGameTables, HitPointsMissChancesAndSkillPointsSaveAndReadBack)
{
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
        EXPECT_EQ(t.skillPointsBuiltIn, 1);

        t.SetClassStartHitPoints(3, DiceValue{7, 2, 9});
        t.SetClassLevelHitPoints(5, DiceValue{-1, 3, 4});
        t.SetClassStartMissChance(6, 4);
        t.SetClassLevelMissChance(12, DiceValue{2, 1, 5});
        t.SetClassStartSkillPoints(9, {1, 2, 3});
        t.SetClassLevelUpSkillPoints(13, {7, 8, 9});
        const W7GameTables saved = t;
        TakeDataFileReports();
        ASSERT_TRUE(first.data->SaveAll()) << gold;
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

TEST(DemoGameTables, RaceResistancesSaveAndReadBack)
{
    for (fixtures::DemoGame game : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos, fixtures::DemoGame::W7Gold}) {
        const int kind = int(game);
        const std::string name = "demo_races_" + std::to_string(kind);
        const std::string folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), game);
        Opened first = Open(name, folder);
        ASSERT_NE(first.tables, nullptr);
        W7GameTables& t = *first.tables;
        // The game's own switches hold the program's values.
        EXPECT_EQ(t.GetRaceResistances(5)[4], 25) << kind;
        EXPECT_EQ(t.GetRaceResistances(6)[3], -20) << kind;
        for (int r = 0; r < 11; ++r)
            for (int i = 0; i < 14; ++i)
                t.SetRaceResistance(r, i, (r * 14 + i) % 41 - 20);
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
        EXPECT_EQ(second.tables->raceResistances, saved.raceResistances) << kind;
        DisconnectGamePrograms(*second.data);
        ResetPatchStatuses();
    }
}

} // namespace
