/*
 * Chooses the media game for a map layout and fills tile sets from the loaded game's map picture.
 */
#include "w7/maps/windows/GameMapTiles.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "w7/media/windows/W7PictureSource.h"

namespace {

constexpr int kMapPicture = 14;

} // namespace

MediaGame GetMapMediaGame(W7Layout layout) {
    if (layout == W7Layout::W6)
        return MediaGame::W6;
    const CGameData* data = GetGameData();
    return data && data->IsW7Gold() ? MediaGame::W7Gold : MediaGame::W7Dos;
}

bool LoadGameMapTiles(W7MapTileSet& tiles) {
    CGameData* data = GetGameData();
    if (!data || IsW6(tiles.Game()))
        return false;
    const CW7PictureSource pictures(*data);
    MediaBytes file;
    // The games are compared first, so no picture is read for a tile set of another game.
    return pictures.Game() == tiles.Game() && pictures.ReadPicture(kMapPicture, file) &&
           tiles.LoadGameMapPicture(file, pictures.GetPalette());
}

W7MapTileSet MakeGameMapTiles(W7Layout layout) {
    W7MapTileSet tiles(GetMapMediaGame(layout));
    // A failed load still returns the tile set, just without the game's picture.
    LoadGameMapTiles(tiles);
    return tiles;
}
