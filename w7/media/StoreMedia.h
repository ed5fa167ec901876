#pragma once
// The open W6/W7 game's media as the readers here take them: which kind of game it is and its palette.

#include "media/Palette.h"
#include "w7/media/MediaGame.h"

class CGameData;

MediaGame GetStoreMediaGame(const CGameData& data);
// The store's palette entries (0x00BBGGRR) as colours.
Palette GetStorePalette(const CGameData& data);
