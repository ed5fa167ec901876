#pragma once
// The store's W6/W7 item picture lists, cut from the game's item icon font ("wfont4.ega" in W6,
// "vcfont1.vga" in W7): list 0 at natural size for lists and pickers, list 1 doubled for the editors.
// Built on first use for the loaded game; UpdateItemImageLists rebuilds them after the icon font changed.

class CImageList;

// Null when the game has no icon font (or it cannot be read).
CImageList* GetItemImageList(int size);
void UpdateItemImageLists();
