/*
 * Checks the location maze generator mostly on a 2 by 2 maze small enough to work out by hand.
 * Generate replaces the settings and builds the maze, then the tests ask for feature cells,
 * preview clicks, cell and door points, and compare them with values derived from the pitch of 8.
 * CellOf turns a returned point back into a cell, so tests can collect cells in sets. The settings
 * test works the other way round: it writes to the registry first and then constructs a maze,
 * because construction is when stored values are taken up.
 */
#include "w8/geometry/W8LocationMazeGen.h"

#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "ui/RegistryBinary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A 2 x 2 maze of pitch 8 (passages 6, walls 2): cell centres at 4 and 12.
void Generate(CW8LocationMazeGen& maze, std::int32_t width = 2, std::int32_t height = 2) {
    // The fixed seed makes the layout the same on each run. No rooms, exits or doorways are
    // allowed, so four plain cells remain.
    maze.m_info.nWidth = width;
    maze.m_info.nHeight = height;
    maze.m_info.nMaxRooms = 0;
    maze.m_info.nMaxExits = 0;
    maze.m_info.nMaxDoorways = 0;
    maze.m_info.nSeed = 4;
    maze.m_info.bUseSeed = 1;
    maze.m_info.btPassagePixels = 4; // preview cells start at 2 and 8
    maze.m_info.btWallPixels = 2;
    // The constructor may have picked up settings stored by another test. Resetting them here
    // keeps the sizes that the expected points rely on.
    maze.m_locInfo = W8LocMazeGenInfo();
    maze.Generate();
}

// Row 0 lies at the high z side, so z is flipped: (4, 12) gives column 0 and row 1 - 1 = 0, while
// (12, 4) gives cell (1, 1). This holds only for two rows and for points without the maze origin
// added.
MazeCell CellOf(const vl::Vec3& p) {
    return {int(p.x / 8), 1 - int(p.z / 8)};
}

} // namespace

// Marks are kept per kind: after items have used up all four cells, monsters and triggers still
// get four each. The fifth request of a kind returns 0.
TEST(W8LocationMazeGen, EveryCellServesAKindOnce) {
    CW8LocationMazeGen maze;
    Generate(maze);
    for (int kind : {MAZE_FEATURE_ITEM, MAZE_FEATURE_MONSTER, MAZE_FEATURE_TRIGGER}) {
        MazeCellSet used;
        vl::Vec3 p;
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(maze.GetFeaturePosition(kind, 0, 2, 0, p), 1);
            EXPECT_EQ(p.y, 0.0f);
            // The set drops duplicates, so a size of 4 after four calls proves that no cell came
            // twice.
            used.insert(CellOf(p));
        }
        EXPECT_EQ(used.size(), 4u) << kind;
        EXPECT_EQ(maze.GetFeaturePosition(kind, 0, 2, 0, p), 0) << kind;
    }
    // A new maze starts the marks afresh.
    Generate(maze);
    vl::Vec3 p;
    EXPECT_EQ(maze.GetFeaturePosition(MAZE_FEATURE_ITEM, 0, 2, 0, p), 1);
}

TEST(W8LocationMazeGen, PreferredCellsComeFirstAndOnce) {
    CW8LocationMazeGen maze;
    Generate(maze);
    // Pixel 1 lies in the outer wall, before the first cell at 2, and still counts as index 0.
    // Pixel 11 is the last one of the second cell (8 to 11).
    EXPECT_EQ(maze.TogglePreferredCell(11, 1, MAZE_FEATURE_MONSTER), 1); // cell (1, 0) in the preview
    EXPECT_EQ(maze.TogglePreferredCell(1, 11, MAZE_FEATURE_MONSTER), 1); // (0, 1)
    EXPECT_EQ(maze.TogglePreferredCell(1, 11, MAZE_FEATURE_MONSTER), 1); // ... and off again
    // Both refusals return 0: triggers take no preferred cell here, and x = 500 is far outside the
    // preview.
    EXPECT_EQ(maze.TogglePreferredCell(1, 1, MAZE_FEATURE_TRIGGER), 0);
    EXPECT_EQ(maze.TogglePreferredCell(500, 1, MAZE_FEATURE_LIGHT), 0);
    EXPECT_EQ(*maze.PreferredSet(MAZE_FEATURE_MONSTER), (MazeCellSet{{1, 0}}));
    // Pixel (9, 3) is inside cell (1, 0). It is green on the monster page and white on the item
    // page, so a preview shows the marks of its own kind.
    EXPECT_EQ(maze.PaintPreview(MAZE_FEATURE_MONSTER).Get(9, 3), (vl::Rgb{0, 200, 0}));
    EXPECT_EQ(maze.PaintPreview(MAZE_FEATURE_ITEM).Get(9, 3), (vl::Rgb{255, 255, 255}));
    vl::Vec3 p;
    ASSERT_EQ(maze.GetFeaturePosition(MAZE_FEATURE_MONSTER, 0, 0, 0, p), 1);
    EXPECT_EQ(CellOf(p), (MazeCell{1, 0}));
    // Handing out a preferred cell also removes it from the set.
    EXPECT_TRUE(maze.PreferredSet(MAZE_FEATURE_MONSTER)->empty());
    // The other monster page gets the rest.
    MazeCellSet rest;
    // The loop ends when the kind has no unused cell left. Were (1, 0) offered again, it would
    // show up in the set below.
    while (maze.GetFeaturePosition(MAZE_FEATURE_MONSTER, 0, 0, 0, p))
        rest.insert(CellOf(p));
    EXPECT_EQ(rest, (MazeCellSet{{0, 0}, {0, 1}, {1, 1}}));
}

TEST(W8LocationMazeGen, CellAndDoorPositions) {
    CW8LocationMazeGen maze;
    Generate(maze);
    maze.m_origin = {100, 200, 300};
    // Close every side of (0, 0) but the east one, and open every side of (1, 1).
    maze.ClearCellFlags(0, 0, MAZE_OPEN_ANY);
    maze.SetCellFlags(0, 0, MAZE_OPEN_E);
    maze.SetCellFlags(1, 1, MAZE_OPEN_ANY);
    // Heights 0, 1 and 2 give y 6, 3 and 0 with walls 6 high, and the unknown value 9 acts like 0.
    // Cell (1, 1) has its centre at (12, 4), which the origin moves to (112, 304).
    const struct {
        MazeCell cell;
        int position, height;
        float offset;
        std::uint8_t placement;
        vl::Vec3 point;
    } cases[] = {
        {{0, 0}, 0, 0, 0, 0, {4, 6, 12}},       {{0, 0}, 0, 1, 0, 0, {4, 3, 12}},
        {{0, 0}, 0, 2, 0, 0, {4, 0, 12}},       {{0, 0}, 0, 9, 0, 0, {4, 6, 12}},
        {{1, 1}, 0, 2, 0, 1, {112, 200, 304}},  // the origin only with placement 1
        {{0, 0}, 1, 2, 0.5f, 1, {100, 200, 0}}, // against a wall: x, z checked below
    };
    for (const auto& c : cases) {
        maze.m_locInfo.btPlacement = c.placement;
        std::int32_t side = -1;
        const vl::Vec3 p =
            maze.GetCellPosition(c.cell.col, c.cell.row, c.position, c.height, c.offset, &side);
        EXPECT_EQ(p.y, c.point.y);
        if (c.position == 0) {
            EXPECT_EQ(p.x, c.point.x);
            EXPECT_EQ(p.z, c.point.z);
            continue;
        }
        // Never the open east side; 2.5 in front of the wall.
        ASSERT_GE(side, 0);
        EXPECT_NE(side, 1);
        // The cell centre with the origin added is (4 + 100, 12 + 300). Only one axis moves, so
        // the sum below is the distance from the centre: half a passage, 3, less the offset 0.5.
        const float dx = p.x - 104, dz = p.z - 312;
        EXPECT_FLOAT_EQ(std::fabs(dx) + std::fabs(dz), 2.5f);
    }
    // In a cell without walls the point still moves toward the side drawn.
    maze.m_locInfo.btPlacement = 0;
    std::int32_t side = -1;
    const vl::Vec3 open = maze.GetCellPosition(1, 1, 1, 0, 1.0f, &side);
    // Half a passage less the offset: 3 - 1 = 2.
    EXPECT_FLOAT_EQ(std::fabs(open.x - 12) + std::fabs(open.z - 4), 2.0f);
    EXPECT_GE(side, 0);

    // Doors sit on the grid lines, half a pitch (4) from the centre (4, 12). The origin is still
    // set but not added, as placement is 0.
    const struct {
        std::int32_t door;
        vl::Vec3 point;
    } doors[] = {{MAZE_DOOR_N, {4, 2, 16}},
                 {MAZE_DOOR_E, {8, 2, 12}},
                 {MAZE_DOOR_S, {4, 2, 8}},
                 {MAZE_DOOR_W, {0, 2, 12}}};
    for (const auto& d : doors) {
        const vl::Vec3 p = maze.GetDoorPosition(0, 0, d.door);
        EXPECT_EQ(p.x, d.point.x);
        EXPECT_EQ(p.y, d.point.y);
        EXPECT_EQ(p.z, d.point.z);
    }
    // The name is built from the seed held at the time of the call, not the one the maze was
    // generated with.
    maze.m_info.nSeed = 42;
    EXPECT_EQ(maze.MakeObjectName("ML", 3), "ML_3_42");
}

TEST(W8LocationMazeGen, SettingsAndChestPathsFromTheStore) {
    const std::string folder = fixtures::MakeTempFolder("W8LocationMazeGen");
    const std::wstring lid =
        std::wstring(folder.begin(), folder.end()) + L"/a much longer lid object path.vlobj";
    const std::wstring body = std::wstring(folder.begin(), folder.end()) + L"/b.vlobj";
    fixtures::WriteFile(folder + "/a much longer lid object path.vlobj", {1});
    fixtures::WriteFile(folder + "/b.vlobj", {1});

    W8LocMazeGenInfo stored;
    stored.nLoots = 9;
    stored.nLights = -4;
    stored.fWallHeight = std::numeric_limits<float>::quiet_NaN();
    stored.fPassageWidth = 1e18f;
    stored.kept[50] = 0x77; // padding keeps its bytes
    const auto bytes = stored.ToBytes();
    const std::wstring key = GetProfileKey() + L"W8LocMazeGen\\";
    // Only a block of exactly 400 bytes is accepted; others leave the default of 2 loots. The good
    // size must come last, because the loop over the paths below relies on the block it leaves in
    // the registry.
    const struct {
        std::size_t size;
        std::int16_t loots;
    } sizes[] = {{399, 2}, {401, 2}, {400, 9}};
    for (const auto& s : sizes) {
        std::vector<std::uint8_t> value(bytes.begin(), bytes.end());
        value.resize(s.size);
        ASSERT_TRUE(WriteRegBinary(L"W8LocMazeGen\\", L"Info", value.data(), value.size()));
        CW8LocationMazeGen maze;
        EXPECT_EQ(maze.m_locInfo.nLoots, s.loots) << s.size;
    }
    const struct {
        std::wstring body, lid, wantBody, wantLid;
    } paths[] = {
        {body, lid, body, lid},
        {body + std::wstring(130, L'x'), L"", CW8LocationMazeGen::DefaultChestBody(),
         CW8LocationMazeGen::DefaultChestLid()},
        {L"/no/such/chest.vlobj", lid, CW8LocationMazeGen::DefaultChestBody(), lid},
    };
    // The chest paths are written before each construction. A path that names no existing file
    // gives way to the default, separately for body and lid.
    for (const auto& p : paths) {
        vl::GetRegistry().WriteString(key, L"ChestBodyObject", p.body);
        vl::GetRegistry().WriteString(key, L"ChestLidObject", p.lid);
        CW8LocationMazeGen maze;
        EXPECT_EQ(maze.m_strChestBody, p.wantBody);
        EXPECT_EQ(maze.m_strChestLid, p.wantLid);
        EXPECT_EQ(maze.m_locInfo.nLights, 0);        // a negative count is taken as none
        EXPECT_EQ(maze.m_locInfo.fWallHeight, 6.0f); // a float that is not finite takes its default
        EXPECT_EQ(maze.m_locInfo.fPassageWidth, W8LocMazeGenInfo::kMaxSize);
        maze.m_locInfo.nLoots = 9;
    }
    std::array<std::uint8_t, W8LocMazeGenInfo::kSize> saved{};
    ASSERT_TRUE(ReadRegBinary(L"W8LocMazeGen\\", L"Info", saved.data(), saved.size()));
    EXPECT_EQ(saved[50], 0x77);
    // What is stored must come through reading and writing unchanged.
    EXPECT_EQ(W8LocMazeGenInfo::FromBytes(saved.data()).ToBytes(), saved);
}

TEST(W8LocationMazeGen, MaterialPickedByChance) {
    // The fixed seed makes the counts repeatable. About 800 and 200 picks are expected, so the
    // bounds leave slack, but a chance of 0 must never be picked.
    MazePartTexturing part;
    part.btChance = {80, 20, 0};
    int counts[3] = {};
    vl::MsvcRand rand(3);
    for (int i = 0; i < 1000; ++i)
        ++counts[part.PickMaterial(rand)];
    EXPECT_GT(counts[0], 700);
    EXPECT_GT(counts[1], 100);
    EXPECT_EQ(counts[2], 0);
}
