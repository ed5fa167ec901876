/*
 * Carries the message font between three forms: the game's file, the W7TextFont kept in the text
 * store and the GameFont used for drawing. ReloadGameTextFonts reads the file, has BuildTextFont
 * decode it with the store's palette and hands the result to the store. GameFontFromTextFont turns
 * the stored pixels back into a strip image.
 */
#include "w7/media/TextFontLoader.h"

#include "app/FilePaths.h"
#include "app/GameData.h"
#include "platform/GamePath.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/StoreMedia.h"
#include "w7/media/VgaFormats.h"

#include <algorithm>

bool BuildTextFont(GameKind game, const MediaBytes& file, const Palette& palette, W7TextFont& font,
                   std::wstring* error) {
    if (game == GameKind::W8)
        return MediaFail(error, L"Durereda 8 has no message font file");
    GameFont built;
    std::size_t bytesPerGlyph = 0;
    if (game == GameKind::W6) {
        if (!BuildW6GameFont(file, palette, Colour{}, built, error))
            return false;
        bytesPerGlyph = EgaGlyphSize(true);
    } else {
        VgaFontHeader header;
        if (!ReadVgaFontHeader(file, VgaFontKind::Text, header, error) ||
            !BuildW7GameFont(file, palette, Colour{}, built, error))
            return false;
        bytesPerGlyph = header.glyphSize;
    }
    // Filled apart from font, so that a failure above leaves the caller's font as it was.
    W7TextFont result;
    result.stripWidth = built.strip.Width();
    result.stripHeight = built.strip.Height();
    result.rgb = built.strip.Rgb();
    result.widths = built.widths;
    result.cellWidth = built.cellWidth;
    result.cellHeight = built.height;
    result.count = built.count;
    result.bytesPerGlyph = int(bytesPerGlyph);
    font = std::move(result);
    return true;
}

bool ReloadGameTextFonts(CGameData& data) {
    if (data.IsW8())
        return true;
    CW7TextStore& store = data.GetTextStore();
    store.SetFont({});
    const std::wstring path = MakeGamePath(data.IsW6() ? L"\\wfont0.ega" : L"\\vbfont2.vga");
    MediaBytes file;
    if (path.empty() || !ReadMediaFile(vl::WidePath(path), file))
        return false;
    W7TextFont font;
    if (!BuildTextFont(data.GetGameKind(), file, GetStorePalette(data), font))
        return false;
    store.SetFont(std::move(font));
    return true;
}

GameFont GameFontFromTextFont(const W7TextFont& font) {
    GameFont result;
    result.cellWidth = font.cellWidth;
    result.height = font.cellHeight;
    result.count = font.count;
    result.widths = font.widths;
    result.background = Colour{};
    const std::size_t pixels =
        std::size_t(std::max(font.stripWidth, 0)) * std::size_t(std::max(font.stripHeight, 0));
    // A pixel takes three bytes. When the size does not match, the font goes back with its widths
    // but without the strip's pixels, and the loop below never reads past the end of rgb.
    if (font.rgb.size() != pixels * 3)
        return result;
    result.strip = RgbImage(font.stripWidth, font.stripHeight);
    for (int y = 0; y < font.stripHeight; ++y)
        for (int x = 0; x < font.stripWidth; ++x) {
            // Rows follow each other without padding: in a strip 8 wide, x 3 and y 2 start at (2 *
            // 8 + 3) * 3 = 57.
            const std::uint8_t* p =
                &font.rgb[(std::size_t(y) * std::size_t(font.stripWidth) + std::size_t(x)) * 3];
            result.strip.Set(x, y, Colour{p[0], p[1], p[2]});
        }
    return result;
}
