#pragma once
// The map tiles the windows of the open game draw with: the game's own map picture (picture 14) where the
// game folder has one that reads, the editor's stand-ins for everything else.

#include "app/W7Records.h"
#include "w7/maps/W7MapTileSet.h"

// The game whose tile sizes a map of this layout uses in the open game (W7 Gold draws smaller tiles).
MediaGame GetMapMediaGame(W7Layout layout);
// Takes the open game's map picture into the set; false (the stand-ins stay) for W6, when no game of the
// set's kind is open, or when the picture is missing or cannot be read.
bool LoadGameMapTiles(W7MapTileSet& tiles);
// A tile set of the open game for a map of this layout.
W7MapTileSet MakeGameMapTiles(W7Layout layout);
