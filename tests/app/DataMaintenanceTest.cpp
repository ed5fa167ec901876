/*
 * Runs the check-and-fix pass over small W6, W7 and W8 games, and the questions asked before a
 * save or a close. The repair tests first bring a game to a state with nothing to report, then
 * plant known faults through the store's setters and compare both the report text and the repaired
 * fields. The save tests replace the store's callbacks with scripted answers that also count the
 * calls, so a test can tell which question was asked, how often, and whether a save followed.
 */
#include "app/DataMaintenance.h"
#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W7Fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reports still pending after the opening are dropped, so that a test starts with an empty list.
std::unique_ptr<CGameData> OpenW7(const std::string& folder) {
    auto data = fixtures::OpenW7Folder(folder);
    TakeDataFileReports();
    return data;
}

// Returns the folder and not an open store, so a test can save, close and open the same files
// again.
std::string MakeW7Game(const std::string& name, fixtures::W7Game game) {
    std::string folder = fixtures::MakeTempFolder(name);
    fixtures::WriteW7Installation(folder, fixtures::BuildW7Installation(game));
    return folder;
}

std::unique_ptr<CGameData> StartDemo(const std::string& name, fixtures::DemoGame game) {
    auto data = fixtures::OpenDemoGameStore(name, game);
    TakeDataFileReports();
    return data;
}

// The store's asker, answering from a fixed answer and counting; no message box is shown meanwhile.
struct Boxes {
    int answer = vl::kIdOk;
    std::vector<std::wstring> texts;
    fixtures::MessageLog shown;
    ~Boxes() { EXPECT_TRUE(shown.texts.empty()); }
    vl::MessageAsk Asker() {
        // The answer is read when the question comes, not when the asker is made, so a test may
        // change it between questions. The lambda points at this object, which must outlive every
        // store that holds the asker.
        return [this](const std::wstring& text, unsigned) {
            texts.push_back(text);
            return answer;
        };
    }
};

// Edits a copy and hands the whole record back, because only SetMonsterRecord lets the store
// notice the change. Different values for loot and copy plant the fault that the check looks for;
// equal values make an ordinary edit.
void SetMonsterLoot(CGameData& data, int monster, int loot, int copy) {
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Monsters));
    std::vector<std::uint8_t> record(data.GetMonster(monster), data.GetMonster(monster) + size);
    W7RecordRef ref(record.data(), record.size(), data.GetW7Layout());
    ref.Set(W7Monster::kLoot, loot);
    ref.Set(W7Monster::kLootCopy, copy);
    ASSERT_TRUE(data.SetMonsterRecord(monster, record.data(), record.size()));
}

class W7CheckAndFix : public ::testing::TestWithParam<fixtures::W7Game> {};

TEST_P(W7CheckAndFix, FixesOnlyWhatDisagreesAndCleanDataStaysClean) {
    // Not connected to the store here; it serves for the check in its destructor that no message
    // box came up.
    Boxes boxes;
    const std::string folder = MakeW7Game("check-fix-w7", GetParam());
    {
        // Whatever the fixture left inconsistent is fixed and saved, so the game starts clean.
        auto data = OpenW7(folder);
        CheckAndFixReport(*data);
        if (data->HasUnsavedChanges()) {
            ASSERT_TRUE(data->SaveAll());
        }
    }
    // Opened anew, so the clean result below speaks for what was written to disk and not for what
    // the fix left in memory.
    auto data = OpenW7(folder);
    // The edits below need monsters 0 to 2 and map 1.
    ASSERT_GE(data->GetMonsterCount(), 3);
    ASSERT_GE(data->GetMapCount(), 2);
    EXPECT_EQ(CheckAndFixReport(*data), L"No inconsistent data has been detected.");
    EXPECT_FALSE(data->HasUnsavedChanges());

    // The loot field is the one that counts: with loot 5 and copy 9 the fix must give 5 and 5.
    SetMonsterLoot(*data, 2, 5, 9);
    std::vector<std::uint8_t> bits(data->GetMapEventIdBits(1),
                                   data->GetMapEventIdBits(1) + data->GetScenario().GetMapEventIdBytes());
    // The lowest bit of byte 0 is event 0, which no map may have set. 0xA5 mixes set and clear
    // bits for other events, so a fix that wiped or shifted more than event 0 would show.
    bits[0] |= 1;
    bits[1] = 0xA5;
    ASSERT_TRUE(data->SetMapEventIdBits(1, bits.data(), bits.size()));

    // The monster line comes before the map line, and a count of one takes the singular name.
    EXPECT_EQ(CheckAndFixReport(*data),
              vl::FormatW(L"1 %s has been fixed.\n", GetEntityKindName(kEntityMonster, false).c_str()) +
                  L"Zero Event IDs have been fixed for 1 Maps.\n");
    W7RecordRef monster(data->GetMonster(2), std::size_t(data->GetRecordSize(W7Table::Monsters)),
                        data->GetW7Layout());
    EXPECT_EQ(monster.Get(W7Monster::kLoot), 5);
    EXPECT_EQ(monster.Get(W7Monster::kLootCopy), 5);
    EXPECT_EQ(data->GetMapEventIdBits(1)[0] & 1, 0);
    EXPECT_EQ(data->GetMapEventIdBits(1)[1], 0xA5); // the other events stay

    // Two faults take the plural wording. Monster 2 and the map were repaired above, so they must
    // not be counted again.
    SetMonsterLoot(*data, 0, 1, 2);
    SetMonsterLoot(*data, 1, 3, 4);
    EXPECT_EQ(CheckAndFixW7Data(*data),
              vl::FormatW(L"2 %s have been fixed.\n", GetEntityKindName(kEntityMonster, true).c_str()));
}

INSTANTIATE_TEST_SUITE_P(Games, W7CheckAndFix,
                         ::testing::Values(fixtures::W7Game::W6, fixtures::W7Game::W7Dos,
                                           fixtures::W7Game::W7Gold));

TEST(W8CheckAndFix, SetsOwnIndexesAndMissileNamesBack) {
    Boxes boxes;
    auto data = StartDemo("check-fix-w8", fixtures::DemoGame::W8);
    CW8GameStore& store = *data->GetW8Store();
    ASSERT_GE(store.GetCount(W8Database::Monsters), 2);
    ASSERT_GE(store.GetCount(W8Database::Facts), 3);
    ASSERT_GE(store.GetCount(W8Database::Missiles), 1);
    CheckAndFixReport(*data); // the demo's missiles may carry no narrow names
    data->SaveAll();
    data = StartDemo("check-fix-w8", fixtures::DemoGame::W8);
    // Assigning the reopened game to data destroys the first one, so the store has to be fetched
    // again; the earlier reference must not be used from here on.
    CW8GameStore& clean = *data->GetW8Store();
    EXPECT_EQ(CheckAndFixReport(*data), L"No inconsistent data has been detected.");
    EXPECT_FALSE(data->HasUnsavedChanges());

    // The view writes into the local copy, so the stored record changes only through SetRecord,
    // which also marks it as unsaved.
    auto edit = [&](W8Database database, int index, auto change) {
        std::vector<std::uint8_t> record(clean.GetRecord(database, index),
                                         clean.GetRecord(database, index) +
                                             clean.GetRecordLength(database, index));
        RecordView view(record.data(), record.size());
        change(view);
        ASSERT_TRUE(clean.SetRecord(database, index, record.data(), record.size()));
    };
    // One fault for each database: monster 1 claims index 7, fact 2 claims index 0, and the narrow
    // name of missile 0 no longer matches its wide name.
    edit(W8Database::Monsters, 1, [](RecordView& v) { v.SetInt(W8MonsterLayout::kOwnIndex, 7); });
    edit(W8Database::Facts, 2, [](RecordView& v) { v.SetInt(W8FactLayout::kIndex, 0); });
    edit(W8Database::Missiles, 0, [](RecordView& v) { v.SetNarrow(W8MissileLayout::kNarrowName, "stale"); });

    // The same format serves all three lines, which must come in the order monsters, facts,
    // missiles.
    const std::wstring one = LoadResString(528);
    EXPECT_EQ(CheckAndFixW8Data(*data),
              vl::FormatW(one, 1, GetEntityKindName(kEntityMonster, false).c_str()) +
                  vl::FormatW(one, 1, GetEntityKindName(kEntityFact, false).c_str()) +
                  vl::FormatW(one, 1, GetEntityKindName(kEntityMissile, false).c_str()));
    EXPECT_EQ(RecordView(clean.GetRecord(W8Database::Monsters, 1), 663).GetInt(W8MonsterLayout::kOwnIndex),
              1);
    EXPECT_EQ(RecordView(clean.GetRecord(W8Database::Facts, 2), 472).GetInt(W8FactLayout::kIndex), 2);
    RecordView missile(clean.GetRecord(W8Database::Missiles, 0),
                       clean.GetRecordLength(W8Database::Missiles, 0));
    // The right narrow name is the wide one converted to the code page of the store's text
    // settings, so it is computed here and holds for whatever name the demo carries.
    std::string expected;
    ASSERT_TRUE(vl::WideToNarrowCp(missile.GetText(W8MissileLayout::kName, clean.Settings().text),
                                   clean.Settings().text.codePage, expected));
    EXPECT_EQ(missile.GetNarrow(W8MissileLayout::kNarrowName), expected);
}

// A W7 store with one pending change; the unsaved-changes question is answered by script.
class SaveQuestions : public ::testing::Test {
protected:
    void SetUp() override {
        data = OpenW7(MakeW7Game("save-questions", fixtures::W7Game::W7Dos));
        data->SetAsk(boxes.Asker());
        // Unsaved changes have their own question, apart from the plain one that goes to the
        // boxes. With both scripted, a test sees which of the two came up.
        data->Services().askUnsavedChanges = [this](const std::vector<DataFileReportEntry>&, bool atExit) {
            asked.push_back(atExit);
            return answer;
        };
        data->Services().showDataFileReports = [this](std::vector<DataFileReportEntry>) { ++reports; };
    }
    // Writes the same values each time; handing in an equal record still counts as a change, which
    // the second save in the shortcut test relies on.
    void Change() { SetMonsterLoot(*data, 0, 3, 3); }

    // Declared before data and so destroyed after it, because the store holds an asker that points
    // here.
    Boxes boxes;
    std::unique_ptr<CGameData> data;
    int answer = vl::kIdYes;
    // One entry for each question about unsaved changes: true when it came from closing, false
    // when it came from the save shortcut.
    std::vector<bool> asked;
    int reports = 0;
};

TEST_F(SaveQuestions, CloseWithUnsavedChangesFollowsTheAnswer) {
    struct Case {
        int answer;
        bool closes;
        bool saved;
    };
    // Cancel and No both leave the changes pending and differ only in whether the window closes.
    // Yes saves them.
    for (Case c :
         {Case{vl::kIdCancel, false, false}, Case{vl::kIdNo, true, false}, Case{vl::kIdYes, true, true}}) {
        SCOPED_TRACE(c.answer);
        Change();
        asked.clear();
        answer = c.answer;
        EXPECT_EQ(ConfirmMainWindowClose(*data, 1), c.closes);
        EXPECT_EQ(asked, std::vector<bool>{true});
        EXPECT_EQ(data->HasUnsavedChanges(), !c.saved);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SaveQuestions, CloseWithoutChangesAsksOnlyWhenEditorsAreOpen) {
    // With 1 as the second argument the window closes unasked; with 3, as below, the plain quit
    // question comes first, and only Yes closes.
    EXPECT_TRUE(ConfirmMainWindowClose(*data, 1));
    EXPECT_TRUE(boxes.texts.empty());
    for (int reply : {vl::kIdNo, vl::kIdCancel, vl::kIdYes}) {
        boxes.answer = reply;
        EXPECT_EQ(ConfirmMainWindowClose(*data, 3), reply == vl::kIdYes);
    }
    ASSERT_EQ(boxes.texts.size(), 3u);
    EXPECT_EQ(boxes.texts[0], L"Do you want to quit the Editor?");
    EXPECT_TRUE(asked.empty());
}

TEST_F(SaveQuestions, CtrlSFollowsTheProfile) {
    // Off: the key is not used and nothing is saved.
    Change();
    data->SetCtrlSSaves(false);
    // False tells the caller that the key was not used. True means it was taken, even when the
    // answer is No or there is nothing to save.
    EXPECT_FALSE(HandleSaveShortcut(*data));
    EXPECT_TRUE(data->HasUnsavedChanges());
    data->SetCtrlSSaves(true);

    // With confirmation: No keeps the changes, Yes saves.
    answer = vl::kIdNo;
    EXPECT_TRUE(HandleSaveShortcut(*data));
    EXPECT_TRUE(data->HasUnsavedChanges());
    answer = vl::kIdYes;
    EXPECT_TRUE(HandleSaveShortcut(*data));
    EXPECT_FALSE(data->HasUnsavedChanges());
    EXPECT_EQ(asked, (std::vector<bool>{false, false}));
    EXPECT_EQ(reports, 1);

    // Without confirmation: saved at once; without changes nothing happens at all.
    asked.clear();
    data->SetConfirmSave(false);
    Change();
    EXPECT_TRUE(HandleSaveShortcut(*data));
    EXPECT_FALSE(data->HasUnsavedChanges());
    // Nothing is pending any more, so the key is taken but the count of reports stays at 2: one
    // from the confirmed save and one from the silent save.
    EXPECT_TRUE(HandleSaveShortcut(*data));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
