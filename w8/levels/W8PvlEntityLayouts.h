/*
 * Describes three stored records as tables of named fields, each with its byte offset, element
 * size, element count and kind, so that code can reach a field without a packed struct. The
 * static_asserts tie each table to its record size at compile time, so a changed offset or size
 * has to keep them true.
 */
#pragma once
// Layouts of the fixed-size PVL records the entity lists edit field by field: the particle system, the
// named position point and the environment block.

#include "app/RecordLayout.h"

#include <cstddef>

namespace W8PvlParticleLayout {
inline constexpr std::size_t kSize = 550;
inline constexpr RecordField kKind{"kind", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kName{"name", 1, 64, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kShift{"shift", 65, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kAngle{"angle", 77, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kAxis{"axis", 81, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kScale{"scale", 93, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kActive{"active", 105, 4, 1, RecordFieldKind::I32};
// Ends at byte 121; bytes 121 to 236 have no field here and neither do the last 15 after the
// material, which ends at 535. Code that edits a record through these fields should carry those
// bytes over.
inline constexpr RecordField kBoxSize{"boxSize", 109, 4, 3, RecordFieldKind::F32}; // x, z, y
inline constexpr RecordField kMaterial{"material", 237, 298, 1, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kKind,  kName,   kShift,   kAngle,   kAxis,
                                          kScale, kActive, kBoxSize, kMaterial};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8PvlParticleLayout

namespace W8PvlNamedPointLayout {
inline constexpr std::size_t kSize = 157;
inline constexpr RecordField kValid{"valid", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kName{"name", 1, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kPlacement{"placement", 129, 28, 1, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kValid, kName, kPlacement};
// The fields leave no gap: 1 + 128 + 28 = 157, and the second condition pins the end of the
// placement to the record size.
static_assert(RecordFieldsFit(kFields, kSize) && kPlacement.End() == kSize);
} // namespace W8PvlNamedPointLayout

namespace W8PvlEnvironmentLayout {
inline constexpr std::size_t kSize = 22;
// Starts at 1, as byte 0 of the block has no field here; five floats of 4 bytes then reach the
// flags at 21.
inline constexpr RecordField kNearFog{"nearFogBorder", 1, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kFarFog{"farFogBorder", 5, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kF1{"f1", 9, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kAmbient{"ambientLight", 13, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kViewDistance{"viewDistance", 17, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kFlags{"flags", 21, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kNearFog, kFarFog, kF1, kAmbient, kViewDistance, kFlags};
static_assert(RecordFieldsFit(kFields, kSize) && kFlags.End() == kSize);
} // namespace W8PvlEnvironmentLayout
