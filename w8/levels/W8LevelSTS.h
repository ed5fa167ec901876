#pragma once
// The level's ".sts" file: monster groups with their monsters, items, cubes (areas with a message, a PC
// quote or a magic rule), monster generators, path conditions of location objects and loot assignments,
// in seven chunks behind a 32-byte header. Parsing renumbers groups, monsters and items so that their ids
// equal their 1-based positions; every operation here keeps it so, and keeps the group links in pairs.

#include "app/RecordLayout.h"
#include "platform/Math3D.h"
#include "w8/levels/W8LevelBase.h"

#include <string>
#include <utility>

// Every chunk starts with this head; the payload follows it, and the next chunk starts behind the payload.
namespace W8StsChunkHeadLayout {
inline constexpr std::size_t kSize = 10;
inline constexpr RecordField kKept{"kept", 0, 1, 6, RecordFieldKind::Raw};
inline constexpr RecordField kPayload{"payload", 6, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kKept, kPayload};
static_assert(RecordFieldsFit(kFields, kSize) && kPayload.End() == kSize);
} // namespace W8StsChunkHeadLayout

// The file header; the seven chunks follow it.
namespace W8StsHeaderLayout {
inline constexpr std::size_t kSize = 32;
inline constexpr RecordField kKept{"kept", 0, 1, 28, RecordFieldKind::Raw};
inline constexpr RecordField kLevelId{"levelId", 28, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kKept, kLevelId};
static_assert(RecordFieldsFit(kFields, kSize) && kLevelId.End() == kSize);
} // namespace W8StsHeaderLayout

// The heads of the seven chunks, each with the common chunk head in front.
namespace W8StsCountersLayout { // chunk 1: the next free ids
inline constexpr std::size_t kSize = 26;
inline constexpr RecordField kKept10{"kept10", 10, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kNextGroupId{"nextGroupId", 14, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kNextMonsterId{"nextMonsterId", 18, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kNextItemId{"nextItemId", 22, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {W8StsChunkHeadLayout::kKept,
                                          W8StsChunkHeadLayout::kPayload,
                                          kKept10,
                                          kNextGroupId,
                                          kNextMonsterId,
                                          kNextItemId};
static_assert(RecordFieldsFit(kFields, kSize) && kNextItemId.End() == kSize);
} // namespace W8StsCountersLayout

namespace W8StsMonsterChunkLayout { // chunk 2: the groups from kSize on, then the monsters
inline constexpr std::size_t kSize = 18;
inline constexpr RecordField kGroupCount{"groupCount", 10, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMonsterCount{"monsterCount", 14, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {W8StsChunkHeadLayout::kKept, W8StsChunkHeadLayout::kPayload,
                                          kGroupCount, kMonsterCount};
static_assert(RecordFieldsFit(kFields, kSize) && kMonsterCount.End() == kSize);
} // namespace W8StsMonsterChunkLayout

namespace W8StsItemChunkLayout { // chunk 3
inline constexpr std::size_t kSize = 14;
inline constexpr RecordField kCount{"count", 10, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {W8StsChunkHeadLayout::kKept, W8StsChunkHeadLayout::kPayload,
                                          kCount};
static_assert(RecordFieldsFit(kFields, kSize) && kCount.End() == kSize);
} // namespace W8StsItemChunkLayout

namespace W8StsCubeChunkLayout { // chunk 4: the cubes, then W8StsCubeTailLayout, then the companions
inline constexpr std::size_t kSize = 22;
inline constexpr RecordField kKept10{"kept10", 10, 4, 2, RecordFieldKind::I32};
inline constexpr RecordField kCount{"count", 18, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {W8StsChunkHeadLayout::kKept, W8StsChunkHeadLayout::kPayload,
                                          kKept10, kCount};
static_assert(RecordFieldsFit(kFields, kSize) && kCount.End() == kSize);
} // namespace W8StsCubeChunkLayout

namespace W8StsCubeTailLayout { // directly behind the last cube
inline constexpr std::size_t kSize = 8;
inline constexpr RecordField kKept{"kept", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kCount{"count", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kKept, kCount};
static_assert(RecordFieldsFit(kFields, kSize) && kCount.End() == kSize);
} // namespace W8StsCubeTailLayout

namespace W8StsMongenSettingsLayout { // chunk 5: its head is the generators' settings
inline constexpr std::size_t kSize = 37;
inline constexpr RecordField kMaxSpawnedGroups{"maxSpawnedGroups", 10, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kParam2{"param2", 14, 4, 2, RecordFieldKind::I32}; // param2, param3
inline constexpr RecordField kLifeSpan{"lifeSpan", 22, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kBt{"bt", 26, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kRespawnChance{"respawnChance", 27, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kSh2{"sh2", 29, 2, 2, RecordFieldKind::I16}; // sh2, sh3
inline constexpr RecordField kCount{"count", 33, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {W8StsChunkHeadLayout::kKept,
                                          W8StsChunkHeadLayout::kPayload,
                                          kMaxSpawnedGroups,
                                          kParam2,
                                          kLifeSpan,
                                          kBt,
                                          kRespawnChance,
                                          kSh2,
                                          kCount};
static_assert(RecordFieldsFit(kFields, kSize) && kCount.End() == kSize);
} // namespace W8StsMongenSettingsLayout

namespace W8StsPathChunkLayout { // chunk 6
inline constexpr std::size_t kSize = 22;
inline constexpr RecordField kKept10{"kept10", 10, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kCount{"count", 14, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKept18{"kept18", 18, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {W8StsChunkHeadLayout::kKept, W8StsChunkHeadLayout::kPayload,
                                          kKept10, kCount, kKept18};
static_assert(RecordFieldsFit(kFields, kSize) && kKept18.End() == kSize);
} // namespace W8StsPathChunkLayout

namespace W8StsLootChunkLayout { // chunk 7
inline constexpr std::size_t kSize = 18;
inline constexpr RecordField kRebuilt{"rebuilt", 10, 4, 1, RecordFieldKind::I32}; // 1 in a rebuilt chunk
inline constexpr RecordField kCount{"count", 14, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {W8StsChunkHeadLayout::kKept, W8StsChunkHeadLayout::kPayload,
                                          kRebuilt, kCount};
static_assert(RecordFieldsFit(kFields, kSize) && kCount.End() == kSize);
} // namespace W8StsLootChunkLayout

// The records. Bytes no field names are kept as read.
namespace W8StsGroupLayout {
inline constexpr std::size_t kSize = 304;
inline constexpr RecordField kId{"id", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMonsterCount{"monsterCount", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kParam4{"param4", 12, 4, 3, RecordFieldKind::I32}; // param4 to param6
inline constexpr RecordField kMonsterCount2{"monsterCount2", 24, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kType{"type", 28, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kPosition{"position", 32, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kBuf1{"buf1", 44, 1, 7, RecordFieldKind::U8};
inline constexpr RecordField kParam7{"param7", 51, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kParam8{"param8", 159, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kLeader{"leader", 163, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kChief{"chief", 167, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSubordinates{"subordinates", 171, 4, 4, RecordFieldKind::I32};
inline constexpr RecordField kPosition2{"position2", 187, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kParam14{"param14", 199, 4, 4, RecordFieldKind::I32}; // param14 to param17
inline constexpr RecordField kFields[] = {kId,       kMonsterCount, kParam4,    kMonsterCount2, kType,
                                          kPosition, kBuf1,         kParam7,    kParam8,        kLeader,
                                          kChief,    kSubordinates, kPosition2, kParam14};
static_assert(RecordFieldsFit(kFields, kSize));
// The chief group and the four subordinate slots lie one after the other: link slot 0 is the chief.
inline constexpr int kLinkSlots = 5;
static_assert(kSubordinates.offset == kChief.End());
} // namespace W8StsGroupLayout

// The script block of a monster record (when its kHasScript byte is 1).
namespace W8StsMonsterScriptLayout {
inline constexpr std::size_t kSize = 76;
inline constexpr RecordField kScript{"script", 0, 64, 1, RecordFieldKind::Narrow}; // a ".msf" file name
inline constexpr RecordField kN1{"n1", 64, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kN2{"n2", 68, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kCleared{"cleared", 72, 4, 1, RecordFieldKind::I32}; // 0 when the script is set
inline constexpr RecordField kFields[] = {kScript, kN1, kN2, kCleared};
static_assert(RecordFieldsFit(kFields, kSize) && kCleared.End() == kSize);
} // namespace W8StsMonsterScriptLayout

// The info block of a monster record (when its info flag is 1).
namespace W8StsMonsterInfoLayout {
inline constexpr std::size_t kSize = 32;
inline constexpr RecordField kCleared{"cleared", 0, 4, 2, RecordFieldKind::I32}; // 0 when the block is set
inline constexpr RecordField kPoint1{"point1", 8, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kPoint2{"point2", 20, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kCleared, kPoint1, kPoint2};
static_assert(RecordFieldsFit(kFields, kSize) && kPoint2.End() == kSize);
} // namespace W8StsMonsterInfoLayout

// One way point of a monster record, behind its movement block.
namespace W8StsWayPointLayout {
inline constexpr std::size_t kSize = 12;
inline constexpr RecordField kPosition{"position", 0, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kPosition};
static_assert(RecordFieldsFit(kFields, kSize) && kPosition.End() == kSize);
} // namespace W8StsWayPointLayout

// The 1070-byte base of a monster record; the blocks below follow it as the version and flags say.
namespace W8StsMonsterLayout {
inline constexpr std::size_t kSize = 1070;
inline constexpr RecordField kVersion{"version", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKept4{"kept4", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kId{"id", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kGroup{"group", 12, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kType{"type", 16, 4, 1, RecordFieldKind::I32};
// The size the monster is drawn at; out of the range its model script allows (0 in a new record), the
// middle of that range.
inline constexpr RecordField kScale{"scale", 20, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kKept24{"kept24", 24, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKept28{"kept28", 28, 1, 1, RecordFieldKind::U8};
// How the model is turned out: 0 mirrored left-right or not at random, 1 mirrored, 2 as stored.
inline constexpr RecordField kMirroring{"mirroring", 29, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kInitialAttitude{"initialAttitude", 30, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPosition{"position", 31, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kFacing{"facing", 43, 4, 1, RecordFieldKind::F32}; // radians minus pi
inline constexpr RecordField kSettings{"settings", 47, 1, 1022, RecordFieldKind::Raw};
inline constexpr RecordField kHasScript{"hasScript", 1069, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kVersion,  kKept4,  kId,       kGroup,     kType,
                                          kScale,    kKept24, kKept28,   kMirroring, kInitialAttitude,
                                          kPosition, kFacing, kSettings, kHasScript};
static_assert(RecordFieldsFit(kFields, kSize) && kHasScript.End() == kSize);

// The blocks behind the base, in file order.
inline constexpr std::size_t kScriptSize = W8StsMonsterScriptLayout::kSize; // when kHasScript is 1
inline constexpr int kUnbornVersion = 5;                                    // a byte from this version on
inline constexpr int kInfoVersion = 2; // a flag byte, and kInfoSize bytes when it is 1
inline constexpr std::size_t kInfoSize = W8StsMonsterInfoLayout::kSize;
inline constexpr int kMovementVersion = 3; // W8StsMovementLayout, then its way points
inline constexpr std::size_t kWayPointSize = W8StsWayPointLayout::kSize;
inline constexpr int kVectorVersion = 4; // three floats
inline constexpr std::size_t kVectorSize = 12;
inline constexpr int kStopAndFaceVersion = 6; // a byte
inline constexpr int kFlag4Version = 7;       // a byte
inline constexpr int kNewVersion = 7;

// A new record: its size with every block of kNewVersion present but empty, and the values it carries.
inline constexpr std::size_t kNewSize = 1103;
inline constexpr std::int32_t kNewKept4 = 1061;
// The settings the editor does not interpret, as far as a new record sets them.
struct SettingDefault {
    RecordField field;
    double value;
};
inline constexpr SettingDefault kNewSettings[] = {{{"setting47", 47, 4, 1, RecordFieldKind::I32}, 10},
                                                  {{"setting51", 51, 4, 1, RecordFieldKind::I32}, 10},
                                                  {{"setting55", 55, 4, 1, RecordFieldKind::I32}, 100},
                                                  {{"setting59", 59, 4, 1, RecordFieldKind::I32}, 100},
                                                  {{"setting79", 79, 4, 1, RecordFieldKind::F32}, 0.5},
                                                  {{"setting87", 87, 4, 1, RecordFieldKind::F32}, 1.2},
                                                  {{"setting591", 591, 4, 1, RecordFieldKind::F32}, 10.0},
                                                  {{"setting595", 595, 2, 1, RecordFieldKind::I16}, 30},
                                                  {{"setting599", 599, 4, 1, RecordFieldKind::F32}, 1.0},
                                                  {{"setting702", 702, 4, 1, RecordFieldKind::F32}, 0.001},
                                                  {{"setting897", 897, 1, 1, RecordFieldKind::U8}, 1},
                                                  {{"setting899", 899, 1, 1, RecordFieldKind::U8}, 1},
                                                  {{"setting900", 900, 1, 1, RecordFieldKind::U8}, 1}};
} // namespace W8StsMonsterLayout

// The movement block of a monster record (version 3 on), followed by its way points.
namespace W8StsMovementLayout {
inline constexpr std::size_t kSize = 17;
inline constexpr RecordField kKept0{"kept0", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCh2{"ch2", 1, 1, 1, RecordFieldKind::U8}; // 255 in a new record
inline constexpr RecordField kFlags{"flags", 2, 1, 2, RecordFieldKind::U8};
inline constexpr RecordField kF1{"f1", 4, 4, 2, RecordFieldKind::F32};
inline constexpr RecordField kBt2{"bt2", 12, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kWayPointCount{"wayPointCount", 13, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kKept0, kCh2, kFlags, kF1, kBt2, kWayPointCount};
static_assert(RecordFieldsFit(kFields, kSize) && kWayPointCount.End() == kSize);
inline constexpr std::uint8_t kNewCh2 = 255;
} // namespace W8StsMovementLayout

namespace W8StsItemLayout {
inline constexpr std::size_t kSize = 173;
inline constexpr RecordField kId{"id", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kParam2{"param2", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kHasParam1{"hasParam1", 8, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kType{"type", 9, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kQuantity{"quantity", 13, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCharges{"charges", 14, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPosition{"position", 21, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kNumber{"number", 37, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kHidden{"hidden", 41, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kNumber2{"number2", 57, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kId,      kParam2,   kHasParam1, kType,   kQuantity,
                                          kCharges, kPosition, kNumber,    kHidden, kNumber2};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8StsItemLayout

namespace W8StsCubeLayout {
inline constexpr std::size_t kSize = 84;
inline constexpr RecordField kName{"name", 0, 32, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kQuoteIndex{"quoteIndex", 32, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kN2{"n2", 36, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kType{"type", 40, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMin{"min", 44, 4, 3, RecordFieldKind::F32}; // relative to the position
inline constexpr RecordField kMax{"max", 56, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kPosition{"position", 68, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kN4{"n4", 80, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kName, kQuoteIndex, kN2, kType, kMin, kMax, kPosition, kN4};
static_assert(RecordFieldsFit(kFields, kSize) && kN4.End() == kSize);
} // namespace W8StsCubeLayout

namespace W8StsCubeExtraLayout { // one per cube, in the same order
inline constexpr std::size_t kSize = 36;
inline constexpr RecordField kName{"name2", 0, 32, 1, RecordFieldKind::Narrow}; // a copy of the cube's name
inline constexpr RecordField kN1{"n1", 32, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kName, kN1};
static_assert(RecordFieldsFit(kFields, kSize) && kN1.End() == kSize);
} // namespace W8StsCubeExtraLayout

namespace W8StsMongenLayout {
inline constexpr std::size_t kSize = 67;
inline constexpr RecordField kKept0{"kept0", 0, 1, 1, RecordFieldKind::Raw};
inline constexpr RecordField kName{"name", 1, 32, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kEnabled{"enabled", 33, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFlags{"flags", 34, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kChance{"chance", 38, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFrequency{"frequency", 39, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kSh2{"sh2", 41, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kPosition{"position", 43, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kEncounterTable{"encounterTable", 55, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kF1{"f1", 59, 4, 2, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kKept0,     kName, kEnabled,  kFlags,          kChance,
                                          kFrequency, kSh2,  kPosition, kEncounterTable, kF1};
static_assert(RecordFieldsFit(kFields, kSize) && kF1.End() == kSize);
} // namespace W8StsMongenLayout

// The path conditions of a location object: the name of its trigger, then the conditions, which the object
// pages fill.
namespace W8StsPathConditionsLayout {
inline constexpr std::size_t kSize = 161;
inline constexpr RecordField kName{"name", 0, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kConditions{"conditions", 128, 1, 33, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kName, kConditions};
static_assert(RecordFieldsFit(kFields, kSize) && kConditions.End() == kSize);
// The int32 values of a new record; all other bytes are 0.
inline constexpr std::pair<std::uint16_t, std::int32_t> kNewValues[] = {{128, 2},  {132, 1},  {136, 1},
                                                                        {149, -1}, {153, -1}, {157, 6}};
} // namespace W8StsPathConditionsLayout

namespace W8StsLootAssignmentLayout {
inline constexpr std::size_t kSize = 384;
inline constexpr RecordField kName{"name", 0, 128, 1, RecordFieldKind::Narrow}; // an object or trigger
inline constexpr RecordField kLootTable{"lootTable", 128, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kZeros{"zeros", 256, 1, 128, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kName, kLootTable, kZeros};
static_assert(RecordFieldsFit(kFields, kSize) && kZeros.End() == kSize);
} // namespace W8StsLootAssignmentLayout

namespace W8StsLayout {
inline constexpr int kMaxRecords = 65500;
// A chunk of fixed-size records: the chunk (1..7), its head's size (the first record follows it) and record
// count, the size of a record and its position field.
struct FixedChunk {
    int chunk;
    std::size_t headSize;
    const RecordField* count;
    std::size_t recordSize;
    const RecordField* position;
};
inline constexpr FixedChunk kGroupChunk{2, W8StsMonsterChunkLayout::kSize,
                                        &W8StsMonsterChunkLayout::kGroupCount, W8StsGroupLayout::kSize,
                                        &W8StsGroupLayout::kPosition};
inline constexpr FixedChunk kItemChunk{3, W8StsItemChunkLayout::kSize, &W8StsItemChunkLayout::kCount,
                                       W8StsItemLayout::kSize, &W8StsItemLayout::kPosition};
inline constexpr FixedChunk kCubeChunk{4, W8StsCubeChunkLayout::kSize, &W8StsCubeChunkLayout::kCount,
                                       W8StsCubeLayout::kSize, &W8StsCubeLayout::kPosition};
inline constexpr FixedChunk kMongenChunk{5, W8StsMongenSettingsLayout::kSize,
                                         &W8StsMongenSettingsLayout::kCount, W8StsMongenLayout::kSize,
                                         &W8StsMongenLayout::kPosition};
} // namespace W8StsLayout

// The length of the monster record at data[0..size): 0 when the bytes cannot hold it.
std::size_t W8StsMonsterLength(const std::uint8_t* data, std::size_t size);
// A new monster record with the default values; withBlocks adds the version 7 blocks (1103 bytes).
std::vector<std::uint8_t> InitStsMonsterRecord(bool withBlocks);
// A new path-conditions record.
std::vector<std::uint8_t> InitPathConditionsRecord();

class CW8LevelSTS : public CW8LevelBase {
public:
    int GetKind() const override { return kW8LevelSts; }
    const wchar_t* GetExtension() const override { return L".sts"; }
    void Clear() override;
    bool MoveTo(int levelId) override;

    // A private copy of another object's file (the flags stay clear).
    void CopyFrom(const CW8LevelSTS& other);
    void SetLevelId(int level);
    // Empties a loot chunk whose count is impossible; true when it did.
    bool RepairLootChunk();

    // Offset of chunk 1..7 in the image.
    std::size_t ChunkOffset(int chunk) const;

    int ItemCount() const;
    int CubeCount() const;
    int MongenCount() const;
    int ObjectRecordCount() const;
    int ObjectEntryCount() const;
    int GroupCount() const;
    int MonsterCount() const;
    std::size_t ItemOffset(int index) const;
    std::size_t CubeOffset(int index) const;
    std::size_t CubeExtraOffset(int index) const;
    std::size_t MongenOffset(int index) const;
    std::size_t GroupOffset(int index) const;
    // Offset of the monster at a position (walking the records); 0 when there is none.
    std::size_t MonsterOffset(int position, std::size_t* length = nullptr) const;
    std::int32_t ReadI32(std::size_t offset) const;
    float ReadF32(std::size_t offset) const;
    vl::Vec3 ReadVec3(std::size_t offset) const;
    // A field of the record at an offset of the image; 0 (or empty) for a field outside the image.
    std::int64_t GetField(std::size_t record, const RecordField& field, int element = 0) const;
    float GetFloat(std::size_t record, const RecordField& field, int element = 0) const;
    vl::Vec3 GetVec3(std::size_t record, const RecordField& field) const;
    std::string GetName(std::size_t record, const RecordField& field) const;

    // Items, cubes and generators: positions are 0-based; a record is the whole fixed-size record.
    bool InsertItem(int position, const std::vector<std::uint8_t>& record);
    bool DeleteItem(int position);
    bool SetItem(int position, const std::vector<std::uint8_t>& record);
    bool MoveItem(int position, const vl::Vec3& delta);
    bool SetItemPosition(int position, const vl::Vec3& point);
    bool InsertCube(int position, const std::vector<std::uint8_t>& record);
    bool DeleteCube(int position);
    bool SetCube(int position, const std::vector<std::uint8_t>& record);
    bool MoveCube(int position, const vl::Vec3& delta);
    bool SetCubePosition(int position, const vl::Vec3& point);
    // Width, height and depth in edited units: the box stands on the cube's position.
    bool SetCubeSize(int position, float width, float height, float depth);
    vl::Vec3 GetCubeExtent(int position) const;
    int FindCubeByName(const std::string& name) const;
    // Numbers the record's name on until no cube has it; false when it would not fit in 31 characters.
    bool MakeUniqueCubeName(std::vector<std::uint8_t>& record) const;
    bool InsertMongen(int position, const std::vector<std::uint8_t>& record);
    bool DeleteMongen(int position);
    bool SetMongen(int position, const std::vector<std::uint8_t>& record);
    bool MoveMongen(int position, const vl::Vec3& delta);
    bool SetMongenPosition(int position, const vl::Vec3& point);
    // New settings; the chunk's own payload size and generator count are kept.
    bool SetMongenChunkHead(const std::vector<std::uint8_t>& head);
    int FindMongenByName(const std::string& name) const;
    bool MakeUniqueMongenName(std::vector<std::uint8_t>& record) const;

    // Path conditions by the name of their object's trigger; offsets, 0 when none.
    std::size_t FindObjectRecord(const std::string& name) const;
    bool DeleteObjectRecord(const std::string& name);
    bool InsertObjectRecord(const std::string& name, const std::vector<std::uint8_t>& record);
    bool ReplaceObjectRecord(const std::string& oldName, const std::string& newName,
                             const std::vector<std::uint8_t>& record);
    // Loot assignments: the loot table named for an object or trigger.
    bool FindObjectEntry(const std::string& name, std::string& lootTable) const;
    bool FindObjectEntryBySecondName(const std::string& lootTable, std::string& name) const;
    bool DeleteObjectEntry(const std::string& name);
    // Refused when the game has no such loot table; the table's own spelling is stored.
    bool InsertObjectEntry(CW8GameStore& store, const std::string& name, const std::string& lootTable);
    bool ReplaceObjectEntry(CW8GameStore& store, const std::string& oldName, const std::string& newName,
                            const std::string& lootTable);
    bool RenameLootTable(const std::string& oldName, const std::string& newName);

    // Monster groups and monsters; ids are 1-based positions.
    std::size_t FindMonsterGroup(int groupId) const; // offset, 0 when none
    // "[id] monster" with the display name of the group's monster type; empty for id 0, string 1063 for
    // an id no group carries.
    std::wstring GetMonsterGroupText(int groupId) const;
    int InsertMonsterGroup(int position, const std::vector<std::uint8_t>& record);
    // removed receives the group's monster records, in file order, for an undo.
    bool DeleteMonsterGroup(int position, std::vector<std::uint8_t>& removed);
    bool SetMonsterGroup(int position, const std::vector<std::uint8_t>& record, std::vector<int>& changed);
    bool MoveMonsterGroup(int position, const vl::Vec3& delta);
    int InsertMonster(int position, int groupPosition, const std::vector<std::uint8_t>& record,
                      bool makeLeader);
    bool DeleteMonster(int position);
    bool SetMonster(int position, const std::vector<std::uint8_t>& record);
    bool MoveMonster(int position, const vl::Vec3& delta);
    bool TurnMonster(int position, float angle);
    bool SetMonsterFacing(int position, float angle);
    bool AddGroupLink(int groupId, int id, bool asChief);
    void ClearGroupLink(int groupId, int id, bool asChief);
    // Keeps the partner side of a link field of group id in step; the field becomes 0 when refused.
    void UpdateGroupLink(int id, int oldValue, std::int32_t& newValue, bool chiefSide);

protected:
    bool Parse() override;

private:
    RecordView ViewAt(std::size_t record) const;
    RecordView EditAt(std::size_t record);
    // Field edits; a field outside the image is left alone.
    void SetField(std::size_t record, const RecordField& field, std::int64_t value, int element = 0);
    void AddField(std::size_t record, const RecordField& field, std::int64_t delta, int element = 0) {
        SetField(record, field, GetField(record, field, element) + delta, element);
    }
    void SetFloat(std::size_t record, const RecordField& field, float value, int element = 0);
    void SetVec3(std::size_t record, const RecordField& field, const vl::Vec3& v);
    void SetName(std::size_t record, const RecordField& field, const std::string& name);
    // Link slot 0 of a group is its chief group, slots 1 to 4 its subordinate groups.
    std::int64_t GetGroupLink(std::size_t group, int slot) const;
    void SetGroupLink(std::size_t group, int slot, std::int64_t id);
    void AddPayload(int chunk, std::int64_t delta);
    void InsertBytes(std::size_t offset, const std::uint8_t* data, std::size_t size);
    void EraseBytes(std::size_t offset, std::size_t size);
    // Offset of the record of a chunk 6 or 7 at an index.
    std::size_t PathConditionsOffset(int index) const;
    std::size_t LootAssignmentOffset(int index) const;
    std::size_t CubeTailOffset() const;
    bool RenumberIds();
    void ShiftGroupIds(int fromPosition, int minimumId, int delta);
    void ShiftMonsterIds(int minimumId, int delta, int skipGroupId);
    std::size_t MonsterEnd() const;
    template <typename F> void ForEachMonster(F f) const;
    // Records of a chunk of fixed-size records; positions are 0-based.
    int FixedCount(const W8StsLayout::FixedChunk& chunk) const;
    std::size_t FixedOffset(const W8StsLayout::FixedChunk& chunk, int index) const;
    bool HasFixed(const W8StsLayout::FixedChunk& chunk, int position) const;
    bool InsertFixed(const W8StsLayout::FixedChunk& chunk, int position,
                     const std::vector<std::uint8_t>& record);
    bool DeleteFixed(const W8StsLayout::FixedChunk& chunk, int position);
    bool SetFixed(const W8StsLayout::FixedChunk& chunk, int position,
                  const std::vector<std::uint8_t>& record);
    bool MoveFixed(const W8StsLayout::FixedChunk& chunk, int position, const vl::Vec3& delta);
    bool SetFixedPosition(const W8StsLayout::FixedChunk& chunk, int position, const vl::Vec3& point);

    bool m_deletingGroup = false;
};
