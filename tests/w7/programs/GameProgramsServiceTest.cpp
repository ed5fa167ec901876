#include "w7/programs/GameProgramsService.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/SpellRealms.h"
#include "w7/programs/W7GameTables.h"

#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GameProgramsService : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fixtures::MakeTempFolder("game_programs_service");
        fixtures::WriteW7Installation(folder, fixtures::BuildW7DemoInstallation(fixtures::W7Game::W7Dos));
        fixtures::WriteFile(folder + "/vbase.ovr", fixtures::BuildIntroOverlay());
        data = std::make_unique<CGameData>();
        data->SetGamePath(vl::Utf8ToWide(folder));
        ASSERT_TRUE(data->DetectGame());
        data->InitW6W7();
        TakeDataFileReports();
    }
    void TearDown() override
    {
        DisconnectGamePrograms(*data);
        TakeDataFileReports();
    }

    std::string folder;
    std::unique_ptr<CGameData> data;
};

TEST_F(GameProgramsService, TheStoreOwnsTheTablesAndAnswersThroughThePatcher)
{
    EXPECT_EQ(data->GetGameTables(), nullptr);
    EXPECT_FALSE(data->IsPatchApplied(12));
    ASSERT_TRUE(ConnectGamePrograms(*data));
    ASSERT_NE(data->GetGameTables(), nullptr);
    EXPECT_EQ(data->GetGameTables()->Game().kind, kGameW7Dos);
    EXPECT_EQ(data->GetGameTables()->Game().exeName, L"\\ds.exe");

    // The overlays with the tables are missing: the load said so in the store's report, by file.
    bool reportedMakeOverlay = false;
    for (const DataFileReportEntry& entry : TakeDataFileReports())
        reportedMakeOverlay |= entry.file == L"vpcmk.ovr" && entry.status == 0;
    EXPECT_TRUE(reportedMakeOverlay);

    EXPECT_FALSE(data->IsPatchApplied(12));
    data->Services().applyPatch(12);
    ResetPatchStatuses();
    EXPECT_TRUE(data->IsPatchApplied(12));
    // The record patches reach the store's items through the connection.
    EXPECT_NE(GetPatchStatus(0), kPatchUnsupported);
}

TEST_F(GameProgramsService, AFailedTableSaveStaysPendingAndDisconnectingDropsEverything)
{
    ASSERT_TRUE(ConnectGamePrograms(*data));
    W7GameTables& tables = *data->GetGameTables();
    EXPECT_FALSE(data->Services().gameTablesDirty());
    tables.SetClassStartMissChance(0, tables.GetClassStartMissChance(0) + 1);
    EXPECT_TRUE(data->Services().gameTablesDirty());
    TakeDataFileReports();
    EXPECT_FALSE(data->Services().saveGameTables());  // the overlay is not there
    EXPECT_TRUE(data->Services().gameTablesDirty());
    bool failedWrite = false;
    for (const DataFileReportEntry& entry : TakeDataFileReports())
        failedWrite |= entry.status == 0 && entry.action == kReportActionWrite;
    EXPECT_TRUE(failedWrite);

    DisconnectGamePrograms(*data);
    EXPECT_EQ(data->GetGameTables(), nullptr);
    EXPECT_FALSE(data->IsPatchApplied(12));
    EXPECT_FALSE(data->Services().saveGameTables);
}

TEST_F(GameProgramsService, SpellRealmPicturesComeFromTheSpellTables)
{
    EXPECT_EQ(GetSpellRealmImageIndex(*data, 3), -1) << "no tables yet";
    ASSERT_TRUE(ConnectGamePrograms(*data));
    W7GameTables& tables = *data->GetGameTables();
    std::uint8_t entry[6] = {2, 0, 0, 0, 0, 0};
    tables.SetSpellEntry(3, entry);
    EXPECT_EQ(GetSpellRealmImageIndex(*data, 3), 11); // the first W7 picture of the third realm
    entry[0] = 9;
    tables.SetSpellEntry(3, entry);
    EXPECT_EQ(GetSpellRealmImageIndex(*data, 3), -1) << "no such realm";
    EXPECT_EQ(GetSpellRealmImageIndex(*data, -1), -1);
    EXPECT_EQ(GetSpellRealmImageIndex(*data, 100000), -1);
    EXPECT_EQ(GetSpellEffectCategoryName(*data, 3), tables.GetSpellEffectRecord(3)->GetCategoryName());
    EXPECT_EQ(GetSpellEffectCategoryName(*data, 100000), L"");
}

TEST(GameProgramsServiceW8, NothingIsConnectedWithoutAW6OrW7Game)
{
    CGameData data;
    EXPECT_FALSE(ConnectGamePrograms(data));
    EXPECT_EQ(data.GetGameTables(), nullptr);
    EXPECT_FALSE(data.Services().applyPatch);
}

} // namespace
