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
