// Face materials, texture coordinates, planes, normals, lighting and the render mesh of terrain meshes.

#include "w8/geometry/W8LevelMesh.h"

#include "w8/geometry/VertexGrid.h"

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8Material.h"

#include <algorithm>
#include <cmath>

namespace {

// The unsigned casts after this check would turn a negative index into a huge one, so both ends
// are tested on the signed value. A count of 0 refuses every index.
bool InRange(std::int32_t i, std::int32_t count) {
    return i >= 0 && i < count;
}

} // namespace

// ---- materials ----

std::int32_t W8LevelMesh::GetFaceMaterial(std::int32_t face) const {
    // A header material other than -1 covers the whole mesh and wins over the vertices. Otherwise
    // the first corner speaks for the face, so a face whose corners disagree reports only corner
    // 0. An index out of range gives the header value too.
    if (header.nMaterial != -1 || !InRange(face, FaceCount()) || vertexMaterials.empty())
        return header.nMaterial;
    return vertexMaterials[std::size_t(faceVertices[std::size_t(face)][0])];
}

// Takes corner 0 of face 0 as the sample when the header holds no index, so a mesh with several
// vertex materials reports just one of them.
std::int32_t W8LevelMesh::GetMeshMaterial() const {
    if (header.nMaterial >= 0 || faceVertices.empty() || vertexMaterials.empty())
        return header.nMaterial;
    return vertexMaterials[std::size_t(faceVertices[0][0])];
}

// Looks at all three places that can hold an index: the header, the face textures and the vertex
// materials. Asking for -1 answers true when the header itself holds -1.
bool W8LevelMesh::UsesMaterial(std::int32_t index) const {
    if (index == header.nMaterial)
        return true;
    if (std::find(faceTextures.begin(), faceTextures.end(), index) != faceTextures.end())
        return true;
    return HasVertexMaterials() &&
           std::find(vertexMaterials.begin(), vertexMaterials.end(), index) != vertexMaterials.end();
}

// Closes the gap left in the material list. Removing 3 turns 5 into 4 and leaves 2 and -1 alone.
// An index equal to the removed one also stays, and from then on names the material that moved
// down into that slot.
void W8LevelMesh::OnMaterialRemoved(std::int32_t index) {
    auto lower = [index](std::int32_t& m) {
        if (m > index)
            --m;
    };
    lower(header.nMaterial);
    std::for_each(faceTextures.begin(), faceTextures.end(), lower);
    std::for_each(vertexMaterials.begin(), vertexMaterials.end(), lower);
}

// Counterpart of OnMaterialRemoved: inserting at 3 turns 3 into 4 and leaves 2 alone. The slot's
// former owner moves up as well, hence >= here against > there. -1 marks no material and must not
// shift.
void W8LevelMesh::OnMaterialInserted(std::int32_t index) {
    auto raise = [index](std::int32_t& m) {
        if (m >= index && m != -1)
            ++m;
    };
    raise(header.nMaterial);
    std::for_each(faceTextures.begin(), faceTextures.end(), raise);
    std::for_each(vertexMaterials.begin(), vertexMaterials.end(), raise);
}

// Adds to the set without clearing it, so one set can gather the textures of several meshes.
void W8LevelMesh::CollectFaceTextures(std::set<std::int32_t>& out) const {
    out.insert(faceTextures.begin(), faceTextures.end());
}

void W8LevelMesh::CollectMaterials(std::set<std::int32_t>& out) const {
    if (HasVertexMaterials())
        out.insert(vertexMaterials.begin(), vertexMaterials.end());
    else
        out.insert(header.nMaterial);
}

// Materials belong to vertices, so painting one face also repaints the shared corners of its
// neighbours and can leave those mixed; UnifyMixedFaces settles that. Without vertex materials the
// whole mesh changes.
void W8LevelMesh::SetFaceMaterial(std::int32_t face, std::int32_t material,
                                  std::set<std::int32_t>& replaced) {
    if (!InRange(face, FaceCount()))
        return;
    if (HasVertexMaterials()) {
        const auto& fv = faceVertices[std::size_t(face)];
        // Only corner 0's former material is recorded, the same corner GetFaceMaterial reads.
        replaced.insert(vertexMaterials[std::size_t(fv[0])]);
        for (auto c : fv)
            vertexMaterials[std::size_t(c)] = material;
    } else {
        replaced.insert(header.nMaterial);
        header.nMaterial = material;
    }
}

// Floods the material outwards from mixed faces through shared vertices, until each face has one
// material at its three corners. A region of uniform faces that touches no mixed face keeps its
// own material.
void W8LevelMesh::UnifyMixedFaces(std::int32_t material, std::set<std::int32_t>& replaced) {
    if (!HasVertexMaterials())
        return;
    bool mixed = true;
    // Repainting a corner can make a face already passed in this sweep mixed, so sweeps repeat
    // until one finds nothing. It ends because a mixed face has at least one corner that is not
    // yet the target, and no vertex is ever changed back.
    while (mixed) {
        mixed = false;
        for (const auto& fv : faceVertices) {
            auto& m0 = vertexMaterials[std::size_t(fv[0])];
            auto& m1 = vertexMaterials[std::size_t(fv[1])];
            auto& m2 = vertexMaterials[std::size_t(fv[2])];
            if (m0 == m1 && m1 == m2)
                continue;
            mixed = true;
            for (auto* m : {&m0, &m1, &m2})
                if (*m != material) {
                    replaced.insert(*m);
                    *m = material;
                }
        }
    }
}

// ---- texture coordinates ----

void W8LevelMesh::GetFaceTexCoords(std::int32_t face, vl::Vec2 out[3]) const {
    // A face out of range leaves the output untouched, so the caller's array keeps what it held.
    if (!InRange(face, FaceCount()))
        return;
    for (int k = 0; k < 3; ++k)
        out[k] = texCoords[std::size_t(faceTexCoords[std::size_t(face)][std::size_t(k)])];
}

// Writes into the shared coordinate entries, so other faces that index them change too. Calling
// DetachFaceTexCoords first gives the face its own entries. If two corners use one entry, the
// later corner wins.
void W8LevelMesh::SetFaceTexCoords(std::int32_t face, const vl::Vec2 in[3]) {
    if (!InRange(face, FaceCount()))
        return;
    for (int k = 0; k < 3; ++k)
        texCoords[std::size_t(faceTexCoords[std::size_t(face)][std::size_t(k)])] = in[k];
}

// Sets bit k when another face uses the same coordinate index as corner k; corners 0 and 2 shared
// give 5. Indices are compared, not values, so equal coordinates in separate entries do not count.
// Each call scans all faces.
std::int32_t W8LevelMesh::GetSharedTexCoordCorners(std::int32_t face) const {
    if (!InRange(face, FaceCount()))
        return 0;
    std::int32_t bits = 0;
    const auto& ft = faceTexCoords[std::size_t(face)];
    for (std::size_t f = 0; f < faceTexCoords.size(); ++f) {
        if (std::int32_t(f) == face)
            continue;
        for (int k = 0; k < 3; ++k) {
            const auto& other = faceTexCoords[f];
            if (std::find(other.begin(), other.end(), ft[std::size_t(k)]) != other.end())
                bits |= 1 << k;
        }
    }
    return bits;
}

// Gives each shared corner a fresh entry with the same value, so the look does not change but
// later edits stay within this face. Returns how many entries were added.
std::int32_t W8LevelMesh::DetachFaceTexCoords(std::int32_t face) {
    const std::int32_t shared = GetSharedTexCoordCorners(face);
    if (!shared)
        return 0;
    std::int32_t added = 0;
    for (int k = 0; k < 3; ++k) {
        if (!(shared & (1 << k)))
            continue;
        auto& index = faceTexCoords[std::size_t(face)][std::size_t(k)];
        // Copied by value before growing, because growing the array may move the storage a
        // reference would point into.
        const vl::Vec2 value = texCoords[std::size_t(index)];
        index = GrowTexCoords(1);
        texCoords[std::size_t(index)] = value;
        ++added;
    }
    return added;
}

// Joins the texture of face a to face b where they touch: each corner of a on the same vertex as a
// corner of b takes over b's coordinate index. Face b stays as it is, so the order of the
// arguments matters.
std::int32_t W8LevelMesh::ShareFaceTexCoords(std::int32_t a, std::int32_t b) {
    if (!InRange(a, FaceCount()) || !InRange(b, FaceCount()))
        return 0;
    std::set<std::int32_t> old;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            auto& ta = faceTexCoords[std::size_t(a)][std::size_t(i)];
            const auto tb = faceTexCoords[std::size_t(b)][std::size_t(j)];
            if (faceVertices[std::size_t(a)][std::size_t(i)] ==
                    faceVertices[std::size_t(b)][std::size_t(j)] &&
                ta != tb) {
                // A set, so two corners that give up the same entry count once in the result.
                old.insert(ta);
                ta = tb;
            }
        }
    RemoveUnusedTexCoords(old);
    return std::int32_t(old.size());
}

namespace {

// An entry used by several faces appears once, so the callers transform it once. Two triangles of
// a quad that share an edge's coordinates yield four entries, not six; handling it per face would
// shift the shared ones twice. Faces out of range are skipped.
std::set<std::int32_t> DistinctTexCoords(const std::vector<IndexTriple>& faceTexCoords,
                                         const std::vector<std::int32_t>& faces) {
    std::set<std::int32_t> out;
    for (std::int32_t f : faces)
        if (InRange(f, std::int32_t(faceTexCoords.size())))
            out.insert(faceTexCoords[std::size_t(f)].begin(), faceTexCoords[std::size_t(f)].end());
    return out;
}

} // namespace

// Corner 0 of the first face is the anchor that lands on (u, v); the other entries shift by the
// same amount, so the layout keeps its shape. Faces outside the list that share an entry are moved
// along with it.
void W8LevelMesh::MoveFaceUVsTo(const std::vector<std::int32_t>& faces, float u, float v) {
    if (faces.empty() || !InRange(faces[0], FaceCount()))
        return;
    const vl::Vec2 c = texCoords[std::size_t(faceTexCoords[std::size_t(faces[0])][0])];
    const vl::Vec2 delta{u - c.x, v - c.y};
    for (std::int32_t t : DistinctTexCoords(faceTexCoords, faces))
        texCoords[std::size_t(t)] += delta;
}

// Measures how many edit units one texture unit spans along u and v. The triangle is laid flat,
// turned to match its texture triangle, and then lengths are divided by coordinate differences: 4
// units across a u difference of 0.5 give 8.
void W8LevelMesh::GetTexCoordScale(std::int32_t face, float& su, float& sv) {
    su = sv = 1;
    if (!InRange(face, FaceCount()))
        return;
    const W8LevelMeshDescriptor& d = GetDescriptor();
    vl::Vec3 p[3];
    vl::Vec2 t[3];
    for (int k = 0; k < 3; ++k) {
        const auto vi = std::size_t(faceVertices[std::size_t(face)][std::size_t(k)]);
        // The descriptor's local points are preferred; a vertex beyond their end falls back on the
        // mesh position.
        p[k] = vi < d.localPoints.size() ? d.localPoints[vi] : positions[vi];
        ScalePointToEditUnits(p[k], kW8KindTerrainMesh);
    }
    GetFaceTexCoords(face, t);
    const vl::Vec3 n = TrianglePlaneNormal(p[0], p[1], p[2]);
    const vl::Matrix level = RotationBetweenVectors(n, {0, 1, 0}, p[0]);
    // Copied first, because the loop below overwrites p[0] on its first pass while the later
    // corners still need the old value.
    const vl::Vec3 origin = p[0];
    for (auto& q : p) {
        q = vl::Vec3TransformCoord(q, level) - origin;
        q.y = 0;
    }
    // Turns the flattened edge from corner 0 to 1 to the direction of the same edge in the
    // texture, with u taken as x and v as z. After that, x differences can be compared with u and
    // z differences with v.
    const vl::Matrix align =
        RotationBetweenVectors(vl::Vec3Normalize({p[1].x, 0, p[1].z}),
                               vl::Vec3Normalize({t[1].x - t[0].x, 0, t[1].y - t[0].y}), p[0]);
    for (auto& q : p)
        q = vl::Vec3TransformCoord(q, align);
    // An edge with no extent in u or v would divide by zero, so the edges are tried in turn and
    // the first usable one decides. If none is usable, the scale stays 1.
    static constexpr int kPairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& pr : kPairs) {
        const float du = std::fabs(t[pr[0]].x - t[pr[1]].x);
        if (du != 0) {
            su = std::fabs(p[pr[0]].x - p[pr[1]].x) / du;
            break;
        }
    }
    for (const auto& pr : kPairs) {
        const float dv = std::fabs(t[pr[0]].y - t[pr[1]].y);
        if (dv != 0) {
            sv = std::fabs(p[pr[0]].z - p[pr[1]].z) / dv;
            break;
        }
    }
}

// su and sv are the wanted scales as GetTexCoordScale measures them, not factors. With 8 measured
// and 4 wanted, the coordinates double and the texture repeats twice as often. The first face sets
// the factor for the whole list, and scaling runs about the texture origin.
void W8LevelMesh::ScaleFaceTexCoords(const std::vector<std::int32_t>& faces, float su, float sv) {
    if (faces.empty() || !InRange(faces[0], FaceCount()))
        return;
    // A wanted scale of zero would divide by zero below, so a tiny one takes its place.
    if (su == 0)
        su = 0.000001f;
    if (sv == 0)
        sv = 0.000001f;
    float cu, cv;
    GetTexCoordScale(faces[0], cu, cv);
    for (std::int32_t t : DistinctTexCoords(faceTexCoords, faces)) {
        texCoords[std::size_t(t)].x *= cu / su;
        texCoords[std::size_t(t)].y *= cv / sv;
    }
}

// Measured on the edge from corner 0 to corner 1 against the u axis, in degrees; the other two
// edges have no say.
float W8LevelMesh::GetTexCoordAngle(std::int32_t face) const {
    if (!InRange(face, FaceCount()))
        return 0;
    vl::Vec2 t[3];
    GetFaceTexCoords(face, t);
    vl::Vec3 axis;
    float angle = 0;
    AxisAngleBetweenVectors(vl::Vec3Normalize({t[1].x - t[0].x, 0, t[1].y - t[0].y}), {1, 0, 0}, axis, angle);
    return RadiansToDegrees(angle);
}

// The angle given is the one wanted, so the turn is the difference from what the first face
// reports: 90 asked with 30 measured turns all listed faces by 60. The constant converts degrees
// to radians.
void W8LevelMesh::RotateFaceTexCoords(const std::vector<std::int32_t>& faces, float degrees) {
    if (faces.empty() || !InRange(faces[0], FaceCount()))
        return;
    const float delta = (degrees - GetTexCoordAngle(faces[0])) * 0.017453292f;
    if (delta == 0)
        return;
    // Held by value, since this entry is itself among those rotated. It maps onto itself, so the
    // first corner stays in place.
    const vl::Vec2 pivot = texCoords[std::size_t(faceTexCoords[std::size_t(faces[0])][0])];
    const float c = std::cos(delta), s = std::sin(delta);
    for (std::int32_t t : DistinctTexCoords(faceTexCoords, faces)) {
        const vl::Vec2 d = texCoords[std::size_t(t)] - pivot;
        texCoords[std::size_t(t)] = {pivot.x + c * d.x - s * d.y, pivot.y + s * d.x + c * d.y};
    }
}

// ---- planes, normals, lights ----

void W8LevelMesh::ComputeFacePlane(std::int32_t face) {
    // The normal sums read these stored planes rather than the corners, so a plane must be
    // computed again after its corners move and before normals are built.
    if (!InRange(face, FaceCount()))
        return;
    vl::Vec3 c[3];
    GetFaceCorners(face, c, false);
    facePlanes[std::size_t(face)] = vl::PlaneFromPoints(c[0], c[1], c[2]);
}

void W8LevelMesh::ComputeFacePlanes() {
    for (std::int32_t f = 0; f < FaceCount(); ++f)
        ComputeFacePlane(f);
}

// Swapping corners 0 and 2 reverses the winding. The coordinate indices swap with them so each
// vertex keeps its texture point, and the plane is redone because its normal now points the other
// way. Vertex normals are left for the caller to rebuild.
void W8LevelMesh::FlipFace(std::int32_t face) {
    if (!InRange(face, FaceCount()))
        return;
    std::swap(faceVertices[std::size_t(face)][0], faceVertices[std::size_t(face)][2]);
    std::swap(faceTexCoords[std::size_t(face)][0], faceTexCoords[std::size_t(face)][2]);
    ComputeFacePlane(face);
}

// Sums the plane normals of the faces around each vertex, adds those of neighbouring meshes that
// have a vertex at the same place, then normalises. This makes shading run on across mesh seams.
// The face planes of this mesh and of the neighbours must be current.
void W8LevelMesh::ComputeVertexNormals(const std::vector<const W8LevelMesh*>* others) {
    std::fill(normals.begin(), normals.end(), vl::Vec3{});
    for (std::size_t f = 0; f < faceVertices.size(); ++f) {
        const vl::Plane& p = facePlanes[f];
        for (auto c : faceVertices[f])
            normals[std::size_t(c)] += vl::Vec3{p.a, p.b, p.c};
    }
    // Each neighbour once: its vertices by position, and the faces around each of its vertices in face
    // order (the sums run in the order a scan over all faces would take).
    struct Neighbour {
        const W8LevelMesh* mesh;
        VertexGrid vertices;
        std::vector<std::vector<std::int32_t>> faces;
    };
    std::vector<Neighbour> near;
    // A null list counts as no neighbours. This mesh is skipped when listed, as its own faces are
    // already in the sums.
    for (const W8LevelMesh* m : others ? *others : std::vector<const W8LevelMesh*>{}) {
        if (!m || m == this)
            continue;
        Neighbour n{m, VertexGrid(TerrainMergeTolerance()), {}};
        for (std::int32_t v = 0; v < m->VertexCount(); ++v)
            n.vertices.Insert(m->positions[std::size_t(v)], v);
        n.faces.resize(m->positions.size());
        for (std::size_t f = 0; f < m->faceVertices.size(); ++f) {
            const auto& fv = m->faceVertices[f];
            // A face that names a vertex twice is listed once for it: corners 7, 7, 9 go under 7
            // once and under 9 once.
            for (int k = 0; k < 3; ++k)
                if (InRange(fv[std::size_t(k)], m->VertexCount()) && (k < 1 || fv[std::size_t(k)] != fv[0]) &&
                    (k < 2 || fv[2] != fv[1]))
                    n.faces[std::size_t(fv[std::size_t(k)])].push_back(std::int32_t(f));
        }
        near.push_back(std::move(n));
    }
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (const Neighbour& n : near) {
            std::vector<std::int32_t> idx;
            n.mesh->FindOrAssignVertices(std::span<const vl::Vec3>(&positions[i], 1), nullptr, nullptr, idx,
                                         &n.vertices);
            const std::int32_t match = idx[0];
            // An index at or past the vertex count means the neighbour has no vertex at this
            // position.
            if (match >= n.mesh->VertexCount())
                continue;
            for (std::int32_t f : n.faces[std::size_t(match)]) {
                const vl::Plane& p = n.mesh->facePlanes[std::size_t(f)];
                normals[i] += vl::Vec3{p.a, p.b, p.c};
            }
        }
        normals[i] = vl::Vec3Normalize(normals[i]);
    }
}

// Sums again only the given vertices, from this mesh's faces alone. The results stay raw sums: no
// neighbours are added and nothing is normalised.
void W8LevelMesh::AccumulateVertexNormals(const std::set<std::int32_t>& vertices) {
    for (std::int32_t v : vertices)
        if (InRange(v, VertexCount()))
            normals[std::size_t(v)] = {};
    for (std::size_t f = 0; f < faceVertices.size(); ++f) {
        const vl::Plane& p = facePlanes[f];
        for (auto c : faceVertices[f])
            if (vertices.count(c))
                normals[std::size_t(c)] += vl::Vec3{p.a, p.b, p.c};
    }
}

void W8LevelMesh::ResetVertexLights() {
    std::fill(vertexLights.begin(), vertexLights.end(), vl::Vec3{});
}

// Light is stored relative to mid grey, so a zero light gives 0.5 per channel, or 127. The sun
// adds the diffuse colour times its strength; a null pointer means no sun term.
W8RenderVertex MakeMeshVertex(vl::Vec3 position, vl::Vec2 tc, vl::Vec3 light, const float* sun,
                              vl::Vec3 diffuse, float alpha) {
    W8RenderVertex out;
    out.position = position * GetEntityUnitScaleInverse(kW8KindTerrainMesh);
    out.u = tc.x;
    out.v = tc.y;
    vl::Vec3 c = light + vl::Vec3{0.5f, 0.5f, 0.5f};
    if (sun)
        c += diffuse * *sun;
    // Too bright a colour is scaled down as a whole instead of clipped, which keeps its hue: (2,
    // 1, 0.5) becomes (1, 0.5, 0.25), stored as 255, 127, 63.
    const float m = std::max({c.x, c.y, c.z});
    if (m > 1)
        c *= 1.0f / m;
    // Channels are clamped to 0..255 so that a dark light or odd alpha cannot spill into the next byte.
    auto channel = [](float v) { return std::uint32_t(std::clamp(std::trunc(v * 255.0f), 0.0f, 255.0f)); };
    out.colour = (channel(alpha) << 24) | (channel(c.x) << 16) | (channel(c.y) << 8) | channel(c.z);
    return out;
}

// Writes three separate vertices per face, since positions and texture coordinates are indexed
// independently and a shared vertex may need different coordinates in each face. Attributes run in
// face order, one per face. A mesh without a block yields an empty result.
void W8LevelMesh::BuildRenderMesh(W8RenderMesh& out, const std::vector<W8Material>& materials) {
    out = W8RenderMesh{};
    if (!m_hasBlock)
        return;
    out.vertices.reserve(faceVertices.size() * 3);
    for (std::int32_t f = 0; f < FaceCount(); ++f) {
        const std::int32_t material = GetFaceMaterial(f);
        out.attributes.push_back({std::uint16_t(material), std::uint16_t(faceTextures[std::size_t(f)])});
        float alpha = 1;
        vl::Vec3 diffuse{1, 1, 1};
        // A material index outside the list draws opaque with white diffuse.
        if (InRange(material, std::int32_t(materials.size()))) {
            const W8Material& m = materials[std::size_t(material)];
            alpha = m.GetFloat(W8MaterialLayout::kAlpha);
            // An almost invisible material with both of these values near 1 is drawn nearly opaque
            // instead. 0.9999 truncates to an alpha byte of 254, so it stays distinct from the 255
            // of a full alpha.
            if (alpha < 0.01f && m.GetFloat(W8MaterialLayout::kF01) > 0.99f &&
                m.GetFloat(W8MaterialLayout::kF02) > 0.99f)
                alpha = 0.9999f;
            diffuse = m.GetColour(W8MaterialLayout::kDiffuse);
        }
        for (int k = 0; k < 3; ++k) {
            const auto v = std::size_t(faceVertices[std::size_t(f)][std::size_t(k)]);
            const vl::Vec2 tc = texCoords[std::size_t(faceTexCoords[std::size_t(f)][std::size_t(k)])];
            out.vertices.push_back(MakeMeshVertex(positions[v], tc, vertexLights[v],
                                                  HasSunLight() ? &sunLight[v] : nullptr, diffuse, alpha));
        }
    }
    out.position = GetDescriptor().sTransform.vShift * GetEntityUnitScaleInverse(kW8KindTerrainMesh);
    // front and back are undefined on an empty vector, so a mesh without faces keeps its default
    // bounds.
    if (!out.vertices.empty())
        out.bounds.FromPoints(&out.vertices.front(), &out.vertices.back() + 1, sizeof(W8RenderVertex));
}
