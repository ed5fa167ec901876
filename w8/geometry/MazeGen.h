#pragma once
// A rectangular maze of square cells: rooms of random size, passages carved by a randomized depth-first
// walk, openings in the outer border ("exits") and doorways inside passages. The parameters live in a
// 100-byte block kept in the profile store between runs; a small preview picture of the maze can be
// painted, and a click on it toggles a wall, passage or doorway.
//
// Every random number comes from the builder's own generator, seeded by Generate, so a stored seed gives
// the same maze again.

#include "platform/MsvcRand.h"
#include "platform/PixelBuffer.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

// Cell bits. Directions are 0 north, 1 east, 2 south, 3 west; a doorway bit is the open bit shifted by 4.
constexpr std::int32_t MAZE_OPEN_N = 0x0001;
constexpr std::int32_t MAZE_OPEN_E = 0x0002;
constexpr std::int32_t MAZE_OPEN_S = 0x0004;
constexpr std::int32_t MAZE_OPEN_W = 0x0008;
constexpr std::int32_t MAZE_OPEN_ANY = 0x000F;
constexpr std::int32_t MAZE_DOOR_N = 0x0010;
constexpr std::int32_t MAZE_DOOR_E = 0x0020;
constexpr std::int32_t MAZE_DOOR_S = 0x0040;
constexpr std::int32_t MAZE_DOOR_W = 0x0080;
constexpr std::int32_t MAZE_CARVED = 0x4000;
// Never stored: what GetCell answers for a place outside the grid.
constexpr std::int32_t MAZE_OUTSIDE = 0x8000;

// 0..3 to the open bit of that side; anything else to 0.
std::int32_t DirectionToPassageBit(std::int32_t direction);

struct MazeGenInfo {
    static constexpr std::size_t kSize = 100;
    // Limits every value is kept within, whatever the store or a file holds.
    static constexpr std::int32_t kMaxSide = 256;
    static constexpr std::int32_t kMaxCount = 65536;
    // Each room fills its whole rectangle, so rooms cost their area: this many of the largest rooms
    // still generate in well under a second.
    static constexpr std::int32_t kMaxRooms = 1024;
    // A preview side of at most 2048 pixels shows the largest maze at 7 pixels a cell and stays quick to
    // paint (16 MiB of pixels at most).
    static constexpr std::int32_t kMaxPreviewPixels = 2048;

    std::int32_t nWidth = 20;
    std::int32_t nHeight = 20;
    std::int32_t nMaxExits = 1;
    std::int32_t nMaxRooms = 5;
    std::int32_t nRoomSizeMin = 3;
    std::int32_t nRoomSizeMax = 5;
    std::int32_t nMaxDoorways = 5;
    std::int32_t nSeed = 0;
    std::uint8_t bUseSeed = 0;
    std::uint8_t btPassagePixels = 4;
    std::uint8_t btWallPixels = 2;
    std::uint8_t btReserved = 0;
    std::array<std::uint8_t, 64> reserved{};

    std::array<std::uint8_t, kSize> ToBytes() const;
    static MazeGenInfo FromBytes(const std::uint8_t* bytes);
    // Brings every value into its range: sides 1..256, counts 0..65536 (rooms 0..1024), a room size maximum
    // below the minimum raised to it, and the preview bounded as below.
    void Bound();
    // Preview pixels at least 1, the larger of the two lowered until the preview fits kMaxPreviewPixels.
    void BoundPreview();
};

// A cell of the grid; sets of cells are ordered by column, then by row.
struct MazeCell {
    std::int32_t col = -1;
    std::int32_t row = -1;
    auto operator<=>(const MazeCell&) const = default;
};
using MazeCellSet = std::set<MazeCell>;

class CMazeGen {
public:
    // Defaults, then the stored settings.
    CMazeGen();
    // Stores the settings.
    virtual ~CMazeGen();
    CMazeGen(const CMazeGen&) = delete;
    CMazeGen& operator=(const CMazeGen&) = delete;

    // A new maze from m_info; with bUseSeed clear, nSeed becomes the tick count first.
    virtual void Generate();

    // Change bits of one cell and the matching bits of the neighbours across those sides; nothing happens
    // outside the grid.
    void SetCellFlags(std::int32_t col, std::int32_t row, std::int32_t flags);
    void ClearCellFlags(std::int32_t col, std::int32_t row, std::int32_t flags);
    // The cell, or MAZE_OUTSIDE.
    std::int32_t GetCell(std::int32_t col, std::int32_t row) const;
    // Inside the grid, and the cell has none of maskA or some of maskB.
    bool CellMatches(std::int32_t col, std::int32_t row, std::int32_t maskA, std::int32_t maskB) const;
    bool HasUnvisitedNeighbour(std::int32_t col, std::int32_t row) const;
    // Inside the grid, and a wall (closed, or with a doorway) stands on that side (0 north .. 3 west).
    bool HasWall(std::int32_t col, std::int32_t row, int direction) const;
    // How the walls next to one wall segment meet it, bit k for joint Jk. Along Z (side 1 east, 0 west):
    // J0/J1 the wall continues north/south; J2/J3 the cell left of it has a north/south wall; J4/J5 the
    // cell right of it likewise. Along X (side 1 north, 0 south): J0/J1 the wall continues west/east;
    // J2/J3 the cell above/below it has a west wall; J4/J5 the cell above/below has an east wall.
    std::uint32_t GetWallJointsAlongZ(std::int32_t col, std::int32_t row, int side) const;
    std::uint32_t GetWallJointsAlongX(std::int32_t col, std::int32_t row, int side) const;
    // The first cell in row order, from cell index from on, without MAZE_CARVED; (-1, -1) when none.
    MazeCell FindUnvisitedCell(std::size_t from = 0) const;

    // Preview: the size of the picture, the cell under a pixel ((-1, -1) when none), the user's click, and
    // the picture itself (empty when there are no cells yet); marked cells are filled green.
    int PreviewWidth() const;
    int PreviewHeight() const;
    MazeCell PixelToCell(int x, int y) const;
    void ToggleAtPixel(int x, int y);
    vl::PixelBuffer Paint(const MazeCellSet* marked = nullptr);

    void LoadInfo();
    void SaveInfo() const;

    // Replaces the grid with cells read elsewhere; false, with nothing changed, unless there is one cell
    // for every place of a grid of the given size.
    bool SetGrid(std::int32_t width, std::int32_t height, std::vector<std::uint16_t> cells,
                 std::int32_t carvedCount);
    const std::vector<std::uint16_t>& Cells() const { return m_pCells; }

    MazeGenInfo m_info;
    std::int32_t m_nCellCount = 0;
    std::vector<std::uint16_t> m_pCells;
    std::int32_t m_nCarvedCount = 0;
    // Seeded by Generate; callers that place things in the maze reseed it first.
    vl::MsvcRand m_rand;

protected:
    bool Inside(std::int32_t col, std::int32_t row) const;

private:
    int Draw(int n) { return m_rand.Next() % n; }
    void PlaceRooms();
    void CarvePassages();
    void PlaceExits();
    void PlaceDoorways();
};
