/*
 * Builds, compares and reshapes axis-aligned boxes, working directly on the two corners. Most
 * operations are per-axis minimum and maximum steps, and none of them checks first that min lies
 * below max. The triangle test subdivides recursively, while the hull test is handed to
 * W8ConvexHull.
 */
#include "w8/geometry/W8Box.h"

#include "w8/geometry/W8ConvexHull.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void W8Box::FromTriangle(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2) {
    min = vl::Vec3Minimize(vl::Vec3Minimize(p0, p1), p2);
    max = vl::Vec3Maximize(vl::Vec3Maximize(p0, p1), p2);
}

void W8Box::FromPoints(const void* first, const void* end, std::size_t stride) {
    const auto* p = static_cast<const unsigned char*>(first);
    const auto* e = static_cast<const unsigned char*>(end);
    // An empty range leaves the box as it was, and a zero stride would never reach the end.
    if (stride == 0 || p >= e)
        return;
    vl::Vec3 v;
    // Copied bytewise, since a stride of any size may leave the vector unaligned. Only the start
    // of a record is compared with end, so a whole vector must be readable there.
    std::memcpy(&v, p, sizeof v);
    min = max = v;
    for (p += stride; p < e; p += stride) {
        std::memcpy(&v, p, sizeof v);
        min = vl::Vec3Minimize(min, v);
        max = vl::Vec3Maximize(max, v);
    }
}

bool W8Box::Contains(const W8Box& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && o.max.x <= max.x && o.max.y <= max.y &&
           o.max.z <= max.z;
}

bool W8Box::Intersects(const W8Box& o) const {
    // Boxes that merely share a face count as intersecting.
    return min.x <= o.max.x && min.y <= o.max.y && min.z <= o.max.z && o.min.x <= max.x && o.min.y <= max.y &&
           o.min.z <= max.z;
}

bool W8Box::ContainsPointStrict(vl::Vec3 p) const {
    // Points on a face are outside, so a box that is flat on some axis contains nothing.
    return min.x < p.x && p.x < max.x && min.y < p.y && p.y < max.y && min.z < p.z && p.z < max.z;
}

float W8Box::GetVolume() const {
    // Edge lengths carry no sign, so the volume does not reveal a box whose min exceeds its max.
    const float a = vl::Vec3Length(vl::Vec3{max.x, min.y, min.z} - min);
    const float b = vl::Vec3Length(vl::Vec3{min.x, max.y, min.z} - min);
    const float c = vl::Vec3Length(vl::Vec3{min.x, min.y, max.z} - min);
    return a * b * c;
}

void W8Box::IntersectWith(const W8Box& o) {
    // Boxes that are apart leave min above max: 0..1 with 2..3 on one axis gives min 2 and max 1.
    max = vl::Vec3Minimize(max, o.max);
    min = vl::Vec3Maximize(min, o.min);
}

bool W8Box::UniteIfIntersecting(const W8Box& o) {
    if (!Intersects(o))
        return false;
    // Both corners of each box enter both extremes, so the united box has its corners in order.
    const vl::Vec3 lo = vl::Vec3Minimize(vl::Vec3Minimize(min, max), vl::Vec3Minimize(o.min, o.max));
    const vl::Vec3 hi = vl::Vec3Maximize(vl::Vec3Maximize(min, max), vl::Vec3Maximize(o.min, o.max));
    min = lo;
    max = hi;
    return true;
}

void W8Box::Inflate(float d) {
    // A negative d shrinks the box and can push min past max.
    min -= vl::Vec3{d, d, d};
    max += vl::Vec3{d, d, d};
}

W8Box W8Box::ExpandedToPoint(vl::Vec3 p) const {
    W8Box b = *this;
    b.min = vl::Vec3Minimize(b.min, p);
    b.max = vl::Vec3Maximize(b.max, p);
    return b;
}

bool W8Box::TouchesTriangle(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, float maxEdge) const {
    // Recursion depth is bounded by how often the longest edge can halve before dropping below maxEdge;
    // a non-positive or non-finite limit would never end, so those test the centroid only.
    const float e01 = vl::Vec3Length(p0 - p1);
    const float e12 = vl::Vec3Length(p1 - p2);
    const float e20 = vl::Vec3Length(p2 - p0);
    const bool splittable = maxEdge > 0 && e01 < 1e30f && e12 < 1e30f && e20 < 1e30f;
    if (splittable && (e01 > maxEdge || e12 > maxEdge || e20 > maxEdge)) {
        // The longest edge is halved, which keeps the pieces from becoming ever thinner. With
        // maxEdge 1, an edge of 3 goes to 1.5 and then 0.75.
        int edge; // 0: p0-p1, 1: p1-p2, 2: p2-p0
        if (e01 > e12)
            edge = e01 > e20 ? 0 : 2;
        else
            edge = e12 > e20 ? 1 : 2;
        if (edge == 0) {
            const vl::Vec3 m = (p0 + p1) * 0.5f;
            // The two halves cover the whole triangle, and the search stops at the first hit.
            return TouchesTriangle(p0, m, p2, maxEdge) || TouchesTriangle(m, p1, p2, maxEdge);
        }
        if (edge == 1) {
            const vl::Vec3 m = (p1 + p2) * 0.5f;
            return TouchesTriangle(p0, p1, m, maxEdge) || TouchesTriangle(p0, m, p2, maxEdge);
        }
        const vl::Vec3 m = (p2 + p0) * 0.5f;
        return TouchesTriangle(p0, p1, m, maxEdge) || TouchesTriangle(m, p1, p2, maxEdge);
    }
    return ContainsPointStrict((p0 + p1 + p2) / 3.0f);
}

bool W8Box::OverlapsConvexHull(const vl::Vec3* points, std::size_t count, const vl::Plane* axes,
                               std::size_t axisCount, const std::uint16_t (*edges)[2],
                               std::size_t edgeCount) const {
    // The hull is prepared anew on each call; for many boxes against one hull, keep a W8ConvexHull
    // instead.
    return W8ConvexHull(points, count, axes, axisCount, edges, edgeCount).Overlaps(*this);
}
