#pragma once
// The game's own W6/W7 pictures made into bitmaps: numbered pictures (MON%.2i.PIC), picture files of the
// game folder by name, composites of several frames and the W6 title screen. A picture the game folder
// lacks gives an invalid bitmap; windows then show that place empty.

#include "media/MediaFiles.h"
#include "media/Palette.h"
#include "platform/MsvcRand.h"
#include "w7/media/MediaGame.h"

#include <wx/bitmap.h>

#include <string>
#include <vector>

class CGameData;
class RgbImage;

wxBitmap RgbImageToBitmap(const RgbImage& image);
// The other way round; the pixels the bitmap leaves see-through (by mask or alpha) become `transparent`.
RgbImage BitmapToRgbImage(const wxBitmap& bitmap, Colour transparent);
Colour ButtonFaceColour();

class CW7PictureSource {
public:
    explicit CW7PictureSource(CGameData& data);

    MediaGame Game() const;
    const Palette& GetPalette() const { return m_pal; }
    // The file of picture number (MON%.2i.PIC); false when the game folder lacks it.
    bool ReadPicture(int picture, MediaBytes& file) const;

    // Frame of picture number (MON%.2i.PIC) at the zoom on the background.
    wxBitmap Picture(int picture, int frame, int zoom, Colour background) const;
    // A picture file of the game folder by name.
    wxBitmap PictureFile(const std::wstring& name, int frame, int zoom, Colour background) const;
    // Several frames of one picture laid over the first.
    wxBitmap Composite(int picture, const std::vector<int>& frames, Colour background) const;
    // The Loot Editor's chest: a composite of picture 4 with a composite of picture 13 laid over it.
    wxBitmap LootChest(int lidFrame, Colour background) const;
    wxBitmap W6TitleScreen() const;
    // A part of a W6 full-screen EGA picture of the game folder (the frame's symbols).
    wxBitmap ScreenFilePart(const std::wstring& name, int x, int y, int width, int height) const;
    // The monster picture of the Monster Editor button: a random number the game has, with a frame that
    // shows it well.
    wxBitmap RandomMonster(vl::MsvcRand& rand, Colour background) const;
    // A frame that shows the picture well (0 when the game folder lacks it).
    int RandomFrame(int picture, vl::MsvcRand& rand) const;
    // Every frame a monster picture shows, in order; empty when the game folder lacks the picture.
    std::vector<wxBitmap> MonsterFrames(int picture, Colour background) const;

private:
    CGameData& m_data;
    Palette m_pal;
};
