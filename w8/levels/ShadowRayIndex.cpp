/*
 * Answers whether anything blocks a ray, using a tree of bounding boxes over triangles. Building
 * sorts the triangles so that each leaf covers one contiguous run, and stores the nodes parent
 * first, with the left child directly after its parent. A query walks the tree with a small stack,
 * drops boxes the ray misses and stops at the first accepted hit. It changes nothing in the index,
 * but Build must have run first, or nothing is ever blocked.
 */
#include "w8/levels/ShadowRayIndex.h"

#include "w8/geometry/TriangleTests.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr std::uint32_t kLeafSize = 4;

float Axis(const vl::Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Narrows the range 0 to limit by the ray's entry and exit on each axis. Distances are multiples
// of the direction vector: from x = 0 with direction 2, a box from 4 to 6 is crossed between 2 and
// 3.
bool RayHitsBox(const vl::Vec3& origin, const vl::Vec3& inverse, float limit, const vl::Vec3& mn,
                const vl::Vec3& mx) {
    float t0 = 0, t1 = limit;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Axis(origin, axis), inv = Axis(inverse, axis);
        const float lo = Axis(mn, axis), hi = Axis(mx, axis);
        // Handled apart because an origin lying exactly on a face would give 0 times infinity,
        // which is not a number.
        if (std::isinf(inv)) {
            // Parallel to this slab: inside it or never.
            if (o < lo || o > hi)
                return false;
            continue;
        }
        float a = (lo - o) * inv, b = (hi - o) * inv;
        // A negative direction meets the high face first, so the two distances are put in order.
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

// Replaces any earlier index. The triangles are reordered, so positions in the caller's list do
// not carry over; an empty list leaves no nodes.
void ShadowRayIndex::Build(std::vector<ShadowTriangle> triangles) {
    m_triangles = std::move(triangles);
    m_nodes.clear();
    if (m_triangles.empty())
        return;
    std::vector<vl::Vec3> centres(m_triangles.size());
    for (std::size_t i = 0; i < m_triangles.size(); ++i)
        centres[i] = (m_triangles[i].v0 + m_triangles[i].v1 + m_triangles[i].v2) * (1.0f / 3.0f);
    m_nodes.reserve(2 * m_triangles.size() / kLeafSize + 1);
    BuildNode(0, std::uint32_t(m_triangles.size()), centres);
}

std::uint32_t ShadowRayIndex::BuildNode(std::uint32_t first, std::uint32_t count,
                                        std::vector<vl::Vec3>& centres) {
    // The node is addressed by index because the recursion may grow m_nodes and move it. The
    // reserve is only an estimate: 10 triangles reserve 6 nodes but make 7.
    const std::uint32_t index = std::uint32_t(m_nodes.size());
    m_nodes.push_back(Node{});
    vl::Vec3 mn = m_triangles[first].v0, mx = mn;
    // Triangle centres get a box of their own, which decides the split; the box of the corners is
    // the one rays are tested against.
    vl::Vec3 cmn = centres[first], cmx = cmn;
    for (std::uint32_t i = first; i < first + count; ++i) {
        for (const vl::Vec3& p : {m_triangles[i].v0, m_triangles[i].v1, m_triangles[i].v2}) {
            mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
            mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
        }
        const vl::Vec3& c = centres[i];
        cmn = {std::min(cmn.x, c.x), std::min(cmn.y, c.y), std::min(cmn.z, c.z)};
        cmx = {std::max(cmx.x, c.x), std::max(cmx.y, c.y), std::max(cmx.z, c.z)};
    }
    // Widened so that a hit found by the triangle test, whose rounding may put it a hair outside the
    // triangle, is never culled by its box.
    const float pad = 1e-3f * std::max({mx.x - mn.x, mx.y - mn.y, mx.z - mn.z, 1.0f}) +
                      1e-4f * std::max({std::fabs(mn.x), std::fabs(mn.y), std::fabs(mn.z), std::fabs(mx.x),
                                        std::fabs(mx.y), std::fabs(mx.z)});
    // A box 10 units across with coordinates up to 100 is widened by 0.01 + 0.01 = 0.02 on each
    // side.
    m_nodes[index].min = {mn.x - pad, mn.y - pad, mn.z - pad};
    m_nodes[index].max = {mx.x + pad, mx.y + pad, mx.z + pad};
    const vl::Vec3 extent = cmx - cmn;
    // When all centres coincide, no axis can separate them, so the range becomes a leaf whatever
    // its size.
    if (count <= kLeafSize || (extent.x == 0 && extent.y == 0 && extent.z == 0)) {
        m_nodes[index].first = first;
        m_nodes[index].count = count;
        return index;
    }
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    // Sort triangles and centres together through a permutation of the range.
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), first);
    const std::uint32_t half = count / 2;
    // Only the division around the median matters, not a full sort. Five triangles split into 2
    // and 3, so neither side is ever empty.
    std::nth_element(order.begin(), order.begin() + half, order.end(), [&](std::uint32_t l, std::uint32_t r) {
        return Axis(centres[l], axis) < Axis(centres[r], axis);
    });
    std::vector<ShadowTriangle> tris(count);
    std::vector<vl::Vec3> cs(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        tris[i] = m_triangles[order[i]];
        cs[i] = centres[order[i]];
    }
    std::copy(tris.begin(), tris.end(), m_triangles.begin() + first);
    std::copy(cs.begin(), cs.end(), centres.begin() + first);
    // The left half must be built first: its node then lands at index + 1, which is why only the
    // right child's index is stored.
    BuildNode(first, half, centres);
    const std::uint32_t right = BuildNode(first + half, count - half, centres);
    m_nodes[index].first = right;
    // Zero marks an inner node; a leaf always holds at least one triangle.
    m_nodes[index].count = 0;
    return index;
}

bool ShadowRayIndex::Occluded(vl::Vec3 origin, vl::Vec3 direction, float limit, std::int32_t skipMesh,
                              std::int32_t skipVertex, const std::vector<char>* meshMask) const {
    // Written as a negation so that a limit that is not a number is also turned away.
    if (m_nodes.empty() || !(limit > 0))
        return false;
    // A zero component gives infinity here, which the box test recognises as parallel.
    const vl::Vec3 inverse{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
    std::uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = m_nodes[stack[--top]];
        if (!RayHitsBox(origin, inverse, limit, node.min, node.max))
            continue;
        if (node.count == 0) {
            const std::uint32_t self = std::uint32_t(&node - m_nodes.data());
            if (top + 2 > 64)
                return false; // cannot happen with a median split of fewer than 2^60 triangles
            stack[top++] = node.first;
            stack[top++] = self + 1;
            continue;
        }
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
            const ShadowTriangle& t = m_triangles[i];
            // With a mask, only meshes with a nonzero entry can block; a negative mesh number or
            // one beyond the mask is passed over.
            if (meshMask && (t.mesh < 0 || std::size_t(t.mesh) >= meshMask->size() || !(*meshMask)[t.mesh]))
                continue;
            // Ignores triangles touching the given vertex, so a ray that starts there is not
            // blocked by its own surface. Vertex numbers are compared only within the same mesh.
            if (t.mesh == skipMesh && (t.a == skipVertex || t.b == skipVertex || t.c == skipVertex))
                continue;
            float distance = 0;
            // Any hit nearer than the limit settles the answer, so the nearest one is not searched
            // for.
            if (RayTriangleIntersect(origin, direction, t.v0, t.v1, t.v2, 1, distance) && distance < limit)
                return true;
        }
    }
    return false;
}
