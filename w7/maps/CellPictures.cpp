/*
 * Chooses the tile numbers that draw a map cell, its walls and its symbols. Two tables built at
 * compile time give each symbol its first tile, one table per layout. For the ground, GetCellTile
 * reads a cell's walls and landscape bits, takes the base tile for the map index and lets
 * GetEnclosedCellTile replace it when all four sides are walled. Wall codes become pictures
 * separately, and ApplyMappingLevel can simplify a code according to the mapping level.
 */
#include "w7/maps/CellPictures.h"

#include "w7/maps/W7Map.h"
#include "w7/maps/WallShapes.h"

#include <array>

namespace {

// A symbol that gets no tiles in a layout keeps entry 0, which is different from the -1
// GetMapSymbol gives for a number outside the table.
struct SymbolTable {
    std::array<int, kMapSymbolCount> entries{};
    int linkIcon = 0;
    int count = 0;
};

// The editor's own tiles follow the fixed ones: four facings for the features that face, eight tiles for
// the Wall Inverter (four sides, solid and open), two for each wall picture pair, one for the rest.
constexpr SymbolTable BuildTable(bool w6) {
    SymbolTable t{};
    int next = w6 ? 13 : kW7GameMapFrames;
    // Hands out consecutive tiles, so the order of the add calls fixes every number after them. In
    // W6 symbol 3 starts at 13, 4 at 17 and 5 at 21, then 12 gets 25. The tile pictures must be
    // laid out in the same order.
    auto add = [&](int k, int tiles) {
        t.entries[std::size_t(k)] = next;
        next += tiles;
    };
    if (w6) {
        for (int k : {3, 4, 5})
            add(k, 4);
        add(12, 1);
        add(13, 1);
        add(14, 1);
        for (int k = 15; k <= 20; ++k)
            add(k, 4);
    } else {
        for (int k = 3; k <= 8; ++k)
            add(k, 4);
        for (int k = 9; k <= 13; ++k)
            add(k, 1);
    }
    for (int k = 22; k <= 48; ++k)
        add(k, k == kEventWallInverter ? 8 : 1);
    if (w6) {
        for (int k = kSymbolW6StairsUp; k <= kSymbolW6FeatureB; ++k)
            add(k, 1);
    } else {
        add(kSymbolW7WallSeven, 2);
        add(kSymbolW7WallFive, 2);
    }
    // The link icon takes the last tile, so the count is always one more than its number.
    t.linkIcon = next++;
    t.count = next;
    return t;
}

// Because the tables are constant expressions, a symbol number beyond the array stops the
// compilation instead of writing past its end.
constexpr SymbolTable kW6Symbols = BuildTable(true);
constexpr SymbolTable kW7Symbols = BuildTable(false);

const SymbolTable& Table(W7Layout layout) {
    return layout == W7Layout::W6 ? kW6Symbols : kW7Symbols;
}

bool In(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value)
            return true;
    return false;
}

} // namespace

int GetMapSymbol(W7Layout layout, int k) {
    if (k < 0 || k >= kMapSymbolCount)
        return -1;
    return Table(layout).entries[std::size_t(k)];
}

int GetMapTileCount(W7Layout layout) {
    return Table(layout).count;
}

int GetMapLinkIconTile(W7Layout layout) {
    return Table(layout).linkIcon;
}

// The order of the bit tests decides when several landscape bits are set. On W7 map 10 the value 3
// gives 5, because bit 2 is tested before bit 1; on map 0 the value 5 gives 2, because bit 1 goes
// before bit 4. The result can be -1, for example on W6 map 12 with bit 1 but not bit 2.
int GetBaseCellTile(W7Layout layout, int mapIndex, int L) {
    const bool b1 = L & 1, b2 = L & 2, b4 = L & 4;
    if (layout == W7Layout::W6) {
        if (mapIndex == 8 || mapIndex == 10)
            return b1 ? 0 : 1;
        if (mapIndex == 12)
            return b1 && b2 ? 0 : b1 ? -1 : 1;
        return b1 ? -1 : 1;
    }
    const int m = mapIndex;
    if (In(m, {0, 1, 2, 3, 4, 5, 6, 13}) || m >= 32)
        return b1 ? 2 : b4 ? 3 : 4;
    if (In(m, {8, 9, 11, 12}))
        return b1 ? 1 : b4 ? 3 : 4;
    if (m == 10)
        return b2 ? 5 : b1 ? 1 : b4 ? 3 : 4;
    if (In(m, {14, 16, 18, 21, 31}))
        return b2 ? 1 : b1 ? 2 : b4 ? 2 : 3;
    if (m == 19)
        return b2 ? 1 : b4 ? 2 : 3;
    if (m == 20)
        return b4 ? 2 : 3;
    if (In(m, {15, 23, 26}))
        return b1 ? -1 : b4 ? 1 : 0;
    if (In(m, {17, 22, 24, 28, 29, 30}))
        return b4 ? 1 : 0;
    if (In(m, {7, 27}))
        return b4 ? 3 : 0;
    if (m == 25)
        return b2 ? 5 : b4 ? 1 : 0;
    // Negative indexes have no ground set of their own; they draw as the dungeon maps do.
    return b1 ? 2 : b4 ? 3 : 4;
}

int GetEnclosedCellTile(W7Layout layout, int mapIndex, int west, int north, int east, int south, int base) {
    const W7MapCellWalls w{west, north, east, south};
    // In W6 the base tile plays no part: four walls of code 2 give 2 and every other mix gives 1.
    if (layout == W7Layout::W6)
        return west == 2 && north == 2 && east == 2 && south == 2 ? 2 : 1;
    const bool same = west == north && north == east && east == south;
    const bool one = IsWallShapeOneSide(w, 2, 4);
    const bool corner = IsWallShapeCorner(w, 2, 4);
    const int m = mapIndex;
    if (m >= 32)
        return 0;
    if (In(m, {0, 1, 3, 4, 5, 8, 9, 10, 11, 12, 13}))
        return same ? (north == 2 ? 6 : 7) : one ? 7 : base;
    // Mixed walls fall back on the base tile here. For this map, base 3 means that landscape bit 4
    // was set without bit 1, and gives 7; the other bases give 6. Maps 2, 7 and 27 below work
    // alike, but also send the corner shape to 7.
    if (m == 6)
        return same ? (north == 2 ? 6 : 7) : one ? 7 : base == 3 ? 7 : 6;
    if (m == 2)
        return same ? (north == 2 ? 6 : 7) : one || corner ? 7 : base == 3 ? 7 : 6;
    if (In(m, {14, 16, 18, 19, 20, 21, 31}))
        return same && north == 2 ? 6 : base;
    if (In(m, {15, 17, 23, 24, 26, 29, 30}))
        return same && north == 2 ? 5 : base;
    if (In(m, {22, 25, 28}))
        return same && north == 2 ? 8 : base;
    if (In(m, {7, 27}))
        return same ? (north == 2 ? 8 : 7) : one || corner ? 7 : base == 3 ? 7 : 8;
    // The groups above cover 0 to 31, so only negative map indexes get here.
    return base;
}

int GetCellTile(const W7Map& map, int q, int x, int y) {
    const W7MapCellWalls walls = GetCellWalls(map.PartA(), map.Layout(), map.MapIndex(), q, x, y);
    const int landscape = GetCellLandscapeBits(map.PartA(), map.Layout(), q, x, y);
    const int base = GetBaseCellTile(map.Layout(), map.MapIndex(), landscape);
    // A single open side is enough to keep the plain ground, so the enclosed rules never see a
    // wall code of 0.
    if (walls.west == 0 || walls.north == 0 || walls.east == 0 || walls.south == 0)
        return base;
    return GetEnclosedCellTile(map.Layout(), map.MapIndex(), walls.west, walls.north, walls.east, walls.south,
                               base);
}

int GetWallPicture(W7Layout layout, int m, int code) {
    if (layout == W7Layout::W6) {
        switch (code) {
        case 1:
            return 3;
        case 2:
            return 5;
        case 3:
            return 7;
        default:
            return -1;
        }
    }
    // These maps have their own pictures for codes 1 and 2 only. Code 2 thus gives 9 on map 15, 23
    // on map 22 and 15 on map 0, while the remaining codes look the same on every W7 map.
    const bool cave = In(m, {15, 17, 23, 24, 26, 29, 30});
    switch (code) {
    case 1:
        return cave ? 11 : 17;
    case 2:
        return cave ? 9 : In(m, {7, 22, 25, 27, 28}) ? 23 : 15;
    case 3:
        return 19;
    case 4:
        return 21;
    case 5:
        return GetMapSymbol(layout, kSymbolW7WallFive);
    case 6:
        return 13;
    case 7:
        return GetMapSymbol(layout, kSymbolW7WallSeven);
    default:
        return -1;
    }
}

bool IsOpenWallPicture(int picture, W7Layout layout) {
    if (picture == -1)
        return true;
    if (layout == W7Layout::W6)
        return false;
    // These are the W7 pictures of codes 1 (11 or 17), 5 and 6, so a changed number in
    // GetWallPicture has to be changed here too.
    return picture == 11 || picture == 13 || picture == 17 ||
           picture == GetMapSymbol(layout, kSymbolW7WallFive);
}

int ApplyMappingLevel(int wallCode, int level) {
    // Levels outside 0 to 29 leave the code as it is. Code 5 becomes 0 at level 5, becomes 2 at
    // level 15, where all walls look alike, and stays 5 at level 30.
    if (level < 0 || level >= 30)
        return wallCode;
    if (level < 10)
        return 0;
    return wallCode != 0 ? 2 : 0;
}
