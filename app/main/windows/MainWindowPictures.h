#pragma once
// The game's own pictures on the main windows: numbered W6/W7 pictures, the W6 title screen and W8
// ".sti" images, made into bitmaps. A picture the game folder lacks gives an invalid bitmap; the window
// then shows that place empty.

#include "platform/MsvcRand.h"
#include "w7/media/Palette.h"

#include <wx/bitmap.h>

#include <string>
#include <vector>

class CGameData;
class RgbImage;

wxBitmap RgbImageToBitmap(const RgbImage& image);
Colour ButtonFaceColour();

class CW7PictureSource {
public:
    explicit CW7PictureSource(CGameData& data);

    // Frame of picture number (MON%.2i.PIC) at the zoom on the background.
    wxBitmap Picture(int picture, int frame, int zoom, Colour background) const;
    // A picture file of the game folder by name.
    wxBitmap PictureFile(const std::wstring& name, int frame, int zoom, Colour background) const;
    // Several frames of one picture laid over the first.
    wxBitmap Composite(int picture, const std::vector<int>& frames, Colour background) const;
    // The Loot Editor's chest: a composite of picture 4 with a composite of picture 13 laid over it.
    wxBitmap LootChest(int lidFrame, Colour background) const;
    wxBitmap W6TitleScreen() const;
    // The monster picture of the Monster Editor button: a random number the game has, with a frame that
    // shows it well.
    wxBitmap RandomMonster(vl::MsvcRand& rand, Colour background) const;

private:
    CGameData& mData;
    Palette mPalette;
};

class CW8PictureSource {
public:
    explicit CW8PictureSource(CGameData& data) : mData(data) {}
    // Frame of an ".sti" image of the game's archives (loose files first).
    wxBitmap Sti(const std::wstring& name, int frame, Colour background) const;

private:
    CGameData& mData;
};

// The 33 loading screens of the W8 locations, below "level load\".
const std::vector<std::wstring>& W8LoadingScreenNames();
