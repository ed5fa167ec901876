/*
 * Covers the automap filter text, in which each level has a section of layer heights and excluded
 * texture names. The first tests parse and build the text in memory, the next ones edit the
 * section chosen by SetCurrentLocation. The store tests then load and save the real file, where a
 * save combines the current section with whatever the file holds at that moment. Section images,
 * used to restore a section after edits, come last.
 */
#include "w8/levels/W8AutomapFilters.h"

#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "tests/w8/levels/LevelTestUtil.h"

namespace {

using namespace leveltest;

// Parses without a store or file; sections is how many sections the result has, whatever the text
// contains.
W8AutomapFilters Parsed(const std::string& text, std::size_t sections) {
    W8AutomapFilters filters;
    filters.ParseText(text, sections);
    return filters;
}

TEST(W8AutomapFiltersTest, ReadingLines) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t sections;
        std::vector<AutomapFilterSection> expected;
    };
    // In the fourth case "[00]" and "[01]" are both open when LAYER=4 arrives, so both get it. The
    // empty line closes them, which drops LAYER=9, and "[02]" then fills the third section.
    const Case cases[] = {
        {"header numbers are not read",
         "[03]\r\nLAYER=1.5\r\nrock\r\n\r\n[07]\r\nlayer=2.5",
         2,
         {{{1.5f}, {L"rock"}}, {{2.5f}, {}}}},
        {"LAYER= alone is a texture name",
         "[00]\r\nLAYER=\r\n  sand \r\n",
         1,
         {{{}, {L"LAYER=", L"  sand "}}}},
        {"a header past the last section ends the reading",
         "[00]\r\nLAYER=1\r\n\r\n[01]\r\nLAYER=2\r\n\r\n[02]\r\nLAYER=3",
         2,
         {{{1.0f}, {}}, {{2.0f}, {}}}},
        {"consecutive headers share the lines",
         "[00]\r\n[01]\r\nLAYER=4\r\n\r\nLAYER=9\r\n[02]\r\nx",
         3,
         {{{4.0f}, {}}, {{4.0f}, {}}, {{}, {L"x"}}}},
        {"lines without a section are dropped", "stray\r\nLAYER=8\r\n[00]\r\n\r\nlost\r\n", 1, {{}}},
        {"LF alone ends no line", "[00]\nLAYER=1\nrock\n", 1, {{}}},
        {"numbers are read as far as they go",
         "[00]\r\nLAYER=  -12.25xyz\r\nLAYER=abc\r\nLAYER=+3e1\r\n",
         1,
         {{{-12.25f, 0.0f, 30.0f}, {}}}},
    };
    // A height without digits, such as "abc", still adds a layer, with height 0, and "+3e1" gives
    // 30. With LF alone the whole text is a single line, so its section stays empty.
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text, c.sections).Sections(), c.expected) << c.what;
}

TEST(W8AutomapFiltersTest, WritingEverySection) {
    W8AutomapFilters filters = Parsed("[00]\r\nLAYER=120.5\r\nrock\r\n\r\n[01]\r\n\r\n", 2);
    // Exclusions come first; a section without anything is its header and an empty line; missing
    // sections are written empty; ids of 100 and more use their digits.
    EXPECT_EQ(filters.BuildText(3), "[00]\r\nrock\r\nLAYER=120.500000\r\n\r\n[01]\r\n\r\n[02]\r\n\r\n");
    const std::string many = filters.BuildText(101);
    EXPECT_NE(many.find("[07]\r\n\r\n[08]"), std::string::npos);
    EXPECT_NE(many.find("[100]\r\n\r\n"), std::string::npos);
    // The text written reads back the same.
    EXPECT_EQ(Parsed(filters.BuildText(2), 2).Sections(), filters.Sections());
}

TEST(W8AutomapFiltersTest, LongExclusionsAreCutAtACharacterBoundary) {
    W8AutomapFilters filters = Parsed("[00]\r\n", 1);
    // The long name is accepted whole; only the writing shortens it, from 1030 to 1023 characters.
    ASSERT_TRUE(filters.AddExclusion(std::wstring(1030, L'a')));
    const std::string text = filters.BuildText(1);
    EXPECT_EQ(text, "[00]\r\n" + std::string(1023, 'a') + "\r\n\r\n");
}

TEST(W8AutomapFiltersTest, EditsOfTheCurrentSection) {
    W8AutomapFilters filters = Parsed("[00]\r\n\r\n[01]\r\nLAYER=5\r\n", 2);
    filters.SetCurrentLocation(1);
    EXPECT_EQ(filters.GetLayerCount(), 1);
    // Neither parsing nor changing the location counts as an edit.
    EXPECT_FALSE(filters.IsModified());
    EXPECT_TRUE(filters.AddLayer(1));
    EXPECT_TRUE(filters.InsertLayer(0, 7));
    EXPECT_TRUE(filters.InsertLayer(3, 9)); // at the count: appended
    // Four layers exist now, so index 4 would append, but 5 would leave a gap and is refused.
    EXPECT_FALSE(filters.InsertLayer(5, 9));
    EXPECT_TRUE(filters.ShiftLayerHeight(0, 1));
    // The heights went from 5 to 5, 1, then 7, 5, 1, then 7, 5, 1, 9; the shift adds 1 to the
    // first.
    EXPECT_EQ(filters.Sections()[1].layerHeights, (std::vector<float>{8, 5, 1, 9}));
    EXPECT_TRUE(filters.RemoveLayer(3));
    // Three layers are left after the removal, so index 3 no longer exists.
    EXPECT_FALSE(filters.RemoveLayer(3));
    EXPECT_TRUE(filters.AddExclusion(L"lava"));
    EXPECT_EQ(filters.GetExclusion(0), L"lava");
    EXPECT_TRUE(filters.RemoveExclusion(0));
    EXPECT_TRUE(filters.IsModified());
    // A location without a section shows nothing and takes no edits.
    filters.SetCurrentLocation(5);
    EXPECT_EQ(filters.GetLayerCount(), 0);
    EXPECT_EQ(filters.GetLayerHeightRef(0), nullptr);
    EXPECT_FALSE(filters.AddLayer(3));
}

using AutomapGame = LevelGame;

TEST_F(AutomapGame, LoadAndSaveThroughTheStore) {
    // Save writes one section per level record, so the expected text below is filled up with empty
    // sections to this count.
    const int sections = store->GetCount(W8Database::Levels);
    ASSERT_GT(sections, 1);
    W8AutomapFilters filters;
    EXPECT_FALSE(filters.Load(*store, 1)); // no file yet
    EXPECT_FALSE(filters.IsLoaded());
    const std::filesystem::path file = std::filesystem::path(folder) / "data" / "automap" / "mapfilters.txt";
    fixtures::WriteText(file.string(), "[00]\r\nLAYER=1\r\n\r\n[01]\r\nLAYER=3\r\nLAYER=2\r\nwater\r\n\r\n");
    ASSERT_TRUE(filters.Load(*store, 1));
    EXPECT_TRUE(filters.Load(*store, 0)); // already loaded: the current location stays
    EXPECT_EQ(filters.GetCurrentLocation(), 1);
    EXPECT_TRUE(filters.Save(*store, 1)); // nothing changed: nothing written
    // Replaces the 3 of location 1, which leaves heights 0.5 and 2.
    filters.SetLayerHeight(0, 0.5f);
    ASSERT_TRUE(filters.Save(*store, 1));
    EXPECT_FALSE(filters.IsModified());
    // The whole text is built anew, so even the untouched section 0 changes its form, from LAYER=1
    // to LAYER=1.000000, and "water" moves ahead of the heights.
    std::string expected =
        "[00]\r\nLAYER=1.000000\r\n\r\n[01]\r\nwater\r\nLAYER=0.500000\r\nLAYER=2.000000\r\n\r\n";
    for (int i = 2; i < sections; ++i)
        expected += vl::FormatA("[%.2i]\r\n\r\n", i);
    const Bytes written = fixtures::ReadFile(file.string());
    EXPECT_EQ(std::string(written.begin(), written.end()), expected);
    filters.Reset();
    EXPECT_FALSE(filters.IsLoaded());
    EXPECT_EQ(filters.GetLayerCount(), 0);
}

TEST_F(AutomapGame, SaveWritesOverTheFileAsItIsNowAndKeepsTheMarkWhenItFails) {
    const std::filesystem::path file = std::filesystem::path(folder) / "data" / "automap" / "mapfilters.txt";
    fixtures::WriteText(file.string(), "[00]\r\nLAYER=1\r\n\r\n[01]\r\nLAYER=3\r\nLAYER=2\r\n\r\n");
    W8AutomapFilters filters;
    ASSERT_TRUE(filters.Load(*store, 1));
    // Another window saved location 0 meanwhile: its section survives our save.
    fixtures::WriteText(file.string(), "[00]\r\nLAYER=7\r\n\r\n[01]\r\n\r\n");
    // Added at the end of the table, which now reads 3, 2, 0.5.
    ASSERT_TRUE(filters.AddLayer(0.5f));
    ASSERT_TRUE(filters.Save(*store, 1));
    const Bytes written = fixtures::ReadFile(file.string());
    const std::string text(written.begin(), written.end());
    // Finding the text at position 0 means the file starts with it; the empty sections that follow
    // are not compared. The heights are written in ascending order, 0.5, 2, 3.
    EXPECT_EQ(text.rfind("[00]\r\nLAYER=7.000000\r\n\r\n[01]\r\nLAYER=0.500000\r\nLAYER=2.000000\r\nLAYER=3."
                         "000000\r\n\r\n",
                         0),
              0u);
    // The table keeps its own order: rows and undo images refer to it.
    EXPECT_EQ(filters.Sections()[1].layerHeights, (std::vector<float>{3, 2, 0.5f}));

    // A write that fails keeps the edit marked, so the next save writes it.
    ASSERT_TRUE(filters.AddLayer(9));
    std::filesystem::remove(file);
    // A folder now has the file's name, so the write cannot succeed, and the entry inside keeps
    // the folder from being removed as an empty one.
    std::filesystem::create_directories(file / "blocker");
    EXPECT_FALSE(filters.Save(*store, 1));
    EXPECT_TRUE(filters.IsModified());
}

TEST(W8AutomapFiltersTest, SectionImagesRestoreTheSection) {
    W8AutomapFilters filters = Parsed("[00]\r\nLAYER=1.25\r\nlava\r\n\r\n[01]\r\n", 2);
    // The image and the change count are taken before the edits, so that both can be compared with
    // the state after them.
    const std::vector<std::uint8_t> image = filters.SectionImage();
    const std::uint64_t count = filters.GetChangeCount();
    filters.RemoveLayer(0);
    filters.AddExclusion(L"snow \u00e9");
    EXPECT_GT(filters.GetChangeCount(), count);
    const std::vector<std::uint8_t> edited = filters.SectionImage();
    ASSERT_TRUE(filters.RestoreSectionImage(image));
    EXPECT_EQ(filters.Sections()[0], (AutomapFilterSection{{1.25f}, {L"lava"}}));
    // Restoring works in both directions: the first image undoes the edits, this one brings them
    // back, including the non-ASCII letter.
    ASSERT_TRUE(filters.RestoreSectionImage(edited));
    EXPECT_EQ(filters.Sections()[0], (AutomapFilterSection{{}, {L"lava", L"snow \u00e9"}}));
    // Damaged images change nothing.
    for (std::size_t cut = 1; cut < image.size(); ++cut)
        EXPECT_FALSE(filters.RestoreSectionImage({image.begin(), image.begin() + std::ptrdiff_t(cut)}))
            << cut;
    // As a little-endian 32-bit number these bytes are 2147483647, with nothing behind it.
    EXPECT_FALSE(filters.RestoreSectionImage({0xFF, 0xFF, 0xFF, 0x7F}));
    // The two exclusions come from the last good restore, so a refused image has not changed the
    // section halfway.
    EXPECT_EQ(filters.Sections()[0].exclusions.size(), 2u);
}

} // namespace
