#include "w8/geometry/W8Placement.h"

#include "w8/geometry/VectorHelpers.h"

#include <bit>
#include <cstdint>

void RotatePlacementParts(vl::Vec3& position, float& angle, vl::Vec3& axis, vl::Vec3 byAxis, float byAngle,
                          const vl::Vec3* pivot) {
    if (std::bit_cast<std::uint32_t>(byAngle) == 0xFFFFFFFFu) {
        byAxis = axis;
        byAngle = -angle;
    }
    ComposeAxisAngleRotation(axis, angle, byAxis, byAngle);
    if (pivot && pivot != &position) {
        vl::Vec3 offset = position - *pivot;
        RotateVectorAxisAngle(byAxis, byAngle, offset);
        position = *pivot + offset;
    }
}

void W8Placement::Rotate(vl::Vec3 axis, float angle, const vl::Vec3* pivot) {
    RotatePlacementParts(vPos, fRAngle, vRAxis, axis, angle, pivot);
}
