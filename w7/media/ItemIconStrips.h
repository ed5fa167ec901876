#pragma once
// The item pictures of the W6/W7 icon font as one strip: "wfont4.ega" (W6, 8 x 8 EGA glyphs) or
// "vcfont1.vga" (W7 icon font) from the game folder, each icon drawn at a zoom on the item-icon mask colour
// in the colours of the store's palette. The item picture lists of the windows are cut from it.

#include "media/Palette.h"
#include "media/RgbImage.h"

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
// Every icon at the zoom in a cell of its size plus margin pixels on each side (the icon at the cell's
// corner in W6, inside the margin in W7). False (with a message) for W8, an unreadable font or one without
// icons.
bool BuildItemIconStrip(const CGameData& data, int zoom, int margin, ItemIconStripImage& out,
                        std::wstring* error = nullptr);

// The W7 Gold release's large item pictures: the 128 bitmaps "RES\BITS\ITEMS\0.bmp" to "127.bmp", each
// drawn one pixel right of and below the corner of its 26 x 26 cell on kGoldItemBitmapMask. False (with
// a message) when one of them cannot be read.
inline constexpr int kGoldItemBitmapCount = 128;
inline constexpr int kGoldItemBitmapCell = 26;
inline constexpr Colour kGoldItemBitmapMask = MakeColour(99, 99, 131);
bool BuildGoldItemBitmapStrip(const CGameData& data, ItemIconStripImage& out, std::wstring* error = nullptr);
