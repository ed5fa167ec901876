#pragma once
// Byte-level pieces the level record views share: vectors, placements and transforms as the records store
// them (little-endian floats, packed), and the numbering of copied names.

#include "app/RecordLayout.h"
#include "platform/ByteOrder.h"
#include "platform/Math3D.h"
#include "w8/geometry/W8Placement.h"
#include "w8/geometry/W8Transform.h"
#include "w8/models/ModelBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A placement as the level records store it: position, angle, axis.
namespace W8PlacementLayout {
inline constexpr std::size_t kSize = 28;
inline constexpr RecordField kPosition{"position", 0, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kAngle{"angle", 12, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kAxis{"axis", 16, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kPosition, kAngle, kAxis};
static_assert(RecordFieldsFit(kFields, kSize) && kAxis.End() == kSize);
} // namespace W8PlacementLayout

namespace w8rec {

inline vl::Vec3 LoadVec3(const std::uint8_t* p) {
    return {vl::LoadF32(p), vl::LoadF32(p + 4), vl::LoadF32(p + 8)};
}

inline void StoreVec3(std::uint8_t* p, vl::Vec3 v) {
    vl::StoreF32(p, v.x);
    vl::StoreF32(p + 4, v.y);
    vl::StoreF32(p + 8, v.z);
}

// Three floats of a field from element `first` on; zero outside the record.
using w8model::GetVec3;
using w8model::SetVec3;

inline W8Placement LoadPlacement(const std::uint8_t* p) {
    namespace L = W8PlacementLayout;
    const RecordView view(p, L::kSize);
    W8Placement placement;
    placement.vPos = GetVec3(view, L::kPosition);
    placement.fRAngle = view.GetFloat(L::kAngle);
    placement.vRAxis = GetVec3(view, L::kAxis);
    return placement;
}

inline void StorePlacement(std::uint8_t* p, const W8Placement& placement) {
    namespace L = W8PlacementLayout;
    RecordView view(p, L::kSize);
    SetVec3(view, L::kPosition, placement.vPos);
    view.SetFloat(L::kAngle, placement.fRAngle);
    SetVec3(view, L::kAxis, placement.vRAxis);
}

// Transforms are stored as in the model files (W8TransformLayout).
using w8model::LoadTransform;
using w8model::StoreTransform;

// A position as the editor shows it: the stored y and z swap places, four decimals.
std::wstring FormatVec(vl::Vec3 v);

// The name with its final run of digits raised by one, keeping at least that many digits ("1" is appended
// when there is no run). False, name unchanged, when the result would be longer than maxLength.
bool IncrementNumberedName(std::string& name, std::size_t maxLength);

} // namespace w8rec
