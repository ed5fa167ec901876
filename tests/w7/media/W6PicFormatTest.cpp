#include "MediaTestSupport.h"

#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/W6PicFormat.h"

#include <gtest/gtest.h>

using fixtures::Bytes;
using fixtures::MakeFrame;
using fixtures::PixelFrame;

namespace {

// Colours 0-14 in a pattern, see-through corners and one absent cell.
const PixelFrame kFrame0 = MakeFrame(24, 16, [](int x, int y) {
    if (x >= 16 && y < 8)
        return 255; // the whole top-right cell is absent
    if (x == 0 && y == 0)
        return 255; // see-through inside a present cell
    return (x + 2 * y) % 15;
});
const PixelFrame kFrame1 = MakeFrame(8, 8, [](int x, int) { return x < 4 ? 6 : 9; }); // constant planes: runs
const PixelFrame kFrame2 = MakeFrame(16, 8, [](int x, int y) { return (x * y) % 15; });

} // namespace

TEST(W6PicFormat, DecodesEveryFrameOfTheFixture) {
    const Bytes file = fixtures::BuildW6PicFile({kFrame0, kFrame1, kFrame2});
    EXPECT_EQ(CountW6PicFrames(file), 3);
    const std::vector<PixelFrame> frames = {kFrame0, kFrame1, kFrame2};
    for (int i = 0; i < 3; ++i) {
        IndexedImage pixels;
        std::wstring error;
        ASSERT_TRUE(DecodeW6PicFrame(file, i, pixels, &error)) << i << " " << Narrow(error);
        EXPECT_EQ(pixels, ToImage(frames[std::size_t(i)])) << i;
    }
    IndexedImage pixels;
    EXPECT_FALSE(DecodeW6PicFrame(file, 3, pixels));
    EXPECT_FALSE(DecodeW6PicFrame(file, -1, pixels));
}

TEST(W6PicFormat, ParsesTheSpecialHeaders) {
    // Length byte 2 makes a one-cell frame whose cell is the first of the stream.
    W6ParseState state;
    std::int64_t pos = 0;
    W6FrameHeader header;
    Bytes oneCell =
        fixtures::ByteBuilder().u8(2).i16(600 + 32 * 5).u8(3).u8(3).u8(0xFF).u8(0x80).u8(0).take();
    ASSERT_EQ(ParseW6FrameHeader(oneCell, pos, state, &header), W6HeaderResult::Parsed);
    EXPECT_EQ(header.width, 1);
    EXPECT_EQ(header.height, 1);
    EXPECT_EQ(header.startCell, 0);
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(BuildW6CellList(oneCell, header), (std::vector<std::pair<int, int>>{{0, 0}}));

    // Start cells: (offset - 600) / 32, where -36 reads as 28 and any other negative as 0.
    for (auto [offset, start] :
         {std::pair{600 - 36 * 32, 28}, std::pair{600 - 32, 0}, std::pair{600 + 32 * 9, 9}}) {
        Bytes bytes = fixtures::ByteBuilder().u8(5).i16(offset).u8(2).u8(2).u8(0x0F).u8(0x80).u8(0).take();
        W6ParseState fresh;
        std::int64_t at = 0;
        ASSERT_EQ(ParseW6FrameHeader(bytes, at, fresh, &header), W6HeaderResult::Parsed) << offset;
        EXPECT_EQ(header.startCell, start) << offset;
        EXPECT_EQ(ParseW6FrameHeader(bytes, at, fresh, nullptr), W6HeaderResult::End);
    }
}

TEST(W6PicFormat, RefusesMoreThan32MaskRunsAndTruncatedData) {
    // A 64x64-cell frame whose mask is made of two-byte runs (-1 repeats each): far more than 32 runs.
    fixtures::ByteBuilder many;
    many.u8(4).i16(600).u8(64).u8(64);
    for (int i = 0; i < 40; ++i)
        many.u8(0xFE).u8(0xFF);
    many.u8(0x80).u8(0);
    W6ParseState state;
    std::int64_t pos = 0;
    std::wstring error;
    EXPECT_EQ(ParseW6FrameHeader(many.data(), pos, state, nullptr, &error), W6HeaderResult::Damaged);
    EXPECT_NE(error.find(L"32 mask runs"), std::wstring::npos) << Narrow(error);

    // A header whose height byte is missing names the header, the byte and the file's end.
    const Bytes cutHeader = fixtures::ByteBuilder().u8(5).i16(600).u8(3).take();
    W6ParseState fresh;
    pos = 0;
    error.clear();
    EXPECT_EQ(ParseW6FrameHeader(cutHeader, pos, fresh, nullptr, &error), W6HeaderResult::Damaged);
    EXPECT_EQ(error, L"the frame header at 0x0 is cut short: a byte of 1 bytes at 0x4 ends past the end of "
                     L"the data at 0x4");

    const Bytes file = fixtures::BuildW6PicFile({kFrame0, kFrame2});
    for (std::size_t cut : {file.size() - 1, file.size() / 2, std::size_t(6)}) {
        Bytes truncated(file.begin(), file.begin() + std::ptrdiff_t(cut));
        IndexedImage pixels;
        EXPECT_FALSE(DecodeW6PicFrame(truncated, 1, pixels)) << cut;
    }
}

// Six bytes whose square header asks for 255x255 cells (a 2040x2040 picture): more than six bytes can
// describe, so no frame, and no time spent filling an empty picture.
TEST(W6PicFormat, RefusesAFrameLargerThanTheFileCanDescribe) {
    const Bytes tiny = {0x01, 0x10, 0x02, 0xFF, 0x00, 0x00};
    std::wstring error;
    IndexedImage pixels;
    EXPECT_FALSE(DecodeW6PicFrame(tiny, 0, pixels, &error));
    EXPECT_NE(error.find(L"255x255 cells"), std::wstring::npos) << Narrow(error);
    EXPECT_EQ(CountW6PicFrames(tiny), 0);
}

TEST(W6PicFormat, RendersEveryPixelCentredInTheLargestFrame) {
    const Palette palette = TestPalette();
    const Bytes file = fixtures::BuildW6PicFile({kFrame0, kFrame1, kFrame2});
    std::vector<RgbImage> frames;
    EXPECT_EQ(RenderW6PicFrames(file, frames, 2, 0, -1, kPictureBackground, palette), 3);
    ASSERT_EQ(frames.size(), 2u); // last = -1 leaves out the last frame
    EXPECT_EQ(frames[1].Width(), 48);
    EXPECT_EQ(frames[1].Height(), 32);
    // kFrame1 (8x8) centred in 24x16 at zoom 2: its top-left pixel lands at (16, 8).
    EXPECT_EQ(frames[1].At(16, 8), palette.At(6));
    EXPECT_EQ(frames[1].At(15, 8), kPictureBackground);
    // See-through pixels are drawn too, in palette entry 255.
    EXPECT_EQ(frames[0].At(0, 0), palette.At(255));
}

TEST(W6PicFormat, StepsOverTheFillerBytesOfTheDiskLayout) {
    // One frame of one cell that starts at stream cell 1: cell 0 is padding whose rows are never written,
    // so groups can be placed to put a filler byte at each group start at 0x0FFF-0x3FFF and a filler
    // count byte at 0x4FFF.
    fixtures::ByteBuilder b;
    b.u8(5).i16(600 + 32).u8(1).u8(1).u8(0x01).u8(0x80).u8(0); // header, last of the list
    b.u8(0).u8(0);                                             // skipped after the separator
    auto noOp = [&b] { b.u8(0).u8(0).u8(0); };                 // a run of 0 rows
    auto oneRow = [&b] { b.u8(1).u8(0); };                     // one literal row of cell 0
    ASSERT_EQ(b.size(), 10u);
    oneRow();
    while (b.size() < 0x0FFF)
        noOp();
    for (std::size_t filler : {0x0FFF, 0x1FFF, 0x2FFF, 0x3FFF}) {
        ASSERT_EQ(b.size(), filler);
        b.u8(0x12); // would read as a literal group of 18 bytes
        if (filler == 0x3FFF) {
            oneRow();
            oneRow();
        }
        while (b.size() + 3 <= filler + 0x1000 - (filler == 0x3FFF ? 2 : 0))
            noOp();
    }
    ASSERT_EQ(b.size(), 0x4FFDu);
    b.u8(std::uint8_t(-29)).u8(0).u8(0x45).u8(0); // the rest of cell 0; its count byte follows the filler
    const PixelFrame cell = MakeFrame(8, 8, [](int x, int y) { return (x + 2 * y) % 15; });
    for (int plane = 0; plane < 4; ++plane) {
        b.u8(8);
        for (int y = 0; y < 8; ++y) {
            std::uint8_t row = 0;
            for (int x = 0; x < 8; ++x)
                if (cell.at(x, y) & (1 << plane))
                    row |= std::uint8_t(0x80 >> x);
            b.u8(row);
        }
    }
    IndexedImage pixels;
    std::wstring error;
    ASSERT_TRUE(DecodeW6PicFrame(b.data(), 0, pixels, &error)) << Narrow(error);
    EXPECT_EQ(pixels, ToImage(cell));
}
