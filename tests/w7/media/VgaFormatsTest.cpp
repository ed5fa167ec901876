/*
 * Checks the readers and writers for VGA fonts, screens, portraits and wall sets against files
 * built in memory. The tests make a file from known pixel frames, run a load, save or swap on it,
 * then compare the outcome with those frames or with a second file built from the frames expected
 * afterwards. Comparing whole byte vectors also covers headers, width tables and neighbouring
 * images. Damaged input is made by changing or cutting bytes. Steps within a test often share one
 * buffer, so later expectations depend on the edits before them.
 */
#include "MediaTestSupport.h"

#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/VgaFormats.h"

#include <gtest/gtest.h>

using fixtures::Bytes;
using fixtures::MakeFrame;
using fixtures::PixelFrame;

namespace {

// Sets every fourth pixel of a row to 84 and the rest to 0, the two values a loaded text glyph is
// expected to hold. The seed shifts the pattern: in row 0 the first set pixel is x = 0 for seed 0
// and x = 1 for seed 1 (3 + 0 + 1 = 4), so glyphs with neighbouring seeds differ.
PixelFrame TextGlyph(int width, int height, int seed) {
    return MakeFrame(width, height, [&](int x, int y) { return (x * 3 + y + seed) % 4 == 0 ? 84 : 0; });
}

} // namespace

TEST(VgaFormats, TextFontGlyphsOfTenPixelsUseTwoBytesARow) {
    const std::vector<PixelFrame> glyphs = {TextGlyph(10, 6, 0), TextGlyph(10, 6, 1)};
    Bytes font = fixtures::BuildVgaTextFont(10, 6, glyphs, {7, 9}, false);
    VgaFontHeader header;
    ASSERT_TRUE(ReadVgaFontHeader(font, VgaFontKind::Text, header));
    // At one bit a pixel, 10 pixels need 2 bytes, and 6 rows of them make 12.
    EXPECT_EQ(header.glyphSize, 12u);
    EXPECT_EQ(header.widths, (std::vector<std::uint8_t>{7, 9}));
    EXPECT_FALSE(header.doubleCopy);
    IndexedImage glyph;
    ASSERT_TRUE(LoadVgaFont(font, 1, glyph));
    EXPECT_EQ(glyph, ToImage(glyphs[1]));

    // The low six bits of each row's second byte are ignored and written as zero.
    Bytes noisy = font;
    // Glyph 0 starts at 272, so this is the second byte of its first row. Pixels 8 and 9 sit in
    // the top two bits, which 0x3F leaves alone.
    noisy[272 + 1] |= 0x3F;
    ASSERT_TRUE(LoadVgaFont(noisy, 0, glyph));
    EXPECT_EQ(glyph, ToImage(glyphs[0]));
    // Width 7 is what glyph 0 already has, so clearing the padding is the only change and the file
    // must equal the original again.
    ASSERT_TRUE(SaveVgaFont(noisy, 0, glyph, 7));
    EXPECT_EQ(noisy, font);
}

TEST(VgaFormats, SavingATextGlyphUpdatesBothCopiesAndItsWidth) {
    const std::vector<PixelFrame> glyphs = {TextGlyph(8, 4, 0), TextGlyph(8, 4, 1), TextGlyph(8, 4, 2)};
    Bytes font = fixtures::BuildVgaTextFont(8, 4, glyphs, {3, 4, 5}, true);
    // Slot 1 receives the pixels of glyph 2 and a new width. The expected file is built with both
    // copies, so updating just one of them fails the comparison.
    ASSERT_TRUE(SaveVgaFont(font, 1, ToImage(glyphs[2]), 6));
    EXPECT_EQ(font, fixtures::BuildVgaTextFont(8, 4, {glyphs[0], glyphs[2], glyphs[2]}, {3, 6, 5}, true));

    // The index names the first of two neighbours. Widths travel with their pixels: {3, 6, 5}
    // becomes {6, 3, 5}.
    ASSERT_TRUE(SwapVgaFontGlyphs(font, 0));
    EXPECT_EQ(font, fixtures::BuildVgaTextFont(8, 4, {glyphs[2], glyphs[0], glyphs[2]}, {6, 3, 5}, true));
    // Slot 2 is the last one and has no following glyph to trade with.
    EXPECT_FALSE(SwapVgaFontGlyphs(font, 2));
}

TEST(VgaFormats, IconFontsReadWriteAndAppend) {
    // Holds the values 0 to 80 once each, so a shifted or transposed read cannot pass.
    const PixelFrame a = MakeFrame(9, 9, [](int x, int y) { return x * 9 + y; });
    const PixelFrame b = MakeFrame(9, 9, [](int x, int) { return x == 4 ? 255 : 30; });
    Bytes font = fixtures::BuildVgaIconFont(9, 9, {a, b});
    IndexedImage icon;
    ASSERT_TRUE(LoadW7IconFont(font, 1, icon));
    EXPECT_EQ(icon, ToImage(b));
    ASSERT_TRUE(SwapW7Icons(font, 0));
    EXPECT_EQ(font, fixtures::BuildVgaIconFont(9, 9, {b, a}));

    // Index -1 appends: the count byte and the length field grow by one glyph.
    ASSERT_TRUE(SetVgaFontGlyph(font, a.pixels, -1));
    EXPECT_EQ(font[5], 3);
    // The length is stored low byte first: 272 + 243 = 515, so byte 12 holds 3 and byte 13 holds
    // 2.
    EXPECT_EQ(font[12] | (font[13] << 8), 272 + 3 * 81);
    ASSERT_TRUE(LoadW7IconFont(font, 2, icon));
    EXPECT_EQ(icon, ToImage(a));

    const Palette palette = TestPalette();
    const RgbImage strip = BuildVgaIconStrip(font, 1, 1, 2, palette);
    // A cell is 9 pixels at double size plus a one-pixel margin on both sides, 18 + 2 = 20, and
    // the font now has three icons.
    EXPECT_EQ(strip.Width(), 3 * 20);
    EXPECT_EQ(strip.Height(), 20);
    EXPECT_EQ(strip.At(1 + 2 * 4, 1), kItemIconMask); // icon 0 (b) has transparent column 4
    EXPECT_EQ(strip.At(1, 1), palette.At(30));
}

TEST(VgaFormats, RefusesFontsThatDoNotFitTheirFile) {
    // One 81-byte glyph behind 272 bytes of header and tables ends the file at 353, the 0x161 of
    // the second message.
    Bytes font = fixtures::BuildVgaIconFont(9, 9, {MakeFrame(9, 9, [](int, int) { return 1; })});
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        const wchar_t* message;
    };
    // 129 glyphs would overrun the file as well, yet the count is what gets reported, so that
    // limit is tested before the end of the data. Two glyphs would end at 272 + 162 = 434, or
    // 0x1B2.
    for (const Case& c :
         {Case{"more than 128 glyphs", 5, 129,
               L"the font claims 129 glyphs; at most 128 fit its width table"},
          Case{"glyphs past the end", 5, 2,
               L"2 glyphs of 81 bytes end at 0x1B2, past the end of the file at 0x161"},
          Case{"glyphs smaller than their pixels", 10, 80, L"glyphs of 80 bytes cannot hold 9x9 pixels"}}) {
        Bytes damaged = font;
        damaged[c.offset] = c.value;
        IndexedImage icon;
        std::wstring error;
        EXPECT_FALSE(LoadW7IconFont(damaged, 0, icon, &error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
    EXPECT_FALSE(SetVgaFontGlyph(font, Bytes(10), -1)); // fewer bytes than a glyph
    Bytes tooShort(100);
    VgaFontHeader header;
    EXPECT_FALSE(ReadVgaFontHeader(tooShort, VgaFontKind::Icons, header));
}

TEST(VgaFormats, ScreensAreEither320x200Or640x400) {
    IndexedImage screen;
    // The byte count alone selects the shape: 320 * 200 = 64000 and 640 * 400 = 256000.
    for (auto [size, width, height] : {std::tuple{64000, 320, 200}, std::tuple{256000, 640, 400}}) {
        ASSERT_TRUE(LoadVgaScreenImage(Bytes(std::size_t(size), 9), screen));
        EXPECT_EQ(screen.Width(), width);
        EXPECT_EQ(screen.Height(), height);
    }
    std::wstring error;
    EXPECT_FALSE(LoadVgaScreenImage(Bytes(64001), screen, &error));
    EXPECT_FALSE(error.empty());
    Bytes file(64000, 1);
    // Saving, unlike loading, accepts a file with a byte behind the picture. The 64000 pixels are
    // replaced and the 42 has to survive.
    file.push_back(42);
    ASSERT_TRUE(SaveVgaScreenImage(file, IndexedImage(320, 200, 3)));
    EXPECT_EQ(file[0], 3);
    EXPECT_EQ(file.back(), 42);
    EXPECT_FALSE(SaveVgaScreenImage(file, IndexedImage(100, 100)));
}

TEST(VgaFormats, PortraitsAreSizedByTheirHeaderFile) {
    const std::vector<PixelFrame> faces = {MakeFrame(4, 3, [](int x, int) { return x; }),
                                           MakeFrame(4, 3, [](int, int y) { return 100 + y; })};
    Bytes portraits = fixtures::ConcatFrames(faces);
    VgaPortraitSize size;
    // The header supplies 4x3, and the count follows from the length of the portrait file: 24 / 12
    // = 2.
    ASSERT_TRUE(GetPortraitCount(fixtures::BuildVgaPortraitHeader(4, 3), portraits.size(), size));
    EXPECT_EQ(size.count, 2);
    IndexedImage face;
    ASSERT_TRUE(LoadPortraitFile(portraits, size, 1, face));
    EXPECT_EQ(face, ToImage(faces[1]));
    EXPECT_FALSE(LoadPortraitFile(portraits, size, 2, face));
    std::wstring error;
    VgaPortraitSize none;
    EXPECT_FALSE(GetPortraitCount(Bytes(12), portraits.size(), none, &error));
    EXPECT_EQ(error,
              L"the portrait header file is cut short: the header of 16 bytes at 0x0 ends past the end "
              L"of the data at 0xC");
    ASSERT_TRUE(SwapPortraits(portraits, size, 0));
    EXPECT_EQ(portraits, fixtures::ConcatFrames({faces[1], faces[0]}));
}

TEST(VgaFormats, PortraitZoomFourShadesAlongThePaletteRamp) {
    const Palette palette = TestPalette();
    RgbImage canvas = GetPortraitBitmap(IndexedImage(1, 1, 16), 4, kPictureBackground, palette);
    ASSERT_EQ(canvas.Width(), 4);
    // 16 starts a ramp: its upper-left quarter keeps its own colour; the lower-right takes entry 17.
    EXPECT_EQ(canvas.At(0, 0), palette.At(16));
    EXPECT_EQ(canvas.At(0, 3), palette.At(16));
    EXPECT_EQ(canvas.At(3, 0), palette.At(16));
    EXPECT_EQ(canvas.At(3, 3), palette.At(17));
    // 20 lies inside a ramp, so both neighbours appear: 19 in the upper-left quarter and 21 in the
    // lower-right.
    canvas = GetPortraitBitmap(IndexedImage(1, 1, 20), 4, kPictureBackground, palette);
    EXPECT_EQ(canvas.At(0, 0), palette.At(19));
    EXPECT_EQ(canvas.At(2, 2), palette.At(21));
    canvas = GetPortraitBitmap(IndexedImage(1, 1, 15), 4, kPictureBackground, palette); // 15 ends a ramp
    EXPECT_EQ(canvas.At(0, 0), palette.At(14));
    EXPECT_EQ(canvas.At(3, 3), palette.At(15));

    // Transparent pixels: background as a plain block, or untouched (black) with RGB(3, 4, 5).
    canvas = GetPortraitBitmap(IndexedImage(1, 1, 255), 4, kPictureBackground, palette);
    EXPECT_EQ(canvas.At(0, 0), kPictureBackground);
    EXPECT_EQ(canvas.At(3, 3), kPictureBackground);
    canvas = GetPortraitBitmap(IndexedImage(2, 1, 255), 2, kPortraitNoBackground, palette);
    EXPECT_EQ(canvas.Width(), 4);
    EXPECT_EQ(canvas.At(3, 1), Colour{});
    EXPECT_EQ(GetGoldPortraitBitmapName(3, 1), L"\\RES\\BITS\\PCA\\pc3.bmp");
    EXPECT_EQ(GetGoldPortraitBitmapName(3, 2), L"\\RES\\BITS\\PCB\\pc3.bmp");
}

TEST(VgaFormats, WallSetImagesAreFoundByParagraphAndChecked) {
    // The images take 80 and 24 bytes. Image 0 starts at 16, image 1 at 96, a multiple of 16 as
    // paragraph addressing needs, and the file ends at 120, or 0x78.
    const std::vector<PixelFrame> images = {MakeFrame(16, 5, [](int x, int y) { return x + y; }),
                                            MakeFrame(8, 3, [](int x, int) { return 200 + x; })};
    Bytes file = fixtures::BuildWallSet(images);
    EXPECT_EQ(CountWallSetImages(file), 2);
    IndexedImage image;
    ASSERT_TRUE(LoadWallSetImage(file, 1, image));
    EXPECT_EQ(image, ToImage(images[1]));
    const PixelFrame changed = MakeFrame(8, 3, [](int, int) { return 1; });
    ASSERT_TRUE(SaveWallSetImage(file, 1, ToImage(changed)));
    EXPECT_EQ(file, fixtures::BuildWallSet({images[0], changed}));
    EXPECT_FALSE(SaveWallSetImage(file, 0, ToImage(changed))); // wrong size for image 0

    Bytes truncated(file.begin(), file.end() - 1);
    std::wstring error;
    EXPECT_FALSE(LoadWallSetImage(truncated, 1, image, &error));
    EXPECT_EQ(error, L"image 1 of 2 ends at 0x78, past the end of the file at 0x77");
    Bytes lying = file;
    // The raised count lets index 20 pass the range check, so the refusal has to come from its
    // table entry lying at 0x7C, beyond the 0x78 bytes present.
    lying[0] = 50; // more images than the table holds
    EXPECT_FALSE(LoadWallSetImage(lying, 20, image, &error));
    EXPECT_EQ(error,
              L"the entry of image 20 of 50 is cut short: offset 0x7C lies past the end of the data at 0x78");
}
