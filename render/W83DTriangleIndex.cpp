/*
 * Finds ray hits and frustum contents among triangles without testing them all. Build orders the
 * triangles by halving them at the median centre and stores a tree of boxes, which Raycast and
 * Frustum walk from node 0 with a stack of their own. BoxRuns and RaycastInOrder do the ray search
 * on the unsorted list instead, with one box per run. Both ray searches shrink their distance
 * limit at a nearer hit, so that later boxes are rejected sooner.
 */
#include "render/W83DTriangleIndex.h"

#include "w8/geometry/TriangleTests.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kLeafSize = 8;

// Clips the ray against each pair of box faces and keeps the stretch t0 to t1 still inside. With
// origin x 0, direction x 2 and a box from 4 to 6, inv is 0.5 and the stretch is 2 to 3, so a maxT
// of 1.5 rejects the box. Starting t0 at 0 drops boxes behind the origin.
bool RayHitsBox(vl::Vec3 o, vl::Vec3 inv, vl::Vec3 lo, vl::Vec3 hi, float maxT) {
    float t0 = 0.0f, t1 = maxT;
    const float os[3] = {o.x, o.y, o.z}, is[3] = {inv.x, inv.y, inv.z}, ls[3] = {lo.x, lo.y, lo.z},
                hs[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3; ++a) {
        // A zero direction component makes inv infinite, and 0 times infinity would give NaN
        // below. Such a ray runs parallel to these two faces and can hit only if its origin lies
        // between them.
        if (std::isinf(is[a])) {
            if (os[a] < ls[a] || os[a] > hs[a])
                return false;
            continue;
        }
        float n = (ls[a] - os[a]) * is[a], f = (hs[a] - os[a]) * is[a];
        // A ray with a negative direction meets the high face first.
        if (n > f)
            std::swap(n, f);
        // A little slack so hits on the box faces are never lost to rounding.
        const float slack = 1e-4f * (std::fabs(n) + std::fabs(f) + 1.0f);
        t0 = std::max(t0, n - slack);
        t1 = std::min(t1, f + slack);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

namespace {

inline vl::Vec3 Min3(vl::Vec3 a, vl::Vec3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}

inline vl::Vec3 Max3(vl::Vec3 a, vl::Vec3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

} // namespace

void W83DTriangleIndex::BoxRuns(const TriangleList& triangles, std::vector<Box>& runs) {
    runs.clear();
    // Rounds up: 100 triangles make 4 runs, the last one holding 4.
    runs.reserve((triangles.size() + kRunLength - 1) / kRunLength);
    for (std::size_t first = 0; first < triangles.size(); first += kRunLength) {
        Box box{triangles[first].v[0], triangles[first].v[0]};
        const std::size_t end = std::min(triangles.size(), first + kRunLength);
        for (std::size_t i = first; i < end; ++i)
            for (const vl::Vec3& v : triangles[i].v) {
                box.lo = Min3(box.lo, v);
                box.hi = Max3(box.hi, v);
            }
        runs.push_back(box);
    }
}

bool W83DTriangleIndex::RaycastInOrder(const TriangleList& triangles, const std::vector<Box>& runs,
                                       vl::Vec3 origin, vl::Vec3 direction,
                                       const std::function<int(std::int32_t)>& cullOf, float& distance,
                                       std::int32_t& face) {
    const vl::Vec3 inv{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
    // Runs count only when they cover the whole list. For 100 triangles, 3 runs reach 96 and are
    // ignored, which also keeps first / kRunLength within the runs.
    const bool boxed = runs.size() * kRunLength >= triangles.size();
    bool hit = false;
    for (std::size_t first = 0; first < triangles.size(); first += kRunLength) {
        if (boxed &&
            !RayHitsBox(origin, inv, runs[first / kRunLength].lo, runs[first / kRunLength].hi, distance))
            continue;
        const std::size_t end = std::min(triangles.size(), first + kRunLength);
        for (std::size_t i = first; i < end; ++i) {
            const Triangle& t = triangles[i];
            float d = 0;
            // distance is both the limit and the result, and the strict comparison keeps the
            // earlier of two equal hits. A miss leaves distance and face as the caller set them.
            if (RayTriangleIntersect(origin, direction, t.v[0], t.v[1], t.v[2], cullOf(t.face), d) &&
                d < distance) {
                distance = d;
                face = t.face;
                hit = true;
            }
        }
    }
    return hit;
}

// Replaces the earlier tree. An empty list leaves no nodes, which Raycast and Frustum take as
// nothing to find.
void W83DTriangleIndex::Build(const TriangleList& triangles) {
    m_triangles.clear();
    m_nodes.clear();
    if (triangles.empty())
        return;
    // Work on an order of indices with each triangle's box and centre, then copy the triangles in it.
    const std::size_t n = triangles.size();
    m_order.resize(n);
    m_lo.resize(n);
    m_hi.resize(n);
    m_centre.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Triangle& t = triangles[i];
        m_order[i] = std::int32_t(i);
        m_lo[i] = Min3(Min3(t.v[0], t.v[1]), t.v[2]);
        m_hi[i] = Max3(Max3(t.v[0], t.v[1]), t.v[2]);
        m_centre[i] = (m_lo[i] + m_hi[i]) * 0.5f;
    }
    m_nodes.reserve(2 * n / kLeafSize + 2);
    BuildNode(0, std::int32_t(n), 0);
    // After this copy a leaf's first and count address m_triangles directly, without m_order.
    m_triangles.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_triangles[i] = triangles[std::size_t(m_order[i])];
    m_order.clear();
    m_order.shrink_to_fit();
    m_lo = {};
    m_hi = {};
    m_centre = {};
}

// Makes the node for count entries of m_order starting at first, then its children, and returns
// its index. count must be at least 1, because the boxes start from the first entry.
std::int32_t W83DTriangleIndex::BuildNode(std::int32_t first, std::int32_t count, int depth) {
    Node node;
    const std::int32_t f0 = m_order[std::size_t(first)];
    node.lo = m_lo[std::size_t(f0)];
    node.hi = m_hi[std::size_t(f0)];
    // The box of the centres is kept apart from the box of the triangles; it alone decides the
    // split axis.
    vl::Vec3 clo = m_centre[std::size_t(f0)], chi = clo;
    for (std::int32_t i = first; i < first + count; ++i) {
        const std::size_t t = std::size_t(m_order[std::size_t(i)]);
        node.lo = Min3(node.lo, m_lo[t]);
        node.hi = Max3(node.hi, m_hi[t]);
        clo = Min3(clo, m_centre[t]);
        chi = Max3(chi, m_centre[t]);
    }
    // The node takes its place before its children, so the root is node 0. It is reached by index
    // because the recursion can outgrow the reserve and move the nodes: 72 triangles make 31
    // nodes, with room reserved for 20.
    const std::int32_t at = std::int32_t(m_nodes.size());
    m_nodes.push_back(node);
    if (count <= kLeafSize || depth > 48) {
        m_nodes[std::size_t(at)].first = first;
        m_nodes[std::size_t(at)].count = count;
        return at;
    }
    const vl::Vec3 ext = chi - clo;
    const int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : ext.y >= ext.z ? 1 : 2;
    const std::int32_t half = count / 2;
    const vl::Vec3* centres = m_centre.data();
    auto less = [centres, axis](std::int32_t a, std::int32_t b) {
        const vl::Vec3& ca = centres[a];
        const vl::Vec3& cb = centres[b];
        return axis == 0 ? ca.x < cb.x : axis == 1 ? ca.y < cb.y : ca.z < cb.z;
    };
    // Partitions around the median without a full sort. Splitting by count and not by position
    // leaves neither half empty even when the centres coincide: 9 entries give 4 and 5.
    std::nth_element(m_order.begin() + first, m_order.begin() + first + half, m_order.begin() + first + count,
                     less);
    const std::int32_t left = BuildNode(first, half, depth + 1);
    const std::int32_t right = BuildNode(first + half, count - half, depth + 1);
    m_nodes[std::size_t(at)].left = left;
    m_nodes[std::size_t(at)].right = right;
    return at;
}

bool W83DTriangleIndex::Raycast(vl::Vec3 origin, vl::Vec3 direction,
                                const std::function<int(std::int32_t)>& cullOf, float& distance,
                                std::int32_t& face) const {
    if (m_nodes.empty())
        return false;
    const vl::Vec3 inv{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
    bool hit = false;
    float best = distance;
    std::int32_t bestFace = face;
    std::vector<std::int32_t> stack{0};
    while (!stack.empty()) {
        const Node& n = m_nodes[std::size_t(stack.back())];
        stack.pop_back();
        if (!RayHitsBox(origin, inv, n.lo, n.hi, best))
            continue;
        if (n.left < 0) {
            for (std::int32_t i = n.first; i < n.first + n.count; ++i) {
                const Triangle& t = m_triangles[std::size_t(i)];
                float d = 0;
                // The tree visits triangles out of list order, so equal distances are settled by
                // the lower face number. Until something is hit, best is the caller's limit and
                // bestFace the caller's value, so a triangle exactly at the limit does not count.
                if (RayTriangleIntersect(origin, direction, t.v[0], t.v[1], t.v[2], cullOf(t.face), d) &&
                    (d < best || (d == best && hit && t.face < bestFace))) {
                    best = d;
                    bestFace = t.face;
                    hit = true;
                }
            }
            continue;
        }
        stack.push_back(n.left);
        stack.push_back(n.right);
    }
    if (hit) {
        distance = best;
        face = bestFace;
    }
    return hit;
}

// Inside is decided for a whole node: a leaf that crosses a plane hands over its triangles with
// inside false, wherever each one lies.
void W83DTriangleIndex::Frustum(const vl::Plane planes[6],
                                const std::function<void(const Triangle&, bool inside)>& visit) const {
    if (m_nodes.empty())
        return;
    std::vector<std::pair<std::int32_t, bool>> stack{{0, false}};
    while (!stack.empty()) {
        auto [index, knownInside] = stack.back();
        stack.pop_back();
        const Node& n = m_nodes[std::size_t(index)];
        bool inside = knownInside;
        if (!inside) {
            inside = true;
            bool outside = false;
            for (int p = 0; p < 6 && !outside; ++p) {
                const vl::Plane& pl = planes[p];
                // far is the box corner furthest along the plane's normal, near the opposite one.
                // For the plane x >= 0 and a box with x from -2 to 3, far gives 3 and near gives
                // -2, so the box is neither outside nor wholly inside.
                const vl::Vec3 far{pl.a >= 0 ? n.hi.x : n.lo.x, pl.b >= 0 ? n.hi.y : n.lo.y,
                                   pl.c >= 0 ? n.hi.z : n.lo.z};
                const vl::Vec3 near{pl.a >= 0 ? n.lo.x : n.hi.x, pl.b >= 0 ? n.lo.y : n.hi.y,
                                    pl.c >= 0 ? n.lo.z : n.hi.z};
                if (vl::PlaneDotCoord(pl, far) < -0.001f)
                    outside = true;
                else if (vl::PlaneDotCoord(pl, near) < 0.0f)
                    inside = false;
            }
            if (outside)
                continue;
        }
        if (n.left < 0) {
            for (std::int32_t i = n.first; i < n.first + n.count; ++i)
                visit(m_triangles[std::size_t(i)], inside);
            continue;
        }
        // The children's boxes lie within this one, so once inside is true the plane tests are
        // skipped further down.
        stack.push_back({n.left, inside});
        stack.push_back({n.right, inside});
    }
}
