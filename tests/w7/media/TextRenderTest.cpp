/*
 * Checks how message bytes become a picture: WrapTextRows splits them into rows, the number of
 * rows sets the canvas height, and RenderTextToBitmap draws the glyphs centred, over a sign if
 * there is one. The shared fixture uses a font of solid boxes, so one pixel tells whether a
 * character was drawn there, and positions can be worked out by hand. The GameFont test covers the
 * strips that glyphs are taken from. The last test starts one step earlier, with strings read from
 * a text store, and expects the same picture as for the joined text.
 */
#include "MediaTestSupport.h"

#include "app/W7TextStore.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "w7/media/TextRender.h"

#include <gtest/gtest.h>

using fixtures::Bytes;
using fixtures::MakeFrame;
using fixtures::PixelFrame;

namespace {

// A W7 font of 128 glyphs 8 wide and 12 high: every glyph but the space is a full box, drawn 7 wide
// (width byte 8), the space 3 wide (width byte 4). Rows are 10 pixels apart.
GameFont MakeFont() {
    std::vector<PixelFrame> glyphs;
    std::vector<std::uint8_t> widths;
    for (int c = 0; c < 128; ++c) {
        // Column 7 stays empty because a width byte of 8 is drawn 7 wide. Palette entry 84 is the
        // ink colour that the tests below look for.
        glyphs.push_back(MakeFrame(8, 12, [&](int x, int) { return c == ' ' || x >= 7 ? 0 : 84; }));
        widths.push_back(c == ' ' ? 4 : 8);
    }
    GameFont font;
    // The background differs from the grey of the test sign and from the red of shown symbols, so
    // these cannot be mistaken for one another.
    EXPECT_TRUE(BuildW7GameFont(fixtures::BuildVgaTextFont(8, 12, glyphs, widths, false), TestPalette(),
                                MakeColour(1, 2, 3), font));
    return font;
}

// Text("Hi~@Yo") gives H, i, 2, 1, @, Y, o. There is no length byte and no closing zero, so the
// size has to be passed along with the data.
Bytes Text(const std::string& text) {
    Bytes bytes;
    for (char c : text) {
        // '~' stands for the marker pair before an acting symbol.
        if (c == '~') {
            bytes.push_back(2);
            bytes.push_back(1);
        } else {
            bytes.push_back(std::uint8_t(c));
        }
    }
    return bytes;
}

// Sign rows stand in the same list as text rows but add nothing to the canvas height, so they are
// left out of this count.
int TextRowCount(const std::vector<TextRow>& rows) {
    return int(std::count_if(rows.begin(), rows.end(), [](const TextRow& r) { return !r.IsSign(); }));
}

class TextRenderTest : public ::testing::Test {
protected:
    GameFont m_font = MakeFont();
    // m_font must stay declared above m_style: members are initialised in the order of their
    // declaration, and the style is made from the finished font.
    GameTextStyle m_style{m_font, MediaGame::W7Dos, false};
    // Rows are 10 apart but glyphs are 12 high, so each row overlaps the next by 2 pixels and the
    // last one reaches 2 pixels further. That is the + 2 in the canvas heights.
    const int kRow = 10; // font height - 2
};

} // namespace

TEST_F(TextRenderTest, RowCountsAndCanvasHeights) {
    // A 25-glyph word is 175 pixels: a row holds 25 boxes (178), so 30 letters need two rows.
    const std::string longWord(30, 'A');
    // Seven words of 30 letters, each cut into 25 + 5, so the text takes 14 rows. The 5 letters
    // left over (35 pixels) leave no room for the next word of 210, which starts on a new row.
    const std::string sevenRows = longWord + " " + longWord + " " + longWord + " " + longWord + " " +
                                  longWord + " " + longWord + " " + longWord;
    struct Case {
        const char* what;
        std::string text;
        unsigned flags;
        int signRows;
        int textRows;
    };
    // signRows is the return value of WrapTextRows, textRows includes blank rows. With a sign, the
    // text of two rows is filled up to 5; 14 rows are long enough for the sign to be given up.
    // "Hi~@Yo" is two rows of text with a blank one between them.
    const std::vector<Case> cases = {
        {"two sentences and a break", "Hi. ~!Go on.", 0, 0, 2},
        {"a word longer than a row", longWord, 0, 0, 2},
        {"a sign and text of two rows", "~#" + longWord, 0, 1, 5},
        {"a sign and seven rows loses its sign", "~#" + sevenRows, 0, 0, 7 * 2},
        {"a new page without a sign adds one blank row", "Hi~@Yo", 0, 0, 3},
        {"inactive symbols do not break", "Hi ~!Go", kTextMetaInactive, 0, 1},
        {"shown symbols still act", "Hi ~!Go", kTextMetaShown, 0, 2},
    };
    for (const Case& c : cases) {
        const Bytes bytes = Text(c.text);
        std::vector<TextRow> rows;
        // The wrapper and the renderer get the same bytes and flags, so a canvas height that does
        // not fit the row list shows that the two disagree. Two rows make 22 pixels, fourteen make
        // 142.
        EXPECT_EQ(WrapTextRows(bytes.data(), bytes.size(), c.flags, m_style, rows), c.signRows) << c.what;
        EXPECT_EQ(TextRowCount(rows), c.textRows) << c.what;
        const RgbImage canvas = RenderTextToBitmap(bytes.data(), bytes.size(), c.flags, m_style, nullptr);
        EXPECT_EQ(canvas.Width(), 182) << c.what;
        EXPECT_EQ(canvas.Height(), kRow * c.textRows + 2) << c.what;
    }
}

TEST_F(TextRenderTest, CentresRowsAndCutsLongWordsWhereTheRowIsFull) {
    const Bytes word = Text(std::string(30, 'A'));
    std::vector<TextRow> rows;
    WrapTextRows(word.data(), word.size(), 0, m_style, rows);
    ASSERT_EQ(rows.size(), 2u);
    // A row holds its first byte, the byte after its last, and its width: 25 boxes of 7 are 175,
    // and a 26th would make 182, more than the 178 that fit. The second row starts at byte 25, so
    // no letter is lost or drawn twice.
    EXPECT_EQ(rows[0], (TextRow{0, 25, 175, 0}));
    EXPECT_EQ(rows[1], (TextRow{25, 30, 35, 0}));

    const Bytes two = Text("AB CD");
    const RgbImage canvas = RenderTextToBitmap(two.data(), two.size(), 0, m_style, nullptr);
    const Colour ink = TestPalette().At(84);
    // 7 + 7 + 3 + 7 + 7 = 31 pixels centred: x = (182 - 31) / 2 = 75.
    EXPECT_EQ(canvas.At(74, 0), m_font.background);
    EXPECT_EQ(canvas.At(75, 0), ink);
    // The two boxes of "AB" fill x = 75 to 88, so 89 is the first pixel of the space.
    EXPECT_EQ(canvas.At(89, 0), m_font.background); // the space
}

TEST_F(TextRenderTest, SpacesCollapseAndShownSymbolsAreRed) {
    // Comparing whole pictures also checks the centring: if the extra spaces still counted in the
    // width, the row would start further left.
    const Bytes spaced = Text("A    B");
    const Bytes single = Text("A B");
    EXPECT_EQ(RenderTextToBitmap(spaced.data(), spaced.size(), 0, m_style, nullptr),
              RenderTextToBitmap(single.data(), single.size(), 0, m_style, nullptr));

    const Bytes marked = Text("A ~!B");
    const RgbImage shown = RenderTextToBitmap(marked.data(), marked.size(), kTextMetaShown, m_style, nullptr);
    const RgbImage hidden = RenderTextToBitmap(marked.data(), marked.size(), 0, m_style, nullptr);
    // A comparison yields 0 or 1, so the sum is the number of pure red pixels.
    auto countRed = [](const RgbImage& image) {
        int red = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                red += image.At(x, y) == MakeColour(255, 0, 0);
        return red;
    };
    EXPECT_EQ(countRed(shown), 7 * 12); // the "!" box
    EXPECT_EQ(countRed(hidden), 0);
    // A lone control byte, without the marker pair, is also drawn as one red box when symbols are
    // shown.
    const Bytes control = Bytes{'A', 5, 'B'};
    EXPECT_EQ(countRed(RenderTextToBitmap(control.data(), control.size(), kTextMetaShown, m_style, nullptr)),
              7 * 12);
    // Null data gives an empty picture even though the size says 4, so the pointer has to be
    // checked before the size is used.
    EXPECT_TRUE(RenderTextToBitmap(nullptr, 4, 0, m_style, nullptr).Empty());
}

TEST_F(TextRenderTest, SignLiesBehindTheFirstRows) {
    const RgbImage sign(20, 15, MakeColour(9, 9, 9));
    const Bytes text = Text("~#A");
    const RgbImage canvas = RenderTextToBitmap(text.data(), text.size(), 0, m_style, &sign);
    EXPECT_EQ(canvas.Height(), 5 * kRow + 2);
    // The sign is centred as well: (182 - 20) / 2 = 81. With 15 rows from the top, (81, 14) is its
    // lower left corner. The "A" starts at (182 - 7) / 2 = 87, inside the sign.
    EXPECT_EQ(canvas.At(81, 14), MakeColour(9, 9, 9));
    EXPECT_EQ(canvas.At(87, 0), TestPalette().At(84)); // "A" drawn over the sign
}

TEST_F(TextRenderTest, GlyphCodesOfTheLanguages) {
    // The font has 128 glyphs, so higher codes must be mapped into it: with the flag set 142
    // becomes 28 and 225 becomes 31. Code 200 gives 62 with or without the flag, and plain letters
    // stay as they are.
    EXPECT_EQ(GetFontGlyphCode(142, true), 28);
    EXPECT_EQ(GetFontGlyphCode(225, true), 31);
    EXPECT_EQ(GetFontGlyphCode(200, false), 62);
    EXPECT_EQ(GetFontGlyphCode(200, true), 62);
    EXPECT_EQ(GetFontGlyphCode('x', false), 'x');
    // 21 and 22 pin down where the marked control codes end. "#" is marked in W7 but not in W6, so
    // the game has to be passed in.
    EXPECT_TRUE(IsMarkedGlyph(21, MediaGame::W7Dos));
    EXPECT_FALSE(IsMarkedGlyph(22, MediaGame::W7Dos));
    EXPECT_TRUE(IsMarkedGlyph('#', MediaGame::W7Dos));
    EXPECT_FALSE(IsMarkedGlyph('#', MediaGame::W6));
    EXPECT_FALSE(IsMarkedGlyph(200, MediaGame::W7Dos));
}

TEST(GameFont, BuildsStripsOfBothGames) {
    const Palette palette = TestPalette();
    // W6: 9x10 cells, every glyph 9 wide, pixels in palette entries 0 and 1.
    const Bytes wfont0 = fixtures::ByteBuilder().fill(8, 0x80).fill(8, 0x01).take();
    GameFont w6;
    ASSERT_TRUE(BuildW6GameFont(wfont0, palette, MakeColour(7, 7, 7), w6));
    EXPECT_EQ(w6.strip.Width(), 18);
    EXPECT_EQ(w6.strip.Height(), 10);
    EXPECT_EQ(w6.widths, (std::vector<std::uint8_t>{9, 9}));
    // The top bit is the leftmost pixel: 0x80 sets x = 0, and 0x01 sets x = 7 of the second glyph,
    // whose cell starts at 9. A clear bit takes palette entry 0. The ninth column has no bit in
    // the byte and gets the background colour.
    EXPECT_EQ(w6.strip.At(0, 0), palette.At(1));
    EXPECT_EQ(w6.strip.At(1, 0), palette.At(0));
    EXPECT_EQ(w6.strip.At(8, 0), MakeColour(7, 7, 7));
    EXPECT_EQ(w6.strip.At(9 + 7, 0), palette.At(1));

    // W7: an empty "$" glyph is drawn from the built-in points.
    std::vector<PixelFrame> glyphs(128, MakeFrame(10, 12, [](int, int) { return 0; }));
    GameFont w7;
    ASSERT_TRUE(
        BuildW7GameFont(fixtures::BuildVgaTextFont(10, 12, glyphs, {}, false), palette, Colour{}, w7));
    // "$" is character 36, so its cell starts at x = 360. The equally empty glyph 35 before it
    // stays background, which shows that the points are added to "$" and not to empty glyphs in
    // general.
    EXPECT_EQ(w7.strip.At(36 * 10 + 3, 7), palette.At(84));
    EXPECT_EQ(w7.strip.At(35 * 10 + 3, 7), Colour{});
    EXPECT_FALSE(BuildW6GameFont(Bytes{}, palette, Colour{}, w6));
}

TEST_F(TextRenderTest, RecordsAreDrawnFromTheStoreLikeTheirText) {
    fixtures::HuffmanTree tree = fixtures::BuildHuffmanTreeFor({"Red door", "opens"});
    for (bool gold : {false, true}) {
        auto db = fixtures::BuildMessageDatabase({{500, {"Red door", "opens"}}}, gold, &tree);
        CW7TextStore store;
        std::wstring error;
        ASSERT_TRUE(store.Load(gold ? GameKind::W7Gold : GameKind::W7Dos, db.header, db.strings, error))
            << error;
        ASSERT_TRUE(store.LoadCodeTable(tree.MiscHeader(), error)) << error;
        // The strings of a record are joined with one space. The DOS and the Gold store must both
        // lead to this same picture.
        const Bytes joined = Text("Red door opens");
        EXPECT_EQ(RenderTextRecord(store, 500, 0, m_style, nullptr),
                  RenderTextToBitmap(joined.data(), joined.size(), 0, m_style, nullptr));
        // No text has the code 777; the result is an empty picture, not one with an error message
        // drawn in it.
        EXPECT_TRUE(RenderTextRecord(store, 777, 0, m_style, nullptr).Empty());
    }
}
