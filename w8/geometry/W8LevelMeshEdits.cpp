// Structure edits of terrain meshes: growing sections, adding, merging and removing vertices, deleting
// and copying faces, and the face queries.

#include "w8/geometry/W8LevelMesh.h"

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/VertexGrid.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Removes the marked entries in place and keeps the order of the rest. An array of another length
// is left alone, which is how optional arrays that are empty, such as sunLight, pass through
// without harm.
template <class T> void CompactWhere(std::vector<T>& items, const std::vector<bool>& remove) {
    if (items.size() != remove.size())
        return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!remove[i])
            items[out++] = items[i];
    items.resize(out);
}

// Maps old indices to new ones after removing the marked entries.
std::vector<std::int32_t> Renumbering(const std::vector<bool>& remove) {
    // Removed entries keep -1. Removing the entries 1 and 3 of five gives the map 0, -1, 1, -1, 2.
    std::vector<std::int32_t> map(remove.size(), -1);
    std::int32_t next = 0;
    for (std::size_t i = 0; i < remove.size(); ++i)
        if (!remove[i])
            map[i] = next++;
    return map;
}

bool InRange(std::int32_t i, std::int32_t count) {
    return i >= 0 && i < count;
}

} // namespace

// ---- growing ----

void W8LevelMesh::GrowVertices(std::int32_t n) {
    if (n <= 0)
        return;
    // The per-vertex arrays must keep one length, so they grow together, and an optional array
    // grows only if the mesh has it. The descriptor's local points are not touched here; the
    // callers add those themselves.
    const std::size_t v = positions.size() + std::size_t(n);
    positions.resize(v);
    if (HasVertexMaterials())
        vertexMaterials.resize(v, 0);
    normals.resize(v);
    vertexLights.resize(v);
    if (HasSunLight())
        sunLight.resize(v, 0.0f);
}

// Appends n faces and gives back the index of the first. Their triples are all zero until the
// caller fills them. Growing can move the arrays, so references into them do not survive this
// call; SplitFaceByPlane works on copies of its triples for that reason.
std::int32_t W8LevelMesh::GrowFaces(std::int32_t n) {
    const std::int32_t first = FaceCount();
    if (n <= 0)
        return first;
    const std::size_t f = faceVertices.size() + std::size_t(n);
    faceTexCoords.resize(f, IndexTriple{});
    faceVertices.resize(f, IndexTriple{});
    faceTextures.resize(f, 0);
    facePlanes.resize(f);
    return first;
}

std::int32_t W8LevelMesh::GrowTexCoords(std::int32_t n) {
    const std::int32_t first = TexCoordCount();
    if (n > 0)
        texCoords.resize(texCoords.size() + std::size_t(n));
    return first;
}

// ---- adding vertices ----

std::int32_t W8LevelMesh::FindOrAssignVertices(std::span<const vl::Vec3> points, const vl::Vec3* pointNormals,
                                               const std::int32_t* materials,
                                               std::vector<std::int32_t>& indices,
                                               const VertexGrid* index) const {
    // Only looks up and numbers; nothing is added to the mesh. Points without a match get indices
    // from VertexCount() upward in their given order: with 10 vertices, a match at 4 and two
    // misses give 4, 10, 11 and a return value of 2. Two equal points that both miss get two
    // indices.
    const float tol = TerrainMergeTolerance();
    const std::int32_t v = VertexCount();
    const bool useMaterials = materials && HasVertexMaterials();
    auto accepts = [&](std::int32_t i, std::size_t k) {
        // Written as a negated comparison so that a distance that is not a number is refused as
        // well.
        if (!(PointDistance(positions[std::size_t(i)], points[k]) <= tol))
            return false;
        // Only normals pointing away from each other prevent a match; a right angle, with a dot
        // product of 0, still passes.
        if (pointNormals && vl::Vec3Dot(normals[std::size_t(i)], pointNormals[k]) < 0)
            return false;
        return !useMaterials || vertexMaterials[std::size_t(i)] == materials[k];
    };
    indices.assign(points.size(), -1);
    std::int32_t next = v;
    // For a few points a plain scan is cheaper than putting every vertex into a grid first. Both
    // ways choose the lowest matching index, so the result does not depend on the number of
    // points.
    if (points.size() <= 8 && !index) {
        for (std::size_t k = 0; k < points.size(); ++k) {
            for (std::int32_t i = 0; i < v && indices[k] < 0; ++i)
                if (accepts(i, k))
                    indices[k] = i;
            if (indices[k] < 0)
                indices[k] = next++;
        }
        return next - v;
    }
    std::optional<VertexGrid> own;
    // A grid given by the caller has to hold all vertices already, because one missing from it
    // cannot be found and would be duplicated.
    if (!index) {
        own.emplace(tol);
        for (std::int32_t i = 0; i < v; ++i)
            own->Insert(positions[std::size_t(i)], i);
        index = &*own;
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        std::int32_t best = -1;
        index->ForNear(points[k], [&](std::int32_t i) {
            // Comparing with the best index so far makes the result independent of the order in
            // which the grid visits its entries.
            if ((best < 0 || i < best) && accepts(i, k))
                best = i;
        });
        indices[k] = best >= 0 ? best : next++;
    }
    return next - v;
}

// Appends points and reports the vertex index of each. With match set, a point near an existing
// vertex reuses it, judged by position alone, and that vertex keeps its position and normal.
// Without match, every point becomes a new vertex. A grid passed in is kept up to date, so that a
// series of calls can share it.
std::int32_t W8LevelMesh::AddVertices(std::span<const vl::Vec3> points, const vl::Vec3* pointNormals,
                                      std::vector<std::int32_t>& indices, bool match, VertexGrid* index) {
    const std::int32_t v = VertexCount();
    std::int32_t added;
    if (match) {
        added = FindOrAssignVertices(points, nullptr, nullptr, indices, index);
    } else {
        indices.resize(points.size());
        for (std::size_t k = 0; k < points.size(); ++k)
            indices[k] = v + std::int32_t(k);
        added = std::int32_t(points.size());
    }
    // Taken before the arrays grow, as afterwards the two sizes would differ.
    const bool trackLocal = sDescriptor.bValid && sDescriptor.localPoints.size() == positions.size();
    GrowVertices(added);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::int32_t i = indices[k];
        if (i < v)
            continue;
        positions[std::size_t(i)] = points[k];
        normals[std::size_t(i)] = pointNormals ? pointNormals[k] : vl::Vec3{};
        if (trackLocal)
            sDescriptor.AddPoint(points[k], false);
        if (index)
            index->Insert(points[k], i);
    }
    return added;
}

std::int32_t W8LevelMesh::AddLocalVertices(std::span<const vl::Vec3> localPoints,
                                           std::vector<std::int32_t>& indices) {
    // MatchPoints numbers new points from the descriptor's own count, which has to equal the
    // vertex count for the comparison with v below to hold.
    EnsureDescriptor();
    const std::int32_t v = VertexCount();
    const std::int32_t added =
        sDescriptor.MatchPoints(localPoints.data(), localPoints.data() + localPoints.size(), indices);
    GrowVertices(added);
    for (std::size_t k = 0; k < localPoints.size(); ++k) {
        if (indices[k] < v)
            continue;
        // The position receives the bare local coordinates; the placement enters only when
        // ApplyToPositions is run over the array.
        positions[std::size_t(indices[k])] = localPoints[k];
        sDescriptor.AddPoint(localPoints[k], true);
    }
    return added;
}

// ---- removing ----

void W8LevelMesh::RemoveVerticesWhere(const std::vector<bool>& remove) {
    // Drops the marked vertices from all per-vertex arrays and renumbers the faces. With vertex 1
    // removed, a face 0, 2, 3 becomes 0, 1, 2. A corner that still refers to a removed vertex is
    // not repaired, so callers first redirect or delete such faces.
    const std::vector<std::int32_t> map = Renumbering(remove);
    // This comparison has to come before positions is shortened.
    if (sDescriptor.localPoints.size() == positions.size())
        CompactWhere(sDescriptor.localPoints, remove);
    CompactWhere(positions, remove);
    CompactWhere(vertexMaterials, remove);
    CompactWhere(normals, remove);
    CompactWhere(vertexLights, remove);
    CompactWhere(sunLight, remove);
    for (auto& t : faceVertices)
        for (auto& c : t)
            if (InRange(c, std::int32_t(map.size())) && map[std::size_t(c)] >= 0)
                c = map[std::size_t(c)];
}

void W8LevelMesh::RemoveTexCoordsWhere(const std::vector<bool>& remove) {
    const std::vector<std::int32_t> map = Renumbering(remove);
    CompactWhere(texCoords, remove);
    for (auto& t : faceTexCoords)
        for (auto& c : t)
            if (InRange(c, std::int32_t(map.size())) && map[std::size_t(c)] >= 0)
                c = map[std::size_t(c)];
}

std::int32_t W8LevelMesh::RemoveVertex(std::int32_t i) {
    if (!InRange(i, VertexCount()))
        return 0;
    std::vector<bool> remove(positions.size(), false);
    remove[std::size_t(i)] = true;
    // The size is worked out per vertex: 36 bytes, plus 4 for each optional array in use, so 44
    // with both. A result of 0 tells the caller that the index was out of range.
    const std::int32_t bytes = 36 + (HasVertexMaterials() ? 4 : 0) + (HasSunLight() ? 4 : 0);
    RemoveVerticesWhere(remove);
    return bytes;
}

std::int32_t W8LevelMesh::RemoveTexCoord(std::int32_t i) {
    if (!InRange(i, TexCoordCount()))
        return 0;
    std::vector<bool> remove(texCoords.size(), false);
    remove[std::size_t(i)] = true;
    RemoveTexCoordsWhere(remove);
    return 8;
}

std::int32_t W8LevelMesh::RemoveUnusedVertices() {
    // Starts with every vertex marked and clears the mark of those that a face uses.
    std::vector<bool> remove(positions.size(), true);
    for (const auto& t : faceVertices)
        for (auto c : t)
            if (InRange(c, VertexCount()))
                remove[std::size_t(c)] = false;
    const auto count = std::int32_t(std::count(remove.begin(), remove.end(), true));
    if (count)
        RemoveVerticesWhere(remove);
    return count;
}

std::int32_t W8LevelMesh::RemoveUnusedTexCoords(const std::set<std::int32_t>& candidates) {
    std::vector<bool> used(texCoords.size(), false);
    for (const auto& t : faceTexCoords)
        for (auto c : t)
            if (InRange(c, TexCoordCount()))
                used[std::size_t(c)] = true;
    std::vector<bool> remove(texCoords.size(), false);
    std::int32_t count = 0;
    // Only candidates are looked at, so a coordinate that was unused before the current edit stays
    // unless it is listed.
    for (std::int32_t c : candidates)
        if (InRange(c, TexCoordCount()) && !used[std::size_t(c)]) {
            remove[std::size_t(c)] = true;
            ++count;
        }
    if (count)
        RemoveTexCoordsWhere(remove);
    return count;
}

// Deletes faces together with the vertices and texture coordinates that only they used, and
// returns the number of bytes freed, or 0 if no face went. Vertices that were already unused
// before stay. If materials is given, it collects the texture and vertex material values of the
// deleted faces.
std::int32_t W8LevelMesh::DeleteFaces(const std::vector<std::int32_t>& list,
                                      std::set<std::int32_t>* materials) {
    // Duplicates and indices outside the mesh are ignored: each face goes at most once.
    std::vector<std::int32_t> faces;
    for (std::int32_t f : list)
        if (InRange(f, FaceCount()))
            faces.push_back(f);
    std::sort(faces.begin(), faces.end(), std::greater<>());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    // The list is in descending order, so the entry dropped is the lowest: if all of 2, 1, 0 are
    // listed, face 0 survives.
    if (!faces.empty() && std::int32_t(faces.size()) == FaceCount())
        faces.pop_back(); // a mesh never loses its last face
    if (faces.empty())
        return 0;
    // Corner indices are gathered now, because the triples are gone after the compaction below.
    std::set<std::int32_t> vertexSet, texSet;
    std::vector<bool> removeFace(faceVertices.size(), false);
    for (std::int32_t f : faces) {
        const auto& fv = faceVertices[std::size_t(f)];
        vertexSet.insert(fv.begin(), fv.end());
        texSet.insert(faceTexCoords[std::size_t(f)].begin(), faceTexCoords[std::size_t(f)].end());
        if (materials) {
            materials->insert(faceTextures[std::size_t(f)]);
            if (HasVertexMaterials())
                for (auto c : fv)
                    materials->insert(vertexMaterials[std::size_t(c)]);
        }
        removeFace[std::size_t(f)] = true;
    }
    CompactWhere(faceTexCoords, removeFace);
    CompactWhere(faceVertices, removeFace);
    CompactWhere(faceTextures, removeFace);
    CompactWhere(facePlanes, removeFace);
    // One face with three orphaned vertices, both optional arrays and three freed coordinates
    // gives 44 + 3 * 44 + 3 * 8 = 200 bytes.
    std::int32_t bytes = 44 * std::int32_t(faces.size());

    // Counts only the remaining faces, so a vertex shared with one of them is kept.
    std::vector<bool> used(positions.size(), false);
    for (const auto& t : faceVertices)
        for (auto c : t)
            used[std::size_t(c)] = true;
    std::vector<bool> removeVertex(positions.size(), false);
    const std::int32_t perVertex = 36 + (HasVertexMaterials() ? 4 : 0) + (HasSunLight() ? 4 : 0);
    bool anyVertex = false;
    for (std::int32_t v : vertexSet)
        if (!used[std::size_t(v)]) {
            removeVertex[std::size_t(v)] = true;
            bytes += perVertex;
            anyVertex = true;
        }
    if (anyVertex)
        RemoveVerticesWhere(removeVertex);
    bytes += 8 * RemoveUnusedTexCoords(texSet);
    return bytes;
}

// Merges vertex a into b and deletes the faces that collapse. The list removed should come in
// empty, because entries already in it are deleted too; on return it holds face indices from
// before the deletion. Vertex indices above a move down, so b itself may have a new index
// afterwards.
std::int32_t W8LevelMesh::CollapseVertex(std::int32_t a, std::int32_t b, std::vector<std::int32_t>& removed) {
    if (!InRange(a, VertexCount()) || !InRange(b, VertexCount()) || a == b || FaceCount() == 1)
        return 0;
    // Looks up the texture coordinate at b before any corner is redirected, while only b's own
    // corners carry that index. If no face uses b, the corners keep the coordinates they had at a.
    std::int32_t t = -1;
    for (std::size_t f = 0; f < faceVertices.size() && t < 0; ++f)
        for (int k = 0; k < 3; ++k)
            if (faceVertices[f][std::size_t(k)] == b) {
                t = faceTexCoords[f][std::size_t(k)];
                break;
            }
    for (std::size_t f = 0; f < faceVertices.size(); ++f) {
        auto& fv = faceVertices[f];
        for (int k = 0; k < 3; ++k)
            if (fv[std::size_t(k)] == a) {
                fv[std::size_t(k)] = b;
                if (t >= 0)
                    faceTexCoords[f][std::size_t(k)] = t;
            }
        // A face that held both a and b, such as a, b, c, is now b, b, c and has no area left.
        const int atB = (fv[0] == b) + (fv[1] == b) + (fv[2] == b);
        if (atB >= 2)
            removed.push_back(std::int32_t(f));
    }
    // Removing the vertex leaves the face numbering alone, so the list is still valid for the
    // deletion that follows.
    RemoveVertex(a);
    DeleteFaces(removed, nullptr);
    return 1;
}

// Returns the number of vertices merged away. Faces are only redirected, so a face whose corners
// fall together stays in the mesh with a repeated index.
std::int32_t W8LevelMesh::WeldVertices() {
    // Every vertex merges into the lowest surviving vertex closer than the tolerance (with the same
    // material); survivors never move, so one pass over a grid of survivors gives the greedy result.
    const float tol = TerrainMergeTolerance();
    const std::int32_t v = VertexCount();
    VertexGrid grid(tol);
    std::vector<std::int32_t> target(std::size_t(v), -1);
    std::vector<bool> remove(std::size_t(v), false);
    for (std::int32_t j = 0; j < v; ++j) {
        const vl::Vec3 p = positions[std::size_t(j)];
        std::int32_t best = -1;
        grid.ForNear(p, [&](std::int32_t i) {
            if (best >= 0 && i > best)
                return;
            if (HasVertexMaterials() && vertexMaterials[std::size_t(i)] != vertexMaterials[std::size_t(j)])
                return;
            if (PointDistance(positions[std::size_t(i)], p) < tol)
                best = i;
        });
        // Merged vertices never enter the grid, which stops chains from drifting. With a tolerance
        // of 1 and vertices at 0, 0.8 and 1.6 on a line, the second joins the first, while the
        // third is compared only with 0 and survives.
        if (best >= 0) {
            target[std::size_t(j)] = best;
            remove[std::size_t(j)] = true;
        } else {
            grid.Insert(p, j);
        }
    }
    std::int32_t removedCount = 0;
    for (std::int32_t j = 0; j < v; ++j)
        removedCount += remove[std::size_t(j)] ? 1 : 0;
    if (!removedCount)
        return 0;
    // Redirecting comes before the removal because target holds old indices, and the removal
    // renumbers survivors only. A target is always a survivor itself, so one lookup is enough.
    for (auto& t : faceVertices)
        for (auto& c : t)
            if (target[std::size_t(c)] >= 0)
                c = target[std::size_t(c)];
    RemoveVerticesWhere(remove);
    return removedCount;
}

// Copies one face with its corners, texture coordinates, plane, texture and materials. Corners
// close to existing vertices reuse them, so neighbouring faces copied one after another stay
// connected. A reused vertex takes over the normal and the light of the source corner. The grid is
// optional and saves a scan of all vertices for each face.
void W8LevelMesh::CopyFaceFrom(const W8LevelMesh& source, std::int32_t f, VertexGrid* index) {
    if (!InRange(f, source.FaceCount()) || &source == this)
        return;
    const auto& sv = source.faceVertices[std::size_t(f)];
    const vl::Vec3 corners[3] = {source.positions[std::size_t(sv[0])], source.positions[std::size_t(sv[1])],
                                 source.positions[std::size_t(sv[2])]};
    std::int32_t g, t;
    if (m_hasBlock) {
        g = GrowFaces(1);
        t = GrowTexCoords(3);
    } else {
        // An empty mesh is first built as a single face on these corners, whose remaining values
        // are then overwritten below like those of any copied face.
        const std::int32_t sun = source.HasSunLight() ? kSunLightFlag : 0;
        const std::int32_t material = source.header.nMaterial >= 0
                                          ? source.header.nMaterial
                                          : source.vertexMaterials[std::size_t(sv[0])];
        const IndexTriple triple{0, 1, 2};
        const std::int32_t texture = 0;
        const vl::Vec2 tcs[3] = {};
        const std::int32_t materials[3] = {material, material, material};
        BuildFromArrays(1, 3, 3, &triple, &triple, &texture, tcs, corners, materials, sun != 0);
        sDescriptor.Free();
        g = 0;
        t = 0;
        // The three fresh vertices must be in the caller's grid, or the matching below would miss
        // them and add them a second time.
        for (std::int32_t i = 0; index && i < VertexCount(); ++i)
            index->Insert(positions[std::size_t(i)], i);
    }
    std::vector<std::int32_t> idx;
    AddVertices(std::span<const vl::Vec3>(corners, 3), nullptr, idx, true, index);
    for (int k = 0; k < 3; ++k) {
        const auto dst = std::size_t(idx[std::size_t(k)]);
        const auto src = std::size_t(sv[std::size_t(k)]);
        if (HasSunLight() && source.HasSunLight())
            sunLight[dst] = source.sunLight[src];
        normals[dst] = source.normals[src];
        vertexLights[dst] = source.vertexLights[src];
        faceVertices[std::size_t(g)][std::size_t(k)] = std::int32_t(dst);
        // Texture coordinates are not shared between copied faces; each face brings three of its
        // own.
        faceTexCoords[std::size_t(g)][std::size_t(k)] = t + k;
        texCoords[std::size_t(t + k)] =
            source.texCoords[std::size_t(source.faceTexCoords[std::size_t(f)][std::size_t(k)])];
    }
    facePlanes[std::size_t(g)] = source.facePlanes[std::size_t(f)];
    faceTextures[std::size_t(g)] = source.faceTextures[std::size_t(f)];

    const std::int32_t j = source.GetFaceMaterial(f);
    const std::int32_t m = header.nMaterial;
    if (m == j)
        return;
    // Leaves the single material and spreads it over all vertices, including those just added.
    // With 2 here and 5 on the copied face, every vertex first gets 2, and then the three corners
    // get 5.
    if (m >= 0) {
        header.nMaterial = -1;
        vertexMaterials.assign(positions.size(), m);
    }
    for (int k = 0; k < 3; ++k)
        vertexMaterials[std::size_t(idx[std::size_t(k)])] =
            source.HasVertexMaterials() ? source.vertexMaterials[std::size_t(sv[std::size_t(k)])]
                                        : source.header.nMaterial;
}

void W8LevelMesh::InterpolateEdgeAttributes(std::int32_t face, int edge, std::int32_t nv, std::int32_t nt,
                                            float t, bool vertexAttributes) {
    if (!InRange(face, FaceCount()) || edge < 0 || edge > 2 || !InRange(nt, TexCoordCount()))
        return;
    // Edge 2 runs from corner 2 back to corner 0. The fraction t counts from the first corner, so
    // 0.25 takes three quarters of a and one quarter of b.
    const int a = edge, b = (edge + 1) % 3;
    const auto& fv = faceVertices[std::size_t(face)];
    const auto& ft = faceTexCoords[std::size_t(face)];
    texCoords[std::size_t(nt)] =
        texCoords[std::size_t(ft[std::size_t(a)])] * (1 - t) + texCoords[std::size_t(ft[std::size_t(b)])] * t;
    // The texture coordinate is already written at this point, so a caller can have it alone by
    // passing false. Position and normal of the new vertex are not set here.
    if (!vertexAttributes || !InRange(nv, VertexCount()))
        return;
    const auto va = std::size_t(fv[std::size_t(a)]), vb = std::size_t(fv[std::size_t(b)]);
    vertexLights[std::size_t(nv)] = vertexLights[va] * (1 - t) + vertexLights[vb] * t;
    if (HasSunLight())
        sunLight[std::size_t(nv)] = sunLight[va] * (1 - t) + sunLight[vb] * t;
    // Material numbers cannot be blended, so the new vertex takes the one of the face's first
    // corner.
    if (HasVertexMaterials())
        vertexMaterials[std::size_t(nv)] = vertexMaterials[std::size_t(fv[0])];
}

// ---- queries ----

bool W8LevelMesh::IsVertexUsed(std::int32_t i) const {
    // No list of faces per vertex is kept, so each call may walk through all faces.
    for (const auto& t : faceVertices)
        if (t[0] == i || t[1] == i || t[2] == i)
            return true;
    return false;
}

bool W8LevelMesh::IsTexCoordUsed(std::int32_t i) const {
    for (const auto& t : faceTexCoords)
        if (t[0] == i || t[1] == i || t[2] == i)
            return true;
    return false;
}

void W8LevelMesh::GetFaceVertices(const std::vector<std::int32_t>& faces,
                                  std::vector<std::int32_t>& vertices) const {
    vertices.clear();
    // An empty list stands for the whole mesh and yields every vertex, even one that no face uses.
    if (faces.empty()) {
        for (std::int32_t i = 0; i < VertexCount(); ++i)
            vertices.push_back(i);
        return;
    }
    AppendFaceVertices(faces, vertices);
}

void W8LevelMesh::AppendFaceVertices(const std::vector<std::int32_t>& faces,
                                     std::vector<std::int32_t>& vertices) const {
    for (std::int32_t f : faces)
        if (InRange(f, FaceCount()))
            vertices.insert(vertices.end(), faceVertices[std::size_t(f)].begin(),
                            faceVertices[std::size_t(f)].end());
    // Sorting and removing duplicates covers the entries that were in the list before as well, so
    // their order is not kept.
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
}

void W8LevelMesh::GetAllFaceIndices(std::vector<std::int32_t>& faces) const {
    faces.resize(faceVertices.size());
    for (std::size_t i = 0; i < faces.size(); ++i)
        faces[i] = std::int32_t(i);
}

// For an index outside the mesh the corners stay as the caller left them.
void W8LevelMesh::GetFaceCorners(std::int32_t face, vl::Vec3 corners[3], bool editUnits) const {
    if (!InRange(face, FaceCount()))
        return;
    for (int k = 0; k < 3; ++k) {
        corners[k] = positions[std::size_t(faceVertices[std::size_t(face)][std::size_t(k)])];
        if (editUnits)
            ScalePointToEditUnits(corners[k], kW8KindTerrainMesh);
    }
}

void W8LevelMesh::GetFaceTriangles(const std::vector<std::int32_t>* faces,
                                   std::vector<std::array<vl::Vec3, 3>>& out) const {
    out.clear();
    auto add = [&](std::int32_t f) {
        std::array<vl::Vec3, 3> tri;
        GetFaceCorners(f, tri.data(), false);
        out.push_back(tri);
    };
    // A null pointer selects all faces, while an empty list selects none, unlike in
    // GetFaceVertices.
    if (faces) {
        for (std::int32_t f : *faces)
            if (InRange(f, FaceCount()))
                add(f);
    } else {
        for (std::int32_t f = 0; f < FaceCount(); ++f)
            add(f);
    }
}

void W8LevelMesh::GetFaceBounds(std::int32_t face, W8Box& box) const {
    vl::Vec3 c[3];
    if (!InRange(face, FaceCount()))
        return;
    GetFaceCorners(face, c, false);
    box.FromTriangle(c[0], c[1], c[2]);
}

float W8LevelMesh::GetFaceArea(std::int32_t face) const {
    if (!InRange(face, FaceCount()))
        return 0;
    vl::Vec3 c[3];
    // The corners are taken in edit units, so the area is in those units and not in stored ones.
    GetFaceCorners(face, c, true);
    return TriangleArea(c[0], c[1], c[2], true);
}

// Gives the length in edit units. The edge number k means the side from corner k to the next one,
// the same numbering that InterpolateEdgeAttributes takes.
float W8LevelMesh::GetLongestEdge(std::int32_t face, int* edge) const {
    if (edge)
        *edge = 0;
    if (!InRange(face, FaceCount()))
        return 0;
    vl::Vec3 c[3];
    GetFaceCorners(face, c, true);
    float best = 0;
    for (int k = 0; k < 3; ++k) {
        const float len = PointDistance(c[k], c[(k + 1) % 3]);
        // Equal lengths keep the lower edge: sides of 3, 5 and 5 report edge 1.
        if (k == 0 || len > best) {
            best = len;
            if (edge)
                *edge = k;
        }
    }
    return best;
}

void W8LevelMesh::AddNeighbourFaces(std::vector<std::int32_t>& faces) const {
    // Only index triples are passed on, so faces are joined by shared vertex indices. Vertices at
    // the same place that have not been welded do not make their faces neighbours.
    AddEdgeNeighbourFaces(faces, faceVertices);
}
