#pragma once
// Record layouts of the W8 model files (".itm" item models, ".mon" models and the PAO and mesh blocks
// inside them), each a table of named fields with a static check that the fields lie in ascending order
// inside the record. The readers step over the variable parts with a ByteCursor; every fixed record is
// read and written through these tables, so no offset of a record appears anywhere else. Bytes no field
// claims are carried as read.
//
// All numbers are little-endian.

#include "app/RecordLayout.h"
#include "platform/Math3D.h"
#include "w8/geometry/W8FaceLayouts.h"
#include "w8/geometry/W8Transform.h"

#include <cstddef>
#include <cstdint>

// One vertex of the full form: x, y, z as floats.
namespace W8FloatVertexLayout {
inline constexpr std::size_t kSize = 12;
inline constexpr RecordField kPosition{"position", 0, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kPosition};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8FloatVertexLayout

// One vertex of the packed form: x, y, z as 16-bit integers (thousandths of a unit in item models, the
// block's own integer units in mesh blocks).
namespace W8PackedVertexLayout {
inline constexpr std::size_t kSize = 6;
inline constexpr RecordField kPosition{"position", 0, 2, 3, RecordFieldKind::I16};
inline constexpr RecordField kFields[] = {kPosition};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8PackedVertexLayout

// The head of a frame track; count transformations follow it when its kind is kListKind.
namespace W8FrameTrackHeadLayout {
inline constexpr std::size_t kSize = 14;
inline constexpr RecordField kReserved0{"reserved0", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kKind{"kind", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kReserved2{"reserved2", 2, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kStep{"step", 6, 4, 1, RecordFieldKind::F32}; // 1 / count, 1 for no frames
inline constexpr RecordField kCount{"count", 10, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kReserved0, kKind, kReserved2, kStep, kCount};
static_assert(RecordFieldsFit(kFields, kSize));
// The kind whose transformations are stored one per frame; the PAO reads no list for other kinds.
inline constexpr std::uint8_t kListKind = 2;
} // namespace W8FrameTrackHeadLayout

// The bounding box of one animation frame.
namespace W8FrameBoxLayout {
inline constexpr std::size_t kSize = 24;
inline constexpr RecordField kMin{"min", 0, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kMax{"max", 12, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kMin, kMax};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8FrameBoxLayout

// A point the game attaches effects to: an id (the particle records name it) and a vertex index.
namespace W8AttachmentLayout {
inline constexpr std::size_t kSize = 4;
inline constexpr RecordField kId{"id", 0, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kVertex{"vertex", 2, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kFields[] = {kId, kVertex};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8AttachmentLayout

// The head of a mesh block, after the lead bytes its container puts before it.
namespace W8MeshHeadLayout {
inline constexpr std::size_t kSize = 12;
inline constexpr RecordField kVersion{"version", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kVertexCount{"vertexCount", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFaceCount{"faceCount", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kVersion, kVertexCount, kFaceCount};
static_assert(RecordFieldsFit(kFields, kSize));
// The versions a block may have; each adds a part: 2 the placement, 3 the flags byte, 4 the attachments.
inline constexpr std::int32_t kFirstVersion = 1, kPlacementVersion = 2, kFlagsVersion = 3,
                              kAttachmentVersion = 4;
inline constexpr std::int32_t kLastVersion = kAttachmentVersion;
} // namespace W8MeshHeadLayout

// What precedes packed vertex frames: the encoding and the frame count; encoding kScaledEncoding is
// followed by a float scale.
namespace W8VertexFramesLayout {
inline constexpr std::size_t kSize = 3;
inline constexpr RecordField kEncoding{"encoding", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFrameCount{"frameCount", 1, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kFields[] = {kEncoding, kFrameCount};
static_assert(RecordFieldsFit(kFields, kSize));
inline constexpr std::uint8_t kScaledEncoding = 2;
inline constexpr std::size_t kScaleSize = 4;
} // namespace W8VertexFramesLayout

// The head of an ".itm" item model. Version kCompactVersion marks the compact form, whose head carries
// kReservedSize more bytes nobody reads.
namespace W8ItmHeaderLayout {
inline constexpr std::size_t kSize = 13;
inline constexpr RecordField kType{"type", 0, 1, 1, RecordFieldKind::U8}; // 2
inline constexpr RecordField kVersion{"version", 1, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kVertexCount{"vertexCount", 5, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFaceCount{"faceCount", 9, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kType, kVersion, kVertexCount, kFaceCount};
static_assert(RecordFieldsFit(kFields, kSize));
inline constexpr std::uint8_t kItemType = 2;
inline constexpr std::int32_t kFullVersion = 1, kCompactVersion = 3;
inline constexpr std::size_t kReservedSize = 44;
} // namespace W8ItmHeaderLayout

// The head of a ".mon" model: the magic bytes 1, 0 and whether particle records follow (with an int32
// count before them).
namespace W8MonHeaderLayout {
inline constexpr std::size_t kSize = 3;
inline constexpr RecordField kMagic{"magic", 0, 1, 2, RecordFieldKind::U8};
inline constexpr RecordField kHasParticles{"hasParticles", 2, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kMagic, kHasParticles};
static_assert(RecordFieldsFit(kFields, kSize));
inline constexpr std::uint8_t kMagic0 = 1, kMagic1 = 0;
} // namespace W8MonHeaderLayout

// The particle-system record of ".mon" models (and of locations). Its size comes from its type byte
// (W8MonModel's ParticleRecordSize); the shorter forms end before the attachment, and readers of those
// treat the missing bytes as zero. Names are the game's own.
namespace W8ParticleSystemLayout {
inline constexpr std::size_t kSize = 550;
inline constexpr RecordField kType{"type", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kName{"name", 1, 64, 1, RecordFieldKind::Narrow};
// The placement, a transformation (W8TransformLayout) whose parts the emitter reads one by one.
inline constexpr RecordField kShift{"vShift", 65, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kAngle{"fRAngle", 77, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kAxis{"vRAxis", 81, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kScale{"vScale", 93, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kMaxPart{"nMaxPart", 105, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kRectDims{"vRectDims", 109, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kIsAccel{"bIsAccel", 121, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kAcceleration{"vAcceleration", 125, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kDeathCause{"DeathCause", 141, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kDeathNewborn{"fDeathNewborn", 145, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kMaxDist{"MaxDist", 157, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kLifeTime{"nLifeTime", 173, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kBirthArea{"nParticleBirthArea", 177, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kCreationDelay{"nParticleCreationDelay", 181, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kVelocType{"VelocType", 189, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kInitVelocConst{"InitVelocConst", 193, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kInitVelocLo{"InitVelocLo", 197, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kInitVelocHi{"InitVelocHi", 201, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kParticleSize{"fParticleSize", 205, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kVelocDeviatType{"VelocDeviatType", 221, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kVelocDeviatAngleOX{"VelocDeviatAngleOX", 225, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kVelocDeviatAngleOZ{"VelocDeviatAngleOZ", 229, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kMaterial{"Material", 237, 298, 1, RecordFieldKind::Raw}; // a 298-byte material
// The id of the attachment point (W8AttachmentLayout) the system is bound to; 0 for none.
inline constexpr RecordField kAttachment{"attachment", 535, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kFrameFrom{"nFrameFrom", 542, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFrameTo{"nFrameTo", 546, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kType,
                                          kName,
                                          kShift,
                                          kAngle,
                                          kAxis,
                                          kScale,
                                          kMaxPart,
                                          kRectDims,
                                          kIsAccel,
                                          kAcceleration,
                                          kDeathCause,
                                          kDeathNewborn,
                                          kMaxDist,
                                          kLifeTime,
                                          kBirthArea,
                                          kCreationDelay,
                                          kVelocType,
                                          kInitVelocConst,
                                          kInitVelocLo,
                                          kInitVelocHi,
                                          kParticleSize,
                                          kVelocDeviatType,
                                          kVelocDeviatAngleOX,
                                          kVelocDeviatAngleOZ,
                                          kMaterial,
                                          kAttachment,
                                          kFrameFrom,
                                          kFrameTo};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8ParticleSystemLayout

// The fixed head of a PAO block.
namespace W8PaoHeadLayout {
inline constexpr std::size_t kSize = 12;
inline constexpr RecordField kVersion{"version", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kModelCount{"modelCount", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kKept2{"kept2", 2, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kFlag{"flag", 6, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kMotionSpeed{"motionSpeed", 7, 4, 1, RecordFieldKind::F32}; // frames per second
inline constexpr RecordField kPao14{"pao14", 11, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kVersion, kModelCount, kKept2, kFlag, kMotionSpeed, kPao14};
static_assert(RecordFieldsFit(kFields, kSize));
// Two of the kept bytes that location object models give a meaning: when the animation starts (2 = only
// on activation, 1 = at once) and stops (1 = after the whole frame cycle, 3 = otherwise).
inline constexpr RecordField kMovementStart{"movementStart", 3, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kMovementStop{"movementStop", 4, 1, 1, RecordFieldKind::U8};
static_assert(kMovementStart.offset >= kKept2.offset && kMovementStop.End() <= kKept2.End());
// The versions that added a section; each section is read from its version on.
inline constexpr std::uint8_t kFirstVersion = 1;
inline constexpr std::uint8_t kScaleVersion = 6; // W8PaoScaleLayout after the head
inline constexpr std::uint8_t kBoxVersion = 7;   // the per-frame boxes
inline constexpr std::uint8_t kLightVersion = 8; // the light sources
inline constexpr std::uint8_t kTransformVersion =
    9;                                              // the transformation track (blocks without the flag only)
inline constexpr std::uint8_t kTrailerVersion = 10; // one byte before the mesh blocks
inline constexpr std::uint8_t kPao15Version = 11;   // one byte (pao15) right after the head
inline constexpr std::uint8_t kLastVersion = kPao15Version;
inline constexpr std::size_t kPao15Size = 1;
// Bytes after the scale part the editor does not interpret; one byte per model follows them.
inline constexpr std::size_t kFixedSize = 50;
} // namespace W8PaoHeadLayout

// The part of a PAO head that version 6 added.
namespace W8PaoScaleLayout {
inline constexpr std::size_t kSize = 5;
inline constexpr RecordField kPao0C{"pao0C", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPao10{"pao10", 1, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kPao0C, kPao10};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8PaoScaleLayout

namespace w8model {

inline vl::Vec3 GetVec3(const RecordView& view, const RecordField& field, int first = 0) {
    return {view.GetFloat(field, first), view.GetFloat(field, first + 1), view.GetFloat(field, first + 2)};
}

inline void SetVec3(RecordView view, const RecordField& field, vl::Vec3 v, int first = 0) {
    view.SetFloat(field, v.x, first);
    view.SetFloat(field, v.y, first + 1);
    view.SetFloat(field, v.z, first + 2);
}

// A vertex of either form as stored (packed values unscaled).
inline vl::Vec3 LoadVertex(const std::uint8_t* p, bool packed) {
    if (packed) {
        const RecordView v(p, W8PackedVertexLayout::kSize);
        const RecordField& f = W8PackedVertexLayout::kPosition;
        return {float(v.GetInt(f, 0)), float(v.GetInt(f, 1)), float(v.GetInt(f, 2))};
    }
    return GetVec3(RecordView(p, W8FloatVertexLayout::kSize), W8FloatVertexLayout::kPosition);
}

inline void StoreFloatVertex(std::uint8_t* p, vl::Vec3 v) {
    SetVec3(RecordView(p, W8FloatVertexLayout::kSize), W8FloatVertexLayout::kPosition, v);
}

inline void StorePackedVertex(std::uint8_t* p, std::int16_t x, std::int16_t y, std::int16_t z) {
    RecordView v(p, W8PackedVertexLayout::kSize);
    v.SetInt(W8PackedVertexLayout::kPosition, x, 0);
    v.SetInt(W8PackedVertexLayout::kPosition, y, 1);
    v.SetInt(W8PackedVertexLayout::kPosition, z, 2);
}

} // namespace w8model
