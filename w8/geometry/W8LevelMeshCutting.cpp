// Merging terrain meshes, cutting faces by planes, carving with a convex mesh, contact tests and
// splitting by size.

#include "w8/geometry/W8LevelMesh.h"

#include "w8/geometry/TriangleTests.h"
#include "w8/geometry/UnitScale.h"

#include <algorithm>
#include <cmath>

// Merges another mesh into this one. Vertices of the other mesh that match existing ones are
// shared, the rest are appended, and its faces and texture coordinates are added behind the
// existing ones with their indices rebased. Appending a mesh to itself does nothing, since the
// source arrays would grow while they are read.
void W8LevelMesh::Append(const W8LevelMesh& other) {
    if (&other == this || !other.m_hasBlock)
        return;
    const std::int32_t v = VertexCount(), t = TexCoordCount();
    std::vector<std::int32_t> map;
    const std::int32_t added =
        FindOrAssignVertices(other.positions, other.normals.data(),
                             other.HasVertexMaterials() ? other.vertexMaterials.data() : nullptr, map);

    // A material of -1 in the header means that materials are kept per vertex. Two meshes with the
    // single material 3 stay uniform. With 3 here and 5 there, the existing vertices are first
    // filled with 3 and the appended ones then get 5.
    const bool uniform = m_hasBlock && header.nMaterial != -1 && header.nMaterial == other.header.nMaterial;
    if (!uniform && !HasVertexMaterials())
        vertexMaterials.assign(positions.size(), header.nMaterial);
    // Must come after the fill above, which still needs the old single material.
    if (!uniform)
        header.nMaterial = -1;
    // Has to be decided before GrowVertices, because the test compares against the old number of
    // positions.
    const bool trackLocal = sDescriptor.bValid && sDescriptor.localPoints.size() == positions.size();
    GrowVertices(added);
    for (std::size_t k = 0; k < other.positions.size(); ++k) {
        const std::int32_t i = map[k];
        // An index below the old count is a vertex that was here already, and it keeps its own
        // attributes.
        if (i < v)
            continue;
        const auto dst = std::size_t(i);
        positions[dst] = other.positions[k];
        normals[dst] = other.normals[k];
        vertexLights[dst] = other.vertexLights[k];
        if (!uniform)
            vertexMaterials[dst] =
                other.HasVertexMaterials() ? other.vertexMaterials[k] : other.header.nMaterial;
        if (HasSunLight())
            sunLight[dst] = other.HasSunLight() ? other.sunLight[k] : 0.0f;
        // New indices rise in the order of k, so the appended local points line up with the
        // appended positions.
        if (trackLocal)
            sDescriptor.AddPoint(other.positions[k], false);
    }
    // Texture coordinates are not matched but shifted: with 10 present, the triple 0, 1, 2 becomes
    // 10, 11, 12.
    texCoords.insert(texCoords.end(), other.texCoords.begin(), other.texCoords.end());
    for (std::size_t f = 0; f < other.faceVertices.size(); ++f) {
        const auto& ot = other.faceTexCoords[f];
        const auto& ov = other.faceVertices[f];
        faceTexCoords.push_back({ot[0] + t, ot[1] + t, ot[2] + t});
        faceVertices.push_back({map[std::size_t(ov[0])], map[std::size_t(ov[1])], map[std::size_t(ov[2])]});
    }
    faceTextures.insert(faceTextures.end(), other.faceTextures.begin(), other.faceTextures.end());
    facePlanes.insert(facePlanes.end(), other.facePlanes.begin(), other.facePlanes.end());
    if (!m_hasBlock) {
        header.nFlags = other.header.nFlags & kSunLightFlag;
        // Copying the whole array is right only when this mesh had no vertices before, so that map
        // keeps the other mesh's order.
        if (HasSunLight())
            sunLight = other.sunLight;
        m_hasBlock = true;
    }
    // FindOrAssignVertices does not compare the given points with one another, so close vertices
    // within the other mesh are merged only here.
    WeldVertices();
}

// Cuts one face along a plane and returns 1 if it was split. One piece stays in slot f and the
// others are appended, so the indices of existing faces never shift and a caller may split while
// looping. The plane entries of appended faces are not filled in here; CutByMesh recomputes them
// afterwards.
std::int32_t W8LevelMesh::SplitFaceByPlane(std::int32_t f, const vl::Plane& plane, float tolerance) {
    if (f < 0 || f >= FaceCount())
        return 0;
    vl::Vec3 corners[3], cuts[3];
    GetFaceCorners(f, corners, false);
    int code = 0;
    if (SplitTriangleByPlane(corners[0], corners[1], corners[2], plane, tolerance, cuts, code) != 1 ||
        code < 4)
        return 0;
    auto rotate = [](IndexTriple& t, int dir) {
        if (dir > 0)
            t = {t[1], t[2], t[0]};
        else if (dir < 0)
            t = {t[2], t[0], t[1]};
    };
    // Turns the corners into a standard position so that two layouts cover all cases. Code 4
    // rotates by 1, which makes old corner 2 the new corner 1; code 8 rotates by -1, which does
    // the same for old corner 0. Rotating instead of swapping keeps the winding, and positions and
    // texture coordinates must turn together.
    static constexpr int kRotation[16] = {0, 0, 0, 0, 1, 1, 0, 0, -1, -1, 0, 0, 1, 1, -1, -1};
    const int pieces = code <= 9 ? 2 : 1;
    IndexTriple pv = faceVertices[std::size_t(f)], pt = faceTexCoords[std::size_t(f)];
    rotate(pv, kRotation[code]);
    rotate(pt, kRotation[code]);

    std::vector<std::int32_t> idx;
    // Matching lets a neighbouring face cut at the same edge point reuse the vertex, so the shared
    // edge stays joined.
    AddVertices(std::span<const vl::Vec3>(cuts, std::size_t(pieces)), nullptr, idx, true);
    const std::int32_t k = GrowTexCoords(pieces);
    const std::int32_t g = GrowFaces(pieces);
    const vl::Vec3 p0 = positions[std::size_t(pv[0])], p1 = positions[std::size_t(pv[1])],
                   p2 = positions[std::size_t(pv[2])];
    const vl::Vec2 t0 = texCoords[std::size_t(pt[0])], t1 = texCoords[std::size_t(pt[1])],
                   t2 = texCoords[std::size_t(pt[2])];
    for (int i = 0; i < pieces; ++i)
        texCoords[std::size_t(k + i)] = TexCoordAtPoint(p0, p1, p2, t0, t1, t2, cuts[i]);
    const std::int32_t n0 = idx[0];
    auto set = [this](std::int32_t face, IndexTriple v, IndexTriple t) {
        faceVertices[std::size_t(face)] = v;
        faceTexCoords[std::size_t(face)] = t;
    };
    // With one cut, the point lies on the edge from corner 1 to corner 2 and the face falls into
    // two triangles through corner 0.
    if (pieces == 1) {
        set(g, {pv[0], n0, pv[2]}, {pt[0], k, pt[2]});
        set(f, {pv[0], pv[1], n0}, {pt[0], pt[1], k});
    } else {
        // With two cuts, corner 1 stands alone: its triangle stays in f, and the remaining quad is
        // divided along the line from the first cut to corner 2.
        const std::int32_t n1 = idx[1];
        set(g, {pv[0], n0, pv[2]}, {pt[0], k, pt[2]});
        set(g + 1, {n0, n1, pv[2]}, {k, k + 1, pt[2]});
        set(f, {n0, pv[1], n1}, {k, pt[1], k + 1});
    }
    for (int i = 0; i < pieces; ++i)
        faceTextures[std::size_t(g + i)] = faceTextures[std::size_t(f)];
    if (HasVertexMaterials())
        for (std::int32_t n : idx)
            vertexMaterials[std::size_t(n)] = vertexMaterials[std::size_t(pv[0])];
    return 1;
}

// Cuts this mesh by a cutter that has to be convex, since a face counts as inside only when it
// lies behind all cutter planes. Faces touching the cutter are split first, so that afterwards
// each piece can be kept or dropped as a whole. With mutual set, the cutter's own part is carved
// by this mesh, flipped and appended. The cutter's planes are rewritten on the way.
std::int32_t W8LevelMesh::CutByMesh(W8LevelMesh& cutter, bool keepInside, bool mutual, bool cutterKeepInside,
                                    bool useTargetTexture) {
    if (&cutter == this || !m_hasBlock || !cutter.m_hasBlock)
        return 0;
    const float tol = GeomEpsilon() * GetEntityUnitScale(kW8KindTerrainMesh);
    std::int32_t changed = 0;
    W8LevelMesh carved;
    if (mutual) {
        // The copy has to be carved before this mesh is cut, while the original faces are still
        // there. The nested call passes mutual as false, so the recursion ends after one level.
        carved.Assign(cutter);
        if (useTargetTexture) {
            if (carved.HasVertexMaterials()) {
                const std::int32_t m =
                    HasVertexMaterials() && !vertexMaterials.empty() ? vertexMaterials[0] : header.nMaterial;
                std::fill(carved.vertexMaterials.begin(), carved.vertexMaterials.end(), m);
            }
            if (!faceTextures.empty())
                std::fill(carved.faceTextures.begin(), carved.faceTextures.end(), faceTextures[0]);
        }
        if (carved.CutByMesh(*this, cutterKeepInside, false, false, false)) {
            changed = 1;
            for (std::int32_t f = 0; f < carved.FaceCount(); ++f)
                carved.FlipFace(f);
        }
    }
    for (std::int32_t c = 0; c < cutter.FaceCount(); ++c) {
        vl::Vec3 cc[3];
        cutter.GetFaceCorners(c, cc, false);
        // The inside test further down reads these same planes, so each one is refreshed from the
        // corners here.
        cutter.facePlanes[std::size_t(c)] = vl::PlaneFromPoints(cc[0], cc[1], cc[2]);
        // Pieces appended for this cutter face are not tested against it again. With 10 faces and
        // one split into three, the loop still ends at 10, and the next cutter face sees 12.
        const std::int32_t count = FaceCount();
        for (std::int32_t f = 0; f < count; ++f) {
            vl::Vec3 fc[3];
            GetFaceCorners(f, fc, false);
            // A result of 0 means contact. Without this test a face far from the cutter would be
            // split merely because it crosses the endless plane.
            if (TriangleTriangleIntersect(cc[0], cc[1], cc[2], fc[0], fc[1], fc[2], tol) == 0)
                changed |= SplitFaceByPlane(f, cutter.facePlanes[std::size_t(c)], tol);
        }
    }
    std::vector<std::int32_t> doomed;
    for (std::int32_t f = 0; f < FaceCount(); ++f) {
        vl::Vec3 fc[3];
        GetFaceCorners(f, fc, false);
        bool inside = cutter.FaceCount() > 0;
        for (std::int32_t c = 0; c < cutter.FaceCount() && inside; ++c)
            inside = ClassifyTriangleAgainstPlane(fc[0], fc[1], fc[2], cutter.facePlanes[std::size_t(c)],
                                                  tol) == -1;
        if (inside != keepInside)
            doomed.push_back(f);
    }
    // One call for the whole list is needed, since every deletion renumbers the faces. DeleteFaces
    // leaves at least one face even if all are listed.
    if (DeleteFaces(doomed) > 0)
        changed = 1;
    ComputeFacePlanes();
    if (mutual && changed)
        Append(carved);
    if (WeldVertices() > 0)
        changed = 1;
    return changed;
}

// Tests every pair of faces and stops at the first contact. Positions are compared as stored, so
// both meshes must share one coordinate space.
std::int32_t W8LevelMesh::IntersectsMesh(const W8LevelMesh& other) const {
    const float tol = GeomEpsilonLarge() * GetEntityUnitScale(kW8KindTerrainMesh);
    for (std::int32_t f = 0; f < FaceCount(); ++f) {
        vl::Vec3 a[3];
        GetFaceCorners(f, a, false);
        for (std::int32_t g = 0; g < other.FaceCount(); ++g) {
            vl::Vec3 b[3];
            other.GetFaceCorners(g, b, false);
            if (TriangleTriangleIntersect(b[0], b[1], b[2], a[0], a[1], a[2], tol) == 0)
                return 1;
        }
    }
    return 0;
}

std::int32_t W8LevelMesh::IntersectsMesh(const W8LevelMesh& other, const W8Box& bounds,
                                         const W8Box& otherBounds) const {
    const float tol = GeomEpsilonLarge() * GetEntityUnitScale(kW8KindTerrainMesh);
    // Faces wholly outside the other mesh's box, widened by more than the tolerance, touch nothing of it.
    auto reaching = [tol](const W8LevelMesh& mesh, W8Box box) {
        ScalePointToStoredUnits(box.min, kW8KindTerrainMesh);
        ScalePointToStoredUnits(box.max, kW8KindTerrainMesh);
        // Widening comes after the scaling because the tolerance is in stored units too.
        box.Inflate(2 * tol);
        std::vector<std::array<vl::Vec3, 3>> out;
        for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
            std::array<vl::Vec3, 3> c;
            mesh.GetFaceCorners(f, c.data(), false);
            W8Box faceBox;
            faceBox.FromTriangle(c[0], c[1], c[2]);
            if (faceBox.Intersects(box))
                out.push_back(c);
        }
        return out;
    };
    const auto mine = reaching(*this, otherBounds), theirs = reaching(other, bounds);
    for (const auto& a : mine)
        for (const auto& b : theirs)
            if (TriangleTriangleIntersect(b[0], b[1], b[2], a[0], a[1], a[2], tol) == 0)
                return 1;
    return 0;
}

// Makes at most one cut through a mesh larger than maxSize and returns 1 if it did; the parts can
// still be too large. No face is divided: one that straddles the cut stays in this mesh. On 0, out
// and box are unchanged.
std::int32_t W8LevelMesh::SplitBySize(W8Box& box, float maxSize, W8LevelMesh& out) {
    if (FaceCount() <= 1 || &out == this || !(maxSize > 0))
        return 0;
    vl::Vec3 size = box.GetSize();
    auto axisOf = [](vl::Vec3& v, int a) -> float& { return a == 0 ? v.x : a == 1 ? v.y : v.z; };
    std::vector<std::int32_t> upper, lower;
    bool found = false;
    // An axis without a face wholly on either side is set to 0 and the next longest is tried, so
    // the loop ends after three passes at the latest.
    while (!found) {
        if (!(size.x > maxSize || size.y > maxSize || size.z > maxSize))
            return 0;
        int a = 0;
        if (size.y > size.x)
            a = 1;
        if (size.z > axisOf(size, a))
            a = 2;
        const float extent = axisOf(size, a);
        // An extent of 25 with a maxSize of 10 gives floor(3.5) = 3 slices, so the cut lies 25 / 3
        // = 8.33 above the minimum. An extent above maxSize gives at least 2 slices.
        const float slices = std::floor(extent / maxSize + 1);
        const float d = (axisOf(box.min, a) + extent / slices) * GetEntityUnitScale(kW8KindTerrainMesh);
        axisOf(size, a) = 0;
        upper.clear();
        lower.clear();
        for (std::int32_t f = FaceCount() - 1; f >= 0; --f) {
            vl::Vec3 c[3];
            GetFaceCorners(f, c, false);
            const float c0 = axisOf(c[0], a), c1 = axisOf(c[1], a), c2 = axisOf(c[2], a);
            // A face lying exactly in the cutting plane passes both tests and goes to the upper
            // part, which is tested first.
            if (c0 >= d && c1 >= d && c2 >= d)
                upper.push_back(f);
            else if (c0 <= d && c1 <= d && c2 <= d)
                lower.push_back(f);
        }
        found = !upper.empty() || !lower.empty();
    }
    out.Assign(*this);
    const std::vector<std::int32_t>& moved = !upper.empty() ? upper : lower;
    std::vector<bool> isMoved(faceVertices.size(), false);
    for (std::int32_t f : moved)
        isMoved[std::size_t(f)] = true;
    std::vector<std::int32_t> others;
    for (std::int32_t f = 0; f < FaceCount(); ++f)
        if (!isMoved[std::size_t(f)])
            others.push_back(f);
    DeleteFaces(moved);
    out.DeleteFaces(others);
    GetBounds(box, true);
    return 1;
}
