#pragma once
// A small 5 x 7 pixel font of the editor's own map tiles: digits, capital letters and a few signs. The map
// painter also writes link numbers with it when its owner gives no text drawing of its own.

#include "media/RgbImage.h"

#include <string>

inline constexpr int kTileGlyphWidth = 5;
inline constexpr int kTileGlyphHeight = 7;

// Draws one glyph with its top-left at (x, y), each font pixel a scale x scale square, clipped to the
// picture; characters the font lacks draw nothing. Returns whether the font has the character.
bool DrawTileGlyph(RgbImage& target, int x, int y, wchar_t ch, Colour colour, int scale = 1);
// Width of a text in font pixels at scale 1 (one blank column between glyphs).
int MeasureTileText(const std::wstring& text);
// Writes a text on one line, centred in the rectangle, transparent background, clipped to the picture.
void DrawTileText(RgbImage& target, int left, int top, int width, int height, const std::wstring& text,
                  Colour colour);
