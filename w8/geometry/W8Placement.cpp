/*
 * Applies axis-angle turns to placements: one routine composes a turn onto a placement's own
 * rotation and swings its position about a pivot, the other swings only the positions of a range.
 */
#include "w8/geometry/W8Placement.h"

#include "w8/geometry/VectorHelpers.h"

void RotatePlacementParts(vl::Vec3& position, float& angle, vl::Vec3& axis, vl::Vec3 byAxis, float byAngle,
                          const vl::Vec3* pivot) {
    // The inverse is taken before the composition replaces axis and angle, so the pivot step below
    // turns by the same inverse.
    if (IsNoRotationAngle(byAngle)) {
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

void RotatePlacements(W8Placement* first, W8Placement* last, vl::Vec3 axis, float angle) {
    if (first == last)
        return;
    const vl::Vec3 pivot = first->vPos;
    for (W8Placement* p = first; p != last; ++p) {
        vl::Vec3 offset = p->vPos - pivot;
        RotateVectorAxisAngle(axis, angle, offset);
        p->vPos = pivot + offset;
    }
}
