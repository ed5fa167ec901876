/*
 * Turns a layout, a map number and a tool number into terrain kinds, offered tools, map edits and
 * cursor pictures. The W7 side hangs on one table that gives a map its three layer kinds and a
 * style number. The availability rules read both, so a changed row also changes which layers,
 * walls and features the map offers. Painting does not consult availability: it writes the tool
 * and code it is handed and reports the quadrants to redraw. Nothing is kept between calls, and
 * the only object modified is the map passed in.
 */
#include "w7/maps/TerrainTools.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <iterator>

namespace {

bool In(int value, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

constexpr int kDirectionNorth = 0, kDirectionEast = 1, kDirectionSouth = 2, kDirectionWest = 3;

// Keeps each quadrant once, so callers may report the same one from several branches. Negative
// numbers are dropped, which lets a neighbour lookup be passed in unchecked.
void AddQuadrant(std::vector<int>& list, int q) {
    if (q >= 0 && std::find(list.begin(), list.end(), q) == list.end())
        list.push_back(q);
}

int NeighbourQuadrant(const W7Map& map, const W7MapCellPos& cell, int direction) {
    return GetNeighbourCell(map.PartA(), map.Layout(), cell.quadrant, cell.x, cell.y, direction).quadrant;
}

} // namespace

MapTerrainTypes GetMapTerrainTypes(W7Layout layout, int map) {
    MapTerrainTypes t;
    if (layout == W7Layout::W6) {
        // W6 leaves the style at 0. Only the first layer depends on the map: 3 for maps 8, 10 and
        // 12, otherwise 16.
        t.defaultType = 15;
        t.layers[0] = In(map, {8, 10, 12}) ? 3 : 16;
        t.layers[1] = 17;
        t.layers[2] = 14;
        return t;
    }
    struct Row {
        std::initializer_list<int> maps;
        int defaultType, layer0, layer1, layer2, style;
    };
    // Each map number from 0 to 31 stands in exactly one row, so the order of the rows does not
    // matter; a map put into two rows would take the first. Map 25, for example, gets default 5,
    // layers 6, 7 and 3, and style 5.
    static const Row rows[] = {
        {{0}, 0, 2, 9, 1, 2},
        {{1, 2, 3, 4, 5, 6, 13}, 0, 2, 10, 1, 2},
        {{7}, 0, 11, 10, 1, 4},
        {{8, 9, 11, 12}, 0, 3, 10, 1, 6},
        {{10}, 0, 3, 7, 1, 6},
        {{14, 19, 31}, 1, 6, 3, 2, 3},
        {{16, 18, 20, 21}, 1, 6, 10, 2, 3},
        {{15, 17, 23, 24, 26, 29, 30}, 4, 8, 10, 3, 1},
        {{22}, 5, 6, 10, 3, 5},
        {{25}, 5, 6, 7, 3, 5},
        {{27}, 5, 12, 10, 1, 4},
        {{28}, 5, 6, 10, 13, 5},
    };
    for (const Row& r : rows)
        if (In(map, r.maps)) {
            t.defaultType = r.defaultType;
            t.layers[0] = r.layer0;
            t.layers[1] = r.layer1;
            t.layers[2] = r.layer2;
            t.style = r.style;
            return t;
        }
    // Maps beyond the game's own get the first map's kinds and every tool.
    t.layers[0] = 2;
    t.layers[1] = 9;
    t.layers[2] = 1;
    return t;
}

std::wstring GetTerrainName(int type) {
    return type >= 0 ? LoadResStringPart(kIdsTerrainNames, type) : std::wstring();
}

TerrainAvailability GetTerrainAvailability(W7Layout layout, int map, bool advanced) {
    TerrainAvailability a;
    if (layout == W7Layout::W6) {
        a.layers[2] = false;
        for (int tool = 4; tool < 8; ++tool)
            a.wallTools[tool] = false;
        for (int code = 0; code < 16; ++code)
            a.featureCodes.push_back(code);
        return a;
    }
    const MapTerrainTypes types = GetMapTerrainTypes(layout, map);
    const int s = types.style;
    // Without a style (a map beyond the game's own) everything is offered.
    const bool all = advanced || s == 0;
    constexpr int kDeathInRock = 10;
    // Map 1 has layers 2, 10 and 1, so its middle layer is withheld outside Advanced Mode, while
    // map 10 with 3, 7 and 1 keeps all three.
    for (int layer = 0; layer < 3; ++layer)
        a.layers[layer] = all || types.layers[layer] != kDeathInRock;
    // Indexed by wall code, which is one less than the tool number. Style 2, for example, allows
    // codes 0, 2 and 4.
    const bool wallRules[8] = {true, In(s, {1, 3}), true, s == 3, In(s, {2, 4, 6}), s == 5, s == 1, s == 3};
    for (int tool = 0; tool < 8; ++tool)
        a.wallTools[tool] = all || wallRules[tool];
    struct Offer {
        int code;
        bool offered;
    };
    // The order here becomes the order of the list, so the entries must not be sorted by number.
    // Code 11 has no entry and is therefore not offered even in Advanced Mode.
    const Offer offers[] = {
        {1, s == 1},
        {2, s == 1},
        {9, true},
        {8, true},
        {15, true},
        {14, true},
        {4, s == 1},
        {3, s == 1},
        {5, In(s, {1, 3, 5})},
        {6, In(s, {1, 3, 5})},
        {10, In(s, {1, 3, 5})},
        {7, true},
        {12, In(s, {3, 5})},
        {16, In(s, {3, 5})},
        {17, s == 1},
        {13, In(s, {1, 3, 5, 6})},
    };
    a.featureCodes.push_back(0);
    for (const Offer& o : offers)
        if (all || o.offered)
            a.featureCodes.push_back(o.code);
    return a;
}

// The result's changed flag says that a write was made, not that the cell now differs from before.
// With the feature tool the right button only reads the cell and leaves the flag false.
TerrainPaint PaintTerrain(W7Map& map, int tool, const W7MapCellPos& cell, bool leftButton, int feature) {
    TerrainPaint result;
    if (!IsValidMapCell(cell, map.Layout()))
        return result;
    if (tool >= kToolFirstWall && tool <= kToolLastWall) {
        map.SetCellWallCode(cell, tool - kToolFirstWall, leftButton);
        AddQuadrant(result.redraw, cell.quadrant);
        // A wall on the quadrant's east or north edge is drawn by the neighbour as well.
        if (cell.x == 7)
            AddQuadrant(result.redraw, NeighbourQuadrant(map, cell, kDirectionEast));
        if (cell.y == 7)
            AddQuadrant(result.redraw, NeighbourQuadrant(map, cell, kDirectionNorth));
        result.changed = true;
    } else if (tool >= kToolLayer0 && tool <= kToolBattleMask) {
        // The four tools map to bits 0 to 3: the first layer gives 1, the third 4 and the battle
        // mask 8.
        map.SetCellFlags(cell, 1 << (tool - kToolLayer0), leftButton);
        AddQuadrant(result.redraw, cell.quadrant);
        result.changed = true;
    } else if (tool == kToolFeature) {
        // Read before the write below, because the turning rule and the stairs test both need the
        // old code.
        const int current = map.GetCellTerrain(cell.quadrant, cell.x, cell.y);
        if (!leftButton) {
            result.pickedFeature = current;
            return result;
        }
        // Without a chosen code the click has nothing to write.
        if (feature < 0)
            return result;
        // Painting the same feature again turns it one step, wrapping from 3 to 0; a different
        // feature starts at facing 0. Code 0 is left out, so clearing an empty cell does not turn
        // it.
        int facing = 0;
        if (feature == current && feature != 0)
            facing = (map.GetCellFeatureFacing(cell.quadrant, cell.x, cell.y) + 1) % 4;
        map.SetCellTerrain(cell, feature);
        map.SetCellFeatureFacing(cell, facing);
        // Stairs are drawn reaching into the cell they face.
        if (In(feature, {1, 2}) || In(current, {1, 2})) {
            // Each facing covers two sides, so a corner cell can add two neighbours: facing 0 at x
            // 0 and y 7 reports both the west and the north quadrant.
            if (cell.x == 0 && In(facing, {3, 0}))
                AddQuadrant(result.redraw, NeighbourQuadrant(map, cell, kDirectionWest));
            if (cell.x == 7 && In(facing, {1, 2}))
                AddQuadrant(result.redraw, NeighbourQuadrant(map, cell, kDirectionEast));
            if (cell.y == 0 && In(facing, {2, 3}))
                AddQuadrant(result.redraw, NeighbourQuadrant(map, cell, kDirectionSouth));
            if (cell.y == 7 && In(facing, {0, 1}))
                AddQuadrant(result.redraw, NeighbourQuadrant(map, cell, kDirectionNorth));
        }
        AddQuadrant(result.redraw, cell.quadrant);
        result.changed = true;
    }
    return result;
}

int GetTerrainCursorResource(W7Layout layout, int map, int tool, int feature) {
    const bool w6 = layout == W7Layout::W6;
    if (tool >= kToolFirstWall && tool <= kToolLastWall) {
        static constexpr int kW7[] = {157, 159, 158, 160, 161, 162, 163, 164};
        static constexpr int kW6[] = {194, 195, 196, 197};
        const int n = tool - kToolFirstWall;
        // W6 has pictures for four wall codes and gives 0 for the others. The W7 table is not in
        // numeric order: code 1 takes 159 and code 2 takes 158.
        return w6 ? (n < 4 ? kW6[n] : 0) : kW7[n];
    }
    if (tool >= kToolLayer0 && tool <= kToolLayer2)
        return w6 ? 193 : 165;
    if (tool == kToolBattleMask)
        return w6 ? 192 : 166;
    if (tool != kToolFeature)
        return 0;
    if (w6) {
        static constexpr int kW6Features[] = {0,   198, 199, 200, 201, 202, 191, 185,
                                              186, 187, 188, 189, 190, 182, 172, 173};
        return feature > 0 && feature < int(std::size(kW6Features)) ? kW6Features[feature] : 169;
    }
    static constexpr int kW7Features[] = {0,   167, 168, 175, 174, 176, 177, 179, 171,
                                          170, 178, 0,   180, 182, 173, 172, 203, 181};
    // Must come before the table lookup, which would give 180 for code 12. These three maps are
    // the ones with style 5.
    if (feature == 12 && (map == 22 || map == 25 || map == 28))
        return 183;
    // A zero entry, as for code 11, falls back to 169, just like code 0, a negative code or one
    // past the end.
    return feature > 0 && feature < int(std::size(kW7Features)) && kW7Features[feature] ? kW7Features[feature]
                                                                                        : 169;
}
