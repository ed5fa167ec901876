#include "w8/geometry/W8ModelGeometry.h"

#include "w8/geometry/BitArray.h"

#include <algorithm>
#include <cmath>
#include <map>

void W8ModelGeometry::Clear() {
    *this = W8ModelGeometry{};
}

void W8ModelGeometry::SetPoints(const vl::Vec3* first, const vl::Vec3* end) {
    positions.assign(first, end);
    nVertexCount = std::int32_t(positions.size());
    nFrameCount = 1;
}

void W8ModelGeometry::SetVertexMaterials(const std::int32_t* first, const std::int32_t* end) {
    vertexMaterials.assign(first, end);
}

namespace {

// Inline here: the separation calls them for every face and every pair of faces around a vertex.
inline float Dot(vl::Vec3 a, vl::Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline vl::Vec3 Cross(vl::Vec3 a, vl::Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool CornersInRange(const W8MeshFace& f, std::int32_t v) {
    return f.v[0] >= 0 && f.v[0] < v && f.v[1] >= 0 && f.v[1] < v && f.v[2] >= 0 && f.v[2] < v;
}

} // namespace

bool W8ModelGeometry::SeparateOpposedFaces() {
    const std::size_t f = faces.size();
    std::vector<vl::Vec3> normals(f);
    for (std::size_t i = 0; i < f; ++i) {
        if (!CornersInRange(faces[i], nVertexCount))
            continue;
        const auto& c = faces[i].v;
        const vl::Vec3 a = positions[std::size_t(c[0])];
        const vl::Vec3 n = Cross(positions[std::size_t(c[1])] - a, positions[std::size_t(c[2])] - a);
        const float length = std::sqrt(Dot(n, n));
        normals[i] = length == 0 ? vl::Vec3{} : vl::Vec3{n.x / length, n.y / length, n.z / length};
    }
    // Only faces sharing a vertex with face i can change, so instead of testing every pair the faces
    // around each vertex are kept up to date as corners move to copies.
    constexpr float kOpposed = -0.984807753012208f;
    std::vector<std::uint32_t> count(static_cast<std::size_t>(nVertexCount));
    for (std::size_t i = 0; i < f; ++i)
        if (CornersInRange(faces[i], nVertexCount))
            for (auto c : faces[i].v)
                ++count[std::size_t(c)];
    {
        // Most geometries have no opposed faces at all: one look at the faces around each vertex, in one
        // flat list, tells before any list is kept up to date.
        std::vector<std::uint32_t> start(count.size() + 1), flat;
        for (std::size_t v = 0; v < count.size(); ++v)
            start[v + 1] = start[v] + count[v];
        flat.resize(start.back());
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < f; ++i)
            if (CornersInRange(faces[i], nVertexCount))
                for (auto c : faces[i].v)
                    flat[fill[std::size_t(c)]++] = std::uint32_t(i);
        // Faces all within 80 degrees of the first face at a vertex are at most 160 degrees apart, so
        // none of them is opposed to another: only the other vertices need every pair tested.
        constexpr float kNear = 0.17364817766693f; // cos 80 degrees
        auto allNearFirst = [&](std::size_t v) {
            const vl::Vec3 first = normals[flat[start[v]]];
            for (std::uint32_t a = start[v] + 1; a < start[v + 1]; ++a)
                if (!(Dot(first, normals[flat[a]]) >= kNear))
                    return false;
            return true;
        };
        bool any = false;
        for (std::size_t v = 0; v < count.size() && !any; ++v) {
            if (start[v] == start[v + 1] || allNearFirst(v))
                continue;
            for (std::uint32_t a = start[v]; a < start[v + 1] && !any; ++a)
                for (std::uint32_t b = a + 1; b < start[v + 1]; ++b)
                    if (Dot(normals[flat[a]], normals[flat[b]]) < kOpposed) {
                        any = true;
                        break;
                    }
        }
        if (!any)
            return false;
    }
    std::vector<std::vector<std::uint32_t>> around(static_cast<std::size_t>(nVertexCount));
    for (std::size_t v = 0; v < count.size(); ++v)
        around[v].reserve(count[v]);
    for (std::size_t i = 0; i < f; ++i)
        if (CornersInRange(faces[i], nVertexCount))
            for (auto c : faces[i].v)
                around[std::size_t(c)].push_back(std::uint32_t(i));
    const std::int32_t oldCount = nVertexCount;
    std::vector<std::int32_t> appended; // source vertex of every copy, in order
    std::vector<std::uint32_t> candidates;
    for (std::size_t i = 0; i < f; ++i) {
        if (!CornersInRange(faces[i], nVertexCount))
            continue;
        candidates.clear();
        for (auto c : faces[i].v)
            for (std::uint32_t j : around[std::size_t(c)])
                if (j > i && Dot(normals[i], normals[j]) < kOpposed)
                    candidates.push_back(j);
        if (candidates.empty())
            continue;
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        std::map<std::int32_t, std::int32_t> copies; // vertex of face i -> its duplicate
        for (std::uint32_t j : candidates) {
            for (std::int32_t v : faces[i].v) {
                for (auto& corner : faces[j].v) {
                    if (corner != v)
                        continue;
                    auto it = copies.find(v);
                    if (it == copies.end()) {
                        it = copies.emplace(v, nVertexCount++).first;
                        appended.push_back(v);
                        around.emplace_back();
                    }
                    auto& list = around[std::size_t(v)];
                    list.erase(std::find(list.begin(), list.end(), j));
                    around[std::size_t(it->second)].push_back(j);
                    corner = it->second;
                }
            }
        }
    }
    if (appended.empty())
        return false;
    // Each frame gets the copies appended after its own vertices.
    std::vector<vl::Vec3> grown;
    grown.reserve(std::size_t(nFrameCount) * std::size_t(nVertexCount));
    for (std::int32_t fr = 0; fr < nFrameCount; ++fr) {
        const auto base = positions.begin() + std::ptrdiff_t(fr) * oldCount;
        grown.insert(grown.end(), base, base + oldCount);
        for (std::int32_t v : appended) {
            // A copy of a copy takes the position its source has by then.
            const vl::Vec3 p =
                v < oldCount ? base[v] : grown[std::size_t(fr) * std::size_t(nVertexCount) + std::size_t(v)];
            grown.push_back(p);
        }
    }
    positions = std::move(grown);
    if (!vertexMaterials.empty())
        for (std::int32_t v : appended)
            vertexMaterials.push_back(vertexMaterials[std::size_t(v)]);
    return true;
}

void W8ModelGeometry::RemoveDeadFaces(const BitArray& alive,
                                      const std::function<void(std::size_t, W8MeshFace&)>& rewrite) {
    fProgress = 0;
    const float step = faces.empty() ? 0 : 10.0f / float(faces.size());
    // In place: a kept face moves down over the dead ones before it, never over one still to come.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (alive.Get(std::int32_t(i))) {
            if (kept != i)
                faces[kept] = faces[i];
            if (rewrite)
                rewrite(i, faces[kept]);
            ++kept;
        }
    faces.resize(kept);
    fProgress += step * float(faces.size());
    if (progress)
        progress(fProgress, progressUser);
}

void W8ModelGeometry::RemoveDeadVertices(const BitArray& alive, const vl::Vec3* points) {
    if (!points)
        points = positions.data();
    std::vector<std::int32_t> newIndex(std::size_t(nVertexCount), -1);
    std::int32_t next = 0;
    for (std::int32_t v = 0; v < nVertexCount; ++v)
        if (alive.Get(v))
            newIndex[std::size_t(v)] = next++;
    std::vector<vl::Vec3> kept;
    kept.reserve(std::size_t(nFrameCount) * std::size_t(next));
    for (std::int32_t fr = 0; fr < nFrameCount; ++fr)
        for (std::int32_t v = 0; v < nVertexCount; ++v)
            if (newIndex[std::size_t(v)] >= 0)
                kept.push_back(points[std::size_t(fr) * std::size_t(nVertexCount) + std::size_t(v)]);
    positions = std::move(kept);
    if (!vertexMaterials.empty()) {
        std::vector<std::int32_t> materials;
        for (std::int32_t v = 0; v < nVertexCount; ++v)
            if (newIndex[std::size_t(v)] >= 0)
                materials.push_back(vertexMaterials[std::size_t(v)]);
        vertexMaterials = std::move(materials);
    }
    // A dead vertex is never a corner of a live face, so every corner maps to a kept vertex.
    for (auto& face : faces)
        for (auto& c : face.v)
            if (c >= 0 && c < nVertexCount && newIndex[std::size_t(c)] >= 0)
                c = newIndex[std::size_t(c)];
    nVertexCount = next;
    fProgress = 100;
    if (progress)
        progress(fProgress, progressUser);
}
