#pragma once
// The pictures of the NPC script tree and the command dialogs, drawn by the program: one strip of 16 x 16
// images addressed like the tree's node images (0 script, 1 block, 2 quote, 3 list entry, 4 separate
// sounds, 5 separate sound, 13 + code for the commands 1..40). Magenta is the transparent colour.

#include "platform/PixelBuffer.h"

inline constexpr int kNpcScriptIconSize = 16;
inline constexpr int kNpcScriptIconCount = 54;
inline constexpr vl::Rgb kNpcScriptIconMask{255, 0, 255};

vl::PixelBuffer DrawNpcScriptIconStrip();
