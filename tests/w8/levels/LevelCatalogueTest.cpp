/*
 * Pins what the level catalogue answers for level numbers, skies and codes, and how the file of
 * loading screen names is read and changed. The lookups are plain calls with fixed answers, most
 * of them at the edges of the valid numbers. The name file is first handled as bytes in memory,
 * then through a game folder and a program folder on disk.
 */
#include "w8/levels/LevelCatalogue.h"

#include "tests/fixtures/W8LevelFixtures.h"

#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(LevelCatalogueTest, BuildsFilePathsFromLevelAndSky) {
    struct Case {
        int level;
        bool sky;
        const wchar_t* path;
    } cases[] = {
        {0, false, L"arnika\\arnika2"},
        {0, true, L"arnika\\RapaxSky"},
        {2, true, L""},
        {2, false, L"bayjin\\bayjin1"},
        {777, false, L"test\\DefaultSky"},
        {777, true, L"test\\DefaultSky"},
        {56, false, L""},
        {-1, false, L""},
        {4, true, L"circle\\CircleSky"},
        {55, false, L"spare29\\spare29"},
    };
    // Level 2 has a file but no sky, 777 gives one path for both questions, and 55 still has a
    // file while 56 and -1 give an empty path.
    for (const Case& c : cases)
        EXPECT_EQ(BuildLevelFilePath(c.level, c.sky), c.path) << c.level << " " << c.sky;
    // Levels 17 to 20 share one sky file.
    for (int level = 17; level <= 20; ++level)
        EXPECT_EQ(BuildLevelFilePath(level, true), L"rapax\\RapaxSky");
    EXPECT_EQ(BuildLevelBitmapsPath(0), L"arnika\\bitmaps\\");
    EXPECT_EQ(BuildLevelBitmapsPath(777), L"");
}

TEST(LevelCatalogueTest, LooksUpNumbersCodesAndSkies) {
    // The two numberings are not interchangeable: level 5 has game number 6 and level 6 has 5.
    EXPECT_EQ(GetLevelGameNumber(5), 6);
    EXPECT_EQ(GetLevelGameNumber(6), 5);
    EXPECT_EQ(GetLevelGameNumber(38), 15);
    EXPECT_EQ(GetLevelGameNumber(777), kW8NoLevel);
    EXPECT_EQ(GetLevelSkyIndex(777), 0);
    // Index 0 is a real sky, so "no sky" must be tested against -1.
    EXPECT_EQ(GetLevelSkyIndex(56), -1);
    EXPECT_EQ(GetSkyName(-1), nullptr);
    EXPECT_EQ(GetSkyName(11), nullptr);
    EXPECT_STREQ(GetSkyName(10), L"CircleSky");
    EXPECT_EQ(GetLevelCode(777), nullptr);
    EXPECT_EQ(FindLevelByCode("mr2"), 6);
    // Case is ignored and text after the code does not matter, but a code cut short, such as "mr",
    // finds nothing.
    EXPECT_EQ(FindLevelByCode("Mr2_gate_trigger"), 6);
    EXPECT_EQ(FindLevelByCode("XYZ"), kW8NoLevel);
    EXPECT_EQ(FindLevelByCode("mr"), kW8NoLevel);
    EXPECT_EQ(FindLevelByCode(nullptr), kW8NoLevel);
}

TEST(LevelCatalogueTest, LoadingScreenNamesAreFoundByPositionAndRewrittenWhole) {
    // The stored numbers start at 900, so a lookup that went by number instead of position could
    // not find entry 55.
    std::vector<std::pair<std::int32_t, std::string>> entries;
    for (int i = 0; i < kW8LevelCount; ++i)
        entries.push_back({900 + i, "Screen " + std::to_string(i)});
    const auto file = fixtures::W8LoadingScreenFile(entries);
    std::string name;
    ASSERT_TRUE(ReadLoadingScreenName(file, 55, name));
    EXPECT_EQ(name, "Screen 55");

    std::vector<std::uint8_t> out;
    ASSERT_TRUE(ReplaceLoadingScreenName(file, 55, "Spare", out));
    for (int i = 0; i < kW8LevelCount; ++i)
        entries[std::size_t(i)].first = i; // the positions become the numbers
    entries[55].second = "Spare";
    EXPECT_EQ(out, fixtures::W8LoadingScreenFile(entries));

    // A short file: the write fails and keeps what was written; an unterminated last text stays inside.
    auto shortFile = fixtures::W8LoadingScreenFile({{0, "A"}, {1, "B"}});
    // The file has two entries, so the rewriting replaces entry 0, copies entry 1 and fails at
    // entry 2.
    EXPECT_FALSE(ReplaceLoadingScreenName(shortFile, 0, "X", out));
    auto expected = fixtures::W8LoadingScreenFile({{0, "X"}, {1, "B"}});
    expected.insert(expected.end(), {2, 0, 0, 0}); // the file ends with the number just written
    EXPECT_EQ(out, expected);
    shortFile.pop_back();
    ASSERT_TRUE(ReadLoadingScreenName(shortFile, 1, name));
    EXPECT_EQ(name, "B");
    // A failed read also clears the name, which still held "B" from the read before.
    EXPECT_FALSE(ReadLoadingScreenName(shortFile, 2, name));
    EXPECT_EQ(name, "");
}

} // namespace

namespace {

TEST(LevelCatalogueTest, LoadingScreenFileOfTheGameFolderComesFirstAndIsAlwaysTheOneWritten) {
    const std::string root = fixtures::MakeTempFolder("LoadingScreenFiles");
    const std::wstring game = std::filesystem::path(root + "/game").wstring();
    const std::wstring program = std::filesystem::path(root + "/program").wstring();
    std::vector<std::pair<std::int32_t, std::string>> entries(kW8LevelCount, {0, "P"});
    // Only the program folder gets a file, so the first read has to fall back to it.
    fixtures::WriteFile(root + "/program/Data/levelsstis.vldat", fixtures::W8LoadingScreenFile(entries));
    EXPECT_EQ(ReadLevelLoadingScreen(game, program, 3), "P");
    ASSERT_TRUE(WriteLevelLoadingScreen(game, program, 3, "Marsh"));
    EXPECT_EQ(ReadLevelLoadingScreen(game, program, 3), "Marsh");
    // The write went to the game folder: the next read finds "Marsh" there, while the program's
    // file still has its old bytes.
    EXPECT_EQ(fixtures::ReadFile(root + "/program/Data/levelsstis.vldat"),
              fixtures::W8LoadingScreenFile(entries));
    EXPECT_EQ(ReadLevelLoadingScreen(game + L"x", program + L"x", 3), "");
    EXPECT_FALSE(WriteLevelLoadingScreen(game + L"x", program + L"x", 3, "A"));
}

} // namespace
