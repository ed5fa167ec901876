#pragma once
// The condition icons the W6 picture code draws itself while the Character Display patch is not applied:
// 8 x 8 EGA glyphs (four planes of eight row bytes, plane 0 first, bit 7 the leftmost pixel), our own
// drawings. Colour 8 is the transparent one; glyph 5 is drawn in colour 6, which the symbol lists recolour.

#include <cstdint>

constexpr int kConditionGlyphSize = 32;

// The glyph for icon number 0, 1, 5 or 8; null for any other number.
const std::uint8_t* GetBuiltInConditionGlyph(int number);
