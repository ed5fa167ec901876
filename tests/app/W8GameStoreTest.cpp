/*
 * Runs CW8GameStore against a small game folder written anew for each test, from opening and
 * reading through editing to saving. Reads go to the archives, to loose files or to both by mode,
 * while saves go to loose files only. Edits mark files with dirty flags, SaveAll writes the marked
 * files and clears the flags of those that succeeded, and a report tells the outcome of each.
 * Opening also settles a save that was cut off, and several tests open a second store on the same
 * folder to see what reached the disk. Questions and messages go to a recorder instead of the
 * screen.
 */
#include "app/W8GameStore.h"

#include "app/W8Records.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/KilledSave.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// The fixtures scramble the texts with this key and SettingsFor hands the same key to the store;
// with two different keys the texts would not read back.
constexpr std::uint16_t kKey = 0x2B17;

// Going through a path converts the name by the platform's own rules for file names.
std::wstring Wide(const std::string& text) {
    return fs::path(text).wstring();
}

W8StoreSettings SettingsFor(const std::string& folder) {
    W8StoreSettings settings;
    settings.gamePath = Wide(folder);
    settings.text.scrambleKey = kKey;
    return settings;
}

// The store's asker: records what it is told and answers questions with a fixed answer. No message box is
// shown meanwhile.
struct MessageBoxes {
    explicit MessageBoxes(int answer = vl::kIdNo) : answer(answer) {}
    // Tests that expect a message find it in texts; a message in the log would mean that the store
    // went past its asker.
    ~MessageBoxes() { EXPECT_TRUE(shown.texts.empty()); }
    // The function holds a pointer to this object, so a store must not ask after the object is
    // gone. A test that uses a shorter-lived one has to set another asker first.
    vl::MessageAsk Asker() {
        return [this](const std::wstring& text, unsigned style) {
            texts.push_back(text);
            styles.push_back(style);
            return answer;
        };
    }
    int answer;
    std::vector<std::wstring> texts;
    std::vector<unsigned> styles;
    fixtures::MessageLog shown;
};

class W8GameStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        contents = fixtures::WriteW8Game(folder, kKey);
    }

    std::unique_ptr<CW8GameStore> Open() {
        auto store = std::make_unique<CW8GameStore>(SettingsFor(folder));
        // The asker is set before opening because damage found while opening is already told
        // through it.
        store->SetAsk(boxes.Asker());
        EXPECT_TRUE(store->OpenW8Files());
        return store;
    }

    Bytes Read(CW8GameStore& store, const std::wstring& name, int mode, const std::wstring& fallback = {}) {
        Bytes bytes;
        EXPECT_TRUE(store.ReadGameFile(name, bytes, fallback, mode))
            << fs::path(name).string() << " mode " << mode;
        return bytes;
    }

    std::string folder;
    fixtures::W8GameContents contents;
    MessageBoxes boxes{vl::kIdNo};
};

TEST_F(W8GameStoreTest, LoadsEveryDatabaseOfTheDemoGame) {
    auto store = Open();
    struct Case {
        W8Database id;
        int count;
    } cases[] = {{W8Database::Items, contents.items},
                 {W8Database::Monsters, contents.monsters},
                 {W8Database::Spells, contents.spells},
                 {W8Database::Missiles, contents.missiles},
                 {W8Database::ItemTables, contents.lootTables},
                 {W8Database::Facts, contents.facts},
                 {W8Database::Levels, 2},
                 {W8Database::Npcs, contents.npcs},
                 {W8Database::EncounterTables, contents.encounterTables}};
    for (const Case& c : cases)
        EXPECT_EQ(store->GetCount(c.id), c.count) << int(c.id);
    EXPECT_TRUE(store->LoadErrors().empty());
    // Record 3 is read with the length the store reports and with the store's own text settings,
    // which hold the key for the scrambled name.
    RecordView item(store->GetItem(3), store->GetRecordLength(W8Database::Items, 3));
    EXPECT_EQ(item.GetText(W8ItemLayout::kName, store->Settings().text), L"Glass Dagger");
    EXPECT_EQ(store->GetItem(contents.items), nullptr);
    EXPECT_EQ(store->GetW8Npc(2)[88], 2);
    EXPECT_EQ(store->GetW8ItemDescriptions().size(), 5u);
    EXPECT_EQ(store->GetW8SpellDescriptions().GetText(1), L"A thin frost.");
    // The search ignores letter case; an unknown or null name gives -1.
    EXPECT_EQ(store->FindLootTableByName("crypt HOARD"), 1);
    EXPECT_EQ(store->FindLootTableByName("nothing"), -1);
    EXPECT_EQ(store->FindLootTableByName(nullptr), -1);
}

TEST_F(W8GameStoreTest, ReadsLooseFilesArchiveEntriesAndPatchesByMode) {
    auto store = Open();
    const std::wstring marsh = L"Messages\\MARSH.msg"; // any letter case
    const Bytes archived = fixtures::W8MessageFile({"The reeds whisper.", "A bell rings."}, kKey);
    // The loose file has one message more than the archived one, so the result shows which of the
    // two was read.
    const Bytes loose = fixtures::W8MessageFile({"The reeds whisper.", "A bell rings.", "Fog."}, kKey);
    EXPECT_EQ(Read(*store, marsh, kW8ReadArchive), archived);
    EXPECT_EQ(Read(*store, marsh, kW8ReadLoose), loose);
    EXPECT_EQ(Read(*store, marsh, kW8ReadLooseFirst), loose);
    Bytes none;
    // The databases are only in the archive here, so a loose read must fail instead of falling
    // back.
    EXPECT_FALSE(store->ReadGameFile(L"databases\\items.dbs", none, {}, kW8ReadLoose));
    EXPECT_FALSE(store->ReadGameFile(L"no\\such.file", none, {}, kW8ReadLooseFirst));

    // Only the newest patch archive counts; its entry keeps the loose folder of data.slf.
    EXPECT_EQ(store->GetW8Strings().size(), std::size_t(contents.strings));
    SlfEntry used;
    ASSERT_TRUE(store->ReadGameFile(L"strings\\stringdata.dat", none, {}, kW8ReadArchive, &used));
    // The entry now comes from the patch, but it keeps data.slf as its first archive, and that
    // decides where a changed file is saved.
    EXPECT_EQ(used.Archive(), L"\\patches\\patch.005");
    EXPECT_EQ(used.FirstArchive(), CW8GameStore::kDataArchive);
    // readme.txt is in the patch alone, so its first archive is the patch and its loose path lies
    // in the patches folder.
    EXPECT_EQ(store->MakeLoosePath(L"readme.txt", store->FindSlfEntry(L"readme.txt")->FirstArchive(), false),
              L"\\patches\\readme.txt");

    // The other archives are searched after data.slf; a loose file of an unlisted name needs its archive.
    EXPECT_EQ(Read(*store, L"marsh\\marsh.lvl", kW8ReadLooseFirst), Bytes(64, 3));
    EXPECT_EQ(Read(*store, L"misc\\bell.wav", kW8ReadArchive), Bytes(16, 4));
    // The name is in no archive, so the store cannot tell the folder from it. Naming the monsters
    // archive as the fallback leads to data/monsters.
    fixtures::WriteFile(folder + "/data/monsters/new.mon", Bytes{9});
    EXPECT_FALSE(store->ReadGameFile(L"new.mon", none, {}, kW8ReadLooseFirst));
    EXPECT_EQ(Read(*store, L"new.mon", kW8ReadLooseFirst, CW8GameStore::kMonstersArchive), Bytes{9});
}

TEST_F(W8GameStoreTest, AnEmptyArchiveEntryReadsAsAnEmptyFile) {
    fixtures::WriteFile(folder + "/data/sound/sound.slf",
                        fixtures::BuildSlf({{"misc\\silence.wav", {}}, {"misc\\bell.wav", Bytes(16, 4)}}));
    auto store = Open();
    // Starts with old bytes, so that a read that succeeds without clearing the buffer is noticed.
    Bytes read{1, 2, 3};
    EXPECT_TRUE(store->ReadGameFile(L"misc\\silence.wav", read, {}, kW8ReadArchive));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(Read(*store, L"misc\\bell.wav", kW8ReadArchive), Bytes(16, 4));
}

TEST_F(W8GameStoreTest, OpeningAgainReadsTheArchivesAsTheyAreNow) {
    const std::string archive = folder + "/levels/levels.slf";
    fixtures::WriteFile(
        archive, fixtures::BuildSlf({{"marsh\\marsh.pvl", Bytes(8, 1)}, {"old\\old.pvl", Bytes(4, 2)}}));
    auto store = Open();
    // Reading once before the swap makes sure the archive was really in use when it is replaced.
    EXPECT_EQ(Read(*store, L"marsh\\marsh.pvl", kW8ReadArchive), Bytes(8, 1));
    // The archive is replaced (written beside and renamed over, as an archive tool would).
    fixtures::WriteFile(archive + ".new", fixtures::BuildSlf({{"marsh\\marsh.pvl", Bytes(12, 3)}}));
    fs::rename(archive + ".new", archive);
    // The same store is opened a second time: it has to drop its index and build a new one, or
    // marsh.pvl would still be looked up with its old length of 8 bytes.
    ASSERT_TRUE(store->OpenW8Files());
    EXPECT_EQ(Read(*store, L"marsh\\marsh.pvl", kW8ReadArchive), Bytes(12, 3));
    EXPECT_EQ(store->FindSlfEntry(L"old\\old.pvl"), nullptr) << "no entry of the old archive stays";
}

TEST_F(W8GameStoreTest, ListsTheMergedIndexAndLooseFiles) {
    auto store = Open();
    std::set<std::wstring> names;
    // lantern is a loose file, so it is missing below where only the index is listed. With both
    // last arguments false the names come without folder and extension.
    store->ListArchiveFiles(CW8GameStore::kDataArchive, L"items\\", names, false, kW8ListBoth, {L".STI"},
                            false, false);
    EXPECT_EQ(names, (std::set<std::wstring>{L"lantern", L"pike"}));
    names.clear();
    store->ListArchiveFiles(CW8GameStore::kDataArchive, L"Items\\", names, false, kW8ListIndex, {L".sti"},
                            true, true);
    EXPECT_EQ(names, (std::set<std::wstring>{L"items\\pike.sti"}));
    names.clear();
    store->ListArchiveFiles(CW8GameStore::kDataArchive, L"", names, true, kW8ListIndex, {}, false, true);
    EXPECT_EQ(names.size(), 15u); // 14 entries of data.slf and the patch's own file
    names.clear();
    store->ListArchiveFiles(L"\\elsewhere.slf", L"", names, true, kW8ListBoth, {}, false, true);
    EXPECT_TRUE(names.empty());
}

TEST_F(W8GameStoreTest, SavesChangedFilesToLoosePathsAndNeverTouchesTheArchives) {
    const Bytes archiveBefore = fixtures::ReadFile(folder + "/data/data.slf");
    std::vector<Bytes> originals;
    {
        // The inner block ends this store before the files are looked at, so what counts is what
        // SaveAll wrote.
        auto store = Open();
        for (int i = 0; i < kW8DatabaseCount; ++i)
            originals.push_back(Read(*store, GetW8DatabaseInfo(W8Database(i)).name, kW8ReadArchive));
        // Every file flagged but unedited saves byte-identical to what was read.
        for (int flag = 10; flag <= 20; ++flag)
            EXPECT_TRUE(store->SetDirty(W8DirtyFlag(flag))) << flag;
        ASSERT_TRUE(store->SaveAll());
        EXPECT_FALSE(store->HasUnsavedChanges());
        // The flags from 10 to 20 stand for eleven files, and each gets its own report.
        EXPECT_EQ(store->Reports().size(), 11u);
        for (const W8FileReport& report : store->Reports())
            EXPECT_TRUE(report.ok) << fs::path(report.path).string();
    }
    for (int i = 0; i < kW8DatabaseCount; ++i) {
        if (W8Database(i) == W8Database::Levels)
            continue; // written only on request
        std::string relative = fs::path(GetW8DatabaseInfo(W8Database(i)).name).string();
        // The game's names use backslashes, which are not separators on every platform.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        EXPECT_EQ(fixtures::ReadFile(folder + "/data/" + relative), originals[std::size_t(i)]) << relative;
    }
    // These strings were read from patch.005 but are saved below data, since their first archive
    // is data.slf.
    EXPECT_EQ(
        fixtures::ReadFile(folder + "/data/strings/stringdata.dat"),
        fixtures::W8StringDataFile({"New Game", "Load Game", "Options", "Quit", "Journal", "Party"}, kKey));
    EXPECT_EQ(fixtures::ReadFile(folder + "/data/data.slf"), archiveBefore);
    EXPECT_FALSE(fs::exists(folder + "/patches/strings"));

    // An edit reaches the loose file and is read back from there.
    auto store = Open();
    // The edit is made on a copy; SetRecord puts it into the store and sets the flag that SaveAll
    // goes by.
    Bytes fact(store->GetW8Fact(1), store->GetW8Fact(1) + 472);
    RecordView view(fact.data(), fact.size());
    view.SetNarrow(W8FactLayout::kName, "SLUICE_OPEN");
    ASSERT_TRUE(store->SetRecord(W8Database::Facts, 1, fact.data(), fact.size()));
    EXPECT_TRUE(store->IsDirty(W8DirtyFlag::Facts));
    ASSERT_TRUE(store->SetW8String(0, L"Begin"));
    ASSERT_TRUE(store->SaveAll());
    // A new store has nothing in memory, so the edits can only come from the files.
    auto reloaded = Open();
    EXPECT_EQ(RecordView(reloaded->GetW8Fact(1), 472).GetNarrow(W8FactLayout::kName), "SLUICE_OPEN");
    EXPECT_EQ(reloaded->GetW8Strings().GetText(0), L"Begin");
}

TEST_F(W8GameStoreTest, AFailedWriteKeepsItsFlagAndTheOthersAreWritten) {
    auto store = Open();
    // A file where the databases folder should be: no database can be written, the strings can.
    fixtures::WriteFile(folder + "/data/databases", Bytes{1});
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Items));
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Strings));
    std::vector<W8FileReport> pending = store->PendingWrites();
    // Asking for the pending writes saves nothing; the reports below come in the same order.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].path, L"databases\\items.dbs");
    EXPECT_EQ(pending[1].path, L"strings\\stringdata.dat");
    EXPECT_EQ(pending[1].subjectId, 701u);
    EXPECT_FALSE(store->SaveAll());
    // The flag is the only note that the file still has to be saved, so it goes only after a
    // successful write.
    EXPECT_TRUE(store->IsDirty(W8DirtyFlag::Items));
    EXPECT_FALSE(store->IsDirty(W8DirtyFlag::Strings));
    ASSERT_EQ(store->Reports().size(), 2u);
    EXPECT_FALSE(store->Reports()[0].ok);
    EXPECT_FALSE(store->Reports()[0].error.empty());
    EXPECT_EQ(store->Reports()[0].subjectId, 411u);
    EXPECT_TRUE(store->Reports()[1].ok);

    // The next save retries it.
    fs::remove(folder + "/data/databases");
    EXPECT_TRUE(store->SaveAll());
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_TRUE(fs::exists(folder + "/data/databases/items.dbs"));
}

// The files are in, but their folder cannot be flushed: a crash could still take them back, so the save
// is not reported done and the files stay to be saved again.
TEST_F(W8GameStoreTest, AFolderThatCannotBeFlushedFailsTheSaveOfItsFiles) {
    auto store = Open();
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Items));
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Strings));
    // Returning EIO makes a step fail and 0 lets it run. Only the flush of the databases folder
    // fails, so the strings in their own folder get through.
    vl::SetAtomicFileFaultForTesting([](vl::AtomicFileStep step, const fs::path& target) {
        return step == vl::AtomicFileStep::FlushFolder && target.filename() == "databases" ? EIO : 0;
    });
    const bool saved = store->SaveAll();
    // The fault is set for the whole process, not for this store, so it is removed before the
    // first check that could end the test early.
    vl::SetAtomicFileFaultForTesting({});
    EXPECT_FALSE(saved);
    ASSERT_EQ(store->Reports().size(), 2u);
    EXPECT_FALSE(store->Reports()[0].ok);
    EXPECT_NE(store->Reports()[0].error.find(L"flush the folder"), std::wstring::npos);
    EXPECT_TRUE(store->Reports()[1].ok) << "the strings' folder was flushed";
    EXPECT_TRUE(store->IsDirty(W8DirtyFlag::Items));
    EXPECT_FALSE(store->IsDirty(W8DirtyFlag::Strings));
    store->ClearReports();
    EXPECT_TRUE(store->SaveAll());
    EXPECT_FALSE(store->HasUnsavedChanges());
}

// A save of files that belong together, killed at any step, leaves them whole and matching after the next
// opening of the game: in the databases folder and in a location's folder alike, and the user is told
// whenever a file had to be put right.
TEST_F(W8GameStoreTest, ASetOfFilesKilledMidSaveIsSettledWhenTheGameOpens) {
    struct File {
        const char* name;
        Bytes before, after;
    };
    const struct Case {
        const char* folder;
        File first, second;
    } cases[] = {
        {"data/databases",
         {"items.dbs", fixtures::W8Database({fixtures::W8ItemRecord("Old", 1, 1)}),
          fixtures::W8Database({fixtures::W8ItemRecord("New", 1, 1), fixtures::W8ItemRecord("More", 1, 1)})},
         {"monsters.dbs", fixtures::W8Database({fixtures::W8MonsterRecord("old", 0)}),
          fixtures::W8Database({fixtures::W8MonsterRecord("new", 0)})}},
        {"levels/marsh",
         {"marsh.sts", Bytes(40, 1), Bytes(48, 2)},
         {"marsh.pvl", Bytes(30, 3), Bytes(20, 4)}},
    };
    for (const Case& c : cases) {
        const fs::path base = fs::path(folder) / c.folder;
        fixtures::KilledSave last = fixtures::KilledSave::Killed;
        // The number of steps is not known beforehand: the save is killed one step later each
        // round until a round runs to its end.
        for (int step = 0; last == fixtures::KilledSave::Killed; ++step) {
            SCOPED_TRACE(std::string(c.folder) + ", killed at step " + std::to_string(step));
            for (const File* f : {&c.first, &c.second})
                fixtures::WriteFile((base / f->name).string(), f->before);
            last = fixtures::RunSaveKilledAt(step, [&] {
                // Both files go into one set, so Commit has to replace both or neither, even when
                // it is cut off.
                vl::AtomicFileSet set;
                for (const File* f : {&c.first, &c.second})
                    set.Add(base / f->name, f->after);
                return set.Commit();
            });
            ASSERT_NE(last, fixtures::KilledSave::Failed);
            const bool firstNew = fixtures::ReadFile((base / c.first.name).string()) == c.first.after;
            // True when exactly one file is new, for example when first.after and second.before
            // are on disk. It has to be worked out now, since opening the game changes it.
            const bool mixed =
                firstNew != (fixtures::ReadFile((base / c.second.name).string()) == c.second.after);
            boxes.texts.clear();
            auto store = Open();
            const bool isNew = fixtures::ReadFile((base / c.first.name).string()) == c.first.after;
            // The first file tells which side was chosen and the second has to match it; either
            // side is right.
            EXPECT_EQ(fixtures::ReadFile((base / c.second.name).string()),
                      isNew ? c.second.after : c.second.before);
            // A message is due only when the game found a mix; files that already match are
            // settled silently.
            EXPECT_EQ(boxes.texts.size(), mixed ? 1u : 0u);
            // Names with a leading dot are the helper files of a save, and none may outlive the
            // opening.
            for (const fs::directory_entry& entry : fs::directory_iterator(base))
                EXPECT_FALSE(entry.path().filename().string().starts_with("."))
                    << entry.path().filename().string() << " is left of the save";
            EXPECT_TRUE(store->LoadErrors().empty());
        }
    }
}

// The databases refer to each other, so a save of several is one set: killed at any step, the game opens
// with all of them as they were or all as saved, says so when it had to settle them, and leaves nothing
// of the save beside them.
TEST_F(W8GameStoreTest, ASaveOfSeveralDatabasesKilledAtAnyStepOpensWhole) {
    const fs::path databases = fs::path(folder) / "data" / "databases";
    const char* const names[] = {"items.dbs", "monsters.dbs"};
    auto store = Open();
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Items));
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Monsters));
    ASSERT_TRUE(store->SaveAll()); // both loose, as the game's own save leaves them
    std::vector<Bytes> before, after;
    for (const char* name : names)
        before.push_back(fixtures::ReadFile((databases / name).string()));
    // GetItem and GetMonster point into the store's own bytes. A change made there sets no flag,
    // so SetDirty has to follow.
    store->GetItem(0)[0] = 'Z';
    store->GetMonster(0)[0] = 'Z';
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Items));
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Monsters));
    after = {store->Database(W8Database::Items).Bytes(), store->Database(W8Database::Monsters).Bytes()};
    // With equal contents the checks below would pass whatever the save did.
    ASSERT_NE(before, after);
    fixtures::KilledSave last = fixtures::KilledSave::Killed;
    for (int step = 0; last == fixtures::KilledSave::Killed; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        for (std::size_t i = 0; i < 2; ++i)
            fixtures::WriteFile((databases / names[i]).string(), before[i]);
        // The flags are set once, before the loop. Each round relies on the killed save not having
        // cleared them in this store.
        last = fixtures::RunSaveKilledAt(step, [&store] { return store->SaveAll(); });
        ASSERT_NE(last, fixtures::KilledSave::Failed);
        const auto state = [&] {
            std::vector<Bytes> files;
            for (const char* name : names)
                files.push_back(fixtures::ReadFile((databases / name).string()));
            return files;
        };
        const std::vector<Bytes> left = state();
        // Neither all old nor all new, so the opening has to settle it and say so.
        const bool mixed = left != before && left != after;
        boxes.texts.clear();
        auto reopened = Open();
        const std::vector<Bytes> opened = state();
        EXPECT_TRUE(opened == before || opened == after);
        // A save that ran to its end may not be turned back.
        if (last == fixtures::KilledSave::Finished) {
            EXPECT_EQ(opened, after);
        }
        EXPECT_EQ(boxes.texts.size(), mixed ? 1u : 0u);
        EXPECT_TRUE(reopened->LoadErrors().empty());
        for (const fs::directory_entry& entry : fs::directory_iterator(databases))
            EXPECT_FALSE(entry.path().filename().string().starts_with("."))
                << entry.path().filename().string() << " is left of the save";
    }
}

TEST_F(W8GameStoreTest, WritesStayBelowTheGameFolder) {
    // An archive whose entries name places outside the game folder.
    fixtures::WriteFile(
        folder + "/data/monsters/monsters.slf",
        fixtures::BuildSlf({{"..\\..\\evil.mon", Bytes(4, 1)}, {"c:\\evil.mon", Bytes(4, 1)}}));
    auto store = Open();
    Bytes data{1, 2, 3};
    for (const wchar_t* name : {L"..\\..\\evil.mon", L"c:\\evil.mon"}) {
        ASSERT_NE(store->FindSlfEntry(name), nullptr);
        // With a path that leaves the game folder or names a drive the write fails with a report,
        // though the name is in the index.
        EXPECT_FALSE(store->WriteGameFile(name, {}, data.data(), data.size(), 413));
        EXPECT_FALSE(store->Reports().back().ok);
        Bytes read;
        EXPECT_FALSE(store->ReadGameFile(name, read, {}, kW8ReadLoose));
        EXPECT_TRUE(store->ReadGameFile(name, read, {}, kW8ReadLooseFirst)); // the archive entry is fine
    }
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path().parent_path() / "evil.mon"));
    // An unlisted name needs a default archive, and then goes to its mirror folder with folders created.
    EXPECT_FALSE(store->WriteGameFile(L"quotes\\pcs\\new.msg", {}, data.data(), data.size(), 1473));
    // Unlike WriteGameFile above, this call takes no archive and still finds a place below data
    // for the unlisted name.
    EXPECT_TRUE(store->WriteW8MessageFile(L"quotes\\pcs\\new.msg", {L"Hello"}, 1473));
    std::vector<std::wstring> list;
    ASSERT_TRUE(store->ReadW8MessageFile(L"quotes\\pcs\\new.msg", list));
    EXPECT_EQ(list, std::vector<std::wstring>{L"Hello"});
    EXPECT_TRUE(fs::exists(folder + "/data/quotes/pcs/new.msg"));
}

// A folder link planted in the game folder would carry a save elsewhere: the files behind it are not
// written, the report says why, and nothing appears outside the game folder.
TEST_F(W8GameStoreTest, APlantedFolderLinkIsNotFollowedByASave) {
    // Opened first, so that the databases are in memory before their folder is replaced by the
    // link.
    auto store = Open();
    const fs::path outside = fixtures::MakeTempFolder("w8-outside");
    fs::remove_all(folder + "/data/databases");
    fs::create_directory_symlink(outside, folder + "/data/databases");
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Items));
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Monsters));
    EXPECT_FALSE(store->SaveAll());
    EXPECT_TRUE(store->IsDirty(W8DirtyFlag::Items));
    ASSERT_FALSE(store->Reports().empty());
    EXPECT_NE(store->Reports()[0].error.find(L"through a link"), std::wstring::npos);
    // A fresh directory iterator that equals the end iterator means an empty folder.
    EXPECT_EQ(fs::directory_iterator(outside), fs::directory_iterator());
}

TEST_F(W8GameStoreTest, TextFilesAskBeforeReplacingAnExistingFile) {
    auto store = Open();
    const std::wstring name = L"scripts\\notes.txt";
    EXPECT_FALSE(store->WriteGameTextFile(name, {}, L"x", false)); // unlisted without an archive
    // The question is allowed but no file exists yet, so none is asked; the single text counted
    // below belongs to the second write.
    ASSERT_TRUE(store->WriteGameTextFile(name, CW8GameStore::kDataArchive, L"caf\u00E9", true));
    const Bytes first = fixtures::ReadFile(folder + "/data/scripts/notes.txt");
    EXPECT_EQ(first, (Bytes{'c', 'a', 'f', 0xE9}));
    EXPECT_FALSE(store->WriteGameTextFile(name, CW8GameStore::kDataArchive, L"second", true)); // answered No
    EXPECT_EQ(fixtures::ReadFile(folder + "/data/scripts/notes.txt"), first);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(vl::PreselectedAnswer(boxes.styles[0]), vl::kIdNo) << "Enter keeps the file";
    // The last argument false replaces the file without a question.
    EXPECT_TRUE(store->WriteGameTextFile(name, CW8GameStore::kDataArchive, L"second", false));
    EXPECT_EQ(fixtures::ReadFile(folder + "/data/scripts/notes.txt").size(), 6u);
    // Text files leave no report, whether written, refused or declined.
    EXPECT_TRUE(store->Reports().empty());
}

TEST_F(W8GameStoreTest, DamagedFilesAreReportedAndNeverSavedOver) {
    Bytes monsters = fixtures::W8Database({fixtures::W8MonsterRecord("a", 0)});
    monsters[0] = 9; // nine records claimed, one present
    fixtures::WriteFile(folder + "/data/databases/monsters.dbs", monsters);
    Bytes strings = fixtures::W8StringDataFile({"a", "b"}, kKey);
    strings.resize(strings.size() - 3);
    fixtures::WriteFile(folder + "/data/strings/stringdata.dat", strings);
    fixtures::WriteFile(folder + "/levels/levels.slf", Bytes(600, 0xFF)); // a count of -1
    auto store = Open();
    EXPECT_EQ(store->GetCount(W8Database::Monsters), 0);
    EXPECT_EQ(store->GetMonster(0), nullptr);
    EXPECT_FALSE(store->SetDirty(W8DirtyFlag::Monsters));
    EXPECT_EQ(store->AppendW8Monster(), -1);
    // The strings are asked for before the errors are counted, so their damage is among the three
    // even if opening had not read them.
    store->GetW8Strings();
    EXPECT_FALSE(store->SetW8String(0, L"x"));
    EXPECT_FALSE(store->SetDirty(W8DirtyFlag::Strings));
    // One for the monsters, one for the strings and one for levels.slf; each is also told to the
    // user once.
    EXPECT_EQ(store->LoadErrors().size(), 3u);
    EXPECT_EQ(boxes.texts.size(), 3u);
    EXPECT_EQ(fixtures::ReadFile(folder + "/data/databases/monsters.dbs"), monsters);
    EXPECT_EQ(fixtures::ReadFile(folder + "/data/strings/stringdata.dat"), strings);

    // Without data.slf there is no game.
    fixtures::WriteFile(folder + "/data/data.slf", Bytes(520, 0x7F));
    CW8GameStore broken(SettingsFor(folder));
    EXPECT_FALSE(broken.OpenW8Files());
}

// The descriptions are told damaged when the game opens, like the databases, and nothing built from
// them is written: a save would otherwise write the texts that could be read over the whole file.
TEST_F(W8GameStoreTest, DamagedDescriptionListsAreReportedAtOpenAndNeverSaved) {
    Bytes cut = fixtures::W8DescriptionFile({"ab", "cd"});
    cut.resize(5 + 9); // inside the first entry's header: its zero bytes read as a count of 0
    const Bytes emptied;
    fixtures::WriteFile(folder + "/data/databases/itemdesc.dbs", cut);
    fixtures::WriteFile(folder + "/data/databases/spelldesc.dbs", emptied);
    auto store = Open();
    ASSERT_EQ(store->LoadErrors().size(), 2u);
    EXPECT_NE(store->LoadErrors()[0].find(L"itemdesc.dbs"), std::wstring::npos);
    EXPECT_NE(store->LoadErrors()[1].find(L"spelldesc.dbs"), std::wstring::npos);
    EXPECT_EQ(boxes.texts.size(), 2u);
    // The setters are held as member pointers, so both lists go through the same checks.
    struct Case {
        W8DirtyFlag flag;
        bool (CW8GameStore::*set)(int, const std::wstring&);
    } cases[] = {{W8DirtyFlag::ItemDescriptions, &CW8GameStore::SetW8ItemDescription},
                 {W8DirtyFlag::SpellDescriptions, &CW8GameStore::SetW8SpellDescription}};
    for (const Case& c : cases) {
        EXPECT_FALSE(store->SetDirty(c.flag)) << int(c.flag);
        EXPECT_FALSE(((*store).*c.set)(0, L"new")) << int(c.flag);
    }
    // Adding to the list directly goes round the setter that refused above. The save of the items
    // must still leave the damaged file alone.
    store->GetW8ItemDescriptions().Add(L"added");
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Items));
    EXPECT_TRUE(store->SaveAll());
    EXPECT_EQ(fixtures::ReadFile(folder + "/data/databases/itemdesc.dbs"), cut);
    EXPECT_EQ(fixtures::ReadFile(folder + "/data/databases/spelldesc.dbs"), emptied);
    EXPECT_EQ(store->LoadErrors().size(), 2u) << "told once";
}

TEST_F(W8GameStoreTest, AppendsFollowTheLimitsOfTheGame) {
    // 1000 monsters is where the store starts to ask, and 999 facts leave room for one before
    // their limit of 1000.
    std::vector<Bytes> monsters(1000, fixtures::W8MonsterRecord("m", 0));
    std::vector<Bytes> facts(999, fixtures::W8FactRecord(0, "F"));
    // This archive replaces the whole data.slf, so the other tables do not exist in this game.
    fixtures::WriteFile(folder + "/data/data.slf",
                        fixtures::BuildSlf({{"databases\\monsters.dbs", fixtures::W8Database(monsters)},
                                            {"databases\\fact.dbs", fixtures::W8Database(facts)}}));
    auto store = Open();
    EXPECT_EQ(store->AppendW8Monster(), -1); // No
    EXPECT_EQ(store->GetCount(W8Database::Monsters), 1000);
    {
        MessageBoxes yes(vl::kIdYes);
        store->SetAsk(yes.Asker());
        EXPECT_EQ(store->AppendW8Monster(), 1000);
        EXPECT_EQ(store->AppendW8Monster(), 1001);
        EXPECT_EQ(yes.texts.size(), 1u); // asked at 1000 only
        EXPECT_EQ(yes.styles[0], unsigned(vl::kMbYesNoCancel | vl::kMbIconQuestion));
    }
    // The asker in use belongs to yes, which is gone after the block above; another has to be in
    // place before the store asks again.
    store->SetAsk(boxes.Asker());
    EXPECT_EQ(store->GetRecordLength(W8Database::Monsters, 1001), 663u);
    EXPECT_TRUE(store->IsDirty(W8DirtyFlag::Monsters) == false); // the caller stores the new record
    // The new fact is number 999 and fills the table to 1000, so the next one is refused with a
    // plain message instead of a question.
    EXPECT_EQ(store->AppendW8Fact(), 999);
    boxes.texts.clear();
    EXPECT_EQ(store->AppendW8Fact(), -1);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(L"1000"), std::wstring::npos);
    EXPECT_EQ(boxes.styles.back(), unsigned(vl::kMbOk | vl::kMbIconInformation));
    // Tables missing from the game cannot grow.
    EXPECT_EQ(store->AppendW8Item(), -1);
    EXPECT_EQ(store->AppendW8Spell(), -1);
}

TEST_F(W8GameStoreTest, NpcsAndEncounterTablesChangeTheirLength) {
    auto store = Open();
    const std::uint8_t* second = store->GetW8Npc(1);
    // Copied at once, because setting record 0 to another length moves all records after it.
    Bytes secondBefore(second, second + store->GetRecordLength(W8Database::Npcs, 1));
    Bytes first = fixtures::W8NpcRecord(0, "Ferryman Ode", "ODE", {{0, 2}, {1, 1}, {2, 5}, {3, 1}});
    ASSERT_TRUE(store->SetW8Npc(0, first.data(), first.size()));
    // Records lie without gaps, so the distance between two is the length of the first.
    EXPECT_EQ(store->GetW8Npc(1) - store->GetW8Npc(0), std::ptrdiff_t(first.size()));
    EXPECT_EQ(Bytes(store->GetW8Npc(1), store->GetW8Npc(1) + secondBefore.size()), secondBefore);
    EXPECT_EQ(store->GetCount(W8Database::Npcs), contents.npcs);

    std::uint8_t* copy = store->AppendW8NpcCopy(1, "OX");
    ASSERT_NE(copy, nullptr);
    RecordView view(copy, store->GetRecordLength(W8Database::Npcs, 3));
    const W8TextSettings& text = store->Settings().text;
    // The copy gets its own index as id and the given name in all four text fields, not those of
    // the record it came from.
    EXPECT_EQ(view.GetInt(W8NpcLayout::kId), 3);
    EXPECT_EQ(view.GetNarrow(W8NpcLayout::kScript), "OX");
    EXPECT_EQ(view.GetText(W8NpcLayout::kName, text), L"OX");
    EXPECT_EQ(view.GetText(W8NpcLayout::kLongName, text), L"OX");
    EXPECT_EQ(view.GetText(W8NpcLayout::kShortName, text), L"OX");
    // Unlike a new monster, whose caller stores it, the copied NPC is complete and sets the flag
    // itself.
    EXPECT_TRUE(store->IsDirty(W8DirtyFlag::Npcs));

    Bytes table = fixtures::W8EncounterTableRecord("Marsh Night", {{0, 100, 3, "crawl.msf"}});
    ASSERT_TRUE(store->SetW8EncounterTable(0, table.data(), table.size()));
    EXPECT_EQ(store->GetRecordLength(W8Database::EncounterTables, 0), table.size());
    // Table 1 has to be found intact after table 0 in front of it was replaced.
    EXPECT_EQ(RecordView(store->GetW8EncounterTable(1), 265 + 69).GetNarrow(W8EncounterTableLayout::kName),
              "Tower Hall");
    EXPECT_EQ(store->AppendW8EncounterTable(265 + 69 * 2), 2);
    // A length must be 265 plus a multiple of 69: 300 leaves 35.
    EXPECT_EQ(store->AppendW8EncounterTable(300), -1);
    // No flag was set by hand here: the calls above did it, or the reloaded counts would be short.
    ASSERT_TRUE(store->SaveAll());
    auto reloaded = Open();
    EXPECT_EQ(reloaded->GetCount(W8Database::EncounterTables), 3);
    EXPECT_EQ(reloaded->GetCount(W8Database::Npcs), 4);
}

// Opens the folder written by WriteDemoGame with just its path set, so every other setting, the
// key included, keeps its default.
TEST(W8DemoGameTest, TheDemoGameLoads) {
    std::string root = fixtures::MakeTempFolder("W8DemoGame");
    std::string folder = fixtures::WriteDemoGame(root, fixtures::DemoGame::W8);
    W8StoreSettings settings;
    settings.gamePath = Wide(folder);
    CW8GameStore store(settings);
    ASSERT_TRUE(store.OpenW8Files());
    EXPECT_GT(store.GetCount(W8Database::Items), 0);
    EXPECT_TRUE(store.LoadErrors().empty());
    EXPECT_FALSE(fs::exists(folder + "/scenario.dbs"));
}

} // namespace
