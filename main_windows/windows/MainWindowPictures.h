#pragma once
// The game's own pictures on the main windows: the W6/W7 ones (W7PictureSource.h) and W8 ".sti" images,
// made into bitmaps. A picture the game folder lacks gives an invalid bitmap; the window
// then shows that place empty.

#include "w7/media/windows/W7PictureSource.h"

#include <wx/bitmap.h>

#include <string>
#include <vector>

class CGameData;
class RgbImage;

class CW8PictureSource {
public:
    explicit CW8PictureSource(CGameData& data) : m_data(data) {}
    // Frame of an ".sti" image of the game's archives (loose files first).
    wxBitmap Sti(const std::wstring& name, int frame, Colour background) const;

private:
    CGameData& m_data;
};

// The 33 loading screens of the W8 locations, below "level load\".
const std::vector<std::wstring>& W8LoadingScreenNames();
