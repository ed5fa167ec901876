/*
 * Checks the maze generator, its clickable preview and its stored settings. A seed with fixed
 * parameters must give the same cells each time, so small mazes are compared with hand-traced
 * values and large ones are checked for consistent sides, doorways and exits. Generate bounds its
 * parameters in m_info before it builds the grid, and Paint bounds the pixel sizes, so the tests
 * read the corrected values back from m_info. The constructor loads the settings block from the
 * registry and the destructor saves it, which makes object lifetimes part of the settings tests.
 */
#include "w8/geometry/MazeGen.h"

#include "platform/TickCount.h"
#include "ui/RegistryBinary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The tables fill this by position: {4, 3, 1, 1, 2, 2, 2, 1} is a 4 x 3 maze with at most 1 exit,
// 1 room of 2 x 2 and 2 doorways, from seed 1.
struct Params {
    std::int32_t width, height, exits, rooms, roomMin, roomMax, doorways, seed;
};

// A new generator starts from stored settings, so each parameter here is overwritten; otherwise an
// earlier test's values could change the maze. Pixel sizes are not among them, and tests that
// click or paint set their own.
void Generate(CMazeGen& maze, const Params& p) {
    maze.m_info.nWidth = p.width;
    maze.m_info.nHeight = p.height;
    maze.m_info.nMaxExits = p.exits;
    maze.m_info.nMaxRooms = p.rooms;
    maze.m_info.nRoomSizeMin = p.roomMin;
    maze.m_info.nRoomSizeMax = p.roomMax;
    maze.m_info.nMaxDoorways = p.doorways;
    maze.m_info.nSeed = p.seed;
    maze.m_info.bUseSeed = 1;
    maze.Generate();
}

// The state of the generator after `draws` numbers from `seed`, as a seed of its own.
std::int32_t Advanced(std::uint32_t seed, int draws) {
    // This is the step of the C run-time generator, whose output is taken from bit 16 upwards.
    // From seed 1 the state becomes 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41, the first
    // number of the sequence quoted below. Unsigned arithmetic makes the wrap-around well defined.
    for (int i = 0; i < draws; ++i)
        seed = seed * 214013u + 2531011u;
    return std::int32_t(seed);
}

} // namespace

// Small mazes traced by hand from the generator's number sequence for seed 1 (41, 18467, 6334, 26500,
// 19169, 15724, ...).
TEST(MazeGen, HandTracedMazes) {
    // Cells are listed row by row. 0x4000 marks a carved cell, the low four bits are the open
    // sides (north 1, east 2, south 4, west 8), and the next four are doorways in the same order.
    // So 0x4022 is open to the east with a doorway there, and 0x401D is open north, south and west
    // with a doorway to the north.
    const struct {
        Params params;
        std::vector<std::uint16_t> cells;
    } cases[] = {
        // Five rooms too large for the grid are skipped; the exit opens east and every doorway lands there.
        {{1, 1, 1, 5, 3, 5, 5, 1}, {0x4022}},
        {{1, 1, 1, 5, 3, 5, 0, 1}, {0x4002}},
        // A closed single cell has nowhere for a doorway: the step ends without one.
        {{1, 1, 0, 0, 1, 1, 5, 1}, {0x4000}},
        // A 2x2 room in the north-west corner with its exit east of (1, 0), the rest carved by the walk.
        {{4, 3, 0, 1, 2, 2, 0, 1},
         {0x4006, 0x400E, 0x400C, 0x4004, 0x4003, 0x4009, 0x4005, 0x4005, 0x4002, 0x400A, 0x400B, 0x4009}},
        {{4, 3, 1, 1, 2, 2, 2, 1},
         {0x4006, 0x402E, 0x408C, 0x4004, 0x4003, 0x4009, 0x4005, 0x4045, 0x4002, 0x400A, 0x400B, 0x401D}},
    };
    for (const auto& c : cases) {
        CMazeGen maze;
        Generate(maze, c.params);
        EXPECT_EQ(maze.Cells(), c.cells) << c.params.width << "x" << c.params.height;
        EXPECT_EQ(maze.m_nCarvedCount, maze.m_nCellCount);
    }
}

TEST(MazeGen, RandomMazesAreWholeAndConsistent) {
    const Params cases[] = {
        {2, 5, 3, 2, 1, 2, 4, 7},
        {20, 20, 1, 5, 3, 5, 5, 12345},
        {37, 11, 6, 9, 2, 6, 30, -1},
        {64, 64, 10, 40, 1, 8, 100, 99},
        {1, 30, 2, 3, 1, 1, 3, 5},
        {9, 9, 0, 200, 1, 3, 0, 42},
        // Many large rooms overlapping each other.
        {40, 30, 2, 1024, 5, 29, 10, 3},
    };
    for (const Params& p : cases) {
        // Two separate objects with equal parameters must agree, which shows that no state outside
        // the parameters takes part.
        CMazeGen maze, again;
        Generate(maze, p);
        Generate(again, p);
        EXPECT_EQ(maze.Cells(), again.Cells()) << "seed " << p.seed;
        ASSERT_EQ(maze.m_nCellCount, p.width * p.height);
        EXPECT_EQ(maze.m_nCarvedCount, maze.m_nCellCount);
        int borderOpenings = 0;
        for (int row = 0; row < p.height; ++row)
            for (int col = 0; col < p.width; ++col) {
                const std::int32_t cell = maze.GetCell(col, row);
                EXPECT_TRUE(cell & MAZE_CARVED);
                // A doorway stands only in an open side.
                EXPECT_EQ((cell >> 4) & 0xF & ~cell, 0) << col << "," << row;
                // Looking only east and south visits each inner side once. Both cells store a
                // shared side, so their flags have to match; beyond the border GetCell returns
                // MAZE_OUTSIDE and there is nothing to compare.
                const int east = maze.GetCell(col + 1, row), south = maze.GetCell(col, row + 1);
                if (east != MAZE_OUTSIDE) {
                    EXPECT_EQ(bool(cell & MAZE_OPEN_E), bool(east & MAZE_OPEN_W));
                    EXPECT_EQ(bool(cell & MAZE_DOOR_E), bool(east & MAZE_DOOR_W));
                }
                if (south != MAZE_OUTSIDE) {
                    EXPECT_EQ(bool(cell & MAZE_OPEN_S), bool(south & MAZE_OPEN_N));
                    EXPECT_EQ(bool(cell & MAZE_DOOR_S), bool(south & MAZE_DOOR_N));
                }
                // Counts openings through the outer walls, side by side: a corner cell, or a cell
                // of a one-column maze, can add more than one. The exit parameter is an upper
                // limit, so fewer are accepted.
                borderOpenings += (row == 0 && (cell & MAZE_OPEN_N)) + (col == 0 && (cell & MAZE_OPEN_W)) +
                                  (row == p.height - 1 && (cell & MAZE_OPEN_S)) +
                                  (col == p.width - 1 && (cell & MAZE_OPEN_E));
            }
        EXPECT_LE(borderOpenings, p.exits);
    }
}

TEST(MazeGen, RoomAsLargeAsTheMazeDrawsOnlyItsSize) {
    CMazeGen skipped, plain;
    Generate(skipped, {6, 6, 2, 1, 6, 6, 3, 77});
    // The refused 6 x 6 room uses up two numbers, its width and its height, and none for a
    // position. A maze without rooms, seeded with the state after two draws from 77, must
    // therefore continue identically.
    Generate(plain, {6, 6, 2, 0, 6, 6, 3, Advanced(77, 2)});
    EXPECT_EQ(skipped.Cells(), plain.Cells());
}

TEST(MazeGen, WithoutSeedTheTickCountIsKept) {
    CMazeGen maze;
    maze.m_info.bUseSeed = 0;
    maze.m_info.nSeed = 5;
    // Reading the clock on both sides brackets the value Generate may have used. The seed is
    // stored signed, so it is compared as unsigned: large tick counts would otherwise look
    // negative.
    const std::uint32_t before = vl::TickCount();
    maze.Generate();
    const std::uint32_t after = vl::TickCount();
    EXPECT_GE(std::uint32_t(maze.m_info.nSeed), before);
    EXPECT_LE(std::uint32_t(maze.m_info.nSeed), after);
}

TEST(MazeGen, BadParametersAreBoundedBeforeGenerating) {
    const struct {
        Params params;
        std::int32_t width, height, roomMin, roomMax;
    } cases[] = {
        {{0, -4, 1, 1, 1, 1, 1, 1}, 1, 1, 1, 1},
        {{100000, 3, 1, 1, 1, 1, 1, 1}, 256, 3, 1, 1},
        // An inverted room range: the maximum is raised to the minimum, no division by zero.
        {{10, 10, 1, 4, 4, 3, 2, 1}, 10, 10, 4, 4},
        {{10, 10, 1, 4, 0, -7, 2, 1}, 10, 10, 1, 1},
    };
    for (const auto& c : cases) {
        CMazeGen maze;
        // Bounding changes m_info itself, so the corrected size can be read back, and the carved
        // count has to match it: 100000 x 3 becomes 256 x 3, or 768 cells.
        Generate(maze, c.params);
        EXPECT_EQ(maze.m_info.nWidth, c.width);
        EXPECT_EQ(maze.m_info.nHeight, c.height);
        EXPECT_EQ(maze.m_info.nRoomSizeMin, c.roomMin);
        EXPECT_EQ(maze.m_info.nRoomSizeMax, c.roomMax);
        EXPECT_EQ(maze.m_nCarvedCount, c.width * c.height);
    }
    CMazeGen counts;
    // Negative counts become 0 rather than being refused, and the same object can then generate
    // again with other parameters.
    Generate(counts, {5, 5, -3, -1, 1, 2, -9, 1});
    EXPECT_EQ(counts.m_info.nMaxExits, 0);
    EXPECT_EQ(counts.m_info.nMaxRooms, 0);
    EXPECT_EQ(counts.m_info.nMaxDoorways, 0);
    Generate(counts, {5, 5, 1, 100000, 1, 2, 1, 1});
    EXPECT_EQ(counts.m_info.nMaxRooms, MazeGenInfo::kMaxRooms);
}

TEST(MazeGen, ClicksCycleWallPassageDoorway) {
    CMazeGen maze;
    Generate(maze, {3, 3, 0, 0, 1, 1, 0, 1});
    // Columns repeat every 4 + 2 = 6 pixels after a 2-pixel outer wall, so cell 1 starts at 2 + 6
    // = 8. A click is assigned to a side by its offset from the centre: (10, 8) is (0, -2) and
    // means north, while (11, 10) is (1, 0) and means east.
    maze.m_info.btPassagePixels = 4;
    maze.m_info.btWallPixels = 2;
    // Cell (1, 1) spans pixels 8..11; its centre is (10, 10).
    maze.ClearCellFlags(1, 1, MAZE_OPEN_ANY | 0xF0);
    const struct {
        int x, y;
        MazeCell cell;
        std::int32_t open;
    } sides[] = {
        {10, 8, {1, 1}, MAZE_OPEN_N},
        {11, 10, {1, 1}, MAZE_OPEN_E},
        {10, 11, {1, 1}, MAZE_OPEN_S},
        {8, 10, {1, 1}, MAZE_OPEN_W},
        // On the diagonal the west or east side wins.
        {8, 8, {1, 1}, MAZE_OPEN_W},
        {11, 11, {1, 1}, MAZE_OPEN_E},
        // The east wall line of (0, 1) belongs to the cell to its right: its west side.
        {6, 10, {1, 1}, MAZE_OPEN_W},
    };
    for (const auto& s : sides) {
        // Each side starts from a closed cell, so the expected values hold the flags of that side
        // alone. 0xF0 covers the four doorway bits.
        maze.ClearCellFlags(1, 1, MAZE_OPEN_ANY | 0xF0);
        EXPECT_EQ(maze.PixelToCell(s.x, s.y), s.cell);
        const std::int32_t door = s.open << 4;
        // Three clicks make one full cycle: open, open with a doorway, closed again.
        const std::int32_t expected[] = {s.open, s.open | door, 0};
        for (std::int32_t e : expected) {
            maze.ToggleAtPixel(s.x, s.y);
            EXPECT_EQ(maze.GetCell(1, 1) & (MAZE_OPEN_ANY | 0xF0), e) << s.x << "," << s.y;
        }
    }
    maze.ToggleAtPixel(11, 10); // east opens, and the neighbour opens back
    EXPECT_TRUE(maze.GetCell(2, 1) & MAZE_OPEN_W);
    const MazeCell none{};
    EXPECT_EQ(maze.PixelToCell(-1, 3), none);
    EXPECT_EQ(maze.PixelToCell(maze.PreviewWidth(), 3), none);
    // The preview is 2 + 3 * 6 = 20 pixels wide. Pixel 19 is inside the picture, but its wall line
    // would belong to a fourth column that does not exist.
    EXPECT_EQ(maze.PixelToCell(maze.PreviewWidth() - 1, 3), none); // the last wall line
    const std::vector<std::uint16_t> before = maze.Cells();
    maze.ToggleAtPixel(-5, 5);
    EXPECT_EQ(maze.Cells(), before);
}

TEST(MazeGen, PaintsWallsDoorwaysAndMarkedCells) {
    CMazeGen empty;
    // Before Generate there are no cells, and painting gives an empty picture.
    EXPECT_TRUE(empty.Paint().Empty());

    CMazeGen maze;
    Generate(maze, {2, 1, 0, 0, 1, 1, 0, 1}); // two cells joined east-west
    maze.m_info.btPassagePixels = 4;
    maze.m_info.btWallPixels = 0;
    maze.SetCellFlags(0, 0, MAZE_DOOR_E);
    const MazeCellSet marked{{1, 0}};
    const vl::PixelBuffer picture = maze.Paint(&marked);
    // Paint raises the wall width in the settings themselves, so later clicks use the same
    // geometry as the picture.
    EXPECT_EQ(maze.m_info.btWallPixels, 1);
    // One wall line and two columns of 4 + 1 pixels make 11. Cell 0 covers x 1 to 4, the shared
    // wall is x = 5, and cell 1 covers x 6 to 9.
    ASSERT_EQ(picture.width, 11);
    ASSERT_EQ(picture.height, 6);
    const vl::Rgb white{255, 255, 255}, black{}, red{255, 0, 0}, green{0, 200, 0};
    const struct {
        int x, y;
        vl::Rgb colour;
    } pixels[] = {
        {0, 0, black}, {0, 3, black}, {10, 5, black}, {3, 0, black}, {3, 5, black}, // outer walls and corners
        {2, 2, white},                                                              // inside cell 0
        {5, 1, red},   {5, 4, red},   // the doorway between them
        {5, 0, black}, {5, 5, black}, // its corners
        {7, 2, green}, {9, 4, green}, // cell 1 marked
    };
    for (const auto& p : pixels)
        EXPECT_EQ(picture.Get(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(MazeGen, TheSettingsBlockKeepsItsByteLayout) {
    MazeGenInfo info;
    info.nWidth = 0x01020304;
    info.nRoomSizeMax = -2;
    info.nSeed = 0x7F000001;
    info.bUseSeed = 1;
    info.btPassagePixels = 5;
    info.btWallPixels = 6;
    info.btReserved = 7;
    info.reserved[0] = 0xA0;
    info.reserved[63] = 0xA3;
    const auto bytes = info.ToBytes();
    // Numbers are stored lowest byte first, so -2 at byte 20 reads FE FF FF FF. The seed flag
    // takes a single byte at 32, followed by the two pixel sizes and one reserved byte; the
    // reserved array runs from 36 to 36 + 63 = 99, the last of the 100 bytes.
    const struct {
        std::size_t at;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {0, {4, 3, 2, 1}}, {20, {0xFE, 0xFF, 0xFF, 0xFF}}, {28, {1, 0, 0, 0x7F}}, {32, {1, 5, 6, 7, 0xA0}},
        {99, {0xA3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(c.at),
                                            bytes.begin() + std::ptrdiff_t(c.at + c.expected.size())),
                  c.expected)
            << "at " << c.at;
    const MazeGenInfo back = MazeGenInfo::FromBytes(bytes.data());
    EXPECT_EQ(back.ToBytes(), bytes);
    EXPECT_EQ(back.nRoomSizeMax, -2);
}

TEST(MazeGen, SettingsBlockOnlyAtItsExactSize) {
    MazeGenInfo stored;
    stored.nWidth = 33;
    stored.nSeed = -12;
    stored.btWallPixels = 0;
    stored.reserved[5] = 9;
    const auto bytes = stored.ToBytes();
    // The 100-byte case has to stay last. Each generator saves its settings when it is destroyed,
    // so the value is rewritten in each round, and the block from the last round is what the next
    // scope loads. Blocks of 99 or 101 bytes are ignored and leave the default width of 20.
    const struct {
        std::size_t size;
        std::int32_t width;
    } cases[] = {{99, 20}, {101, 20}, {100, 33}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> value(bytes.begin(), bytes.end());
        value.resize(c.size);
        ASSERT_TRUE(WriteRegBinary(L"MazeGen\\", L"Info", value.data(), value.size()));
        CMazeGen maze;
        EXPECT_EQ(maze.m_info.nWidth, c.width) << c.size << " bytes";
    }
    {
        CMazeGen maze; // the 100-byte block just stored
        EXPECT_EQ(maze.m_info.nSeed, -12);
        EXPECT_EQ(maze.m_info.btWallPixels, 1); // a wall of 0 pixels is taken as 1
        // Saved by the destructor at the end of this scope, which is why the registry is read only
        // afterwards.
        maze.m_info.nHeight = 7;
    }
    std::array<std::uint8_t, MazeGenInfo::kSize> saved{};
    ASSERT_TRUE(ReadRegBinary(L"MazeGen\\", L"Info", saved.data(), saved.size()));
    const MazeGenInfo back = MazeGenInfo::FromBytes(saved.data());
    EXPECT_EQ(back.nHeight, 7);
    EXPECT_EQ(back.btWallPixels, 1);
    EXPECT_EQ(back.reserved[5], 9);

    // A preview that would be huge is brought within bounds.
    MazeGenInfo large;
    // 256 passages and 257 wall lines of 255 pixels each would make 65280 + 65535 = 130815 pixels.
    large.nWidth = 256;
    large.btPassagePixels = 255;
    large.btWallPixels = 255;
    large.Bound();
    EXPECT_LE(large.btPassagePixels * 256 + large.btWallPixels * 257, MazeGenInfo::kMaxPreviewPixels);
    EXPECT_GE(large.btWallPixels, 1);

    // Pixel sizes written straight into the settings (as the dialog does) are bounded when painting.
    CMazeGen wide;
    wide.m_info.nWidth = 256;
    wide.m_info.nHeight = 3;
    wide.m_info.nMaxRooms = 0;
    wide.m_info.bUseSeed = 1;
    wide.Generate();
    // Set after Generate, so its bounding cannot help: 256 * 200 + 257 * 1 = 51457 pixels would be
    // left for Paint to reduce.
    wide.m_info.btPassagePixels = 200;
    wide.m_info.btWallPixels = 0;
    const vl::PixelBuffer picture = wide.Paint();
    EXPECT_LE(picture.width, MazeGenInfo::kMaxPreviewPixels);
    // The widths agree because Paint has written the reduced sizes back to m_info, from which
    // PreviewWidth is worked out.
    EXPECT_EQ(picture.width, wide.PreviewWidth());
    EXPECT_GE(wide.m_info.btWallPixels, 1);
}
