/*
 * Fills the gap between two transforms with evenly spaced ones; the two ends themselves are not in
 * the result, and a count of zero or less gives an empty list.
 */
#include "w8/models/TransformInterpolation.h"

#include <cmath>

std::vector<W8Transform> InterpolateTransforms(const W8Transform& a, const W8Transform& b, int count) {
    std::vector<W8Transform> out;
    if (count <= 0)
        return out;
    const vl::Quat qa = vl::QuaternionNormalize(vl::QuaternionRotationAxis(a.vRAxis, a.fRAngle));
    const vl::Quat qb = vl::QuaternionNormalize(vl::QuaternionRotationAxis(b.vRAxis, b.fRAngle));
    for (int j = 1; j <= count; ++j) {
        // With count 3, t takes the values 0.25, 0.5 and 0.75.
        const float t = float(j) / float(count + 1);
        W8Transform r;
        r.vShift = a.vShift + (b.vShift - a.vShift) * t;
        r.vScale = a.vScale + (b.vScale - a.vScale) * t;
        const vl::Quat q = vl::QuaternionNormalize(vl::QuaternionSlerp(qa, qb, t));
        vl::Vec3 axis;
        float angle = 0;
        vl::QuaternionToAxisAngle(q, axis, angle);
        r.vRAxis = vl::Vec3Normalize(axis);
        r.fRAngle = angle;
        out.push_back(r);
    }
    return out;
}
