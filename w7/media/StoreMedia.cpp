/*
 * Converts the game kind and palette held by CGameData without changing them, the palette in
 * stored order.
 */
#include "w7/media/StoreMedia.h"

#include "app/GameData.h"

#include <vector>

MediaGame GetStoreMediaGame(const CGameData& data) {
    switch (data.GetGameKind()) {
    case GameKind::W6:
        return MediaGame::W6;
    case GameKind::W7Gold:
        return MediaGame::W7Gold;
    default:
        return MediaGame::W7Dos;
    }
}

Palette GetStorePalette(const CGameData& data) {
    std::vector<Colour> colours;
    // Red is the low byte: 0x00102030 gives red 0x30, green 0x20, blue 0x10.
    for (std::uint32_t entry : data.GetPalette())
        colours.push_back(MakeColour(int(entry & 0xFF), int((entry >> 8) & 0xFF), int((entry >> 16) & 0xFF)));
    return Palette(std::move(colours));
}
