/*
 * Tests boxes against a convex hull by looking for an axis on which the two are apart. The
 * constructor projects the points onto each candidate axis and keeps just the extents, so Overlaps
 * needs only the box. It tries the cheap coordinate extents first and then the stored axes,
 * leaving at the first gap.
 */
#include "w8/geometry/W8ConvexHull.h"

#include <algorithm>
#include <cmath>

W8ConvexHull::W8ConvexHull(const vl::Vec3* points, std::size_t pointCount, const vl::Plane* axes,
                           std::size_t axisCount, const std::uint16_t (*edges)[2], std::size_t edgeCount) {
    // Returning here also protects AddAxis, which reads the first point unconditionally.
    if (pointCount == 0) {
        m_none = true;
        return;
    }
    // A coordinate that is not a number lies on neither side of a box's face, so it is left out of the
    // extent; an axis on which every point lacks a number keeps the hull off every box.
    for (int a = 0; a < 3; ++a) {
        bool any = false;
        for (std::size_t i = 0; i < pointCount; ++i) {
            const float v = a == 0 ? points[i].x : a == 1 ? points[i].y : points[i].z;
            if (std::isnan(v))
                continue;
            m_low[a] = any ? std::min(m_low[a], v) : v;
            m_high[a] = any ? std::max(m_high[a], v) : v;
            any = true;
        }
        m_none = m_none || !any;
    }
    // Room for the face normals and for three cross products per edge.
    m_axes.reserve(axisCount + 3 * edgeCount);
    for (std::size_t i = 0; i < axisCount; ++i)
        AddAxis(points, pointCount, {axes[i].a, axes[i].b, axes[i].c});
    static constexpr vl::Vec3 kBoxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const vl::Vec3& boxAxis : kBoxAxes)
        for (std::size_t e = 0; e < edgeCount; ++e) {
            if (edges[e][0] >= pointCount || edges[e][1] >= pointCount)
                continue;
            AddAxis(points, pointCount, vl::Vec3Cross(boxAxis, points[edges[e][0]] - points[edges[e][1]]));
        }
}

void W8ConvexHull::AddAxis(const vl::Vec3* points, std::size_t pointCount, vl::Vec3 axis) {
    Axis a;
    // An edge parallel to a box axis gives a zero cross product; with a zero direction all
    // projections are 0, and such an axis separates nothing.
    a.direction = vl::Vec3Normalize(axis);
    a.size = {std::fabs(a.direction.x), std::fabs(a.direction.y), std::fabs(a.direction.z)};
    a.low = a.high = vl::Vec3Dot(points[0], a.direction);
    for (std::size_t i = 1; i < pointCount; ++i) {
        const float p = vl::Vec3Dot(points[i], a.direction);
        a.low = std::min(a.low, p);
        a.high = std::max(a.high, p);
    }
    m_axes.push_back(a);
}

bool W8ConvexHull::Overlaps(const W8Box& box) const {
    if (m_none)
        return false;
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    // Written as negated comparisons so that a NaN in the box also counts as apart. Equal values
    // pass, so touching is overlap.
    for (int a = 0; a < 3; ++a)
        if (!(m_low[a] <= hi[a]) || !(m_high[a] >= lo[a]))
            return false;
    const vl::Vec3 centre = box.GetCenter(), half = box.GetSize() * 0.5f;
    for (const Axis& axis : m_axes) {
        const float c = vl::Vec3Dot(centre, axis.direction);
        // The box's half-width along the axis: half sizes (1, 2, 3) and direction (0.6, 0, 0.8)
        // give 0.6 + 2.4 = 3. Absolute components make it the reach of the farthest corner.
        const float r = half.x * axis.size.x + half.y * axis.size.y + half.z * axis.size.z;
        if (axis.low > c + r || c - r > axis.high)
            return false;
    }
    return true;
}
