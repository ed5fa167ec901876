#pragma once
// Byte-level pieces the level record views share: vectors, placements and transforms as the records store
// them (little-endian floats, packed), and the numbering of copied names.

#include "platform/ByteOrder.h"
#include "platform/Math3D.h"
#include "w8/geometry/W8Placement.h"
#include "w8/geometry/W8Transform.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace w8rec {

inline vl::Vec3 LoadVec3(const std::uint8_t* p) {
    return {vl::LoadF32(p), vl::LoadF32(p + 4), vl::LoadF32(p + 8)};
}

inline void StoreVec3(std::uint8_t* p, vl::Vec3 v) {
    vl::StoreF32(p, v.x);
    vl::StoreF32(p + 4, v.y);
    vl::StoreF32(p + 8, v.z);
}

// 28 bytes: position, angle, axis.
inline W8Placement LoadPlacement(const std::uint8_t* p) {
    W8Placement placement;
    placement.vPos = LoadVec3(p);
    placement.fRAngle = vl::LoadF32(p + 12);
    placement.vRAxis = LoadVec3(p + 16);
    return placement;
}

inline void StorePlacement(std::uint8_t* p, const W8Placement& placement) {
    StoreVec3(p, placement.vPos);
    vl::StoreF32(p + 12, placement.fRAngle);
    StoreVec3(p + 16, placement.vRAxis);
}

// 40 bytes: shift, angle, axis, scale.
inline W8Transform LoadTransform(const std::uint8_t* p) {
    W8Transform t;
    t.vShift = LoadVec3(p);
    t.fRAngle = vl::LoadF32(p + 12);
    t.vRAxis = LoadVec3(p + 16);
    t.vScale = LoadVec3(p + 28);
    return t;
}

inline void StoreTransform(std::uint8_t* p, const W8Transform& t) {
    StoreVec3(p, t.vShift);
    vl::StoreF32(p + 12, t.fRAngle);
    StoreVec3(p + 16, t.vRAxis);
    StoreVec3(p + 28, t.vScale);
}

// A position as the editor shows it: the stored y and z swap places, four decimals.
std::wstring FormatVec(vl::Vec3 v);

// The name with its final run of digits raised by one, keeping at least that many digits ("1" is appended
// when there is no run). False, name unchanged, when the result would be longer than maxLength.
bool IncrementNumberedName(std::string& name, std::size_t maxLength);

} // namespace w8rec
