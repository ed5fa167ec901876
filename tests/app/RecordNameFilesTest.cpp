// The user's loot and map names and the W8 string roles: read with the game, padded with default names,
// written to the configuration folder only by a save.

#include "app/RecordNameFiles.h"
#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/W8StringRoles.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Builds the expected file bytes, low byte first, with or without the byte-order mark. Only 16
// bits of each character are kept, so a character above U+FFFF has to be passed in as its two
// surrogates.
std::vector<std::uint8_t> Utf16File(const std::wstring& text, bool bom = true) {
    std::vector<std::uint8_t> bytes;
    if (bom)
        bytes = {0xFF, 0xFE};
    for (wchar_t c : text) {
        bytes.push_back(std::uint8_t(c));
        bytes.push_back(std::uint8_t(c >> 8));
    }
    return bytes;
}

// Run before and after a test, because a copy left in the configuration folder would be read
// instead of the file beside the game. A file that does not exist is no error for fs::remove.
void RemoveNameFiles() {
    for (const char* name : {"LootUnicodeNamesW7.txt", "MapUnicodeNamesW7.txt", "w8stringroles.usr"})
        fs::remove(CRecordNameFiles::Folder() / name);
}

} // namespace

TEST(RecordNameFiles, NameFilesReadLinesAndPadWithDefaultNames) {
    // An empty line counts as an empty name, so later names keep their index, and a last line
    // without a line end counts too.
    EXPECT_EQ(CRecordNameFiles::ParseNameFile(Utf16File(L"Chest\r\n\r\nUrn")),
              (std::vector<std::wstring>{L"Chest", L"", L"Urn"}));
    // The first two bytes are always taken for the byte-order mark.
    EXPECT_EQ(CRecordNameFiles::ParseNameFile(Utf16File(L"Chest\r\n", false)),
              std::vector<std::wstring>{L"hest"});
    // The count of 2 drops the third name. U+1F600 becomes the pair D83D DE00, and parsing joins
    // it again.
    std::vector<std::uint8_t> built =
        CRecordNameFiles::BuildNameFile({L"A", L"\u00C4\U0001F600", L"extra"}, 2);
    EXPECT_EQ(built, Utf16File(L"A\r\n\u00C4\xD83D\xDE00\r\n"));
    EXPECT_EQ(CRecordNameFiles::ParseNameFile(built), (std::vector<std::wstring>{L"A", L"\u00C4\U0001F600"}));
}

TEST(RecordNameFiles, W7NamesAreWrittenToTheConfigurationFolderOnlyBySaving) {
    RemoveNameFiles();
    std::string folder = fixtures::MakeTempFolder("name-files-w7");
    fixtures::W7Counts counts;
    // The name file below has two lines, so loots 2 and 3 have to get default names.
    counts.loots = 4;
    fixtures::WriteW7Installation(folder, fixtures::BuildW7Installation(fixtures::W7Game::W7Dos, counts));
    // A file beside the game is read when the configuration folder has none.
    fixtures::WriteFile(folder + "/LootUnicodeNamesW7.txt", Utf16File(L"Chest\r\nUrn\r\n"));
    auto data = std::make_unique<CGameData>();
    data->SetGamePath(vl::Utf8ToWide(folder));
    ASSERT_TRUE(data->DetectGame());
    data->InitW6W7();
    TakeDataFileReports();

    CRecordNameFiles names;
    names.Load(*data);
    // From here on the data's setLootName, HasUnsavedChanges and SaveAll reach these names.
    names.Connect(*data);
    EXPECT_EQ(names.GetLootName(1), L"Urn");
    // Indexes count from 0 and the default is made from the index, here 3 for the fourth loot.
    EXPECT_EQ(names.GetLootName(3), L"3th loot entry");
    EXPECT_EQ(names.GetMapName(2), L"Map Number 2");
    EXPECT_EQ(names.GetLootName(-1), L"");
    // Filling up with default names is no change by the user, so it must not ask for a save.
    EXPECT_FALSE(data->HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(CRecordNameFiles::Folder() / "LootUnicodeNamesW7.txt"));

    data->Services().setLootName(2, L"Ferry Box");
    EXPECT_TRUE(data->HasUnsavedChanges());
    // Answers OK to whatever SaveAll may show, so the test cannot hang on a box; the previous
    // handler is put back afterwards.
    vl::MessageBoxHandler previous = vl::SetMessageBoxHandler(
        [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    EXPECT_TRUE(data->SaveAll());
    vl::SetMessageBoxHandler(previous);
    TakeDataFileReports();
    EXPECT_FALSE(data->HasUnsavedChanges());
    // The whole list is written, not just the changed name: the default for loot 3 becomes a line
    // of the file.
    EXPECT_EQ(fixtures::ReadFile((CRecordNameFiles::Folder() / "LootUnicodeNamesW7.txt").string()),
              Utf16File(L"Chest\r\nUrn\r\nFerry Box\r\n3th loot entry\r\n"));
    // No map name was changed, so that file is not created.
    EXPECT_FALSE(fs::exists(CRecordNameFiles::Folder() / "MapUnicodeNamesW7.txt"));
    EXPECT_EQ(fixtures::ReadFile(folder + "/LootUnicodeNamesW7.txt"), Utf16File(L"Chest\r\nUrn\r\n"));

    // The next start reads the user's copy.
    CRecordNameFiles again;
    // Both files exist now, and the changed name shows that the one in the configuration folder
    // wins.
    again.Load(*data);
    EXPECT_EQ(again.GetLootName(2), L"Ferry Box");
    RemoveNameFiles();
}

TEST(RecordNameFiles, W8StringRolesAreSavedWhenTheyChanged) {
    RemoveNameFiles();
    std::string folder = fixtures::MakeTempFolder("name-files-w8");
    fixtures::WriteW8Game(folder);
    auto data = std::make_unique<CGameData>();
    ASSERT_TRUE(data->SetProfileName(L"name-files-w8"));
    vl::Registry& registry = vl::GetRegistry();
    // Clears what an earlier run may have left under this profile. The game path must then be
    // stored before Initialize, as nothing else here tells it the folder.
    registry.DeleteKey(data->GetRegistryKey());
    registry.WriteString(data->GetRegistryKey(), L"gamepath", fs::path(folder).wstring());
    ASSERT_TRUE(data->Initialize());
    TakeDataFileReports();
    // A reference to the data's own table, so the assignments below change the data itself.
    W8StringRoleTable& roles = data->Services().w8StringRoles;

    CRecordNameFiles names;
    names.Load(*data);
    names.Connect(*data);
    EXPECT_FALSE(names.IsDirty(*data));
    // Written straight into the table without telling names, yet it has to count as an unsaved
    // change.
    roles[kRoleRaces] = 5;
    EXPECT_TRUE(data->HasUnsavedChanges());
    EXPECT_TRUE(data->SaveAll());
    TakeDataFileReports();
    EXPECT_FALSE(names.IsDirty(*data));
    // Puts the defaults back in memory, so the 5 read afterwards can only come from the saved
    // file.
    roles = DefaultW8StringRoleStarts();
    names.Load(*data);
    EXPECT_EQ(roles[kRoleRaces], 5);
    RemoveNameFiles();
}
