/*
 * Drives the game data store from end to end on small game installations built in temporary
 * folders: recognising a game, loading settings, editing records, saving, clearing, and refusing
 * or repairing damaged sets of files. Most tests build a folder, open a store on it, edit through
 * the setters and then compare dirty flags, replaced files, file bytes and report lines with what
 * is expected. The store's questions and messages go to a recorder instead of the screen. The
 * registry, the ANSI code page, the file fault hook and the data file reports are reached through
 * free functions and outlive a single store, so tests reset or drain them around the steps they
 * measure.
 */
#include "app/GameData.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/KilledSave.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using fixtures::W7Game;

namespace {

// What a store tells and asks its asker, answered with answer; no message box is shown meanwhile.
struct MessageRecorder {
    // Filled in step with styles: entry i of both lists belongs to the same question, which Saw
    // relies on when it checks a style.
    std::vector<std::wstring> texts;
    std::vector<unsigned> styles;
    int answer = vl::kIdOk;
    // Collects real message boxes during the recorder's lifetime. A store that goes round its
    // asker and shows a box leaves a text here, and the destructor then fails the test.
    fixtures::MessageLog boxes;

    ~MessageRecorder() { EXPECT_TRUE(boxes.texts.empty()); }
    // The returned callable holds a pointer to this recorder and not a copy, so the recorder has
    // to stay in place for as long as a store may ask through it.
    vl::MessageAsk Asker() {
        return [this](const std::wstring& text, unsigned style) {
            texts.push_back(text);
            styles.push_back(style);
            return answer;
        };
    }
    // Whether a text holding part was put, with the style when one is given.
    bool Saw(const std::wstring& part, std::optional<unsigned> style = std::nullopt) const {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i].find(part) != std::wstring::npos && (!style || styles[i] == *style))
                return true;
        return false;
    }
};

std::wstring Wide(const std::string& text) {
    return vl::Utf8ToWide(text);
}

std::string MakeGame(const std::string& name, const fixtures::W7Installation& files) {
    std::string folder = fixtures::MakeTempFolder(name);
    fixtures::WriteW7Installation(folder, files);
    return folder;
}

// A store opened on a folder the way start-up does it, without the settings.
std::unique_ptr<CGameData> Open(const std::string& folder, vl::MessageAsk ask = {}) {
    auto data = std::make_unique<CGameData>();
    data->SetAsk(std::move(ask));
    data->SetGamePath(Wide(folder));
    EXPECT_TRUE(data->DetectGame());
    data->InitW6W7();
    TakeDataFileReports();
    return data;
}

// Which of the game's files were replaced since the snapshot (a save renames a new file into place). The
// previous versions a save keeps beside the files it replaces, and the record of the set they belong to,
// are not game files and are left out.
struct FileSnapshot {
    std::map<std::string, ino_t> inodes;
    // The inode number stands for the identity of a file. A rename puts a different inode under
    // the same name, so a file rewritten with identical bytes still counts as replaced, which a
    // comparison of contents would miss.
    explicit FileSnapshot(const std::string& folder) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            struct stat info;
            const std::string name = entry.path().filename().string();
            if (!name.ends_with(".vlprev") && !name.ends_with(".vlset") &&
                ::stat(entry.path().c_str(), &info) == 0)
                inodes[entry.path().filename().string()] = info.st_ino;
        }
    }
    // Takes a second snapshot and lists names that are new or have another inode. A file that has
    // vanished is not listed. The map is sorted by name, so the result is alphabetical and
    // expected lists must be written that way, for example disk.hdr, master.hdr, scenario.dbs.
    std::vector<std::string> Replaced(const std::string& folder) const {
        std::vector<std::string> replaced;
        for (const auto& [name, inode] : FileSnapshot(folder).inodes) {
            auto found = inodes.find(name);
            if (found == inodes.end() || found->second != inode)
                replaced.push_back(name);
        }
        return replaced;
    }
};

// Copies the record and flips bits of one byte. XOR with a nonzero value always gives a different
// byte, so the copy differs from the stored record whatever the fixture put there. The position at
// must lie below size.
std::vector<std::uint8_t> Changed(const std::uint8_t* record, int size, int at = 1) {
    std::vector<std::uint8_t> copy(record, record + size);
    copy[std::size_t(at)] ^= 0x5A;
    return copy;
}

// Walks the flags by rising number, so expected lists have to follow the order of the GameDataFlag
// values and not the order of the edits.
std::vector<GameDataFlag> SetFlags(const CGameData& data) {
    std::vector<GameDataFlag> flags;
    for (int f = 0; f < kDirtyFlagCount; ++f)
        if (data.IsDirty(GameDataFlag(f)))
            flags.push_back(GameDataFlag(f));
    return flags;
}

// Deletes the key first so that values left by an earlier case cannot leak in. Without a
// gameLanguage the value stays absent, which is how a missing setting is simulated. A language of
// -1 is stored as the unsigned 0xFFFFFFFF and has to come back as -1.
void WriteProfile(const std::wstring& key, const std::wstring& gamePath, std::optional<int> gameLanguage) {
    vl::Registry& registry = vl::GetRegistry();
    registry.DeleteKey(key);
    registry.WriteString(key, L"gamepath", gamePath);
    if (gameLanguage)
        registry.WriteDword(key, L"gamelang", std::uint32_t(*gameLanguage));
}

} // namespace

// ----- Recognising the game -----

TEST(GameData, EachInstallationIsRecognisedAndSetsItsConstants) {
    // One installation and the constants it must lead to. The folder is made by a function so that
    // it is built when its case runs.
    struct Case {
        const char* name;
        std::function<std::string()> make;
        GameKind kind;
        int quadrants;
        int races;
        int spells;
    };
    const Case cases[] = {
        {"w6", [] { return MakeGame("detect-w6", fixtures::BuildW7Installation(W7Game::W6)); }, GameKind::W6,
         12, 11, 82},
        {"w7", [] { return MakeGame("detect-w7", fixtures::BuildW7Installation(W7Game::W7Dos)); },
         GameKind::W7Dos, 16, 11, 102},
        {"w7gold", [] { return MakeGame("detect-gold", fixtures::BuildW7Installation(W7Game::W7Gold)); },
         GameKind::W7Gold, 16, 11, 102},
        {"w8",
         [] {
             std::string folder = fixtures::MakeTempFolder("detect-w8");
             fixtures::WriteW8Game(folder);
             return folder;
         },
         GameKind::W8, 0, 16, 3},
        {"both scenario files",
         [] {
             // A folder with both scenario.dbs and scenario.gld counts as the DOS game. The added
             // file holds a single byte, so a store that chose it would have no usable scenario to
             // load.
             std::string folder = MakeGame("detect-both", fixtures::BuildW7Installation(W7Game::W7Dos));
             fixtures::WriteFile(folder + "/scenario.gld", {0});
             return folder;
         },
         GameKind::W7Dos, 16, 11, 102},
    };
    for (const Case& c : cases) {
        // Declared before the store so that it is destroyed after it; the asker given to the store
        // points here.
        MessageRecorder messages;
        std::string folder = c.make();
        CGameData data;
        data.SetAsk(messages.Asker());
        ASSERT_TRUE(data.SetProfileName(L"detect-" + Wide(c.name)));
        // Writing language 0 keeps the question about an undefined language away, so the check for
        // an empty message list below covers the game files alone.
        WriteProfile(data.GetRegistryKey(), Wide(folder), 0);
        ASSERT_TRUE(data.Initialize()) << c.name;
        EXPECT_TRUE(messages.texts.empty()) << c.name;
        EXPECT_EQ(data.GetGameKind(), c.kind) << c.name;
        EXPECT_EQ(data.GetGameConstants().quadrantCount, c.quadrants) << c.name;
        EXPECT_EQ(data.GetGameConstants().raceCount, c.races) << c.name;
        EXPECT_EQ(data.GetSpellCount(), c.spells) << c.name;
    }
}

// The demo installations are what a new user opens first.
TEST(GameData, TheDemoGamesOpenWithoutComplaint) {
    using fixtures::DemoGame;
    std::string root = fixtures::MakeTempFolder("demo-games");
    for (auto [demo, kind] :
         {std::pair{DemoGame::W6, GameKind::W6}, std::pair{DemoGame::W7Dos, GameKind::W7Dos},
          std::pair{DemoGame::W7Gold, GameKind::W7Gold}}) {
        MessageRecorder messages;
        auto data = Open(fixtures::WriteDemoGame(root, demo), messages.Asker());
        EXPECT_EQ(data->GetGameKind(), kind);
        EXPECT_TRUE(messages.texts.empty());
        EXPECT_GE(data->GetItemCount(), 24);
        EXPECT_GE(data->GetMonsterCount(), 24);
        EXPECT_GE(data->GetLootCount(), 20);
        EXPECT_GE(data->GetIncidentCount(), 16);
        // Reads the name through the record layout of the opened game, so one check covers the
        // record size, the field position and the text decoding. Index 3 is the fourth monster,
        // since records count from zero.
        EXPECT_EQ(W7RecordRef(data->GetMonster(3), std::size_t(data->GetRecordSize(W7Table::Monsters)),
                              data->GetW7Layout())
                      .GetText(W7Monster::kNames, 0),
                  "Hollow Knight");
    }
}

// A folder without a usable game is said so, and start-up ends without a crash.
TEST(GameData, AFolderWithoutAUsableGameIsReported) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const wchar_t* message;
    };
    // Each message is a part of the text that has to appear. Without a usable wroot.exe the W6
    // files are taken for W7, so the complaint is about the map part A records: the W6 size of
    // 1346 bytes is found where W7 has 2768.
    const Case cases[] = {
        {"empty folder", [](const std::string&) {}, L"No Durereda game was found"},
        {"W6 without its program",
         [](const std::string& folder) {
             fixtures::WriteW7Installation(folder, fixtures::BuildW7Installation(W7Game::W6));
             fs::remove(folder + "/wroot.exe");
         },
         L"master.hdr: the map part A records are 1346"},
        {"W6 with an empty program",
         [](const std::string& folder) {
             fixtures::WriteW7Installation(folder, fixtures::BuildW7Installation(W7Game::W6));
             fixtures::WriteFile(folder + "/wroot.exe", {});
         },
         L"master.hdr"},
        {"scenario cut short",
         [](const std::string& folder) {
             fixtures::W7Installation files = fixtures::BuildW7Installation(W7Game::W7Dos);
             // Half of the scenario is gone while the headers still describe the full tables, so
             // table positions point beyond the end of the file.
             files.scenario.resize(files.scenario.size() / 2);
             fixtures::WriteW7Installation(folder, files);
         },
         L"past the end of scenario.dbs"},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        std::string folder = fixtures::MakeTempFolder(std::string("unusable-") + c.name);
        c.make(folder);
        CGameData data;
        data.SetAsk(messages.Asker());
        ASSERT_TRUE(data.SetProfileName(L"unusable"));
        WriteProfile(data.GetRegistryKey(), Wide(folder), 0);
        EXPECT_FALSE(data.Initialize()) << c.name;
        EXPECT_TRUE(messages.Saw(c.message, vl::kMbIconError)) << c.name;
        // A game that is there but damaged ends with that, not with "no game".
        ASSERT_FALSE(messages.texts.empty()) << c.name;
        // The empty folder is the one case where no game exists at all. It must end with "no game
        // was found" and leave IsGameDamaged false, while the other cases must end with the
        // message about damage.
        const bool damaged = std::string(c.name) != "empty folder";
        EXPECT_NE(messages.texts.back().find(damaged ? L"cannot be opened because its files are damaged"
                                                     : L"No Durereda game was found"),
                  std::wstring::npos)
            << c.name;
        EXPECT_EQ(data.IsGameDamaged(), damaged) << c.name;
        // After a refused start the store must still answer calls: the getter returns null for
        // record 0 instead of reaching into tables that were not loaded.
        EXPECT_FALSE(data.IsInitialized());
        EXPECT_EQ(data.GetItem(0), nullptr);
    }
}

TEST(GameData, FirstStartAsksForTheFolderThroughTheSettingsDialog) {
    MessageRecorder messages;
    std::string folder = MakeGame("first-start", fixtures::BuildW7Installation(W7Game::W7Gold));
    CGameData data;
    data.SetAsk(messages.Asker());
    ASSERT_TRUE(data.SetProfileName(L"first-start"));
    // Without the key neither language nor path is defined, which is the state of a first start.
    // That accounts for the two messages expected below, the language first and then the path.
    vl::GetRegistry().DeleteKey(data.GetRegistryKey());
    int dialogs = 0;
    // Stands in for the settings dialog. It writes the path into the store it is given and returns
    // true for an accepted dialog; Initialize must then go on with that path without asking again,
    // so the counter ends at 1.
    data.Services().settingsDialog = [&](CGameData& store) {
        ++dialogs;
        // A path far beyond the old 129-character limit is kept whole.
        store.SetGamePath(Wide(folder));
        return true;
    };
    ASSERT_TRUE(data.Initialize());
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_NE(messages.texts[0].find(L"Language is not defined"), std::wstring::npos);
    EXPECT_NE(messages.texts[1].find(L"Game Installation Path is not defined"), std::wstring::npos);
    EXPECT_EQ(data.GetGameKind(), GameKind::W7Gold);
}

TEST(GameData, SettingsKeepTheirRangesAndPathsOfAnyLength) {
    struct Case {
        std::optional<int> stored;
        int gameLanguage;
        int codePage;
        bool message;
    };
    // The value -1 is valid and is kept, with code page 1252. The values -2 and 23 are out of
    // range and fall back to 0 silently. Language 2 selects code page 1251. A missing value also
    // gives 0, but this is the one row that must produce the message.
    const Case cases[] = {{-1, -1, 1252, false},
                          {-2, 0, 1252, false},
                          {23, 0, 1252, false},
                          {2, 2, 1251, false},
                          {std::nullopt, 0, 1252, true}};
    // 307 characters: the 7 of "/games/" and 300 more. Nothing has to exist there, since
    // LoadSettings is called without opening a game.
    std::wstring longPath = L"/games/" + std::wstring(300, L'x');
    for (const Case& c : cases) {
        MessageRecorder messages;
        CGameData data;
        data.SetAsk(messages.Asker());
        ASSERT_TRUE(data.SetProfileName(L"settings"));
        WriteProfile(data.GetRegistryKey(), longPath, c.stored);
        // An interface language of 30 is out of range, and the check below expects it to be read
        // as 0.
        vl::GetRegistry().WriteDword(data.GetRegistryKey(), L"ifacelang", 30);
        data.LoadSettings();
        EXPECT_EQ(data.GetGameLanguage(), c.gameLanguage);
        EXPECT_EQ(data.GetGameCodePage(), c.codePage);
        // Loading the settings also switches the code page used by the text conversions of the
        // whole process, not just the value held by the store.
        EXPECT_EQ(vl::GetAnsiCodePage(), c.codePage);
        EXPECT_EQ(data.GetInterfaceLanguage(), 0);
        EXPECT_EQ(data.GetGamePath(), longPath);
        EXPECT_EQ(messages.Saw(L"Language is not defined", vl::kMbIconInformation), c.message);
    }
    // The code page outlives the stores of the loop, so it is put back for the tests that run
    // afterwards.
    vl::SetAnsiCodePage(1252);

    // Writer and reader have nothing in common but the profile name, so a value found in the
    // reader must have passed through the registry. The values chosen are easy to lose on the way:
    // a long path, a negative number, a false and the pattern "*".
    CGameData writer;
    ASSERT_TRUE(writer.SetProfileName(L"settings-round-trip"));
    writer.SetGamePath(longPath);
    writer.SetGameLanguage(-1);
    writer.SetConfirmSave(false);
    writer.SetLastSaveGameExtension(L"*");
    writer.SaveSettings();
    CGameData reader;
    ASSERT_TRUE(reader.SetProfileName(L"settings-round-trip"));
    reader.LoadSettings();
    EXPECT_EQ(reader.GetGamePath(), longPath);
    EXPECT_EQ(reader.GetGameLanguage(), -1);
    EXPECT_FALSE(reader.GetConfirmSave());
    EXPECT_EQ(reader.GetLastSaveGameExtension(), L"*");
}

TEST(GameData, TheGameProgramIsNamedPerGameAndLanguage) {
    std::string w6 = MakeGame("exe-w6", fixtures::BuildW7Installation(W7Game::W6));
    EXPECT_EQ(Open(w6)->GetGameExeName(), L"\\wroot.exe");

    std::string w7 = MakeGame("exe-w7", fixtures::BuildW7Installation(W7Game::W7Dos));
    auto dos = Open(w7);
    EXPECT_EQ(dos->GetGameExeName(), L"\\ds.exe");
    // The name follows the language at the time of the call. Switching the open store to Russian
    // changes the answer from ds.exe to ds.ovr without opening the game again.
    dos->SetGameLanguage(kLanguageRussian);
    EXPECT_EQ(dos->GetGameExeName(), L"\\ds.ovr");

    std::string gold = MakeGame("exe-gold", fixtures::BuildW7Installation(W7Game::W7Gold));
    // The program is looked up without regard to case, but the name comes back as spelled in the
    // folder. On a file system that distinguishes case, the expected spelling would otherwise not
    // open the file.
    fs::rename(gold + "/wizard.exe", gold + "/WizardGold.EXE");
    EXPECT_EQ(Open(gold)->GetGameExeName(), L"\\WizardGold.EXE");
}

TEST(GameData, PaletteOfW7FromItsFileAndOfW6Fixed) {
    fixtures::W7Installation files = fixtures::BuildW7Installation(W7Game::W7Dos);
    // 100 bytes hold 33 whole entries of three bytes; the one byte left over is dropped, so the
    // count is 33. Entry 1 takes bytes 3 to 5. Of 0x41 the low six bits give 1, scaled by 4 to
    // 0x04; 0x3F becomes 0xFC; 0 stays 0. The first byte lands lowest, which makes 0x00FC04.
    files.palette.resize(100);
    files.palette[3] = 0x41; // the top bits are ignored
    files.palette[4] = 0x3F;
    files.palette[5] = 0;
    auto w7 = Open(MakeGame("palette-w7", files));
    EXPECT_EQ(w7->GetPaletteCount(), 33);
    EXPECT_EQ(w7->GetPalette()[1], 0x00FC04u);

    auto w6 = Open(MakeGame("palette-w6", fixtures::BuildW7Installation(W7Game::W6)));
    EXPECT_EQ(w6->GetPaletteCount(), 16);
    EXPECT_EQ(w6->GetPalette()[2], 0xFC5454u);
    // Entry 255 has a defined colour although the count is 16, so the palette can be read beyond
    // its counted entries.
    EXPECT_EQ(w6->GetPalette()[255], 0x806060u);
}

// ----- Records and their flags -----

TEST(GameData, GettersAndSettersCheckTheIndex) {
    auto data = Open(MakeGame("index-checks", fixtures::BuildW7Installation(W7Game::W7Dos)));
    // Longer than the longest record handled in these tests, the 2896 bytes of map part B, so a
    // setter that wrongly took the index would still read inside this buffer.
    std::vector<std::uint8_t> big(4096, 1);
    using Setter = bool (CGameData::*)(int, const std::uint8_t*, std::size_t);
    struct Case {
        const char* name;
        Setter set;
        int count;
    };
    // The counts are read from the open store, so the second call of each pair uses the first
    // index past the end, whatever the fixture holds.
    const Case cases[] = {
        {"item", &CGameData::SetItemRecord, data->GetItemCount()},
        {"monster", &CGameData::SetMonsterRecord, data->GetMonsterCount()},
        {"incident", &CGameData::SetIncidentRecord, data->GetIncidentCount()},
        {"script", &CGameData::SetScriptRecord, data->GetScriptCount()},
        {"loot", &CGameData::SetLootRecord, data->GetLootCount()},
        {"picture", &CGameData::SetPictureRecord, data->GetPictureCount()},
        {"map A", &CGameData::SetMapRecordA, data->GetMapCount()},
        {"map B", &CGameData::SetMapRecordB, data->GetMapCount()},
        {"event bits", &CGameData::SetMapEventIdBits, data->GetMapCount()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(((*data).*c.set)(-1, big.data(), big.size())) << c.name;
        EXPECT_FALSE(((*data).*c.set)(c.count, big.data(), big.size())) << c.name;
    }
    // This setter gives no result to test, so a refusal shows in the missing dirty flag and in the
    // getter returning 0. The second arguments 1 and 18 and the class 14 are just outside what is
    // accepted; class 13 with 17 is stored in the test of changes below.
    data->SetClassExperience(0, 1, 5);
    data->SetClassExperience(0, 18, 5);
    data->SetClassExperience(14, 5, 5);
    EXPECT_FALSE(data->HasUnsavedChanges());
    EXPECT_EQ(data->GetClassExperience(0, 1), 0);
    EXPECT_EQ(data->GetClassExperience(0, 18), 0);
    EXPECT_EQ(data->GetScriptRecord(data->GetScriptCount()), nullptr);
    EXPECT_EQ(data->GetNewGameTableEntry(26), nullptr);
    // 2768 / 12 is 230, and 230 rows of 12 bytes cover 2760 bytes. Row 230 would begin at 2760
    // with 8 bytes left, so it is the first row that does not fit and must give null.
    EXPECT_EQ(data->GetMapRecordARow(0, 2768 / 12), nullptr);
    // Entry 25 is the last one, since 26 gives null above. The fixture's pattern puts 25 % 3,
    // which is 1, into its byte 3.
    ASSERT_NE(data->GetNewGameTableEntry(25), nullptr);
    EXPECT_EQ(data->GetNewGameTableEntry(25)[3], 25 % 3);
}

// Each setter raises exactly its flag, and the save writes exactly that file with a report line.
TEST(GameData, EachChangeWritesExactlyItsFile) {
    // An edit and all its traces: flags in the order of their numbers, replaced files in
    // alphabetical order, and report lines in the order the save adds them. A new kind of record
    // needs all three lists.
    struct Case {
        const char* name;
        W7Game game;
        std::function<void(CGameData&)> edit;
        std::vector<GameDataFlag> flags;
        std::vector<std::string> written;
        std::vector<std::pair<std::wstring, std::wstring>> report; // file, subject
    };
    // The same kind of edit can end in different files: map records go to scenario.dbs in W7 but
    // to newgame.dbs in W6. Two kinds in one file share one report line, as "Incidents, Scripts"
    // shows. An appended record also changes both headers, so three files are replaced and three
    // lines reported. Record sizes depend on the game too: an incident has 142 bytes in W6 and 148
    // in W7.
    const std::vector<Case> cases = {
        {"item",
         W7Game::W7Dos,
         [](CGameData& d) { d.SetItemRecord(1, Changed(d.GetItem(1), 72).data(), 72); },
         {kDirtyItems},
         {"scenario.dbs"},
         {{L"scenario.dbs", L"Items"}}},
        {"monster",
         W7Game::W7Gold,
         [](CGameData& d) { d.SetMonsterRecord(4, Changed(d.GetMonster(4), 230).data(), 230); },
         {kDirtyMonsters},
         {"scenario.gld"},
         {{L"scenario.gld", L"Monsters"}}},
        {"incident and script",
         W7Game::W6,
         [](CGameData& d) {
             // The record pointers come from the store itself. Changed makes a copy before the
             // setter runs, and that temporary lives until the end of the statement, so the setter
             // reads a buffer of its own.
             d.SetIncidentRecord(0, Changed(d.GetIncident(0), 142).data(), 142);
             d.SetScriptRecord(2, Changed(d.GetScriptRecord(2), 32).data(), 32);
         },
         {kDirtyIncidents, kDirtyScripts},
         {"scenario.dbs"},
         {{L"scenario.dbs", L"Incidents, Scripts"}}},
        {"loot",
         W7Game::W7Dos,
         [](CGameData& d) { d.SetLootRecord(3, Changed(d.GetLootRecord(3), 54).data(), 54); },
         {kDirtyLoot},
         {"scenario.dbs"},
         {{L"scenario.dbs", L"Loots"}}},
        {"picture",
         W7Game::W7Dos,
         [](CGameData& d) { d.SetPictureRecord(2, Changed(d.GetPictureRecord(2), 350).data(), 350); },
         {kDirtyPictures},
         {"scenario.dbs"},
         {{L"scenario.dbs", L"Pictures"}}},
        {"class experience",
         W7Game::W7Dos,
         [](CGameData& d) { d.SetClassExperience(13, 17, 1); },
         {kDirtyClassesExperience},
         {"scenario.dbs"},
         {{L"scenario.dbs", L"Classes Experience"}}},
        {"W7 map",
         W7Game::W7Dos,
         [](CGameData& d) { d.SetMapRecordB(1, Changed(d.GetMapRecordB(1), 2896).data(), 2896); },
         {kDirtyMapsB},
         {"scenario.dbs"},
         {{L"scenario.dbs", L"Maps"}}},
        {"W6 map",
         W7Game::W6,
         [](CGameData& d) { d.SetMapRecordA(2, Changed(d.GetMapRecordA(2), 1346).data(), 1346); },
         {kDirtyMapsA},
         {"newgame.dbs"},
         {{L"newgame.dbs", L"Maps"}}},
        {"event bits",
         W7Game::W7Dos,
         [](CGameData& d) { d.SetMapEventIdBits(0, Changed(d.GetMapEventIdBits(0), 16).data(), 16); },
         {kDirtyMapEventStates},
         {"newgame.dbs"},
         {{L"newgame.dbs", L"Map Events' initial states"}}},
        {"appended monster",
         W7Game::W7Dos,
         [](CGameData& d) { EXPECT_EQ(d.AppendMonsterRecord(), 5); },
         {kDirtyHeaders, kDirtyMonsters},
         {"disk.hdr", "master.hdr", "scenario.dbs"},
         {{L"scenario.dbs", L"Monsters"},
          {L"master.hdr", L"New Entity or Script Block addition"},
          {L"disk.hdr", L"New Entity or Script Block addition"}}},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        std::string folder = MakeGame(std::string("writes-") + c.name, fixtures::BuildW7Installation(c.game));
        auto data = Open(folder, messages.Asker());
        std::vector<int> patches;
        data->Services().applyPatch = [&](int patch) { patches.push_back(patch); };
        c.edit(*data);
        EXPECT_EQ(SetFlags(*data), c.flags) << c.name;
        // Taken after the edit and right before the save, so any file that differs afterwards was
        // replaced by SaveAll.
        FileSnapshot before(folder);
        EXPECT_TRUE(data->SaveAll()) << c.name;
        EXPECT_EQ(before.Replaced(folder), c.written) << c.name;
        EXPECT_FALSE(data->HasUnsavedChanges()) << c.name;
        std::vector<DataFileReportEntry> report = TakeDataFileReports();
        ASSERT_EQ(report.size(), c.report.size()) << c.name;
        for (std::size_t i = 0; i < report.size(); ++i) {
            // Status 1 marks a file that was written; a failed one has 0 and carries an error
            // text.
            EXPECT_EQ(report[i].status, 1) << c.name;
            EXPECT_EQ(report[i].action, kReportActionWrite) << c.name;
            EXPECT_EQ(report[i].file, c.report[i].first) << c.name;
            EXPECT_EQ(report[i].subject, c.report[i].second) << c.name;
        }
        // The expected patches follow from the flags: saved items call for the special power
        // patch, saved headers for the entity remapping, in that order. Other edits must not ask
        // for a patch, which the comparison with an empty list checks.
        bool items = std::count(c.flags.begin(), c.flags.end(), kDirtyItems) > 0;
        bool headers = std::count(c.flags.begin(), c.flags.end(), kDirtyHeaders) > 0;
        std::vector<int> expected;
        if (items)
            expected.push_back(CGameData::kPatchItemsSpecialPower);
        if (headers)
            expected.push_back(CGameData::kPatchEntityRemapping);
        EXPECT_EQ(patches, expected) << c.name;
        EXPECT_TRUE(messages.texts.empty()) << c.name;
    }
}

TEST(GameData, AnUnchangedStoreWritesNothingAndRewritesIdenticalBytes) {
    MessageRecorder messages;
    fixtures::W7Installation files = fixtures::BuildW7Installation(W7Game::W7Dos);
    std::string folder = MakeGame("unchanged", files);
    auto data = Open(folder, messages.Asker());
    FileSnapshot before(folder);
    // Having nothing to save counts as success: the result is true, the user is told, no file is
    // touched and no report line is added.
    EXPECT_TRUE(data->SaveAll());
    EXPECT_TRUE(before.Replaced(folder).empty());
    EXPECT_TRUE(messages.Saw(L"No changes to save!", vl::kMbIconInformation));
    EXPECT_TRUE(GetDataFileReports().empty());

    // Storing every record as it is marks everything and saves the very same bytes.
    for (int i = 0; i < data->GetItemCount(); ++i)
        data->SetItemRecord(i, files.Record(fixtures::kW7Items, i).data(), 72);
    // Covers the map records and the event bits, which lie in different files. The event bits are
    // handed back from the store's own memory, so the setter has to cope with a source that is its
    // own record.
    for (int i = 0; i < data->GetMapCount(); ++i) {
        data->SetMapRecordA(i, files.Record(fixtures::kW7MapsA, i).data(), 2768);
        data->SetMapEventIdBits(i, data->GetMapEventIdBits(i), 16);
    }
    // Storing the same value still raises the flag; the setter does not compare with what is
    // there.
    data->SetClassExperience(2, 5, data->GetClassExperience(2, 5));
    // A new snapshot for the second save. Both files are expected to be replaced although their
    // bytes stay equal, because the flags decide what is written.
    FileSnapshot marked(folder);
    EXPECT_TRUE(data->SaveAll());
    EXPECT_EQ(marked.Replaced(folder), (std::vector<std::string>{"newgame.dbs", "scenario.dbs"}));
    EXPECT_EQ(fixtures::ReadFile(folder + "/scenario.dbs"), files.scenario);
    EXPECT_EQ(fixtures::ReadFile(folder + "/newgame.dbs"), files.newGame);
}

// W7 keeps a copy of each map's battle mask in the new-game file; a map edit carries it there on save.
TEST(GameData, AChangedBattleMaskReachesTheNewGameFile) {
    std::string folder = MakeGame("battle-mask", fixtures::BuildW7Installation(W7Game::W7Dos));
    auto data = Open(folder);
    // The battle mask starts at byte 2608 of map part A, and byte 5 of it is changed in map 2.
    // Changing a byte outside the mask would not show whether the copy is carried over.
    std::vector<std::uint8_t> part = Changed(data->GetMapRecordA(2), 2768, 2608 + 5);
    data->SetMapRecordA(2, part.data(), part.size());
    FileSnapshot before(folder);
    EXPECT_TRUE(data->SaveAll());
    EXPECT_EQ(before.Replaced(folder), (std::vector<std::string>{"newgame.dbs", "scenario.dbs"}));
    std::vector<std::uint8_t> newGame = fixtures::ReadFile(folder + "/newgame.dbs");
    // The masks in the new-game file follow each other from byte 844, 256 bytes for each map. For
    // map 2 and mask byte 5 this is 844 + 512 + 5 = 1361.
    EXPECT_EQ(newGame[844 + 2 * 256 + 5], part[2608 + 5]);
    std::vector<DataFileReportEntry> report = TakeDataFileReports();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[1].subject, L"Map Battle Mask");
}

// The scenario and its headers are one set: when any of them cannot be written none changes, the flags
// stay, the patches wait, and the failure is reported.
TEST(GameData, AFailedSaveLeavesTheOldFilesAndKeepsTheFlags) {
    MessageRecorder messages;
    fixtures::W7Installation files = fixtures::BuildW7Installation(W7Game::W7Dos);
    std::string folder = MakeGame("failed-save", files);
    auto data = Open(folder, messages.Asker());
    std::vector<int> patches;
    data->Services().applyPatch = [&](int patch) { patches.push_back(patch); };
    // The new index 6 shows that the fixture has six items. Appending touches the headers as well
    // as the items, so all three files of the set have to be written.
    ASSERT_EQ(data->AppendItemRecord(), 6);
    data->SetItemRecord(6, Changed(data->GetItem(0), 72).data(), 72);

    // A directory with a file in it takes the place of disk.hdr. A file cannot be renamed over a
    // directory, so this member of the set fails while the other two could have been written.
    fs::remove(folder + "/disk.hdr");
    fixtures::WriteFile(folder + "/disk.hdr/blocker", {1});
    EXPECT_FALSE(data->SaveAll());
    EXPECT_EQ(fixtures::ReadFile(folder + "/scenario.dbs"), files.scenario);
    EXPECT_EQ(fixtures::ReadFile(folder + "/master.hdr"), files.masterHeader);
    // Both flags must survive a failed save; otherwise the next save would find nothing to do and
    // the edit would be lost without notice.
    EXPECT_EQ(SetFlags(*data), (std::vector<GameDataFlag>{kDirtyHeaders, kDirtyItems}));
    EXPECT_TRUE(patches.empty());
    EXPECT_TRUE(messages.Saw(L"disk.hdr"));
    std::vector<DataFileReportEntry> report = TakeDataFileReports();
    // Each member of the set gets a failed line, and each line names disk.hdr as the cause, also
    // the lines for the two files that had no trouble of their own.
    ASSERT_EQ(report.size(), 3u);
    for (const DataFileReportEntry& entry : report) {
        EXPECT_EQ(entry.status, 0);
        EXPECT_NE(entry.error.find(L"disk.hdr"), std::wstring::npos);
    }

    // The blocking directory is removed with its content and the old header restored. The second
    // save has to succeed from the kept flags alone, without repeating the edit, and now the
    // waiting patches run.
    fs::remove_all(folder + "/disk.hdr");
    fixtures::WriteFile(folder + "/disk.hdr", files.diskHeader);
    EXPECT_TRUE(data->SaveAll());
    EXPECT_FALSE(data->HasUnsavedChanges());
    EXPECT_EQ(patches,
              (std::vector<int>{CGameData::kPatchItemsSpecialPower, CGameData::kPatchEntityRemapping}));
    auto reopened = Open(folder);
    // Six items and the appended one. The unchanged loot record shows that the other tables are
    // still found at their places after the scenario has grown.
    EXPECT_EQ(reopened->GetItemCount(), 7);
    EXPECT_EQ(std::vector<std::uint8_t>(reopened->GetLootRecord(3), reopened->GetLootRecord(3) + 54),
              files.Record(fixtures::kW7Loot, 3));
    std::vector<std::uint8_t> disk = fixtures::ReadFile(folder + "/disk.hdr");
    // From byte 44 on, the disk header must equal the one before the append; differences are
    // allowed in the first 44 bytes only.
    EXPECT_EQ(std::vector<std::uint8_t>(disk.begin() + 44, disk.end()),
              std::vector<std::uint8_t>(files.diskHeader.begin() + 44, files.diskHeader.end()));
}

// When the scenario set cannot be written, the new-game file and the texts that belong with it are not
// written either, and the report says so for each of them.
TEST(GameData, AFailedScenarioSetStopsTheFilesThatDependOnIt) {
    MessageRecorder messages;
    fixtures::W7Installation files = fixtures::BuildW7Installation(W7Game::W7Dos);
    std::string folder = MakeGame("failed-set", files);
    auto data = Open(folder, messages.Asker());
    data->SetItemRecord(1, Changed(data->GetItem(1), 72).data(), 72);
    std::vector<std::uint8_t> part = Changed(data->GetMapRecordA(2), 2768, 2608 + 5);
    data->SetMapRecordA(2, part.data(), part.size());
    // With its own pending change the new-game file would have a reason to be written regardless
    // of the maps, so its absence from the replaced files shows that it really waits for the
    // scenario.
    data->SetMapEventIdBits(1, Changed(data->GetMapEventIdBits(1), 16).data(), 16);
    // The hook is asked at the steps of a file write: 0 lets the step go on, an error number makes
    // it fail. Here the rename of scenario.dbs fails, the moment at which the new contents would
    // take their place.
    vl::SetAtomicFileFaultForTesting([](vl::AtomicFileStep step, const fs::path& target) {
        return step == vl::AtomicFileStep::Rename && target.filename() == "scenario.dbs" ? EIO : 0;
    });
    FileSnapshot before(folder);
    EXPECT_FALSE(data->SaveAll());
    // The hook is global and must be removed before the next save, which would fail in the same
    // way otherwise.
    vl::SetAtomicFileFaultForTesting({});
    EXPECT_TRUE(before.Replaced(folder).empty());
    std::vector<DataFileReportEntry> report = TakeDataFileReports();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].file, L"scenario.dbs");
    EXPECT_EQ(report[1].file, L"newgame.dbs");
    EXPECT_EQ(report[1].status, 0);
    EXPECT_NE(report[1].error.find(L"Not written"), std::wstring::npos);

    // The kept flags are enough for the retry. The first snapshot still serves, because the failed
    // save replaced nothing.
    EXPECT_TRUE(data->SaveAll());
    EXPECT_EQ(before.Replaced(folder), (std::vector<std::string>{"newgame.dbs", "scenario.dbs"}));
    EXPECT_EQ(fixtures::ReadFile(folder + "/newgame.dbs")[844 + 2 * 256 + 5], part[2608 + 5]);
}

// A scenario that disagrees with its headers is refused at load; the message names the backups an
// unfinished save kept and the previous versions older than their files (a newer one holds the contents
// a broken-off save did not put in place yet, and is not named).
TEST(GameData, ASetThatDisagreesIsRefusedAndTheKeptBackupsAreNamed) {
    MessageRecorder messages;
    fixtures::W7Installation files = fixtures::BuildW7Installation(W7Game::W7Dos);
    std::string folder = MakeGame("kept-backups", files);
    // The headers are new and describe one more item than the old scenario holds.
    std::vector<std::uint8_t> shorter(files.scenario.begin(), files.scenario.end() - 72);
    fixtures::WriteFile(folder + "/scenario.dbs", shorter);
    // A backup of a program still running (this one): not a leftover, so it stays to be named.
    const std::string backup = ".scenario.dbs.vlbak" + std::to_string(::getpid());
    fixtures::WriteFile(folder + "/" + backup, files.scenario);
    // Both headers get a previous version with the same contents; only the age differs. The one
    // for master.hdr is 60 seconds older than its file and must be named, the one for disk.hdr is
    // 60 seconds newer and must not be.
    for (const char* name : {"master.hdr", "disk.hdr"}) {
        const std::string path = folder + "/" + name, kept = folder + "/." + name + ".vlprev";
        fixtures::WriteFile(kept, fixtures::ReadFile(path));
        const auto age =
            std::string(name) == "master.hdr" ? -std::chrono::seconds(60) : std::chrono::seconds(60);
        // The time is set relative to the header itself and not to the clock, so the result does
        // not depend on how fast the files were written.
        fs::last_write_time(kept, fs::last_write_time(path) + age);
    }
    CGameData data;
    data.SetAsk(messages.Asker());
    data.SetGamePath(Wide(folder));
    EXPECT_FALSE(data.DetectGame());
    EXPECT_TRUE(messages.Saw(Wide(backup) + L"' (the earlier scenario.dbs)"));
    EXPECT_TRUE(messages.Saw(L".master.hdr.vlprev' (the earlier master.hdr)"));
    EXPECT_FALSE(messages.Saw(L".disk.hdr.vlprev'"));
}

TEST(GameData, TheTwoHundredFiftySeventhRecordOfAByteIndexedKindIsRefused) {
    fixtures::W7Counts counts;
    // 256 records fill the indexes 0 to 255 that one byte can hold. The next record would have
    // index 256, which needs a second byte.
    counts.monsters = counts.loots = counts.incidents = counts.pictures = counts.items = counts.scripts = 256;
    auto data = Open(MakeGame("limits", fixtures::BuildW7Installation(W7Game::W6, counts)));
    struct Case {
        int (CGameData::*append)();
        const wchar_t* message;
    };
    const Case cases[] = {
        {&CGameData::AppendMonsterRecord,
         L"Cannot add new Monster. The amount of Monsters is limited by 256."},
        {&CGameData::AppendLootRecord, L"Cannot add new Loot. The amount of Loots is limited by 256."},
        {&CGameData::AppendIncidentRecord,
         L"Cannot add new Incident. The amount of Incidents is limited by 256."},
        {&CGameData::AppendPictureRecord,
         L"Cannot add new Picture. The amount of Pictures is limited by 256."},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        data->SetAsk(messages.Asker());
        // A refusal is the index -1 with a single message, and the record count must not move.
        EXPECT_EQ(((*data).*c.append)(), -1);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], c.message);
    }
    // Has to be checked before the two appends below, which succeed and raise flags of their own.
    EXPECT_FALSE(data->HasUnsavedChanges());
    // Items and scripts have no such limit: both start at 256 records as well and accept index
    // 256.
    EXPECT_EQ(data->AppendItemRecord(), 256);
    EXPECT_EQ(data->AppendScriptRecord(), 256);
}

TEST(GameData, ClearGameDataEmptiesEachSelectedKind) {
    fixtures::W7Installation files = fixtures::BuildW7Installation(W7Game::W7Dos);
    auto data = Open(MakeGame("clear", files));
    std::vector<std::pair<int, std::wstring>> lootNames, mapNames;
    std::vector<int> clearedMaps;
    int textDeletes = 0;
    // These services replace the parts of clearing that lie outside the record tables with plain
    // recorders, so the calls and their arguments can be checked.
    data->Services().setLootName = [&](int i, const std::wstring& name) { lootNames.emplace_back(i, name); };
    data->Services().setMapName = [&](int i, const std::wstring& name) { mapNames.emplace_back(i, name); };
    data->Services().clearMap = [&](CGameData&, int map) { clearedMaps.push_back(map); };
    data->Services().deleteUserTexts = [&](CGameData&) { ++textDeletes; };

    data->ClearGameData({kClearItems, kClearMonsters, kClearIncidents, kClearLoot, kClearMaps, kClearTexts});

    auto bytes = [](const std::uint8_t* p, int n) { return std::vector<std::uint8_t>(p, p + n); };
    std::vector<std::uint8_t> zeroItem(72, 0), zeroScript(32, 0), zeroLoot(54, 0);
    std::vector<std::uint8_t> monster(230, 0), incident(148, 0);
    // A cleared record is not all zeros for these kinds: a monster keeps 255 in bytes 228 and 229,
    // an incident in byte 142. Zeros there would fail the comparisons below.
    monster[228] = monster[229] = 255;
    incident[142] = 255;
    EXPECT_EQ(bytes(data->GetItem(0), 72), files.Record(fixtures::kW7Items, 0)); // "no item" stays
    for (int i = 1; i < data->GetItemCount(); ++i)
        EXPECT_EQ(bytes(data->GetItem(i), 72), zeroItem);
    for (int i = 0; i < data->GetMonsterCount(); ++i)
        EXPECT_EQ(bytes(data->GetMonster(i), 230), monster);
    for (int i = 0; i < data->GetIncidentCount(); ++i)
        EXPECT_EQ(bytes(data->GetIncident(i), 148), incident);
    for (int i = 0; i < data->GetScriptCount(); ++i)
        EXPECT_EQ(bytes(data->GetScriptRecord(i), 32), zeroScript);
    for (int i = 0; i < data->GetLootCount(); ++i)
        EXPECT_EQ(bytes(data->GetLootRecord(i), 54), zeroLoot);
    // Cleared event bits are all set except the lowest bit of the first byte: 0xFE followed by
    // fifteen bytes of 0xFF.
    std::vector<std::uint8_t> bits(16, 0xFF);
    bits[0] = 0xFE;
    for (int i = 0; i < data->GetMapCount(); ++i)
        EXPECT_EQ(bytes(data->GetMapEventIdBits(i), 16), bits);
    // The last call shows both the number of records and the default name: four loots end with
    // "Loot 003" in three digits, three maps with "Map 02" in two.
    EXPECT_EQ(lootNames.back(), (std::pair<int, std::wstring>{3, L"Loot 003"}));
    EXPECT_EQ(mapNames.back(), (std::pair<int, std::wstring>{2, L"Map 02"}));
    EXPECT_EQ(clearedMaps, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(textDeletes, 1);
    // Scripts are marked although no kind of their own was passed: they are cleared along with the
    // other kinds. The map service here notes the number and edits nothing, and no flag for map
    // records is expected.
    EXPECT_EQ(SetFlags(*data),
              (std::vector<GameDataFlag>{kDirtyMapEventStates, kDirtyIncidents, kDirtyScripts, kDirtyItems,
                                         kDirtyMonsters, kDirtyLoot}));

    // Only the selected kinds change.
    auto other = Open(MakeGame("clear-items", files));
    other->ClearGameData({kClearItems});
    EXPECT_EQ(SetFlags(*other), (std::vector<GameDataFlag>{kDirtyItems}));
    EXPECT_EQ(bytes(other->GetMonster(0), 230), files.Record(fixtures::kW7Monsters, 0));
}

TEST(GameData, AskSaveChangesListsThePendingFiles) {
    auto data = Open(MakeGame("ask", fixtures::BuildW7Installation(W7Game::W7Gold)));
    {
        MessageRecorder messages;
        data->SetAsk(messages.Asker());
        // With nothing pending the answer is Yes straight away, without a question, so a caller
        // that goes on after Yes needs no special case.
        EXPECT_EQ(data->AskSaveChanges(true), vl::kIdYes);
        EXPECT_TRUE(messages.texts.empty());
    }
    ASSERT_EQ(data->AppendLootRecord(), 4);
    data->SetDirty(kDirtyTexts);
    std::vector<DataFileReportEntry> shown;
    // Answers differently for the two values of atExit, so the results No and Cancel below also
    // prove that the argument is handed through.
    data->Services().askUnsavedChanges = [&](const std::vector<DataFileReportEntry>& entries, bool atExit) {
        shown = entries;
        return atExit ? vl::kIdNo : vl::kIdCancel;
    };
    EXPECT_EQ(data->AskSaveChanges(true), vl::kIdNo);
    // One appended loot and the texts flag make four lines, headers first, then the scenario, then
    // the text pair. This order differs from the report of a finished save, where the scenario
    // leads. The lines are marked as pending and not as written.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].file, L"disk.hdr");
    EXPECT_EQ(shown[1].file, L"scenario.gld");
    EXPECT_EQ(shown[1].subject, L"Loots");
    EXPECT_EQ(shown[2].file, L"msg.gld");
    EXPECT_EQ(shown[3].file, L"msg.hdr");
    EXPECT_EQ(shown[3].action, kReportActionPending);
    EXPECT_EQ(data->AskSaveChanges(false), vl::kIdCancel);

    // Ctrl+S without confirmation saves at once; without a viewer the question is a message box.
    data->SetConfirmSave(false);
    EXPECT_EQ(data->AskSaveChanges(false), vl::kIdYes);
    data->Services().askUnsavedChanges = nullptr;
    MessageRecorder messages;
    data->SetAsk(messages.Asker());
    // Confirmation is still switched off here, yet the question at exit must be put: the setting
    // covers the call with false alone.
    messages.answer = vl::kIdNo;
    EXPECT_EQ(data->AskSaveChanges(true), vl::kIdNo);
    EXPECT_TRUE(messages.Saw(L"scenario.gld (Loots)", vl::kMbYesNoCancel | vl::kMbIconQuestion));
    // The pending lines are made for the question and must not remain among the reports, where
    // they would look like results of a save.
    EXPECT_TRUE(GetDataFileReports().empty());
}

// The message texts travel with the store: loaded with the game without becoming dirty, written as a pair
// only when changed, and cleared by Clear Game Data.
TEST(GameData, MessageTextsLoadSaveAndClearWithTheGame) {
    for (W7Game game : {W7Game::W6, W7Game::W7Dos, W7Game::W7Gold}) {
        std::string folder = fixtures::MakeTempFolder("texts-" + std::to_string(int(game)));
        fixtures::WriteW7DemoInstallationWithTexts(folder, game);
        const std::string strings = folder + (game == W7Game::W7Gold ? "/msg.gld" : "/msg.dbs");
        auto before = fixtures::ReadFile(strings);
        auto headerBefore = fixtures::ReadFile(folder + "/msg.hdr");

        auto data = Open(folder);
        ASSERT_GT(data->GetTextStore().Groups().size(), 0u);
        EXPECT_FALSE(data->HasUnsavedChanges());

        // Marking the text store itself has to show as a flag of the game data, since SaveAll goes
        // by the flags. No text is changed, so the pair must come out byte for byte as it was.
        data->GetTextStore().SetDirty(true);
        EXPECT_TRUE(data->IsDirty(kDirtyTexts));
        ASSERT_TRUE(data->SaveAll());
        TakeDataFileReports();
        EXPECT_FALSE(data->HasUnsavedChanges());
        EXPECT_EQ(fixtures::ReadFile(strings), before);
        EXPECT_EQ(fixtures::ReadFile(folder + "/msg.hdr"), headerBefore);

        std::size_t groups = data->GetTextStore().Groups().size();
        data->ClearGameData({kClearTexts});
        ASSERT_TRUE(data->SaveAll());
        TakeDataFileReports();
        auto reopened = Open(folder);
        // Fewer groups, but not necessarily none. Reading them from a new store shows that the
        // cleared texts reached the files and not just the memory.
        EXPECT_LT(reopened->GetTextStore().Groups().size(), groups);
    }
}

namespace {

// The groups of the texts as first code, count and size: enough to tell one state of the texts from another.
std::vector<std::array<int, 3>> TextGroups(CGameData& data) {
    std::vector<std::array<int, 3>> groups;
    for (const W7TextGroup& group : data.GetTextStore().Groups())
        groups.push_back({int(group.first), int(group.count), int(group.byteSize)});
    return groups;
}

} // namespace

// A save killed at any step of its sets (the scenario with its two headers, the texts with their index)
// opens whole the next time: each set old or new, never the scenario read through headers of the other
// state, and the open says so when it had to finish or undo a set.
TEST(GameData, ASaveKilledAtAnyStepOpensWhole) {
    const std::string names[] = {"scenario.dbs", "master.hdr", "disk.hdr", "msg.dbs", "msg.hdr"};
    // Touches both sets at once: the appended item changes the scenario and its headers, the
    // cleared texts change msg.dbs and msg.hdr. It runs twice per step, once unsaved to learn the
    // new state and once in the save that is killed.
    const auto edit = [](CGameData& data) {
        data.AppendItemRecord();
        data.ClearGameData({kClearTexts});
    };
    fixtures::KilledSave last = fixtures::KilledSave::Killed;
    // Tries step 0, 1, 2 and so on, each time on newly written files, until a save gets through
    // before its step is reached. The number of steps is therefore not fixed here, and a save with
    // more steps is covered without a change.
    for (int step = 0; last == fixtures::KilledSave::Killed; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        const std::string folder = fixtures::MakeTempFolder("killed-save");
        fixtures::WriteW7DemoInstallationWithTexts(folder, W7Game::W7Dos);
        std::map<std::string, std::vector<std::uint8_t>> before;
        for (const std::string& name : names)
            before[name] = fixtures::ReadFile(folder + "/" + name);
        int items = 0;
        std::vector<std::array<int, 3>> oldTexts, newTexts;
        std::vector<std::uint8_t> monster;
        {
            MessageRecorder quiet;
            auto data = Open(folder, quiet.Asker());
            items = data->GetItemCount();
            oldTexts = TextGroups(*data);
            monster.assign(data->GetMonster(1), data->GetMonster(1) + data->GetRecordSize(W7Table::Monsters));
            edit(*data);
            newTexts = TextGroups(*data);
        }
        // If the edit left the texts as they were, old and new state could not be told apart and
        // the checks below would pass without meaning.
        ASSERT_NE(oldTexts, newTexts);
        last = fixtures::RunSaveKilledAt(step, [&folder, &edit] {
            MessageRecorder quiet;
            auto data = Open(folder, quiet.Asker());
            edit(*data);
            return data->SaveAll();
        });
        ASSERT_NE(last, fixtures::KilledSave::Failed);
        const auto changed = [&](const std::string& name) {
            return fixtures::ReadFile(folder + "/" + name) != before[name];
        };
        // A set is mixed when one of its files has changed and another has not. The two sets are
        // judged separately: a new scenario set beside old texts is a valid state. This must be
        // worked out before the folder is opened again, because opening finishes or undoes a set
        // and so changes the files.
        const bool mixed = changed("scenario.dbs") != changed("master.hdr") ||
                           changed("scenario.dbs") != changed("disk.hdr") ||
                           changed("msg.dbs") != changed("msg.hdr");

        MessageRecorder messages;
        auto reopened = Open(folder, messages.Asker());
        // The message is tied to the state in both directions: it has to come for a mixed set and
        // must stay away when the kill left both sets whole.
        EXPECT_EQ(messages.Saw(L"was broken off"), mixed);
        const bool itemAdded = reopened->GetItemCount() == items + 1;
        EXPECT_TRUE(itemAdded || reopened->GetItemCount() == items);
        ASSERT_TRUE(reopened->GetMonster(1));
        // Reading the scenario through headers of the other state would shift the tables, so an
        // unchanged record of another kind shows that scenario and headers match.
        EXPECT_EQ(
            std::vector<std::uint8_t>(reopened->GetMonster(1),
                                      reopened->GetMonster(1) + reopened->GetRecordSize(W7Table::Monsters)),
            monster);
        const auto texts = TextGroups(*reopened);
        EXPECT_TRUE(texts == oldTexts || texts == newTexts);
        // The last round was not interrupted, so the old state is no longer acceptable: the item
        // must be there and the texts must be the new ones.
        if (last == fixtures::KilledSave::Finished) {
            EXPECT_TRUE(itemAdded && texts == newTexts);
        }
    }
}

// Files that belong together (the scenario with its headers, the texts with their index) from two saves:
// one file of a later save put back beside the others of an earlier save, as a save broken off by an older
// version or a copy made by hand leaves them, is refused at load with a message naming it, although the
// earlier headers still find every table inside the longer file. The whole later set, the files changed
// together by another tool, a scenario edited in place at its size, and files whose record of the last save
// holds no sizes (written by an older version) are taken.
TEST(GameData, FilesOfTwoSavesAreRefusedAndFilesChangedTogetherAreTaken) {
    const std::string names[] = {"scenario.dbs", "master.hdr", "disk.hdr", "msg.dbs", "msg.hdr"};
    using Files = std::map<std::string, std::vector<std::uint8_t>>;
    const auto read = [&names](const std::string& folder) {
        Files files;
        for (const std::string& name : names)
            files[name] = fixtures::ReadFile(folder + "/" + name);
        return files;
    };
    // One complete save of both sets. The item changes the scenario set; the texts are either
    // cleared or merely marked, so that the pair is written in both cases.
    const auto save = [](const std::string& folder, bool clearTexts) {
        MessageRecorder quiet;
        auto data = Open(folder, quiet.Asker());
        data->AppendItemRecord();
        if (clearTexts)
            data->ClearGameData({kClearTexts});
        else
            data->GetTextStore().SetDirty(true);
        EXPECT_TRUE(data->SaveAll());
    };
    const std::string root = fixtures::MakeTempFolder("two-saves");
    const std::string folder = root + "/game", later = root + "/later";
    fixtures::WriteW7DemoInstallationWithTexts(folder, W7Game::W7Dos);
    save(folder, false);
    // The copy takes the record of the last save along, so the second save builds on the first
    // one. With n items after the first save, the later folder has n + 1.
    fs::copy(folder, later, fs::copy_options::recursive);
    save(later, true);
    const Files first = read(folder), second = read(later);
    const std::vector<std::uint8_t> record = fixtures::ReadFile(folder + "/.scenario.dbs.vlset");
    int items = 0;
    {
        MessageRecorder quiet;
        items = Open(folder, quiet.Asker())->GetItemCount();
    }
    // The later scenario is longer and the later text file shorter. The cases thus cover a file
    // that has grown and one that has shrunk against its partners.
    ASSERT_GT(second.at("scenario.dbs").size(), first.at("scenario.dbs").size());
    ASSERT_LT(second.at("msg.dbs").size(), first.at("msg.dbs").size());

    // Another tool that adds a loot record changes the scenario and both headers at once.
    CW7ScenarioContainer tool;
    std::wstring error;
    ASSERT_TRUE(tool.Load(W7Layout::W7, first.at("scenario.dbs"), first.at("master.hdr"),
                          first.at("disk.hdr"), error));
    // Adding loot leaves the number of items alone, which is why the matching case expects items
    // and not one more.
    ASSERT_GE(tool.Append(W7Table::Loot), 0);
    Files edited = first;
    edited["scenario.dbs"][4] ^= 0x01; // the experience a class needs: same size, other bytes

    struct Case {
        const char* name;
        Files files;
        const char* refused; // the file named; null: taken
        int items;
        bool oldRecord = false;
    };
    // merge moves over only the keys that are not there yet, so the given files win and the
    // remaining ones are filled in from the first save. It takes from its source, hence the
    // temporary copy of first.
    const auto with = [&first](Files changes) {
        changes.merge(Files(first));
        return changes;
    };
    // When both headers are from the later save, master.hdr is the one that must be named first.
    // The count of 0 in refused cases is not looked at. In the last case the later scenario stands
    // beside the earlier headers; it is taken for want of sizes to compare, and the item count is
    // the one those headers give.
    const Case cases[] = {
        {"a later scenario", with({{"scenario.dbs", second.at("scenario.dbs")}}), "scenario.dbs", 0},
        {"later headers",
         with({{"master.hdr", second.at("master.hdr")}, {"disk.hdr", second.at("disk.hdr")}}), "master.hdr",
         0},
        {"a later text file", with({{"msg.dbs", second.at("msg.dbs")}}), "msg.dbs", 0},
        {"a later text index", with({{"msg.hdr", second.at("msg.hdr")}}), "msg.hdr", 0},
        {"the whole later sets", second, nullptr, items + 1},
        {"changed together by another tool",
         with({{"scenario.dbs", tool.ScenarioBytes()},
               {"master.hdr", tool.MasterHeaderBytes()},
               {"disk.hdr", tool.DiskHeaderBytes()}}),
         nullptr, items},
        {"a scenario edited in place", edited, nullptr, items},
        {"a record without sizes", with({{"scenario.dbs", second.at("scenario.dbs")}}), nullptr, items, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, bytes] : c.files)
            fixtures::WriteFile(folder + "/" + name, bytes);
        // Leaves a record without any sizes in it, so there is nothing to hold the files against.
        if (c.oldRecord)
            fixtures::WriteText(folder + "/.scenario.dbs.vlset", "vorlane file set settled\n");
        MessageRecorder messages;
        CGameData data;
        data.SetAsk(messages.Asker());
        data.SetGamePath(Wide(folder));
        // A set may be turned down while the game is detected or while its tables and texts are
        // loaded; either counts as refused. The second call must not run after the first has
        // failed.
        const bool opened = data.DetectGame() && data.InitW6W7();
        EXPECT_EQ(opened, c.refused == nullptr);
        if (c.refused) {
            EXPECT_TRUE(messages.Saw(L"not all from one save. Changed since the editor last saved them:\n'" +
                                     Wide(folder + "/" + c.refused) + L"'"));
        } else {
            EXPECT_TRUE(messages.texts.empty());
            EXPECT_EQ(data.GetItemCount(), c.items);
        }
        // Back to the files and the record of the first save.
        for (const auto& [name, bytes] : first)
            fixtures::WriteFile(folder + "/" + name, bytes);
        // A case may have replaced the record, so it is put back along with the files; the next
        // case would otherwise be judged against the wrong sizes.
        fixtures::WriteFile(folder + "/.scenario.dbs.vlset", record);
    }
}

// An empty game program makes a W6 folder look like W7; the refusal says so instead of only blaming the
// headers.
TEST(GameData, AnEmptyGameProgramIsNamedWhenItsFolderIsRefused) {
    MessageRecorder messages;
    const std::string folder = MakeGame("empty-program", fixtures::BuildW7Installation(W7Game::W6));
    // The file exists but has no bytes, unlike a missing program, so the message can name it as
    // empty.
    fixtures::WriteFile(folder + "/wroot.exe", {});
    CGameData data;
    data.SetAsk(messages.Asker());
    data.SetGamePath(Wide(folder));
    EXPECT_FALSE(data.DetectGame());
    EXPECT_TRUE(messages.Saw(L"'wroot.exe' is empty"));
}
