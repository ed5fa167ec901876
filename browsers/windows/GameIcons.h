#pragma once
// The game's own icon lists (effect, condition and resistance icons) as the dialogs draw them. The
// owner of the lists installs a source once they are built; without one every icon is missing and the
// dialogs simply show no picture.

#include <wx/bitmap.h>

#include <functional>

// Selector 0 the natural-size list, 2 the 16-pixel list, any other the double-size list.
using GameIconSource = std::function<wxBitmap(int selector, int index)>;

void SetGameIconSource(GameIconSource source);
// A copy the caller owns; an invalid bitmap when there is no source or no such icon.
wxBitmap GetGameIconBySize(int selector, int index);

// The icon of an item picture from the store's item icon list, installed by the list's owner like the
// game icons; picture -1 picks a random picture (1 to 101 in W6, 0 to 123 otherwise).
using ItemIconSource = std::function<wxBitmap(int picture)>;
void SetItemIconSource(ItemIconSource source);
wxBitmap GetItemIconOrRandom(int picture, bool w6);
// The picture -1 stands for, from the shared random numbers; any other picture stays.
int ChooseItemIconPicture(int picture, bool w6);
