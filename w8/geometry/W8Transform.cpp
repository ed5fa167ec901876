/*
 * Moves points by a stored shift, rotation and scale, and reads or writes those parts as ten
 * floats in the order shift, angle, axis, scale.
 */
#include "w8/geometry/W8Transform.h"

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "w8/geometry/W8Placement.h"

namespace {

bool ReadVec3(vl::ByteCursor& c, vl::Vec3& v) {
    return c.ReadF32(v.x) && c.ReadF32(v.y) && c.ReadF32(v.z);
}

void WriteVec3(vl::ByteWriter& w, vl::Vec3 v) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
}

} // namespace

bool W8Transform::Invert() {
    // All three components are tested before anything is written, so a refused transform stays
    // whole; scale 4 with shift 2 becomes scale 0.25 with shift -2.
    if (vScale.x == 0 || vScale.y == 0 || vScale.z == 0)
        return false;
    vShift = -vShift;
    fRAngle = -fRAngle;
    vScale = {1.0f / vScale.x, 1.0f / vScale.y, 1.0f / vScale.z};
    return true;
}

void W8Transform::Rotate(vl::Vec3 axis, float angle, const vl::Vec3* pivot) {
    RotatePlacementParts(vShift, fRAngle, vRAxis, axis, angle, pivot);
}

// Reading stops at the first float that fails, so the parts before it are already overwritten when
// this returns false.
bool W8Transform::Read(vl::ByteCursor& c) {
    return ReadVec3(c, vShift) && c.ReadF32(fRAngle) && ReadVec3(c, vRAxis) && ReadVec3(c, vScale);
}

void W8Transform::Write(vl::ByteWriter& w) const {
    WriteVec3(w, vShift);
    w.F32(fRAngle);
    WriteVec3(w, vRAxis);
    WriteVec3(w, vScale);
}

void TransformVertices(vl::Vec3* first, vl::Vec3* end, const W8Transform& t, unsigned flags) {
    if ((flags & (kApplyScale | kApplyRotation | kApplyShift)) == 0)
        return;
    // Each part is multiplied on the right and acts after the earlier ones: x = 3 with scale 2 and
    // shift 1 gives 7, not 8.
    vl::Matrix m = vl::MatrixIdentity();
    if (flags & kApplyScale)
        m = m * vl::MatrixScaling(t.vScale.x, t.vScale.y, t.vScale.z);
    if (flags & kApplyRotation) {
        const vl::Quat q = vl::QuaternionNormalize(vl::QuaternionRotationAxis(t.vRAxis, t.fRAngle));
        m = m * vl::MatrixRotationQuaternion(q);
    }
    if (flags & kApplyShift)
        m = m * vl::MatrixTranslation(t.vShift.x, t.vShift.y, t.vShift.z);
    for (vl::Vec3* p = first; p < end; ++p)
        *p = vl::Vec3TransformCoord(*p, m);
}
