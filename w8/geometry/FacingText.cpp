/*
 * Describes a direction as a horizontal sector with the offset from its centre, followed by the
 * pitch. Yaw runs from +x towards +z, and the first matching sector wins.
 */
#include "w8/geometry/FacingText.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/VectorHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegrees = 57.295776f;
// Slightly over half of 45, so neighbours overlap: yaw 22.5 fits centres 0 and 45, and 0 wins
// because kFirst is tried earlier.
constexpr float kHalfSector = 23.0f;

struct Sector {
    unsigned id;
    float centre;
};

} // namespace

std::wstring DirectionToFacingText(vl::Vec3 direction) {
    const vl::Vec3 flat = vl::Vec3Normalize({direction.x, 0, direction.z});
    // The clamp keeps rounding errors out of acos, which yields 0 to 180; the sign of z then picks
    // the side.
    float yaw = std::acos(std::clamp(flat.x, -1.0f, 1.0f)) * kDegrees;
    if (flat.z != 0)
        yaw = std::copysign(yaw, flat.z);
    auto within = [yaw](float centre) { return yaw > centre - kHalfSector && yaw <= centre + kHalfSector; };
    static constexpr Sector kFirst[] = {{1019, 90}, {1020, 0}, {1021, -90}};
    static constexpr Sector kDiagonals[] = {{1023, 45}, {1024, 135}, {1025, -45}, {1026, -135}};
    unsigned id = 0;
    float centre = 0;
    for (const auto& s : kFirst)
        if (!id && within(s.centre))
            id = s.id, centre = s.centre;
    // This sector straddles the wrap at 180, so it is tested as what lies outside the middle
    // range. Yaw -170 takes centre -180 and shows offset -10.
    if (!id && !(yaw > -180 + kHalfSector && yaw <= 180 - kHalfSector))
        id = 1022, centre = yaw > 0 ? 180.0f : -180.0f;
    for (const auto& s : kDiagonals)
        if (!id && within(s.centre))
            id = s.id, centre = s.centre;
    const vl::Vec3 unit = vl::Vec3Normalize(direction);
    const int pitch = int(std::asin(std::clamp(unit.y, -1.0f, 1.0f)) * kDegrees);
    const std::wstring sector = vl::FormatW(LoadResString(id), int(centre - yaw));
    return sector + L", " + vl::FormatW(LoadResString(kIdsPitch), pitch);
}

std::wstring DirectionToYawPitch(vl::Vec3 axis, float angle, vl::Vec3 direction) {
    // Rotates the by-value copy, so the caller's vector is unchanged.
    RotateVectorAxisAngle(axis, angle, direction);
    return DirectionToFacingText(direction);
}
