#pragma once
// The program's shared 16 x 16 image lists: the W8 list (the entity kinds draw their icons from it), the
// picture list and the tool list. The pictures are our own: a coloured badge with the initials of what
// the icon stands for, or its number where nothing names it.

#include "platform/windows/Bitmaps.h"

#include <string>

inline constexpr int kW8ImageCount = 54;
inline constexpr int kPictureImageCount = 34;
inline constexpr int kToolImageCount = 21;

// Initials of the words of a name ("Encounter Table" -> "ET"), or its first two letters.
std::wstring BadgeInitials(const std::wstring& name);
// A badge with up to two letters of the label; the colour follows the index.
vl::PixelBuffer DrawBadgeIcon(const std::wstring& label, int index, int size = 16);

bool BuildW8ImageList(CImageList& list);
// count badges numbered from 0.
bool BuildNumberedImageList(CImageList& list, int count);
bool BuildPictureImageList(CImageList& list);
bool LoadToolImageList(CImageList& list);
