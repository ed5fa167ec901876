#pragma once
// The two parts of a W6 and a W7 map record as field tables. Part A holds the monster sets, walls,
// quadrant layout, terrain, facing and the cell planes; part B is the event table, kept as one array per
// slot field (all data1 values, then all data2 values, ...) followed by each quadrant's first slot.
//
// A quadrant is 8x8 cells. Cell values are packed per quadrant: the W6 walls and both games' facing take
// 2 bits a cell (16 bytes a quadrant), the W7 walls and W6 terrain 4 bits (32 bytes), the W7 terrain
// 6 bits (48 bytes, 6 per row), and a cell plane 1 bit (8 bytes). The W6 battle mask lists five cells a
// quadrant as 3-bit x and y values (15 bits a quadrant in each list).

#include "app/RecordLayout.h"
#include "app/W7Records.h"

namespace W6MapPartA {
inline constexpr std::size_t kSize = 1346;
inline constexpr RecordField kMonsterSets{"monsterSets", 0, 12, 8, RecordFieldKind::Raw};
inline constexpr RecordField kNorthWalls{"northWalls", 96, 16, 12, RecordFieldKind::Raw};
inline constexpr RecordField kEastWalls{"eastWalls", 288, 16, 12, RecordFieldKind::Raw};
inline constexpr RecordField kQuadrantX{"quadrantX", 480, 1, 12, RecordFieldKind::U8};
inline constexpr RecordField kQuadrantY{"quadrantY", 492, 1, 12, RecordFieldKind::U8};
inline constexpr RecordField kTerrain{"terrain", 504, 32, 12, RecordFieldKind::Raw};
inline constexpr RecordField kFacing{"facing", 888, 16, 12, RecordFieldKind::Raw};
inline constexpr RecordField kPlane1{"plane1", 1082, 8, 12, RecordFieldKind::Raw};
inline constexpr RecordField kPlane2{"plane2", 1178, 8, 12, RecordFieldKind::Raw};
inline constexpr RecordField kBattleX{"battleX", 1274, 24, 1, RecordFieldKind::Raw};
inline constexpr RecordField kBattleY{"battleY", 1298, 24, 1, RecordFieldKind::Raw};
inline constexpr RecordField kQuadrantSets{"quadrantSets", 1322, 1, 12, RecordFieldKind::U8};
inline constexpr RecordField kQuadrantChance{"quadrantChance", 1334, 1, 12, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kMonsterSets, kNorthWalls,   kEastWalls,     kQuadrantX, kQuadrantY,
                                          kTerrain,     kFacing,       kPlane1,        kPlane2,    kBattleX,
                                          kBattleY,     kQuadrantSets, kQuadrantChance};
static_assert(RecordFieldsFit(kFields, kSize));
static_assert(kSize == W7MapRecord::kPartASize[0]);
} // namespace W6MapPartA

namespace W7MapPartA {
inline constexpr std::size_t kSize = 2768;
inline constexpr RecordField kMonsterSets{"monsterSets", 0, 12, 12, RecordFieldKind::Raw};
inline constexpr RecordField kNorthWalls{"northWalls", 144, 32, 16, RecordFieldKind::Raw};
inline constexpr RecordField kEastWalls{"eastWalls", 656, 32, 16, RecordFieldKind::Raw};
inline constexpr RecordField kQuadrantX{"quadrantX", 1168, 1, 16, RecordFieldKind::U8};
inline constexpr RecordField kQuadrantY{"quadrantY", 1184, 1, 16, RecordFieldKind::U8};
inline constexpr RecordField kTerrain{"terrain", 1200, 48, 16, RecordFieldKind::Raw};
inline constexpr RecordField kFacing{"facing", 1968, 16, 16, RecordFieldKind::Raw};
inline constexpr RecordField kPlane1{"plane1", 2224, 8, 16, RecordFieldKind::Raw};
inline constexpr RecordField kPlane2{"plane2", 2352, 8, 16, RecordFieldKind::Raw};
inline constexpr RecordField kPlane3{"plane3", 2480, 8, 16, RecordFieldKind::Raw};
inline constexpr RecordField kPlane4{"plane4", 2608, 8, 16, RecordFieldKind::Raw};
inline constexpr RecordField kQuadrantSets{"quadrantSets", 2736, 1, 16, RecordFieldKind::U8};
inline constexpr RecordField kQuadrantChance{"quadrantChance", 2752, 1, 16, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kMonsterSets, kNorthWalls,   kEastWalls,     kQuadrantX, kQuadrantY,
                                          kTerrain,     kFacing,       kPlane1,        kPlane2,    kPlane3,
                                          kPlane4,      kQuadrantSets, kQuadrantChance};
static_assert(RecordFieldsFit(kFields, kSize));
static_assert(kSize == W7MapRecord::kPartASize[1]);
} // namespace W7MapPartA

namespace W6MapPartB {
inline constexpr std::size_t kSize = 1740;
inline constexpr RecordField kData1{"data1", 0, 2, 144, RecordFieldKind::U16};
inline constexpr RecordField kData2{"data2", 288, 2, 144, RecordFieldKind::U16};
inline constexpr RecordField kParam{"param", 576, 2, 144, RecordFieldKind::U16};
inline constexpr RecordField kRawType{"rawType", 864, 1, 144, RecordFieldKind::U8};
inline constexpr RecordField kX{"x", 1008, 1, 144, RecordFieldKind::U8};
inline constexpr RecordField kY{"y", 1152, 1, 144, RecordFieldKind::U8};
inline constexpr RecordField kQuadrant{"quadrant", 1296, 1, 144, RecordFieldKind::U8};
inline constexpr RecordField kEventId{"eventId", 1440, 1, 144, RecordFieldKind::U8};
inline constexpr RecordField kExtra{"extra", 1584, 1, 144, RecordFieldKind::U8};
inline constexpr RecordField kFirstSlot{"firstSlot", 1728, 1, 12, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kData1, kData2,    kParam,   kRawType, kX,
                                          kY,     kQuadrant, kEventId, kExtra,   kFirstSlot};
static_assert(RecordFieldsFit(kFields, kSize));
static_assert(kSize == W7MapRecord::kPartBSize[0]);
} // namespace W6MapPartB

namespace W7MapPartB {
inline constexpr std::size_t kSize = 2896;
inline constexpr RecordField kData1{"data1", 0, 2, 240, RecordFieldKind::U16};
inline constexpr RecordField kData2{"data2", 480, 2, 240, RecordFieldKind::U16};
inline constexpr RecordField kParam{"param", 960, 2, 240, RecordFieldKind::U16};
inline constexpr RecordField kRawType{"rawType", 1440, 1, 240, RecordFieldKind::U8};
inline constexpr RecordField kX{"x", 1680, 1, 240, RecordFieldKind::U8};
inline constexpr RecordField kY{"y", 1920, 1, 240, RecordFieldKind::U8};
inline constexpr RecordField kQuadrant{"quadrant", 2160, 1, 240, RecordFieldKind::U8};
inline constexpr RecordField kEventId{"eventId", 2400, 1, 240, RecordFieldKind::U8};
inline constexpr RecordField kExtra{"extra", 2640, 1, 240, RecordFieldKind::U8};
inline constexpr RecordField kFirstSlot{"firstSlot", 2880, 1, 16, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kData1, kData2,    kParam,   kRawType, kX,
                                          kY,     kQuadrant, kEventId, kExtra,   kFirstSlot};
static_assert(RecordFieldsFit(kFields, kSize));
static_assert(kSize == W7MapRecord::kPartBSize[1]);
} // namespace W7MapPartB

// A map change of a W7 saved game: the cell of a map whose walls or display feature changed. Kind 0 gives
// all four wall codes in value, kinds 1 and 2 the code of side 0 or 1, kind 5 a feature code (high byte)
// and facing (low byte).
namespace W7MapChangeLayout {
inline constexpr std::size_t kSize = 6;
inline constexpr RecordField kMap{"map", 0, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kKind{"kind", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCell{"cell", 2, 1, 1,
                                   RecordFieldKind::U8}; // x in the high nibble, y in the low
inline constexpr RecordField kQuadrant{"quadrant", 3, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kValue{"value", 4, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kFields[] = {kMap, kKind, kCell, kQuadrant, kValue};
static_assert(RecordFieldsFit(kFields, kSize));
inline constexpr int kAllWalls = 0, kNorthWall = 1, kEastWall = 2, kFeature = 5;
} // namespace W7MapChangeLayout

// An item lying on a map in a W7 saved game; a map below 0 or an item of 0 or below is an empty entry.
namespace W7MapItemLayout {
inline constexpr std::size_t kSize = 8;
inline constexpr RecordField kMap{"map", 0, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kFlags{"flags", 1, 1, 1, RecordFieldKind::U8}; // bit 7: identified
inline constexpr RecordField kCell{"cell", 2, 1, 1,
                                   RecordFieldKind::U8}; // x in the high nibble, y in the low
inline constexpr RecordField kQuadrant{"quadrant", 3, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kItem{"item", 4, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kCount{"count", 6, 1, 1, RecordFieldKind::U8}; // or charges
inline constexpr RecordField kMarker{"marker", 7, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kMap, kFlags, kCell, kQuadrant, kItem, kCount, kMarker};
static_assert(RecordFieldsFit(kFields, kSize));
inline constexpr int kIdentified = 0x80;
} // namespace W7MapItemLayout
