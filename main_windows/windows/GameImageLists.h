#pragma once
// The game's own pictures in the windows' image lists, set up once a game has loaded:
// - the game icon lists (effect, condition and resistance icons): W6/W7 the small symbols of the game's
//   font files at their natural size, at 16 pixels and (W7) doubled; W8 the 16 condition icons;
// - the W8 item picture list (one image per ".sti" picture under "items\"), its picture names and the
//   item-to-picture lookup;
// - the W6/W7 monster thumbnails (frame 0 of each monster picture, 16 x 16);
// - the item picture names of the image picker.
// A picture the game lacks, or one that cannot be read, gets a numbered badge and is named once in the log.

#include "platform/PixelBuffer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;
class RgbImage;
class StiImage;

void InstallGameImageLists(CGameData& data);
// W6/W7: draws the game icon lists again from the icon font, after a patch changed it.
void ReloadGameIconLists(const CGameData& data);
// Drops the image lists; the store's services lose their picture slots when it disconnects.
void UninstallGameImageLists();

// The W8 condition icon pictures, in icon order, below "icons\conditions\" without extension.
const std::vector<std::wstring>& W8ConditionIconNames();

// Reduces a picture to a size x size thumbnail on the background, keeping its proportions (nearest pixel).
vl::PixelBuffer MakeThumbnail(const RgbImage& picture, int size, vl::Rgb background);

// The W8 item pictures: names (lower-case, below "items\", without extension) in image order.
struct W8ItemPictures {
    std::vector<std::wstring> names;
    int cellWidth = 0;
    int cellHeight = 0;
    vl::PixelBuffer strip; // every picture centred in its cell on the W8 mask colour
    int Find(const std::wstring& lowerName) const;
};
// Reads every picture through read; files that are not STI pictures are left out.
using W8PictureReader = std::function<bool(const std::wstring& name, std::vector<std::uint8_t>& bytes)>;
W8ItemPictures BuildW8ItemPictures(const std::vector<std::wstring>& names, const W8PictureReader& read);
