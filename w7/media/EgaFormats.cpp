/*
 * Converts between EGA bit planes and indexed pixels for font glyphs, portraits and full screens.
 * The load functions check that the unit exists and decode it with EgaPlanesToPixels; the save
 * functions check, clear the unit's bytes and set bits with PixelsToEgaPlanes. Both directions
 * find their bytes through PlaneByte, so they agree on the layout: planes stored one after another
 * for screens, 8 x 8 cells for glyphs and portraits. Files are held in memory and changed in
 * place.
 */
#include "w7/media/EgaFormats.h"

#include "platform/FormatW.h"
#include "w7/media/UnitEdits.h"

#include <algorithm>

namespace {

// Where row byte (x / 8, y) of plane p lies in the layout.
std::size_t PlaneByte(int x, int y, int plane, int width, int height, std::size_t gap, bool linear) {
    // Linear layout: each plane is a whole picture of width / 8 bytes a row, and the gap follows
    // before the next plane.
    if (linear) {
        const std::size_t planeSize = std::size_t(width) * std::size_t(height) / 8 + gap;
        return std::size_t(plane) * planeSize + std::size_t(width / 8) * std::size_t(y) + std::size_t(x / 8);
    }
    // Cell layout: cells run left to right, then down, 32 bytes apart, with each plane's eight row
    // bytes together. For x = 10, y = 3, plane 2, width 24 and no gap, the cell is 1 and the byte
    // 32 + 16 + 3 = 51.
    const std::size_t cell = std::size_t(y / 8) * std::size_t(width / 8) + std::size_t(x / 8);
    return cell * 32 + std::size_t(plane) * (8 + gap) + std::size_t(y % 8);
}

bool UnitInFile(const MediaBytes& file, int unit, std::size_t unitSize, const wchar_t* what,
                std::wstring* error) {
    // Whole units only: 70 bytes of 32-byte units count as 2, so unit 2 is refused. The cap keeps
    // the count within int.
    const int count = int(std::min<std::size_t>(file.size() / unitSize, 0x7FFFFFFF));
    if (unit < 0 || unit >= count)
        return MediaFail(error, vl::FormatW(L"there is no %s %i in a file of %i", what, unit, count));
    return true;
}

using media_units::CheckSize;

using media_units::SwapUnits;

} // namespace

std::size_t EgaLayoutSize(int width, int height, bool onePlane, std::size_t gap, bool linear) {
    const int planes = onePlane ? 1 : 4;
    // No gap is counted after the last plane: 16 x 8 pixels in four planes with a gap of 4 need 3
    // * 20 + 16 = 76 bytes.
    if (linear)
        return std::size_t(planes - 1) * (std::size_t(width) * std::size_t(height) / 8 + gap) +
               std::size_t(width) * std::size_t(height) / 8;
    const std::size_t cells = std::size_t(width / 8) * std::size_t(height / 8);
    // Without this return, cells - 1 would wrap round to a huge unsigned size.
    if (cells == 0)
        return 0;
    // The last cell needs only its planes, not the whole 32-byte stride.
    return (cells - 1) * 32 + std::size_t(planes - 1) * (8 + gap) + 8;
}

bool EgaPlanesToPixels(IndexedImage& pixels, const std::uint8_t* planes, std::size_t size, int width,
                       int height, bool onePlane, std::size_t gap, bool linear) {
    // Partial cells are dropped before the size test, so the test and PlaneByte work with the same
    // dimensions. When the test fails, pixels is left unchanged.
    width -= width % 8;
    height -= height % 8;
    if (width <= 0 || height <= 0 || size < EgaLayoutSize(width, height, onePlane, gap, linear))
        return false;
    pixels = IndexedImage(width, height);
    const int planeCount = onePlane ? 1 : 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t value = 0;
            // Plane p supplies bit p of the index, and the highest bit of a byte is its leftmost
            // pixel. A pixel set in planes 0 and 2 gets index 5; with one plane the index is 0 or
            // 1.
            for (int p = 0; p < planeCount; ++p)
                if (planes[PlaneByte(x, y, p, width, height, gap, linear)] & (0x80u >> (x % 8)))
                    value |= std::uint8_t(1u << p);
            pixels.Set(x, y, value);
        }
    }
    return true;
}

// Only sets bits and never clears one, so the caller must zero the bytes first, as the save
// functions here do. The buffer size is not checked either. Index bits above the planes written
// are lost: with four planes, index 17 is stored as 1.
void PixelsToEgaPlanes(std::uint8_t* planes, int width, int height, bool onePlane, std::size_t gap,
                       const IndexedImage& pixels, bool linear) {
    width = std::min(width - width % 8, pixels.Width() - pixels.Width() % 8);
    height = std::min(height - height % 8, pixels.Height() - pixels.Height() % 8);
    const int planeCount = onePlane ? 1 : 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < planeCount; ++p)
                if (pixels.At(x, y) & (1u << p))
                    planes[PlaneByte(x, y, p, width, height, gap, linear)] |= std::uint8_t(0x80u >> (x % 8));
}

int CountEgaFontGlyphs(const MediaBytes& file, bool onePlane) {
    return int(std::min<std::size_t>(file.size() / EgaGlyphSize(onePlane), 0x7FFFFFFF));
}

bool LoadEgaFontGlyph(const MediaBytes& file, int glyph, bool onePlane, IndexedImage& pixels,
                      std::wstring* error) {
    const std::size_t size = EgaGlyphSize(onePlane);
    if (!UnitInFile(file, glyph, size, L"glyph", error))
        return false;
    return EgaPlanesToPixels(pixels, file.data() + std::size_t(glyph) * size, size, 8, 8, onePlane, 0, false);
}

bool SaveEgaFontGlyph(MediaBytes& file, int glyph, bool onePlane, const IndexedImage& pixels,
                      std::wstring* error) {
    const std::size_t size = EgaGlyphSize(onePlane);
    // Both checks come before the clearing below, so a refused glyph leaves the file unchanged.
    if (!UnitInFile(file, glyph, size, L"glyph", error) || !CheckSize(pixels, 8, 8, error))
        return false;
    std::uint8_t* unit = file.data() + std::size_t(glyph) * size;
    std::fill(unit, unit + size, std::uint8_t(0));
    PixelsToEgaPlanes(unit, 8, 8, onePlane, 0, pixels, false);
    return true;
}

bool SwapEgaGlyphs(MediaBytes& file, int glyph, bool onePlane, std::wstring* error) {
    // SwapUnits calls its load and save without a plane setting, so the lambdas capture onePlane
    // and both use the same glyph size.
    return SwapUnits(
        file, glyph,
        [onePlane](const MediaBytes& f, int i, IndexedImage& p, std::wstring* e) {
            return LoadEgaFontGlyph(f, i, onePlane, p, e);
        },
        [onePlane](MediaBytes& f, int i, const IndexedImage& p, std::wstring* e) {
            return SaveEgaFontGlyph(f, i, onePlane, p, e);
        },
        error);
}

RgbImage BuildEgaIconStrip(const MediaBytes& file, int marginX, int marginY, int zoom, bool onePlane,
                           const Palette& palette) {
    const int count = CountEgaFontGlyphs(file, onePlane);
    zoom = std::max(zoom, 1);
    const int cellWidth = 2 * marginX + 8 * zoom, cellHeight = 8 * zoom + 2 * marginY;
    // The width is computed in 64 bits because cell width times glyph count could overflow int
    // before the comparison. An empty file or too wide a strip gives an empty picture.
    if (count == 0 || std::int64_t(cellWidth) * count > 0x7FFFFFF)
        return {};
    RgbImage strip(cellWidth * count, cellHeight, kItemIconMask);
    // Draws every index, the transparent one included, so the mask colour remains only where no
    // glyph pixel falls.
    const IndexedDrawing all{palette, kW6TransparentIndex, true};
    for (int i = 0; i < count; ++i) {
        IndexedImage glyph;
        // Cells follow one another at cellWidth: with marginX 1 and zoom 2 a cell is 18 wide and
        // glyph 3 starts at x = 54.
        if (LoadEgaFontGlyph(file, i, onePlane, glyph))
            DrawIndexedPixels(strip, i * cellWidth, 0, glyph, zoom, all);
    }
    return strip;
}

int CountEgaPortraits(const MediaBytes& file) {
    return int(std::min<std::size_t>(file.size() / kEgaPortraitBytes, 0x7FFFFFFF));
}

bool LoadEgaPortrait(const MediaBytes& file, int portrait, IndexedImage& pixels, std::wstring* error) {
    if (!UnitInFile(file, portrait, kEgaPortraitBytes, L"portrait", error))
        return false;
    return EgaPlanesToPixels(pixels, file.data() + std::size_t(portrait) * kEgaPortraitBytes,
                             kEgaPortraitBytes, 24, 24, false, 0, false);
}

bool SaveEgaPortrait(MediaBytes& file, int portrait, const IndexedImage& pixels, std::wstring* error) {
    if (!UnitInFile(file, portrait, kEgaPortraitBytes, L"portrait", error) ||
        !CheckSize(pixels, 24, 24, error))
        return false;
    std::uint8_t* unit = file.data() + std::size_t(portrait) * kEgaPortraitBytes;
    // Clears the old portrait first; otherwise its set bits would mix with the new ones.
    std::fill(unit, unit + kEgaPortraitBytes, std::uint8_t(0));
    PixelsToEgaPlanes(unit, 24, 24, false, 0, pixels, false);
    return true;
}

bool SwapEgaPortraits(MediaBytes& file, int portrait, std::wstring* error) {
    return SwapUnits(file, portrait, LoadEgaPortrait, SaveEgaPortrait, error);
}

bool LoadEgaScreenImage(const MediaBytes& file, IndexedImage& pixels, std::wstring* error) {
    // A longer file is accepted, and only its first kEgaScreenBytes bytes are decoded.
    if (file.size() < kEgaScreenBytes)
        return MediaFail(error, vl::FormatW(L"a screen needs %i bytes, the file holds %i",
                                            int(kEgaScreenBytes), int(file.size())));
    return EgaPlanesToPixels(pixels, file.data(), kEgaScreenBytes, kEgaScreenWidth, kEgaScreenHeight, false,
                             kEgaScreenGap, true);
}

bool SaveEgaScreenImage(MediaBytes& file, const IndexedImage& pixels, std::wstring* error) {
    if (!CheckSize(pixels, kEgaScreenWidth, kEgaScreenHeight, error))
        return false;
    // A short file grows to one full screen, while bytes past the screen in a longer file are
    // kept. The size check above comes first, so a refused picture does not resize the file.
    if (file.size() < kEgaScreenBytes)
        file.resize(kEgaScreenBytes);
    std::fill(file.begin(), file.begin() + kEgaScreenBytes, std::uint8_t(0));
    PixelsToEgaPlanes(file.data(), kEgaScreenWidth, kEgaScreenHeight, false, kEgaScreenGap, pixels, true);
    return true;
}
