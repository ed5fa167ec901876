#pragma once
// A bounding-volume hierarchy over terrain triangles for the shadow rays of the static lighting. It
// answers one question: does a ray hit the front side of any triangle before a given distance? The
// triangle test is the same one the direct search uses, and node boxes are widened a little so that
// rounding can never cull a triangle the direct search would hit: both give the same shadows.

#include "platform/Math3D.h"

#include <cstdint>
#include <vector>

struct ShadowTriangle {
    vl::Vec3 v0, v1, v2;
    std::int32_t mesh = 0;
    std::int32_t a = 0, b = 0, c = 0; // vertex indices inside the mesh
};

class ShadowRayIndex {
public:
    void Build(std::vector<ShadowTriangle> triangles);
    bool Empty() const { return m_triangles.empty(); }
    // True when the ray from origin along the unit direction hits, at a distance t with 0 <= t < limit,
    // the front side of a triangle. Triangles of mesh skipMesh that use vertex skipVertex are left out,
    // and with a mask only triangles of meshes whose entry is set count.
    bool Occluded(vl::Vec3 origin, vl::Vec3 direction, float limit, std::int32_t skipMesh,
                  std::int32_t skipVertex, const std::vector<char>* meshMask) const;

private:
    struct Node {
        vl::Vec3 min, max;
        std::uint32_t first = 0; // first triangle (leaf) or right child (inner)
        std::uint32_t count = 0; // 0 for an inner node; its left child follows it
    };
    std::uint32_t BuildNode(std::uint32_t first, std::uint32_t count, std::vector<vl::Vec3>& centres);

    std::vector<ShadowTriangle> m_triangles;
    std::vector<Node> m_nodes;
};
