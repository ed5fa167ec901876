/*
 * Tests loading, editing and drawing of picture files in the W7 and tiled layouts, first on byte
 * buffers and then on files on disk. The parameterised tests run the same edits on both layouts,
 * and an edit passes when the buffer equals a file built from scratch with the edited frame list,
 * so stale table entries or leftover bytes show up. The tests after them cover what belongs to one
 * layout: truncation, drawing sizes and omitted transparent tiles. The last ones check how the
 * file kind is chosen and how backups and error texts behave for edits by path.
 */
#include "MediaTestSupport.h"

#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/PicFile.h"
#include "w7/media/TiledPicFormat.h"
#include "w7/media/W7PicFormat.h"

#include <gtest/gtest.h>

#include <filesystem>

using fixtures::Bytes;
using fixtures::MakeFrame;
using fixtures::PixelFrame;

namespace {

// Holds 0 to 127 once each, so any misplaced pixel shows.
const PixelFrame kA = MakeFrame(16, 8, [](int x, int y) { return x + 16 * y; });
// Has the same 128 pixels as kA in another shape, which lets a save change the dimensions without
// changing the size of the data.
const PixelFrame kB = MakeFrame(8, 16, [](int x, int y) { return 200 - x - y; });
// A frame with a wholly transparent tile on the left and a partly transparent one on the right.
const PixelFrame kC = MakeFrame(16, 8, [](int x, int y) { return x < 8 || y == 3 ? 255 : 40 + x; });

// The same edits must give the same frames in both editable layouts.
struct Layout {
    const char* name;
    // A plain function pointer, which is why the builders are wrapped below: the tiled one needs a
    // transparent colour that this signature has no room for.
    Bytes (*build)(const std::vector<PixelFrame>&);
};
Bytes BuildW7(const std::vector<PixelFrame>& frames) {
    return fixtures::BuildW7PicFile(frames);
}
Bytes BuildTiled(const std::vector<PixelFrame>& frames) {
    return fixtures::BuildTiledPicFile(frames, 255);
}

// Runs its tests once for each Layout given at the instantiation. GetParam().build makes the input
// and also the expected output.
class PicEditTest : public ::testing::TestWithParam<Layout> {};

} // namespace

TEST_P(PicEditTest, LoadsEveryFrameOfTheFixture) {
    const Bytes file = GetParam().build({kA, kB, kC});
    // The game passed is W7Dos for both layouts, so the tiled one has to be recognised from its
    // bytes.
    EXPECT_EQ(CountPicFrames(file, MediaGame::W7Dos), 3);
    const std::vector<PixelFrame> expected = {kA, kB, kC};
    for (int i = 0; i < 3; ++i) {
        IndexedImage pixels;
        std::wstring error;
        ASSERT_TRUE(LoadPicFrame(file, MediaGame::W7Dos, i, pixels, &error)) << Narrow(error);
        EXPECT_EQ(pixels, ToImage(expected[std::size_t(i)])) << i;
    }
}

TEST_P(PicEditTest, EditsGiveTheBytesOfTheEditedFrameList) {
    // Grows the frame from 128 to 384 pixels, so the frame behind it has to move. The remainder
    // keeps values below 250, clear of the transparent 255.
    const PixelFrame bigger = MakeFrame(24, 16, [](int x, int y) { return (x * y) % 250; });
    struct Case {
        const char* what;
        std::function<bool(Bytes&)> edit;
        std::vector<PixelFrame> expected;
    };
    // Insert duplicates the frame at the given index and puts the copy right behind it; swap
    // exchanges the given frame with the next one. The expected lists spell this out for the
    // first, middle and last positions, where moving the data differs.
    const std::vector<Case> cases = {
        {"insert copies frame 0 after it",
         [](Bytes& f) { return InsertPicFrame(f, MediaGame::W7Dos, 0); },
         {kA, kA, kB, kC}},
        {"insert after the last frame",
         [](Bytes& f) { return InsertPicFrame(f, MediaGame::W7Dos, 2); },
         {kA, kB, kC, kC}},
        {"delete the middle frame",
         [](Bytes& f) { return DeletePicFrame(f, MediaGame::W7Dos, 1); },
         {kA, kC}},
        {"delete the first frame", [](Bytes& f) { return DeletePicFrame(f, MediaGame::W7Dos, 0); }, {kB, kC}},
        {"swap frames 0 and 1", [](Bytes& f) { return SwapPicFrames(f, MediaGame::W7Dos, 0); }, {kB, kA, kC}},
        {"swap frames 1 and 2", [](Bytes& f) { return SwapPicFrames(f, MediaGame::W7Dos, 1); }, {kA, kC, kB}},
        {"save a larger frame in the middle",
         [&](Bytes& f) { return SavePicFrame(f, MediaGame::W7Dos, 1, ToImage(bigger)); },
         {kA, bigger, kC}},
        // Same number of pixels, other shape: the size units must still change.
        {"save 8x16 over 16x8",
         [](Bytes& f) { return SavePicFrame(f, MediaGame::W7Dos, 0, ToImage(kB)); },
         {kB, kB, kC}},
        {"save the last frame smaller",
         [](Bytes& f) {
             // 64 pixels replace 128 at the end of the file, so the buffer has to shrink as well.
             return SavePicFrame(f, MediaGame::W7Dos, 2,
                                 ToImage(MakeFrame(8, 8, [](int, int) { return 7; })));
         },
         {kA, kB, MakeFrame(8, 8, [](int, int) { return 7; })}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no edit sees the result of another.
        Bytes file = GetParam().build({kA, kB, kC});
        ASSERT_TRUE(c.edit(file)) << c.what;
        EXPECT_EQ(file, GetParam().build(c.expected)) << c.what;
    }
}

TEST_P(PicEditTest, RefusedEditsLeaveTheFileUnchanged) {
    // With two frames, index 1 is the last: it has no successor to swap with, and 2 is already out
    // of range.
    const Bytes original = GetParam().build({kA, kB});
    const std::vector<std::pair<const char*, std::function<bool(Bytes&, std::wstring*)>>> cases = {
        {"swap the last frame",
         [](Bytes& f, std::wstring* e) { return SwapPicFrames(f, MediaGame::W7Dos, 1, e); }},
        {"delete past the end",
         [](Bytes& f, std::wstring* e) { return DeletePicFrame(f, MediaGame::W7Dos, 2, e); }},
        {"insert before the start",
         [](Bytes& f, std::wstring* e) { return InsertPicFrame(f, MediaGame::W7Dos, -1, e); }},
        {"save a size not in whole tiles",
         [](Bytes& f, std::wstring* e) {
             // Tiles are 8 pixels wide, so a width of 12 would leave half a tile.
             return SavePicFrame(f, MediaGame::W7Dos, 0, IndexedImage(12, 8), e);
         }},
    };
    for (const auto& [what, edit] : cases) {
        Bytes file = original;
        std::wstring error;
        EXPECT_FALSE(edit(file, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        // An edit must finish its checks before it touches the buffer; a partly applied change
        // would fail here.
        EXPECT_EQ(file, original) << what;
    }
}

// The layout name becomes the end of the test name. GoogleTest accepts only letters, digits and
// underscores there, so new layouts need names of that kind.
INSTANTIATE_TEST_SUITE_P(Layouts, PicEditTest,
                         ::testing::Values(Layout{"W7", BuildW7}, Layout{"Tiled", BuildTiled}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(W7PicFormat, RefusesFramesAndTablesPastTheEndOfTheFile) {
    Bytes file = fixtures::BuildW7PicFile({kA, kB});
    Bytes truncated(file.begin(), file.end() - 1);
    IndexedImage pixels;
    std::wstring error;
    // Bounds are checked for the requested frame: losing the last byte of the file harms frame 1
    // but leaves frame 0 readable.
    EXPECT_TRUE(LoadW7PicFrame(truncated, 0, pixels));
    EXPECT_FALSE(LoadW7PicFrame(truncated, 1, pixels, &error));
    // The 2-byte count and two 6-byte entries end at 14. Frame 0 adds 128 bytes, which puts frame
    // 1 at 142, or 0x8E. Its block would end at 0x10E, one past the 0x10D bytes left.
    EXPECT_EQ(error,
              L"frame 1 of 2 is cut short: the pixel block of 128 bytes at 0x8E ends past the end of the "
              L"data at 0x10D")
        << Narrow(error);
    // An edit is stricter than a load: copying the intact frame 0 is still refused because another
    // frame is cut.
    EXPECT_FALSE(InsertW7PicFrame(truncated, 0));

    // Claims 300 frames but holds one entry: 300 * 6 = 1800 bytes of table cannot follow in a file
    // of 8 bytes.
    Bytes shortTable = fixtures::ByteBuilder().u16(300).u8(1).u8(1).u32(8).take();
    EXPECT_FALSE(LoadW7PicFrame(shortTable, 0, pixels, &error));
    EXPECT_EQ(error, L"the frame table of 1800 bytes at 0x2 ends past the end of the data at 0x8")
        << Narrow(error);
    std::vector<RgbImage> frames;
    EXPECT_EQ(RenderW7PicFrames(shortTable, frames, 2, 0, 0, kPictureBackground,
                                IndexedDrawing{TestPalette(), 255, false}),
              0);
}

TEST(W7PicFormat, RendersHalfSizeAtZoomOneAndCentresSmallerFrames) {
    const Palette palette = TestPalette();
    const Bytes file = fixtures::BuildW7PicFile({kA, kB});
    const IndexedDrawing how{palette, 255, false};
    // scale2 is twice the scale, which keeps the half size at zoom 1 in whole numbers: 16 * 1 / 2
    // = 8, then 16 and 32.
    for (auto [zoom, scale2] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 4}}) {
        std::vector<RgbImage> frames;
        EXPECT_EQ(RenderW7PicFrames(file, frames, zoom, 0, 0, kPictureBackground, how), 2);
        ASSERT_EQ(frames.size(), 2u);
        // Frames share the largest size, 16x16, scaled by (zoom - 1), or halved at zoom 1.
        EXPECT_EQ(frames[0].Width(), 16 * scale2 / 2) << zoom;
        EXPECT_EQ(frames[0].Height(), 16 * scale2 / 2) << zoom;
    }
    std::vector<RgbImage> frames;
    RenderW7PicFrames(file, frames, 2, 0, 0, kPictureBackground, how);
    ASSERT_EQ(frames.size(), 2u);
    // kA (16x8) centred in 16x16: rows 0-3 are background, row 4 holds kA's first row.
    EXPECT_EQ(frames[0].At(3, 3), kPictureBackground);
    EXPECT_EQ(frames[0].At(3, 4), palette.At(kA.at(3, 0)));
}

TEST(TiledPicFormat, AllTransparentFrameStoresOnlyItsTileBits) {
    Bytes record;
    ASSERT_TRUE(EncodeTiledPicture(IndexedImage(24, 16, 255), 255, record));
    // 24x16 is 3x2 tiles, whose six bits fit one byte. The length of 5 counts its own two bytes,
    // the two sizes and that byte.
    EXPECT_EQ(record, (fixtures::ByteBuilder().u16(5).u8(3).u8(2).u8(0).take()));
    // The left tile of kC is fully transparent and takes only a zero bit; the right one has
    // visible pixels and is stored whole, in 64 bytes.
    EXPECT_EQ(fixtures::BuildTiledRecord(kC, 255).size(), 4 + 1 + 64u);
    ASSERT_TRUE(EncodeTiledPicture(ToImage(kC), 255, record));
    EXPECT_EQ(record, fixtures::BuildTiledRecord(kC, 255));
}

TEST(TiledPicFormat, RefusesRecordsThatOverrunTheirBlock) {
    Bytes file = fixtures::BuildTiledPicFile({kA}, 255);
    // Claim one more stored tile than the record holds.
    Bytes damaged = file;
    damaged[4 + 6 + 4] = 0x07; // three tile bits where two tiles are stored
    // The record starts at byte 10, with its width in tiles at + 2 and its tile bits at + 4. Both
    // must change: without the third column the extra bit would have no tile. The record holds 4 +
    // 1 + 128 = 133 bytes, so tile 2 would start right at its end.
    damaged[4 + 6 + 2] = 3;
    IndexedImage pixels;
    std::wstring error;
    EXPECT_FALSE(LoadTiledFrame(damaged, 0, pixels, 255, &error));
    EXPECT_EQ(error, L"tile 2 of a 3x1 frame ends past the end of its record of 133 bytes");
    // A length prefix that does not match the file makes it a W7 file instead.
    Bytes longer = file;
    longer.push_back(0);
    EXPECT_EQ(GetPictureFileKind(longer, MediaGame::W7Dos), kPicW7);
    // A matching length prefix identifies the tiled layout even when the game is W6.
    EXPECT_EQ(GetPictureFileKind(file, MediaGame::W6), kPicTiled);
}

TEST(PicFile, DispatchesOnTheKindAndRefusesW6Edits) {
    const Bytes w6 = fixtures::BuildW6PicFile({MakeFrame(8, 8, [](int, int) { return 3; })});
    EXPECT_EQ(GetPictureFileKind(w6, MediaGame::W6), kPicW6);
    // The same bytes count as W7 here: W6 and W7 pictures are told apart by the game, not by their
    // content.
    EXPECT_EQ(GetPictureFileKind(w6, MediaGame::W7Dos), kPicW7);
    EXPECT_EQ(GetPictureFileKind(Bytes{1, 2, 3}, MediaGame::W7Dos), kPicUnreadable);
    Bytes file = w6;
    std::wstring error;
    EXPECT_FALSE(InsertPicFrame(file, MediaGame::W6, 0, &error));
    EXPECT_EQ(error, L"Modification of Durereda 6 picture files not supported!");
    IndexedImage pixels;
    EXPECT_FALSE(LoadPicFrame(Bytes(3), MediaGame::W7Dos, 0, pixels, &error));
    EXPECT_EQ(error, L"the picture file of 3 bytes is shorter than the 4 bytes of the smallest picture");
    EXPECT_EQ(file, w6);
}

TEST(PicFile, EditsInPlaceKeepTheOriginalAsABackupOnce) {
    const std::string folder = fixtures::MakeTempFolder("w7media_pic_in_place");
    const std::filesystem::path path = std::filesystem::path(folder) / "MON07.PIC";
    const Bytes original = fixtures::BuildW7PicFile({kA, kB});
    fixtures::WriteFile(path.string(), original);

    // The overload for paths returns the index of the new frame, here 1, or -1 when it is refused.
    EXPECT_EQ(InsertPicFrame(path, MediaGame::W7Dos, 0), 1);
    EXPECT_EQ(fixtures::ReadFile(path.string()), fixtures::BuildW7PicFile({kA, kA, kB}));
    // Frames 0 and 1 are equal after the insert, so deleting either one gives back the original
    // bytes.
    EXPECT_TRUE(DeletePicFrame(path, MediaGame::W7Dos, 0));
    EXPECT_EQ(fixtures::ReadFile(path.string()), original);
    // The backup holds the file as it was before the first change, not before the latest.
    EXPECT_TRUE(SwapPicFrames(path, MediaGame::W7Dos, 0));
    EXPECT_EQ(fixtures::ReadFile(MediaBackupPath(path).string()), original);

    IndexedImage pixels;
    ASSERT_TRUE(LoadPicFile(path, MediaGame::W7Dos, 0, pixels));
    // The swap above left kB in front.
    EXPECT_EQ(pixels, ToImage(kB));
    PicFileKind kind = kPicUnreadable;
    EXPECT_EQ(CountPicFrames(path, MediaGame::W7Dos, &kind), 2);
    EXPECT_EQ(kind, kPicW7);

    // A refused edit writes nothing.
    const Bytes before = fixtures::ReadFile(path.string());
    EXPECT_EQ(InsertPicFrame(path, MediaGame::W7Dos, 5), -1);
    EXPECT_EQ(fixtures::ReadFile(path.string()), before);
    // A missing file counts as 0 frames and resets kind from kPicW7 to kPicUnreadable, which the
    // last line of this test verifies.
    EXPECT_EQ(CountPicFrames(std::filesystem::path(folder) / "missing.PIC", MediaGame::W7Dos, &kind), 0);
    // A damaged file is named once in front of what is wrong with it.
    const std::filesystem::path cut = std::filesystem::path(folder) / "MON08.PIC";
    fixtures::WriteFile(cut.string(), Bytes(original.begin(), original.end() - 1));
    std::wstring error;
    EXPECT_FALSE(LoadPicFile(cut, MediaGame::W7Dos, 1, pixels, &error));
    EXPECT_EQ(error, cut.wstring() +
                         L": frame 1 of 2 is cut short: the pixel block of 128 bytes at 0x8E ends past "
                         L"the end of the data at 0x10D");
    EXPECT_EQ(kind, kPicUnreadable);
}
