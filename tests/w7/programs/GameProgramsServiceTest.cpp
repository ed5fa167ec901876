/*
 * Connects a game data store to the W7 programs in a temporary folder and checks what the store
 * can do before, during and after the connection. Connecting gives the store its rule tables and
 * the service functions for patching and saving; disconnecting takes them away again. Files must
 * be in the folder before ConnectGamePrograms, since the tables are loaded there. Data file
 * reports are shared outside the store, so they are drained around each test and before a step
 * whose reports are examined.
 */
#include "w7/programs/GameProgramsService.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/SpellRealms.h"
#include "w7/programs/W7GameTables.h"

#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class GameProgramsService : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder("game_programs_service");
        fixtures::WriteW7Installation(folder, fixtures::BuildW7DemoInstallation(fixtures::W7Game::W7Dos));
        fixtures::WriteFile(folder + "/vbase.ovr", fixtures::BuildIntroOverlay());
        data = std::make_unique<CGameData>();
        data->SetGamePath(vl::Utf8ToWide(folder));
        ASSERT_TRUE(data->DetectGame());
        data->InitW6W7();
        // Whatever detecting and loading the game reported is dropped here, so it cannot be
        // mistaken for a report of the connection.
        TakeDataFileReports();
    }
    void TearDown() override {
        // One test has already disconnected by itself, so a second call has to be harmless.
        DisconnectGamePrograms(*data);
        TakeDataFileReports();
    }

    std::string folder;
    std::unique_ptr<CGameData> data;
};

TEST_F(GameProgramsService, TheStoreOwnsTheTablesAndAnswersThroughThePatcher) {
    EXPECT_EQ(data->GetGameTables(), nullptr);
    EXPECT_FALSE(data->IsPatchApplied(12));
    // Two channels are watched: message boxes must stay empty, while the warning has to arrive
    // through the asker set on the store.
    fixtures::MessageLog boxes;
    fixtures::AskLog told;
    data->SetAsk(told.Asker());
    ASSERT_TRUE(ConnectGamePrograms(*data));
    EXPECT_TRUE(boxes.texts.empty());
    const std::vector<std::wstring>& shown = told.texts;
    ASSERT_NE(data->GetGameTables(), nullptr);
    EXPECT_EQ(data->GetGameTables()->Game().kind, kGameW7Dos);
    EXPECT_EQ(data->GetGameTables()->Game().exeName, L"\\ds.exe");

    // The overlays with the tables are missing: one warning at load names each file with its tables, and
    // nothing of it waits in the store's report for the next save.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(L"vpcmk.ovr: Class Skills, Class Attributes"), std::wstring::npos);
    EXPECT_NE(shown[0].find(L"vmexe.ovr: Spells Advanced Info (the file is missing or cannot be read)"),
              std::wstring::npos);
    // Game file names carry a leading backslash internally, as the executable's name above shows.
    // The warning has to show them without it.
    EXPECT_EQ(shown[0].find(L"\\vpcmk"), std::wstring::npos);
    EXPECT_TRUE(TakeDataFileReports().empty());
    EXPECT_FALSE(data->HasUnsavedChanges());

    EXPECT_FALSE(data->IsPatchApplied(12));
    data->Services().applyPatch(12);
    // The question above was answered with "not applied", so remembered statuses are dropped
    // before asking again.
    ResetPatchStatuses();
    EXPECT_TRUE(data->IsPatchApplied(12));
    // The record patches reach the store's items through the connection.
    EXPECT_NE(GetPatchStatus(0), kPatchUnsupported);
}

TEST_F(GameProgramsService, AFailedTableSaveStaysPendingAndDisconnectingDropsEverything) {
    fixtures::WriteFile(folder + "/vpcmk.ovr",
                        fixtures::BuildW7DosMakeOverlay(fixtures::MakePlantedTables(38, 9, 30, 102)));
    ASSERT_TRUE(ConnectGamePrograms(*data));
    W7GameTables& tables = *data->GetGameTables();
    EXPECT_FALSE(data->Services().gameTablesDirty());
    // A table that could not be read takes no change: it is never written back from made-up values.
    ASSERT_FALSE(tables.IsEditable(kTablePictureSkills));
    // The value is chosen to differ from the current one, 5 if that is 4 and otherwise 4. An
    // unchanged dirty flag therefore means the change was refused, not that nothing changed.
    tables.SetPictureWeaponSkill(3, tables.GetPictureWeaponSkill(3) == 4 ? 5 : 4);
    EXPECT_FALSE(data->Services().gameTablesDirty());
    EXPECT_FALSE(data->HasUnsavedChanges());

    ASSERT_TRUE(tables.IsEditable(kTableStartMissChances));
    // Adding one guarantees a real change, so this table must become dirty.
    tables.SetClassStartMissChance(0, tables.GetClassStartMissChance(0) + 1);
    EXPECT_TRUE(data->Services().gameTablesDirty());
    // Emptied here so that the entries examined below come from the failed save.
    TakeDataFileReports();
    std::filesystem::remove(folder + "/vpcmk.ovr");
    EXPECT_FALSE(data->Services().saveGameTables()); // the overlay is gone since the load
    // The change stays pending after the failure, so a later save can still write it.
    EXPECT_TRUE(data->Services().gameTablesDirty());
    bool failedWrite = false;
    for (const DataFileReportEntry& entry : TakeDataFileReports())
        failedWrite |= entry.status == 0 && entry.action == kReportActionWrite;
    EXPECT_TRUE(failedWrite);

    DisconnectGamePrograms(*data);
    EXPECT_EQ(data->GetGameTables(), nullptr);
    EXPECT_FALSE(data->IsPatchApplied(12));
    // The function itself is gone, so callers have to test it before calling.
    EXPECT_FALSE(data->Services().saveGameTables);
}

TEST_F(GameProgramsService, SpellRealmPicturesComeFromTheSpellTables) {
    EXPECT_EQ(GetSpellRealmImageIndex(*data, 3), -1) << "no tables yet";
    fixtures::WriteFile(folder + "/ds.exe", fixtures::BuildSpellBaseExecutable(
                                                fixtures::MakePlantedTables(38, 9, 30, 102), false));
    ASSERT_TRUE(ConnectGamePrograms(*data));
    W7GameTables& tables = *data->GetGameTables();
    // The first byte of an entry selects the realm, counted from 0, so 2 is the third realm.
    std::uint8_t entry[6] = {2, 0, 0, 0, 0, 0};
    tables.SetSpellEntry(3, entry);
    EXPECT_EQ(GetSpellRealmImageIndex(*data, 3), 11); // the first W7 picture of the third realm
    entry[0] = 9;
    tables.SetSpellEntry(3, entry);
    EXPECT_EQ(GetSpellRealmImageIndex(*data, 3), -1) << "no such realm";
    EXPECT_EQ(GetSpellRealmImageIndex(*data, -1), -1);
    EXPECT_EQ(GetSpellRealmImageIndex(*data, 100000), -1);
    EXPECT_EQ(GetSpellEffectCategoryName(*data, 3), tables.GetSpellEffectRecord(3)->GetCategoryName());
    // An index out of range yields an empty name here, where the picture lookup answers -1.
    EXPECT_EQ(GetSpellEffectCategoryName(*data, 100000), L"");
}

// With no game detected the connection is refused and leaves the store without tables or service
// functions.
TEST(GameProgramsServiceW8, NothingIsConnectedWithoutAW6OrW7Game) {
    CGameData data;
    EXPECT_FALSE(ConnectGamePrograms(data));
    EXPECT_EQ(data.GetGameTables(), nullptr);
    EXPECT_FALSE(data.Services().applyPatch);
}

} // namespace
