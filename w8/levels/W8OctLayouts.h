#pragma once
// Record layouts of the ".oct" level file, each a table of named fields (offset, width, count) with a
// static check that the fields lie in ascending order inside the record. W8OctRecord is the one accessor
// over a record's bytes; no offset of these records appears anywhere else. Bytes no field claims are
// carried as read.
//
// All numbers are little-endian. Positions are stored units (500 per edited unit for terrain, physical
// walls and path nodes).

#include "app/W8Records.h"
#include "platform/ByteOrder.h"
#include "platform/Math3D.h"

#include <array>
#include <cstddef>
#include <cstdint>

template <std::size_t N> struct W8OctRecord {
    static constexpr std::size_t kSize = N;
    std::array<std::uint8_t, N> bytes{};

    const std::uint8_t* At(const RecordField& f, int e) const { return bytes.data() + f.At(e); }
    std::uint8_t* At(const RecordField& f, int e) { return bytes.data() + f.At(e); }
    std::int32_t I32(const RecordField& f, int e = 0) const { return std::int32_t(vl::LoadU32(At(f, e))); }
    void SetI32(const RecordField& f, std::int32_t v, int e = 0) { vl::StoreU32(At(f, e), std::uint32_t(v)); }
    std::int16_t I16(const RecordField& f, int e = 0) const { return std::int16_t(vl::LoadU16(At(f, e))); }
    std::uint16_t U16(const RecordField& f, int e = 0) const { return vl::LoadU16(At(f, e)); }
    void SetI16(const RecordField& f, std::int32_t v, int e = 0) { vl::StoreU16(At(f, e), std::uint16_t(v)); }
    std::uint8_t U8(const RecordField& f, int e = 0) const { return *At(f, e); }
    void SetU8(const RecordField& f, std::uint32_t v, int e = 0) { *At(f, e) = std::uint8_t(v); }
    float F32(const RecordField& f, int e = 0) const { return vl::LoadF32(At(f, e)); }
    void SetF32(const RecordField& f, float v, int e = 0) { vl::StoreF32(At(f, e), v); }
    vl::Vec3 Vec(const RecordField& f, int e = 0) const {
        return {F32(f, 3 * e), F32(f, 3 * e + 1), F32(f, 3 * e + 2)};
    }
    void SetVec(const RecordField& f, vl::Vec3 v, int e = 0) {
        SetF32(f, v.x, 3 * e);
        SetF32(f, v.y, 3 * e + 1);
        SetF32(f, v.z, 3 * e + 2);
    }
    bool operator==(const W8OctRecord&) const = default;
};

// The 249-byte file header. Runs of bytes the game does not explain are kept under "kept..." names.
namespace W8OctHeaderLayout {
inline constexpr std::size_t kSize = 249;
inline constexpr RecordField kKept0{"kept0", 0, 1, 2, RecordFieldKind::Raw};
inline constexpr RecordField kCubeSize{"cubeSize", 2, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kInnerCellSize{"innerCellSize", 6, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kCellSize{"cellSize", 10, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kCubeMin{"cubeMin", 14, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kCubeMax{"cubeMax", 26, 4, 3, RecordFieldKind::F32};
// Minimum x, y, z, then maximum x, y, z.
inline constexpr RecordField kExpandedBox{"expandedBox", 38, 4, 6, RecordFieldKind::F32};
inline constexpr RecordField kLevelBox{"levelBox", 62, 4, 6, RecordFieldKind::F32};
inline constexpr RecordField kGridCells{"gridCells", 86, 4, 3, RecordFieldKind::I32}; // nx, ny, nz
inline constexpr RecordField kKept98{"kept98", 98, 1, 2, RecordFieldKind::Raw};
inline constexpr RecordField kPartTotal{"partTotal", 100, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kMeshCount{"meshCount", 102, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kNodeCount{"nodeCount", 106, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kLeafCount{"leafCount", 110, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFaceRefTableSize{"faceRefTableSize", 114, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKept118{"kept118", 118, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kPhysFaceCount{"physFaceCount", 122, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kPathNodeCount{"pathNodeCount", 126, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFaceRefPoolSize{"faceRefPoolSize", 130, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kPhysFacePoolSize{"physFacePoolSize", 134, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kLegacyCount{"legacyCount", 138, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKept142{"kept142", 142, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kMeshPartPoolSize{"meshPartPoolSize", 146, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMeshPartCount{"meshPartCount", 150, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kKept152{"kept152", 152, 1, 2, RecordFieldKind::Raw};
inline constexpr RecordField kPlainMeshCount{"plainMeshCount", 154, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kRootMeshCount{"rootMeshCount", 158, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFlag0MeshCount{"flag0MeshCount", 162, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFaceTolerance{"faceTolerance", 166, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kKept170{"kept170", 170, 1, 14, RecordFieldKind::Raw};
inline constexpr RecordField kObjectBitsPresent{"objectBitsPresent", 184, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kKept185{"kept185", 185, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kObjectCount{"objectCount", 189, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kParticleCount{"particleCount", 193, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kParticleIndexWords{"particleIndexWords", 197, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kObjectIndexWords{"objectIndexWords", 199, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kKept201{"kept201", 201, 1, 44, RecordFieldKind::Raw};
inline constexpr RecordField kSeparator{"separator", 245, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kFields[] = {
    kKept0,         kCubeSize,       kInnerCellSize,      kCellSize,
    kCubeMin,       kCubeMax,        kExpandedBox,        kLevelBox,
    kGridCells,     kKept98,         kPartTotal,          kMeshCount,
    kNodeCount,     kLeafCount,      kFaceRefTableSize,   kKept118,
    kPhysFaceCount, kPathNodeCount,  kFaceRefPoolSize,    kPhysFacePoolSize,
    kLegacyCount,   kKept142,        kMeshPartPoolSize,   kMeshPartCount,
    kKept152,       kPlainMeshCount, kRootMeshCount,      kFlag0MeshCount,
    kFaceTolerance, kKept170,        kObjectBitsPresent,  kKept185,
    kObjectCount,   kParticleCount,  kParticleIndexWords, kObjectIndexWords,
    kKept201,       kSeparator};
static_assert(RecordFieldsFit(kFields, kSize) && kSeparator.End() == kSize);
} // namespace W8OctHeaderLayout

// One octree node (36 bytes): part and root references, then eight slots (child node, or at depth 6 the
// leaf number of the cell).
namespace W8OctNodeLayout {
inline constexpr std::size_t kSize = 36;
inline constexpr RecordField kPart{"part", 0, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kRoot{"root", 2, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kSlots{"slots", 4, 4, 8, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kPart, kRoot, kSlots};
static_assert(RecordFieldsFit(kFields, kSize) && kSlots.End() == kSize);
} // namespace W8OctNodeLayout

// One leaf record (40 bytes): where its lists start in the pools; 0 = no list.
namespace W8OctLeafLayout {
inline constexpr std::size_t kSize = 40;
inline constexpr RecordField kReserved0{"reserved0", 0, 4, 1, RecordFieldKind::Raw};
inline constexpr RecordField kMeshParts{"meshParts", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFaceRefs{"faceRefs", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kPhysFaces{"physFaces", 12, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kReserved16{"reserved16", 16, 1, 24, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kReserved0, kMeshParts, kFaceRefs, kPhysFaces, kReserved16};
static_assert(RecordFieldsFit(kFields, kSize) && kReserved16.End() == kSize);
} // namespace W8OctLeafLayout

// One mesh part (232 bytes): a clipped octree node box owned by a root terrain mesh.
namespace W8OctMeshPartLayout {
inline constexpr std::size_t kSize = 232;
inline constexpr RecordField kZero0{"zero0", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kIndex{"index", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kZero8{"zero8", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kRootMesh{"rootMesh", 12, 4, 1, RecordFieldKind::I32}; // root mesh + 1
inline constexpr RecordField kZero16{"zero16", 16, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kChainFaceCount{"chainFaceCount", 20, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kZero24{"zero24", 24, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kCentre{"centre", 28, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kCorners{"corners", 40, 4, 24, RecordFieldKind::F32}; // 8 x (x, y, z)
inline constexpr RecordField kPlanes{"planes", 136, 4, 24, RecordFieldKind::F32};  // 6 x (a, b, c, d)
inline constexpr RecordField kFields[] = {kZero0,          kIndex,  kZero8,  kRootMesh, kZero16,
                                          kChainFaceCount, kZero24, kCentre, kCorners,  kPlanes};
static_assert(RecordFieldsFit(kFields, kSize) && kPlanes.End() == kSize);
} // namespace W8OctMeshPartLayout

// One submesh record (16 bytes) per terrain mesh, after a leading record that stands for none.
namespace W8OctSubmeshLayout {
inline constexpr std::size_t kSize = 16;
inline constexpr RecordField kKept0{"kept0", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMeshIndex{"nMeshIndex", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kNextMesh{"n1BasedChildMeshIndex", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFaceCount{"nFaceCount", 12, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kKept0, kMeshIndex, kNextMesh, kFaceCount};
static_assert(RecordFieldsFit(kFields, kSize) && kFaceCount.End() == kSize);
} // namespace W8OctSubmeshLayout

// One path node (8 bytes): cell x, cell z, height code, links or spacing, flags.
namespace W8OctPathNodeLayout {
inline constexpr std::size_t kSize = 8;
inline constexpr RecordField kCellX{"cellX", 0, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kCellZ{"cellZ", 2, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kHeight{"heightCode", 4, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kLinks{"linksOrSpacing", 6, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFlags{"flags", 7, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kCellX, kCellZ, kHeight, kLinks, kFlags};
static_assert(RecordFieldsFit(kFields, kSize) && kFlags.End() == kSize);
inline constexpr std::uint8_t kEdgeNode = 0x1, kUsedByCondition = 0x4;
// The eight neighbours in link-bit order, as (dx, dz) in cells; an inner node links all of them.
inline constexpr int kLinkSteps[8][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                         {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
inline constexpr std::uint8_t kAllLinks = 0xFF;
} // namespace W8OctPathNodeLayout

// The physical head (104 bytes): bounds of the points and the face counts.
namespace W8OctPhysHeadLayout {
inline constexpr std::size_t kSize = 104;
inline constexpr RecordField kKept0{"kept0", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kBounds{"bounds", 4, 4, 6, RecordFieldKind::F32};
inline constexpr RecordField kPointCount{"pointCount", 28, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFaceCount{"faceCount", 32, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kWalkableCount{"walkableCount", 36, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kOtherCount{"otherCount", 40, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kTriggerFaceCount{"triggerFaceCount", 44, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKept48{"kept48", 48, 1, 8, RecordFieldKind::Raw};
inline constexpr RecordField kTriggerPairCount{"triggerPairCount", 56, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKept60{"kept60", 60, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kKept64{"kept64", 64, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKept68{"kept68", 68, 1, 36, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {
    kKept0,  kBounds,           kPointCount, kFaceCount, kWalkableCount, kOtherCount, kTriggerFaceCount,
    kKept48, kTriggerPairCount, kKept60,     kKept64,    kKept68};
static_assert(RecordFieldsFit(kFields, kSize) && kKept68.End() == kSize);
} // namespace W8OctPhysHeadLayout

// One physical face (76 bytes): a collision triangle over three physical points.
namespace W8OctPhysFaceLayout {
inline constexpr std::size_t kSize = 76;
inline constexpr RecordField kFlags{"flags", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kIndex{"index", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kOwner{"owner", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kNeighbours{"neighbours", 12, 4, 3,
                                         RecordFieldKind::I32};                 // across A-B, B-C, C-A
inline constexpr RecordField kPoints{"points", 24, 4, 3, RecordFieldKind::I32}; // A, B, C
inline constexpr RecordField kPlane{"plane", 36, 4, 4, RecordFieldKind::F32};
inline constexpr RecordField kN1{"n1", 52, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKept56{"kept56", 56, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kEnvironment{"environment", 60, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSubstance{"substance", 61, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSh2{"sh2", 62, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kFf1{"ff1", 64, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kFf2{"ff2", 68, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kSlope{"slope", 72, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kFlags, kIndex, kOwner,  kNeighbours,  kPoints,
                                          kPlane, kN1,    kKept56, kEnvironment, kSubstance,
                                          kSh2,   kFf1,   kFf2,    kSlope};
static_assert(RecordFieldsFit(kFields, kSize) && kSlope.End() == kSize);
inline constexpr std::int32_t kHorizontal = 1, kFacingZ = 2, kWalkable = 4, kFlag6 = 32, kPathfinding = 64,
                              kTriggerPlane = 128;
} // namespace W8OctPhysFaceLayout

// One path-condition record (68 bytes): the object's name and its first frame in the frame pool.
namespace W8OctPathConditionLayout {
inline constexpr std::size_t kSize = 68;
inline constexpr RecordField kName{"name", 0, 64, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kFirstFrame{"firstFrame", 64, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kName, kFirstFrame};
static_assert(RecordFieldsFit(kFields, kSize) && kFirstFrame.End() == kSize);
inline constexpr std::size_t kHeadSize = 16; // condition count, frame pool size, node pool size, 0
} // namespace W8OctPathConditionLayout

// The trailer (68 bytes) is carried unchanged; a repaired file gets these values.
namespace W8OctTrailerLayout {
inline constexpr std::size_t kSize = 68;
inline constexpr RecordField kDefaults{"defaults", 0, 4, 17, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kDefaults};
static_assert(RecordFieldsFit(kFields, kSize) && kDefaults.End() == kSize);
} // namespace W8OctTrailerLayout

using W8OctHeader = W8OctRecord<W8OctHeaderLayout::kSize>;
using W8OctMeshPart = W8OctRecord<W8OctMeshPartLayout::kSize>;
using W8OctSubmesh = W8OctRecord<W8OctSubmeshLayout::kSize>;
using W8OctPathNode = W8OctRecord<W8OctPathNodeLayout::kSize>;
using W8OctPhysHead = W8OctRecord<W8OctPhysHeadLayout::kSize>;
using W8OctPhysFace = W8OctRecord<W8OctPhysFaceLayout::kSize>;
using W8OctTrailer = W8OctRecord<W8OctTrailerLayout::kSize>;

// A new physical face: index -1, no neighbours, ff1 500.
W8OctPhysFace MakeNewPhysFace();
