/*
 * Turns the bytes of a W8 image into pictures. Parse checks the header, palette and frame headers
 * and keeps the bytes; Draw decodes a frame's runs from them again at each call, relying on the
 * ranges Parse has accepted. FrameToBitmap puts one frame on a canvas of its own, and the font
 * text and the icon strips are put together by copying such canvases side by side. The icon
 * builders get their files through the caller's reader and all end in ReadW8IconCells.
 */
#include "media/StiImage.h"

#include "app/RecordLayout.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// The file header; a true-colour image has only its size, an indexed one a palette and frames.
namespace StiHeaderLayout {
inline constexpr std::size_t kSize = 64;
inline constexpr RecordField kFormat{"format", 16, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kHeight{"height", 20, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kWidth{"width", 22, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kPaletteCount{"paletteCount", 24, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kFrameCount{"frameCount", 28, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kFields[] = {kFormat, kHeight, kWidth, kPaletteCount, kFrameCount};
static_assert(RecordFieldsFit(kFields, kSize));
inline constexpr int kTrueColourFormat = 4;
} // namespace StiHeaderLayout

// One frame header after the palette; the data offset counts from the end of the frame headers.
namespace StiFrameLayout {
inline constexpr std::size_t kSize = 16;
inline constexpr RecordField kOffset{"offset", 0, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kLength{"length", 4, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kX{"x", 8, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kY{"y", 10, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kHeight{"height", 12, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kWidth{"width", 14, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kFields[] = {kOffset, kLength, kX, kY, kHeight, kWidth};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace StiFrameLayout

constexpr std::size_t kPaletteEntrySize = 3;
// Frame data names a colour with one byte, so entries past 256 could not be reached.
constexpr std::uint32_t kMaxPaletteEntries = 256;
constexpr int kMissingGlyphFrame = 90;
// Run-length data can claim any frame size; larger frames than any interface picture are refused rather
// than drawn into a canvas of that size.
constexpr int kMaxFrameSide = 4096;

// Half, rounded down for negative values too, where plain division rounds towards zero: 3 gives 1,
// but -3 gives -((3 + 1) / 2) = -2. Draw subtracts the result, so a frame 15 wide in a box of 18
// starts 2 pixels in and leaves 1 free on the right.
int FloorHalf(int value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Each 5-bit channel is multiplied by 8, so the brightest value is 31 * 8 = 248 and not 255.
// Example: 0xF800 becomes red 248, green 0, blue 0.
Colour TrueColourPixel(std::uint16_t v) {
    return MakeColour((v >> 11) * 8, ((v >> 6) & 31) * 8, (v & 31) * 8);
}

RecordView ViewOf(const vl::ByteCursor& block) {
    return RecordView(block.Data(), block.Size());
}

} // namespace

// Starts from an empty image, so nothing of an earlier parse stays. A false result can leave sizes
// or some frames filled in while m_bytes is still empty, so callers must drop the image then, as
// those below do.
bool StiImage::Parse(const MediaBytes& bytes, std::wstring* error) {
    using namespace StiHeaderLayout;
    *this = StiImage{};
    vl::ByteCursor in(bytes.data(), bytes.size());
    vl::ByteCursor headerBytes;
    if (!in.Sub(kSize, headerBytes, L"the header"))
        return MediaFail(error, vl::FormatW(L"the image of %i bytes is shorter than its header of %i bytes",
                                            int(bytes.size()), int(kSize)));
    const RecordView header = ViewOf(headerBytes);
    m_trueColour = header.GetInt(kFormat) == kTrueColourFormat;
    if (m_trueColour) {
        m_height = int(header.GetInt(kHeight));
        m_width = int(header.GetInt(kWidth));
        // Two bytes a pixel after the header: a 10x10 image ends at 64 + 200 = 264. Draw reads the
        // pixels without further checks, so this test is what keeps it inside the bytes.
        const std::size_t end = kSize + 2 * std::size_t(m_width) * std::size_t(m_height);
        if (end > bytes.size())
            return MediaFail(error,
                             vl::FormatW(L"the %ix%i pixels end at 0x%X, past the end of the image at 0x%X",
                                         m_width, m_height, unsigned(end), unsigned(bytes.size())));
        m_bytes = bytes;
        return true;
    }
    const auto paletteCount = std::uint32_t(header.GetInt(kPaletteCount));
    const int frameCount = int(header.GetInt(kFrameCount));
    // Has to come before the loop below, which uses what Take returns without testing it.
    if (paletteCount > kMaxPaletteEntries ||
        !in.CheckCount(paletteCount, kPaletteEntrySize, L"palette entries"))
        return MediaFail(error, vl::FormatW(L"a palette of %u entries does not fit the image of %i bytes",
                                            paletteCount, int(bytes.size())));
    std::vector<Colour> colours;
    for (std::uint32_t i = 0; i < paletteCount; ++i) {
        const std::uint8_t* p = in.Take(kPaletteEntrySize);
        colours.push_back(MakeColour(p[0], p[1], p[2]));
    }
    m_pal = Palette(std::move(colours));
    const std::size_t headers = in.Offset();
    // Frame data offsets count from here. With 256 palette entries the frame headers start at 64 +
    // 768 = 832, and 10 frames put the data at 832 + 160 = 992.
    const std::size_t data = headers + StiFrameLayout::kSize * std::size_t(frameCount);
    if (!in.CheckCount(std::uint64_t(frameCount), StiFrameLayout::kSize, L"frame headers"))
        return MediaFail(error,
                         vl::FormatW(L"%i frame headers end at 0x%X, past the end of the image at 0x%X",
                                     frameCount, unsigned(data), unsigned(bytes.size())));
    for (int i = 0; i < frameCount; ++i) {
        vl::ByteCursor frameBytes;
        in.Sub(StiFrameLayout::kSize, frameBytes);
        const RecordView view = ViewOf(frameBytes);
        StiFrame frame;
        const auto offset = std::size_t(view.GetInt(StiFrameLayout::kOffset));
        const auto length = std::size_t(view.GetInt(StiFrameLayout::kLength));
        frame.x = int(view.GetInt(StiFrameLayout::kX));
        frame.y = int(view.GetInt(StiFrameLayout::kY));
        frame.height = int(view.GetInt(StiFrameLayout::kHeight));
        frame.width = int(view.GetInt(StiFrameLayout::kWidth));
        if (frame.width > kMaxFrameSide || frame.height > kMaxFrameSide)
            return MediaFail(error,
                             vl::FormatW(L"frame %i of %i is %ix%i pixels, more than %ix%i", i, frameCount,
                                         frame.width, frame.height, kMaxFrameSide, kMaxFrameSide));
        // Written as subtractions so that no sum can overflow. The frame header check has shown
        // that data is not past the end, and the second test runs only when offset fits. Example:
        // of 1000 bytes with data at 992, offset 4 leaves room for a length of at most 4.
        if (offset > bytes.size() - data || length > bytes.size() - data - offset)
            return MediaFail(error,
                             vl::FormatW(L"the data of frame %i of %i ends at 0x%llX, past the end of the "
                                         L"image at 0x%X",
                                         i, frameCount, (unsigned long long)(data + offset + length),
                                         unsigned(bytes.size())));
        // Stored from the file start, so drawing can index m_bytes without knowing where the
        // headers ended.
        frame.dataOffset = data + offset;
        frame.dataLength = length;
        m_frames.push_back(frame);
    }
    m_bytes = bytes;
    return true;
}

// A 16-bit image ignores the frame number; for a paletted one a frame out of range has size 0,
// which callers may use as "no size".
int StiImage::Width(int frame) const {
    if (m_trueColour)
        return m_width;
    return frame >= 0 && frame < FrameCount() ? m_frames[std::size_t(frame)].width : 0;
}

int StiImage::Height(int frame) const {
    if (m_trueColour)
        return m_height;
    return frame >= 0 && frame < FrameCount() ? m_frames[std::size_t(frame)].height : 0;
}

// Decodes the runs with one column and row position that carries over from run to run. Clipped
// pixels still use up their byte and their step, or all later ones would shift. Example with width
// 4: the bytes 2, 7, 8, 0x81, 1, 9 draw colours 7 and 8 in columns 0 and 1, skip column 2, draw
// colour 9 in column 3 and go on to the next row.
void StiImage::DrawFramePixels(RgbImage& target, int left, int top, const StiFrame& frame, int clipX,
                               int clipY) const {
    const std::uint8_t* data = m_bytes.data() + frame.dataOffset;
    std::size_t pos = 0;
    int column = 0, row = 0;
    auto step = [&]() {
        if (++column >= frame.width) {
            column = 0;
            ++row;
        }
    };
    auto drawRun = [&](int count) {
        for (int i = 0; i < count && pos < frame.dataLength; ++i) {
            const int x = left + column, y = top + row;
            if (x >= clipX && y >= clipY)
                target.SetClipped(x, y, m_pal.At(data[pos]));
            ++pos;
            step();
        }
    };
    // Every turn takes at least one byte, so the loop ends even on runs of count 0. A frame of
    // width 0 is left out here because step would start a new row at each pixel.
    while (pos < frame.dataLength && frame.width > 0 && row < frame.height) {
        // 255 is a skip of 127 pixels like any other skip byte: the frame ends with its rows or its data.
        const std::uint8_t b = data[pos++];
        if (b & 0x80) {
            for (int i = 0; i < (b & 0x7F); ++i)
                step();
            // A skip may be the last byte of the data, with no count byte after it to read.
            if (pos >= frame.dataLength)
                break;
            drawRun(data[pos++]);
        } else {
            drawRun(b);
        }
    }
}

void StiImage::Draw(RgbImage& target, int x, int y, int frame, bool withOffsets, int boxWidth,
                    int boxHeight) const {
    // FrameCount is 1 for a 16-bit image, so only frame 0 of it is drawn.
    if (frame < 0 || frame >= FrameCount())
        return;
    // The 16-bit image has no frame header: offsets and box are ignored and its top-left corner
    // goes to (x, y).
    if (m_trueColour) {
        for (int row = 0; row < m_height; ++row)
            for (int column = 0; column < m_width; ++column)
                target.SetClipped(x + column, y + row,
                                  TrueColourPixel(vl::LoadU16(
                                      m_bytes.data() + StiHeaderLayout::kSize +
                                      2 * (std::size_t(row) * std::size_t(m_width) + std::size_t(column)))));
        return;
    }
    const StiFrame& f = m_frames[std::size_t(frame)];
    if (withOffsets) {
        x += f.x;
        y += f.y;
    }
    // The clip corner is (x, y) after the offsets were added; right and bottom are cut only by the
    // target. Example: at x = 0 a frame 22 wide in a box of 18 starts at -2, loses two columns on
    // the left, and on a canvas 18 wide two more on the right.
    if (boxWidth != -1 && boxHeight != -1)
        DrawFramePixels(target, x - FloorHalf(f.width - boxWidth), y - FloorHalf(f.height - boxHeight), f, x,
                        y);
    else
        DrawFramePixels(target, x, y, f, -0x40000000, -0x40000000);
}

// Always passes a box to Draw, so a paletted frame is centred; at its own size the shift is 0. The
// canvas does not grow for the frame's offsets: what they push over an edge is cut. A frame out of
// range gives an empty picture.
RgbImage StiImage::FrameToBitmap(int frame, bool withOffsets, Colour background, int width,
                                 int height) const {
    if (frame < 0 || frame >= FrameCount())
        return {};
    if (width == -1)
        width = Width(frame);
    if (height == -1)
        height = Height(frame);
    RgbImage image(width, height, background);
    Draw(image, 0, 0, frame, withOffsets, width, height);
    return image;
}

// Letters and digits come first in the font: 'A' to 'Z' are 0 to 25, 'a' to 'z' 26 to 51, '0' to
// '9' 52 to 61. The result is not checked against a font, so the caller compares it with the frame
// count.
int GetW8FontGlyphIndex(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    switch (c) {
    case ' ':
        return 92;
    case '\'':
        return 85;
    case '*':
        return 69;
    case ',':
        return 88;
    case '-':
        return 72;
    case '.':
        return 89;
    case 159:
        return 112;
    case 168:
        return 190;
    case 184:
        return 223;
    default:
        break;
    }
    // The shift changes from 8 to 7 to 6 because two frames lie in between: 197 gives 189 and 198
    // gives 191, leaving 190 for code 168; 229 gives 222 and 230 gives 224, leaving 223 for code
    // 184.
    if (c >= 192 && c <= 197)
        return c - 8;
    if (c >= 198 && c <= 229)
        return c - 7;
    if (c >= 230)
        return c - 6;
    return c;
}

// Works in two passes, first breaking the text into lines and measuring them, then drawing. Both
// take their glyphs from glyphOf, so the measured and the drawn widths agree.
RgbImage RenderW8FontText(const MediaBytes& fontBytes, const std::string& text, int lineWidth,
                          Colour colour) {
    StiImage font;
    if (!font.Parse(fontBytes) || font.FrameCount() == 0 || lineWidth <= 0)
        return {};
    // Only the frames the text uses are turned into pictures.
    std::map<int, RgbImage> glyphs;
    // The references handed out stay valid while more glyphs are added, because a std::map does
    // not move its elements; first is held that way to the end.
    auto frameBitmap = [&](int frame) -> const RgbImage& {
        auto it = glyphs.find(frame);
        if (it == glyphs.end())
            it = glyphs.emplace(frame, font.FrameToBitmap(frame, true, colour)).first;
        return it->second;
    };
    const RgbImage& first = frameBitmap(0);
    // A character the font cannot draw is a blank as wide as the first glyph.
    const RgbImage blank(std::max(first.Width(), 1), first.Height(), colour);
    auto glyphOf = [&](std::uint8_t c) -> const RgbImage& {
        int frame = GetW8FontGlyphIndex(c);
        if (frame >= font.FrameCount())
            frame = kMissingGlyphFrame;
        return frame < font.FrameCount() ? frameBitmap(frame) : blank;
    };

    // The characters from first up to but not including end; width counts one pixel of gap after
    // each glyph, the last one too.
    struct Line {
        std::size_t first = 0;
        std::size_t end = 0;
        int width = 0;
    };
    // One line exists from the start, so empty text still gives a canvas one line high.
    std::vector<Line> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t c = std::uint8_t(text[i]);
        if (c == '\n') {
            lines.back().end = i;
            lines.push_back(Line{i + 1, i + 1, 0});
            continue;
        }
        // Lines break between any two characters, not at spaces. With glyphs 7 wide and a
        // lineWidth of 20, two take 16 and a third would make 24, so it starts the next line.
        const int advance = glyphOf(c).Width() + 1;
        // A line always takes its first character, so an over-wide glyph cannot stall the wrapping.
        if (lines.back().width + advance > lineWidth && i > lines.back().first) {
            lines.back().end = i;
            lines.push_back(Line{i, i, 0});
        }
        lines.back().width += advance;
    }
    lines.back().end = text.size();

    const int lineHeight = first.Height() + 1;
    RgbImage canvas(lineWidth, int(lines.size()) * lineHeight, colour);
    int y = 0;
    for (const Line& line : lines) {
        // A line of 16 in 20 starts at 2. A single glyph wider than the canvas gives a negative
        // start, and Blit cuts both its ends.
        int x = (lineWidth - line.width) / 2;
        for (std::size_t i = line.first; i < line.end; ++i) {
            const RgbImage& glyph = glyphOf(std::uint8_t(text[i]));
            canvas.Blit(glyph, x, y);
            x += glyph.Width() + 1;
        }
        y += lineHeight;
    }
    return canvas;
}

int W8IconCells::DrawnCount() const {
    return int(std::count(drawn.begin(), drawn.end(), true));
}

// Settles the cell size first, since the strip is allocated from it, then draws each icon. Both
// passes use picture, which gives null for an unusable file and for a frame number the file lacks.
W8IconCells ReadW8IconCells(const std::vector<W8IconRef>& icons, int cellWidth, int cellHeight, Colour colour,
                            const W8FileReader& read) {
    // Parsed once per file; a file that cannot be read or parsed is remembered as such.
    std::map<std::wstring, std::unique_ptr<StiImage>> files;
    auto picture = [&](const W8IconRef& icon) -> const StiImage* {
        auto it = files.find(icon.file);
        if (it == files.end()) {
            MediaBytes bytes;
            auto image = std::make_unique<StiImage>();
            if (!read(icon.file, bytes) || !image->Parse(bytes))
                image.reset();
            it = files.emplace(icon.file, std::move(image)).first;
        }
        const StiImage* image = it->second.get();
        return image && icon.frame >= 0 && icon.frame < image->FrameCount() ? image : nullptr;
    };
    // Only sides given as -1 are filled in, and the loop stops once both are known, so no further
    // files are read for the size.
    for (const W8IconRef& icon : icons) {
        if (cellWidth != -1 && cellHeight != -1)
            break;
        if (const StiImage* image = picture(icon)) {
            if (cellWidth == -1)
                cellWidth = image->Width(icon.frame);
            if (cellHeight == -1)
                cellHeight = image->Height(icon.frame);
        }
    }
    // Applies to the caller's sizes as well as natural ones: 100 becomes 64, while 0 or a -1 that
    // no icon could replace becomes 16.
    auto side = [](int size) { return size <= 0 ? kW8DefaultIconSide : std::min(size, kW8MaxIconSide); };
    W8IconCells cells;
    cells.cellWidth = side(cellWidth);
    cells.cellHeight = side(cellHeight);
    cells.strip = RgbImage(cells.cellWidth * int(icons.size()), cells.cellHeight, colour);
    cells.drawn.assign(icons.size(), false);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const StiImage* image = picture(icons[i]);
        if (!image)
            continue;
        // Drawn on a canvas of its own so a frame larger than the cell cannot reach its neighbours.
        const RgbImage cell =
            image->FrameToBitmap(icons[i].frame, true, colour, cells.cellWidth, cells.cellHeight);
        cells.strip.Blit(cell, int(i) * cells.cellWidth, 0);
        cells.drawn[i] = true;
    }
    return cells;
}

// The first file is parsed here only for its size and to refuse the strip when it is unusable;
// ReadW8IconCells then reads it again for its cells. Later files that fail just leave plain cells.
RgbImage BuildW8IconStrip(const std::vector<std::wstring>& names, const std::vector<int>& frames,
                          int cellWidth, int cellHeight, Colour colour, const W8FileReader& read) {
    // The shorter list decides: 5 names with 3 frames give 3 cells.
    const std::size_t count = std::min(names.size(), frames.size());
    MediaBytes bytes;
    StiImage first;
    if (count == 0 || !read(names[0], bytes) || !first.Parse(bytes))
        return {};
    // The natural size of this strip is frame 0 of its first file.
    if (cellWidth == -1)
        cellWidth = first.Width(0);
    if (cellHeight == -1)
        cellHeight = first.Height(0);
    // Without this test ReadW8IconCells would turn such a size into its default and return a
    // strip.
    if (cellWidth <= 0 || cellHeight <= 0)
        return {};
    std::vector<W8IconRef> icons;
    for (std::size_t i = 0; i < count; ++i)
        icons.push_back({names[i], frames[i]});
    return ReadW8IconCells(icons, cellWidth, cellHeight, colour, read).strip;
}

// Indexed by race number, so the order matters: race 0 shows frame 8 and race 1 frame 4.
const std::vector<int>& W8RaceIconFrames() {
    static const std::vector<int> frames = {8, 4, 12, 16, 14, 20, 0, 10, 2, 18, 6, 30, 24, 22, 26, 28};
    return frames;
}

const std::vector<int>& W8ProfessionIconFrames() {
    static const std::vector<int> frames = {10, 24, 8, 2, 16, 20, 12, 28, 6, 0, 18, 22, 4, 14, 26};
    return frames;
}

namespace {

RgbImage BuildTableIcons(const wchar_t* file, const std::vector<int>& table, int count, Colour mask,
                         const W8FileReader& read) {
    // Keeps the copy below inside the table. Asking for 20 races gives the table's 16, a strip 16
    // * 18 = 288 pixels wide; a count of 0 or less ends as an empty picture.
    count = std::clamp(count, 0, int(table.size()));
    std::vector<std::wstring> names(std::size_t(count), file);
    std::vector<int> frames(table.begin(), table.begin() + count);
    return BuildW8IconStrip(names, frames, kW8IconCellSize, kW8IconCellSize, mask, read);
}

} // namespace

RgbImage BuildW8RaceIcons(int raceCount, Colour mask, const W8FileReader& read) {
    return BuildTableIcons(L"char generation\\cg_icons_race.sti", W8RaceIconFrames(), raceCount, mask, read);
}

RgbImage BuildW8ProfessionIcons(int classCount, Colour mask, const W8FileReader& read) {
    return BuildTableIcons(L"char generation\\cg_icons_profession.sti", W8ProfessionIconFrames(), classCount,
                           mask, read);
}
