#pragma once
// A convex hull made ready for the separating-axis test against many boxes: the axes that do not depend on
// the box (the hull's face normals and the cross products of the box's axes with its edges) are normalised,
// and the hull's extent along each of them is worked out, once. Overlaps then gives for any box exactly
// what W8Box::OverlapsConvexHull gives for it.

#include "w8/geometry/W8Box.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class W8ConvexHull {
public:
    // The points, face normals (x, y, z of each plane; d is ignored) and edges as pairs of point indices;
    // edges naming missing points are skipped. Nothing is kept of the arrays.
    W8ConvexHull(const vl::Vec3* points, std::size_t pointCount, const vl::Plane* axes, std::size_t axisCount,
                 const std::uint16_t (*edges)[2], std::size_t edgeCount);
    bool Overlaps(const W8Box& box) const;

private:
    struct Axis {
        vl::Vec3 direction; // normalised
        vl::Vec3 size;      // the direction's components without their signs
        float low = 0;      // the points' extent along it
        float high = 0;
    };
    void AddAxis(const vl::Vec3* points, std::size_t pointCount, vl::Vec3 axis);

    // A hull without points, or whose points have no number on an axis, overlaps nothing.
    bool m_none = false;
    // The lowest and highest coordinate of the points on each box axis.
    float m_low[3] = {};
    float m_high[3] = {};
    std::vector<Axis> m_axes;
};
