// The rules of the terrain and quadrant managers: what each map offers with and without Advanced Mode,
// what painting with each tool writes and draws again, and the limits of a quadrant's encounters.

#include "w7/maps/TerrainTools.h"

#include "w7/maps/QuadrantTools.h"

#include "tests/fixtures/W7TextFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The quadrants form a gapless grid, four to a row and 8 cells apart, with three rows in W6 and
// four in W7. Quadrant q therefore has q + 1 to its east, unless it ends a row, and q + 4 to its
// north; quadrant 5 lies at (8, 8). The redraw lists below rely on this.
W7Map GridMap(bool w6, int index = 0) {
    std::vector<std::pair<int, int>> positions;
    for (int q = 0; q < (w6 ? 12 : 16); ++q)
        positions.push_back({(q % 4) * 8, (q / 4) * 8});
    const std::vector<std::uint8_t> a = fixtures::BuildMapPartA(w6, positions);
    const std::vector<std::uint8_t> b = fixtures::BuildMapPartB(w6, {});
    W7Map map(w6 ? W7Layout::W6 : W7Layout::W7);
    map.Load(a.data(), b.data(), index, false);
    return map;
}

bool Offers(const TerrainAvailability& a, int code) {
    return std::find(a.featureCodes.begin(), a.featureCodes.end(), code) != a.featureCodes.end();
}

} // namespace

TEST(TerrainTools, MapsOfferTheirOwnToolsUnlessInAdvancedMode) {
    // W7 map 15 (style 1): passages and portcullis, no city door; layer 1 is "Death in Rock".
    const TerrainAvailability map15 = GetTerrainAvailability(W7Layout::W7, 15, false);
    EXPECT_TRUE(map15.wallTools[1]) << "Passage (dungeon/city)";
    EXPECT_TRUE(map15.wallTools[6]) << "Portcullis (dungeon)";
    EXPECT_FALSE(map15.wallTools[3]) << "Door (city)";
    EXPECT_FALSE(map15.layers[1]);
    EXPECT_TRUE(map15.layers[0]);
    // Code 11 is missing here as well as in Advanced Mode, while 12 is missing only because of
    // this map's style.
    EXPECT_TRUE(Offers(map15, 1) && Offers(map15, 17) && !Offers(map15, 11) && !Offers(map15, 12));
    const TerrainAvailability advanced = GetTerrainAvailability(W7Layout::W7, 15, true);
    EXPECT_TRUE(advanced.wallTools[3] && advanced.layers[1] && Offers(advanced, 12));
    EXPECT_FALSE(Offers(advanced, 11)) << "code 11 is never offered";
    EXPECT_EQ(advanced.featureCodes.front(), 0);

    const struct {
        int map;
        // The whole vector is compared, so a changed order fails just as a missing code does.
        std::vector<int> offered; // in list order
    } lists[] = {
        {22, {0, 9, 8, 15, 14, 5, 6, 10, 7, 12, 16, 13}}, // style 5
        {8, {0, 9, 8, 15, 14, 7, 13}},                    // style 6
    };
    for (const auto& l : lists)
        EXPECT_EQ(GetTerrainAvailability(W7Layout::W7, l.map, false).featureCodes, l.offered) << l.map;

    // Advanced Mode lifts the limits of a map but not those of the game: W6 still has no layer 2
    // and no wall tool 4.
    const TerrainAvailability w6 = GetTerrainAvailability(W7Layout::W6, 3, true);
    EXPECT_FALSE(w6.layers[2]);
    EXPECT_FALSE(w6.wallTools[4]);
    EXPECT_EQ(w6.featureCodes.size(), 16u);
    EXPECT_EQ(GetMapTerrainTypes(W7Layout::W6, 10).layers[0], 3);
    EXPECT_EQ(GetMapTerrainTypes(W7Layout::W6, 9).layers[0], 16);
}

TEST(TerrainTools, WallsOnAnEdgeRedrawTheNeighbourToo) {
    W7Map map = GridMap(false);
    // The left button writes the north wall of a cell and the right button its east wall. Only a
    // wall on the border of a quadrant shows up in the one beside it: x 7 with the right button, y
    // 7 with the left. Quadrant 3 ends its row, so 4 is not its eastern neighbour despite the
    // number.
    const struct {
        W7MapCellPos cell;
        bool left;
        std::vector<int> redraw;
    } paints[] = {
        {{0, 3, 3}, true, {0}},
        {{0, 7, 3}, false, {0, 1}}, // east edge: quadrant 1 lies east
        {{0, 3, 7}, true, {0, 4}},  // north edge: quadrant 4 lies north
        {{3, 7, 2}, false, {3}},    // the map's east edge has no neighbour
    };
    for (const auto& p : paints) {
        // The wall code is the tool's distance from kToolFirstWall, so + 2 must read back as code
        // 2.
        const TerrainPaint done = PaintTerrain(map, kToolFirstWall + 2, p.cell, p.left, -1);
        EXPECT_EQ(done.redraw, p.redraw) << p.cell.quadrant << " " << p.cell.x << "," << p.cell.y;
        EXPECT_EQ(GetCellWallCode(map.PartA(), map.Layout(), p.cell.quadrant, p.cell.x, p.cell.y, p.left), 2);
    }
    EXPECT_TRUE(map.IsModified());
    // Quadrant -1 means the click hit no cell, so nothing may be written.
    EXPECT_FALSE(PaintTerrain(map, kToolFirstWall, {-1, 0, 0}, true, -1).changed);
}

TEST(TerrainTools, LayersSetWithTheLeftButtonAndClearWithTheRight) {
    for (bool w6 : {false, true}) {
        W7Map map = GridMap(w6);
        // Each tool owns one bit of the cell: layer 1 sets 2 and the battle mask sets 8, and the
        // second paint must keep the first.
        PaintTerrain(map, kToolLayer0 + 1, {2, 3, 4}, true, -1);
        PaintTerrain(map, kToolBattleMask, {2, 3, 4}, true, -1);
        EXPECT_EQ(GetCellLandscapeBits(map.PartA(), map.Layout(), 2, 3, 4), 2 | 8) << w6;
        // The right button clears only the bit of its own tool, so 10 becomes 8 and the battle
        // mask stays.
        PaintTerrain(map, kToolLayer0 + 1, {2, 3, 4}, false, -1);
        EXPECT_EQ(GetCellLandscapeBits(map.PartA(), map.Layout(), 2, 3, 4), 8) << w6;
    }
}

TEST(TerrainTools, RepeatedFeatureClicksTurnTheFeatureAndTheRightButtonPicksItUp) {
    W7Map map = GridMap(false);
    const W7MapCellPos cell{5, 2, 2};
    // The cell starts with another code and facing 3, so the 0 expected after the first paint
    // proves a reset and not a leftover.
    map.SetCellTerrain(cell, 9);
    map.SetCellFeatureFacing(cell, 3);
    PaintTerrain(map, kToolFeature, cell, true, 8);
    EXPECT_EQ(map.GetCellTerrain(5, 2, 2), 8);
    EXPECT_EQ(map.GetCellFeatureFacing(5, 2, 2), 0) << "another code starts facing north";
    std::vector<int> facings;
    // Painting the code that is already there adds one to the facing and wraps after 3, which is
    // why the fourth click is back at 0.
    for (int i = 0; i < 4; ++i) {
        PaintTerrain(map, kToolFeature, cell, true, 8);
        facings.push_back(map.GetCellFeatureFacing(5, 2, 2));
    }
    EXPECT_EQ(facings, (std::vector<int>{1, 2, 3, 0}));
    // The 3 passed as the chosen feature differs from the 8 in the cell, so the result must come
    // from the map.
    EXPECT_EQ(PaintTerrain(map, kToolFeature, cell, false, 3).pickedFeature, 8);
    EXPECT_EQ(map.GetCellTerrain(5, 2, 2), 8) << "picking up writes nothing";

    W7Map untouched = GridMap(false);
    EXPECT_FALSE(PaintTerrain(untouched, kToolFeature, cell, true, -1).changed) << "no code chosen";
    EXPECT_FALSE(untouched.IsModified());

    // Stairs on the west edge facing west reach into the quadrant beside them.
    W7Map stairs = GridMap(false);
    // The cell has x 0 in quadrant 1, so its western neighbour lies in quadrant 0, and both need
    // drawing.
    EXPECT_EQ(PaintTerrain(stairs, kToolFeature, {1, 0, 4}, true, 1).redraw, (std::vector<int>{0, 1}));
}

TEST(QuadrantTools, TheChanceStaysWithinAHundredAndAnUnchangedSetWritesNothing) {
    W7Map map = GridMap(false);
    map.SetQuadrantChance(3, 98);
    map.SetModified(false);
    // The steps run in this order on one map, each starting from the last result. A step past a
    // limit stops there: 100 + 1 stays 100, and 100 - 101 gives 0. The final 5 shows that nothing
    // of the overshoot is remembered.
    const struct { int delta, expected; } steps[] = {{1, 99}, {1, 100}, {1, 100}, {-101, 0}, {-1, 0}, {5, 5}};
    for (const auto& s : steps)
        EXPECT_EQ(StepQuadrantChance(map, 3, s.delta), s.expected) << s.delta;
    EXPECT_EQ(map.GetQuadrantChance(3), 5);

    W7Map sets = GridMap(false);
    // The stored set is read first so that choosing it again is no change, whatever the fixture
    // put there.
    const int stored = sets.GetQuadrantMonsterSet(4, kFirstMonsterSet);
    EXPECT_FALSE(ChooseQuadrantMonsterSet(sets, 4, kFirstMonsterSet, stored));
    EXPECT_FALSE(sets.IsModified());
    EXPECT_FALSE(ChooseQuadrantMonsterSet(sets, 4, kSecondMonsterSet, 12)) << "W7 maps hold sets 0..11";
    // 11 is the last valid set. It goes into the second choice only, and the first must still hold
    // its stored value.
    EXPECT_TRUE(ChooseQuadrantMonsterSet(sets, 4, kSecondMonsterSet, 11));
    EXPECT_EQ(sets.GetQuadrantMonsterSet(4, kSecondMonsterSet), 11);
    EXPECT_EQ(sets.GetQuadrantMonsterSet(4, kFirstMonsterSet), stored);
}

TEST(TerrainTools, CursorOfEachTool) {
    struct Case {
        W7Layout layout;
        int map, tool, feature, cursor;
    };
    // Wall cursors do not follow the order of the tools (+ 1 gives 159, + 2 gives 158), so they
    // cannot be computed by adding the offset. The map matters too: feature 12 has cursor 180 on
    // map 0 but 183 on map 25. A feature without a cursor of its own, such as 11, 40 or -1 for
    // none chosen, falls back to 169.
    const Case cases[] = {
        {W7Layout::W7, 0, kToolNone, -1, 0},
        {W7Layout::W7, 0, kToolFirstWall, -1, 157},
        {W7Layout::W7, 0, kToolFirstWall + 1, -1, 159},
        {W7Layout::W7, 0, kToolFirstWall + 2, -1, 158},
        {W7Layout::W7, 0, kToolLastWall, -1, 164},
        {W7Layout::W6, 0, kToolFirstWall + 3, -1, 197},
        {W7Layout::W7, 0, kToolLayer2, -1, 165},
        {W7Layout::W6, 0, kToolLayer0, -1, 193},
        {W7Layout::W7, 0, kToolBattleMask, -1, 166},
        {W7Layout::W6, 0, kToolBattleMask, -1, 192},
        {W7Layout::W7, 0, kToolFeature, 12, 180},
        {W7Layout::W7, 25, kToolFeature, 12, 183},
        {W7Layout::W7, 0, kToolFeature, 16, 203},
        {W7Layout::W7, 0, kToolFeature, 11, 169},
        {W7Layout::W7, 0, kToolFeature, -1, 169},
        {W7Layout::W6, 0, kToolFeature, 6, 191},
        {W7Layout::W6, 0, kToolFeature, 15, 173},
        {W7Layout::W6, 0, kToolFeature, 40, 169},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTerrainCursorResource(c.layout, c.map, c.tool, c.feature), c.cursor)
            << c.map << " " << c.tool << " " << c.feature;
}
