/*
 * Runs CGameData against a small W8 game written to a temporary folder, from recognising and
 * loading it to saving edits and coping with a blocked write. The fixture writes the game before a
 * test body runs and keeps the counts it wrote in contents, which the tests compare with what the
 * store returns. Start opens the store with the recorder as its asker, so texts meant for the user
 * end up in messages. Changes enter through SetPrice, SetMonsterRecord or SetDirty;
 * SaveAndTakeReport then saves and returns the report entries, whose order is part of what is
 * tested.
 */
#include "app/GameData.h"

#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Byte offset of the price in an item record. The price is a 32-bit value, so it fills bytes 134
// to 137 and a record must be at least 138 bytes long.
constexpr std::size_t kItemPriceOffset = 134;

// What the stores tell their asker; no message box is shown meanwhile.
struct MessageRecorder {
    std::vector<std::wstring> texts;
    fixtures::MessageLog boxes;

    // Runs when the fixture is destroyed, after the stores local to a test body are gone, so a
    // message box raised while a store closes fails the test too.
    ~MessageRecorder() { EXPECT_TRUE(boxes.texts.empty()); }
    // The returned function holds a pointer to this recorder, so the recorder must outlive the
    // store that uses it. It answers OK whatever style is asked for.
    vl::MessageAsk Asker() {
        return [this](const std::wstring& text, unsigned) {
            texts.push_back(text);
            return int(vl::kIdOk);
        };
    }
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(vl::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// A store started the way the program starts: profile, detection, constants and load.
std::unique_ptr<CGameData> Start(const std::string& folder, const std::string& profile, vl::MessageAsk ask) {
    auto data = fixtures::OpenGameProfile(profile, folder, std::move(ask));
    TakeDataFileReports();
    return data;
}

class GameDataW8Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name is part of the folder name, so files saved by one test do not turn up in
        // the game of another.
        folder = fixtures::MakeTempFolder(std::string("gamedata-w8-") +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        contents = fixtures::WriteW8Game(folder);
    }

    // Edits the price of an item and hands it back to the store.
    void SetPrice(CGameData& data, int item, std::uint32_t price) {
        // The record is copied, changed and handed back through SetItemRecord instead of being
        // edited in place, because that call is what marks the items as changed. A failed ASSERT
        // here leaves just this helper; the calling test goes on.
        std::uint8_t* record = data.GetItem(item);
        ASSERT_NE(record, nullptr);
        std::size_t size = data.GetW8Store()->GetRecordLength(W8Database::Items, item);
        std::vector<std::uint8_t> copy(record, record + size);
        vl::StoreU32(copy.data() + kItemPriceOffset, price);
        ASSERT_TRUE(data.SetItemRecord(item, copy.data(), copy.size()));
    }

    // The callback has to be in place before SaveAll, which delivers its entries through it. If
    // the save reports nothing, the returned list is empty, so callers check its size before
    // indexing.
    std::vector<DataFileReportEntry> SaveAndTakeReport(CGameData& data, bool expected) {
        std::vector<DataFileReportEntry> shown;
        data.Services().showDataFileReports = [&](std::vector<DataFileReportEntry> entries) {
            shown = std::move(entries);
        };
        EXPECT_EQ(data.SaveAll(), expected);
        return shown;
    }

    std::string folder;
    fixtures::W8GameContents contents;
    MessageRecorder messages;
};

} // namespace

TEST_F(GameDataW8Test, TheDemoGameIsRecognisedAsW8AndLoads) {
    auto data = Start(folder, "w8-demo", messages.Asker());
    EXPECT_TRUE(messages.texts.empty());
    ASSERT_TRUE(data->IsW8());
    ASSERT_NE(data->GetW8Store(), nullptr);
    EXPECT_FALSE(data->IsW6W7());
    EXPECT_EQ(data->GetGameConstants().raceCount, 16);
    EXPECT_EQ(data->GetGameConstants().monsterTypeNone, 255);
    EXPECT_EQ(data->GetSpellCount(), contents.spells);
    EXPECT_FALSE(data->HasUnsavedChanges());

    std::wstring title = data->GetWindowTitle();
    EXPECT_NE(title.find(L"Durereda 8"), std::wstring::npos) << title;
    EXPECT_NE(title.find(L"{ " + fs::path(folder).wstring() + L" }"), std::wstring::npos) << title;

    // Every getter holds exactly the records of its database: the last one, and nothing either side.
    struct Case {
        const char* name;
        int count;
        int expected;
        std::function<std::uint8_t*(int)> get;
    };
    CGameData& d = *data;
    // Loot appears twice because two getters reach it by the same index and count. The two levels
    // are a fixed number here, while the other expected counts come from the fixture.
    const Case cases[] = {
        {"items", d.GetItemCount(), contents.items, [&](int i) { return d.GetItem(i); }},
        {"monsters", d.GetMonsterCount(), contents.monsters, [&](int i) { return d.GetMonster(i); }},
        {"loot", d.GetLootCount(), contents.lootTables, [&](int i) { return d.GetLootRecord(i); }},
        {"loot tables", d.GetLootCount(), contents.lootTables, [&](int i) { return d.GetW8LootTable(i); }},
        {"spells", d.GetW8SpellCount(), contents.spells, [&](int i) { return d.GetW8Spell(i); }},
        {"missiles", d.GetW8MissileCount(), contents.missiles, [&](int i) { return d.GetW8Missile(i); }},
        {"facts", d.GetW8FactCount(), contents.facts, [&](int i) { return d.GetW8Fact(i); }},
        {"levels", d.GetW8LevelCount(), 2, [&](int i) { return d.GetW8LevelInfo(i); }},
        {"npcs", d.GetW8NpcCount(), contents.npcs, [&](int i) { return d.GetW8Npc(i); }},
        {"encounter tables", d.GetW8EncounterTableCount(), contents.encounterTables,
         [&](int i) { return d.GetW8EncounterTable(i); }},
    };
    // Tests both edges of the index range: with 2 levels, index 1 must give a record while 2 and
    // -1 must give null.
    for (const Case& c : cases) {
        EXPECT_EQ(c.count, c.expected) << c.name;
        EXPECT_NE(c.get(c.expected - 1), nullptr) << c.name;
        EXPECT_EQ(c.get(c.expected), nullptr) << c.name;
        EXPECT_EQ(c.get(-1), nullptr) << c.name;
    }
    EXPECT_EQ(d.FindLootTableByName("crypt hoard"), 1);
    EXPECT_EQ(d.GetW8Strings().size(), std::size_t(contents.strings));
    EXPECT_EQ(d.GetW8SpellDescriptions().size(), 3u);
}

TEST_F(GameDataW8Test, AFolderWhoseMainArchiveIsMissingOrDamagedIsNotOpened) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> archive; // empty: no archive at all
    };
    const Case cases[] = {{"missing", {}}, {"damaged", {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        std::string empty = fixtures::MakeTempFolder(std::string("gamedata-w8-no-game-") + c.name);
        if (!c.archive.empty())
            fixtures::WriteFile(empty + "/data/data.slf", c.archive);
        // The recorder is shared by both rounds, so texts of the missing case would otherwise be
        // searched again in the damaged case.
        messages.texts.clear();
        CGameData data;
        data.SetAsk(messages.Asker());
        // The profile name comes first because the registry key is asked for afterwards and
        // belongs to that profile. Both rounds use the same name, so the key is deleted before the
        // new game path is written, and Initialize runs last because it needs these values.
        ASSERT_TRUE(data.SetProfileName(L"w8-no-game"));
        vl::GetRegistry().DeleteKey(data.GetRegistryKey());
        vl::GetRegistry().WriteString(data.GetRegistryKey(), L"gamepath", fs::path(empty).wstring());
        vl::GetRegistry().WriteDword(data.GetRegistryKey(), L"gamelang", 0);
        EXPECT_FALSE(data.Initialize()) << c.name;
        EXPECT_FALSE(data.IsInitialized()) << c.name;
        EXPECT_EQ(data.GetW8Store(), nullptr) << c.name;
        EXPECT_EQ(data.GetItem(0), nullptr) << c.name;
        // Fatal on purpose: calling back() on an empty list below would be undefined.
        ASSERT_FALSE(messages.texts.empty()) << c.name;
        // An archive that is there but cannot be read is a damaged game, and the messages say which file.
        const bool damaged = !c.archive.empty();
        EXPECT_NE(messages.texts.back().find(damaged ? L"cannot be opened because its files are damaged"
                                                     : L"No Durereda game was found"),
                  std::wstring::npos)
            << c.name;
        // The last message gives the verdict, but the one naming the archive may stand anywhere in
        // the list, so the whole list is searched. Comparing with damaged also demands that a
        // missing archive is not called unreadable.
        const bool named =
            std::any_of(messages.texts.begin(), messages.texts.end(), [](const std::wstring& text) {
                return text.find(L"data\\data.slf cannot be read as an archive") != std::wstring::npos;
            });
        EXPECT_EQ(named, damaged) << c.name;
    }
}

TEST_F(GameDataW8Test, AnEditedItemIsSavedToItsLooseFileAndTheArchiveStaysUnchanged) {
    const fs::path archive = fs::path(folder) / "data" / "data.slf";
    const std::vector<std::uint8_t> archiveBefore = ReadBytes(archive);
    {
        // The inner block destroys the first store before the files are compared and the game is
        // started again, so the second start can get the price from disk alone.
        auto data = Start(folder, "w8-save", messages.Asker());
        SetPrice(*data, 2, 4321);
        EXPECT_TRUE(data->IsDirty(kDirtyItems));
        EXPECT_TRUE(data->HasUnsavedChanges());

        std::vector<DataFileReportEntry> shown = SaveAndTakeReport(*data, true);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].status, 1);
        EXPECT_EQ(shown[0].action, kReportActionWrite);
        EXPECT_EQ(shown[0].subject, L"Items");
        EXPECT_FALSE(data->IsDirty(kDirtyItems));
        EXPECT_FALSE(data->HasUnsavedChanges());
    }
    EXPECT_EQ(ReadBytes(archive), archiveBefore);
    EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "data" / "databases" / "items.dbs"));

    // A new start reads the loose file before the archive entry.
    auto again = Start(folder, "w8-save", messages.Asker());
    ASSERT_NE(again->GetItem(2), nullptr);
    // The archive was shown above to be unchanged, so 4321 can come from nowhere but the loose
    // items.dbs.
    EXPECT_EQ(vl::LoadU32(again->GetItem(2) + kItemPriceOffset), 4321u);
    EXPECT_EQ(again->GetItemCount(), contents.items);
}

TEST_F(GameDataW8Test, PendingChangesAreListedInSaveOrderWithTheirSubjects) {
    auto data = Start(folder, "w8-pending", messages.Asker());
    // Flags are set as facts, strings, items, yet the list below is expected as items, strings,
    // facts: the order comes from the save and not from the order of the edits.
    data->SetDirty(kDirtyFacts);
    data->SetDirty(kDirtyStrings);
    data->SetDirty(kDirtyItems);
    std::vector<DataFileReportEntry> asked;
    data->Services().askUnsavedChanges = [&](const std::vector<DataFileReportEntry>& entries, bool) {
        asked = entries;
        return vl::kIdNo;
    };
    EXPECT_EQ(data->AskSaveChanges(true), vl::kIdNo);
    ASSERT_EQ(asked.size(), 3u);
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {{L"databases\\items.dbs", L"Items"},
                                                                  {L"strings\\stringdata.dat", L"String"},
                                                                  {L"databases\\fact.dbs", L"Facts"}};
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].file, expected[i].first);
        EXPECT_EQ(asked[i].subject, expected[i].second);
        EXPECT_EQ(asked[i].action, kReportActionPending);
    }
    // Asking changes nothing: the flags stay for the save.
    EXPECT_TRUE(data->IsDirty(kDirtyStrings));
}

// The databases of a save are written together or not at all (they refer to each other); the files of
// another folder do not depend on them and are written all the same.
TEST_F(GameDataW8Test, AFailedWriteKeepsTheFlagsOfItsFolderWhileOtherFoldersAreWritten) {
    auto data = Start(folder, "w8-fail", messages.Asker());
    // A folder where the items file would go makes its write fail.
    const fs::path blocker = fs::path(folder) / "data" / "databases" / "items.dbs";
    // The inner folder keeps the blocking items.dbs folder from being empty, so a plain remove
    // could not clear it to make room for the file either.
    fs::create_directories(blocker / "in-the-way");
    SetPrice(*data, 0, 99);
    // The monster is handed back with its bytes unchanged. That still counts as an edit, as the
    // dirty flag checked after the save shows, and it puts a second file into the databases
    // folder's group.
    std::vector<std::uint8_t> monster(data->GetMonster(1),
                                      data->GetMonster(1) +
                                          data->GetW8Store()->GetRecordLength(W8Database::Monsters, 1));
    ASSERT_TRUE(data->SetMonsterRecord(1, monster.data(), monster.size()));
    data->SetDirty(kDirtyStrings);

    std::vector<DataFileReportEntry> shown = SaveAndTakeReport(*data, false);
    // Items fails by itself, Monsters is held back because of it, and String lies in another
    // folder and succeeds. Status 0 marks a file that was not written, 1 one that was.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].subject, L"Items");
    EXPECT_EQ(shown[0].status, 0);
    EXPECT_NE(shown[0].error.find(L"items.dbs"), std::wstring::npos);
    EXPECT_EQ(shown[1].subject, L"Monsters");
    EXPECT_EQ(shown[1].status, 0);
    EXPECT_NE(shown[1].error.find(L"monsters.dbs' was not written"), std::wstring::npos)
        << vl::WideToUtf8(shown[1].error);
    EXPECT_EQ(shown[2].subject, L"String");
    EXPECT_EQ(shown[2].status, 1);
    EXPECT_TRUE(data->IsDirty(kDirtyItems));
    EXPECT_TRUE(data->IsDirty(kDirtyMonsters));
    EXPECT_FALSE(data->IsDirty(kDirtyStrings));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "data" / "databases" / "monsters.dbs"));

    // Once the way is clear the next save writes the files that failed.
    fs::remove_all(blocker);
    // No edit is made in between: the two flags kept by the failed save are enough to bring Items
    // and Monsters back. String is absent because its flag was cleared when it was written.
    shown = SaveAndTakeReport(*data, true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].subject, L"Items");
    EXPECT_EQ(shown[1].subject, L"Monsters");
    EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "data" / "databases" / "monsters.dbs"));
    EXPECT_FALSE(data->HasUnsavedChanges());
}
