/*
 * Answers geometric questions about triangles, planes, rays and lines, without keeping state
 * between calls. Several tests take the signed distances of corners from a plane, set the small
 * ones to 0 and decide by the remaining signs. The triangle pair test rejects by those signs
 * first, then compares intervals along the line shared by both planes, and falls back to a 2D
 * overlap test for coplanar triangles. The frustum test is built on the pair test.
 */
#include "w8/geometry/TriangleTests.h"

#include "w8/geometry/UnitScale.h"

#include <cmath>
#include <utility>

namespace {

float Axis(vl::Vec3 v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Gives exactly 0 for a nearly touching corner, so the later sign products and comparisons with 0
// treat it as on the plane. A tolerance of 0 changes nothing.
float Snap(float d, float tolerance) {
    return std::fabs(d) < tolerance ? 0.0f : d;
}

struct Plane2D {
    int i0, i1;
};

// With the crossing at d/f along the V edge and e/f along the U edge, both must lie in 0..1.
// Comparing d and e with f avoids the division, but needs one set of inequalities for each sign of
// f. Parallel edges give f = 0 and count as not crossing.
bool EdgeEdge(Plane2D p, vl::Vec3 v0, float ax, float ay, vl::Vec3 u0, vl::Vec3 u1) {
    const float bx = Axis(u0, p.i0) - Axis(u1, p.i0), by = Axis(u0, p.i1) - Axis(u1, p.i1);
    const float cx = Axis(v0, p.i0) - Axis(u0, p.i0), cy = Axis(v0, p.i1) - Axis(u0, p.i1);
    const float f = ay * bx - ax * by;
    const float d = by * cx - bx * cy;
    if ((f > 0 && d >= 0 && d <= f) || (f < 0 && d <= 0 && d >= f)) {
        const float e = ax * cy - ay * cx;
        if (f > 0)
            return e >= 0 && e <= f;
        return e <= 0 && e >= f;
    }
    return false;
}

bool EdgeAgainstTriEdges(Plane2D p, vl::Vec3 v0, vl::Vec3 v1, vl::Vec3 u0, vl::Vec3 u1, vl::Vec3 u2) {
    const float ax = Axis(v1, p.i0) - Axis(v0, p.i0), ay = Axis(v1, p.i1) - Axis(v0, p.i1);
    return EdgeEdge(p, v0, ax, ay, u0, u1) || EdgeEdge(p, v0, ax, ay, u1, u2) ||
           EdgeEdge(p, v0, ax, ay, u2, u0);
}

// The point is inside when it lies on the same side of all three edges, so either winding works. A
// point exactly on an edge gives a zero product and counts as outside.
bool PointInTri(Plane2D p, vl::Vec3 v, vl::Vec3 u0, vl::Vec3 u1, vl::Vec3 u2) {
    auto side = [&](vl::Vec3 s, vl::Vec3 e) {
        const float a = Axis(e, p.i1) - Axis(s, p.i1);
        const float b = -(Axis(e, p.i0) - Axis(s, p.i0));
        const float c = -a * Axis(s, p.i0) - b * Axis(s, p.i1);
        return a * Axis(v, p.i0) + b * Axis(v, p.i1) + c;
    };
    const float d0 = side(u0, u1), d1 = side(u1, u2), d2 = side(u2, u0);
    return d0 * d1 > 0 && d0 * d2 > 0;
}

bool CoplanarOverlap(vl::Vec3 n, vl::Vec3 v0, vl::Vec3 v1, vl::Vec3 v2, vl::Vec3 u0, vl::Vec3 u1,
                     vl::Vec3 u2) {
    // Drops the axis where the normal is largest, which keeps the projected triangles from
    // collapsing to a line. A normal of (0, 0, 1) keeps x and y.
    const float a0 = std::fabs(n.x), a1 = std::fabs(n.y), a2 = std::fabs(n.z);
    Plane2D p;
    if (a0 > a1)
        p = a0 > a2 ? Plane2D{1, 2} : Plane2D{0, 1};
    else
        p = a2 > a1 ? Plane2D{0, 1} : Plane2D{0, 2};
    // When no edges cross, one triangle contains the other or they are apart, so testing a single
    // corner of each is enough.
    return EdgeAgainstTriEdges(p, v0, v1, u0, u1, u2) || EdgeAgainstTriEdges(p, v1, v2, u0, u1, u2) ||
           EdgeAgainstTriEdges(p, v2, v0, u0, u1, u2) || PointInTri(p, v0, u0, u1, u2) ||
           PointInTri(p, u0, v0, v1, v2);
}

// The interval of a triangle on the intersection line, from its projected corners and plane distances.
// False when all three distances are 0 (the triangle lies in the other plane).
bool Interval(float p0, float p1, float p2, float d0, float d1, float d2, float& a, float& b) {
    // q0 is the corner on its own side of the plane; a and b are where its two edges reach
    // distance 0. With q0 = 0, q1 = 4, e0 = 1 and e1 = -3, a is 1.
    auto isect = [&](float q0, float q1, float q2, float e0, float e1, float e2) {
        a = q0 + (q1 - q0) * (e0 / (e0 - e1));
        b = q0 + (q2 - q0) * (e0 / (e0 - e2));
    };
    // Each branch passes first a corner whose distance differs from both others, so neither
    // divisor in isect is 0. Distances 0, 2, 3 take the third branch and give the single point p0.
    if (d0 * d1 > 0)
        isect(p2, p0, p1, d2, d0, d1);
    else if (d0 * d2 > 0)
        isect(p1, p0, p2, d1, d0, d2);
    else if (d1 * d2 > 0 || d0 != 0)
        isect(p0, p1, p2, d0, d1, d2);
    else if (d1 != 0)
        isect(p1, p0, p2, d1, d0, d2);
    else if (d2 != 0)
        isect(p2, p0, p1, d2, d0, d1);
    else
        return false;
    if (a > b)
        std::swap(a, b);
    return true;
}

} // namespace

// Returns 0 when the triangles meet. 1 or -1 means U lies wholly on the positive or negative side
// of V's plane, 2 or -2 the same for V against U's plane, 3 that their intervals are disjoint, and
// 4 that they are coplanar without overlap.
int TriangleTriangleIntersect(vl::Vec3 v0, vl::Vec3 v1, vl::Vec3 v2, vl::Vec3 u0, vl::Vec3 u1, vl::Vec3 u2,
                              float tolerance) {
    const vl::Plane p1 = vl::PlaneFromPoints(v0, v1, v2);
    const float du0 = Snap(vl::PlaneDotCoord(p1, u0), tolerance);
    const float du1 = Snap(vl::PlaneDotCoord(p1, u1), tolerance);
    const float du2 = Snap(vl::PlaneDotCoord(p1, u2), tolerance);
    if (du0 * du1 > 0 && du0 * du2 > 0)
        return du0 < 0 ? -1 : 1;
    const vl::Plane p2 = vl::PlaneFromPoints(u0, u1, u2);
    const float dv0 = Snap(vl::PlaneDotCoord(p2, v0), tolerance);
    const float dv1 = Snap(vl::PlaneDotCoord(p2, v1), tolerance);
    const float dv2 = Snap(vl::PlaneDotCoord(p2, v2), tolerance);
    if (dv0 * dv1 > 0 && dv0 * dv2 > 0)
        return dv0 < 0 ? -2 : 2;
    const vl::Vec3 n1{p1.a, p1.b, p1.c}, n2{p2.a, p2.b, p2.c};
    const vl::Vec3 d = vl::Vec3Cross(n1, n2);
    // Corners are compared by one coordinate instead of by position along the line, which keeps
    // their order. The largest component of the direction is taken because the line moves most
    // along that axis: (1, -5, 2) picks y.
    int index = 0;
    float best = std::fabs(d.x);
    if (std::fabs(d.y) > best)
        best = std::fabs(d.y), index = 1;
    if (std::fabs(d.z) > best)
        index = 2;
    float a1, b1, a2, b2;
    // All distances of either triangle at 0 means both lie in one plane (within the tolerance).
    if (!Interval(Axis(v0, index), Axis(v1, index), Axis(v2, index), dv0, dv1, dv2, a1, b1) ||
        !Interval(Axis(u0, index), Axis(u1, index), Axis(u2, index), du0, du1, du2, a2, b2))
        return CoplanarOverlap(n1, v0, v1, v2, u0, u1, u2) ? 0 : 4;
    // The comparisons are strict, so intervals that share just an endpoint count as meeting.
    if (b1 < a2 || b2 < a1)
        return 3;
    return 0;
}

// Mode 0 accepts a hit from either side. A positive mode accepts only rays running against the
// normal e1 x e2, for which det is positive. The distance is in multiples of dir's length and
// stays unwritten when a test before the division rejects the ray.
bool RayTriangleIntersect(vl::Vec3 origin, vl::Vec3 dir, vl::Vec3 v0, vl::Vec3 v1, vl::Vec3 v2, int mode,
                          float& distance) {
    constexpr float kEps = 1e-6f;
    const vl::Vec3 e1 = v1 - v0, e2 = v2 - v0;
    const vl::Vec3 p = vl::Vec3Cross(dir, e2);
    const float det = vl::Vec3Dot(e1, p);
    const vl::Vec3 t = origin - v0;
    const vl::Vec3 q = vl::Vec3Cross(t, e1);
    const float u = vl::Vec3Dot(t, p), v = vl::Vec3Dot(dir, q);
    if (mode == 0) {
        if (det > -kEps && det < kEps)
            return false;
        const float uu = u / det;
        if (uu < 0 || uu > 1)
            return false;
        const float vv = v / det;
        if (vv < 0 || uu + vv > 1)
            return false;
    } else if (mode > 0) {
        // u and v are still scaled by det here, so they are compared with det instead of 1.
        if (det < kEps || u < 0 || u > det || v < 0 || u + v > det)
            return false;
    } else {
        if (det > kEps || u > 0 || u < det || v > 0 || u + v < det)
            return false;
    }
    distance = vl::Vec3Dot(e2, q) / det;
    // A hit behind the origin returns false, although distance has been written by then.
    return distance >= 0;
}

// Corners on the plane fit either side, so a triangle that only touches it is not reported as
// crossing. One lying entirely in the plane gives 1, because that test comes first.
int ClassifyTriangleAgainstPlane(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, const vl::Plane& plane,
                                 float tolerance) {
    const float da = Snap(vl::PlaneDotCoord(plane, a), tolerance);
    const float db = Snap(vl::PlaneDotCoord(plane, b), tolerance);
    const float dc = Snap(vl::PlaneDotCoord(plane, c), tolerance);
    if (da >= 0 && db >= 0 && dc >= 0)
        return 1;
    if (da <= 0 && db <= 0 && dc <= 0)
        return -1;
    return 0;
}

// The return value tells what out holds: 0 nothing, 1 a segment in out[0] and out[1], 2 a single
// touching corner in out[0], 3 the whole triangle. Entries beyond that are left as they were. The
// code tells the side, 2 for positive and 0 for negative, or for a real cut which corners are
// separated.
int SplitTriangleByPlane(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, const vl::Plane& plane, float tolerance,
                         vl::Vec3 out[3], int& code) {
    const float da = Snap(vl::PlaneDotCoord(plane, a), tolerance);
    const float db = Snap(vl::PlaneDotCoord(plane, b), tolerance);
    const float dc = Snap(vl::PlaneDotCoord(plane, c), tolerance);
    if (da >= 0 && db >= 0 && dc >= 0)
        code = 2;
    else if (da <= 0 && db <= 0 && dc <= 0)
        code = 0;
    else
        code = 1;
    // Code 1 is provisional: corners on both sides lead to a branch below that replaces it with 4
    // to 15.
    auto sign = [](float d) { return d > 0 ? 1 : d < 0 ? -1 : 0; };
    const int sa = sign(da), sb = sign(db), sc = sign(dc);
    // Called only for corners on opposite sides, so the divisor is not 0. Distances 1 and -3 cut a
    // quarter of the way from x to y.
    auto cut = [](vl::Vec3 x, vl::Vec3 y, float dx, float dy) { return x + (y - x) * (dx / (dx - dy)); };
    const int zeros = (sa == 0) + (sb == 0) + (sc == 0);
    if (zeros == 3) {
        out[0] = a, out[1] = b, out[2] = c;
        return 3;
    }
    if (zeros == 2) {
        int k = 0;
        if (sa == 0)
            out[k++] = a;
        if (sb == 0)
            out[k++] = b;
        if (sc == 0)
            out[k++] = c;
        return 1;
    }
    if (zeros == 0) {
        if (sa == sb && sb == sc)
            return 0;
        // A's sign picks the even or odd code in all three branches. Codes 4 and 6 thus have the
        // lone corner on the negative side, but 8 has it on the positive side.
        if (sa == sb) { // C alone
            out[0] = cut(b, c, db, dc), out[1] = cut(a, c, da, dc);
            code = sa > 0 ? 4 : 5;
        } else if (sa == sc) { // B alone
            out[0] = cut(a, b, da, db), out[1] = cut(b, c, db, dc);
            code = sa > 0 ? 6 : 7;
        } else { // A alone
            out[0] = cut(a, c, da, dc), out[1] = cut(a, b, da, db);
            code = sa > 0 ? 8 : 9;
        }
        return 1;
    }
    // One corner on the plane.
    if (sa == 0) {
        // With B and C on one side the plane only touches A; otherwise it runs through A and cuts
        // BC. The next two branches do the same for B and C.
        if (sb == sc) {
            out[0] = a;
            return 2;
        }
        out[0] = cut(b, c, db, dc), out[1] = a;
        code = sb > 0 ? 10 : 11;
    } else if (sb == 0) {
        if (sa == sc) {
            out[0] = b;
            return 2;
        }
        out[0] = cut(a, c, da, dc), out[1] = b;
        code = sa > 0 ? 12 : 13;
    } else {
        if (sa == sb) {
            out[0] = c;
            return 2;
        }
        out[0] = cut(a, b, da, db), out[1] = c;
        code = sa > 0 ? 14 : 15;
    }
    return 1;
}

// Uses the cross product of the edges as the normal, left at its raw length.
vl::Vec2 TexCoordAtPoint(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, vl::Vec2 uvA, vl::Vec2 uvB, vl::Vec2 uvC,
                         vl::Vec3 p) {
    const vl::Vec3 u = b - a, v = c - a;
    return TexCoordAtPoint(a, b, c, uvA, uvB, uvC, p,
                           {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x});
}

vl::Vec2 TexCoordAtPoint(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, vl::Vec2 uvA, vl::Vec2 uvB, vl::Vec2 uvC,
                         vl::Vec3 p, vl::Vec3 n) {
    int k = 0;
    float best = std::fabs(n.x);
    if (std::fabs(n.y) > best)
        best = std::fabs(n.y), k = 1;
    if (std::fabs(n.z) > best)
        best = std::fabs(n.z), k = 2;
    // No axis within about 89.94 degrees of the normal, or no normal: the distance-weighted mean.
    if (!(best * best >= 1e-6f * (n.x * n.x + n.y * n.y + n.z * n.z)) || best == 0) {
        const float da = vl::Vec3Length(p - a), db = vl::Vec3Length(p - b), dc = vl::Vec3Length(p - c);
        const float sum = da + db + dc;
        // The sum is 0 only if all three corners coincide with p, and dividing by it would fail.
        if (sum == 0)
            return uvA;
        return (uvA * da + uvB * db + uvC * dc) / sum;
    }
    // Along the normal onto the plane of the other two axes (its length does not matter), where
    // r = s e1 + t e2 is solved.
    const float inverse = 1.0f / Axis(n, k);
    const int i0 = k == 0 ? 1 : 0, i1 = k == 2 ? 1 : 2;
    auto project = [&](vl::Vec3 w) {
        const float along = Axis(w, k) * inverse;
        return vl::Vec2{Axis(w, i0) - Axis(n, i0) * along, Axis(w, i1) - Axis(n, i1) * along};
    };
    // r starts at b while both edges start at a, which is why the result is built up from uvB. For
    // p = a, r is -e1, so s = -1 and t = 0 give uvA. Points outside the triangle are extrapolated,
    // not clamped.
    const vl::Vec2 r = project(p - b), e1 = project(b - a), e2 = project(c - a);
    const float det = e1.x * e2.y - e2.x * e1.y;
    if (det == 0)
        return uvB;
    const float s = (r.x * e2.y - e2.x * r.y) / det, t = (e1.x * r.y - r.x * e1.y) / det;
    return uvB + (uvB - uvA) * s + (uvC - uvA) * t;
}

// Treats the line as endless in both directions, so t may be negative. The parallel test depends
// on the lengths of d and n, and out is unchanged when it fails. From z = 5 along (0, 0, -1), with
// n = (0, 0, 1) and planeD = -2, t is 3 and z becomes 2.
bool IntersectLinePlane(vl::Vec3 p, vl::Vec3 d, vl::Vec3 n, float planeD, vl::Vec3& out) {
    const float den = vl::Vec3Dot(d, n);
    if (std::fabs(den) < GeomEpsilonSmall())
        return false;
    const float t = -(vl::Vec3Dot(p, n) + planeD) / den;
    out = p + d * t;
    return true;
}

// Finds the point of the first line nearest to the second. For parallel lines every point is
// equally near, so p1 itself is taken.
vl::Vec3 ClosestPointOnLine(vl::Vec3& out, vl::Vec3 p1, vl::Vec3 d1, vl::Vec3 p2, vl::Vec3 d2) {
    const float a = vl::Vec3Dot(d1, d1), b = vl::Vec3Dot(d1, d2), c = vl::Vec3Dot(d2, d2);
    const vl::Vec3 w = p1 - p2;
    const float den = a * c - b * b;
    const float s = den < GeomEpsilonSmall() ? 0.0f : (b * vl::Vec3Dot(d2, w) - c * vl::Vec3Dot(d1, w)) / den;
    out = p1 + d1 * s;
    return out;
}

// Inside is the non-negative side of each plane, and a point may lie up to the tolerance beyond
// it.
bool IsPointInsidePlanes(vl::Vec3 p, const vl::Plane planes[6], float tolerance) {
    for (int i = 0; i < 6; ++i)
        if (vl::PlaneDotCoord(planes[i], p) < -tolerance)
            return false;
    return true;
}

bool TriangleCrossesFrustumSides(vl::Vec3 v0, vl::Vec3 v1, vl::Vec3 v2, const vl::Vec3 c[8],
                                 float tolerance) {
    static constexpr int kSides[4][3] = {{7, 4, 0}, {1, 5, 6}, {2, 6, 7}, {0, 4, 5}};
    // Nonzero results of either sign mean apart, so only 0 counts as a crossing.
    for (const auto& s : kSides)
        if (TriangleTriangleIntersect(v0, v1, v2, c[s[0]], c[s[1]], c[s[2]], tolerance) == 0)
            return true;
    return false;
}
