/*
 * Keeps the settings of a maze location and finds cells and points in its grid for the things
 * placed there. Construction loads a fixed-size settings block and two chest paths from the
 * registry, and destruction writes them back. W8LocMazeGenInfo translates between that block and
 * its fields and carries along the bytes no field covers. Generating a maze clears the usage marks
 * and preferred cells; GetFeaturePosition then picks and marks a cell and lets GetCellPosition
 * turn it into a point. Both draw from the maze's one random generator, so the order of calls
 * affects the positions.
 */
#include "w8/geometry/W8LocationMazeGen.h"

#include "app/FilePaths.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "ui/RegistryBinary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const wchar_t* const kKey = L"W8LocMazeGen\\";

// The type of the value sets how many bytes are written, so changing a field's type changes the
// stored layout. Copying bytes also avoids any alignment demand on the offset.
template <typename T> void Put(std::uint8_t* b, std::size_t offset, T value) {
    std::memcpy(b + offset, &value, sizeof value); // the block is little-endian, as this machine
}

template <typename T> T Get(const std::uint8_t* b, std::size_t offset) {
    T value;
    std::memcpy(&value, b + offset, sizeof value);
    return value;
}

// Offsets of the settings block.
constexpr std::size_t kFlagsOffset = 20;  // 18 one-byte fields
// Follows the 18 flags directly: 20 + 18 = 38. The counts end at 50, and the next field starts at
// 52.
constexpr std::size_t kCountsOffset = 38; // six int16
// Six records of 20 bytes end at 292; the remaining bytes up to 400 belong to no field and travel
// in kept.
constexpr std::size_t kPartsOffset = 172; // six part records
constexpr std::size_t kTopsOffset = 108;

// Catches NaN as well as the infinities. A later clamp would not, since comparisons with NaN are
// false and it passes through.
void FiniteOr(float& value, float fallback) {
    if (!std::isfinite(value))
        value = fallback;
}

template <typename T> void NotNegative(T& value) {
    if (value < 0)
        value = 0;
}

// Maps 0..17 to the flag fields in the order of their bytes in the block, so ToBytes and FromBytes
// share one table. Reordering the entries would misread settings already stored.
std::uint8_t* Flag(W8LocMazeGenInfo& info, int i) {
    std::uint8_t* flags[] = {&info.btPlacement,
                             &info.btEnvironment,
                             &info.btSubstance,
                             &info.bCreateCeiling,
                             &info.bCreateFloor,
                             &info.bCreateRoof,
                             &info.bPhysicalWalls,
                             &info.bPhysicalCeiling,
                             &info.bWayPoints,
                             &info.bWayPointsInDeadEnds,
                             &info.bLights,
                             &info.bMonsterGenerators,
                             &info.bMonsterGroups,
                             &info.bDoors,
                             &info.bItems,
                             &info.bLoots,
                             &info.bExcludeNpcMonsters,
                             &info.bDoorUpsideDown};
    return flags[i];
}

// The same idea for the six 16-bit counts, index 0..5, two bytes apart in the block.
std::int16_t* Count(W8LocMazeGenInfo& info, int i) {
    std::int16_t* counts[] = {&info.nMonsterGenerators, &info.nMonsterGroups, &info.nMonsterLevelMin,
                              &info.nMonsterLevelMax,   &info.nItemBundles,   &info.nItemsPerBundle};
    return counts[i];
}

// Gives the slot in m_preferred, so the numbers must follow that array's order. Kinds without
// preferred cells, such as triggers, give -1.
int PreferredIndex(int kind) {
    switch (kind) {
    case MAZE_FEATURE_LIGHT:
        return 0;
    case MAZE_FEATURE_MONSTER:
        return 1;
    case MAZE_FEATURE_ITEM:
        return 2;
    case MAZE_FEATURE_LOOT:
        return 3;
    default:
        return -1;
    }
}

// A path that is too long, or whose file length comes back negative, is replaced by the fallback.
// The length is counted in UTF-16 units because a wchar_t may be wider than that on some
// platforms.
std::wstring ReadChestPath(const wchar_t* name, const std::wstring& fallback) {
    std::wstring path;
    vl::GetRegistry().ReadString(GetProfileKey() + kKey, name, path);
    if (vl::WideToUtf16(path).size() > CW8LocationMazeGen::kMaxChestPath || GetFileLength(path) < 0)
        return fallback;
    return path;
}

} // namespace

// Lays out one 20-byte record: materials at 0, chances at 6, fit bits at 9, padding at 10 and the
// multipliers at 12 and 16. The padding is written back so a record survives loading and saving
// unchanged. Read must mirror these offsets.
void MazePartTexturing::Write(std::uint8_t* b) const {
    for (std::size_t i = 0; i < 3; ++i)
        Put(b, i * 2, nMaterial[i]);
    std::memcpy(b + 6, btChance.data(), 3);
    b[9] = btFit;
    std::memcpy(b + 10, padding.data(), 2);
    Put(b, 12, fMultiplierH);
    Put(b, 16, fMultiplierV);
}

MazePartTexturing MazePartTexturing::Read(const std::uint8_t* b) {
    MazePartTexturing part;
    for (std::size_t i = 0; i < 3; ++i)
        part.nMaterial[i] = Get<std::int16_t>(b, i * 2);
    std::memcpy(part.btChance.data(), b + 6, 3);
    part.btFit = b[9];
    std::memcpy(part.padding.data(), b + 10, 2);
    part.fMultiplierH = Get<float>(b, 12);
    part.fMultiplierV = Get<float>(b, 16);
    return part;
}

// Draws 1..100 against running totals. With the default chances 80, 20, 0, a draw of 1..80 gives 0
// and 81..100 gives 1. The third chance is not consulted: 2 takes whatever the first two leave.
// Exactly one number is drawn per call.
int MazePartTexturing::PickMaterial(vl::MsvcRand& rand) const {
    const int r = rand.Next() % 100 + 1;
    if (r <= btChance[0])
        return 0;
    if (r <= btChance[0] + btChance[1])
        return 1;
    return 2;
}

// Starts from the block as it was read and overwrites only the known fields, so reserved bytes are
// preserved.
std::array<std::uint8_t, W8LocMazeGenInfo::kSize> W8LocMazeGenInfo::ToBytes() const {
    std::array<std::uint8_t, kSize> b = kept;
    std::uint8_t* p = b.data();
    const float sizes[] = {fPassageWidth, fWallHeight, fWallThickness, fDoorwayWidth, fDoorwayHeight};
    for (std::size_t i = 0; i < 5; ++i)
        Put(p, i * 4, sizes[i]);
    // Flag and Count return writable pointers for the sake of FromBytes; here they are only read
    // through, so the object does not change.
    W8LocMazeGenInfo& self = const_cast<W8LocMazeGenInfo&>(*this);
    for (int i = 0; i < 18; ++i)
        p[kFlagsOffset + std::size_t(i)] = *Flag(self, i);
    for (int i = 0; i < 6; ++i)
        Put(p, kCountsOffset + std::size_t(i) * 2, *Count(self, i));
    Put(p, 52, nItemPriceMin);
    Put(p, 56, nItemPriceMax);
    Put(p, 60, nLoots);
    Put(p, 62, nLights);
    Put(p, 64, nLightPosition);
    Put(p, 68, nLightHeight);
    Put(p, 72, fLightRadius);
    Put(p, 76, fLightIntensity);
    for (std::size_t i = 0; i < 3; ++i)
        Put(p, 80 + i * 4, fLightColor[i]);
    Put(p, 92, fLightWallOffset);
    Put(p, 96, fLightCeilingOffset);
    Put(p, 100, nDoorLocation);
    Put(p, 104, nDoorObject);
    p[kTopsOffset] = btTopsFlags;
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i].Write(p + kPartsOffset + i * MazePartTexturing::kSize);
    return b;
}

// Needs kSize readable bytes. The whole block goes into kept first, for ToBytes to start from.
// Values are taken as stored, so Bound has to follow before they are used.
W8LocMazeGenInfo W8LocMazeGenInfo::FromBytes(const std::uint8_t* p) {
    W8LocMazeGenInfo info;
    std::copy(p, p + kSize, info.kept.begin());
    float* sizes[] = {&info.fPassageWidth, &info.fWallHeight, &info.fWallThickness, &info.fDoorwayWidth,
                      &info.fDoorwayHeight};
    for (std::size_t i = 0; i < 5; ++i)
        *sizes[i] = Get<float>(p, i * 4);
    for (int i = 0; i < 18; ++i)
        *Flag(info, i) = p[kFlagsOffset + std::size_t(i)];
    for (int i = 0; i < 6; ++i)
        *Count(info, i) = Get<std::int16_t>(p, kCountsOffset + std::size_t(i) * 2);
    info.nItemPriceMin = Get<std::int32_t>(p, 52);
    info.nItemPriceMax = Get<std::int32_t>(p, 56);
    info.nLoots = Get<std::int16_t>(p, 60);
    info.nLights = Get<std::int16_t>(p, 62);
    info.nLightPosition = Get<std::int32_t>(p, 64);
    info.nLightHeight = Get<std::int32_t>(p, 68);
    info.fLightRadius = Get<float>(p, 72);
    info.fLightIntensity = Get<float>(p, 76);
    for (std::size_t i = 0; i < 3; ++i)
        info.fLightColor[i] = Get<float>(p, 80 + i * 4);
    info.fLightWallOffset = Get<float>(p, 92);
    info.fLightCeilingOffset = Get<float>(p, 96);
    info.nDoorLocation = Get<std::int32_t>(p, 100);
    info.nDoorObject = Get<std::int32_t>(p, 104);
    info.btTopsFlags = p[kTopsOffset];
    for (std::size_t i = 0; i < info.parts.size(); ++i)
        info.parts[i] = MazePartTexturing::Read(p + kPartsOffset + i * MazePartTexturing::kSize);
    return info;
}

// Finiteness is settled before clamping, as a NaN would slip through the clamp. An infinite
// passage width returns to 6, while a stored 50000 is finite and is held at 10000. Monster levels,
// prices and the door fields are not touched.
void W8LocMazeGenInfo::Bound() {
    const W8LocMazeGenInfo d;
    FiniteOr(fPassageWidth, d.fPassageWidth);
    FiniteOr(fWallHeight, d.fWallHeight);
    FiniteOr(fWallThickness, d.fWallThickness);
    FiniteOr(fDoorwayWidth, d.fDoorwayWidth);
    FiniteOr(fDoorwayHeight, d.fDoorwayHeight);
    // Sizes far beyond any level lose all precision once scaled to stored units (and stall the mesh
    // placement that follows a build); they are held within kMaxSize.
    for (float* size : {&fPassageWidth, &fWallHeight, &fWallThickness, &fDoorwayWidth, &fDoorwayHeight})
        *size = std::clamp(*size, -kMaxSize, kMaxSize);
    FiniteOr(fLightRadius, d.fLightRadius);
    FiniteOr(fLightIntensity, d.fLightIntensity);
    for (std::size_t i = 0; i < 3; ++i)
        FiniteOr(fLightColor[i], d.fLightColor[i]);
    FiniteOr(fLightWallOffset, d.fLightWallOffset);
    FiniteOr(fLightCeilingOffset, d.fLightCeilingOffset);
    for (MazePartTexturing& part : parts) {
        // All parts start with the same defaults, so the first one can supply the fallback for
        // each.
        FiniteOr(part.fMultiplierH, d.parts[0].fMultiplierH);
        FiniteOr(part.fMultiplierV, d.parts[0].fMultiplierV);
    }
    NotNegative(nMonsterGenerators);
    NotNegative(nMonsterGroups);
    NotNegative(nItemBundles);
    NotNegative(nItemsPerBundle);
    NotNegative(nLoots);
    NotNegative(nLights);
}

CW8LocationMazeGen::CW8LocationMazeGen() {
    LoadSettings();
}

// Changes to the public settings persist without an explicit save. If several objects exist, the
// one destroyed last decides what is stored.
CW8LocationMazeGen::~CW8LocationMazeGen() {
    SaveSettings();
}

std::wstring CW8LocationMazeGen::DefaultChestBody() {
    return GetModuleFolder() + L"Models/mazechestwooden_BODY.VLOBJ";
}

std::wstring CW8LocationMazeGen::DefaultChestLid() {
    return GetModuleFolder() + L"Models/mazechestwooden_LID.VLOBJ";
}

void CW8LocationMazeGen::LoadSettings() {
    std::array<std::uint8_t, W8LocMazeGenInfo::kSize> bytes{};
    // When the block cannot be read, the current values stay, which during construction are the
    // defaults. Bound runs in either case.
    if (ReadRegBinary(kKey, L"Info", bytes.data(), bytes.size()))
        m_locInfo = W8LocMazeGenInfo::FromBytes(bytes.data());
    m_locInfo.Bound();
    m_strChestBody = ReadChestPath(L"ChestBodyObject", DefaultChestBody());
    m_strChestLid = ReadChestPath(L"ChestLidObject", DefaultChestLid());
}

void CW8LocationMazeGen::SaveSettings() const {
    const auto bytes = m_locInfo.ToBytes();
    WriteRegBinary(kKey, L"Info", bytes.data(), bytes.size());
    vl::Registry& registry = vl::GetRegistry();
    registry.WriteString(GetProfileKey() + kKey, L"ChestBodyObject", m_strChestBody);
    registry.WriteString(GetProfileKey() + kKey, L"ChestLidObject", m_strChestLid);
}

// Sizes the marks to the current grid, so it must run after the cells change.
void CW8LocationMazeGen::ResetUsage() {
    m_pUsage.assign(m_pCells.size(), 0);
    m_nUsageCount.fill(0);
}

// The base class builds the grid first, because ResetUsage takes its size from the new cells.
// Preferred cells are dropped since they were chosen on the previous maze.
void CW8LocationMazeGen::Generate() {
    CMazeGen::Generate();
    ResetUsage();
    for (MazeCellSet& set : m_preferred)
        set.clear();
}

MazeCellSet* CW8LocationMazeGen::PreferredSet(int kind) {
    const int i = PreferredIndex(kind);
    return i < 0 ? nullptr : &m_preferred[std::size_t(i)];
}

const MazeCellSet* CW8LocationMazeGen::PreferredSet(int kind) const {
    const int i = PreferredIndex(kind);
    return i < 0 ? nullptr : &m_preferred[std::size_t(i)];
}

std::int32_t CW8LocationMazeGen::TogglePreferredCell(int x, int y, int kind) {
    MazeCellSet* set = PreferredSet(kind);
    const MazeCell cell = PixelToCell(x, y);
    if (!set || cell.col < 0)
        return 0;
    // erase returns the number of cells removed, so 0 means the cell was not in the set and is
    // added instead.
    if (!set->erase(cell))
        set->insert(cell);
    return 1;
}

vl::PixelBuffer CW8LocationMazeGen::PaintPreview(int kind) {
    return Paint(PreferredSet(kind));
}

// The kind is a bit number in a 16-bit mark, hence the limit of kFeatureKinds. A preferred cell is
// used up by being picked, and it is accepted even if it already carries this kind.
std::int32_t CW8LocationMazeGen::GetFeaturePosition(int kind, int positionMode, int heightMode, float offset,
                                                    vl::Vec3& point, std::int32_t* side) {
    if (kind < 0 || kind >= kFeatureKinds || m_pCells.empty())
        return 0;
    // Covers a grid whose size changed without the marks being reset.
    if (m_pUsage.size() != m_pCells.size())
        ResetUsage();
    MazeCell cell;
    MazeCellSet* set = PreferredSet(kind);
    if (set && !set->empty()) {
        auto it = set->begin();
        std::advance(it, m_rand.Next() % int(set->size()));
        cell = *it;
        set->erase(it);
    }
    // Handles both the case where no preferred cell was taken and a preferred cell that lies
    // outside the current grid; each falls back on a random one.
    if (!Inside(cell.col, cell.row)) {
        const std::uint16_t bit = std::uint16_t(1u << kind);
        do {
            // Tested before each draw, since the loop could never end once all cells carry the
            // bit. Random tries get slower as the maze fills: with one free cell in 100, about 100
            // tries are expected.
            if (m_nUsageCount[std::size_t(kind)] >= m_nCellCount)
                return 0;
            cell.col = m_rand.Next() % m_info.nWidth;
            cell.row = m_rand.Next() % m_info.nHeight;
        } while (m_pUsage[std::size_t(cell.col) + std::size_t(cell.row) * std::size_t(m_info.nWidth)] & bit);
    }
    std::uint16_t& usage =
        m_pUsage[std::size_t(cell.col) + std::size_t(cell.row) * std::size_t(m_info.nWidth)];
    // The counter holds marked cells, not placements. Counting a preferred cell that was already
    // marked would make the search above give up while free cells remain.
    if (!(usage & (1u << kind)))
        ++m_nUsageCount[std::size_t(kind)];
    usage = std::uint16_t(usage | (1u << kind));
    point = GetCellPosition(cell.col, cell.row, positionMode, heightMode, offset, side);
    return 1;
}

// Rows count downwards while z grows upwards, so row 0 has the largest z. With a pitch of 8 and 10
// rows, column 2 of row 0 is centred at x = 20, z = 76.
vl::Vec3 CW8LocationMazeGen::GetCellPosition(std::int32_t col, std::int32_t row, int positionMode,
                                             int heightMode, float offset, std::int32_t* side) {
    const float p = Pitch();
    vl::Vec3 point;
    point.y = heightMode == 2 ? 0.0f : heightMode == 1 ? m_locInfo.fWallHeight * 0.5f : m_locInfo.fWallHeight;
    point.x = float(col) * p + p / 2;
    point.z = float(m_info.nHeight - row - 1) * p + p / 2;
    if (positionMode == 1) {
        // Distance from the cell centre to the wall face, less the offset: a passage of 6 with
        // offset 0.5 gives 2.5.
        const float d = m_locInfo.fPassageWidth / 2 - offset;
        const std::int32_t cell = GetCell(col, row);
        std::int32_t s = m_rand.Next() % 4;
        // Draws again until the side has a wall, so the feature hangs on something. A cell open on
        // all four sides would loop forever, so it keeps the first draw.
        if ((cell & MAZE_OPEN_ANY) != MAZE_OPEN_ANY)
            while (cell & DirectionToPassageBit(s))
                s = m_rand.Next() % 4;
        // Written only in position mode 1; in other modes the caller's value stays as it was.
        if (side)
            *side = s;
        switch (s) {
        case 0:
            point.z += d;
            break;
        case 1:
            point.x += d;
            break;
        case 2:
            point.z -= d;
            break;
        default:
            point.x -= d;
            break;
        }
    }
    // Placement 1 shifts the point by m_origin; otherwise it stays relative to the maze's own
    // corner.
    if (m_locInfo.btPlacement == 1) {
        point.x += m_origin.x;
        point.y += m_origin.y;
        point.z += m_origin.z;
    }
    return point;
}

// Half a pitch leads from the cell centre to the middle of the wall: with passage 6 and wall 2
// that is 4, three of passage and one of wall. If several door bits are set, the first in the
// order N, E, S, W counts; with none, the cell centre is returned.
vl::Vec3 CW8LocationMazeGen::GetDoorPosition(std::int32_t col, std::int32_t row, std::int32_t doorBit) const {
    const float p = Pitch();
    vl::Vec3 point{float(col) * p + p / 2, m_locInfo.fDoorwayHeight * 0.5f,
                   float(m_info.nHeight - row - 1) * p + p / 2};
    if (m_locInfo.btPlacement == 1) {
        point.x += m_origin.x;
        point.y += m_origin.y;
        point.z += m_origin.z;
    }
    if (doorBit & MAZE_DOOR_N)
        point.z += p / 2;
    else if (doorBit & MAZE_DOOR_E)
        point.x += p / 2;
    else if (doorBit & MAZE_DOOR_S)
        point.z -= p / 2;
    else if (doorBit & MAZE_DOOR_W)
        point.x -= p / 2;
    return point;
}

// The seed at the end keeps names from mazes with different seeds apart: prefix Light, index 4 and
// seed 77 give Light_4_77.
std::string CW8LocationMazeGen::MakeObjectName(const std::string& prefix, int index) const {
    return prefix + "_" + std::to_string(index) + "_" + std::to_string(m_info.nSeed);
}
