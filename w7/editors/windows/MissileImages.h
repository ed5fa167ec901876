#pragma once
// The pictures of the spell missiles: each missile image number names a frame of one of the game's
// pictures.

#include <wx/bitmap.h>

class CGameData;

// Missile image n drawn on the missile background; an invalid bitmap when the game has no image n or the
// game folder lacks its picture.
wxBitmap GetMissileImageBitmap(CGameData& data, int n);
