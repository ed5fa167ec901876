#pragma once
// Game text drawn the way the game shows it: in the message font, word-wrapped into the 182-pixel text
// window (rows of at most 178 pixels, centred), with the meta symbols acting (line breaks, new pages, the
// road-sign background) or, on request, drawn in red.
//
// Input is converted text: game bytes in which the marker pair 02 01 stands before a meta symbol that acts.

#include "w7/media/GameFont.h"
#include "w7/media/MediaGame.h"

#include <cstdint>
#include <vector>

class CW7TextStore;

// Flags of the conversion the renderer honours.
inline constexpr unsigned kTextMetaInactive = 0x01; // markers are ignored: meta symbols do not act
inline constexpr unsigned kTextMetaShown = 0x02;    // meta symbols are drawn (in red) instead of hidden

inline constexpr int kTextCanvasWidth = 182;
inline constexpr int kTextRowWidth = 178;

struct TextRow {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t width = 0;
    std::uint32_t flags = 0; // bit 0: the road-sign row
    bool IsSign() const { return flags & 1; }
    bool operator==(const TextRow&) const = default;
};

struct GameTextStyle {
    const GameFont& font;
    MediaGame game = MediaGame::W7Dos;
    bool german = false;
};

int GetFontGlyphCode(std::uint8_t byte, bool german);
bool IsMarkedGlyph(std::uint8_t byte, MediaGame game);
// The glyph's width byte less one (never below 0).
int GetGlyphWidth(std::uint8_t byte, const GameTextStyle& style);

// Fills rows; returns the number of sign rows.
int WrapTextRows(const std::uint8_t* bytes, std::size_t length, unsigned flags, const GameTextStyle& style,
                 std::vector<TextRow>& rows);
// The text on a canvas of 182 by (font height - 2) * text rows + 2 pixels; sign is the road-sign picture
// (picture 10, frame 0), or null when it could not be loaded. An empty picture for null bytes.
RgbImage RenderTextToBitmap(const std::uint8_t* bytes, std::size_t length, unsigned flags,
                            const GameTextStyle& style, const RgbImage* sign);

// The text of a code (and the strings after it in its text, unless flags holds kTextOneString) drawn as the
// game shows it; an empty picture when no text holds the code.
RgbImage RenderTextRecord(const CW7TextStore& store, std::uint16_t code, unsigned flags,
                          const GameTextStyle& style, const RgbImage* sign);
