#pragma once
// The store's item picture lists A (0) and B (1): A small for lists and pickers, B larger for the
// editors. W6/W7 cut them from the game's item icon font ("wfont4.ega" in W6, "vcfont1.vga" in W7), W7
// Gold its list B from its own item bitmaps, W8 its list B from its item pictures (its list A stays
// empty). Built on first use for the loaded game; UpdateItemImageLists rebuilds them after the icon font
// changed. The pictures are read by the code that knows their format, which installs the strip source
// below.

#include "platform/PixelBuffer.h"

#include <functional>

class CImageList;

// List A for 0, list B for any other number. Null when the game has no such pictures (or they cannot be
// read). A list once handed out stays valid for the rest of the run, also after a rebuild (which hands
// out new lists), as windows keep showing it.
CImageList* GetItemImageList(int list);
// W6/W7: the icon font's pictures at their own size without margins, which maps and other pictures draw
// item pictures with.
inline constexpr int kNaturalItemIcons = 2;
CImageList* GetNaturalItemIconList();
void UpdateItemImageLists();

// Every picture of one list side by side in cells of one size, on the mask colour (which the lists make
// transparent).
struct ItemIconStrip {
    vl::PixelBuffer pixels;
    int iconWidth = 0;
    int iconHeight = 0;
    vl::Rgb mask;
};
// The strip of list 0 (A), 1 (B) or kNaturalItemIcons; false when the loaded game has no pictures for it.
// Installing a source drops the lists built so far.
using ItemIconStripSource = std::function<bool(int list, ItemIconStrip& strip)>;
void SetItemIconStripSource(ItemIconStripSource source);
