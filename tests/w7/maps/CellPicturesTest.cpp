// Ground and wall pictures of cells, and the tile set they index.

#include "w7/maps/CellPictures.h"
#include "media/Palette.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/W7MapTileSet.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks how wall codes, cell flags and map numbers turn into tile numbers, and how the tile set
// supplies the pictures behind those numbers. GridMap builds a map in memory from fixture parts,
// with quadrants 8 cells apart and four to a row: 12 of them for W6, 16 otherwise. Enclose then
// writes the walls around one cell, and GetCellTile combines them with the flags set on it. The
// lower-level rules are driven straight from tables without a map. The tile set tests load frames
// over a freshly built set and check which tiles change.
W7Map GridMap(bool w6, int index) {
    std::vector<std::pair<int, int>> positions;
    for (int q = 0; q < (w6 ? 12 : 16); ++q)
        positions.push_back({(q % 4) * 8, (q / 4) * 8});
    auto a = fixtures::BuildMapPartA(w6, positions);
    auto b = fixtures::BuildMapPartB(w6, {});
    W7Map map(w6 ? W7Layout::W6 : W7Layout::W7);
    map.Load(a.data(), b.data(), index, false);
    return map;
}

// Walls of cell (1, 1) of quadrant 0: north and east of the cell, north of (1, 0), east of (0, 1).
void Enclose(W7Map& map, int west, int north, int east, int south) {
    map.SetCellWallCode({0, 1, 1}, north, true);
    map.SetCellWallCode({0, 1, 1}, east, false);
    // The flag picks north (true) or east (false), so the south and west sides have to be written
    // through the neighbouring cells. y grows northwards: (1, 0) lies south of (1, 1).
    map.SetCellWallCode({0, 1, 0}, south, true);
    map.SetCellWallCode({0, 0, 1}, west, false);
}

TEST(CellPictures, WallPicturesByGameMapAndCode) {
    struct Case {
        W7Layout layout;
        int map, code, picture;
        bool open;
    };
    // Codes 5 and 7 are looked up in the symbol table, so their expected pictures follow that
    // table instead of a literal.
    const int five = GetMapSymbol(W7Layout::W7, kSymbolW7WallFive);
    const int seven = GetMapSymbol(W7Layout::W7, kSymbolW7WallSeven);
    // The map matters as much as the code: W7 code 2 gives picture 9 on map 17, 23 on map 22 and
    // 15 on map 0. A picture of -1 means nothing is drawn, and such a wall counts as open.
    const Case cases[] = {
        {W7Layout::W7, 17, 2, 9, false},  {W7Layout::W7, 22, 2, 23, false},   {W7Layout::W7, 0, 2, 15, false},
        {W7Layout::W7, 7, 2, 23, false},  {W7Layout::W7, 0, 1, 17, true},     {W7Layout::W7, 24, 1, 11, true},
        {W7Layout::W7, 3, 5, five, true}, {W7Layout::W7, 3, 7, seven, false}, {W7Layout::W7, 3, 6, 13, true},
        {W7Layout::W7, 3, 3, 19, false},  {W7Layout::W7, 3, 4, 21, false},    {W7Layout::W7, 3, 8, -1, true},
        {W7Layout::W7, 3, 0, -1, true},   {W7Layout::W6, 0, 1, 3, false},     {W7Layout::W6, 0, 2, 5, false},
        {W7Layout::W6, 0, 3, 7, false},   {W7Layout::W6, 0, 0, -1, true},
    };
    for (const Case& c : cases) {
        const int picture = GetWallPicture(c.layout, c.map, c.code);
        EXPECT_EQ(picture, c.picture) << c.map << " " << c.code;
        EXPECT_EQ(IsOpenWallPicture(picture, c.layout), c.open) << c.map << " " << c.code;
    }
}

TEST(CellPictures, GroundTilesFollowLandscapeAndWallShape) {
    W7Map w7 = GridMap(false, 0);
    w7.SetCellFlags({0, 1, 1}, 1, true);
    // East is 0, which leaves a gap, so the tile stays 2. Closing that side with another 2 changes
    // it to 6. Each Enclose call rewrites all four sides, so one map serves every step.
    Enclose(w7, 2, 2, 0, 2);
    EXPECT_EQ(GetCellTile(w7, 0, 1, 1), 2);
    Enclose(w7, 2, 2, 2, 2);
    EXPECT_EQ(GetCellTile(w7, 0, 1, 1), 6);
    Enclose(w7, 4, 2, 4, 4); // one side
    EXPECT_EQ(GetCellTile(w7, 0, 1, 1), 7);

    W7Map w6 = GridMap(true, 12);
    w6.SetCellFlags({0, 1, 1}, 1, true);
    w6.SetCellFlags({0, 1, 1}, 2, true);
    EXPECT_EQ(GetCellTile(w6, 0, 1, 1), 0);
    // Flag 1 stays set, so the change from tile 0 to -1, no tile, comes from flag 2 alone.
    w6.SetCellFlags({0, 1, 1}, 2, false);
    EXPECT_EQ(GetCellTile(w6, 0, 1, 1), -1);

    struct Case {
        int map, west, north, east, south, base, tile;
    };
    // base is the tile number passed in along with the walls, and it can decide the result: on map
    // 2, walls 2, 4, 2, 4 give 7 with base 3 but 6 with base 4.
    const Case enclosed[] = {
        {2, 4, 2, 2, 4, 4, 7},                         // corner
        {2, 2, 4, 2, 4, 3, 7},                         // opposite sides, base 3
        {2, 2, 4, 2, 4, 4, 6},  {6, 4, 2, 2, 4, 4, 6}, // a corner is not enough on map 6
        {6, 4, 4, 4, 4, 3, 7},  {17, 2, 2, 2, 2, 0, 5}, {22, 2, 2, 2, 2, 0, 8}, {22, 4, 4, 4, 4, 0, 0},
        {27, 3, 3, 3, 3, 0, 7}, {7, 2, 4, 4, 4, 0, 7},  {14, 2, 2, 2, 2, 3, 6}, {32, 2, 2, 2, 2, 4, 0},
    };
    for (const Case& c : enclosed)
        EXPECT_EQ(GetEnclosedCellTile(W7Layout::W7, c.map, c.west, c.north, c.east, c.south, c.base), c.tile)
            << c.map;
    // Four walls of code 2 turn base 1 into tile 2; in the next line a single east wall of code 1
    // is enough to keep base 1.
    EXPECT_EQ(GetEnclosedCellTile(W7Layout::W6, 0, 2, 2, 2, 2, 1), 2);
    EXPECT_EQ(GetEnclosedCellTile(W7Layout::W6, 0, 2, 2, 1, 2, 1), 1);

    struct Base {
        W7Layout layout;
        int map, landscape, tile;
    };
    // The same landscape gives different tiles on different maps: landscape 1 is tile 1 on map 10
    // and tile 3 on map 19. A result of -1 means no tile.
    const Base bases[] = {
        {W7Layout::W7, 10, 3, 5}, {W7Layout::W7, 10, 1, 1},  {W7Layout::W7, 19, 1, 3},
        {W7Layout::W7, 20, 4, 2}, {W7Layout::W7, 15, 5, -1}, {W7Layout::W7, 25, 6, 5},
        {W7Layout::W7, 27, 4, 3}, {W7Layout::W7, 40, 4, 3},  {W7Layout::W6, 8, 1, 0},
        {W7Layout::W6, 8, 0, 1},  {W7Layout::W6, 3, 1, -1},
    };
    for (const Base& b : bases)
        EXPECT_EQ(GetBaseCellTile(b.layout, b.map, b.landscape), b.tile) << b.map << " " << b.landscape;
}

TEST(CellPictures, MappingLevelHidesOrSimplifiesWalls) {
    // Each row is wall code, level, result. The rows bracket the limits: code 3 is hidden at 9 and
    // becomes the plain code 2 at 10, while code 7 is still 2 at 29 and shows as itself at 30.
    // Level -1 leaves the code unchanged, and code 0 stays 0.
    const int cases[][3] = {{3, 20, 2}, {0, 20, 0}, {3, 5, 0},  {3, -1, 3},
                            {3, 9, 0},  {3, 10, 2}, {7, 29, 2}, {7, 30, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplyMappingLevel(c[0], c[1]), c[2]) << c[0] << " at " << c[1];
}

// Every symbol entry a game uses points at its own tiles inside the set, features with facings get four.
TEST(CellPictures, SymbolTilesAreDistinctAndPresent) {
    for (MediaGame game : {MediaGame::W6, MediaGame::W7Dos, MediaGame::W7Gold}) {
        W7MapTileSet tiles(game);
        const W7Layout layout = tiles.Layout();
        EXPECT_EQ(tiles.Count(), GetMapTileCount(layout));
        // Created anew for each game, so tile numbers may repeat between games but not between two
        // entries of one game.
        std::set<int> used;
        for (int k = 0; k < kMapSymbolCount; ++k) {
            const int first = GetMapSymbol(layout, k);
            // 0 marks an entry this layout does not use; without the skip such entries would all
            // claim tile 0 and collide.
            if (first == 0)
                continue;
            // Number of consecutive tiles the entry owns from first on; with width 4, an entry
            // starting at tile n claims n to n + 3. A width set too small would let overlaps go
            // unnoticed.
            int width = 1;
            if (k == kEventWallInverter)
                width = 8;
            else if (k == kSymbolW7WallFive || k == kSymbolW7WallSeven)
                width = 2;
            else if (layout == W7Layout::W6 ? (k >= 3 && k <= 5) || (k >= 15 && k <= 20) : k >= 3 && k <= 8)
                width = 4;
            for (int t = first; t < first + width; ++t) {
                EXPECT_TRUE(used.insert(t).second) << "tile " << t << " shared, entry " << k;
                // Fatal, since the lines below dereference the pointer.
                ASSERT_NE(tiles.GetTile(t), nullptr);
                EXPECT_FALSE(tiles.GetTile(t)->Empty());
                const RgbImage& tile = *tiles.GetTile(t);
                // A tile counts as drawn once one pixel differs from the default Colour, and the
                // scan stops there.
                bool drawn = false;
                for (int y = 0; y < tile.Height() && !drawn; ++y)
                    for (int x = 0; x < tile.Width() && !drawn; ++x)
                        drawn = !(tile.At(x, y) == Colour{});
                EXPECT_TRUE(drawn) << "tile " << t << " is blank";
            }
        }
        // Out-of-range entries give -1, distinct from the 0 of an unused entry.
        EXPECT_EQ(GetMapSymbol(layout, -1), -1);
        EXPECT_EQ(GetMapSymbol(layout, kMapSymbolCount), -1);
        EXPECT_EQ(tiles.GetTile(tiles.Count()), nullptr);
        EXPECT_EQ(tiles.GetTile(-1), nullptr);
        EXPECT_EQ(tiles.LinkIconTile(), tiles.Count() - 1);
    }
}

TEST(CellPictures, GameFramesReplaceOnlyTheW7PictureTiles) {
    std::vector<RgbImage> frames(40, RgbImage(14, 14, MakeColour(1, 2, 3)));
    // An empty frame in the middle of the replaced range must be skipped without ending the
    // replacement.
    frames[5] = RgbImage();
    W7MapTileSet w7(MediaGame::W7Dos);
    // Copied by value before the frames are set, so the later comparison is against the earlier
    // pixels.
    const RgbImage own = *w7.GetTile(kW7GameMapFrames);
    // The count is one less than the range because frame 5 is empty. Tile kW7GameMapFrames is the
    // first one past the range and keeps its picture.
    EXPECT_EQ(w7.SetGameFrames(frames), kW7GameMapFrames - 1);
    EXPECT_EQ(w7.GetTile(0)->At(0, 0), MakeColour(1, 2, 3));
    EXPECT_FALSE(w7.GetTile(5)->At(0, 0) == MakeColour(1, 2, 3)); // the stand-in stays
    EXPECT_EQ(*w7.GetTile(kW7GameMapFrames), own);

    W7MapTileSet w6(MediaGame::W6);
    EXPECT_EQ(w6.SetGameFrames(frames), 0);
    EXPECT_FALSE(w6.GetTile(0)->At(0, 0) == MakeColour(1, 2, 3));
    EXPECT_FALSE(w6.LoadGameMapPicture({1, 2, 3}, Palette()));
    EXPECT_FALSE(w7.LoadGameMapPicture({}, Palette()));
}

TEST(CellPictures, TilesComeFromTheGamesMapPicture) {
    std::vector<fixtures::PixelFrame> frames;
    // Frame f is filled with palette index 10 + f, so a single pixel tells which frame a tile came
    // from.
    for (int f = 0; f < 3; ++f)
        frames.push_back({14, 14, fixtures::Bytes(14 * 14, std::uint8_t(10 + f))});
    const auto file = fixtures::BuildW7PicFile(frames);
    std::vector<Colour> colours(256);
    // Red rises as green falls, which makes each index a distinct colour: tile 2 holds index 12
    // and must read as (12, 243, 7).
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = MakeColour(i, 255 - i, 7);
    W7MapTileSet tiles(MediaGame::W7Dos);
    ASSERT_TRUE(tiles.LoadGameMapPicture(file, Palette(colours)));
    EXPECT_EQ(tiles.GameFrameCount(), 3);
    EXPECT_EQ(tiles.GetTile(2)->At(5, 5), MakeColour(12, 243, 7));
    EXPECT_FALSE(tiles.GetTile(3)->At(5, 5) == MakeColour(13, 242, 7)); // a stand-in
}

} // namespace
