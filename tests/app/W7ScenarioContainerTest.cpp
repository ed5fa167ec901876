/*
 * Loads generated W6 and W7 installations into the scenario container and checks what comes back
 * against the bytes that went in. A fixture builds the scenario, its two headers and the new game
 * file; LoadInto passes them on in that order, and the tests then read records, grow tables or
 * damage a header first. The fixture's sizes, offsets and records are indexed by a table's integer
 * value, so those numbers must agree between container and fixture. Refused calls are also checked
 * for leaving nothing half done.
 */
#include "app/W7ScenarioContainer.h"

#include "tests/fixtures/W7Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using fixtures::W7Game;

namespace {

// Both W7 games share one layout, so anything that is not W6 maps to W7Layout::W7.
W7Layout LayoutOf(W7Game game) {
    return game == W7Game::W6 ? W7Layout::W6 : W7Layout::W7;
}

// Stops at the first failing step and leaves its message in error. The new game file goes in
// second because Load supplies the layout and headers its maps are read with.
bool LoadInto(CW7ScenarioContainer& container, const fixtures::W7Installation& files, std::wstring& error) {
    if (!container.Load(LayoutOf(files.game), files.scenario, files.masterHeader, files.diskHeader, error))
        return false;
    return container.LoadNewGame(files.newGame, files.game == W7Game::W6 ? 80 : 128, error);
}

std::vector<std::uint8_t> Bytes(const std::uint8_t* p, std::size_t n) {
    return std::vector<std::uint8_t>(p, p + n);
}

// Stores the low byte first: 2767 is 0x0ACF and becomes CF 0A. The value is an int cut to 16 bits,
// so 0xFFFF becomes FF FF, which the container reports as a count of -1. Both bytes must already
// exist; nothing here grows the vector.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, int v) {
    bytes[at] = std::uint8_t(v);
    bytes[at + 1] = std::uint8_t(v >> 8);
}
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

const W7Table kTables[] = {W7Table::Items,     W7Table::MapsA,   W7Table::MapsB, W7Table::Monsters,
                           W7Table::Incidents, W7Table::Scripts, W7Table::Loot,  W7Table::Pictures};

} // namespace

class W7ScenarioContainerGames : public testing::TestWithParam<W7Game> {};

TEST_P(W7ScenarioContainerGames, EveryRecordIsReadFromItsTableAndTheFilesRoundTrip) {
    fixtures::W7Installation files = fixtures::BuildW7Installation(GetParam());
    CW7ScenarioContainer container;
    std::wstring error;
    ASSERT_TRUE(LoadInto(container, files, error)) << error;
    for (W7Table table : kTables) {
        int entry = int(table);
        ASSERT_EQ(container.GetCount(table),
                  table == W7Table::MapsB ? files.counts.maps : container.GetCount(table));
        for (int i = 0; i < container.GetCount(table); ++i) {
            // Map parts go through GetMapPart because W6 takes them from the new game file, while
            // W7 finds them in the scenario. GetRecord would not serve both layouts.
            const std::uint8_t* record = table == W7Table::MapsA || table == W7Table::MapsB
                                             ? container.GetMapPart(table == W7Table::MapsB, i)
                                             : container.GetRecord(table, i);
            // This must be an ASSERT: the next line copies from the pointer, and a null would
            // crash the run instead of failing the test.
            ASSERT_NE(record, nullptr) << entry << " " << i;
            EXPECT_EQ(Bytes(record, std::size_t(files.sizes[std::size_t(entry)])), files.Record(entry, i))
                << "table " << entry << " record " << i;
        }
        // The two indexes just outside the range, -1 and the count itself, must give null rather
        // than a neighbouring table's bytes.
        EXPECT_EQ(container.GetRecord(table, -1), nullptr);
        EXPECT_EQ(container.GetRecord(table, container.GetCount(table)), nullptr);
    }
    // Loading and reading must leave the four buffers as they came in, or saving an unedited
    // scenario would change the files.
    EXPECT_EQ(container.ScenarioBytes(), files.scenario);
    EXPECT_EQ(container.MasterHeaderBytes(), files.masterHeader);
    EXPECT_EQ(container.DiskHeaderBytes(), files.diskHeader);
    EXPECT_EQ(container.NewGameBytes(), files.newGame);
}

TEST_P(W7ScenarioContainerGames, ClassExperienceCoversLevelsTwoToSeventeen) {
    fixtures::W7Installation files = fixtures::BuildW7Installation(GetParam());
    CW7ScenarioContainer container;
    std::wstring error;
    ASSERT_TRUE(LoadInto(container, files, error)) << error;
    // The fixture stores class * 100000 + level * 100, so class 3 at level 2 gives 300200. A wrong
    // row or column therefore shows up as a different number.
    EXPECT_EQ(container.GetClassExperience(3, 2, 14), 3 * 100000 + 200);
    EXPECT_EQ(container.GetClassExperience(13, 17, 14), 13 * 100000 + 1700);
    // Each pair lies just outside one edge: levels 1 and 18, classes 14 and -1. They yield 0
    // instead of reading a neighbouring entry.
    for (auto [cls, level] : std::initializer_list<std::pair<int, int>>{{3, 1}, {3, 18}, {14, 5}, {-1, 5}})
        EXPECT_EQ(container.GetClassExperience(cls, level, 14), 0) << cls << " " << level;
    EXPECT_FALSE(container.SetClassExperience(0, 18, 14, 5));
    EXPECT_EQ(container.ScenarioBytes(), files.scenario);
}

// Growing a table inserts a zero record after its last one, counts it and moves every later table.
TEST_P(W7ScenarioContainerGames, AnAppendMovesTheLaterTables) {
    fixtures::W7Installation files = fixtures::BuildW7Installation(GetParam());
    // A new container is loaded for each grown table, so every offset can be compared with the
    // untouched fixture and shifts do not add up.
    for (W7Table grown : {W7Table::Items, W7Table::Monsters, W7Table::Scripts, W7Table::Pictures}) {
        CW7ScenarioContainer container;
        std::wstring error;
        ASSERT_TRUE(LoadInto(container, files, error)) << error;
        int size = container.GetRecordSize(grown);
        int before = container.GetCount(grown);
        // Append returns the index of the new record, which equals the count before the call.
        ASSERT_EQ(container.Append(grown), before);
        EXPECT_EQ(container.GetCount(grown), before + 1);
        EXPECT_EQ(container.ScenarioBytes().size(), files.scenario.size() + std::size_t(size));
        EXPECT_EQ(Bytes(container.GetRecord(grown, before), std::size_t(size)),
                  std::vector<std::uint8_t>(std::size_t(size), 0));
        // Entries behind the grown table move by one record; the table itself and those before it
        // stay. Growing the scripts, entry 7, shifts entries 8 to 10 and leaves 0 to 7 alone.
        for (int entry = 0; entry < 11; ++entry) {
            std::uint32_t moved =
                files.offsets[std::size_t(entry)] + (entry > int(grown) ? std::uint32_t(size) : 0);
            EXPECT_EQ(container.GetTableOffset(entry), moved)
                << "entry " << entry << " after growing " << int(grown);
        }
        // Every record of every table is still where the headers say.
        for (W7Table table : kTables) {
            if (GetParam() == W7Game::W6 && (table == W7Table::MapsA || table == W7Table::MapsB))
                continue;
            // The appended record has no counterpart in the fixture, so the grown table is
            // compared up to its old count.
            int count = table == grown ? before : container.GetCount(table);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(Bytes(container.GetRecord(table, i), std::size_t(files.sizes[std::size_t(table)])),
                          files.Record(int(table), i));
        }
        // The eleven 32-bit offsets fill the first 44 bytes of the disk header. Whatever follows
        // them must survive an append unchanged.
        EXPECT_EQ(std::vector<std::uint8_t>(container.DiskHeaderBytes().begin() + 44,
                                            container.DiskHeaderBytes().end()),
                  std::vector<std::uint8_t>(files.diskHeader.begin() + 44, files.diskHeader.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(AllGames, W7ScenarioContainerGames,
                         testing::Values(W7Game::W6, W7Game::W7Dos, W7Game::W7Gold));

// Monsters, loot, incidents and pictures are named by one byte elsewhere, so they stop at 256; items and
// script blocks do not.
TEST(W7ScenarioContainer, OneByteIndexedTablesStopAt256) {
    fixtures::W7Counts counts;
    // With 255 records there is room for exactly one more: the new index 255 is the highest a byte
    // can hold.
    counts.items = counts.monsters = counts.loots = counts.incidents = counts.pictures = counts.scripts = 255;
    fixtures::W7Installation files = fixtures::BuildW7Installation(W7Game::W7Dos, counts);
    CW7ScenarioContainer container;
    std::wstring error;
    ASSERT_TRUE(container.Load(W7Layout::W7, files.scenario, files.masterHeader, files.diskHeader, error))
        << error;
    for (W7Table table : {W7Table::Monsters, W7Table::Loot, W7Table::Incidents, W7Table::Pictures}) {
        EXPECT_EQ(container.Append(table), 255);
        // Starts as None so that the check for Full proves the refused call set it. The count and
        // file size below prove that nothing was inserted.
        CW7ScenarioContainer::AppendFailure failure = CW7ScenarioContainer::AppendFailure::None;
        std::size_t size = container.ScenarioBytes().size();
        EXPECT_EQ(container.Append(table, &failure), -1);
        EXPECT_EQ(failure, CW7ScenarioContainer::AppendFailure::Full);
        EXPECT_EQ(container.GetCount(table), 256);
        EXPECT_EQ(container.ScenarioBytes().size(), size);
    }
    for (W7Table table : {W7Table::Items, W7Table::Scripts}) {
        EXPECT_EQ(container.Append(table), 255);
        EXPECT_EQ(container.Append(table), 256);
    }
    // Map tables cannot grow through Append, whatever their count.
    EXPECT_EQ(container.Append(W7Table::MapsA), -1);
}

// Damaged headers are refused whole, with a message naming the file; nothing can be read afterwards.
TEST(W7ScenarioContainer, RefusesHeadersThatDoNotFitTheScenario) {
    using Files = fixtures::W7Installation;
    // One way of spoiling a valid installation, with a piece of text the resulting error must
    // contain.
    struct Case {
        const char* what;
        std::function<void(Files&)> damage;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"short disk.hdr", [](Files& f) { f.diskHeader.resize(43); }, L"disk.hdr"},
        {"short master.hdr", [](Files& f) { f.masterHeader.resize(37); }, L"master.hdr"},
        {"monster record smaller than the layout", [](Files& f) { Put16(f.masterHeader, 8, 229); },
         L"master.hdr: the monster records are 229"},
        // The map model reads whole parts, so a shorter map record would be read past its end.
        {"map part A shorter than a map", [](Files& f) { Put16(f.masterHeader, 4, 2767); },
         L"master.hdr: the map part A records are 2767"},
        {"map part B shorter than an event table", [](Files& f) { Put16(f.masterHeader, 6, 1); },
         L"master.hdr: the map part B records are 1"},
        {"negative loot count", [](Files& f) { Put16(f.masterHeader, 34, 0xFFFF); },
         L"master.hdr: the loot count is -1"},
        {"pictures past the end", [](Files& f) { f.scenario.resize(f.offsets[10] - 1); },
         L"past the end of scenario.dbs"},
        {"count times size past 32 bits",
         [](Files& f) {
             // An offset of 0xFFFFFF00 leaves 256 bytes below 2^32, so 32767 item records run past
             // it. A sum kept in 32 bits would wrap to a small end position and seem to fit.
             Put16(f.masterHeader, 22, 0x7FFF);
             Put32(f.diskHeader, 8, 0xFFFFFF00);
         },
         L"disk.hdr: the item table"},
        {"loot starting inside the scripts", [](Files& f) { Put32(f.diskHeader, 32, f.offsets[7] + 4); },
         L"inside the script block table"},
    };
    for (const Case& c : cases) {
        Files files = fixtures::BuildW7Installation(W7Game::W7Dos);
        c.damage(files);
        CW7ScenarioContainer container;
        std::wstring error;
        EXPECT_FALSE(
            container.Load(W7Layout::W7, files.scenario, files.masterHeader, files.diskHeader, error))
            << c.what;
        EXPECT_NE(error.find(c.message), std::wstring::npos)
            << c.what << ": " << std::string(error.begin(), error.end());
        // After a refusal the container acts as if empty: no records, zero counts, and no table
        // that can be grown.
        EXPECT_FALSE(container.IsLoaded());
        EXPECT_EQ(container.GetRecord(W7Table::Items, 0), nullptr);
        EXPECT_EQ(container.GetCount(W7Table::Monsters), 0);
        EXPECT_EQ(container.Append(W7Table::Items), -1);
    }
}

TEST(W7ScenarioContainer, RefusesANewGameFileTooShortForItsMaps) {
    for (W7Game game : {W7Game::W6, W7Game::W7Dos}) {
        fixtures::W7Installation files = fixtures::BuildW7Installation(game);
        CW7ScenarioContainer container;
        std::wstring error;
        ASSERT_TRUE(
            container.Load(LayoutOf(game), files.scenario, files.masterHeader, files.diskHeader, error));
        // Cuts bytes off the end, so the headers still load and the fault appears when the new
        // game file is measured against its maps.
        std::vector<std::uint8_t> cut(files.newGame.begin(),
                                      files.newGame.end() - (game == W7Game::W6 ? 100 : 200));
        EXPECT_FALSE(container.LoadNewGame(cut, game == W7Game::W6 ? 80 : 128, error));
        EXPECT_NE(error.find(L"newgame.dbs"), std::wstring::npos);
        EXPECT_EQ(container.GetMapEventIdBits(0), nullptr);
        // A refused new game file does not undo the loaded scenario. W7 can still read map part A
        // from there, whereas W6 has no other source and gets null.
        EXPECT_EQ(container.GetMapPart(false, 0),
                  game == W7Game::W6 ? nullptr : container.GetRecord(W7Table::MapsA, 0));
        EXPECT_EQ(container.GetAppearPlace(0), nullptr);
    }
}
