/*
 * Checks how STI pictures become RGB bitmaps, and how text and icon strips are drawn from them,
 * using files built in memory. Small frames made from a function of x and y are run-length
 * encoded, wrapped into a file with the shared palette, parsed, and drawn over a background colour
 * that the palette does not contain, so that skipped pixels can be told from drawn ones. Parsing
 * has to succeed before a frame is drawn, hence the fatal assertions around it. The font and icon
 * tests pass whole files, or a callback that looks names up in a map, straight to the functions
 * they check.
 */
#include "tests/w7/media/MediaTestSupport.h"

#include "media/StiImage.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <map>

using fixtures::Bytes;
using fixtures::MakeFrame;
using fixtures::PixelFrame;
using fixtures::StiFixtureFrame;

namespace {

// Colours are 0xRRGGBB by index: 1 red, 2 green, 3 blue, 4 white. Index 0 is the one the encoder
// skips, so its black is not expected in a bitmap.
const std::vector<std::uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
// Must differ from every palette entry: the tests take a pixel of this colour to mean that nothing
// was drawn there.
constexpr Colour kBack = MakeColour(96, 96, 128);

// Encodes the pixels with 0 as the transparent index; x and y are the frame's offsets, which
// matter only when it is drawn centred in a box.
StiFixtureFrame Frame(const PixelFrame& pixels, int x = 0, int y = 0) {
    return StiFixtureFrame{x, y, pixels.width, pixels.height, fixtures::EncodeStiRuns(pixels, 0)};
}

} // namespace

TEST(StiImage, DecodesTrueColourAndRunLengthFrames) {
    StiImage image;
    // In 5-6-5 bits 0xF800 is red 31, giving 31 * 8 = 248; 0x07DF is green 62 and blue 31, which
    // both come out as 248.
    ASSERT_TRUE(image.Parse(fixtures::BuildStiTrueColour(2, 1, {0xF800, 0x07DF})));
    RgbImage bitmap = image.FrameToBitmap(0, false, kBack);
    ASSERT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.At(0, 0), MakeColour(248, 0, 0));
    EXPECT_EQ(bitmap.At(1, 0), MakeColour(0, 248, 248)); // the lowest green bit is not used

    // Index 0 is skipped by the runs, so the background shows there.
    const PixelFrame ring =
        MakeFrame(4, 3, [](int x, int y) { return (x == 1 && y == 1) ? 0 : 1 + (x + y) % 4; });
    // The same object is parsed a second time, so the new picture has to replace the 2 x 1 one
    // completely.
    ASSERT_TRUE(image.Parse(fixtures::BuildStiPaletted(kPalette, {Frame(ring)})));
    bitmap = image.FrameToBitmap(0, false, kBack);
    ASSERT_EQ(bitmap.Width(), 4);
    ASSERT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.At(1, 1), kBack);
    EXPECT_EQ(bitmap.At(0, 0), MakeColour(255, 0, 0));
    EXPECT_EQ(bitmap.At(3, 2), MakeColour(0, 255, 0)); // index 1 + (3 + 2) % 4 = 2
}

TEST(StiImage, RunEdgeCases) {
    const PixelFrame ten = MakeFrame(10, 1, [](int, int) { return 1; });
    struct Case {
        const char* what;
        Bytes data;
        int drawn;
    };
    // A byte with its high bit set skips as many pixels as its low seven bits say (0x85 skips 5);
    // a lower byte is a count of the indices that follow it.
    const std::vector<Case> cases = {
        {"data starting with 255 draws nothing", Bytes{255, 3, 1, 1, 1}, 0},
        {"0x85 then 0 skips five and draws none", Bytes{0x85, 0}, 0},
        {"0x85 then 2 draws two after five", Bytes{0x85, 2, 1, 1}, 2},
        {"a run longer than its data stops there", Bytes{9, 1, 1}, 2},
    };
    for (const Case& c : cases) {
        StiImage image;
        // Runs that are cut short do not make the parse fail; they only leave pixels undrawn.
        ASSERT_TRUE(image.Parse(fixtures::BuildStiPaletted(kPalette, {StiFixtureFrame{0, 0, 10, 1, c.data}})))
            << c.what;
        const RgbImage bitmap = image.FrameToBitmap(0, false, kBack);
        int drawn = 0;
        for (int x = 0; x < 10; ++x)
            drawn += !(bitmap.At(x, 0) == kBack);
        EXPECT_EQ(drawn, c.drawn) << c.what;
    }
}

TEST(StiImage, LongTransparentRunsDoNotEndTheFrame) {
    // A 200-pixel row with a 130-pixel gap (skip bytes 255 and then 0x83) and a row with a gap of exactly
    // 127 (the byte 255 alone): the pixels after either gap are drawn.
    const PixelFrame frame = MakeFrame(200, 2, [](int x, int y) {
        // Row 0 skips 140 - 10 = 130 pixels, one more than a single skip byte can hold by three
        // (127 + 3); row 1 skips 137 - 10 = 127, the most one byte can say.
        const int gapEnd = y == 0 ? 140 : 137;
        // Outside the gap the index is 1 to 3, never 0, so only the gap may show the background.
        return x >= 10 && x < gapEnd ? 0 : 1 + x % 3;
    });
    StiImage image;
    ASSERT_TRUE(image.Parse(fixtures::BuildStiPaletted(kPalette, {Frame(frame)})));
    const RgbImage bitmap = image.FrameToBitmap(0, false, kBack);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 200; ++x) {
            const int rgb = int(kPalette[frame.at(x, y)]);
            EXPECT_EQ(bitmap.At(x, y),
                      frame.at(x, y) == 0 ? kBack : MakeColour(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF))
                << x << ", " << y;
        }
}

TEST(StiImage, RefusesHeadersAndFramesPastTheEnd) {
    Bytes file = fixtures::BuildStiPaletted(kPalette, {Frame(MakeFrame(3, 3, [](int, int) { return 2; }))});
    StiImage image;
    // The file is a 64-byte header, 5 colours of 3 bytes, one 16-byte frame header and 10 bytes of
    // runs: 64 + 15 = 0x4F, + 16 = 0x5F, + 10 = 0x69. Each cut ends inside or just before one of
    // these parts, and the messages quote the offsets, so a change to the palette or the frame
    // changes them too.
    const std::pair<std::size_t, std::wstring> cuts[] = {
        {63, L"the image of 63 bytes is shorter than its header of 64 bytes"},
        {64 + 15, L"1 frame headers end at 0x5F, past the end of the image at 0x4F"},
        {file.size() - 1, L"the data of frame 0 of 1 ends at 0x69, past the end of the image at 0x68"},
    };
    for (const auto& [cut, message] : cuts) {
        std::wstring error;
        EXPECT_FALSE(image.Parse(Bytes(file.begin(), file.begin() + std::ptrdiff_t(cut)), &error)) << cut;
        EXPECT_EQ(error, message);
    }
    Bytes hugePalette = file;
    // Bytes 24 to 27 hold the number of colours, lowest byte first. It becomes at least
    // 0x7F0000FF, still positive as a signed number, but at three bytes a colour the size no
    // longer fits 32 bits.
    hugePalette[24] = 0xFF;
    hugePalette[27] = 0x7F;
    EXPECT_FALSE(image.Parse(hugePalette));
    // 100 x 100 pixels of two bytes need 20,000 bytes, and only three pixels are there.
    EXPECT_FALSE(image.Parse(fixtures::BuildStiTrueColour(100, 100, {1, 2, 3})));
}

TEST(StiImage, CentresFramesInABoxWithOffsets) {
    StiImage image;
    ASSERT_TRUE(image.Parse(
        fixtures::BuildStiPaletted(kPalette, {Frame(MakeFrame(4, 4, [](int, int) { return 4; }), 1, 2)})));
    // The frame covers x 3 to 6 and y 4 to 7, so the checks below take its first pixel, the one
    // just left of it and its last.
    const RgbImage bitmap = image.FrameToBitmap(0, true, kBack, 8, 8);
    // Centred at (2, 2), moved by the offsets (1, 2).
    EXPECT_EQ(bitmap.At(3, 4), MakeColour(255, 255, 255));
    EXPECT_EQ(bitmap.At(2, 4), kBack);
    EXPECT_EQ(bitmap.At(6, 7), MakeColour(255, 255, 255));
}

TEST(StiImage, FontTextWrapsCentresAndFallsBack) {
    // Frames 0-91 are 3x5 boxes of colour 1, except frame 90 (colour 2) and no frame past 91.
    std::vector<StiFixtureFrame> frames;
    // Colour 2 marks frame 90 alone, so a green pixel proves that the fallback glyph was drawn.
    for (int i = 0; i < 92; ++i)
        frames.push_back(Frame(MakeFrame(3, 5, [&](int, int) { return i == 90 ? 2 : 1; })));
    const Bytes font = fixtures::BuildStiPaletted(kPalette, frames);

    // Each glyph advances 4: a line of 10 pixels holds two.
    RgbImage text = RenderW8FontText(font, "AAAAA", 10, kBack);
    EXPECT_EQ(text.Width(), 10);
    // Five glyphs at two a line make three lines, each 6 high: the glyph's 5 rows and one more.
    EXPECT_EQ(text.Height(), 3 * 6);
    EXPECT_EQ(text.At(1, 0), MakeColour(255, 0, 0)); // (10 - 8) / 2 = 1
    EXPECT_EQ(text.At(0, 0), kBack);
    // The space (frame 92) is not in the font: frame 90 stands in.
    text = RenderW8FontText(font, "A A\n", 20, kBack);
    EXPECT_EQ(text.Height(), 2 * 6); // a newline at the end adds an empty line
    // Three glyphs take 12 of the 20 pixels, so the line starts at (20 - 12) / 2 = 4 and the
    // space's glyph one advance later, at 8.
    EXPECT_EQ(text.At(4 + 4, 0), MakeColour(0, 255, 0));
    // A glyph wider than the line still takes a line of its own instead of stalling.
    text = RenderW8FontText(font, "AB", 2, kBack);
    EXPECT_EQ(text.Height(), 2 * 6);

    // A font without frame 90 draws a blank.
    const Bytes small =
        fixtures::BuildStiPaletted(kPalette, {Frame(MakeFrame(3, 5, [](int, int) { return 1; }))});
    text = RenderW8FontText(small, "zA", 20, kBack);
    EXPECT_EQ(text.Height(), 6);
    // Codes above ASCII do not share one distance from their glyphs: 230 is 6 above its index, 195
    // is 8 above.
    EXPECT_EQ(GetW8FontGlyphIndex('z'), 51);
    EXPECT_EQ(GetW8FontGlyphIndex(230), 224);
    EXPECT_EQ(GetW8FontGlyphIndex(195), 187);
    EXPECT_EQ(GetW8FontGlyphIndex(' '), 92);
    // Ten bytes are less than an STI header; such a font gives an empty image, not a blank line.
    EXPECT_TRUE(RenderW8FontText(Bytes(10), "A", 20, kBack).Empty());
}

TEST(StiImage, RaceIconsUseTheirFramesIn18PixelCells) {
    std::vector<StiFixtureFrame> frames;
    for (int i = 0; i < 31; ++i)
        frames.push_back(Frame(MakeFrame(10, 10, [&](int, int) { return 1 + i % 4; })));
    std::map<std::wstring, Bytes> files = {
        {L"char generation\\cg_icons_race.sti", fixtures::BuildStiPaletted(kPalette, frames)}};
    // Stands in for the game's files: an unknown name returns false and leaves the bytes as they
    // were.
    const W8FileReader read = [&](const std::wstring& name, Bytes& bytes) {
        auto it = files.find(name);
        if (it == files.end())
            return false;
        bytes = it->second;
        return true;
    };
    const RgbImage races = BuildW8RaceIcons(16, kBack, read);
    EXPECT_EQ(races.Width(), 16 * 18);
    // A 10-pixel frame in an 18-pixel cell starts at (18 - 10) / 2 = 4 and covers 4 to 13; race
    // 1's cell begins at x = 18.
    EXPECT_EQ(races.Height(), 18);
    // Race 1 shows frame 4 (colour 1), centred: the cell's pixel (9, 9) is drawn, (0, 0) is not.
    EXPECT_EQ(races.At(18 + 9, 9), MakeColour(255, 0, 0));
    EXPECT_EQ(races.At(18, 0), kBack);
    EXPECT_TRUE(BuildW8ProfessionIcons(15, kBack, read).Empty());
}

TEST(StiImage, IconCellsLeaveUnreadablePicturesPlainAndReadEachFileOnce) {
    const Bytes two =
        fixtures::BuildStiPaletted(kPalette, {Frame(MakeFrame(12, 10, [](int, int) { return 1; })),
                                              Frame(MakeFrame(12, 10, [](int, int) { return 2; }))});
    // Three bytes short, the last frame's data runs past the end, so the whole file is refused,
    // frame 0 included.
    Bytes truncated = two;
    truncated.resize(truncated.size() - 3);
    std::map<std::wstring, Bytes> files = {
        {L"good.sti", two},
        {L"short.sti", Bytes(10)},
        {L"cut.sti", truncated},
        {L"huge.sti",
         fixtures::BuildStiPaletted(kPalette, {Frame(MakeFrame(300, 2, [](int, int) { return 3; }))})}};
    std::map<std::wstring, int> reads;
    const W8FileReader read = [&](const std::wstring& name, Bytes& bytes) {
        // Counted before the lookup, so failed reads count as well.
        ++reads[name];
        auto it = files.find(name);
        if (it == files.end())
            return false;
        bytes = it->second;
        return true;
    };
    // The natural size comes from the first icon that can be drawn, not from a broken first one.
    const W8IconCells cells = ReadW8IconCells({{L"missing.sti", 0},
                                               {L"short.sti", 0},
                                               {L"good.sti", 1},
                                               {L"cut.sti", 0},
                                               {L"good.sti", 7},
                                               {L"good.sti", 0},
                                               {L"good.sti", -1}},
                                              -1, -1, kBack, read);
    EXPECT_EQ(cells.cellWidth, 12);
    EXPECT_EQ(cells.cellHeight, 10);
    EXPECT_EQ(cells.strip.Width(), 7 * 12);
    // Only cells 2 and 5 name a frame that exists in a readable file; 7 and -1 lie outside the two
    // frames of good.sti. Undrawn cells keep their place in the strip.
    EXPECT_EQ(cells.drawn, (std::vector<bool>{false, false, true, false, false, true, false}));
    EXPECT_EQ(cells.DrawnCount(), 2);
    EXPECT_EQ(cells.strip.At(2 * 12 + 5, 5), MakeColour(0, 255, 0));
    EXPECT_EQ(cells.strip.At(5 * 12 + 5, 5), MakeColour(255, 0, 0));
    for (int cell : {0, 1, 3, 4, 6})
        EXPECT_EQ(cells.strip.At(cell * 12 + 5, 5), kBack) << cell;
    // Four cells ask for good.sti. These counts have to be checked before the calls below, which
    // read missing.sti again through the same callback.
    EXPECT_EQ(reads[L"good.sti"], 1);
    EXPECT_EQ(reads[L"missing.sti"], 1);

    // Nothing drawable: the default side; a frame wider than any icon is cut to the largest cell and
    // stays inside it.
    const W8IconCells none = ReadW8IconCells({{L"missing.sti", 0}}, -1, -1, kBack, read);
    EXPECT_EQ(none.cellWidth, kW8DefaultIconSide);
    EXPECT_EQ(none.DrawnCount(), 0);
    const W8IconCells huge = ReadW8IconCells({{L"huge.sti", 0}, {L"missing.sti", 0}}, -1, -1, kBack, read);
    EXPECT_EQ(huge.cellWidth, kW8MaxIconSide);
    EXPECT_EQ(huge.cellHeight, 2);
    // This is the second pixel of the next cell, whose file is missing: it would be blue if the
    // 300-pixel frame spilled over.
    EXPECT_EQ(huge.strip.At(kW8MaxIconSide + 1, 0), kBack);
    EXPECT_TRUE(ReadW8IconCells({}, -1, -1, kBack, read).strip.Empty());
}
