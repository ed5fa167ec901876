#pragma once
// The two forms in which mesh faces are stored, shared by the model files and the drawing routines.

#include "app/RecordLayout.h"

#include <cstddef>

// A face of the full form: three corner indices, a u, v pair per corner, the material index.
namespace W8FullFaceLayout {
inline constexpr std::size_t kSize = 41;
inline constexpr RecordField kCorners{"corners", 0, 4, 3, RecordFieldKind::I32};
inline constexpr RecordField kTexCoords{"texCoords", 12, 4, 6, RecordFieldKind::F32}; // u0 v0 u1 v1 u2 v2
inline constexpr RecordField kMaterial{"material", 36, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kExtra{"extra", 40, 1, 1, RecordFieldKind::U8}; // written as 0
inline constexpr RecordField kFields[] = {kCorners, kTexCoords, kMaterial, kExtra};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8FullFaceLayout

// A face of the compact form: 16-bit corner indices, the u, v pairs and a material byte.
namespace W8CompactFaceLayout {
inline constexpr std::size_t kSize = 33;
inline constexpr RecordField kCorners{"corners", 0, 2, 3, RecordFieldKind::I16};
inline constexpr RecordField kTexCoords{"texCoords", 6, 4, 6, RecordFieldKind::F32};
inline constexpr RecordField kMaterial{"material", 30, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kReserved{"reserved", 31, 1, 2, RecordFieldKind::Raw}; // written as 0
inline constexpr RecordField kFields[] = {kCorners, kTexCoords, kMaterial, kReserved};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8CompactFaceLayout
