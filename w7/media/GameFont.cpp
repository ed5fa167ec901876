/*
 * Turns a font file held in memory into one strip of glyph cells, with glyph i starting at i times
 * the cell width. Both builders check the file first, fill a local font and move it into the
 * caller's font as the last step, so a failure leaves the old font untouched. A glyph that cannot
 * be loaded leaves its cell in the background colour and does not fail the build. Where a W7 glyph
 * loads without a single ink pixel, points from a built-in table are drawn in its cell.
 */
#include "w7/media/GameFont.h"

#include "w7/media/BitmapHelpers.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/VgaFormats.h"

#include "platform/FormatW.h"

#include <utility>

namespace {

constexpr int kW6CellWidth = 9;
constexpr int kW6CellHeight = 10;

// code is compared with the glyph's index in the font, and points are x, y pixels from the cell's
// top left corner.
struct ReplacementGlyph {
    int code;
    std::vector<std::pair<int, int>> points;
};

// Drawn where the W7 font's own glyph has no pixel set.
const std::vector<ReplacementGlyph>& ReplacementGlyphs() {
    // Built on the first call and kept, since the lookup runs again for each empty glyph.
    static const std::vector<ReplacementGlyph> glyphs = {
        {36, {{3, 7}, {4, 8}, {5, 8}, {6, 8}, {7, 7}, {7, 6}, {6, 5}, {5, 5}, {4, 5}, {3, 4}, {3, 3},
              {4, 2}, {5, 2}, {6, 2}, {7, 3}, {5, 1}, {5, 3}, {5, 4}, {5, 6}, {5, 7}, {5, 9}}},
        {62, {{3, 3}, {4, 4}, {5, 5}, {6, 6}, {5, 7}, {4, 8}, {3, 9}}},
        {91, {{6, 1}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}, {6, 9}}},
        {93, {{4, 1}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}, {4, 9}}},
        {94, {{3, 3}, {4, 2}, {5, 1}, {6, 2}, {7, 3}}},
        {124, {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}, {5, 10}}},
        {125, {{4, 1}, {5, 2}, {5, 3}, {5, 4}, {6, 5}, {5, 6}, {5, 7}, {5, 8}, {4, 9}}},
        {126, {{2, 2}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 1}, {8, 1}}},
    };
    return glyphs;
}

} // namespace

bool BuildW6GameFont(const MediaBytes& wfont0, const Palette& palette, Colour background, GameFont& font,
                     std::wstring* error) {
    const int count = CountEgaFontGlyphs(wfont0, true);
    if (count == 0)
        return MediaFail(error, vl::FormatW(L"the font file of %i bytes holds no glyph of %i bytes",
                                            int(wfont0.size()), int(EgaGlyphSize(true))));
    GameFont built;
    built.cellWidth = kW6CellWidth;
    built.height = kW6CellHeight;
    built.count = count;
    built.background = background;
    built.widths.assign(std::size_t(count), std::uint8_t(kW6CellWidth));
    built.strip = RgbImage(kW6CellWidth * count, kW6CellHeight, background);
    const IndexedDrawing how{palette, kW6TransparentIndex, false};
    // An 8x8 glyph drawn at the cell's corner leaves column 8 and rows 8 and 9 as spacing: glyph 2
    // covers x 18 to 25, and column 26 stays background.
    for (int i = 0; i < count; ++i) {
        IndexedImage glyph;
        if (LoadEgaFontGlyph(wfont0, i, true, glyph))
            DrawIndexedPixels(built.strip, kW6CellWidth * i, 0, glyph, 1, how);
    }
    font = std::move(built);
    return true;
}

bool BuildW7GameFont(const MediaBytes& vbfont2, const Palette& palette, Colour background, GameFont& font,
                     std::wstring* error) {
    VgaFontHeader header;
    if (!ReadVgaFontHeader(vbfont2, VgaFontKind::Text, header, error))
        return false;
    GameFont built;
    built.cellWidth = header.width;
    built.height = header.height;
    built.count = header.count;
    built.background = background;
    built.widths = header.widths;
    built.strip = RgbImage(header.width * header.count, header.height, background);
    const Colour ink = palette.At(kVgaFontInk);
    for (int j = 0; j < header.count; ++j) {
        IndexedImage glyph;
        if (!LoadVgaFont(vbfont2, j, glyph))
            continue;
        bool anySet = false;
        for (int y = 0; y < glyph.Height(); ++y)
            for (int x = 0; x < glyph.Width(); ++x)
                if (glyph.At(x, y) == kVgaFontInk) {
                    built.strip.Set(j * header.width + x, y, ink);
                    anySet = true;
                }
        if (anySet)
            continue;
        // Points beyond the cell's right edge would land in the next glyph, so they are skipped:
        // in an 8-wide font, glyph 126 loses its point at x 8.
        for (const ReplacementGlyph& replacement : ReplacementGlyphs())
            if (replacement.code == j)
                for (auto [x, y] : replacement.points)
                    if (x < header.width)
                        built.strip.SetClipped(j * header.width + x, y, ink);
    }
    font = std::move(built);
    return true;
}
