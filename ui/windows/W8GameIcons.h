#pragma once
// The Durereda 8 game's own small pictures in windows: icons that are frames of the game's ".sti" files,
// read through the reader the main window installs once a W8 game has loaded, made into image lists and
// bitmaps. An icon the game lacks (or every icon, while no W8 game is loaded) becomes a drawn badge in
// its place, so lists keep their indexes and labels keep their places.

#include "platform/windows/Bitmaps.h"

#include <functional>
#include <string>
#include <vector>

class wxWindow;

struct W8GameIcon {
    std::wstring file; // below the game's data folder, with extension
    int frame = 0;
    std::wstring badge; // the badge's letters when the game lacks the picture
};

// Icons side by side in cells of one size on the background colour; drawn tells which cells hold the
// game's picture.
struct W8GameIconCells {
    vl::PixelBuffer strip;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<bool> drawn;
};
// Reads the icons into cells of width x height (-1: the size of the first icon the game has).
using W8GameIconReader = std::function<W8GameIconCells(const std::vector<W8GameIcon>& icons, int width,
                                                       int height, vl::Rgb background)>;
// The loaded game's reader; an empty one drops it (and every icon read through it).
void SetW8GameIconReader(W8GameIconReader reader);

// The background colour the game's icons are drawn on and that becomes transparent (0x806060).
inline constexpr vl::Rgb kW8IconMask{96, 96, 128};

// The icons as cells, each the game's picture or a badge; every cell is width x height (-1 as above,
// 16 when the game has none of them).
W8GameIconCells ReadW8GameIcons(const std::vector<W8GameIcon>& icons, int width, int height,
                                vl::Rgb background);
// Creates the list anew with one image per icon, the background transparent.
bool AddW8StiIconsToImageList(CImageList& list, const std::vector<W8GameIcon>& icons, int width, int height);

enum class W8IconRecolour { None, RedIntoGreen, SwapRedBlue };
// One icon as a bitmap (width x height, -1 its own size) with its background transparent, in other
// colours when asked (the background is never recoloured).
wxBitmap LoadW8StiIcon(const W8GameIcon& icon, int width = -1, int height = -1,
                       W8IconRecolour recolour = W8IconRecolour::None);

// The information picture beside an editor's note on its limits.
wxWindow* MakeNoteIcon(wxWindow* parent, int id);
