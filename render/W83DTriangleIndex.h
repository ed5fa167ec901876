#pragma once
// A bounding-volume tree over the triangles of one frame of a render item, so a click, a rubber band or a
// floor query tests the few triangles near it instead of every triangle of the scene. Answers are the
// same as those of testing every triangle in order (the nearest hit; on equal distances the lower face).

#include "platform/Math3D.h"
#include "w8/geometry/LargePageAllocator.h"

#include <cstdint>
#include <functional>
#include <vector>

class W83DTriangleIndex {
public:
    struct Triangle {
        vl::Vec3 v[3];
        std::int32_t face = 0;
    };
    struct Box {
        vl::Vec3 lo, hi;
    };
    // Large lists of triangles come from the large-block allocator, like the face reducer's lists.
    using TriangleList = LargeVector<Triangle>;

    // Reads the triangles only (a pick may search them directly while the index is built elsewhere).
    void Build(const TriangleList& triangles);
    bool Empty() const { return m_triangles.empty(); }
    std::size_t Size() const { return m_triangles.size(); }

    // The nearest hit below maxDistance (cull mode as RayTriangleIntersect: 0 both sides, > 0 front only,
    // < 0 back only); cullOf gives the mode of a face. False when nothing nearer was hit.
    bool Raycast(vl::Vec3 origin, vl::Vec3 direction, const std::function<int(std::int32_t face)>& cullOf,
                 float& distance, std::int32_t& face) const;
    // Calls visit for every triangle whose box is not wholly outside one of the planes (normals inward),
    // with inside set when its box lies wholly inside all of them.
    void Frustum(const vl::Plane planes[6],
                 const std::function<void(const Triangle&, bool inside)>& visit) const;

    // Without the tree (a pick while it is being built): the box of each run of kRunLength triangles in
    // their own order, made in one pass, so a ray skips the runs it misses.
    static constexpr std::size_t kRunLength = 32;
    static void BoxRuns(const TriangleList& triangles, std::vector<Box>& runs);
    // The nearest hit below distance, the first of equal ones in the triangles' order: the answer of
    // testing every triangle in turn. With no runs every triangle is tested.
    static bool RaycastInOrder(const TriangleList& triangles, const std::vector<Box>& runs, vl::Vec3 origin,
                               vl::Vec3 direction, const std::function<int(std::int32_t face)>& cullOf,
                               float& distance, std::int32_t& face);

private:
    struct Node {
        vl::Vec3 lo, hi;
        std::int32_t left = -1, right = -1; // children, or -1 for a leaf
        std::int32_t first = 0, count = 0;  // triangles of a leaf
    };
    std::int32_t BuildNode(std::int32_t first, std::int32_t count, int depth);

    TriangleList m_triangles;
    std::vector<Node> m_nodes;
    // Scratch of Build.
    std::vector<std::int32_t> m_order;
    std::vector<vl::Vec3> m_lo, m_hi, m_centre;
};
