#pragma once
// The 28-byte placement of W8 entities and camera path points: position and an axis-angle rotation. The
// first 28 bytes of a W8Transform have the same layout.

#include "platform/Math3D.h"

#include <bit>
#include <cstdint>

// The angle whose bits are all ones stands for "no rotation" (or, in W8Placement::Rotate, "take back the
// own rotation").
inline bool IsNoRotationAngle(float angle) {
    return std::bit_cast<std::uint32_t>(angle) == 0xFFFFFFFFu;
}

struct W8Placement {
    vl::Vec3 vPos{};
    float fRAngle = 0;
    vl::Vec3 vRAxis{};

    void Clear() { *this = W8Placement{}; }
    void Assign(const W8Placement& other) { *this = other; }
    // Composes the given rotation after the own one and turns the position about the pivot (when the
    // pivot is given and is not this placement's own position). An angle whose bits are all ones means:
    // take back the own rotation.
    void Rotate(vl::Vec3 axis, float angle, const vl::Vec3* pivot);
};

// Shared by W8Placement and W8Transform, whose first fields agree.
void RotatePlacementParts(vl::Vec3& position, float& angle, vl::Vec3& axis, vl::Vec3 byAxis, float byAngle,
                          const vl::Vec3* pivot);

// Turns the positions of the placements [first, last) by angle about axis through the first one's
// position; their own rotations stay as they are.
void RotatePlacements(W8Placement* first, W8Placement* last, vl::Vec3 axis, float angle);
