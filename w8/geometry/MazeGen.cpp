/*
 * Generates a maze on a grid of 16-bit cells, lets single walls be edited, and paints the result
 * as a picture. Generate bounds the settings, seeds the random numbers, then places rooms, fills
 * the rest with passages, and opens exits and doorways, each step building on the cells the
 * earlier ones left. A side between two cells is stored in both, and SetCellFlags and
 * ClearCellFlags keep the two copies equal. The settings are read from the registry on
 * construction and written back on destruction. Painting and pixel lookup share the same pixel
 * sizes, so a click lands on the cell that was drawn there.
 */
#include "w8/geometry/MazeGen.h"

#include "app/RecordLayout.h"
#include "platform/TickCount.h"
#include "ui/RegistryBinary.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {

const wchar_t* const kKey = L"MazeGen\\";
const wchar_t* const kValue = L"Info";

// Directions are numbered clockwise from north: 0 north, 1 east, 2 south, 3 west. Rows grow
// southward, so north is row - 1, and the opposite of d is (d + 2) % 4.
constexpr int kColStep[4] = {0, 1, 0, -1};
constexpr int kRowStep[4] = {-1, 0, 1, 0};

constexpr vl::Rgb kWhite{255, 255, 255};
constexpr vl::Rgb kBlack{0, 0, 0};
constexpr vl::Rgb kDoorRed{255, 0, 0};
constexpr vl::Rgb kMarkedGreen{0, 200, 0};

// The profile record of the settings.
namespace InfoLayout {
inline constexpr std::size_t kSize = MazeGenInfo::kSize;
// The offsets are the stored format: eight 32-bit numbers fill bytes 0 to 31, four single bytes
// follow at 32 to 35, and the reserved block runs from 36 to 99. Moving a field would misread
// records already saved.
inline constexpr RecordField kWidth{"width", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kHeight{"height", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMaxExits{"maxExits", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMaxRooms{"maxRooms", 12, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kRoomSizeMin{"roomSizeMin", 16, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kRoomSizeMax{"roomSizeMax", 20, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMaxDoorways{"maxDoorways", 24, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSeed{"seed", 28, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kUseSeed{"useSeed", 32, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPassagePixels{"passagePixels", 33, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kWallPixels{"wallPixels", 34, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kReservedByte{"reservedByte", 35, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kReserved{"reserved", 36, 64, 1, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kWidth,       kHeight,       kMaxExits, kMaxRooms, kRoomSizeMin,
                                          kRoomSizeMax, kMaxDoorways,  kSeed,     kUseSeed,  kPassagePixels,
                                          kWallPixels,  kReservedByte, kReserved};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace InfoLayout

// The numbers of the settings in the order of their fields.
template <typename Info> auto InfoNumbers(Info& info) {
    return std::array{std::pair{&InfoLayout::kWidth, &info.nWidth},
                      std::pair{&InfoLayout::kHeight, &info.nHeight},
                      std::pair{&InfoLayout::kMaxExits, &info.nMaxExits},
                      std::pair{&InfoLayout::kMaxRooms, &info.nMaxRooms},
                      std::pair{&InfoLayout::kRoomSizeMin, &info.nRoomSizeMin},
                      std::pair{&InfoLayout::kRoomSizeMax, &info.nRoomSizeMax},
                      std::pair{&InfoLayout::kMaxDoorways, &info.nMaxDoorways},
                      std::pair{&InfoLayout::kSeed, &info.nSeed}};
}
template <typename Info> auto InfoBytes(Info& info) {
    return std::array{std::pair{&InfoLayout::kUseSeed, &info.bUseSeed},
                      std::pair{&InfoLayout::kPassagePixels, &info.btPassagePixels},
                      std::pair{&InfoLayout::kWallPixels, &info.btWallPixels},
                      std::pair{&InfoLayout::kReservedByte, &info.btReserved}};
}

// The bits a change of `flags` on a cell makes on its neighbour in direction d.
std::int32_t MirrorBits(std::int32_t flags, int d) {
    // Opening east (bit 2) on a cell gives its eastern neighbour west (bit 8). The doorway bits
    // sit four places higher and follow the same rule, 32 giving 128.
    const int opposite = (d + 2) % 4;
    std::int32_t bits = 0;
    if (flags & DirectionToPassageBit(d))
        bits |= DirectionToPassageBit(opposite);
    if (flags & (DirectionToPassageBit(d) << 4))
        bits |= DirectionToPassageBit(opposite) << 4;
    return bits;
}

} // namespace

// A direction outside 0 to 3 gives no bit, which HasWall relies on to answer false.
std::int32_t DirectionToPassageBit(std::int32_t direction) {
    return direction >= 0 && direction <= 3 ? 1 << direction : 0;
}

std::array<std::uint8_t, MazeGenInfo::kSize> MazeGenInfo::ToBytes() const {
    std::array<std::uint8_t, kSize> b{};
    RecordView view(b.data(), b.size());
    for (const auto& [field, value] : InfoNumbers(*this))
        view.SetInt(*field, *value);
    for (const auto& [field, value] : InfoBytes(*this))
        view.SetInt(*field, *value);
    // The reserved bytes are carried through unchanged, so whatever a loaded record held there is
    // written back.
    std::copy(reserved.begin(), reserved.end(), b.begin() + InfoLayout::kReserved.offset);
    return b;
}

// Reads kSize bytes and takes the values as they come; LoadInfo bounds them afterwards.
MazeGenInfo MazeGenInfo::FromBytes(const std::uint8_t* b) {
    MazeGenInfo info;
    const RecordView view(b, kSize);
    for (const auto& [field, value] : InfoNumbers(info))
        *value = std::int32_t(view.GetInt(*field));
    for (const auto& [field, value] : InfoBytes(info))
        *value = std::uint8_t(view.GetInt(*field));
    const std::uint8_t* kept = view.GetBytes(InfoLayout::kReserved);
    std::copy(kept, kept + InfoLayout::kReserved.size, info.reserved.begin());
    return info;
}

void MazeGenInfo::Bound() {
    nWidth = std::clamp(nWidth, 1, kMaxSide);
    nHeight = std::clamp(nHeight, 1, kMaxSide);
    nMaxExits = std::clamp(nMaxExits, 0, kMaxCount);
    nMaxRooms = std::clamp(nMaxRooms, 0, kMaxRooms);
    nMaxDoorways = std::clamp(nMaxDoorways, 0, kMaxCount);
    nRoomSizeMin = std::clamp(nRoomSizeMin, 1, kMaxSide);
    // The minimum is settled first because it is the lower end here: a minimum of 9 with a maximum
    // of 4 gives 9 and 9.
    nRoomSizeMax = std::clamp(nRoomSizeMax, nRoomSizeMin, kMaxSide);
    BoundPreview();
}

void MazeGenInfo::BoundPreview() {
    btPassagePixels = std::max<std::uint8_t>(btPassagePixels, 1);
    btWallPixels = std::max<std::uint8_t>(btWallPixels, 1);
    // The preview of the largest side must stay within its limit: shrink the larger of the two.
    const auto previewSide = [&] {
        // The side is clamped here as well, because Paint calls this without the full Bound.
        const std::int64_t side = std::clamp(std::max(nWidth, nHeight), 1, kMaxSide);
        return btPassagePixels * side + btWallPixels * (side + 1);
    };
    // Ends when the picture fits or both sizes are 1. On a tie the passage shrinks first, and the
    // wall is reduced only while it is the larger, so neither drops below 1. With side 100,
    // passage 10 and wall 2 the length tested is 10 * 100 + 2 * 101 = 1202.
    while (previewSide() > kMaxPreviewPixels && (btPassagePixels > 1 || btWallPixels > 1)) {
        if (btPassagePixels >= btWallPixels && btPassagePixels > 1)
            --btPassagePixels;
        else
            --btWallPixels;
    }
}

CMazeGen::CMazeGen() {
    LoadInfo();
}

// What is saved is the current settings, including a size and seed that came from a loaded maze
// file or the last generation.
CMazeGen::~CMazeGen() {
    SaveInfo();
}

// When nothing can be read the settings keep their initial values; they are bounded in either
// case.
void CMazeGen::LoadInfo() {
    std::array<std::uint8_t, MazeGenInfo::kSize> bytes{};
    if (ReadRegBinary(kKey, kValue, bytes.data(), bytes.size()))
        m_info = MazeGenInfo::FromBytes(bytes.data());
    m_info.Bound();
}

void CMazeGen::SaveInfo() const {
    const auto bytes = m_info.ToBytes();
    WriteRegBinary(kKey, kValue, bytes.data(), bytes.size());
}

// The settings can be changed before a new grid is made, so the index is also tested against the
// cells that really exist. Cells are stored row by row.
bool CMazeGen::Inside(std::int32_t col, std::int32_t row) const {
    return col >= 0 && row >= 0 && col < m_info.nWidth && row < m_info.nHeight &&
           std::size_t(col) + std::size_t(row) * std::size_t(m_info.nWidth) < m_pCells.size();
}

// Positions off the grid give a marker instead of failing, so the neighbour tests below can look
// past the border without range checks.
std::int32_t CMazeGen::GetCell(std::int32_t col, std::int32_t row) const {
    if (!Inside(col, row))
        return MAZE_OUTSIDE;
    return std::int16_t(m_pCells[std::size_t(col) + std::size_t(row) * std::size_t(m_info.nWidth)]);
}

// Adds flags and leaves those already set. On the border there is no neighbour to mirror to, so
// only the cell itself changes; that is how an exit is stored.
void CMazeGen::SetCellFlags(std::int32_t col, std::int32_t row, std::int32_t flags) {
    if (!Inside(col, row))
        return;
    for (int d = 0; d < 4; ++d) {
        const std::int32_t mirror = MirrorBits(flags, d);
        const int nc = col + kColStep[d], nr = row + kRowStep[d];
        if (mirror && Inside(nc, nr))
            m_pCells[std::size_t(nc) + std::size_t(nr) * std::size_t(m_info.nWidth)] |= std::uint16_t(mirror);
    }
    std::uint16_t& cell = m_pCells[std::size_t(col) + std::size_t(row) * std::size_t(m_info.nWidth)];
    // Counted only on the first carving, because CarvePassages marks a cell again on each return
    // to it and stops when this count reaches the number of cells.
    if ((flags & MAZE_CARVED) && !(cell & MAZE_CARVED))
        ++m_nCarvedCount;
    cell |= std::uint16_t(flags);
}

// Undoes both copies of a side in the way SetCellFlags makes them. The carved count is not
// touched; ToggleAtPixel passes only open and doorway bits.
void CMazeGen::ClearCellFlags(std::int32_t col, std::int32_t row, std::int32_t flags) {
    if (!Inside(col, row))
        return;
    for (int d = 0; d < 4; ++d) {
        const std::int32_t mirror = MirrorBits(flags, d);
        const int nc = col + kColStep[d], nr = row + kRowStep[d];
        if (mirror && Inside(nc, nr))
            m_pCells[std::size_t(nc) + std::size_t(nr) * std::size_t(m_info.nWidth)] &=
                std::uint16_t(~mirror);
    }
    m_pCells[std::size_t(col) + std::size_t(row) * std::size_t(m_info.nWidth)] &= std::uint16_t(~flags);
}

// True when none of maskA is set or some of maskB is; false off the grid.
bool CMazeGen::CellMatches(std::int32_t col, std::int32_t row, std::int32_t maskA, std::int32_t maskB) const {
    if (!Inside(col, row))
        return false;
    const std::int32_t cell = GetCell(col, row);
    return (cell & maskA) == 0 || (cell & maskB) != 0;
}

// An open side with a doorway still counts as a wall. For east, with open bit 2 and doorway bit
// 32, a cell of 0 or 34 has a wall and a cell of 2 has none.
bool CMazeGen::HasWall(std::int32_t col, std::int32_t row, int direction) const {
    const std::int32_t open = DirectionToPassageBit(direction);
    return open && CellMatches(col, row, open, open << 4);
}

// Reports which walls meet the ends of a cell's east wall (side 1) or west wall (any other value).
// Bits 0, 2 and 4 belong to the north end and 1, 3 and 5 to the south end: first the wall running
// on in the same line, then the crossing walls of the left and right column. For column 3 these
// columns are 3 and 4 on side 1, else 2 and 3.
std::uint32_t CMazeGen::GetWallJointsAlongZ(std::int32_t col, std::int32_t row, int side) const {
    const int direction = side == 1 ? 1 : 3;
    const std::int32_t left = side == 1 ? col : col - 1, right = left + 1;
    const bool joints[] = {HasWall(col, row - 1, direction),
                           HasWall(col, row + 1, direction),
                           HasWall(left, row, 0),
                           HasWall(left, row, 2),
                           HasWall(right, row, 0),
                           HasWall(right, row, 2)};
    std::uint32_t bits = 0;
    for (int k = 0; k < 6; ++k)
        bits |= joints[k] ? 1u << k : 0u;
    return bits;
}

// The same for a north wall (side 1) or south wall (any other value), but with another bit order:
// 0, 2 and 3 meet the west end, 1, 4 and 5 the east end. Within the crossing pairs the upper row
// comes first.
std::uint32_t CMazeGen::GetWallJointsAlongX(std::int32_t col, std::int32_t row, int side) const {
    const int direction = side == 1 ? 0 : 2;
    const std::int32_t upper = side == 1 ? row - 1 : row, lower = upper + 1;
    const bool joints[] = {HasWall(col - 1, row, direction), HasWall(col + 1, row, direction),
                           HasWall(col, upper, 3),           HasWall(col, lower, 3),
                           HasWall(col, upper, 1),           HasWall(col, lower, 1)};
    std::uint32_t bits = 0;
    for (int k = 0; k < 6; ++k)
        bits |= joints[k] ? 1u << k : 0u;
    return bits;
}

bool CMazeGen::HasUnvisitedNeighbour(std::int32_t col, std::int32_t row) const {
    for (int d = 0; d < 4; ++d)
        if ((GetCell(col + kColStep[d], row + kRowStep[d]) & (MAZE_CARVED | MAZE_OUTSIDE)) == 0)
            return true;
    return false;
}

// The index is split back into a cell: 23 on a grid 10 wide is column 3, row 2. When nothing is
// left the default cell is returned, which CarvePassages recognises by its negative column.
MazeCell CMazeGen::FindUnvisitedCell(std::size_t from) const {
    const std::size_t width = std::size_t(std::max(m_info.nWidth, 1));
    for (std::size_t i = from; i < m_pCells.size(); ++i)
        if ((m_pCells[i] & MAZE_CARVED) == 0)
            return {std::int32_t(i % width), std::int32_t(i / width)};
    return {};
}

// A refused grid leaves the current one as it was. The carved count is stored as given.
bool CMazeGen::SetGrid(std::int32_t width, std::int32_t height, std::vector<std::uint16_t> cells,
                       std::int32_t carvedCount) {
    if (width < 1 || height < 1 || width > MazeGenInfo::kMaxSide || height > MazeGenInfo::kMaxSide ||
        cells.size() != std::size_t(width) * std::size_t(height))
        return false;
    m_info.nWidth = width;
    m_info.nHeight = height;
    m_nCellCount = width * height;
    m_pCells = std::move(cells);
    m_nCarvedCount = carvedCount;
    return true;
}

void CMazeGen::Generate() {
    m_info.Bound();
    // The seed picked here is kept in the settings, so the same maze can be generated again by
    // switching bUseSeed on.
    if (!m_info.bUseSeed)
        m_info.nSeed = std::int32_t(vl::TickCount());
    m_rand.Seed(std::uint32_t(m_info.nSeed));
    m_nCellCount = m_info.nWidth * m_info.nHeight;
    m_nCarvedCount = 0;
    m_pCells.assign(std::size_t(m_nCellCount), 0);
    // The order matters: passages fill only what the rooms left uncarved, and doorways come last
    // because they need sides that are already open, exits among them.
    PlaceRooms();
    CarvePassages();
    PlaceExits();
    PlaceDoorways();
}

void CMazeGen::PlaceRooms() {
    const std::int32_t rooms = m_info.nMaxRooms;
    if (rooms == 0)
        return;
    const int min = m_info.nRoomSizeMin, span = m_info.nRoomSizeMax - m_info.nRoomSizeMin + 1;
    std::vector<std::pair<int, int>> sizes; // (width, height)
    sizes.reserve(std::size_t(rooms));
    // All sizes are drawn before any room is placed, height before width. Changing the order or
    // number of draws changes the maze a seed gives.
    for (std::int32_t i = 0; i < rooms; ++i) {
        const int h = Draw(span) + min;
        const int w = Draw(span) + min;
        sizes.emplace_back(w, h);
    }
    const int width = m_info.nWidth, height = m_info.nHeight;
    for (const auto& [w, h] : sizes) {
        // A room must be smaller than the grid both ways. This keeps the arguments of the draws
        // below positive and leaves a side off the border, without which the search for a side
        // would not end.
        if (w >= width || h >= height)
            continue;
        // With width 10 and w 3 the draw gives 0 to 6, so x1 is at most 8.
        const int x0 = Draw(width - w), y0 = Draw(height - h);
        const int x1 = x0 + w - 1, y1 = y0 + h - 1;
        // Every side opened here faces another cell of the room, which opens back toward it, so the
        // cells take their bits directly instead of mirroring each one (rooms can cover the grid often).
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                std::int32_t flags = MAZE_CARVED;
                if (x != x0)
                    flags |= MAZE_OPEN_W;
                if (x != x1)
                    flags |= MAZE_OPEN_E;
                if (y != y0)
                    flags |= MAZE_OPEN_N;
                if (y != y1)
                    flags |= MAZE_OPEN_S;
                std::uint16_t& cell = m_pCells[std::size_t(x) + std::size_t(y) * std::size_t(width)];
                // Rooms may overlap: a shared cell is counted once, and the sides an earlier room
                // opened stay open.
                if (!(cell & MAZE_CARVED))
                    ++m_nCarvedCount;
                cell = std::uint16_t(cell | flags);
            }
        const auto onBorder = [&](int side) {
            return (side == 0 && y0 == 0) || (side == 1 && x1 == width - 1) ||
                   (side == 2 && y1 == height - 1) || (side == 3 && x0 == 0);
        };
        // One side away from the border is chosen for the room's opening, so it leads into the
        // grid. The cell beyond lies outside this room, hence SetCellFlags, which opens its side
        // too.
        int side = Draw(4);
        while (onBorder(side))
            side = Draw(4);
        const int k = Draw(side == 0 || side == 2 ? w : h);
        switch (side) {
        case 0:
            SetCellFlags(x0 + k, y0, MAZE_OPEN_N);
            break;
        case 1:
            SetCellFlags(x1, y0 + k, MAZE_OPEN_E);
            break;
        case 2:
            SetCellFlags(x0 + k, y1, MAZE_OPEN_S);
            break;
        default:
            SetCellFlags(x0, y0 + k, MAZE_OPEN_W);
            break;
        }
    }
}

// A depth-first walk with its own stack instead of recursion, so a large grid cannot exhaust the
// call stack. It steps to a random uncarved neighbour, opens the side between, and backs up at
// dead ends. Room cells are already carved and are not entered; when the stack runs empty, the
// walk starts again in the next uncarved cell.
void CMazeGen::CarvePassages() {
    std::vector<MazeCell> stack;
    // A pushed cell is uncarved and gets carved in the next round, so no cell is pushed twice and
    // this capacity is enough.
    stack.reserve(std::size_t(m_nCellCount));
    // Carving never clears a mark, so every new start lies after the previous one: each search resumes
    // there instead of rescanning the whole grid (which made mazes cut into many regions quadratic).
    std::size_t searchFrom = 0;
    while (m_nCarvedCount != m_nCellCount) {
        if (stack.empty()) {
            const MazeCell start = FindUnvisitedCell(searchFrom);
            // Also ends the loop if the count and the marks disagree, as no cell would be left to
            // start from.
            if (start.col < 0)
                break;
            searchFrom = std::size_t(start.col) + std::size_t(start.row) * std::size_t(m_info.nWidth);
            stack.push_back(start);
        }
        const MazeCell c = stack.back();
        SetCellFlags(c.col, c.row, MAZE_CARVED);
        if (!HasUnvisitedNeighbour(c.col, c.row)) {
            stack.pop_back();
            continue;
        }
        int d = Draw(4);
        // Drawing again until a direction fits is bound to find one, since the test above saw an
        // uncarved neighbour.
        while (GetCell(c.col + kColStep[d], c.row + kRowStep[d]) & (MAZE_CARVED | MAZE_OUTSIDE))
            d = Draw(4);
        stack.push_back({c.col + kColStep[d], c.row + kRowStep[d]});
        SetCellFlags(c.col, c.row, DirectionToPassageBit(d));
    }
}

// The same border side can be drawn more than once, so nMaxExits is an upper limit and not an
// exact number.
void CMazeGen::PlaceExits() {
    const int width = m_info.nWidth, height = m_info.nHeight;
    for (std::int32_t i = 0; i < m_info.nMaxExits; ++i) {
        const int side = Draw(4);
        const int p = Draw(side == 0 || side == 2 ? width : height);
        switch (side) {
        case 0:
            SetCellFlags(p, 0, MAZE_OPEN_N);
            break;
        case 1:
            SetCellFlags(width - 1, p, MAZE_OPEN_E);
            break;
        case 2:
            SetCellFlags(p, height - 1, MAZE_OPEN_S);
            break;
        default:
            SetCellFlags(0, p, MAZE_OPEN_W);
            break;
        }
    }
}

void CMazeGen::PlaceDoorways() {
    // Doorways stand only in open sides; a grid without any (a single closed cell) gets none.
    if (std::none_of(m_pCells.begin(), m_pCells.end(),
                     [](std::uint16_t c) { return (c & MAZE_OPEN_ANY) != 0; }))
        return;
    for (std::int32_t placed = 0; placed < m_info.nMaxDoorways;) {
        const int col = Draw(m_info.nWidth), row = Draw(m_info.nHeight);
        const std::int32_t cell = GetCell(col, row);
        // A cell without an open side is drawn again and does not count. The check above ensures
        // that some cell qualifies, so the loop can finish.
        if ((cell & MAZE_OPEN_ANY) == 0)
            continue;
        int d = Draw(4);
        while ((cell & DirectionToPassageBit(d)) == 0)
            d = Draw(4);
        // A side that already has a doorway still counts as placed, so fewer than nMaxDoorways may
        // result.
        SetCellFlags(col, row, DirectionToPassageBit(d) << 4);
        ++placed;
    }
}

// There is one wall line more than there are cells: 10 cells with passage 5 and wall 1 give 50 +
// 11 = 61 pixels.
int CMazeGen::PreviewWidth() const {
    return m_info.btPassagePixels * m_info.nWidth + m_info.btWallPixels * (m_info.nWidth + 1);
}

int CMazeGen::PreviewHeight() const {
    return m_info.btPassagePixels * m_info.nHeight + m_info.btWallPixels * (m_info.nHeight + 1);
}

// A cell owns the wall lines on its north and west. With passage 5, wall 1 and 10 cells the step
// is 6, so pixel 59 is in cell 9, while pixel 60 would give 10 and is rejected below.
MazeCell CMazeGen::PixelToCell(int x, int y) const {
    const int step = m_info.btPassagePixels + m_info.btWallPixels;
    if (x < 0 || y < 0 || step <= 0 || x >= PreviewWidth() || y >= PreviewHeight())
        return {};
    // The last wall line belongs to no cell.
    const MazeCell cell{x / step, y / step};
    if (cell.col >= m_info.nWidth || cell.row >= m_info.nHeight)
        return {};
    return cell;
}

void CMazeGen::ToggleAtPixel(int x, int y) {
    const MazeCell cell = PixelToCell(x, y);
    if (cell.col < 0 || !Inside(cell.col, cell.row))
        return;
    const int c = m_info.btPassagePixels, t = m_info.btWallPixels;
    // The middle of the passage area: with passage 5 and wall 1, column 2 covers pixels 13 to 17
    // and cx is 3 + 10 + 2 = 15.
    const int cx = t * (cell.col + 1) + c * cell.col + c / 2;
    const int cy = t * (cell.row + 1) + c * cell.row + c / 2;
    const int dx = x - cx, dy = y - cy;
    int side;
    // The larger distance from the middle picks the side. Ties go to east or west, and a click
    // exactly in the middle means east.
    if (std::abs(dy) > std::abs(dx))
        side = dy < 0 ? 0 : 2;
    else
        side = dx < 0 ? 3 : 1;
    const std::int32_t open = DirectionToPassageBit(side), door = open << 4;
    const std::int32_t value = GetCell(cell.col, cell.row);
    // Each click moves the side one step on: closed, open, open with a doorway, closed again. The
    // neighbour's copy follows through the two flag methods.
    if ((value & open) && (value & door))
        ClearCellFlags(cell.col, cell.row, open | door);
    else if (value & open)
        SetCellFlags(cell.col, cell.row, door);
    else
        SetCellFlags(cell.col, cell.row, open);
}

vl::PixelBuffer CMazeGen::Paint(const MazeCellSet* marked) {
    if (m_pCells.empty())
        return {};
    // The dialog writes the pixel sizes straight into the settings.
    m_info.BoundPreview();
    // Read after the bounding, which may have lowered them; PixelToCell uses the same stored
    // values for later clicks.
    const int c = m_info.btPassagePixels, t = m_info.btWallPixels, step = c + t;
    vl::PixelBuffer picture(PreviewWidth(), PreviewHeight(), kWhite);
    for (std::int32_t row = 0; row < m_info.nHeight; ++row)
        for (std::int32_t col = 0; col < m_info.nWidth; ++col) {
            const std::int32_t cell = GetCell(col, row);
            const int x0 = col * step, y0 = row * step;
            // Doorways are painted before the closed sides, so a closed side covers a doorway bit
            // left on it. Wall bars are longer by a wall thickness at both ends, which fills the
            // corners.
            if (cell & MAZE_DOOR_N)
                picture.FillRect(x0 + t, y0, c, t, kDoorRed);
            if (cell & MAZE_DOOR_S)
                picture.FillRect(x0 + t, y0 + step, c, t, kDoorRed);
            if (cell & MAZE_DOOR_W)
                picture.FillRect(x0, y0 + t, t, c, kDoorRed);
            if (cell & MAZE_DOOR_E)
                picture.FillRect(x0 + step, y0 + t, t, c, kDoorRed);
            if (!(cell & MAZE_OPEN_N))
                picture.FillRect(x0, y0, c + 2 * t, t, kBlack);
            if (!(cell & MAZE_OPEN_S))
                picture.FillRect(x0, y0 + step, c + 2 * t, t, kBlack);
            if (!(cell & MAZE_OPEN_W))
                picture.FillRect(x0, y0, t, c + 2 * t, kBlack);
            if (!(cell & MAZE_OPEN_E))
                picture.FillRect(x0 + step, y0, t, c + 2 * t, kBlack);
        }
    // Marks cover just the passage area and leave the walls visible. Marked cells that lie off the
    // current grid are skipped.
    if (marked)
        for (const MazeCell& m : *marked)
            if (Inside(m.col, m.row))
                picture.FillRect(t + m.col * step, t + m.row * step, c, c, kMarkedGreen);
    return picture;
}
