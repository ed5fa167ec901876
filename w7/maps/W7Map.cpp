/*
 * Reads and edits the two byte blocks of a map: part A with cells and quadrants, part B with event
 * slots. Offset tables chosen by layout let the same code serve W6 and W7. The free functions
 * decode a raw block, while W7Map keeps its own copies, filled by Load, and marks itself modified
 * in its setters. Events stand sorted by quadrant, x and y at the end of the slot arrays, with a
 * table of each quadrant's first slot, and adding or deleting one shifts slots and repairs that
 * table. Links between cells are derived from the events and rebuilt on demand once marked dirty.
 */
#include "w7/maps/W7Map.h"

#include "app/StringTable.h"
#include "app/W7Records.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/maps/W7MapParts.h"

#include <algorithm>
#include <cstring>

namespace {

// Row 0 is W6 and row 1 is W7. GetMapDims indexes by the value of the W7Layout enum, so the rows
// here and in the two tables below must keep the enum's order.
constexpr W7MapDims kDims[2] = {
    {W6MapPartA::kQuadrantX.count, W6MapPartB::kData1.count, W6MapPartA::kMonsterSets.count, 80,
     int(W6MapPartA::kSize), int(W6MapPartB::kSize)},
    {W7MapPartA::kQuadrantX.count, W7MapPartB::kData1.count, W7MapPartA::kMonsterSets.count, 128,
     int(W7MapPartA::kSize), int(W7MapPartB::kSize)},
};

bool W6(W7Layout layout) {
    return layout == W7Layout::W6;
}

// Where part A keeps each kind of cell value, by game.
struct PartAPlaces {
    int northWalls, eastWalls, quadX, quadY, feature, facing, quadSets, quadChance;
    // Code that walks the planes has to test for -1 before adding it to an offset.
    int planes[4]; // -1 where the game keeps no plane
};
constexpr PartAPlaces kPartA[2] = {
    {W6MapPartA::kNorthWalls.offset,
     W6MapPartA::kEastWalls.offset,
     W6MapPartA::kQuadrantX.offset,
     W6MapPartA::kQuadrantY.offset,
     W6MapPartA::kTerrain.offset,
     W6MapPartA::kFacing.offset,
     W6MapPartA::kQuadrantSets.offset,
     W6MapPartA::kQuadrantChance.offset,
     {W6MapPartA::kPlane1.offset, W6MapPartA::kPlane2.offset, -1, -1}},
    {W7MapPartA::kNorthWalls.offset,
     W7MapPartA::kEastWalls.offset,
     W7MapPartA::kQuadrantX.offset,
     W7MapPartA::kQuadrantY.offset,
     W7MapPartA::kTerrain.offset,
     W7MapPartA::kFacing.offset,
     W7MapPartA::kQuadrantSets.offset,
     W7MapPartA::kQuadrantChance.offset,
     {W7MapPartA::kPlane1.offset, W7MapPartA::kPlane2.offset, W7MapPartA::kPlane3.offset,
      W7MapPartA::kPlane4.offset}},
};
constexpr int kW6BattleX = W6MapPartA::kBattleX.offset;
constexpr int kW6BattleY = W6MapPartA::kBattleY.offset;
// Packed cell values: bytes of one row of a quadrant.
constexpr int kNibbleRowBytes = 4;                                // 4 bits a cell
// Eight cells of 6 bits fill 48 bits, the 6 bytes that ReadRow48 and WriteRow48 handle.
constexpr int kW7TerrainRowBytes = W7MapPartA::kTerrain.size / 8; // 6 bits a cell
// Get4 and Set4 step 8 * kNibbleRowBytes bytes from one quadrant to the next, so these fields must
// have exactly that size per quadrant.
static_assert(W6MapPartA::kTerrain.size == 8 * kNibbleRowBytes &&
              W7MapPartA::kNorthWalls.size == 8 * kNibbleRowBytes);
constexpr int kMonstersPerSet = W6MapPartA::kMonsterSets.size;
// W7Map finds a set at set * kMonstersPerSet from the start of part A in both games, which needs
// equal set sizes.
static_assert(W7MapPartA::kMonsterSets.size == kMonstersPerSet);

const PartAPlaces& OffA(W7Layout layout) {
    return kPartA[int(layout)];
}

// The slot arrays of part B, by game; the first-slot table follows them.
struct PartBFields {
    const RecordField* data1;
    const RecordField* data2;
    const RecordField* param;
    const RecordField* rawType;
    const RecordField* x;
    const RecordField* y;
    const RecordField* quadrant;
    const RecordField* eventId;
    const RecordField* extra;
    const RecordField* firstSlot;
};
constexpr PartBFields kPartB[2] = {
    {&W6MapPartB::kData1, &W6MapPartB::kData2, &W6MapPartB::kParam, &W6MapPartB::kRawType, &W6MapPartB::kX,
     &W6MapPartB::kY, &W6MapPartB::kQuadrant, &W6MapPartB::kEventId, &W6MapPartB::kExtra,
     &W6MapPartB::kFirstSlot},
    {&W7MapPartB::kData1, &W7MapPartB::kData2, &W7MapPartB::kParam, &W7MapPartB::kRawType, &W7MapPartB::kX,
     &W7MapPartB::kY, &W7MapPartB::kQuadrant, &W7MapPartB::kEventId, &W7MapPartB::kExtra,
     &W7MapPartB::kFirstSlot},
};

const PartBFields& OffB(W7Layout layout) {
    return kPartB[int(layout)];
}

// A quadrant is 8 by 8 cells. The packed accessors below do no checks of their own, so callers run
// this test, or the like, before computing an offset.
bool CellOk(W7Layout layout, int q, int x, int y) {
    return q >= 0 && q < GetMapDims(layout).quadrants && x >= 0 && x < 8 && y >= 0 && y < 8;
}

// A 2-bit cell value packed four to a byte (W6 walls, both games' facing).
int Get2(const std::uint8_t* base, int q, int x, int y) {
    // A quadrant takes 16 bytes, two for each row, with the lowest x in the lowest bits. Quadrant
    // 1, x 5, y 2 is byte 16 + 4 + 1 = 21, shifted right by 2.
    return (base[q * 16 + y * 2 + x / 4] >> (2 * (x % 4))) & 3;
}
void Set2(std::uint8_t* base, int q, int x, int y, int v) {
    std::uint8_t& b = base[q * 16 + y * 2 + x / 4];
    int shift = 2 * (x % 4);
    // The value is cut to two bits, so a larger code cannot spill into the three neighbours in the
    // byte.
    b = std::uint8_t((b & ~(3 << shift)) | ((v & 3) << shift));
}
// A nibble cell value packed two to a byte, with its row length in bytes.
int Get4(const std::uint8_t* base, int rowBytes, int q, int x, int y) {
    // Even x uses the low half of the byte and odd x the high half. With 4-byte rows, quadrant 0,
    // x 5, y 1 is the high half of byte 4 + 2 = 6.
    std::uint8_t b = base[q * rowBytes * 8 + y * rowBytes + x / 2];
    return x % 2 ? b >> 4 : b & 15;
}
void Set4(std::uint8_t* base, int rowBytes, int q, int x, int y, int v) {
    std::uint8_t& b = base[q * rowBytes * 8 + y * rowBytes + x / 2];
    b = x % 2 ? std::uint8_t((b & 0x0F) | ((v & 15) << 4)) : std::uint8_t((b & 0xF0) | (v & 15));
}

// Three bits at a bit position of a little-endian bit string.
int GetBits3(const std::uint8_t* base, int bit) {
    int v = 0;
    for (int i = 0; i < 3; ++i)
        v |= ((base[(bit + i) / 8] >> ((bit + i) % 8)) & 1) << i;
    return v;
}
void SetBits3(std::uint8_t* base, int bit, int value) {
    for (int i = 0; i < 3; ++i) {
        std::uint8_t& b = base[(bit + i) / 8];
        std::uint8_t mask = std::uint8_t(1 << ((bit + i) % 8));
        b = (value >> i) & 1 ? std::uint8_t(b | mask) : std::uint8_t(b & ~mask);
    }
}

// Joins a row of 6-bit cells into one number, first byte lowest, so cell x sits at bits 6x to 6x +
// 5 even where it crosses a byte. Cell 1 takes the top two bits of byte 0 and the low four of byte
// 1.
std::uint64_t ReadRow48(const std::uint8_t* row) {
    std::uint64_t v = 0;
    for (int i = 0; i < 6; ++i)
        v |= std::uint64_t(row[i]) << (8 * i);
    return v;
}
void WriteRow48(std::uint8_t* row, std::uint64_t v) {
    for (int i = 0; i < 6; ++i)
        row[i] = std::uint8_t(v >> (8 * i));
}

// Raw type 7 is absent because it covers several kinds, which GetMapEventKind tells apart by
// Param. Each kind appears here once, which lets GetMapEventRawType invert the mapping by
// searching it.
int RawToKind(int raw) {
    switch (raw) {
    case 1:
        return kEventTeleporter;
    case 2:
        return kEventPartyMover;
    case 3:
        return kEventLoot;
    case 4:
        return kEventFight;
    case 15:
        return kEventLadder;
    case 5:
        return kEventIncident;
    case 6:
        return kEventItemEquipCheck;
    case 9:
        return kEventNegativeEffect;
    case 10:
        return kEventWallChange;
    case 11:
        return kEventEventManager;
    case 12:
        return kEventActionFork;
    case 13:
        return kEventQuestionOrTimeCheck;
    case 14:
        return kEventNpcTheft;
    case 16:
        return kEventText;
    case 18:
        return kEventNoMonstersZone;
    case 19:
        return kEventItemUsage;
    case 21:
        return kEventManagePortcullis;
    case 23:
        return kEventDisplayFeatureChange;
    case 25:
        return kEventFountain;
    case 8:
        return kEventHiddenThing;
    case 22:
        return kEventSkillTest;
    case 24:
        return kEventCheckNpcAlive;
    case 17:
        return kEventDependentText;
    default:
        return kEventNone;
    }
}

} // namespace

const W7MapDims& GetMapDims(W7Layout layout) {
    return kDims[int(layout)];
}

// ----- Cells -----

W7MapCellPos DecodeMapCellCode(std::uint16_t value) {
    // Bits 0-2 are x, 3-5 are y and 6-9 the quadrant: 234 = 3 * 64 + 5 * 8 + 2 is quadrant 3, x 2,
    // y 5. Four bits can name a quadrant the map lacks, so check the result with IsValidMapCell.
    return {(value >> 6) & 15, value & 7, (value >> 3) & 7};
}

bool IsValidMapCell(const W7MapCellPos& cell, W7Layout layout) {
    return CellOk(layout, cell.quadrant, cell.x, cell.y);
}

void GetQuadrantPosition(const std::uint8_t* partA, W7Layout layout, int quadrant, int& x, int& y) {
    // The outputs are zeroed first, so a bad quadrant number yields position (0, 0).
    x = y = 0;
    if (quadrant < 0 || quadrant >= GetMapDims(layout).quadrants)
        return;
    x = partA[OffA(layout).quadX + quadrant];
    y = partA[OffA(layout).quadY + quadrant];
}

// Directions are 0 for y + 1, 1 for x + 1, 2 for y - 1 and 3 for x - 1. A step inside the quadrant
// is answered at once; a step over the border looks for a quadrant that adjoins it there. When
// there is none, or the input is bad, a default position comes back, and callers test its quadrant
// for being 0 or more.
W7MapCellPos GetNeighbourCell(const std::uint8_t* partA, W7Layout layout, int q, int x, int y,
                              int direction) {
    if (!CellOk(layout, q, x, y))
        return {};
    switch (direction) {
    case 0:
        if (y < 7)
            return {q, x, y + 1};
        break;
    case 1:
        if (x < 7)
            return {q, x + 1, y};
        break;
    case 2:
        if (y > 0)
            return {q, x, y - 1};
        break;
    case 3:
        if (x > 0)
            return {q, x - 1, y};
        break;
    default:
        return {};
    }
    // Only border cells get here. The cell is turned into map coordinates, because quadrants may
    // adjoin with an offset.
    int px = 0, py = 0;
    GetQuadrantPosition(partA, layout, q, px, py);
    int ax = px + x, ay = py + y;
    for (int j = 0; j < GetMapDims(layout).quadrants; ++j) {
        int jx = 0, jy = 0;
        GetQuadrantPosition(partA, layout, j, jx, jy);
        // The other quadrant must touch the border exactly and span this cell along it. From a
        // quadrant at (0, 0), cell x 7, y 3, a step in direction 1 into a quadrant at (8, 2) gives
        // x 0, y 3 - 2 = 1.
        bool xIn = jx <= ax && ax <= jx + 7;
        bool yIn = jy <= ay && ay <= jy + 7;
        if (direction == 0 && jy == py + 8 && xIn)
            return {j, ax - jx, 0};
        if (direction == 2 && jy == py - 8 && xIn)
            return {j, ax - jx, 7};
        if (direction == 1 && jx == px + 8 && yIn)
            return {j, 0, ay - jy};
        if (direction == 3 && jx + 8 == px && yIn)
            return {j, 7, ay - jy};
    }
    return {};
}

// A cell stores only its north and east walls; its south and west walls belong to the neighbours,
// see GetCellWalls. W6 codes have 2 bits, W7 codes 4.
int GetCellWallCode(const std::uint8_t* partA, W7Layout layout, int q, int x, int y, bool north) {
    if (!CellOk(layout, q, x, y))
        return 0;
    const PartAPlaces& o = OffA(layout);
    const std::uint8_t* base = partA + (north ? o.northWalls : o.eastWalls);
    return W6(layout) ? Get2(base, q, x, y) : Get4(base, kNibbleRowBytes, q, x, y);
}

int GetCellLandscapeBits(const std::uint8_t* partA, W7Layout layout, int q, int x, int y) {
    if (!CellOk(layout, q, x, y))
        return 0;
    int bits = 0;
    for (int i = 0; i < 4; ++i) {
        int plane = OffA(layout).planes[i];
        // A plane has one byte per row of a quadrant and one bit per cell, and plane i supplies
        // bit i of the result.
        if (plane >= 0 && (partA[plane + q * 8 + y] >> x) & 1)
            bits |= 1 << i;
    }
    // W6 has no fourth plane; its value 8 comes from the battle mask list. Value 4 does not occur
    // in W6.
    if (W6(layout) && IsW6BattleMaskCell(partA, q, x, y))
        bits |= 8;
    return bits;
}

bool IsW6BattleMaskCell(const std::uint8_t* partA, int q, int x, int y) {
    // Entry (0, 0) marks a free place in the list, so the first cell of a quadrant can never count
    // as listed.
    if (!CellOk(W7Layout::W6, q, x, y) || (x == 0 && y == 0))
        return false;
    // A quadrant has five entries of 3 bits each in both lists, hence 15 bits per quadrant. Entry
    // 2 of quadrant 1 starts at bit 15 + 6 = 21.
    for (int i = 0; i < 5; ++i)
        if (GetBits3(partA + kW6BattleX, q * 15 + 3 * i) == x &&
            GetBits3(partA + kW6BattleY, q * 15 + 3 * i) == y)
            return true;
    return false;
}

void GetW6BattleMaskLists(const std::uint8_t* partA, int q, std::uint16_t& xList, std::uint16_t& yList) {
    xList = yList = 0;
    if (q < 0 || q >= 12)
        return;
    // Repacks the quadrant's 15 bits so that they start at bit 0, with entry i at bit 3 * i: x
    // values 5 and 2 in the first two entries give 5 + 2 * 8 = 21.
    for (int i = 0; i < 5; ++i) {
        xList = std::uint16_t(xList | GetBits3(partA + kW6BattleX, q * 15 + 3 * i) << (3 * i));
        yList = std::uint16_t(yList | GetBits3(partA + kW6BattleY, q * 15 + 3 * i) << (3 * i));
    }
}

// Supplies a wall code for the side of a border cell where no quadrant adjoins. The arguments a, b
// and c are the codes of the cell's other three sides, with c = -1 when that side is itself still
// unknown. In W7 the answer follows a rule per map number and can depend on the cell's landscape
// bits.
int ComputeEdgeWall(const std::uint8_t* partA, W7Layout layout, int mapIndex, int q, int x, int y, int a,
                    int b, int c) {
    if (W6(layout))
        return 2;
    int l = GetCellLandscapeBits(partA, layout, q, x, y);
    // An unknown third side does not prevent the cell from counting as closed.
    bool closed = a == 2 && b == 2 && (c == 2 || c == -1);
    // Shared by maps 4 and 8 to 12: quadrant 3 gets code 0 where neither landscape bit 1 nor 4 is
    // set, and the rest follows the closed test.
    auto asMap4 = [&] {
        if (q == 3 && !(l & 1) && !(l & 4))
            return 0;
        return closed ? 2 : 4;
    };
    switch (mapIndex) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 13:
        return closed ? 2 : 4;
    case 4:
        return asMap4();
    case 12:
        // Cells with landscape bit 1 get code 0, except in quadrant 13 and in row y = 0, which
        // fall back to the rule of map 4.
        return (l & 1) && q != 13 && y != 0 ? 0 : asMap4();
    case 8:
    case 9:
    case 10:
    case 11:
        return (l & 1) ? 0 : asMap4();
    case 7:
        return closed || q == 5 ? 2 : 4;
    case 14:
    case 16:
    case 18:
    case 19:
    case 20:
    case 21:
    case 31:
        return (l & 2) ? 0 : 2;
    case 15:
    case 17:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 28:
    case 29:
    case 30:
        return 2;
    case 27:
        return q == 6 && x < 4 && y != 2 ? 4 : 2;
    default:
        return 0;
    }
}

// Collects the four walls of a cell, reading south and west from the neighbours that store them.
// If missing is given, its element 0 reports a west wall and element 3 a south wall that had to be
// computed; elements 1 and 2 stay 0, because north and east are stored with the cell.
W7MapCellWalls GetCellWalls(const std::uint8_t* partA, W7Layout layout, int mapIndex, int q, int x, int y,
                            int* missing) {
    W7MapCellWalls w;
    // Cleared before the cell test, so the caller gets defined values for a bad cell too.
    if (missing)
        missing[0] = missing[1] = missing[2] = missing[3] = 0;
    if (!CellOk(layout, q, x, y))
        return w;
    w.north = GetCellWallCode(partA, layout, q, x, y, true);
    w.east = GetCellWallCode(partA, layout, q, x, y, false);
    bool southMissing = false, westMissing = false;
    if (y > 0) {
        w.south = GetCellWallCode(partA, layout, q, x, y - 1, true);
    } else {
        W7MapCellPos n = GetNeighbourCell(partA, layout, q, x, y, 2);
        if (n.quadrant >= 0)
            w.south = GetCellWallCode(partA, layout, n.quadrant, n.x, n.y, true);
        else
            southMissing = true;
    }
    if (x > 0) {
        w.west = GetCellWallCode(partA, layout, q, x - 1, y, false);
    } else {
        W7MapCellPos n = GetNeighbourCell(partA, layout, q, x, y, 3);
        if (n.quadrant >= 0)
            w.west = GetCellWallCode(partA, layout, n.quadrant, n.x, n.y, false);
        else
            westMissing = true;
    }
    if (westMissing && southMissing) {
        // West is computed first, with south passed as unknown, and then serves as input for
        // south. On map 0 with north and east both 2, west becomes 2 and so does south; with north
        // 0, both become 4.
        w.west = ComputeEdgeWall(partA, layout, mapIndex, q, x, y, w.north, w.east, -1);
        w.south = ComputeEdgeWall(partA, layout, mapIndex, q, x, y, w.west, w.north, w.east);
    } else if (westMissing) {
        w.west = ComputeEdgeWall(partA, layout, mapIndex, q, x, y, w.north, w.east, w.south);
    } else if (southMissing) {
        w.south = ComputeEdgeWall(partA, layout, mapIndex, q, x, y, w.west, w.north, w.east);
    }
    if (missing) {
        missing[0] = westMissing;
        missing[3] = southMissing;
    }
    return w;
}

// ----- Event slots -----

std::uint16_t W7EventSlots::Data1(int s) const {
    // None of the slot accessors checks its index; the caller has to keep it below the slot count,
    // and a quadrant number below the quadrant count.
    return vl::LoadU16(partB + OffB(layout).data1->At(s));
}
std::uint16_t W7EventSlots::Data2(int s) const {
    return vl::LoadU16(partB + OffB(layout).data2->At(s));
}
std::uint16_t W7EventSlots::Param(int s) const {
    return vl::LoadU16(partB + OffB(layout).param->At(s));
}
std::uint8_t W7EventSlots::RawType(int s) const {
    return partB[OffB(layout).rawType->At(s)];
}
std::uint8_t W7EventSlots::X(int s) const {
    return partB[OffB(layout).x->At(s)];
}
std::uint8_t W7EventSlots::Y(int s) const {
    return partB[OffB(layout).y->At(s)];
}
std::uint8_t W7EventSlots::Quadrant(int s) const {
    return partB[OffB(layout).quadrant->At(s)];
}
std::uint8_t W7EventSlots::EventId(int s) const {
    return partB[OffB(layout).eventId->At(s)];
}
std::uint8_t W7EventSlots::Extra(int s) const {
    return partB[OffB(layout).extra->At(s)];
}
std::uint8_t W7EventSlots::FirstSlot(int q) const {
    return partB[OffB(layout).firstSlot->At(q)];
}
void W7EventSlots::SetData1(int s, std::uint16_t v) {
    vl::StoreU16(partB + OffB(layout).data1->At(s), v);
}
void W7EventSlots::SetData2(int s, std::uint16_t v) {
    vl::StoreU16(partB + OffB(layout).data2->At(s), v);
}
void W7EventSlots::SetParam(int s, std::uint16_t v) {
    vl::StoreU16(partB + OffB(layout).param->At(s), v);
}
void W7EventSlots::SetRawType(int s, std::uint8_t v) {
    partB[OffB(layout).rawType->At(s)] = v;
}
void W7EventSlots::SetX(int s, std::uint8_t v) {
    partB[OffB(layout).x->At(s)] = v;
}
void W7EventSlots::SetY(int s, std::uint8_t v) {
    partB[OffB(layout).y->At(s)] = v;
}
void W7EventSlots::SetQuadrant(int s, std::uint8_t v) {
    partB[OffB(layout).quadrant->At(s)] = v;
}
void W7EventSlots::SetEventId(int s, std::uint8_t v) {
    partB[OffB(layout).eventId->At(s)] = v;
}
void W7EventSlots::SetExtra(int s, std::uint8_t v) {
    partB[OffB(layout).extra->At(s)] = v;
}
void W7EventSlots::SetFirstSlot(int q, std::uint8_t v) {
    partB[OffB(layout).firstSlot->At(q)] = v;
}

// The record leaves out the cell, which Write takes separately. That lets SwapEvents and
// MoveOrCopyEvents put the same record down at a chosen cell.
W7MapEventRecord W7EventSlots::Read(int s) const {
    return {Data1(s), Data2(s), Param(s), RawType(s), EventId(s), Extra(s)};
}

void W7EventSlots::Write(int s, const W7MapEventRecord& r, const W7MapCellPos& cell) {
    SetData1(s, r.data1);
    SetData2(s, r.data2);
    SetParam(s, r.param);
    SetRawType(s, r.rawType);
    SetEventId(s, r.eventId);
    SetExtra(s, r.extra);
    SetX(s, std::uint8_t(cell.x));
    SetY(s, std::uint8_t(cell.y));
    SetQuadrant(s, std::uint8_t(cell.quadrant));
}

// Slots are sorted by quadrant, so the first quadrant with an entry other than 255 also starts the
// used area. Entries 255, 90, 95 give 90. Without events the slot count is returned, so loops
// starting here do not run.
int GetFirstUsedSlot(const std::uint8_t* partB, W7Layout layout) {
    W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    const W7MapDims& d = GetMapDims(layout);
    int first = d.slots;
    for (int q = 0; q < d.quadrants; ++q)
        if (t.FirstSlot(q) != 255)
            return std::min<int>(t.FirstSlot(q), d.slots);
    return first;
}

// Counts by raw type and not by the first-slot table, so it does not depend on that table being
// right.
int CountLeadingFreeSlots(const std::uint8_t* partB, W7Layout layout) {
    W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    int n = 0;
    while (n < t.Slots() && t.RawType(n) == 0)
        ++n;
    return n;
}

// Shifts a run of slots in each parallel array. The whole run must fit at both ends, otherwise
// nothing moves. The first-slot table is not adjusted and the slot left free keeps its old
// content; AddEvent and DeleteEvent see to both.
void MoveEventSlots(std::uint8_t* partB, W7Layout layout, int to, int from, int count) {
    int slots = GetMapDims(layout).slots;
    if (count <= 0 || to < 0 || from < 0 || to + count > slots || from + count > slots)
        return;
    const PartBFields& b = OffB(layout);
    for (const RecordField* field :
         {b.data1, b.data2, b.param, b.rawType, b.x, b.y, b.quadrant, b.eventId, b.extra}) {
        std::uint8_t* base = partB + field->offset;
        // Source and target usually overlap, since callers shift by one slot; memmove copes with
        // that where memcpy would not.
        std::memmove(base + to * field->size, base + from * field->size, std::size_t(count * field->size));
    }
}

void ClearEventSlot(std::uint8_t* partB, W7Layout layout, int slot) {
    if (slot < 0 || slot >= GetMapDims(layout).slots)
        return;
    // A cleared slot carries cell (0, 0, 0), the same as a real event there, so searches by cell
    // must not start in the free area.
    W7EventSlots{partB, layout}.Write(slot, {}, {0, 0, 0});
}

int GetMapEventKind(const std::uint8_t* partB, W7Layout layout, int slot) {
    if (slot < 0 || slot >= GetMapDims(layout).slots)
        return kEventNone;
    W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    int raw = t.RawType(slot);
    // Raw type 7 is split by Param: 0 is one kind, 256 and above another, and the values between
    // are read as four 2-bit groups.
    if (raw != 7)
        return RawToKind(raw);
    int param = t.Param(slot);
    if (param == 0)
        return kEventNoPathAnomalies;
    if (param >= 256)
        return kEventSecretButton;
    bool any3 = false, any12 = false;
    for (int side = 0; side < 4; ++side) {
        // One group for each of four sides. A 3 in any group outweighs a 1 or 2: Param 0x0D has
        // groups 1 and 3 and is a wall inverter, while 0x04 has a lone 1 and is a locked door.
        int g = (param >> (2 * side)) & 3;
        any3 |= g == 3;
        any12 |= g == 1 || g == 2;
    }
    if (any3)
        return kEventWallInverter;
    return any12 ? kEventLockedDoor : kEventNone;
}

int GetMapEventRawType(int kind) {
    // These kinds must stay adjacent in the enum. They share one raw type, so whoever writes it
    // must also set Param, as ApplyKindDefaults does.
    if (kind >= kEventNoPathAnomalies && kind <= kEventWallInverter)
        return 7;
    for (int raw = 1; raw < 26; ++raw)
        if (raw != 7 && RawToKind(raw) == kind)
            return raw;
    // Raw type 0 marks a free slot, so a kind without a raw type must not be stored as an event.
    return 0;
}

// Some limits here are bare numbers compared with the same value as the enum names, so renumbering
// the event kinds would silently change which are offered.
bool IsMapKindAvailable(int number, W7Layout layout) {
    if (W6(layout))
        return !(number == 1 || (number >= 6 && number <= 12) || number == kEventLadder ||
                 number == kEventNpcTheft || number == kEventNoMonstersZone || number == kEventDependentText);
    return !(number >= 14 && number <= 20);
}

std::wstring GetMapEventKindName(int kind, W7Layout layout) {
    if (kind == kEventTeleporter)
        return LoadResString(W6(layout) ? kIdsTeleporterW6 : kIdsTeleporterW7);
    if (kind == kEventQuestionOrTimeCheck)
        return LoadResString(W6(layout) ? kIdsQuestionW6 : kIdsTimeCheckW7);
    if (kind < kEventTeleporter || kind > kEventNone)
        return {};
    // The names are parts of one string resource, picked by distance from kEventTeleporter, so
    // their order must match the enum.
    return LoadResStringPart(kIdsEventKindNames, kind - kEventTeleporter);
}

// Verifies what the other event functions rely on: entries in range, nothing before the first used
// slot, cells on the map, ascending order, and first-slot entries that agree with the slots. It
// stops at the first violation and describes it in error, which may be null.
bool CheckEventTable(const std::uint8_t* partB, W7Layout layout, std::wstring* error) {
    auto fail = [&](const std::wstring& text) {
        if (error)
            *error = text;
        return false;
    };
    W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    const W7MapDims& d = GetMapDims(layout);
    for (int q = 0; q < d.quadrants; ++q)
        if (t.FirstSlot(q) != 255 && t.FirstSlot(q) >= d.slots)
            return fail(vl::FormatW(L"the first slot of quadrant %i is %i, past the %i slots", q,
                                    int(t.FirstSlot(q)), d.slots));
    int f = GetFirstUsedSlot(partB, layout);
    for (int s = 0; s < f; ++s)
        if (t.RawType(s) != 0)
            return fail(vl::FormatW(L"slot %i before the first used slot %i holds an event", s, f));
    int previous = -1;
    // Starts at 255, the mark for a quadrant without events, so the final comparison needs no
    // special case.
    std::vector<int> firstOf(std::size_t(d.quadrants), 255);
    for (int s = f; s < d.slots; ++s) {
        // Has to come before the quadrant is used as an index into firstOf below.
        if (t.Quadrant(s) >= d.quadrants || t.X(s) > 7 || t.Y(s) > 7)
            return fail(vl::FormatW(L"slot %i lies on cell (%i, %i, %i), outside the map", s,
                                    int(t.Quadrant(s)), int(t.X(s)), int(t.Y(s))));
        // The sort key puts quadrant before x before y: quadrant 1, x 2, y 3 gives 64 + 16 + 3 =
        // 83. Equal keys pass, because a cell may have several events.
        int key = t.Quadrant(s) * 64 + t.X(s) * 8 + t.Y(s);
        if (key < previous)
            return fail(vl::FormatW(L"slot %i is out of order", s));
        previous = key;
        if (firstOf[t.Quadrant(s)] == 255)
            firstOf[t.Quadrant(s)] = s;
    }
    for (int q = 0; q < d.quadrants; ++q)
        if (firstOf[std::size_t(q)] != t.FirstSlot(q))
            return fail(vl::FormatW(L"the first slot of quadrant %i is %i; its events start at %i", q,
                                    int(t.FirstSlot(q)), firstOf[std::size_t(q)]));
    return true;
}

// ----- W7Map -----

W7Map::W7Map(W7Layout layout) : m_layout(layout) {}

bool W7Map::Load(const std::uint8_t* partA, const std::uint8_t* partB, int mapIndex, bool modified,
                 std::wstring* error) {
    // Zeroed first, so a null part, and the bytes past the size this layout uses, do not keep data
    // of the map loaded before.
    m_partA.fill(0);
    m_partB.fill(0);
    if (partA)
        std::memcpy(m_partA.data(), partA, std::size_t(Dims().partASize));
    if (partB)
        std::memcpy(m_partB.data(), partB, std::size_t(Dims().partBSize));
    m_mapIndex = mapIndex;
    RebuildQuadrantLayout();
    m_modified = modified;
    m_links.clear();
    m_linksDirty = true;
    std::wstring why;
    // The data stays loaded when the check fails; the result merely reports it, and the caller
    // decides whether to go on.
    if (!CheckEventTable(m_partB.data(), m_layout, &why)) {
        if (error)
            *error = vl::FormatW(L"Map %i: the event table is damaged: %s", mapIndex, why);
        return false;
    }
    return true;
}

// Derives a compact drawing layout from the stored quadrant positions, without changing part A. On
// each axis, empty stretches wider than four cells are narrowed to four, and then the whole is
// shifted to start at 0. The raw size is taken before this and the layout size after it.
void W7Map::RebuildQuadrantLayout() {
    int n = Dims().quadrants;
    std::vector<int> sx(static_cast<std::size_t>(n)), sy(static_cast<std::size_t>(n));
    for (int q = 0; q < n; ++q) {
        int x = 0, y = 0;
        GetQuadrantPosition(m_partA.data(), m_layout, q, x, y);
        m_layoutX[std::size_t(q)] = std::uint8_t(x);
        m_layoutY[std::size_t(q)] = std::uint8_t(y);
        sx[std::size_t(q)] = x;
        sy[std::size_t(q)] = y;
    }
    std::sort(sx.begin(), sx.end());
    std::sort(sy.begin(), sy.end());
    m_rawWidth = sx.back() + 8;
    m_rawHeight = sy.back() + 8;
    auto close = [n](std::vector<int>& s, std::array<std::uint8_t, 16>& layout, int i) {
        // A quadrant is 8 cells wide, so starts 12 apart leave four empty cells. Starts 0 and 30
        // have a gap of 18, and the second moves to 12.
        int gap = s[std::size_t(i) + 1] - s[std::size_t(i)] - 12;
        if (gap <= 0)
            return;
        int at = s[std::size_t(i)];
        // Everything beyond the gap moves by the same amount, in the layout and in the sorted
        // list, so relative places survive and the next step sees current values: 0, 30, 50
        // becomes 0, 12, 32 and then 0, 12, 24.
        for (int j = 0; j < n; ++j) {
            if (layout[std::size_t(j)] > at)
                layout[std::size_t(j)] = std::uint8_t(layout[std::size_t(j)] - gap);
            if (s[std::size_t(j)] > at)
                s[std::size_t(j)] -= gap;
        }
    };
    for (int i = 0; i + 1 < n; ++i) {
        close(sx, m_layoutX, i);
        close(sy, m_layoutY, i);
    }
    // Shift to the origin by the smallest position on each axis, so no quadrant goes below 0.
    int mx = sx.front(), my = sy.front();
    for (int j = 0; j < n; ++j) {
        m_layoutX[std::size_t(j)] = std::uint8_t(m_layoutX[std::size_t(j)] - mx);
        m_layoutY[std::size_t(j)] = std::uint8_t(m_layoutY[std::size_t(j)] - my);
        sx[std::size_t(j)] -= mx;
        sy[std::size_t(j)] -= my;
    }
    m_layoutWidth = sx.back() + 8;
    m_layoutHeight = sy.back() + 8;
}

void W7Map::GetQuadrantLayoutPosition(int q, int& x, int& y) const {
    x = y = 0;
    if (!ValidQuadrant(q))
        return;
    x = m_layoutX[std::size_t(q)];
    y = m_layoutY[std::size_t(q)];
}

int W7Map::GetCellTerrain(int q, int x, int y) const {
    if (!ValidCell(q, x, y))
        return 0;
    if (W6(m_layout))
        return Get4(m_partA.data() + OffA(m_layout).feature, kNibbleRowBytes, q, x, y);
    const std::uint8_t* row =
        m_partA.data() + OffA(m_layout).feature + q * 8 * kW7TerrainRowBytes + y * kW7TerrainRowBytes;
    // Six bits per cell: the cell at x 2 is read from bits 12 to 17 of the row.
    return int((ReadRow48(row) >> (6 * x)) & 63);
}

int W7Map::GetCellFeatureFacing(int q, int x, int y) const {
    return ValidCell(q, x, y) ? Get2(m_partA.data() + OffA(m_layout).facing, q, x, y) : 0;
}

int W7Map::GetQuadrantMonsterSet(int q, int which) const {
    if (!ValidQuadrant(q))
        return 0;
    std::uint8_t b = m_partA[std::size_t(OffA(m_layout).quadSets + q)];
    // Two set numbers share the byte: which = 1 reads the high half, any other value the low half.
    // The setter below uses the same rule.
    return which == 1 ? b >> 4 : b & 15;
}

const std::uint8_t* W7Map::GetQuadrantSetMonsters(int q, int which) const {
    int set = GetQuadrantMonsterSet(q, which);
    if (set >= Dims().monsterSets)
        return nullptr; // a set number the map does not hold
    // Points into this object's own buffer, so later edits show through it and it must not outlive
    // the map.
    return m_partA.data() + set * kMonstersPerSet;
}

int W7Map::GetQuadrantChance(int q) const {
    return ValidQuadrant(q) ? m_partA[std::size_t(OffA(m_layout).quadChance + q)] : 0;
}

void W7Map::SetCellWallCode(const W7MapCellPos& cell, int code, bool north) {
    if (!ValidCell(cell.quadrant, cell.x, cell.y))
        return;
    std::uint8_t* base = m_partA.data() + (north ? OffA(m_layout).northWalls : OffA(m_layout).eastWalls);
    if (W6(m_layout))
        Set2(base, cell.quadrant, cell.x, cell.y, code);
    else
        Set4(base, kNibbleRowBytes, cell.quadrant, cell.x, cell.y, code);
    m_modified = true;
}

void W7Map::SetCellTerrain(const W7MapCellPos& cell, int code) {
    if (!ValidCell(cell.quadrant, cell.x, cell.y))
        return;
    if (W6(m_layout)) {
        Set4(m_partA.data() + OffA(m_layout).feature, kNibbleRowBytes, cell.quadrant, cell.x, cell.y, code);
    } else {
        std::uint8_t* row = m_partA.data() + OffA(m_layout).feature + cell.quadrant * 8 * kW7TerrainRowBytes +
                            cell.y * kW7TerrainRowBytes;
        std::uint64_t v = ReadRow48(row);
        // The cell's six bits are cleared before the new ones are merged in; merging alone would
        // leave old bits set. Masking the code with 63 protects the next cell.
        v = (v & ~(std::uint64_t(63) << (6 * cell.x))) | (std::uint64_t(code & 63) << (6 * cell.x));
        WriteRow48(row, v);
    }
    m_modified = true;
}

void W7Map::SetCellFeatureFacing(const W7MapCellPos& cell, int facing) {
    if (!ValidCell(cell.quadrant, cell.x, cell.y))
        return;
    Set2(m_partA.data() + OffA(m_layout).facing, cell.quadrant, cell.x, cell.y, facing);
    m_modified = true;
}

// Sets or clears just the flags named in mask, with the bit numbering of GetCellLandscapeBits, and
// leaves the others alone.
void W7Map::SetCellFlags(const W7MapCellPos& cell, int mask, bool set) {
    if (!ValidCell(cell.quadrant, cell.x, cell.y))
        return;
    for (int i = 0; i < 4; ++i) {
        if (!(mask & (1 << i)))
            continue;
        int plane = OffA(m_layout).planes[i];
        // W6 has no plane for flags 2 and 3. Flag 3 goes to the battle mask list and flag 2 is
        // ignored.
        if (plane < 0) {
            if (W6(m_layout) && i == 3)
                SetW6BattleMaskCell(cell.quadrant, cell.x, cell.y, set);
            continue;
        }
        std::uint8_t& b = m_partA[std::size_t(plane + cell.quadrant * 8 + cell.y)];
        b = set ? std::uint8_t(b | (1 << cell.x)) : std::uint8_t(b & ~(1 << cell.x));
    }
    m_modified = true;
}

void W7Map::SetW6BattleMaskCell(int q, int x, int y, bool set) {
    if (!W6(m_layout) || !ValidCell(q, x, y))
        return;
    std::uint8_t* xs = m_partA.data() + kW6BattleX;
    std::uint8_t* ys = m_partA.data() + kW6BattleY;
    // A cell already listed must not take a second of the five entries; clearing would remove just
    // one of them.
    if (set && IsW6BattleMaskCell(m_partA.data(), q, x, y))
        return;
    int entry = -1;
    for (int i = 0; i < 5 && entry < 0; ++i) {
        int ex = GetBits3(xs, q * 15 + 3 * i), ey = GetBits3(ys, q * 15 + 3 * i);
        // When setting, the first free entry is wanted; when clearing, the entry of this very
        // cell, where the extra test keeps a free (0, 0) entry from passing for one.
        if (set ? (ex == 0 && ey == 0) : (ex == x && ey == y && (ex || ey)))
            entry = i;
    }
    if (entry < 0) {
        if (!set)
            return;
        // With all five entries taken, the new cell replaces the first.
        entry = 0;
    }
    // Clearing writes (0, 0), which makes the entry free again.
    SetBits3(xs, q * 15 + 3 * entry, set ? x : 0);
    SetBits3(ys, q * 15 + 3 * entry, set ? y : 0);
    m_modified = true;
}

void W7Map::SetQuadrantPosition(int q, int x, int y) {
    if (!ValidQuadrant(q))
        return;
    m_partA[std::size_t(OffA(m_layout).quadX + q)] = std::uint8_t(x);
    m_partA[std::size_t(OffA(m_layout).quadY + q)] = std::uint8_t(y);
    // The drawing layout still shows the old position until RebuildQuadrantLayout runs again.
    m_modified = true;
}

void W7Map::SetQuadrantMonsterSet(int q, int which, int set) {
    if (!ValidQuadrant(q))
        return;
    std::uint8_t& b = m_partA[std::size_t(OffA(m_layout).quadSets + q)];
    b = which == 1 ? std::uint8_t((b & 0x0F) | ((set & 15) << 4)) : std::uint8_t((b & 0xF0) | (set & 15));
    m_modified = true;
}

void W7Map::SetQuadrantSetMonster(int q, int which, int position, int monster) {
    int set = GetQuadrantMonsterSet(q, which);
    if (!ValidQuadrant(q) || position < 0 || position >= kMonstersPerSet || set >= Dims().monsterSets)
        return;
    // Writes to the set the quadrant currently points at. Quadrants pointing at the same set see
    // the change too.
    m_partA[std::size_t(set * kMonstersPerSet + position)] = std::uint8_t(monster);
    m_modified = true;
}

void W7Map::SetQuadrantChance(int q, int chance) {
    if (!ValidQuadrant(q))
        return;
    m_partA[std::size_t(OffA(m_layout).quadChance + q)] = std::uint8_t(chance);
    m_modified = true;
}

// ----- Events -----

int W7Map::FindCellEvents(const W7MapCellPos& cell, int& end) const {
    end = -1;
    if (!ValidCell(cell.quadrant, cell.x, cell.y))
        return -1;
    W7EventSlots t = Slots();
    int n = Dims().slots;
    // Starting at the quadrant's first slot skips the free area, whose cleared slots would look
    // like cell (0, 0, 0).
    int start = t.FirstSlot(cell.quadrant);
    if (start >= n)
        return -1;
    int i = start;
    for (; i < n; ++i)
        if (t.Quadrant(i) == cell.quadrant && t.X(i) == cell.x && t.Y(i) == cell.y)
            break;
    if (i == n)
        return -1;
    end = i + 1;
    // Slots of raw type 0 inside the used area are counted into the run as well.
    while (end < n && (t.Cell(end) == cell || t.RawType(end) == 0))
        ++end;
    return i;
}

// Returns the slot where a new event will stand once AddEvent has shifted the used slots up to and
// including that one down by one. On a cell that has events, hint picks the place within the run;
// hint = end - 1 appends.
int W7Map::FindInsertPosition(const W7MapCellPos& cell, int hint) const {
    W7EventSlots t = Slots();
    int n = Dims().slots;
    int end = -1;
    int first = FindCellEvents(cell, end);
    if (first >= 0)
        return hint >= first && hint < end ? hint : first; // a hint past the run would split it
    if (!ValidQuadrant(cell.quadrant))
        return -1;
    // A quadrant without events goes right before the next one that has some, or into the last
    // slot when none follows.
    if (t.FirstSlot(cell.quadrant) >= n) {
        for (int j = cell.quadrant + 1; j < Dims().quadrants; ++j)
            if (t.FirstSlot(j) < n)
                return t.FirstSlot(j) - 1;
        return n - 1;
    }
    int j = t.FirstSlot(cell.quadrant);
    for (; j < n; ++j) {
        // Stops at the first slot that sorts after the cell. With x, y of (1, 1), (2, 5), (4, 0)
        // in slots 90 to 92, a new (3, 0) stops at 92 and gets slot 91.
        if (t.Quadrant(j) != cell.quadrant || t.X(j) > cell.x || (t.X(j) == cell.x && t.Y(j) > cell.y))
            break;
    }
    return j - 1;
}

// Makes room by moving events toward the free front of the table, so slots behind the new one keep
// their numbers. Returns the new slot, or -1 when the cell is invalid or slot 0 is taken, which
// means the table is full.
int W7Map::AddEvent(const W7MapCellPos& cell, int kind, int hint) {
    W7EventSlots t = Slots();
    int n = Dims().slots;
    if (!ValidCell(cell.quadrant, cell.x, cell.y) || t.RawType(0) != 0)
        return -1;
    int p = FindInsertPosition(cell, hint);
    int f = GetFirstUsedSlot(PartB(), m_layout);
    if (p < 0 || p >= n || f == 0)
        return -1;
    // With f = 90 and p = 91, slots 90 and 91 move to 89 and 90 and slot 91 is free for the new
    // event. If p is f - 1, it is free already and nothing moves.
    if (f < n && p >= f)
        MoveEventSlots(PartB(), m_layout, f - 1, f, p - f + 1);
    W7MapEventRecord record;
    record.rawType = std::uint8_t(GetMapEventRawType(kind));
    t.Write(p, record, cell);
    ApplyKindDefaults(p, kind);
    // Quadrants starting at or before p were shifted down with their events. The new event's own
    // quadrant is set only afterwards, or its entry would be lowered as well.
    for (int q = 0; q < Dims().quadrants; ++q)
        if (t.FirstSlot(q) != 255 && t.FirstSlot(q) <= p)
            t.SetFirstSlot(q, std::uint8_t(t.FirstSlot(q) - 1));
    if (t.FirstSlot(cell.quadrant) == 255 || p < t.FirstSlot(cell.quadrant))
        t.SetFirstSlot(cell.quadrant, std::uint8_t(p));
    m_linksDirty = true;
    m_modified = true;
    return p;
}

// Fills in starting values for a new event. For kinds sharing raw type 7 they are essential: Param
// 0x0200, 1 and 3 are what makes GetMapEventKind read the slot back as button, door or inverter.
void W7Map::ApplyKindDefaults(int slot, int kind) {
    if (!ValidSlot(slot))
        return;
    W7EventSlots t = Slots();
    int cellCode = GetMapCellCode(t.Cell(slot));
    switch (kind) {
    case kEventTeleporter:
    case kEventLadder:
        // Extra is the target map and Param, still 0, the target cell, so a new link leads to cell
        // (0, 0) of quadrant 0 on its own map.
        t.SetExtra(slot, std::uint8_t(m_mapIndex));
        break;
    case kEventPartyMover:
        t.SetExtra(slot, 1);
        t.SetData2(slot, 3);
        t.SetParam(slot, 0x0101);
        break;
    case kEventNegativeEffect:
        t.SetParam(slot, 0x0011);
        break;
    case kEventWallChange:
    case kEventManagePortcullis:
    case kEventDisplayFeatureChange:
        // These kinds start out aimed at the cell they stand on.
        t.SetParam(slot, std::uint16_t(cellCode));
        break;
    case kEventEventManager:
        t.SetParam(slot, std::uint16_t(m_mapIndex * 256));
        break;
    case kEventNoMonstersZone:
        t.SetExtra(slot, 1);
        break;
    case kEventFountain:
        t.SetParam(slot, 1);
        t.SetData2(slot, 0x0011);
        break;
    case kEventSecretButton:
        t.SetParam(slot, 0x0200);
        break;
    case kEventLockedDoor:
        t.SetParam(slot, 1);
        t.SetExtra(slot, 6);
        break;
    case kEventWallInverter:
        t.SetParam(slot, 3);
        break;
    default:
        break;
    }
}

// The reverse of AddEvent: the used slots before this one move up by one and the freed first slot
// is cleared. Deleting slot 91 with f = 89 moves 89 and 90 to 90 and 91 and clears 89.
bool W7Map::DeleteEvent(int slot) {
    W7EventSlots t = Slots();
    int n = Dims().slots;
    int f = GetFirstUsedSlot(PartB(), m_layout);
    if (f >= n || slot < f || slot >= n)
        return false;
    if (slot > f)
        MoveEventSlots(PartB(), m_layout, f + 1, f, slot - f);
    ClearEventSlot(PartB(), m_layout, f);
    for (int q = 0; q < Dims().quadrants; ++q) {
        int e = t.FirstSlot(q);
        if (e == 255)
            continue;
        if (e < slot)
            t.SetFirstSlot(q, std::uint8_t(e + 1));
        else if (e == slot)
            t.SetFirstSlot(q, slot + 1 < n && t.Quadrant(slot + 1) == q && t.RawType(slot + 1) != 0
                                  ? std::uint8_t(slot + 1)
                                  : std::uint8_t(255));
    }
    m_linksDirty = true;
    m_modified = true;
    return true;
}

bool W7Map::SwapEvents(int a, int b) {
    int f = GetFirstUsedSlot(PartB(), m_layout);
    int n = Dims().slots;
    if (a < f || b < f || a >= n || b >= n)
        return false;
    W7EventSlots t = Slots();
    // Swapping is limited to one cell, where order is free; across cells it would break the
    // sorting.
    if (!(t.Cell(a) == t.Cell(b)))
        return false;
    W7MapEventRecord ra = t.Read(a), rb = t.Read(b);
    W7MapCellPos cell = t.Cell(a);
    t.Write(a, rb, cell);
    t.Write(b, ra, cell);
    m_linksDirty = true;
    m_modified = true;
    return true;
}

// Moves or copies one event, or all events of its cell, behind those already on the target.
// Returns the slot the first event got, which later insertions of the same call can shift, or -1
// if none was placed.
int W7Map::MoveOrCopyEvents(int slot, const W7MapCellPos& target, bool wholeCell, bool copy) {
    W7EventSlots t = Slots();
    int n = Dims().slots;
    int f = GetFirstUsedSlot(PartB(), m_layout);
    if (slot < f || slot >= n || !ValidCell(target.quadrant, target.x, target.y))
        return -1;
    W7MapCellPos source = t.Cell(slot);
    // Onto its own cell a move would never end, and so would a copy of the whole cell.
    if (source == target && (!copy || wholeCell))
        return -1;
    m_linksDirty = true;
    int end = slot + 1;
    if (wholeCell) {
        slot = FindCellEvents(source, end);
        if (slot < 0)
            return -1;
    }
    int result = -1;
    while (slot != -1) {
        // Read before the deletion, which overwrites the slot. Deleting first also frees a slot,
        // so a move works in a full table.
        W7MapEventRecord record = t.Read(slot);
        if (!copy)
            DeleteEvent(slot);
        int targetEnd = -1;
        // The last slot of the target's run as hint appends there, which keeps the events in their
        // original order.
        int hint = FindCellEvents(target, targetEnd) >= 0 ? targetEnd - 1 : -1;
        // The kind is just a placeholder to reserve the slot; the Write below replaces the raw
        // type and the defaults with the saved record.
        int p = AddEvent(target, kEventTeleporter, hint);
        if (p < 0)
            return result;
        t.Write(p, record, target);
        if (result < 0)
            result = p;
        if (!wholeCell)
            return result;
        // Inserting behind the source shifted the source run down by one, so the position and the
        // end of the run follow.
        if (p > slot) {
            --slot;
            --end;
        }
        if (copy) {
            ++slot;
            if (slot >= end)
                slot = -1;
        } else {
            int unused = 0;
            // After a move the run is one shorter and may have shifted, so it is searched again;
            // -1 ends the loop.
            slot = FindCellEvents(source, unused);
        }
    }
    return result;
}

int W7Map::GetEventKind(int slot) const {
    return GetMapEventKind(PartB(), m_layout, slot);
}

// Raw types 1 and 15, teleporter and ladder, are the events from which links are built.
bool W7Map::IsLinkRaw(int slot) const {
    int raw = Slots().RawType(slot);
    return raw == 1 || raw == 15;
}

void W7Map::TouchLinksIfLink(int slot) {
    if (IsLinkRaw(slot))
        m_linksDirty = true;
}

void W7Map::SetEventData1(int slot, std::uint16_t value) {
    if (!ValidSlot(slot))
        return;
    // Neither this field nor Data2 nor the event id enters a link, so their setters leave the
    // links alone.
    Slots().SetData1(slot, value);
    m_modified = true;
}
void W7Map::SetEventData2(int slot, std::uint16_t value) {
    if (!ValidSlot(slot))
        return;
    Slots().SetData2(slot, value);
    m_modified = true;
}
void W7Map::SetEventParam(int slot, std::uint16_t value) {
    if (!ValidSlot(slot))
        return;
    Slots().SetParam(slot, value);
    TouchLinksIfLink(slot);
    m_modified = true;
}
void W7Map::SetEventRawType(int slot, std::uint8_t value) {
    if (!ValidSlot(slot))
        return;
    // Tested before and after the change, so the links are rebuilt when an event stops being a
    // link as well as when it becomes one.
    TouchLinksIfLink(slot);
    Slots().SetRawType(slot, value);
    TouchLinksIfLink(slot);
    m_modified = true;
}
void W7Map::SetEventX(int slot, std::uint8_t value) {
    if (!ValidSlot(slot))
        return;
    // Writes the byte in place, as do the setters for y and quadrant; slot order and first-slot
    // table are not adjusted. MoveOrCopyEvents keeps both in step.
    Slots().SetX(slot, value);
    TouchLinksIfLink(slot);
    m_modified = true;
}
void W7Map::SetEventY(int slot, std::uint8_t value) {
    if (!ValidSlot(slot))
        return;
    Slots().SetY(slot, value);
    TouchLinksIfLink(slot);
    m_modified = true;
}
void W7Map::SetEventQuadrant(int slot, std::uint8_t value) {
    if (!ValidSlot(slot))
        return;
    Slots().SetQuadrant(slot, value);
    TouchLinksIfLink(slot);
    m_modified = true;
}
void W7Map::SetEventID(int slot, std::uint8_t value) {
    if (!ValidSlot(slot))
        return;
    Slots().SetEventId(slot, value);
    m_modified = true;
}
void W7Map::SetEventExtra(int slot, std::uint8_t value) {
    if (!ValidSlot(slot))
        return;
    Slots().SetExtra(slot, value);
    TouchLinksIfLink(slot);
    m_modified = true;
}

// ----- Links -----

bool W7Map::KnownMap(int map) const {
    if (map == m_mapIndex)
        return true;
    return m_source && map >= 0 && map < m_source->MapCount();
}

// Rebuilds the list if it is dirty. Kind 0 is a two-way link within this map, 1 a one-way link
// within it, 2 leads to another map and 3 comes in from one.
void W7Map::RecomputeLinks() {
    if (!m_linksDirty)
        return;
    m_linksDirty = false;
    m_links.clear();
    W7EventSlots t = Slots();
    int n = Dims().slots;
    for (int i = GetFirstUsedSlot(PartB(), m_layout); i < n; ++i) {
        if (!IsLinkRaw(i))
            continue;
        W7MapLink link;
        link.fromMap = m_mapIndex;
        link.from = t.Cell(i);
        link.toMap = t.Extra(i);
        link.to = DecodeMapCellCode(t.Param(i));
        // A target on a map that does not exist (the ending sequence among them) or off the map is no link.
        if (!KnownMap(link.toMap) || !IsValidMapCell(link.to, m_layout))
            continue;
        if (link.toMap != m_mapIndex) {
            link.kind = 2;
            m_links.push_back(link);
            continue;
        }
        link.kind = 1;
        int end = -1;
        // Looks on the target cell for a link event that leads back to this cell; finding one
        // makes the link two-way.
        int j = FindCellEvents(link.to, end);
        int back = -1;
        for (; j >= 0 && j < end; ++j)
            if (IsLinkRaw(j) && t.Extra(j) == m_mapIndex && DecodeMapCellCode(t.Param(j)) == link.from) {
                back = j;
                break;
            }
        if (back >= 0) {
            link.kind = 0;
            // For a pair in slots 90 and 95, slot 90 finds 95 and is skipped, then slot 95 finds
            // 90 and is recorded.
            if (back > i)
                continue; // recorded once, from the later slot of the pair
        }
        m_links.push_back(link);
    }
    // Incoming links can be found only by reading the other maps; without a source the list ends
    // with this map's own events.
    if (!m_source)
        return;
    // One scratch map is reloaded for each map in turn. Its own links are never asked for, so this
    // does not recurse.
    W7Map other(m_layout);
    for (int m = 0; m < m_source->MapCount(); ++m) {
        if (m == m_mapIndex)
            continue;
        const std::uint8_t* a = nullptr;
        const std::uint8_t* b = nullptr;
        if (!m_source->GetMapParts(m, a, b))
            continue;
        other.Load(a, b, m, false);
        W7EventSlots o = other.Slots();
        for (int i = GetFirstUsedSlot(other.PartB(), m_layout); i < n; ++i) {
            if (!other.IsLinkRaw(i) || o.Extra(i) != m_mapIndex)
                continue;
            W7MapLink link;
            link.kind = 3;
            link.fromMap = m;
            link.from = o.Cell(i);
            link.toMap = m_mapIndex;
            link.to = DecodeMapCellCode(o.Param(i));
            if (IsValidMapCell(link.to, m_layout))
                m_links.push_back(link);
        }
    }
}

// For changes the setters here cannot see, such as edited events on another map, which alter the
// incoming links.
void W7Map::InvalidateLinks() {
    m_linksDirty = true;
    RecomputeLinks();
}

const std::vector<W7MapLink>& W7Map::Links() {
    RecomputeLinks();
    return m_links;
}

// An outgoing link of the cell, or a two-way link ending there, is returned as soon as it is met.
// A one-way arrival is only remembered and used when nothing better follows, so a cell's own exit
// wins.
int W7Map::FindLink(const W7MapCellPos& cell) {
    RecomputeLinks();
    int remembered = -1;
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const W7MapLink& link = m_links[i];
        if (link.fromMap == m_mapIndex && link.from == cell)
            return int(i);
        if (link.toMap == m_mapIndex && link.to == cell) {
            if (link.kind == 0)
                return int(i);
            if (remembered < 0)
                remembered = int(i);
        }
    }
    return remembered;
}

// Gives the other end of the link found for a cell, whichever end the cell is. For an arrival that
// is the place the link starts from, and for kinds 2 and 3 it lies on another map.
bool W7Map::GetLinkTarget(const W7MapCellPos& cell, W7MapCellPos& out, int& map) {
    out = {};
    map = -1;
    if (cell.quadrant < 0)
        return false;
    int index = FindLink(cell);
    if (index < 0)
        return false;
    const W7MapLink& link = m_links[std::size_t(index)];
    switch (link.kind) {
    case 0:
    case 1:
        // A two-way link is stored once, so the cell may be either its start or its end.
        out = link.fromMap == m_mapIndex && link.from == cell ? link.to : link.from;
        map = m_mapIndex;
        break;
    case 2:
        out = link.to;
        map = link.toMap;
        break;
    default:
        out = link.from;
        map = link.fromMap;
        break;
    }
    return true;
}
