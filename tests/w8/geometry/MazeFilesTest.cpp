/*
 * Checks the maze file format in memory and on disk: a builder is filled and written to bytes, and
 * another builder reads them back. Several tests patch those bytes at computed offsets, so they
 * depend on the layout staying as it is: a fixed part with the cells, two strings, the origin,
 * then the marked cell sets, with the loot set last. Reading has to be all or nothing, since a
 * refused file must leave the target builder unchanged. The last test checks that the generated
 * demo maze does not depend on settings stored by an earlier builder.
 */
#include "w8/geometry/MazeFiles.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8DemoImportSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Fixes only the size and the seed; other settings stay as the builder was constructed. The tests
// therefore compare mazes with each other or count bytes instead of expecting particular cells.
void Generate(CW8LocationMazeGen& maze, std::int32_t width, std::int32_t height, std::int32_t seed) {
    maze.m_info.nWidth = width;
    maze.m_info.nHeight = height;
    maze.m_info.nSeed = seed;
    maze.m_info.bUseSeed = 1;
    maze.Generate();
}

// A small maze with every kind of content set.
void Fill(CW8LocationMazeGen& maze) {
    // Six cells, so the first string starts at byte 261 + 2 * 6 = 273.
    Generate(maze, 3, 2, 11);
    maze.m_strChestBody = L"C:\\Models\\chest body \u00e9.vlobj";
    maze.m_strChestLid = L"lid";
    maze.m_origin = {1.5f, -2.0f, 300.25f};
    maze.m_locInfo.fWallHeight = 9.5f;
    maze.m_locInfo.bDoors = 1;
    maze.m_locInfo.nLights = 44;
    maze.m_locInfo.nItemPriceMax = 123456;
    maze.m_locInfo.fLightColor = {0.1f, 0.2f, 0.3f};
    maze.m_locInfo.parts[MAZE_PART_DOORWAY_CEILING].btChance = {10, 20, 70};
    maze.m_locInfo.parts[MAZE_PART_FLOOR].padding = {0xAB, 0xCD};
    maze.PreferredSet(MAZE_FEATURE_LIGHT)->insert({2, 1});
    maze.PreferredSet(MAZE_FEATURE_LOOT)->insert({0, 0});
    // Two loot cells make the last set 4 + 2 * 8 = 20 bytes long: a count, then two 32-bit
    // coordinates per cell. The tests below rely on this number when they cut or patch the end of
    // the file.
    maze.PreferredSet(MAZE_FEATURE_LOOT)->insert({1, 0});
}

} // namespace

TEST(MazeFiles, EmptyStringsAndSetsGiveTheDocumentedSize) {
    CW8LocationMazeGen maze, loaded;
    Generate(maze, 20, 20, 3);
    maze.m_strChestBody.clear();
    maze.m_strChestLid.clear();
    const std::vector<std::uint8_t> bytes = WriteMazeBytes(maze);
    // 261 bytes and 400 cells of 2 bytes give 1061. Each empty string adds 10 (unit size, unit
    // count and a 2-byte terminator), the origin 12, and the four empty sets 4 each: 1061 + 20 +
    // 12 + 16 = 1109.
    EXPECT_EQ(bytes.size(), 1109u);
    std::wstring error;
    ASSERT_TRUE(ReadMazeBytes(loaded, bytes.data(), bytes.size(), L"maze", error))
        << std::string(error.begin(), error.end());
    EXPECT_EQ(WriteMazeBytes(loaded), bytes);
}

TEST(MazeFiles, RoundTripKeepsEverythingTheFileHolds) {
    CW8LocationMazeGen maze, loaded;
    Fill(maze);
    // The target starts with another grid and a marked item cell (6, 6), which would lie outside
    // the loaded 3 x 2 maze, so leftovers of the old state would show.
    Generate(loaded, 7, 7, 5);
    loaded.m_locInfo.btTopsFlags = 1;
    loaded.m_locInfo.parts[MAZE_PART_WALLS_TOPS].fMultiplierH = 4.0f;
    loaded.PreferredSet(MAZE_FEATURE_ITEM)->insert({6, 6});
    loaded.m_nUsageCount[MAZE_FEATURE_ITEM] = 3;
    const std::vector<std::uint8_t> bytes = WriteMazeBytes(maze);
    std::wstring error;
    ASSERT_TRUE(ReadMazeBytes(loaded, bytes.data(), bytes.size(), L"maze", error));
    EXPECT_EQ(WriteMazeBytes(loaded), bytes);
    EXPECT_EQ(loaded.Cells(), maze.Cells());
    EXPECT_EQ(loaded.m_info.nWidth, 3);
    EXPECT_EQ(loaded.m_strChestBody, maze.m_strChestBody);
    EXPECT_EQ(loaded.m_origin.z, 300.25f);
    EXPECT_EQ(*loaded.PreferredSet(MAZE_FEATURE_LOOT), *maze.PreferredSet(MAZE_FEATURE_LOOT));
    EXPECT_TRUE(loaded.PreferredSet(MAZE_FEATURE_ITEM)->empty());
    // What the file does not hold keeps its value; the usage marks start afresh for the new grid.
    EXPECT_EQ(loaded.m_locInfo.btTopsFlags, 1);
    EXPECT_EQ(loaded.m_locInfo.parts[MAZE_PART_WALLS_TOPS].fMultiplierH, 4.0f);
    // One usage mark per cell of the loaded grid: 3 * 2 = 6, no longer 49.
    EXPECT_EQ(loaded.m_pUsage.size(), 6u);
    EXPECT_EQ(loaded.m_nUsageCount[MAZE_FEATURE_ITEM], 0);
}

TEST(MazeFiles, OddButReadableFieldsAreAccepted) {
    CW8LocationMazeGen maze, loaded;
    Fill(maze);
    maze.m_strChestLid = L"xyz"; // 4 units of 2 bytes
    std::vector<std::uint8_t> bytes = WriteMazeBytes(maze);
    const std::size_t n = maze.Cells().size();
    const std::size_t body = 261 + 2 * n;
    // A string is a 4-byte unit size, a 4-byte unit count and the units, terminator included, so
    // the lid starts 8 + 2 * (length + 1) bytes after the body.
    const std::size_t lid = body + 8 + 2 * (maze.m_strChestBody.size() + 1);
    const std::int32_t version = 7, unitSize = 1, units = 8;
    std::memcpy(&bytes[0], &version, 4);
    std::memcpy(&bytes[lid], &unitSize, 4); // same 8 bytes, in units of 1: consumed, read as empty
    std::memcpy(&bytes[lid + 4], &units, 4);
    // The loot set, last in the file, names cell (0, 0) twice: it is kept once.
    bytes.resize(bytes.size() - 4 - 2 * 8);
    // Count 3, then the cells (0, 0), (0, 0) and (1, 0), replacing the 20 bytes just cut off.
    for (std::int32_t v : {3, 0, 0, 0, 0, 1, 0}) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + 4);
    }
    std::wstring error;
    ASSERT_TRUE(ReadMazeBytes(loaded, bytes.data(), bytes.size(), L"maze", error))
        << std::string(error.begin(), error.end());
    EXPECT_EQ(loaded.m_strChestLid, L"");
    // The origin follows the lid string, so a correct x shows that exactly the lid's 8 bytes were
    // skipped.
    EXPECT_EQ(loaded.m_origin.x, 1.5f);
    EXPECT_EQ(*loaded.PreferredSet(MAZE_FEATURE_LOOT), (MazeCellSet{{0, 0}, {1, 0}}));
}

TEST(MazeFiles, DamagedFilesAreRefusedAndChangeNothing) {
    CW8LocationMazeGen source;
    Fill(source);
    const std::vector<std::uint8_t> good = WriteMazeBytes(source);
    const std::size_t n = source.Cells().size();
    // Each case damages one 32-bit field in a copy of the good file, so a refusal can only come
    // from that field.
    const auto patched = [&](std::size_t offset, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(&bytes[offset], &value, 4);
        return bytes;
    };
    const std::size_t body = 261 + 2 * n;
    const std::size_t lastSet = good.size() - 4 - 2 * 8;
    // The huge counts also guard the size arithmetic: 0x40000000 units of 2 bytes and 0x10000000
    // cells of 8 bytes both make 0x80000000, which is negative in a signed 32-bit integer and
    // would slip past a simple comparison with the file length.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cell count not width x height", patched(39, std::int32_t(n + 1))},
        {"cell count past the end", patched(39, 0x7FFFFFFF)},
        {"no cells", patched(39, 0)},
        {"width 0", patched(4, 0)},
        {"width beyond 256", patched(4, 300)},
        {"negative string length", patched(body + 4, -1)},
        {"string longer than the file", patched(body + 4, 0x40000000)},
        {"negative cell set count", patched(lastSet, -2)},
        {"cell set longer than the file", patched(lastSet, 0x10000000)},
    };
    CW8LocationMazeGen maze;
    Generate(maze, 4, 4, 9);
    const std::vector<std::uint8_t> before = WriteMazeBytes(maze);
    for (const auto& c : cases) {
        std::wstring error;
        EXPECT_FALSE(ReadMazeBytes(maze, c.bytes.data(), c.bytes.size(), L"bad.vlmaze", error)) << c.what;
        // The message has to start with the name passed in and contain a hexadecimal number.
        EXPECT_EQ(error.rfind(L"bad.vlmaze: ", 0), 0u) << c.what;
        EXPECT_NE(error.find(L"0x"), std::wstring::npos) << c.what;
        // All cases share one target, and comparing its written bytes reveals even a partly
        // applied file.
        EXPECT_EQ(WriteMazeBytes(maze), before) << c.what;
    }
    // Cut anywhere, the file is refused.
    for (std::size_t length = 0; length < good.size(); ++length) {
        // Even a file short of its final byte must fail, because the loot set at the end is then
        // incomplete.
        std::wstring error;
        ASSERT_FALSE(ReadMazeBytes(maze, good.data(), length, L"cut", error)) << length;
    }
    EXPECT_EQ(WriteMazeBytes(maze), before);
}

TEST(MazeFiles, SavesOverAnExistingFileAndLoadsIt) {
    const std::filesystem::path folder = fixtures::MakeTempFolder("MazeFiles");
    const std::filesystem::path path = folder / "design.vlmaze";
    CW8LocationMazeGen maze, loaded;
    Fill(maze);
    std::wstring error;
    ASSERT_TRUE(SaveMazeFile(maze, path, error)); // no file there yet
    // Changed between the two saves, so loading 8 instead of -2 proves that the second save
    // replaced the first file.
    maze.m_origin.y = 8.0f;
    ASSERT_TRUE(SaveMazeFile(maze, path, error));
    ASSERT_TRUE(LoadMazeFile(loaded, path, error));
    EXPECT_EQ(loaded.m_origin.y, 8.0f);
    EXPECT_EQ(WriteMazeBytes(loaded), WriteMazeBytes(maze));
    EXPECT_FALSE(LoadMazeFile(loaded, folder / "missing.vlmaze", error));
    EXPECT_NE(error.find(L"missing.vlmaze"), std::wstring::npos);
}

// The demo games' maze is made by the generator, which starts from the settings the Maze Creation dialog
// (or a test before) left in the store: the same maze whatever they are.
TEST(MazeFiles, TheDemoMazeIsTheSameWhateverTheDialogLeft) {
    // Each call writes the samples into a new folder and reads back only the maze file, so the two
    // runs share nothing but the settings store.
    const auto demoMaze = [](const char* name) {
        const std::string game = fixtures::MakeTempFolder(name);
        fixtures::WriteW8DemoImportSamples(game);
        return fixtures::ReadFile((std::filesystem::path(game) / fixtures::kW8DemoMazePath).string());
    };
    const std::vector<std::uint8_t> first = demoMaze("demo-maze-first");
    // Without this check, two failed reads could compare equal as empty vectors.
    ASSERT_FALSE(first.empty());
    {
        // The inner scope matters: the destructor stores these settings, and that has to happen
        // before the second demo maze is made.
        CW8LocationMazeGen left; // stores its settings when it goes, as the dialog's does
        left.m_info.nMaxExits = 4;
        left.m_info.nMaxDoorways = 0;
        left.m_locInfo.nLights = 44;
        left.m_locInfo.fWallHeight = 9.5f;
        left.m_strChestBody = L"/elsewhere/body.vlobj";
    }
    EXPECT_EQ(demoMaze("demo-maze-second"), first);
}
