#pragma once
// The item pictures of the W6/W7 icon font as one strip: "wfont4.ega" (W6, 8 x 8 EGA glyphs) or
// "vcfont1.vga" (W7 icon font) from the game folder, each icon drawn at a zoom on the item-icon mask colour
// in the colours of the store's palette. The item picture lists of the windows are cut from it.

#include "w7/media/RgbImage.h"

#include <string>

class CGameData;

struct ItemIconStripImage {
    RgbImage strip;
    int iconWidth = 0;
    int iconHeight = 0;
    int count = 0;
};

// The icon font's name in the game folder, with its leading backslash; empty for W8.
std::wstring GetItemIconFontName(const CGameData& data);
// False (with a message) for W8, an unreadable font or one without icons.
bool BuildItemIconStrip(const CGameData& data, int zoom, ItemIconStripImage& out,
                        std::wstring* error = nullptr);
