#pragma once
// A W6/W7 message text drawn the way the game shows it, in the game font the text store keeps, for the
// editors' text previews.

#include <wx/bitmap.h>

#include <cstdint>

class CW7TextStore;

// The text of the code (and the strings after it in its text); an invalid bitmap for code 0, a code no
// text holds, or a store without its font.
wxBitmap RenderGameTextPicture(const CW7TextStore& store, std::uint16_t code, unsigned flags);
