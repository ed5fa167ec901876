#pragma once
// The store's W6/W7 item picture lists, cut from the game's item icon font ("wfont4.ega" in W6,
// "vcfont1.vga" in W7): list 0 at natural size for lists and pickers, list 1 doubled for the editors.
// Built on first use for the loaded game; UpdateItemImageLists rebuilds them after the icon font changed.
// The font is read by the code that knows its format, which installs the strip source below.

#include "platform/PixelBuffer.h"

#include <functional>

class CImageList;

// Null when the game has no icon font (or it cannot be read). A list once handed out stays valid for the
// rest of the run, also after a rebuild (which hands out new lists), as windows keep showing it.
CImageList* GetItemImageList(int size);
void UpdateItemImageLists();

// Every icon of the font side by side at a zoom, on the mask colour (which the lists make transparent).
struct ItemIconStrip {
    vl::PixelBuffer pixels;
    int iconWidth = 0;
    int iconHeight = 0;
    vl::Rgb mask;
};
// False when the loaded game has no icon font to cut. Installing a source drops the lists built so far.
using ItemIconStripSource = std::function<bool(int zoom, ItemIconStrip& strip)>;
void SetItemIconStripSource(ItemIconStripSource source);
