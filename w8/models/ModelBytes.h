#pragma once
// Small pieces every model reader shares: the failure text out-parameter and the 40-byte transform record
// (shift x y z, rotation angle, rotation axis x y z, scale x y z; little-endian floats).

#include "platform/ByteOrder.h"
#include "w8/geometry/W8Transform.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace w8model {

inline bool Fail(std::wstring* error, const std::wstring& text)
{
    if (error)
        *error = text;
    return false;
}

inline W8Transform LoadTransform(const std::uint8_t* p)
{
    using vl::LoadF32;
    W8Transform t;
    t.vShift = {LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)};
    t.fRAngle = LoadF32(p + 12);
    t.vRAxis = {LoadF32(p + 16), LoadF32(p + 20), LoadF32(p + 24)};
    t.vScale = {LoadF32(p + 28), LoadF32(p + 32), LoadF32(p + 36)};
    return t;
}

inline void StoreTransform(std::uint8_t* p, const W8Transform& t)
{
    const float v[10] = {t.vShift.x, t.vShift.y, t.vShift.z, t.fRAngle, t.vRAxis.x,
                         t.vRAxis.y, t.vRAxis.z, t.vScale.x, t.vScale.y, t.vScale.z};
    for (int k = 0; k < 10; ++k)
        vl::StoreF32(p + 4 * k, v[k]);
}

// The editors ask to undo the stored rotation by passing an angle whose 32 bits are all set.
inline bool IsInverseRequest(float angle)
{
    std::uint32_t bits;
    std::memcpy(&bits, &angle, 4);
    return bits == 0xFFFFFFFFu;
}

} // namespace w8model
