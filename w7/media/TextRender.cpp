/*
 * Breaks message text into rows of limited pixel width and draws them centred on a bitmap.
 * RowWrapper records rows as offsets into the text, and RenderTextToBitmap draws the bytes between
 * them, so both must work on the same text, flags and style. A sign row marks where a picture
 * goes. It has no height of its own; the rows after it are filled up with blank ones to make room.
 */
#include "w7/media/TextRender.h"

#include "w7/media/CharacterTables.h"
#include "w7/media/TextCodec.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kMarker0 = 0x02;
constexpr std::uint8_t kMarker1 = 0x01;
constexpr Colour kHighlight = MakeColour(255, 0, 0);

bool IsMeta(std::uint8_t byte, MediaGame game) {
    switch (byte) {
    case '!':
    case '$':
    case '%':
    case '&':
    case '@':
    case '[':
    case ']':
    case '}':
        return true;
    case '#':
    case '^':
        return game != MediaGame::W6;
    default:
        return false;
    }
}

bool MarkerAt(const std::vector<std::uint8_t>& text, std::size_t p, MediaGame game) {
    // The length test keeps a marker cut off at the end from being read past. In W6 a marker with
    // '#' or '^' fails here, so its three bytes are treated as text.
    return p + 2 < text.size() && text[p] == kMarker0 && text[p + 1] == kMarker1 && IsMeta(text[p + 2], game);
}

// One pass over a text: a row is open from m_rowStart and is closed by appending it to m_rows.
// Text, style and rows are held by reference and must outlive the object. Nothing resets the
// state, so each text needs a new object.
class RowWrapper {
public:
    RowWrapper(const std::vector<std::uint8_t>& text, unsigned flags, const GameTextStyle& style,
               std::vector<TextRow>& rows)
        : m_text(text), m_flags(flags), m_style(style), m_rows(rows) {}

    int Run();

private:
    void Append(std::uint32_t start, std::uint32_t end, std::uint32_t width, std::uint32_t flags = 0) {
        m_rows.push_back(TextRow{start, end, width, flags});
    }
    void AppendEmpty(int n) {
        for (int i = 0; i < n; ++i)
            Append(0, 0, 0);
    }
    // Counts the sign row itself, so it is 1 right after the sign was added.
    int RowsSinceSign() const { return int(m_rows.size()) - m_signRow; }
    void DropSign() {
        m_rows.erase(m_rows.begin() + m_signRow);
        --m_signCount;
    }
    // Step 1 of a byte: a marker that acts or is shown. Returns whether the byte at p is to be measured.
    bool Marker(std::size_t& p);
    // Measures the byte at p; moves p on unless it has to be measured again on a new row.
    void Measure(std::size_t& p);

    const std::vector<std::uint8_t>& m_text;
    unsigned m_flags;
    const GameTextStyle& m_style;
    std::vector<TextRow>& m_rows;
    std::size_t m_rowStart = 0;
    int m_width = 0;
    std::int64_t m_break = 0; // may lie just before the row start
    int m_widthAtBreak = 0;
    // Index in m_rows of the sign that still waits for its blank rows, or -1.
    int m_signRow = -1;
    int m_signCount = 0;
};

bool RowWrapper::Marker(std::size_t& p) {
    const std::uint8_t c = m_text[p + 2];
    const bool shown = m_flags & kTextMetaShown;
    if (m_flags & kTextMetaInactive) {
        p += 2;
        if (!shown) {
            ++p;
            return false;
        }
        return true;
    }
    bool breaks = true;
    if (c == '!' || c == '%' || c == '&') {
        Append(std::uint32_t(m_rowStart), std::uint32_t(p), std::uint32_t(m_width));
    } else if (c == '#') {
        // The sign row goes in before the row that is still open, so the picture starts level with
        // that row.
        Append(0, 0, 0, 1);
        m_signRow = int(m_rows.size()) - 1;
        ++m_signCount;
        breaks = false;
    } else if (c == '@') {
        int n = 1;
        if (m_signRow >= 0) {
            // Fills the rows after the sign up to five. With two rows closed since the sign the
            // count is 3 and n is 2: two closed rows, the current one and two blanks. With five
            // closed rows n is -1, so the sign is dropped and one blank row follows.
            n = 5 - RowsSinceSign();
            if (n < 0) {
                n = 1;
                DropSign();
            }
        }
        m_signRow = -1;
        Append(std::uint32_t(m_rowStart), std::uint32_t(p), std::uint32_t(m_width));
        AppendEmpty(n);
    } else {
        breaks = false;
    }
    if (shown) {
        if (breaks) {
            // The new row starts at the marker, not behind it, so drawing finds the marker again
            // and highlights its symbol.
            m_rowStart = p;
            m_break = std::int64_t(p) - 1; // before the row start: no break inside the new row yet
            m_width = 0;
        }
        p += 2;
        return true;
    }
    p += 2;
    if (breaks) {
        m_break = std::int64_t(p);
        m_rowStart = p + 1;
        m_width = 0;
    }
    ++p;
    return false;
}

void RowWrapper::Measure(std::size_t& p) {
    const std::uint8_t byte = m_text[p];
    const int w = GetGlyphWidth(byte, m_style);
    // An empty row always takes its first glyph, however wide, so no row is ever left without one.
    if (m_width + w <= kTextRowWidth || m_width == 0) {
        m_width += w;
        if (byte == ' ') {
            m_break = std::int64_t(p);
            m_widthAtBreak = m_width;
        }
        ++p;
        return;
    }
    if (byte == ' ') {
        Append(std::uint32_t(m_rowStart), std::uint32_t(p), std::uint32_t(m_width));
        m_rowStart = p + 1;
        m_break = std::int64_t(p) + 1;
        ++p;
    } else if (m_break <= std::int64_t(m_rowStart)) {
        // The row has no blank to break at, so the word is cut before p. p stays, and the byte is
        // measured again on the new row.
        Append(std::uint32_t(m_rowStart), std::uint32_t(p), std::uint32_t(m_width));
        m_rowStart = p;
        m_break = std::int64_t(p);
    } else {
        const std::size_t at = std::size_t(m_break);
        const int spaceWidth = m_text[at] == ' ' ? GetGlyphWidth(' ', m_style) : 0;
        // The row ends before the blank: a width of 60 at the break less a blank of 4 gives 56. p
        // then returns to the byte behind the blank, so the word begun there is measured for the
        // new row.
        Append(std::uint32_t(m_rowStart), std::uint32_t(at),
               std::uint32_t(std::max(m_widthAtBreak - spaceWidth, 0)));
        p = at + 1;
        m_rowStart = p;
    }
    m_width = 0;
    m_widthAtBreak = 0;
}

int RowWrapper::Run() {
    std::size_t p = 0;
    while (p < m_text.size()) {
        if (MarkerAt(m_text, p, m_style.game) && !Marker(p))
            continue;
        if (p >= m_text.size())
            continue;
        Measure(p);
    }
    // Added even when nothing is open, so an empty text still gives one row.
    Append(std::uint32_t(m_rowStart), std::uint32_t(m_text.size()), std::uint32_t(m_width));
    if (m_signRow >= 0) {
        // The last row is already counted here, hence 6 where the '@' case has 5: two closed rows
        // and the last one make the count 4 and n 2.
        int n = 6 - RowsSinceSign();
        if (n < 0) {
            DropSign();
            n = 0;
        }
        AppendEmpty(n);
    }
    return m_signCount;
}

void DrawGlyph(RgbImage& canvas, const GameFont& font, int code, int width, int x, int y, bool highlighted) {
    canvas.BlitRect(font.strip, code * font.cellWidth, 0, width, font.height, x, y);
    if (!highlighted)
        return;
    // Only pixels that differ from the default colour turn red, so the background around the glyph
    // stays.
    for (int row = y; row < y + font.height; ++row)
        for (int column = x; column < x + width; ++column)
            if (canvas.Contains(column, row) && !(canvas.At(column, row) == Colour{}))
                canvas.Set(column, row, kHighlight);
}

} // namespace

int GetFontGlyphCode(std::uint8_t byte, bool german) {
    if (byte < 128)
        return byte;
    if (german) {
        switch (byte) {
        case 129:
            return 124;
        case 132:
            return 95;
        case 142:
            return 28;
        case 148:
            return 61;
        case 153:
            return 29;
        case 154:
            return 30;
        case 225:
            return 31;
        default:
            break;
        }
    }
    // The remaining bytes from 128 up share one cell, so results stay within 0..127. Byte 132
    // gives 95 in German and 62 otherwise.
    return 62;
}

bool IsMarkedGlyph(std::uint8_t byte, MediaGame game) {
    return byte <= 21 || (byte < 128 && IsMeta(byte, game));
}

int GetGlyphWidth(std::uint8_t byte, const GameTextStyle& style) {
    const std::size_t code = std::size_t(GetFontGlyphCode(byte, style.german));
    if (code >= style.font.widths.size())
        return 0;
    // A stored width of 6 advances by 5. Wrapping and drawing both take their widths from here,
    // which keeps the rows centred as measured.
    return std::max(int(style.font.widths[code]) - 1, 0);
}

int WrapTextRows(const std::uint8_t* bytes, std::size_t length, unsigned flags, const GameTextStyle& style,
                 std::vector<TextRow>& rows) {
    // A null pointer counts as an empty text. New rows are added behind those already in rows.
    const std::vector<std::uint8_t> text(bytes, bytes + (bytes ? length : 0));
    return RowWrapper(text, flags, style, rows).Run();
}

RgbImage RenderTextToBitmap(const std::uint8_t* bytes, std::size_t length, unsigned flags,
                            const GameTextStyle& style, const RgbImage* sign) {
    if (!bytes)
        return {};
    std::vector<std::uint8_t> text;
    text.reserve(length);
    // Runs of blanks shrink to one before wrapping, so the offsets in rows refer to text and not
    // to bytes.
    for (std::size_t i = 0; i < length; ++i)
        if (!(bytes[i] == ' ' && !text.empty() && text.back() == ' '))
            text.push_back(bytes[i]);

    std::vector<TextRow> rows;
    const int signRows = RowWrapper(text, flags, style, rows).Run();
    const GameFont& font = style.font;
    const int rowHeight = font.height - 2;
    RgbImage canvas(kTextCanvasWidth, std::max(rowHeight * (int(rows.size()) - signRows) + 2, 1),
                    font.background);
    int y = 0;
    for (const TextRow& row : rows) {
        if (row.IsSign()) {
            if (sign)
                canvas.Blit(*sign, (kTextCanvasWidth - sign->Width()) / 2, y);
            continue;
        }
        int x = (kTextCanvasWidth - int(row.width)) / 2;
        for (std::size_t p = row.start; p < row.end && p < text.size(); ++p) {
            bool highlighted = false;
            if (MarkerAt(text, p, style.game)) {
                highlighted = true;
                p += 2;
                if (!(flags & kTextMetaShown))
                    continue;
            }
            const std::uint8_t byte = text[p];
            const int width = GetGlyphWidth(byte, style);
            if ((flags & kTextMetaShown) && !highlighted)
                highlighted = IsMarkedGlyph(byte, style.game);
            DrawGlyph(canvas, font, GetFontGlyphCode(byte, style.german), width, x, y, highlighted);
            x += width;
        }
        y += rowHeight;
    }
    return canvas;
}

RgbImage RenderTextRecord(const CW7TextStore& store, std::uint16_t code, unsigned flags,
                          const GameTextStyle& style, const RgbImage* sign) {
    std::vector<std::uint8_t> plain;
    if (!GetTextRecordBytes(store, code, flags, plain))
        return {};
    const std::string text =
        GameBytesToEditorText(plain, flags, IsW6(style.game), style.german ? kTextGerman : kTextEnglish);
    // data() of an empty string is not null, so an empty text still gives a bitmap with one blank
    // row.
    return RenderTextToBitmap(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), flags, style,
                              sign);
}
