#pragma once
// The pictures of the map windows' lists and trees: one badge per event kind at the place the picture list
// keeps it (kind k at k - 1, W6 kind 33 at 64), and the effect roles' badges from 48 on.

#include "app/W7Records.h"

#include <string>

class CImageList;
class wxIcon;

inline constexpr int kMapEffectImageBase = 48;

// The place of an event kind's picture in the list.
inline int GetMapPictureIndex(W7Layout layout, int kind) {
    return layout == W7Layout::W6 && kind == 33 ? 64 : kind - 1;
}

// One list per game layout for the whole run.
CImageList& GetMapPictureList(W7Layout layout);
// The small icon of a map dialog: a badge with the label.
wxIcon MakeMapDialogIcon(const std::wstring& label, int colour);
