#pragma once
// The condition icons the W6 picture code draws itself while the Character Display patch is not applied:
// 8 x 8 EGA glyphs (four planes of eight row bytes, plane 0 first, bit 7 the leftmost pixel), our own
// drawings. Colour 8 is the transparent one; glyph 5 is drawn in colour 6, which the symbol lists recolour.
//
// Also the glyphs the display patches put into the game's fonts, our own drawings of one set with the
// above: the Character Display patch's eight W6 icons of "wfont1.ega" and its two W7 icons of
// "vcfont2.vga" (9 x 9 pixels of 8 bits, 255 transparent), and the Combat Display patch's shield and
// spell glyphs of "vbfont0.vga" (rows of one byte, the top bit the leftmost pixel).

#include <cstdint>

constexpr int kConditionGlyphSize = 32;

// The glyph for icon number 0, 1, 5 or 8; null for any other number.
const std::uint8_t* GetBuiltInConditionGlyph(int number);

// The W7 condition icon the Character Display patch appends to "vcfont2.vga" (Nausea), which the W7
// symbol lists show while the game's font has none: index 0; null for any other index.
constexpr int kVgaConditionGlyphWidth = 9;
constexpr int kVgaConditionGlyphSize = kVgaConditionGlyphWidth * kVgaConditionGlyphWidth;
const std::uint8_t* GetAddedConditionGlyph(int index);
// The W7 icon the patch puts in place of glyph 7 of "vcfont2.vga".
const std::uint8_t* GetReplacedConditionGlyph();

// The eight W6 icons of the patch and the "wfont1.ega" offsets they go to, in this order.
constexpr int kEgaPatchGlyphCount = 8;
extern const int kEgaPatchGlyphOffsets[kEgaPatchGlyphCount];
const std::uint8_t* GetEgaPatchGlyph(int index);

// The Combat Display patch's glyph bytes: 60 written from glyph 16 of "vbfont0.vga" (shield levels) and
// 42 from glyph 8 (anti-magic and clouds).
constexpr int kCombatShieldGlyphBytes = 60;
constexpr int kCombatSpellGlyphBytes = 42;
const std::uint8_t* GetCombatShieldGlyphs();
const std::uint8_t* GetCombatSpellGlyphs();
