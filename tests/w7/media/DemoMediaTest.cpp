/*
 * Writes the demo games' media into temporary folders and opens it with the program's own readers,
 * so the files made for the demos and the formats the readers accept can't drift apart unnoticed.
 * One test covers the W6 pictures, font, portraits and title screen; the other runs the W7 files
 * through the same steps for the DOS and the Gold game, sounds included. The checks look at
 * counts, sizes and a few pixels rather than whole images.
 */
#include "MediaTestSupport.h"

#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/GameFont.h"
#include "w7/media/PicFile.h"
#include "w7/media/VgaFormats.h"
#include "w7/media/W7Sound.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// The demo games' media must open with the program's own readers.
TEST(DemoMedia, W6PicturesFontsAndPortraitsOpen) {
    const std::string folder = fixtures::MakeTempFolder("w7media_demo_w6");
    fixtures::WriteW6DemoMedia(folder);
    const Palette palette = TestPalette();
    for (const char* name : {"MON00.PIC", "MON01.PIC", "MON02.PIC"}) {
        const fs::path path = fs::path(folder) / name;
        EXPECT_EQ(CountPicFrames(path, MediaGame::W6), 3) << name; // the save viewer's button shows frame 2
        IndexedImage pixels;
        std::wstring error;
        // Frames count from 0, so this loads the middle one of the three.
        ASSERT_TRUE(LoadPicFile(path, MediaGame::W6, 1, pixels, &error)) << name << Narrow(error);
        EXPECT_EQ(pixels.Width(), 32);
        EXPECT_EQ(pixels.At(0, 0), 255); // outside the creature
        // The fifth character of the name is the picture's digit, so the centre pixel is 2, 5 and
        // 8 for the three files. A reader that opened the wrong file would show here.
        EXPECT_EQ(pixels.At(16, 20), 2 + 3 * (name[4] - '0'));
    }
    const fixtures::Bytes wfont0 = fixtures::ReadFile(folder + "/wfont0.ega");
    GameFont font;
    ASSERT_TRUE(BuildW6GameFont(wfont0, palette, Colour{}, font));
    EXPECT_EQ(font.count, 128);
    EXPECT_EQ(CountEgaPortraits(fixtures::ReadFile(folder + "/wport1.ega")), 6);
    IndexedImage screen;
    EXPECT_TRUE(LoadEgaScreenImage(fixtures::ReadFile(folder + "/titlepag.ega"), screen));
}

TEST(DemoMedia, W7PicturesFontsPortraitsAndSoundsOpen) {
    for (bool gold : {false, true}) {
        const std::string folder = fixtures::MakeTempFolder(gold ? "w7media_demo_gold" : "w7media_demo_dos");
        fixtures::WriteW7DemoMedia(folder, gold);
        const MediaGame game = gold ? MediaGame::W7Gold : MediaGame::W7Dos;
        // Starts as unreadable, so the checks below pass only if the call really reports the kind.
        PicFileKind kind = kPicUnreadable;
        EXPECT_EQ(CountPicFrames(fs::path(folder) / "MON00.PIC", game, &kind), 3);
        EXPECT_EQ(kind, kPicTiled);
        // The folder holds both picture layouts: MON00 is tiled and MON02 is not, and the reader
        // must tell them apart by itself.
        EXPECT_EQ(CountPicFrames(fs::path(folder) / "MON02.PIC", game, &kind), 3);
        EXPECT_EQ(kind, kPicW7);
        IndexedImage pixels;
        ASSERT_TRUE(LoadPicFile(fs::path(folder) / "MON00.PIC", game, 2, pixels));
        EXPECT_EQ(pixels.Width(), 48);

        GameFont font;
        ASSERT_TRUE(
            BuildW7GameFont(fixtures::ReadFile(folder + "/vbfont2.vga"), TestPalette(), Colour{}, font));
        // The header is read separately because building the font doesn't tell the test whether
        // the file holds its data in two copies.
        VgaFontHeader header;
        EXPECT_TRUE(
            ReadVgaFontHeader(fixtures::ReadFile(folder + "/vbfont2.vga"), VgaFontKind::Text, header));
        EXPECT_TRUE(header.doubleCopy);
        ASSERT_TRUE(LoadW7IconFont(fixtures::ReadFile(folder + "/vcfont1.vga"), 31, pixels));
        VgaPortraitSize size;
        // The portrait file alone is not enough: the size of portdata.vga goes into working out
        // the portrait size and count.
        ASSERT_TRUE(GetPortraitCount(fixtures::ReadFile(folder + "/vcport0.vga"),
                                     fixtures::ReadFile(folder + "/portdata.vga").size(), size));
        EXPECT_EQ(size.count, 6);
        EXPECT_TRUE(LoadVgaScreenImage(fixtures::ReadFile(folder + "/mainscrn.vga"), pixels));
        EXPECT_EQ(CountWallSetImages(fixtures::ReadFile(folder + "/basedata.vga")), 2);
        EXPECT_TRUE(LoadWallSetImage(fixtures::ReadFile(folder + "/basedata.vga"), 1, pixels));
        // 256 colours of three bytes each.
        EXPECT_EQ(fixtures::ReadFile(folder + "/palette.def").size(), 768u);

        std::wstring error;
        // Failure is reported by an empty path, with the reason in the error text.
        const fs::path wav = GetSoundWavFile(game, folder, 1, &error);
        ASSERT_FALSE(wav.empty()) << Narrow(error);
        // A 44-byte WAV header followed by 4000 bytes of samples.
        EXPECT_EQ(fixtures::ReadFile(wav.string()).size(), 44u + 4000u);
    }
}
