#pragma once
// The icons of the editors' small buttons, one per role and shared by every editor, so a button beside a
// value always looks the same for the same kind of action. Drawn by the program as 16 x 16 pixel art.

#include "platform/PixelBuffer.h"

#include <wx/bitmap.h>

enum class SmallButtonRole { Edit, Pick, Open, TextPicker, Help, Play };

// The icon's pixels; magenta (255, 0, 255) is see-through.
vl::PixelBuffer DrawSmallButtonIcon(SmallButtonRole role);
inline constexpr vl::Rgb kSmallButtonIconMask{255, 0, 255};
// The icon as a bitmap with the see-through pixels masked out.
wxBitmap GetSmallButtonIcon(SmallButtonRole role);
