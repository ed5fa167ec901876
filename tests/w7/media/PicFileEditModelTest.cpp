/*
 * Runs the picture file model against demo game folders on disk, so the checks cover the written
 * bytes as well as the pixels in memory. A test opens a file by game, layout and name, changes the
 * current frame through the image pointer the model hands out, and then saves, swaps, inserts,
 * deletes or leaves frames. Working is the copy being edited and Stored is the model's view of
 * what the file holds; a frame counts as modified while the two differ in content. Opening the
 * same file with a second model shows whether disk and memory agree.
 */
#include "MediaTestSupport.h"

#include "media/MediaFiles.h"
#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/PicFileEditModel.h"
#include "w7/media/VgaFormats.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The tests write into the folder, and a save leaves a backup behind, so each caller gets newly
// written demo media. The W7 writer's flag is true just for the Gold game.
std::string DemoFolder(MediaGame game) {
    const std::string folder = fixtures::MakeTempFolder("picfile_edit");
    if (game == MediaGame::W6)
        fixtures::WriteW6DemoMedia(folder);
    else
        fixtures::WriteW7DemoMedia(folder, game == MediaGame::W7Gold);
    return folder;
}

struct LayoutCase {
    PicFileLayout layout;
    MediaGame game;
    const wchar_t* file;
    std::uint8_t inkA, inkB; // two values the layout stores
    bool fixedSize = true;   // the tiled layout packs its frames, so a save may move the later bytes
};

// The inks depend on what a layout can store: the W6 text font row uses 1 and 0, and the W7 text
// font row 84 and 0. The Picture layout appears twice because MON02.PIC must keep its size on a
// save while MON00.PIC may change it.
const LayoutCase kLayouts[] = {
    {PicFileLayout::W7IconFont, MediaGame::W7Dos, L"vcfont1.vga", 7, 9},
    {PicFileLayout::Picture, MediaGame::W7Dos, L"MON02.PIC", 7, 9},
    {PicFileLayout::Picture, MediaGame::W7Dos, L"MON00.PIC", 7, 9, false}, // tiled
    {PicFileLayout::W7Portraits, MediaGame::W7Dos, L"portdata.vga", 7, 9},
    {PicFileLayout::W7TextFont, MediaGame::W7Dos, L"vbfont2.vga", 84, 0},
    {PicFileLayout::W6Icons, MediaGame::W6, L"wfont1.ega", 7, 9},
    {PicFileLayout::W6Portraits, MediaGame::W6, L"wport1.ega", 7, 9},
    {PicFileLayout::W6Screen, MediaGame::W6, L"titlepag.ega", 7, 9},
    {PicFileLayout::W7Screen, MediaGame::W7Dos, L"mainscrn.vga", 7, 9},
    {PicFileLayout::W7Screen, MediaGame::W7Gold, L"mainscrn.vga", 7, 9}, // under RES\BITS\SCRN
    {PicFileLayout::W6TextFont, MediaGame::W6, L"wfont0.ega", 1, 0},
    {PicFileLayout::WallSet, MediaGame::W7Dos, L"basedata.vga", 7, 9},
};

// Counts the question before answering, so a test can tell "not asked" from "asked and answered".
// Without a counter it just gives the answer.
PicSaveAnswer Answer(PicSaveAnswer answer, int* asked = nullptr) {
    if (asked)
        ++*asked;
    return answer;
}

} // namespace

// Every layout: frames open, one pixel is saved into the last frame, only that frame's bytes change, the
// first save keeps a backup of the original and a second save leaves the backup alone.
TEST(PicFileEditModel, EveryLayoutSavesOneFrameInPlaceWithABackup) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(Narrow(c.file) + " layout " + std::to_string(int(c.layout)));
        std::string folder = DemoFolder(c.game);
        if (c.game == MediaGame::W7Gold) { // the Windows release keeps the main screen in its own folder
            fs::create_directories(fs::path(folder) / "RES" / "BITS" / "SCRN");
            // Open still gets the bare file name, so it has to find the moved file by itself. That
            // is why the reads below go through model.Path() and don't join the folder and the
            // name.
            fs::rename(fs::path(folder) / "mainscrn.vga", fs::path(folder) / "RES/BITS/SCRN/mainscrn.vga");
        }
        PicFileEditModel model;
        std::wstring error;
        ASSERT_TRUE(model.Open(folder, c.game, c.layout, c.file, 100000, &error)) << Narrow(error);
        ASSERT_GT(model.FrameCount(), 0);
        // The streamed message is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(model.LoadProblems().empty()) << Narrow(model.LoadProblems().front());
        const int last = model.FrameCount() - 1;
        EXPECT_EQ(model.CurrentFrame(), last); // a frame past the end opens the last one
        const fixtures::Bytes original = fixtures::ReadFile(model.Path().string());

        // The reference leads straight into the model's working image. Set tells the model
        // nothing, so IsModified has to notice the change from the pixels themselves.
        IndexedImage& pixels = *model.CurrentPixels();
        ASSERT_FALSE(pixels.Empty());
        const std::uint8_t old = pixels.At(1, 1);
        // Takes whichever ink differs from the pixel already there, so the edit is a real change:
        // with inks 7 and 9, an old 7 becomes 9 and any other value becomes 7.
        pixels.Set(1, 1, old == c.inkA ? c.inkB : c.inkA);
        EXPECT_TRUE(model.IsModified());
        pixels.Set(1, 1, old); // changed back: not modified
        EXPECT_FALSE(model.IsModified());
        pixels.Set(1, 1, old == c.inkA ? c.inkB : c.inkA);
        // A copy, not a reference, so the comparisons after the save use the pixels as they were
        // when SaveFrame was called.
        const IndexedImage edited = pixels;
        ASSERT_TRUE(model.SaveFrame().ok);
        EXPECT_TRUE(model.FileChanged());
        EXPECT_FALSE(model.IsModified());
        EXPECT_EQ(model.Stored(last), edited);

        const fixtures::Bytes saved = fixtures::ReadFile(model.Path().string());
        // In the tiled file the packed size of one frame can shift what follows, so a byte by byte
        // comparison would count moved bytes as changes. That case relies on the reopened frames
        // below instead.
        if (c.fixedSize) {
            ASSERT_EQ(saved.size(), original.size());
            std::size_t changed = 0;
            for (std::size_t i = 0; i < saved.size(); ++i)
                changed += saved[i] != original[i];
            // The lower bound catches a save that reports success but writes nothing.
            EXPECT_GE(changed, 1u);
            EXPECT_LE(changed, 4u) << "one pixel changes at most a byte per plane";
        }
        EXPECT_EQ(fixtures::ReadFile(MediaBackupPath(model.Path()).string()), original);

        PicFileEditModel reopened;
        ASSERT_TRUE(reopened.Open(folder, c.game, c.layout, c.file, last, &error));
        EXPECT_EQ(reopened.Working(last), edited);
        // Compares what a new model reads from disk with what the first model believes is stored,
        // for the frames before the edited one. A save that damaged a neighbour would show here,
        // also in the tiled file.
        for (int i = 0; i < last; ++i)
            EXPECT_EQ(reopened.Working(i), model.Stored(i));

        // A second change at another pixel gives the second save something to write. If that save
        // took a new backup, the backup would hold the first edit and no longer equal the original
        // bytes.
        model.CurrentPixels()->Set(2, 2, model.CurrentPixels()->At(2, 2) == c.inkA ? c.inkB : c.inkA);
        ASSERT_TRUE(model.SaveFrame().ok);
        EXPECT_EQ(fixtures::ReadFile(MediaBackupPath(model.Path()).string()), original);
    }
}

TEST(PicFileEditModel, W6PictureFilesAreReadOnlyAndSaySo) {
    const std::string folder = DemoFolder(MediaGame::W6);
    PicFileEditModel model;
    ASSERT_TRUE(model.Open(folder, MediaGame::W6, PicFileLayout::Picture, L"MON00.PIC", 0, nullptr));
    EXPECT_EQ(model.PictureKind(), kPicW6);
    const fixtures::Bytes original = fixtures::ReadFile(model.Path().string());
    // Gives SaveFrame a change to write, so its refusal can't be confused with having nothing to
    // save.
    model.CurrentPixels()->Set(0, 0, 3);
    // The braced list runs the three operations from left to right before the first outcome is
    // checked, so the file comparison after the loop covers them together.
    for (const PicFileOutcome& outcome : {model.SaveFrame(), model.InsertFrame(), model.SwapFrames(0)}) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.information);
        EXPECT_EQ(outcome.message, L"Modification of Durereda 6 picture files not supported!");
    }
    EXPECT_FALSE(model.FileChanged());
    EXPECT_EQ(fixtures::ReadFile(model.Path().string()), original);
    EXPECT_FALSE(fs::exists(MediaBackupPath(model.Path())));
}

// With the frames named A, B and C, the swap gives B A C with frame 1 current, the insert gives B
// A A C with frame 2 current, and deleting frame 3 leaves B A A with frame 2 current. The reopened
// file must show the same order.
TEST(PicFileEditModel, FramesMoveInsertAndDeleteInTheFile) {
    const std::string folder = DemoFolder(MediaGame::W7Dos);
    PicFileEditModel model;
    ASSERT_TRUE(model.Open(folder, MediaGame::W7Dos, PicFileLayout::Picture, L"MON02.PIC", 0, nullptr));
    ASSERT_EQ(model.FrameCount(), 3);
    EXPECT_EQ(model.ListZoom(), 0); // the W7 layout lists frames at half size
    const IndexedImage first = model.Stored(0), second = model.Stored(1);
    ASSERT_TRUE(model.SwapFrames(0).ok);
    EXPECT_EQ(model.CurrentFrame(), 1); // the moved frame stays current
    EXPECT_EQ(model.Stored(0), second);
    EXPECT_EQ(model.Stored(1), first);

    ASSERT_TRUE(model.InsertFrame().ok); // a copy of frame 1 after it
    EXPECT_EQ(model.FrameCount(), 4);
    EXPECT_EQ(model.CurrentFrame(), 2);
    EXPECT_EQ(model.Stored(2), first);
    // The insert already wrote the file, so nothing is unsaved and the callback should not be
    // asked. If it were, Cancel would keep frame 2 current and the delete would remove the wrong
    // frame.
    model.SelectFrame(
        3, [] { return PicSaveAnswer::Cancel; }, nullptr);
    ASSERT_TRUE(model.DeleteFrame().ok); // the last frame: the one before becomes current
    EXPECT_EQ(model.FrameCount(), 3);
    EXPECT_EQ(model.CurrentFrame(), 2);

    PicFileEditModel reopened;
    ASSERT_TRUE(reopened.Open(folder, MediaGame::W7Dos, PicFileLayout::Picture, L"MON02.PIC", 0, nullptr));
    ASSERT_EQ(reopened.FrameCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reopened.Stored(i), model.Stored(i)) << i;

    // Glyph widths travel with their glyphs; wall sets keep their order.
    PicFileEditModel font;
    ASSERT_TRUE(font.Open(folder, MediaGame::W7Dos, PicFileLayout::W7TextFont, L"vbfont2.vga", 0, nullptr));
    // Both widths are read before the swap, because afterwards the same indices name the other
    // glyph.
    const int width0 = font.StoredGlyphWidth(0), width1 = font.StoredGlyphWidth(1);
    ASSERT_TRUE(font.SwapFrames(0).ok);
    EXPECT_EQ(font.StoredGlyphWidth(0), width1);
    EXPECT_EQ(font.StoredGlyphWidth(1), width0);
    PicFileEditModel walls;
    ASSERT_TRUE(walls.Open(folder, MediaGame::W7Dos, PicFileLayout::WallSet, L"basedata.vga", 0, nullptr));
    EXPECT_FALSE(walls.CanSwap());
    EXPECT_FALSE(walls.CanInsertAndDelete());
}

TEST(PicFileEditModel, ResizingCentresTheFrameOnTheTransparentIndex) {
    const std::string folder = DemoFolder(MediaGame::W7Dos);
    PicFileEditModel model;
    ASSERT_TRUE(model.Open(folder, MediaGame::W7Dos, PicFileLayout::Picture, L"MON00.PIC", 0, nullptr));
    IndexedImage frame(24, 24);
    // The values wrap at 256, yet neighbours still differ, by 1 along a row and by 24 down a
    // column, so a frame placed one pixel off is noticed.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            frame.Set(x, y, std::uint8_t(y * 24 + x));
    *model.CurrentPixels() = frame;
    // Growing from 24 to 32 adds (32 - 24) / 2 = 4 pixels on each side, so the old pixel (0, 0)
    // lands at (4, 4) and the border holds 255.
    model.ResizeFrame(32, 32);
    const IndexedImage& grown = *model.CurrentPixels();
    ASSERT_EQ(grown.Width(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 4 && x < 28 && y >= 4 && y < 28;
            EXPECT_EQ(grown.At(x, y), inside ? frame.At(x - 4, y - 4) : 255) << x << "," << y;
        }
    *model.CurrentPixels() = frame;
    // Shrinking from 24 to 16 cuts 4 pixels from each side. The new (0, 0) is the old (4, 4),
    // value 4 * 24 + 4 = 100, and the new (15, 15) is the old (19, 19), value 475 - 256 = 219.
    model.ResizeFrame(16, 16); // the centre stays
    EXPECT_EQ(model.CurrentPixels()->At(0, 0), frame.At(4, 4));
    EXPECT_EQ(model.CurrentPixels()->At(15, 15), frame.At(19, 19));
    model.ResizeFrame(1000, 0); // limited to 8..248
    EXPECT_EQ(model.CurrentPixels()->Width(), 248);
    EXPECT_EQ(model.CurrentPixels()->Height(), 8);
    EXPECT_TRUE(model.IsModified());
}

TEST(PicFileEditModel, LeavingAModifiedFrameAsksFirst) {
    const std::string folder = DemoFolder(MediaGame::W7Dos);
    PicFileEditModel model;
    ASSERT_TRUE(model.Open(folder, MediaGame::W7Dos, PicFileLayout::W7TextFont, L"vbfont2.vga", 0, nullptr));
    int asked = 0;
    EXPECT_TRUE(model.SelectFrame(
        1, [&] { return Answer(PicSaveAnswer::Cancel, &asked); }, nullptr));
    EXPECT_EQ(asked, 0); // nothing changed: no question

    // A glyph width alone counts as a change; Cancel stays, No discards, Yes writes the width.
    model.SetGlyphWidth(model.StoredGlyphWidth(1) == 3 ? 4 : 3);
    // The width just set is 3, or 4 where 3 is already stored, so it differs from the stored one
    // in either case.
    const int width = model.GlyphWidth();
    EXPECT_TRUE(model.IsModified());
    EXPECT_FALSE(model.SelectFrame(
        2, [&] { return Answer(PicSaveAnswer::Cancel, &asked); }, nullptr));
    EXPECT_EQ(model.CurrentFrame(), 1);
    EXPECT_TRUE(model.SelectFrame(
        2, [&] { return Answer(PicSaveAnswer::No, &asked); }, nullptr));
    // One question for Cancel and one for No; the earlier move away from an unchanged frame added
    // none.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(model.FileChanged());
    // Returns to the frame whose change was discarded, to see that the width really went back.
    // Nothing is unsaved here, so the Cancel answer is not used.
    model.SelectFrame(
        1, [] { return PicSaveAnswer::Cancel; }, nullptr);
    EXPECT_NE(model.GlyphWidth(), width);
    model.SetGlyphWidth(width);
    model.SetGlyphWidth(100); // at most the glyph's height
    EXPECT_EQ(model.GlyphWidth(), model.Working(1).Height());
    // Replaces the limited width again, so the value saved by the Yes answer is the one compared
    // with the file's header.
    model.SetGlyphWidth(width);
    PicFileOutcome outcome;
    EXPECT_TRUE(model.SelectFrame(
        0, [] { return PicSaveAnswer::Yes; }, &outcome));
    EXPECT_TRUE(outcome.ok);
    VgaFontHeader header;
    // Reads the header from disk, not from the model. Entry 1 is checked although frame 0 is
    // current by now, because the save belongs to the frame being left.
    ASSERT_TRUE(ReadVgaFontHeader(fixtures::ReadFile(model.Path().string()), VgaFontKind::Text, header));
    EXPECT_EQ(header.widths[1], width);
}

TEST(PicFileEditModel, MissingFilesAndDamagedFramesAreNamed) {
    const std::string folder = DemoFolder(MediaGame::W7Dos);
    PicFileEditModel model;
    std::wstring error;
    EXPECT_FALSE(model.Open(folder, MediaGame::W7Dos, PicFileLayout::WallSet, L"lostdata.vga", 0, &error));
    EXPECT_NE(error.find(L"lostdata.vga"), std::wstring::npos) << Narrow(error);

    // The second wall image points past the end of the file: it opens empty and is named.
    fixtures::Bytes walls = fixtures::ReadFile(folder + "/basedata.vga");
    walls.resize(walls.size() - 10);
    fixtures::WriteFile(folder + "/basedata.vga", walls);
    // Unlike a missing file, a damaged frame does not make Open fail. The good frame stays usable
    // and the problem is listed in LoadProblems.
    ASSERT_TRUE(model.Open(folder, MediaGame::W7Dos, PicFileLayout::WallSet, L"basedata.vga", 0, &error));
    ASSERT_EQ(model.FrameCount(), 2);
    EXPECT_TRUE(model.Working(1).Empty());
    ASSERT_EQ(model.LoadProblems().size(), 1u);
    // This text numbers frames from 0, so the second wall image is "frame 1".
    EXPECT_NE(model.LoadProblems()[0].find(L"basedata.vga: frame 1"), std::wstring::npos)
        << Narrow(model.LoadProblems()[0]);
}
