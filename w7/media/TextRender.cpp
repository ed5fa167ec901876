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
    return p + 2 < text.size() && text[p] == kMarker0 && text[p + 1] == kMarker1 && IsMeta(text[p + 2], game);
}

class RowWrapper {
public:
    RowWrapper(const std::vector<std::uint8_t>& text, unsigned flags, const GameTextStyle& style,
               std::vector<TextRow>& rows)
        : mText(text), mFlags(flags), mStyle(style), mRows(rows) {}

    int Run();

private:
    void Append(std::uint32_t start, std::uint32_t end, std::uint32_t width, std::uint32_t flags = 0) {
        mRows.push_back(TextRow{start, end, width, flags});
    }
    void AppendEmpty(int n) {
        for (int i = 0; i < n; ++i)
            Append(0, 0, 0);
    }
    int RowsSinceSign() const { return int(mRows.size()) - mSignRow; }
    void DropSign() {
        mRows.erase(mRows.begin() + mSignRow);
        --mSignCount;
    }
    // Step 1 of a byte: a marker that acts or is shown. Returns whether the byte at p is to be measured.
    bool Marker(std::size_t& p);
    // Measures the byte at p; moves p on unless it has to be measured again on a new row.
    void Measure(std::size_t& p);

    const std::vector<std::uint8_t>& mText;
    unsigned mFlags;
    const GameTextStyle& mStyle;
    std::vector<TextRow>& mRows;
    std::size_t mRowStart = 0;
    int mWidth = 0;
    std::int64_t mBreak = 0; // may lie just before the row start
    int mWidthAtBreak = 0;
    int mSignRow = -1;
    int mSignCount = 0;
};

bool RowWrapper::Marker(std::size_t& p) {
    const std::uint8_t c = mText[p + 2];
    const bool shown = mFlags & kTextMetaShown;
    if (mFlags & kTextMetaInactive) {
        p += 2;
        if (!shown) {
            ++p;
            return false;
        }
        return true;
    }
    bool breaks = true;
    if (c == '!' || c == '%' || c == '&') {
        Append(std::uint32_t(mRowStart), std::uint32_t(p), std::uint32_t(mWidth));
    } else if (c == '#') {
        Append(0, 0, 0, 1);
        mSignRow = int(mRows.size()) - 1;
        ++mSignCount;
        breaks = false;
    } else if (c == '@') {
        int n = 1;
        if (mSignRow >= 0) {
            n = 5 - RowsSinceSign();
            if (n < 0) {
                n = 1;
                DropSign();
            }
        }
        mSignRow = -1;
        Append(std::uint32_t(mRowStart), std::uint32_t(p), std::uint32_t(mWidth));
        AppendEmpty(n);
    } else {
        breaks = false;
    }
    if (shown) {
        if (breaks) {
            mRowStart = p;
            mBreak = std::int64_t(p) - 1; // before the row start: no break inside the new row yet
            mWidth = 0;
        }
        p += 2;
        return true;
    }
    p += 2;
    if (breaks) {
        mBreak = std::int64_t(p);
        mRowStart = p + 1;
        mWidth = 0;
    }
    ++p;
    return false;
}

void RowWrapper::Measure(std::size_t& p) {
    const std::uint8_t byte = mText[p];
    const int w = GetGlyphWidth(byte, mStyle);
    // An empty row always takes its first glyph, however wide, so no row is ever left without one.
    if (mWidth + w <= kTextRowWidth || mWidth == 0) {
        mWidth += w;
        if (byte == ' ') {
            mBreak = std::int64_t(p);
            mWidthAtBreak = mWidth;
        }
        ++p;
        return;
    }
    if (byte == ' ') {
        Append(std::uint32_t(mRowStart), std::uint32_t(p), std::uint32_t(mWidth));
        mRowStart = p + 1;
        mBreak = std::int64_t(p) + 1;
        ++p;
    } else if (mBreak <= std::int64_t(mRowStart)) {
        Append(std::uint32_t(mRowStart), std::uint32_t(p), std::uint32_t(mWidth));
        mRowStart = p;
        mBreak = std::int64_t(p);
    } else {
        const std::size_t at = std::size_t(mBreak);
        const int spaceWidth = mText[at] == ' ' ? GetGlyphWidth(' ', mStyle) : 0;
        Append(std::uint32_t(mRowStart), std::uint32_t(at),
               std::uint32_t(std::max(mWidthAtBreak - spaceWidth, 0)));
        p = at + 1;
        mRowStart = p;
    }
    mWidth = 0;
    mWidthAtBreak = 0;
}

int RowWrapper::Run() {
    std::size_t p = 0;
    while (p < mText.size()) {
        if (MarkerAt(mText, p, mStyle.game) && !Marker(p))
            continue;
        if (p >= mText.size())
            continue;
        Measure(p);
    }
    Append(std::uint32_t(mRowStart), std::uint32_t(mText.size()), std::uint32_t(mWidth));
    if (mSignRow >= 0) {
        int n = 6 - RowsSinceSign();
        if (n < 0) {
            DropSign();
            n = 0;
        }
        AppendEmpty(n);
    }
    return mSignCount;
}

void DrawGlyph(RgbImage& canvas, const GameFont& font, int code, int width, int x, int y, bool highlighted) {
    canvas.BlitRect(font.strip, code * font.cellWidth, 0, width, font.height, x, y);
    if (!highlighted)
        return;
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
    return 62;
}

bool IsMarkedGlyph(std::uint8_t byte, MediaGame game) {
    return byte <= 21 || (byte < 128 && IsMeta(byte, game));
}

int GetGlyphWidth(std::uint8_t byte, const GameTextStyle& style) {
    const std::size_t code = std::size_t(GetFontGlyphCode(byte, style.german));
    if (code >= style.font.widths.size())
        return 0;
    return std::max(int(style.font.widths[code]) - 1, 0);
}

int WrapTextRows(const std::uint8_t* bytes, std::size_t length, unsigned flags, const GameTextStyle& style,
                 std::vector<TextRow>& rows) {
    const std::vector<std::uint8_t> text(bytes, bytes + (bytes ? length : 0));
    return RowWrapper(text, flags, style, rows).Run();
}

RgbImage RenderTextToBitmap(const std::uint8_t* bytes, std::size_t length, unsigned flags,
                            const GameTextStyle& style, const RgbImage* sign) {
    if (!bytes)
        return {};
    std::vector<std::uint8_t> text;
    text.reserve(length);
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
    return RenderTextToBitmap(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), flags, style,
                              sign);
}
