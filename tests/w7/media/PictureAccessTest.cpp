/*
 * Checks the functions that name a picture's file, count and choose its frames, and turn frames
 * and symbol glyphs into RGB images. The picture files and fonts are built in memory, and random
 * choices come from a generator with a fixed seed. Frames are mostly filled with one palette
 * index, so a colour in the result tells which frame or glyph it came from.
 */
#include "MediaTestSupport.h"

#include "w7/media/PictureAccess.h"

#include <gtest/gtest.h>

#include <set>

using fixtures::MakeFrame;

// The number in a name is padded to two digits, and longer numbers stay whole. The frame count
// depends on picture and game: from 6, picture 43 gives 4 in Gold and 5 in the DOS game, while a
// count of 0 stays 0.
TEST(PictureAccess, NamesAndFrameCounts) {
    EXPECT_EQ(GetPictureFileName(7), L"MON07.PIC");
    EXPECT_EQ(GetPictureFileName(123), L"MON123.PIC");
    EXPECT_EQ(GetMonsterPictureFrameCount(43, MediaGame::W7Gold, 6), 4);
    EXPECT_EQ(GetMonsterPictureFrameCount(43, MediaGame::W7Dos, 6), 5);
    EXPECT_EQ(GetMonsterPictureFrameCount(48, MediaGame::W6, 6), 5);
    EXPECT_EQ(GetMonsterPictureFrameCount(10, MediaGame::W6, 6), 6);
    EXPECT_EQ(GetMonsterPictureFrameCount(42, MediaGame::W6, 0), 0);
}

// The three pictures draw from one generator in turn, 200 times each. A std::set is ordered, so
// its first and last elements give the lowest and highest frame chosen.
TEST(PictureAccess, RandomFramesFollowTheGeneratorOfTheGame) {
    vl::MsvcRand rand(1);
    std::set<int> frames15, frames38, frames9;
    for (int i = 0; i < 200; ++i) {
        frames15.insert(GetRandomW7PictureFrame(15, nullptr, rand));
        frames38.insert(GetRandomW6PictureFrame(38, rand));
        frames9.insert(GetRandomW6PictureFrame(9, rand));
    }
    EXPECT_EQ(frames15, (std::set<int>{0, 6}));
    EXPECT_EQ(frames38, (std::set<int>{21}));
    EXPECT_EQ(*frames9.begin(), 2);
    EXPECT_EQ(*frames9.rbegin(), 11);

    // The first values of seed 1 are 41, 18467, 6334: picture 12 takes r % 8, picture 1 r % count.
    vl::MsvcRand seeded(1);
    EXPECT_EQ(GetRandomW6PictureFrame(12, seeded), 41 % 8);
    // The second value is used here because the call above took the first: 18467 % 5 = 2. The
    // count comes from a callback, and a count of 0 must give frame 0 without dividing by it.
    EXPECT_EQ(GetRandomW7PictureFrame(
                  1, [] { return 5; }, seeded),
              18467 % 5);
    EXPECT_EQ(GetRandomW7PictureFrame(
                  1, [] { return 0; }, seeded),
              0);
}

TEST(PictureAccess, ComposesFramesOverTheFirst) {
    const Palette palette = TestPalette();
    const auto base = MakeFrame(8, 8, [](int, int) { return 10; });
    // Only column 0 is drawn; 255 is the index the file is built with as transparent, so from
    // column 1 on the base colour 10 shows through. Frame 1, filled with 30, is not in the list
    // and must not appear.
    const auto overlay = MakeFrame(8, 8, [](int x, int) { return x == 0 ? 20 : 255; });
    const auto unused = MakeFrame(8, 8, [](int, int) { return 30; });
    const fixtures::Bytes file = fixtures::BuildTiledPicFile({base, unused, overlay}, 255);
    const RgbImage composed =
        ComposePictureFrames(file, MediaGame::W7Dos, {0, 2}, 1, kPictureBackground, palette);
    ASSERT_EQ(composed.Width(), 8);
    EXPECT_EQ(composed.At(0, 0), palette.At(20));
    EXPECT_EQ(composed.At(1, 0), palette.At(10));
    // The file has frames 0 to 2, so one index past the end empties the whole composition, even
    // though frame 0 is valid.
    EXPECT_TRUE(ComposePictureFrames(file, MediaGame::W7Dos, {0, 3}, 1, kPictureBackground, palette).Empty());
    EXPECT_TRUE(GetPictureFileFrameBitmap(file, MediaGame::W7Dos, 3, 1, kPictureBackground, palette).Empty());
    EXPECT_EQ(GetPictureFileFrameBitmap(file, MediaGame::W7Dos, 1, 2, kPictureBackground, palette).At(0, 0),
              palette.At(30));
}

TEST(PictureAccess, SymbolStripsHoldFifteenSymbols) {
    const Palette palette = TestPalette();
    const Colour window = MakeColour(250, 250, 250);
    std::vector<fixtures::PixelFrame> glyphs;
    for (int i = 0; i < 120; ++i)
        glyphs.push_back(MakeFrame(8, 8, [&](int, int) { return i % 16; }));
    fixtures::Bytes wfont1;
    for (const auto& g : glyphs) {
        const fixtures::Bytes cell = fixtures::BuildEgaCells(g, false);
        wfont1.insert(wfont1.end(), cell.begin(), cell.end());
    }
    SymbolPatchGlyphs patch;
    patch.patch25Applied = true;
    const RgbImage w6 = BuildW6Symbols(wfont1, 16, patch, palette, window);
    EXPECT_EQ(w6.Width(), 15 * 16);
    // At 16 pixels a symbol, (15, 15) is the last pixel of symbol 0. Glyph i is filled with i %
    // 16, so glyph 38 shows as colour 6 and glyph 116 as colour 4.
    EXPECT_EQ(w6.At(15, 15), palette.At(38 % 16)); // symbol 0 is glyph 38 at zoom 2
    EXPECT_EQ(w6.At(3 * 16, 0), palette.At(116 % 16));
    EXPECT_EQ(w6.At(13 * 16, 0), window); // the patch glyph 5 was not given

    std::vector<fixtures::PixelFrame> icons;
    for (int i = 0; i < 15; ++i)
        icons.push_back(MakeFrame(9, 9, [&](int, int) { return 100 + i; }));
    patch.patch25Applied = false;
    const RgbImage w7 = BuildW7Symbols(fixtures::BuildVgaIconFont(9, 9, icons), 9, 1, patch, palette, window);
    EXPECT_EQ(w7.At(7 * 9, 0), palette.At(102)); // symbol 7 uses glyph 2 without the patch
    EXPECT_EQ(w7.At(13 * 9 + 6, 0), palette.At(70 - 42));
    EXPECT_EQ(w7.At(14 * 9 + 6, 0), palette.At(70 + 18));
    EXPECT_EQ(w7.At(14 * 9, 0), window);
    EXPECT_TRUE(BuildW7Symbols({}, 9, 1, patch, palette, window).Empty());
}
