/*
 * Offers free functions for rotations, triangle measures, points on lines and segments, and
 * growing a face selection. The rotation functions go through unit quaternions, and
 * RotationBetweenVectors takes its axis and angle from AxisAngleBetweenVectors. No state is
 * shared, and results come back by value or in the reference arguments.
 */
#include "w8/geometry/VectorHelpers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

void AxisAngleBetweenVectors(vl::Vec3 a, vl::Vec3 b, vl::Vec3& axis, float& angle) {
    a = vl::Vec3Normalize(a);
    b = vl::Vec3Normalize(b);
    // Rounding can lift the dot product of two unit vectors just above 1, where acos would give
    // NaN.
    angle = std::acos(std::clamp(vl::Vec3Dot(a, b), -1.0f, 1.0f));
    axis = vl::Vec3Normalize(vl::Vec3Cross(a, b));
}

void ComposeAxisAngleRotation(vl::Vec3& axis, float& angle, vl::Vec3 axis2, float angle2) {
    const vl::Quat q1 = vl::QuaternionNormalize(vl::QuaternionRotationAxis(axis, angle));
    const vl::Quat q2 = vl::QuaternionNormalize(vl::QuaternionRotationAxis(axis2, angle2));
    // The first rotation is the left operand; swapping the operands would apply the rotations in
    // the other order.
    const vl::Quat q = vl::QuaternionNormalize(vl::QuaternionMultiply(q1, q2));
    vl::QuaternionToAxisAngle(q, axis, angle);
    axis = vl::Vec3Normalize(axis);
}

void RotateVectorAxisAngle(vl::Vec3 axis, float angle, vl::Vec3& v) {
    const vl::Quat q = vl::QuaternionNormalize(vl::QuaternionRotationAxis(axis, angle));
    v = vl::Vec3TransformCoord(v, vl::MatrixRotationQuaternion(q));
}

vl::Matrix RotationBetweenVectors(vl::Vec3 from, vl::Vec3 to, vl::Vec3 centre) {
    vl::Vec3 axis;
    float angle = 0;
    AxisAngleBetweenVectors(from, to, axis, angle);
    const vl::Quat q = vl::QuaternionNormalize(vl::QuaternionRotationAxis(axis, angle));
    // Only the rotation and its centre are given, so centre itself stays where it is.
    return vl::MatrixTransformation(nullptr, nullptr, nullptr, &centre, &q, nullptr);
}

vl::Vec3 TrianglePlaneNormal(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2) {
    // The winding sets the direction: swapping two corners flips the normal.
    return vl::Vec3Normalize(vl::Vec3Cross(p1 - p0, p2 - p0));
}

float TriangleArea(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, bool area) {
    const float a = vl::Vec3Length(p1 - p0);
    const float b = vl::Vec3Length(p2 - p1);
    const float c = vl::Vec3Length(p0 - p2);
    // Sides 3, 4 and 5 give s = 6 and sq = 6 * 3 * 2 * 1 = 36, hence an area of 6.
    const double s = (double(a) + b + c) / 2.0;
    double sq = s * (s - a) * (s - b) * (s - c);
    if (!area)
        return float(sq);
    // Rounding can make a degenerate triangle's product slightly negative.
    return float(std::sqrt(std::max(sq, 0.0)));
}

float FaceSlope(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, bool absolute) {
    const float y = TrianglePlaneNormal(p0, p1, p2).y;
    return absolute ? std::fabs(y) : y;
}

vl::Vec3 PointAtHeight(vl::Vec3 p, vl::Vec3 q, float h) {
    // With p.y = 10, q.y = 20 and h = 15 the factor is -5 / -10 = 0.5. The two heights must
    // differ, as their difference is the divisor; an h outside them extrapolates the line.
    vl::Vec3 r = p + (q - p) * ((p.y - h) / (p.y - q.y));
    // Set outright, so that rounding in the interpolation cannot move the point off the height.
    r.y = h;
    return r;
}

float PointDistance(vl::Vec3 p, vl::Vec3 q) {
    const vl::Vec3 d = p - q;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

bool PointOnSegment(vl::Vec3 a, vl::Vec3 b, vl::Vec3 q, float tolerance, float& fraction) {
    const float aq = PointDistance(a, q);
    const float bq = PointDistance(b, q);
    if (aq < tolerance || bq < tolerance)
        return false;
    const vl::Vec3 ab = b - a;
    const float len = vl::Vec3Length(ab);
    if (len == 0)
        return false;
    // The cross product's length is the area of a parallelogram on ab, so dividing by the base
    // leaves the height. For a = (0,0,0), b = (10,0,0) and q = (4,3,0) that is 30 / 10 = 3.
    const float lineDistance = vl::Vec3Length(vl::Vec3Cross(ab, q - a)) / len;
    if (lineDistance > tolerance)
        return false;
    // A negative product means that q projects beyond that end of the segment.
    if (vl::Vec3Dot(q - a, ab) < 0 || vl::Vec3Dot(q - b, a - b) < 0)
        return false;
    fraction = aq / len;
    return true;
}

float RadiansToDegrees(float angle) {
    constexpr float kTwoPi = 6.2831855f;
    // Truncation goes toward zero, so the sign survives: 7 radians become about 41 degrees and -7
    // about -41.
    angle -= std::trunc(angle / kTwoPi) * kTwoPi;
    return angle * 57.295776f;
}

void AddEdgeNeighbourFaces(std::vector<std::int32_t>& faces,
                           const std::vector<std::array<std::int32_t, 3>>& triples) {
    // The binary search below needs this order.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    std::set<std::pair<std::int32_t, std::int32_t>> wanted; // reversed edges of the listed faces
    for (std::int32_t f : faces) {
        // An index outside the mesh adds no edges but stays in the list.
        if (f < 0 || std::size_t(f) >= triples.size())
            continue;
        const auto& t = triples[std::size_t(f)];
        // Neighbours with the same winding run along a shared edge in opposite directions. Face
        // (1, 2, 3) therefore asks for the edges (2,1), (3,2) and (1,3).
        for (int k = 0; k < 3; ++k)
            wanted.insert({t[std::size_t((k + 1) % 3)], t[std::size_t(k)]});
    }
    // Collected apart so that faces stays sorted during the search, and so that one call grows the
    // selection by a single ring.
    std::vector<std::int32_t> added;
    for (std::size_t f = 0; f < triples.size(); ++f) {
        if (std::binary_search(faces.begin(), faces.end(), std::int32_t(f)))
            continue;
        const auto& t = triples[f];
        for (int k = 0; k < 3; ++k) {
            if (wanted.count({t[std::size_t(k)], t[std::size_t((k + 1) % 3)]})) {
                added.push_back(std::int32_t(f));
                // A face sharing several edges is added once.
                break;
            }
        }
    }
    faces.insert(faces.end(), added.begin(), added.end());
}
