#pragma once
// The game's own icon lists (effect, condition and resistance icons) as the dialogs draw them. The
// owner of the lists fills the connected store's icon slots once they are built; without them every icon
// is missing and the dialogs simply show no picture.

#include <wx/bitmap.h>

// Selector 0 the natural-size list, 2 the 16-pixel list, any other the double-size list. A copy the caller
// owns; an invalid bitmap when there is no source or no such icon.
wxBitmap GetGameIconBySize(int selector, int index);

// The icon of an item picture from the store's item icon list, lent by the list's owner like the game
// icons; picture -1 picks a random picture (1 to 101 in W6, 0 to 123 otherwise).
wxBitmap GetItemIconOrRandom(int picture, bool w6);
// The picture -1 stands for, from the shared random numbers; any other picture stays.
int ChooseItemIconPicture(int picture, bool w6);
