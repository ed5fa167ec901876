#pragma once
// The game's message font as the text renderer draws from it: every glyph side by side in one strip on
// the text background, with the per-glyph widths. W6 builds it from "wfont0.ega" (one-plane 8x8 glyphs in
// 9x10 cells, every glyph 9 wide), W7 from "vbfont2.vga" (1-bit rows drawn in palette colour 84, widths
// from the font's table). A few W7 glyphs the font leaves empty are drawn from built-in points instead.

#include "media/MediaFiles.h"
#include "media/RgbImage.h"

#include <string>
#include <vector>

struct GameFont {
    RgbImage strip;
    std::vector<std::uint8_t> widths;
    int cellWidth = 0;
    int height = 0;
    int count = 0;
    Colour background;
};

bool BuildW6GameFont(const MediaBytes& wfont0, const Palette& palette, Colour background, GameFont& font,
                     std::wstring* error = nullptr);
bool BuildW7GameFont(const MediaBytes& vbfont2, const Palette& palette, Colour background, GameFont& font,
                     std::wstring* error = nullptr);
