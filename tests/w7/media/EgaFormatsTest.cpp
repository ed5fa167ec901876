/*
 * Checks the conversion between EGA bit planes and images with one palette index per pixel, for
 * font glyphs, portraits and full screens. Most tests build the plane bytes with separate fixture
 * code from a pixel formula, then compare what the reader gives or the writer produces, so both
 * directions are held to the same layout. Writes change the caller's byte vector in place, and the
 * tests also look at the bytes around the changed part. Bad indexes, sizes and short data must be
 * refused.
 */
#include "MediaTestSupport.h"

#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/EgaFormats.h"

#include <gtest/gtest.h>

using fixtures::Bytes;
using fixtures::MakeFrame;
using fixtures::PixelFrame;

TEST(EgaFormats, PlaneConversionRoundTripsBothLayouts) {
    // A different slope in x and y makes swapped axes or exchanged planes show up as wrong pixels.
    const PixelFrame portrait = MakeFrame(24, 24, [](int x, int y) { return (x * 7 + y * 3) % 16; });
    const Bytes cells = fixtures::BuildEgaCells(portrait, false);
    IndexedImage pixels;
    ASSERT_TRUE(EgaPlanesToPixels(pixels, cells.data(), cells.size(), 24, 24, false, 0, false));
    EXPECT_EQ(pixels, ToImage(portrait));
    Bytes back(cells.size(), 0);
    PixelsToEgaPlanes(back.data(), 24, 24, false, 0, pixels, false);
    EXPECT_EQ(back, cells);

    const PixelFrame screen = MakeFrame(320, 200, [](int x, int y) { return (x / 3 + y) % 16; });
    const Bytes linear = fixtures::BuildEgaScreen(screen);
    ASSERT_EQ(linear.size(), kEgaScreenBytes);
    ASSERT_TRUE(LoadEgaScreenImage(linear, pixels));
    EXPECT_EQ(pixels, ToImage(screen));
    // A plane of the screen is 320 * 200 / 8 = 8000 bytes with a gap of 192 after it. Taking off
    // 193, one more than a gap, leaves the last plane incomplete, so the data is refused.
    EXPECT_FALSE(EgaPlanesToPixels(pixels, linear.data(), linear.size() - 193, 320, 200, false, 192, true));
}

TEST(EgaFormats, OnePlaneGlyphsDecodeToZeroAndOne) {
    // Three glyphs of 8 bytes, one bit per pixel: all set, all clear, and only the top left pixel,
    // as 0x80 is the leftmost bit.
    const Bytes font = fixtures::ByteBuilder().fill(8, 0xFF).fill(8, 0x00).u8(0x80).fill(7, 0).take();
    EXPECT_EQ(CountEgaFontGlyphs(font, true), 3);
    // With four planes a glyph takes 8 * 4 = 32 bytes, more than the 24 given here.
    EXPECT_EQ(CountEgaFontGlyphs(font, false), 0);
    IndexedImage glyph;
    ASSERT_TRUE(LoadEgaFontGlyph(font, 0, true, glyph));
    EXPECT_EQ(glyph, IndexedImage(8, 8, 1));
    ASSERT_TRUE(LoadEgaFontGlyph(font, 1, true, glyph));
    EXPECT_EQ(glyph, IndexedImage(8, 8, 0));
    ASSERT_TRUE(LoadEgaFontGlyph(font, 2, true, glyph));
    EXPECT_EQ(glyph.At(0, 0), 1);
    EXPECT_EQ(glyph.At(1, 0), 0);
    std::wstring error;
    EXPECT_FALSE(LoadEgaFontGlyph(font, 3, true, glyph, &error));
    EXPECT_FALSE(error.empty());

    // The icon strip draws palette entries 0 and 1 in cells of 2 * margin + 8 * zoom.
    const Palette palette = TestPalette();
    // A cell is 2 * 1 + 8 * 2 = 18 wide. The glyph starts at the cell's left edge, so column 0 is
    // drawn and column 17, the last of the first cell, is margin in the mask colour.
    const RgbImage strip = BuildEgaIconStrip(font, 1, 2, 2, true, palette);
    EXPECT_EQ(strip.Width(), 3 * 18);
    EXPECT_EQ(strip.Height(), 20);
    EXPECT_EQ(strip.At(0, 0), palette.At(1));
    EXPECT_EQ(strip.At(18, 0), palette.At(0));
    EXPECT_EQ(strip.At(17, 0), kItemIconMask);
}

TEST(EgaFormats, GlyphsAndPortraitsAreWrittenInPlace) {
    const PixelFrame a = MakeFrame(8, 8, [](int x, int y) { return (x + y) % 16; });
    const PixelFrame b = MakeFrame(8, 8, [](int x, int) { return 15 - x; });
    Bytes font = fixtures::BuildEgaCells(a, false);
    const Bytes second = fixtures::BuildEgaCells(b, false);
    font.insert(font.end(), second.begin(), second.end());
    // Exchanges the glyph with the one after it, which is why the call for index 1, the last,
    // fails below.
    ASSERT_TRUE(SwapEgaGlyphs(font, 0, false));
    Bytes swapped = second;
    const Bytes first = fixtures::BuildEgaCells(a, false);
    swapped.insert(swapped.end(), first.begin(), first.end());
    EXPECT_EQ(font, swapped);
    EXPECT_FALSE(SwapEgaGlyphs(font, 1, false));

    // Portraits keep values 0-15; higher bits are dropped.
    Bytes portraits(3 * kEgaPortraitBytes, 0xAA);
    // Adding 16 sets a fifth bit that four planes can't hold, so the values read back are the same
    // without it.
    const PixelFrame face = MakeFrame(24, 24, [](int x, int y) { return 16 + (x ^ y) % 16; });
    ASSERT_TRUE(SaveEgaPortrait(portraits, 1, ToImage(face)));
    IndexedImage back;
    ASSERT_TRUE(LoadEgaPortrait(portraits, 1, back));
    EXPECT_EQ(back, ToImage(MakeFrame(24, 24, [](int x, int y) { return (x ^ y) % 16; })));
    EXPECT_EQ(portraits[0], 0xAA); // the neighbours are untouched
    EXPECT_EQ(portraits[2 * kEgaPortraitBytes], 0xAA);
    // Index 3 is one past the last portrait, and the next call offers an image that is not 24 x
    // 24; neither may be written.
    EXPECT_FALSE(SaveEgaPortrait(portraits, 3, ToImage(face)));
    EXPECT_FALSE(SaveEgaPortrait(portraits, 0, IndexedImage(8, 8)));
}

TEST(EgaFormats, CountsPortraitsWithAFullInteger) {
    // A portrait takes 24 * 24 / 2 = 288 bytes. A count of 300 doesn't fit in a byte, and the
    // incomplete third portrait below is not counted.
    EXPECT_EQ(CountEgaPortraits(Bytes(288 * 300)), 300);
    EXPECT_EQ(CountEgaPortraits(Bytes(288 * 2 + 287)), 2);
}

TEST(EgaFormats, ScreenSaveZeroesTheGapsAndKeepsTheTail) {
    const PixelFrame screen = MakeFrame(320, 200, [](int x, int y) { return (x + y) % 16; });
    // The gaps hold 0x77 and three extra bytes follow the screen. Saving must replace the pixels,
    // set the gaps to 0 and leave those three bytes at the end.
    Bytes file = fixtures::BuildEgaScreen(MakeFrame(320, 200, [](int, int) { return 5; }), 0x77);
    file.insert(file.end(), {1, 2, 3});
    ASSERT_TRUE(SaveEgaScreenImage(file, ToImage(screen)));
    Bytes expected = fixtures::BuildEgaScreen(screen, 0);
    expected.insert(expected.end(), {1, 2, 3});
    EXPECT_EQ(file, expected);
    Bytes tooShort(100);
    IndexedImage pixels;
    EXPECT_FALSE(LoadEgaScreenImage(tooShort, pixels));
}
