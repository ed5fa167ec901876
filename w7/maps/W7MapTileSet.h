#pragma once
// The map tile set of a W6/W7 game: every picture the map painter draws. W7 begins with the frames of the
// game's own map picture (tiles 0..34) and follows with the editor's own symbols; W6 holds only the
// editor's own tiles. Every tile the game does not supply is a stand-in drawn here, so a complete set
// exists even without game files. Tile numbers and symbol entries are those of CellPictures.h.
//
// Ground tiles and symbols are squares of TileSize() pixels; a wall picture pair keeps the horizontal wall
// in the rectangle (0, 0, WallTileLength(), 3) of its first tile and the vertical wall in the rectangle
// (14, 0, 3, WallTileLength()) of the second; black is the background of symbols and open walls.

#include "app/W7Records.h"
#include "media/MediaFiles.h"
#include "media/RgbImage.h"
#include "w7/media/MediaGame.h"

#include <vector>

class Palette;

class W7MapTileSet {
public:
    explicit W7MapTileSet(MediaGame game = MediaGame::W7Dos);

    MediaGame Game() const { return m_game; }
    W7Layout Layout() const { return IsW6(m_game) ? W7Layout::W6 : W7Layout::W7; }
    int TileSize() const { return m_game == MediaGame::W7Gold ? 13 : 14; }
    int WallTileLength() const { return m_game == MediaGame::W7Gold ? 17 : 18; }
    static constexpr int kWallTileThickness = 3;

    int Count() const { return int(m_tiles.size()); }
    // Null for an index outside the set.
    const RgbImage* GetTile(int index) const;
    int GetSymbol(int k) const;
    int LinkIconTile() const;

    // W7: frames of the game's map picture replace the stand-ins of tiles 0..34, in order; empty frames
    // and frames past 34 are left out. Returns how many were taken (W6 takes none).
    int SetGameFrames(const std::vector<RgbImage>& frames);
    // Renders the frames of the map picture file ("MON14.PIC") and takes them; false when none could be
    // rendered (the stand-ins stay).
    bool LoadGameMapPicture(const MediaBytes& file, const Palette& palette);
    int GameFrameCount() const { return m_gameFrames; }
    // Replaces one tile (an owner's own picture); false for an index outside the set.
    bool SetTile(int index, RgbImage picture);

private:
    void BuildStandIns();

    MediaGame m_game;
    std::vector<RgbImage> m_tiles;
    int m_gameFrames = 0;
};
