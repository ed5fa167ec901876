/*
 * Checks the helpers that draw palette images on RGB canvases, blit, overlay, recolour and fade
 * bitmaps, and the code that writes and reads BMP files. The drawing tests use small images whose
 * results can be worked out by hand, so a wrong pixel points to a single rule. The file tests work
 * in temporary folders: exported bitmaps are read back with FreeImage as an independent reader,
 * and the loaders are given good, damaged, absent and oversized files. The tests share no state
 * and can run in any order.
 */
#include "MediaTestSupport.h"

#include "platform/GamePath.h"
#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/BmpFile.h"
#include "w7/media/VgaFormats.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>

TEST(BitmapHelpers, TransparentIndexIsSkippedUnlessEveryPixelIsDrawn) {
    const Palette palette = TestPalette();
    const IndexedImage block(2, 2, 255);
    // Each pixel becomes a 3 x 3 cell, so the 2 x 2 block fills 6 x 6. All its pixels have the
    // transparent index 255, and with the last flag false none is drawn, which leaves plain
    // background.
    RgbImage canvas = IndexedToRgb(block, 3, IndexedDrawing{palette, 255, false}, kPictureBackground);
    EXPECT_EQ(canvas, RgbImage(6, 6, kPictureBackground));
    canvas = IndexedToRgb(block, 3, IndexedDrawing{palette, 255, true}, kPictureBackground);
    EXPECT_EQ(canvas, RgbImage(6, 6, palette.At(255)));
}

TEST(BitmapHelpers, DrawsOnlyTheCellsOfTheAreaAsked) {
    const Palette palette = TestPalette();
    IndexedImage block(4, 3);
    // The values 10 * y + x differ from cell to cell, so a colour on the canvas tells which cell
    // was drawn there.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            block.Set(x, y, std::uint8_t(10 * y + x));
    const IndexedDrawing all{palette, 255, true};
    RgbImage canvas(40, 30);
    // These areas begin exactly at the right and the bottom edge, x = 40 = 4 * 10 and y = 30 = 3 *
    // 10. The edge itself is outside, so nothing may be drawn and the returned rectangle is empty.
    EXPECT_TRUE(DrawIndexedPixelsInRect(canvas, PixelRect{40, 0, 50, 10}, 0, 0, block, 10, all).IsEmpty());
    EXPECT_TRUE(DrawIndexedPixelsInRect(canvas, PixelRect{0, 30, 10, 40}, 0, 0, block, 10, all).IsEmpty());
    EXPECT_EQ(canvas, RgbImage(40, 30));
    // The whole block: at most width columns and height rows.
    EXPECT_EQ(DrawIndexedPixelsInRect(canvas, PixelRect{0, 0, 40, 30}, 0, 0, block, 10, all),
              (PixelRect{0, 0, 40, 30}));
    // A small area scrolled by (10, 0) redraws the cells from column 1 on, up to two beyond the area.
    RgbImage scrolled(40, 30);
    // The scroll of 10 is one cell at zoom 10. Drawing goes by whole cells, so the 5 x 5 area
    // gives a changed rectangle of 20 x 20.
    EXPECT_EQ(DrawIndexedPixelsInRect(scrolled, PixelRect{0, 0, 5, 5}, 10, 0, block, 10, all),
              (PixelRect{0, 0, 20, 20})); // columns 1-2 and rows 0-1
    // Canvas x = 0 shows column 1 of row 0 after the scroll, whose value is 10 * 0 + 1 = 1.
    EXPECT_EQ(scrolled.At(0, 0), palette.At(1));
}

TEST(BitmapHelpers, BlitClipsToTheTargetAndClearsWithTheTransparentIndex) {
    IndexedImage source(6, 2, 7);
    source.Set(5, 1, 9);
    IndexedImage target(4, 4, 1);
    // At offset (-2, 1) source columns 2 to 5 land on target columns 0 to 3, and source rows 0 and
    // 1 on target rows 1 and 2. The 9 at (5, 1) so arrives at (3, 2), and the target outside those
    // rows is cleared to 255.
    BlitIndexedPixels(target, source, -2, 1, true, 255);
    EXPECT_EQ(target.At(0, 0), 255);
    EXPECT_EQ(target.At(0, 1), 7);
    EXPECT_EQ(target.At(3, 2), 9);
    EXPECT_EQ(target.At(3, 3), 255);
}

TEST(BitmapHelpers, CombinationsKeepTheKeyColour) {
    const Colour key = MakeColour(1, 2, 3);
    RgbImage target(2, 1, MakeColour(50, 60, 70));
    // Pixel 0 of the source has the key colour and must leave the target's pixel showing; pixel 1
    // replaces it.
    RgbImage source(2, 1, key);
    source.Set(1, 0, MakeColour(200, 100, 0));
    OverlayBitmap(target, source, key);
    EXPECT_EQ(target.At(0, 0), MakeColour(50, 60, 70));
    EXPECT_EQ(target.At(1, 0), MakeColour(200, 100, 0));

    RgbImage bitmap(2, 1, key);
    bitmap.Set(1, 0, MakeColour(10, 20, 30));
    // Mode 1 exchanges red and blue: (10, 20, 30) becomes (30, 20, 10). The key pixel is passed
    // over, as otherwise it would stop matching the key.
    RecolorBitmap(bitmap, 1, 0, 0, 2, 1, key);
    EXPECT_EQ(bitmap.At(0, 0), key);
    EXPECT_EQ(bitmap.At(1, 0), MakeColour(30, 20, 10));
    // Works on the result of the call above, not on the first colour: from (30, 20, 10) only green
    // changes, to 30.
    RecolorBitmap(bitmap, 0, 0, 0, 2, 1, key);
    EXPECT_EQ(bitmap.At(1, 0), MakeColour(30, 30, 10));

    const RgbImage icon(1, 1, MakeColour(200, 0, 100));
    EXPECT_EQ(FadeIcon(icon, MakeColour(0, 100, 0), 100).At(0, 0), MakeColour(200, 0, 100));
    EXPECT_EQ(FadeIcon(icon, MakeColour(0, 100, 0), 0).At(0, 0), MakeColour(0, 100, 0));
    // The last argument is the icon's share in percent. At 50 each channel is the mean: (200 + 0)
    // / 2 = 100, (0 + 100) / 2 = 50 and (100 + 0) / 2 = 50.
    EXPECT_EQ(FadeIcon(icon, MakeColour(0, 100, 0), 50).At(0, 0), MakeColour(100, 50, 50));
}

TEST(BmpFile, ExportedBitmapsOpenInFreeImageWithTheSamePixels) {
    RgbImage image(5, 3); // a width whose 24-bit rows need padding
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.Set(x, y, MakeColour(40 * x, 80 * y, 7 + x * y));
    const std::string folder = fixtures::MakeTempFolder("w7media_bmp");
    for (int bits : {24, 32}) {
        const std::filesystem::path path =
            std::filesystem::path(folder) / ("frame" + std::to_string(bits) + ".bmp");
        ASSERT_TRUE(SaveBitmapToBmpFile(path, image, nullptr, bits));
        const std::vector<std::uint8_t> bytes = fixtures::ReadFile(path.string());
        // BMP rows are padded to a multiple of 4 bytes: 5 * 3 = 15 becomes 16, while 5 * 4 = 20
        // needs nothing. With 54 header bytes the files have 54 + 48 = 102 and 54 + 60 = 114
        // bytes.
        const std::size_t stride = bits == 24 ? 16 : 20;
        EXPECT_EQ(bytes.size(), 54 + stride * 3) << bits;
        // Byte 10 is the low byte of the offset to the pixels; 54 = 14 + 40 means they follow the
        // two headers directly.
        EXPECT_EQ(bytes[10], 54) << bits; // no colour table

        FIBITMAP* loaded = FreeImage_Load(FIF_BMP, path.c_str(), 0);
        ASSERT_NE(loaded, nullptr) << bits;
        EXPECT_EQ(FreeImage_GetWidth(loaded), 5u);
        EXPECT_EQ(FreeImage_GetHeight(loaded), 3u);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                RGBQUAD c;
                // FreeImage counts rows from the bottom.
                ASSERT_TRUE(FreeImage_GetPixelColor(loaded, unsigned(x), unsigned(2 - y), &c));
                EXPECT_EQ(MakeColour(c.rgbRed, c.rgbGreen, c.rgbBlue), image.At(x, y))
                    << bits << " " << x << "," << y;
            }
        }
        // The bitmap from FreeImage_Load belongs to the caller, so it is released before the next
        // depth is loaded.
        FreeImage_Unload(loaded);
    }
    EXPECT_EQ(MakeFrameExportName(L"monster", 3, L".bmp"), L"monster_frm03.bmp");
    std::wstring error;
    // The folder "missing" does not exist, so the file can't be created; the call must return
    // false and fill in the message.
    EXPECT_FALSE(SaveBitmapToBmpFile(std::filesystem::path(folder) / "missing" / "x.bmp", image, &error));
    EXPECT_FALSE(error.empty());
}

TEST(BmpFile, GoldPortraitBitmapsAreReadFromTheGameFolder) {
    RgbImage portrait(3, 2, MakeColour(10, 20, 30));
    // One pixel off the centre differs from the rest, so a picture read upside down or mirrored
    // would not compare equal.
    portrait.Set(2, 1, MakeColour(200, 100, 50));
    const std::string game = fixtures::MakeTempFolder("gold-portraits");
    fixtures::WriteFile(game + "/Res/Bits/PCA/PC4.BMP", EncodeBmp(portrait, 24));
    // Four bytes have the BMP signature but no complete header. Asking for folder number 2 below
    // reaches this file, number 1 the good one.
    fixtures::WriteFile(game + "/Res/Bits/pcb/pc4.bmp", {'B', 'M', 0, 0});

    RgbImage read;
    ASSERT_TRUE(LoadGoldPortraitBitmap(vl::PathText(std::filesystem::path(game)), 4, 1, read));
    EXPECT_EQ(read, portrait);
    EXPECT_FALSE(LoadGoldPortraitBitmap(vl::PathText(std::filesystem::path(game)), 4, 2, read)); // damaged
    EXPECT_FALSE(LoadGoldPortraitBitmap(vl::PathText(std::filesystem::path(game)), 5, 1, read)); // missing
    EXPECT_FALSE(LoadGoldPortraitBitmap(vl::PathText(std::filesystem::path(game)), -1, 1, read));
}

TEST(BmpFile, APictureLargerThanTheEditorTakesIsRefusedFromItsHeader) {
    // A 54-byte file whose header asks for 60000 x 60000 pixels: refused before any pixel is allocated.
    const std::string folder = fixtures::MakeTempFolder("w7media_bmp_huge");
    fixtures::ByteBuilder header;
    // The 14-byte file header, followed by the 40-byte info header. At 24 bits the size asked for
    // would need 60000 * 60000 * 3 bytes, over 10 GB.
    header.u8('B').u8('M').u32(0).u32(0).u32(54);
    header.u32(40).i32(60000).i32(60000).u16(1).u16(24).u32(0).u32(0).u32(2835).u32(2835).u32(0).u32(0);
    fixtures::WriteFile(folder + "/huge.bmp", header.take());
    RgbImage image;
    EXPECT_FALSE(LoadBitmapFile(folder + "/huge.bmp", image));

    // A small picture goes through the same loader, which shows that the size was the reason for
    // the refusal and not the folder or the format.
    RgbImage small(3, 2);
    small.Set(2, 1, Colour{10, 20, 30});
    fixtures::WriteFile(folder + "/small.bmp", EncodeBmp(small, 24));
    ASSERT_TRUE(LoadBitmapFile(folder + "/small.bmp", image));
    EXPECT_EQ(image.At(2, 1), (Colour{10, 20, 30}));
}
