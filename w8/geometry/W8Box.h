#pragma once
// An axis-aligned box (24 bytes: min, max). Valid when min <= max per axis; nothing enforces it.

#include "platform/Math3D.h"

#include <cstddef>
#include <cstdint>

struct W8Box {
    vl::Vec3 min{};
    vl::Vec3 max{};

    void FromTriangle(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2);
    // Points at first + k * stride bytes below end.
    void FromPoints(const void* first, const void* end, std::size_t stride);
    bool Contains(const W8Box& other) const;
    bool Intersects(const W8Box& other) const;
    bool ContainsPointStrict(vl::Vec3 p) const;
    vl::Vec3 GetCenter() const { return (min + max) * 0.5f; }
    vl::Vec3 GetSize() const { return max - min; }
    float GetVolume() const;
    void IntersectWith(const W8Box& other);
    bool UniteIfIntersecting(const W8Box& other);
    void Inflate(float d);
    W8Box ExpandedToPoint(vl::Vec3 p) const;
    // Separating-axis test against a convex hull: its points, its face normals (x, y, z of each plane; d
    // is ignored) and its edges as pairs of point indices. Edges naming missing points are skipped.
    bool OverlapsConvexHull(const vl::Vec3* points, std::size_t pointCount, const vl::Plane* axes,
                            std::size_t axisCount, const std::uint16_t (*edges)[2],
                            std::size_t edgeCount) const;
    // Whether the box touches the triangle, halving edges longer than maxEdge and testing centroids.
    bool TouchesTriangle(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, float maxEdge) const;
};
