/*
 * Reads and edits uncompressed picture data held in memory: fonts of icons or letters, portraits,
 * whole screens and wall sets. The font functions start with ReadVgaFontHeader and the wall set
 * functions with ReadWallSetEntry, whose checks make the later plain arithmetic on positions
 * valid. Portraits need two files: GetPortraitCount takes the size from one, and its result must
 * be passed to the functions that work on the other. Pictures are replaced at their stored size,
 * so what follows stays in place; only SetVgaFontGlyph and SaveVgaScreenImage can lengthen a file.
 */
#include "w7/media/VgaFormats.h"

#include "app/RecordLayout.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "w7/media/BmpFile.h"
#include "w7/media/UnitEdits.h"

#include <algorithm>

namespace {

// The header of a font (and of the portrait header file): glyph size and count, then a table of two bytes
// per glyph whose second byte is the width the glyph is drawn with; the glyphs follow.
namespace VgaFontLayout {
inline constexpr std::size_t kSize = kVgaFontGlyphStart;
inline constexpr RecordField kWidth{"width", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kHeight{"height", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCount{"count", 5, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kGlyphSize{"glyphSize", 10, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kLength{"length", 12, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kWidths{"widths", kVgaFontHeaderSize, 2, kVgaFontMaxGlyphs,
                                     RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kWidth, kHeight, kCount, kGlyphSize, kLength, kWidths};
static_assert(RecordFieldsFit(kFields, kSize));
inline constexpr std::size_t kDrawnWidth = 1; // in an element of kWidths
} // namespace VgaFontLayout

// A wall set: a 16-bit image count, then from kFirstEntry one entry per image.
namespace WallSetEntryLayout {
// Bytes 2 and 3, between the count and the first entry, are not read here.
inline constexpr std::size_t kFirstEntry = 4;
inline constexpr std::size_t kSize = 6;
// The segment stands before the offset, the reverse of the order in the tiled picture table.
inline constexpr RecordField kSegment{"segment", 0, 2, 1, RecordFieldKind::U16}; // in 16-byte paragraphs
inline constexpr RecordField kOffset{"offset", 2, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kWidth8{"width8", 4, 1, 1, RecordFieldKind::U8}; // in units of 8 pixels
inline constexpr RecordField kHeight{"height", 5, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kSegment, kOffset, kWidth8, kHeight};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace WallSetEntryLayout

// Bytes for a row at one bit per pixel, rounded up: 8 pixels take 1 byte, 9 take 2.
std::size_t RowBytes(int width) {
    return (std::size_t(width) + 7) / 8;
}

bool CheckIndex(int index, int count, const wchar_t* what, std::wstring* error) {
    if (index < 0 || index >= count)
        return MediaFail(error, vl::FormatW(L"there is no %s %i in a file of %i", what, index, count));
    return true;
}

using media_units::CheckSize;

// Steps by the stored glyph size, which may be larger than the pixels need. The index is not
// checked: passing the count gives the end of the glyphs, and an index plus the count reaches into
// the second copy of a doubled font.
std::size_t GlyphAt(int glyph, const VgaFontHeader& header) {
    return kVgaFontGlyphStart + std::size_t(glyph) * header.glyphSize;
}

// Turns one byte per pixel into one bit, the leftmost pixel in the highest bit: x = 10 sets 0x20
// in byte 1 of its row. Values other than kVgaFontInk become clear bits. The result has the full
// glyph size, with zeros in what the rows do not use.
std::vector<std::uint8_t> PackGlyph(const IndexedImage& pixels, const VgaFontHeader& header) {
    std::vector<std::uint8_t> packed(header.glyphSize, 0);
    const std::size_t stride = RowBytes(header.width);
    for (int y = 0; y < header.height; ++y)
        for (int x = 0; x < header.width; ++x)
            if (pixels.At(x, y) == kVgaFontInk)
                packed[std::size_t(y) * stride + std::size_t(x / 8)] |= std::uint8_t(0x80u >> (x % 8));
    return packed;
}

using media_units::SwapUnits;

// Palette indexes after which a run of related shades stops. NeighboursOf stops at the first
// match, which works because no two ends here are adjacent numbers, so no index is both the last
// of one run and the first of the next; added values must keep to that.
constexpr int kRampEnds[] = {0,   15,  35,  43,  47,  58,  63,  74,  79,  93,  95,  119, 127, 143, 147,
                             150, 159, 163, 166, 175, 183, 191, 207, 214, 223, 226, 230, 239, 245, 254};

struct RampNeighbours {
    bool lower = true;
    bool upper = true;
};

// Tells whether v - 1 and v + 1 belong to the same run as v. For 20, between the ends 15 and 35,
// both do; 15 has no upper neighbour and 16 no lower one. 0 and 255 are also kept from reaching
// outside the palette.
RampNeighbours NeighboursOf(int v) {
    RampNeighbours n{v > 0, v < 255};
    for (int end : kRampEnds) {
        if (v == end) {
            n.upper = false;
            break;
        }
        if (v == end + 1) {
            n.lower = false;
            break;
        }
    }
    return n;
}

} // namespace

bool ReadVgaFontHeader(const MediaBytes& file, VgaFontKind kind, VgaFontHeader& header, std::wstring* error) {
    using namespace VgaFontLayout;
    // Clears what an earlier call left, above all widths, which is filled by appending.
    header = VgaFontHeader{};
    vl::ByteCursor in(file.data(), file.size());
    vl::ByteCursor headerBytes;
    if (!in.Sub(kSize, headerBytes))
        return MediaFail(error,
                         vl::FormatW(L"the font file of %i bytes is shorter than its header of %i bytes",
                                     int(file.size()), int(kSize)));
    const RecordView view(headerBytes.Data(), headerBytes.Size());
    header.width = int(view.GetInt(kWidth));
    header.height = int(view.GetInt(kHeight));
    header.count = int(view.GetInt(kCount));
    header.glyphSize = std::size_t(view.GetInt(kGlyphSize));
    header.lengthField = std::size_t(view.GetInt(kLength));
    if (header.count > kVgaFontMaxGlyphs)
        return MediaFail(error, vl::FormatW(L"the font claims %i glyphs; at most %i fit its width table",
                                            header.count, kVgaFontMaxGlyphs));
    // Icons take a byte per pixel and letters a bit, with rows padded to whole bytes: 9x10 pixels
    // need 90 bytes as an icon and 20 as a letter. Passing this check lets the loaders read a
    // glyph's pixels without leaving its slot.
    const std::size_t needed = kind == VgaFontKind::Icons
                                   ? std::size_t(header.width) * std::size_t(header.height)
                                   : RowBytes(header.width) * std::size_t(header.height);
    if (header.glyphSize < needed)
        return MediaFail(error, vl::FormatW(L"glyphs of %i bytes cannot hold %ix%i pixels",
                                            int(header.glyphSize), header.width, header.height));
    const std::size_t end = kVgaFontGlyphStart + std::size_t(header.count) * header.glyphSize;
    if (end > file.size())
        return MediaFail(
            error, vl::FormatW(L"%i glyphs of %i bytes end at 0x%X, past the end of the file at 0x%X",
                               header.count, int(header.glyphSize), unsigned(end), unsigned(file.size())));
    for (int i = 0; i < header.count; ++i)
        header.widths.push_back(view.GetBytes(kWidths, i)[kDrawnWidth]);
    // A doubled font has a length field that covers one set of glyphs, followed by exactly one
    // more set. With 100 glyphs of 20 bytes the file is 2,000 bytes longer than the field says.
    // SaveVgaFont uses this to keep both sets alike.
    header.doubleCopy = file.size() != header.lengthField &&
                        file.size() == header.lengthField + std::size_t(header.count) * header.glyphSize &&
                        header.lengthField == end;
    return true;
}

// The pixels are stored row by row as palette indexes and are copied as they are. Bytes left over
// in the glyph's slot are ignored.
bool LoadW7IconFont(const MediaBytes& file, int icon, IndexedImage& pixels, std::wstring* error) {
    VgaFontHeader header;
    if (!ReadVgaFontHeader(file, VgaFontKind::Icons, header, error) ||
        !CheckIndex(icon, header.count, L"icon", error))
        return false;
    auto begin = file.begin() + std::ptrdiff_t(GlyphAt(icon, header));
    pixels = IndexedImage(header.width, header.height,
                          std::vector<std::uint8_t>(begin, begin + header.width * header.height));
    return true;
}

// Overwrites the pixels in place once all checks have passed. The size must match, so neither the
// neighbouring icons nor the header change.
bool SaveW7IconFont(MediaBytes& file, int icon, const IndexedImage& pixels, std::wstring* error) {
    VgaFontHeader header;
    if (!ReadVgaFontHeader(file, VgaFontKind::Icons, header, error) ||
        !CheckIndex(icon, header.count, L"icon", error) ||
        !CheckSize(pixels, header.width, header.height, error))
        return false;
    std::copy(pixels.Pixels().begin(), pixels.Pixels().end(),
              file.begin() + std::ptrdiff_t(GlyphAt(icon, header)));
    return true;
}

// Exchanges the pixels alone; the width table is not touched.
bool SwapW7Icons(MediaBytes& file, int icon, std::wstring* error) {
    return SwapUnits(file, icon, LoadW7IconFont, SaveW7IconFont, error);
}

// Takes a glyph as raw stored bytes rather than as a picture. An index outside the font, negative
// ones included, does not fail but appends the glyph as a new one. Bytes beyond the glyph size are
// ignored.
bool SetVgaFontGlyph(MediaBytes& file, const std::vector<std::uint8_t>& glyph, int index,
                     std::wstring* error) {
    VgaFontHeader header;
    if (!ReadVgaFontHeader(file, VgaFontKind::Icons, header, error))
        return false;
    if (glyph.size() < header.glyphSize)
        return MediaFail(error, vl::FormatW(L"a glyph of %i bytes was given where %i are stored",
                                            int(glyph.size()), int(header.glyphSize)));
    MediaBytes result = file;
    if (index < 0 || index >= header.count) {
        const std::size_t end = GlyphAt(header.count, header);
        if (header.count >= kVgaFontMaxGlyphs)
            return MediaFail(error,
                             vl::FormatW(L"the font already holds %i glyphs, the most its width table takes",
                                         header.count));
        // New bytes go at the end of the file, so that end must be where the next glyph belongs.
        // This refuses doubled fonts and files with anything behind the glyphs. 0xFFFF is the
        // highest value the 16-bit length field can hold.
        if (file.size() != end || end + header.glyphSize > 0xFFFF)
            return MediaFail(error,
                             L"a glyph can only be added to a font whose file ends with its last glyph");
        result.resize(end + header.glyphSize);
        RecordView view(result.data(), VgaFontLayout::kSize);
        view.SetInt(VgaFontLayout::kCount, header.count + 1);
        view.SetInt(VgaFontLayout::kLength, std::int64_t(header.lengthField + header.glyphSize));
        // From here on the added glyph is written like a replaced one.
        index = header.count;
    }
    std::copy_n(glyph.begin(), header.glyphSize, result.begin() + std::ptrdiff_t(GlyphAt(index, header)));
    file = std::move(result);
    return true;
}

// The reverse of PackGlyph, with the same row stride and bit order; the two must change together.
bool LoadVgaFont(const MediaBytes& file, int glyph, IndexedImage& pixels, std::wstring* error) {
    VgaFontHeader header;
    if (!ReadVgaFontHeader(file, VgaFontKind::Text, header, error) ||
        !CheckIndex(glyph, header.count, L"glyph", error))
        return false;
    const std::uint8_t* bits = file.data() + GlyphAt(glyph, header);
    const std::size_t stride = RowBytes(header.width);
    pixels = IndexedImage(header.width, header.height);
    for (int y = 0; y < header.height; ++y)
        for (int x = 0; x < header.width; ++x)
            if (bits[std::size_t(y) * stride + std::size_t(x / 8)] & (0x80u >> (x % 8)))
                pixels.Set(x, y, kVgaFontInk);
    return true;
}

// Writes the pixels and the width the glyph is drawn with, which is kept apart from the cell width
// common to the font. The other byte of the glyph's table entry is preserved.
bool SaveVgaFont(MediaBytes& file, int glyph, const IndexedImage& pixels, int drawnWidth,
                 std::wstring* error) {
    VgaFontHeader header;
    if (!ReadVgaFontHeader(file, VgaFontKind::Text, header, error) ||
        !CheckIndex(glyph, header.count, L"glyph", error) ||
        !CheckSize(pixels, header.width, header.height, error))
        return false;
    const std::vector<std::uint8_t> packed = PackGlyph(pixels, header);
    file[VgaFontLayout::kWidths.At(glyph) + VgaFontLayout::kDrawnWidth] = std::uint8_t(drawnWidth);
    std::copy(packed.begin(), packed.end(), file.begin() + std::ptrdiff_t(GlyphAt(glyph, header)));
    // The second set starts count glyphs later, so in a font of 100 glyphs number 5 is also
    // written at 105. Without this the two sets would drift apart.
    if (header.doubleCopy)
        std::copy(packed.begin(), packed.end(),
                  file.begin() + std::ptrdiff_t(GlyphAt(glyph + header.count, header)));
    return true;
}

// Does the work of SwapUnits itself, because saving a letter also needs its drawn width and the
// widths must travel with the glyphs. Both saves go to a copy, so a failure leaves file unchanged.
bool SwapVgaFontGlyphs(MediaBytes& file, int glyph, std::wstring* error) {
    VgaFontHeader header;
    if (!ReadVgaFontHeader(file, VgaFontKind::Text, header, error) ||
        !CheckIndex(glyph, header.count, L"glyph", error) ||
        !CheckIndex(glyph + 1, header.count, L"glyph", error))
        return false;
    const int widthA = header.widths[std::size_t(glyph)], widthB = header.widths[std::size_t(glyph) + 1];
    IndexedImage a, b;
    MediaBytes result = file;
    if (!LoadVgaFont(file, glyph, a, error) || !LoadVgaFont(file, glyph + 1, b, error) ||
        !SaveVgaFont(result, glyph, b, widthB, error) || !SaveVgaFont(result, glyph + 1, a, widthA, error))
        return false;
    file = std::move(result);
    return true;
}

RgbImage BuildVgaIconStrip(const MediaBytes& file, int marginX, int marginY, int zoom,
                           const Palette& palette) {
    VgaFontHeader header;
    if (!ReadVgaFontHeader(file, VgaFontKind::Icons, header))
        return {};
    zoom = std::max(zoom, 1);
    // The margins are in final pixels and do not grow with the zoom: icons 16 wide at zoom 2 with
    // a margin of 3 give cells of 32 + 6 = 38 pixels.
    const int cellWidth = zoom * header.width + 2 * marginX, cellHeight = zoom * header.height + 2 * marginY;
    RgbImage strip(cellWidth * header.count, cellHeight, kItemIconMask);
    const IndexedDrawing skipping{palette, kW7TransparentIndex, false};
    for (int i = 0; i < header.count; ++i) {
        IndexedImage icon;
        // An icon's place follows from its index, so one that fails to load leaves its cell blank
        // and the others stay where callers expect them.
        if (LoadW7IconFont(file, i, icon))
            DrawIndexedPixels(strip, marginX + i * cellWidth, marginY, icon, zoom, skipping);
    }
    return strip;
}

// The header file has the layout of a font header, but the width table is not needed, so a file
// holding just the leading fields is enough. The portraits themselves are not read; their file's
// size gives the count.
bool GetPortraitCount(const MediaBytes& portraitHeader, std::size_t portraitFileSize, VgaPortraitSize& size,
                      std::wstring* error) {
    using namespace VgaFontLayout;
    size = VgaPortraitSize{};
    vl::ByteCursor in(portraitHeader.data(), portraitHeader.size());
    vl::ByteCursor headerBytes;
    if (!in.Sub(kVgaFontHeaderSize, headerBytes, L"the header"))
        return MediaFail(error, L"the portrait header file is cut short: " + in.Error());
    const RecordView view(headerBytes.Data(), headerBytes.Size());
    size.width = int(view.GetInt(kWidth));
    size.height = int(view.GetInt(kHeight));
    const auto glyphSize = std::size_t(view.GetInt(kGlyphSize));
    // A zero size is no error and leaves the count at 0; it also keeps the division below from
    // dividing by zero. Portraits of 48x48 with a glyph size of 2,304 in a file of 10,000 bytes
    // count as 4, the incomplete rest being left out.
    const std::size_t portraitBytes = std::size_t(size.width) * std::size_t(size.height);
    if (glyphSize == 0 || portraitBytes == 0)
        return true;
    // Portraits are stored width * height apart; counting by a larger glyph size can only undercount.
    size.count =
        int(std::min<std::size_t>(portraitFileSize / std::max(glyphSize, portraitBytes), 0x7FFFFFFF));
    return true;
}

bool LoadPortraitFile(const MediaBytes& portraits, const VgaPortraitSize& size, int portrait,
                      IndexedImage& pixels, std::wstring* error) {
    const std::size_t bytes = std::size_t(size.width) * std::size_t(size.height);
    if (!CheckIndex(portrait, size.count, L"portrait", error))
        return false;
    // The count was worked out from a file size passed to GetPortraitCount, which need not be the
    // size of this buffer, so the end is checked again. Portrait data starts at byte 0, without a
    // header.
    if ((std::size_t(portrait) + 1) * bytes > portraits.size())
        return MediaFail(error,
                         vl::FormatW(L"portrait %i ends at 0x%llX, past the end of the file at 0x%llX",
                                     portrait, (unsigned long long)((std::size_t(portrait) + 1) * bytes),
                                     (unsigned long long)portraits.size()));
    auto begin = portraits.begin() + std::ptrdiff_t(std::size_t(portrait) * bytes);
    pixels = IndexedImage(size.width, size.height,
                          std::vector<std::uint8_t>(begin, begin + std::ptrdiff_t(bytes)));
    return true;
}

bool SavePortraitFile(MediaBytes& portraits, const VgaPortraitSize& size, int portrait,
                      const IndexedImage& pixels, std::wstring* error) {
    const std::size_t bytes = std::size_t(size.width) * std::size_t(size.height);
    if (!CheckIndex(portrait, size.count, L"portrait", error) ||
        !CheckSize(pixels, size.width, size.height, error))
        return false;
    if ((std::size_t(portrait) + 1) * bytes > portraits.size())
        return MediaFail(error, vl::FormatW(L"portrait %i ends past the end of the file", portrait));
    std::copy(pixels.Pixels().begin(), pixels.Pixels().end(),
              portraits.begin() + std::ptrdiff_t(std::size_t(portrait) * bytes));
    return true;
}

// The lambdas bind size, so that load and save take the arguments SwapUnits passes. The index
// checks inside them also refuse the last portrait, which has no successor to swap with.
bool SwapPortraits(MediaBytes& portraits, const VgaPortraitSize& size, int portrait, std::wstring* error) {
    return SwapUnits(
        portraits, portrait,
        [&size](const MediaBytes& f, int i, IndexedImage& p, std::wstring* e) {
            return LoadPortraitFile(f, size, i, p, e);
        },
        [&size](MediaBytes& f, int i, const IndexedImage& p, std::wstring* e) {
            return SavePortraitFile(f, size, i, p, e);
        },
        error);
}

// Draws onto an existing picture with its corner at x, y. Transparent pixels take the background
// colour, or leave the target as it is when that is kPortraitNoBackground. Zoom 4 also shades each
// pixel with the colours next to it in the palette.
void DrawPortraitPixels(RgbImage& target, int x, int y, const IndexedImage& pixels, int zoom,
                        Colour background, const Palette& palette, int transparentIndex) {
    // Larger pictures are cut off at 255 columns and rows.
    const int width = std::min(pixels.Width(), 255), height = std::min(pixels.Height(), 255);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int v = pixels.At(column, row);
            const bool transparent = v == transparentIndex;
            if (transparent && background == kPortraitNoBackground)
                continue;
            const Colour c = transparent ? background : palette.At(v);
            if (zoom == 4) {
                // The background is a plain colour without a palette index of its own, so it gets
                // no neighbours and stays flat.
                const RampNeighbours n = transparent ? RampNeighbours{false, false} : NeighboursOf(v);
                const Colour lower = n.lower ? palette.At(v - 1) : c, upper = n.upper ? palette.At(v + 1) : c;
                const int px = x + 4 * column, py = y + 4 * row;
                target.FillRect(px, py, 4, 4, c);
                // The quarters are painted over the full square, so they must come after it: top
                // left in the shade below, bottom right in the shade above. Index 20 gives 19 and
                // 21; index 15 ends its run, so its bottom right quarter keeps its own colour.
                target.FillRect(px, py, 2, 2, lower);
                target.FillRect(px + 2, py + 2, 2, 2, upper);
            } else if (zoom == 2) {
                target.FillRect(x + 2 * column, y + 2 * row, 2, 2, c);
            } else {
                target.SetClipped(x + column, y + row, c);
            }
        }
    }
}

RgbImage GetPortraitBitmap(const IndexedImage& portrait, int zoom, Colour background,
                           const Palette& palette) {
    zoom = std::clamp(zoom, 1, 4);
    RgbImage image(zoom * portrait.Width(), zoom * portrait.Height());
    DrawPortraitPixels(image, 0, 0, portrait, zoom, background, palette);
    return image;
}

std::wstring GetGoldPortraitBitmapName(int portrait, int zoom) {
    return vl::FormatW(L"%s\\pc%i.bmp", zoom < 2 ? L"\\RES\\BITS\\PCA" : L"\\RES\\BITS\\PCB", portrait);
}

// The conditions run in order, so a negative number is refused before a name is built, and no file
// is opened unless its path was resolved.
bool LoadGoldPortraitBitmap(const std::wstring& gameFolder, int portrait, int zoom, RgbImage& image) {
    std::filesystem::path path;
    return portrait >= 0 &&
           vl::ResolveGamePath(vl::WidePath(gameFolder), GetGoldPortraitBitmapName(portrait, zoom), path) &&
           LoadBitmapFile(path, image);
}

// The data has no header, so its length alone decides the dimensions: 320 * 200 = 64,000 and 640 *
// 400 = 256,000.
bool LoadVgaScreenImage(const MediaBytes& file, IndexedImage& pixels, std::wstring* error) {
    if (file.size() == 64000)
        pixels = IndexedImage(320, 200, file);
    else if (file.size() == 256000)
        pixels = IndexedImage(640, 400, file);
    else
        return MediaFail(
            error, vl::FormatW(L"a screen file holds 64,000 or 256,000 bytes, not %i", int(file.size())));
    return true;
}

bool SaveVgaScreenImage(MediaBytes& file, const IndexedImage& pixels, std::wstring* error) {
    const std::size_t bytes = pixels.Pixels().size();
    if (!((pixels.Width() == 320 && pixels.Height() == 200) ||
          (pixels.Width() == 640 && pixels.Height() == 400)))
        return MediaFail(error, vl::FormatW(L"a screen is 320x200 or 640x400 pixels, not %ix%i",
                                            pixels.Width(), pixels.Height()));
    // Lets an empty or short file receive a screen; without it the copy below would run past the
    // end.
    if (file.size() < bytes)
        file.resize(bytes);
    std::copy(pixels.Pixels().begin(), pixels.Pixels().end(), file.begin());
    return true;
}

namespace {

// An entry converted to plain units: a byte offset from the start of the file, and a size in
// pixels.
struct WallSetEntry {
    std::size_t offset = 0;
    int width = 0;
    int height = 0;
};

// Finds and checks an image's entry; both the loader and the saver rely on it, as they index the
// file without further checks. Entries are 6 bytes from byte 4 on, so image 2 has its entry at 16.
bool ReadWallSetEntry(const MediaBytes& file, int image, WallSetEntry& entry, std::wstring* error) {
    const int count = CountWallSetImages(file);
    if (!CheckIndex(image, count, L"image", error))
        return false;
    using namespace WallSetEntryLayout;
    vl::ByteCursor in(file.data(), file.size());
    vl::ByteCursor entryBytes;
    if (!in.Seek(kFirstEntry + kSize * std::size_t(image)) || !in.Sub(kSize, entryBytes, L"the entry"))
        return MediaFail(
            error, vl::FormatW(L"the entry of image %i of %i is cut short: %s", image, count, in.Error()));
    const RecordView view(entryBytes.Data(), entryBytes.Size());
    // Segment 0x20 with offset 8 gives 0x208, and a stored width of 5 means 40 pixels.
    entry.offset = std::size_t(view.GetInt(kSegment)) * 16 + std::size_t(view.GetInt(kOffset));
    entry.width = int(view.GetInt(kWidth8)) * 8;
    entry.height = int(view.GetInt(kHeight));
    const std::size_t end = entry.offset + std::size_t(entry.width) * std::size_t(entry.height);
    if (end > file.size())
        return MediaFail(error, vl::FormatW(L"image %i of %i ends at 0x%X, past the end of the file at 0x%X",
                                            image, count, unsigned(end), unsigned(file.size())));
    return true;
}

} // namespace

// A file too short for the count gives 0, which makes ReadWallSetEntry refuse all image numbers.
int CountWallSetImages(const MediaBytes& file) {
    vl::ByteCursor in(file.data(), file.size());
    std::uint16_t count = 0;
    return in.ReadU16(count) ? count : 0;
}

bool LoadWallSetImage(const MediaBytes& file, int image, IndexedImage& pixels, std::wstring* error) {
    WallSetEntry entry;
    if (!ReadWallSetEntry(file, image, entry, error))
        return false;
    auto begin = file.begin() + std::ptrdiff_t(entry.offset);
    pixels = IndexedImage(entry.width, entry.height,
                          std::vector<std::uint8_t>(begin, begin + entry.width * entry.height));
    return true;
}

// Writes over the stored pixels in place. Entries are not rewritten, so a picture of another size
// is refused instead of moving the images behind it.
bool SaveWallSetImage(MediaBytes& file, int image, const IndexedImage& pixels, std::wstring* error) {
    WallSetEntry entry;
    if (!ReadWallSetEntry(file, image, entry, error) || !CheckSize(pixels, entry.width, entry.height, error))
        return false;
    std::copy(pixels.Pixels().begin(), pixels.Pixels().end(), file.begin() + std::ptrdiff_t(entry.offset));
    return true;
}
