#pragma once
// The W6/W7 monster pictures as the monster lists, pickers and usage views show them: a 16 x 16
// thumbnail of each monster picture of the game. The code that reads the game's pictures installs a
// source; a picture the source cannot give (missing, damaged, or no source at all) shows a numbered badge.

#include "platform/windows/Bitmaps.h"

#include <functional>

inline constexpr int kMonsterThumbnailSize = 16;
inline constexpr vl::Rgb kMonsterPictureMask{96, 96, 128};
inline constexpr int kW6MonsterPictures = 50;
inline constexpr int kW7MonsterPictures = 54;

// A 16 x 16 thumbnail of picture on the mask colour; false when the game has none for it.
using MonsterThumbnailSource = std::function<bool(int picture, vl::PixelBuffer& thumbnail)>;
// Installing a source drops the thumbnails made so far.
void SetMonsterThumbnailSource(MonsterThumbnailSource source);

// Fills list (created here) with one image per monster picture of the game kind.
bool BuildMonsterPictureList(CImageList& list, bool w6);
// The same pictures in a list that lives for the rest of the run; null when it cannot be made.
CImageList* GetMonsterPictureList(bool w6);
