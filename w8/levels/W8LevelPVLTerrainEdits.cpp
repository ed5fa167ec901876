// The commands of the location editor's Meshes page on one terrain mesh of the PVL level file. Most edit a
// copy of the mesh and put it back with SetTerrainMesh, which tells the OCT how the face count changed;
// the transforms move the mesh in place.

#include "w8/geometry/MeshFaceReducer.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8Transform.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/W8Model.h"

#include <algorithm>
#include <cmath>

namespace {

// -1, which callers pass for "no vertex" or "no mesh", fails this check just like an index past
// the end.
bool InList(std::int32_t i, std::size_t count) {
    return i >= 0 && std::size_t(i) < count;
}

float Distance(vl::Vec3 a, vl::Vec3 b) {
    return vl::Vec3Length(a - b);
}

// One flag per position, set when at least one face refers to it. Corner indices outside the
// position list are skipped, so positions that no face uses do not take part in the nearest-pair
// search or in the snapping of Adjoin method 6.
std::vector<bool> UsedVertices(const W8LevelMesh& mesh) {
    std::vector<bool> used(mesh.positions.size(), false);
    for (const IndexTriple& f : mesh.faceVertices)
        for (std::int32_t v : f)
            if (InList(v, used.size()))
                used[std::size_t(v)] = true;
    return used;
}

// The closest pair of used vertices (a in A, b in B); false when either mesh has none.
bool NearestUsedPair(const W8LevelMesh& a, const W8LevelMesh& b, std::int32_t& va, std::int32_t& vb) {
    const std::vector<bool> usedA = UsedVertices(a), usedB = UsedVertices(b);
    // The starting value is also a limit: only pairs closer than 1,000,000 units count.
    float best = 1000000.0f;
    va = vb = -1;
    for (std::size_t i = 0; i < usedA.size(); ++i) {
        if (!usedA[i])
            continue;
        for (std::size_t j = 0; j < usedB.size(); ++j) {
            if (!usedB[j])
                continue;
            const float d = Distance(a.positions[i], b.positions[j]);
            // The strict comparison keeps the first pair found when several are equally close, in
            // the order of A's vertices and then B's.
            if (d < best) {
                best = d;
                va = std::int32_t(i);
                vb = std::int32_t(j);
            }
        }
    }
    // va and vb are set together, so testing one of them is enough.
    return va >= 0;
}

} // namespace

// Appends the geometry of mesh b to mesh a, after the meshes chained below b have been linked to
// a. Mesh b is only read for its geometry, and nothing here takes it out of the list. Merging a
// mesh with itself is refused.
bool CW8LevelPVL::MergeTerrainMeshInto(std::int32_t a, std::int32_t b, CW8LevelOCT& oct,
                                       std::set<std::int32_t>* changed) {
    if (!InList(a, m_meshes.size()) || !InList(b, m_meshes.size()) || a == b)
        return false;
    // The nChildMesh chain is read to its end before anything is relinked, because LinkTerrainMesh
    // may change the links being followed. The set also stops a circular chain: with b -> 5 -> 7
    // -> 5 the second insert of 5 fails and the loop ends with {5, 7}.
    std::set<std::int32_t> followers;
    for (std::int32_t n = m_meshes[std::size_t(b)].header.nChildMesh;
         InList(n, m_meshes.size()) && followers.insert(n).second;)
        n = m_meshes[std::size_t(n)].header.nChildMesh;
    for (std::int32_t m : followers)
        LinkTerrainMesh(m, a, oct, changed);
    // Copied only after the relinking, so whatever LinkTerrainMesh changed in mesh a is in the
    // copy that SetTerrainMesh puts back. A copy taken earlier would undo it.
    W8LevelMesh copy = m_meshes[std::size_t(a)];
    copy.Append(m_meshes[std::size_t(b)]);
    return SetTerrainMesh(a, copy, oct);
}

// Cuts mesh a with mesh b, splits the result at the vertices of other meshes and, on request,
// reduces its faces. A cut that fails or leaves no face returns false before anything is stored.
bool CW8LevelPVL::CarveTerrainMesh(std::int32_t a, std::int32_t b, bool keepTarget, bool mutual,
                                   bool keepCarving, bool useCarvingTexture, bool reduce, CW8LevelOCT& oct) {
    if (!InList(a, m_meshes.size()) || !InList(b, m_meshes.size()) || a == b)
        return false;
    W8LevelMesh copy = m_meshes[std::size_t(a)];
    // The cut gets a copy of b that is not written back, so mesh b in the list stays as it was
    // whatever the flags ask for.
    W8LevelMesh carving = m_meshes[std::size_t(b)];
    if (!copy.CutByMesh(carving, keepTarget, mutual, keepCarving, useCarvingTexture) || copy.FaceCount() < 1)
        return false;
    // The cut mesh must be stored first: UpdateMaterialKind and SplitTerrainFaces take a mesh
    // index and work on the list, not on this copy.
    SetTerrainMesh(a, copy, oct);
    UpdateMaterialKind(a, oct);
    // An empty list makes SplitTerrainFaces take every face. Mode 3 does not use the size limit,
    // so the 0.0f has no effect.
    std::vector<std::int32_t> all;
    SplitTerrainFaces(a, all, 0.0f, 3, oct);
    if (reduce) {
        // Read again from the list, since the split may have stored a mesh with more faces than
        // the local copy has.
        copy = m_meshes[std::size_t(a)];
        FaceReductionParams params;
        params.nCurrentFaceCount = copy.FaceCount();
        params.nDesiredFaceCount = 2;
        params.fMaxError = 0.001f;
        params.bKeepGeometry = 1;
        params.bTwoSided = 1;
        params.bUniformTexCoords = 1;
        copy.ReduceFaceCount(params);
        // A reduction that leaves no face is dropped, and the mesh stored before it stays.
        if (copy.FaceCount() >= 1)
            SetTerrainMesh(a, copy, oct);
    }
    SetModified();
    return true;
}

// Fits mesh A to mesh B in one of eight ways. Methods 0 to 6 change A in place through the
// reference and only read B; method 7 goes through a copy. Each case checks the indices it needs
// before it changes anything, so a false return from methods 0 to 6 leaves A as it was.
bool CW8LevelPVL::AdjoinTerrainMesh(int method, std::int32_t A, std::int32_t vA, std::int32_t vA2,
                                    std::int32_t fA, std::int32_t B, std::int32_t vB, std::int32_t vB2,
                                    std::int32_t fB, float epsilon, CW8LevelOCT& oct) {
    if (method < 0 || method > 7 || !InList(A, m_meshes.size()) || !InList(B, m_meshes.size()))
        return false;
    W8LevelMesh& a = m_meshes[std::size_t(A)];
    const W8LevelMesh& b = m_meshes[std::size_t(B)];
    // A negative vA asks for the closest pair of used vertices and replaces vB too, even if the
    // caller gave one. This also runs for methods 3 and 7, which then fail when no pair is found.
    if (method != 6 && vA < 0 && !NearestUsedPair(a, b, vA, vB))
        return false;
    auto vertexOk = [](const W8LevelMesh& m, std::int32_t v) { return InList(v, m.positions.size()); };
    switch (method) {
    case 0:
    case 1:
        if (!vertexOk(a, vA) || !vertexOk(b, vB))
            return false;
        // The whole mesh moves so that vA lands on vB: with vA at (1, 0, 0) and vB at (4, 2, 0)
        // the offset is (3, 2, 0).
        a.Translate(b.positions[std::size_t(vB)] - a.positions[std::size_t(vA)]);
        break;
    case 2: {
        if (!vertexOk(a, vA) || !vertexOk(a, vA2) || !vertexOk(b, vB))
            return false;
        // vA stays where it is and A turns around it until the direction from vA to vA2 points at
        // vB. Distances do not change, so vA2 reaches vB only if both are equally far from vA.
        const vl::Vec3 pivot = a.positions[std::size_t(vA)];
        const vl::Vec3 d1 = vl::Vec3Normalize(a.positions[std::size_t(vA2)] - pivot);
        const vl::Vec3 d2 = vl::Vec3Normalize(b.positions[std::size_t(vB)] - pivot);
        vl::Vec3 axis;
        float angle = 0;
        AxisAngleBetweenVectors(d1, d2, axis, angle);
        // Without an axis there is no rotation to apply, so the command reports failure and leaves
        // the mesh alone.
        if (vl::Vec3Length(axis) == 0)
            return false;
        a.RotateAboutPoint(pivot, axis, angle);
        break;
    }
    case 3: {
        if (!InList(fA, a.facePlanes.size()) || !InList(fB, b.facePlanes.size()))
            return false;
        const vl::Plane& pa = a.facePlanes[std::size_t(fA)];
        const vl::Plane& pb = b.facePlanes[std::size_t(fB)];
        vl::Vec3 axis;
        float angle = 0;
        // The plane normals serve as directions: A is turned so that the normal of face fA takes
        // the direction of the normal of fB. The mesh is not moved up against the other face.
        AxisAngleBetweenVectors({pa.a, pa.b, pa.c}, {pb.a, pb.b, pb.c}, axis, angle);
        if (vl::Vec3Length(axis) == 0)
            return false;
        a.Rotate(axis, angle);
        break;
    }
    case 4:
        if (!vertexOk(a, vA) || !vertexOk(a, vA2) || !vertexOk(b, vB) || !vertexOk(b, vB2))
            return false;
        // Only the length of B's edge matters here, not its position or direction.
        a.ScaleToEdgeLength(vA, vA2, Distance(b.positions[std::size_t(vB)], b.positions[std::size_t(vB2)]));
        break;
    case 5:
        if (!vertexOk(a, vA) || !vertexOk(b, vB))
            return false;
        // Moves this single vertex, unlike methods 0 and 1, which move the whole mesh.
        a.SetVertexPosition(vA, b.positions[std::size_t(vB)]);
        break;
    case 6: {
        // epsilon is given in terrain mesh units and is multiplied by the unit scale to compare
        // with stored positions.
        const float reach = epsilon * GetEntityUnitScale(kW8KindTerrainMesh);
        const std::vector<bool> usedA = UsedVertices(a), usedB = UsedVertices(b);
        for (std::size_t i = 0; i < usedA.size(); ++i) {
            if (!usedA[i])
                continue;
            for (std::size_t j = 0; j < usedB.size(); ++j)
                if (usedB[j] && Distance(a.positions[i], b.positions[j]) < reach) {
                    // The first used vertex of B within reach wins, not the nearest. With a reach
                    // of 0.5 and B's vertices 3 and 8 at distances 0.4 and 0.1, vertex 3 is taken.
                    // The break matters, because positions[i] has just moved and later distances
                    // would be measured from the new place.
                    a.SetVertexPosition(std::int32_t(i), b.positions[j]);
                    break;
                }
        }
        break;
    }
    case 7:
        // Works within mesh A alone, with vA2 as the vertex to merge to. It returns directly
        // because MergeTwoVertices stores its result through SetTerrainMesh.
        return MergeTwoVertices(A, vA, vA2, oct);
    }
    SetModified();
    return true;
}

// Collapses one vertex into another on a copy. If the collapse fails or would leave the mesh
// without a face, the stored mesh stays untouched. The list of removed items is needed only for
// the call and is dropped.
bool CW8LevelPVL::MergeTwoVertices(std::int32_t mesh, std::int32_t from, std::int32_t to, CW8LevelOCT& oct) {
    if (!InList(mesh, m_meshes.size()))
        return false;
    W8LevelMesh copy = m_meshes[std::size_t(mesh)];
    std::vector<std::int32_t> removed;
    if (!copy.CollapseVertex(from, to, removed) || copy.FaceCount() < 1)
        return false;
    return SetTerrainMesh(mesh, copy, oct);
}

std::int32_t CW8LevelPVL::RetextureTerrainMesh(std::int32_t mesh, W8TexturingInfo& rules,
                                               std::set<std::int32_t>* materials, CW8LevelOCT& oct) {
    if (!InList(mesh, m_meshes.size()))
        return 0;
    W8LevelMesh copy = m_meshes[std::size_t(mesh)];
    // TextureByHeightBands needs a set to write to, so this one takes its output when the caller
    // passes none.
    std::set<std::int32_t> scratch;
    const std::int32_t result = copy.TextureByHeightBands(rules, materials ? *materials : scratch);
    SetTerrainMesh(mesh, copy, oct);
    return result;
}

// Turns one frame of a model into a terrain mesh in out and enters the model's materials in this
// level's list. out is written only by the last step, but materials are added along the way; after
// a failure newMaterials still names those added before it.
bool CW8LevelPVL::BuildTerrainMeshFromGeometry(W8LevelMesh& out, const W8Model& geometry, std::int32_t frame,
                                               bool toStoredUnits, std::vector<std::int32_t>* newMaterials,
                                               CW8GameStore* store) {
    const auto v = std::size_t(std::max(geometry.nVertexCount, 0));
    if (frame < 0 || frame >= geometry.nFrameCount || !geometry.IsConsistent())
        return false;
    W8LevelMeshSource source;
    if (!geometry.materials.empty()) {
        // A working copy, because the model is const and the texture extensions may have to
        // change. That change must come before FindOrAddMaterial, which would otherwise search for
        // and add materials under the old file names.
        std::vector<W8Material> materials = geometry.materials;
        std::set<std::string> names;
        for (const W8Material& m : materials)
            CollectMaterialTextures(m, names);
        if (store && !names.empty()) {
            std::set<std::string> converted;
            const TextureCopySide from{geometry.sourceKind, geometry.sourceFolder};
            // Conversions are reported only for source kind 0. For other kinds the set stays empty
            // and the texture names keep their extensions. Without a store no files are copied at
            // all.
            CopyTextureFiles(*store, from, names, false, false,
                             geometry.sourceKind == 0 ? &converted : nullptr);
            if (!converted.empty())
                for (W8Material& m : materials)
                    SetConvertedTextureExtensions(m, converted);
        }
        // Material 0 maps to 0 without a lookup, and the loop starts at 1. A model with three
        // materials may thus give the map 0 -> 0, 1 -> 7, 2 -> 4.
        source.materialMap[0] = 0;
        for (std::size_t j = 1; j < materials.size(); ++j) {
            bool added = false;
            const std::int32_t idx = FindOrAddMaterial(materials[j], nullptr, added);
            if (idx < 0)
                return false;
            if (added && newMaterials)
                newMaterials->push_back(idx);
            source.materialMap[std::int32_t(j)] = idx;
        }
    }
    // The frames lie one after another, each with v positions. With v = 100, frame 2 takes
    // positions 200 to 299.
    source.positions.assign(geometry.positions.begin() + std::ptrdiff_t(std::size_t(frame) * v),
                            geometry.positions.begin() + std::ptrdiff_t(std::size_t(frame + 1) * v));
    if (toStoredUnits)
        ScalePointsToStoredUnits(source.positions.data(), source.positions.data() + source.positions.size(),
                                 kW8KindTerrainMesh);
    source.faces = geometry.faces;
    source.vertexMaterials = geometry.vertexMaterials;
    out.BuildFromModelMesh(source, HasMeshVertexExtras());
    return true;
}

// Returns how many faces the split added, or 0 for a bad mesh index or mode. The caller's face
// list is changed too: an empty one is filled with all faces, any other is sorted.
std::int32_t CW8LevelPVL::SplitTerrainFaces(std::int32_t mesh, std::vector<std::int32_t>& faces,
                                            float sizeLimit, int mode, CW8LevelOCT& oct) {
    if (!InList(mesh, m_meshes.size()) || mode < 0 || mode > 3)
        return 0;
    W8LevelMesh copy = m_meshes[std::size_t(mesh)];
    const std::int32_t n = copy.FaceCount();
    if (faces.empty())
        copy.GetAllFaceIndices(faces);
    else
        std::sort(faces.begin(), faces.end());
    if (mode == 3) {
        std::vector<const W8LevelMesh*> all;
        for (const W8LevelMesh& m : m_meshes)
            all.push_back(&m);
        // The entry for this mesh must point to the copy being split, not to the stored mesh,
        // which does not change during the split. The pointers stay valid because m_meshes is not
        // touched until SetTerrainMesh.
        all[std::size_t(mesh)] = &copy;
        copy.SplitFacesAtForeignVertices(faces, mesh, all);
    } else {
        copy.SplitFaces(faces, sizeLimit, mode);
    }
    // Only growth counts: without new faces the copy is dropped and the stored mesh remains.
    const std::int32_t d = copy.FaceCount() - n;
    if (d > 0)
        SetTerrainMesh(mesh, copy, oct);
    return std::max(d, 0);
}

bool CW8LevelPVL::DeleteTerrainFaces(std::int32_t mesh, const std::vector<std::int32_t>& faces,
                                     std::set<std::int32_t>* materials, CW8LevelOCT& oct) {
    if (faces.empty() || !InList(mesh, m_meshes.size()))
        return false;
    W8LevelMesh copy = m_meshes[std::size_t(mesh)];
    std::vector<std::int32_t> doomed = faces;
    // A mesh never loses its last face: when every face is named, the one named last stays.
    std::set<std::int32_t> named;
    // The set leaves out repeated and out-of-range indices, so its size can be compared with the
    // face count.
    for (std::int32_t f : faces)
        if (InList(f, copy.faceVertices.size()))
            named.insert(f);
    // For a mesh of three faces and the list {0, 1, 2, 1}, three faces are named. The last entry
    // is 1, so both 1s are removed, {0, 2} are deleted and face 1 stays.
    if (std::int32_t(named.size()) == copy.FaceCount())
        doomed.erase(std::remove(doomed.begin(), doomed.end(), doomed.back()), doomed.end());
    if (!copy.DeleteFaces(doomed, materials))
        return false;
    SetTerrainMesh(mesh, copy, oct);
    // Needs the shortened mesh in the list already, since it is given only the index.
    UpdateMaterialKind(mesh, oct);
    return true;
}

// Adds one triangle to mesh m. Each corner is a new point (vertex -1), a vertex of m itself, or a
// vertex of another mesh whose position is copied into m. vertices is also output: each entry is
// replaced by the index in m, and this may have happened for some corners when a later one fails.
// The stored mesh changes only at the end.
bool CW8LevelPVL::AddTerrainFace(std::int32_t m, const std::int32_t meshes[3], const std::int32_t faces[3],
                                 std::int32_t vertices[3], CW8LevelOCT& oct) {
    if (!InList(m, m_meshes.size()))
        return false;
    W8LevelMesh copy = m_meshes[std::size_t(m)];
    if (copy.positions.empty())
        return false;
    const float unit = GetEntityUnitScale(kW8KindTerrainMesh);
    const vl::Vec3 base = copy.positions[0];
    std::int32_t material = copy.header.nMaterial, texture = -1;
    std::int32_t uv[3] = {-1, -1, -1};
    for (int k = 0; k < 3; ++k) {
        vl::Vec3 point = base;
        // New points form a right angle at the mesh's first position. With that at (10, 5, 0) and
        // a unit of 2, three new corners give (10, 5, 0), (8, 5, 0) and (10, 3, 0).
        if (vertices[k] == -1) {
            if (k == 1)
                point.x -= unit;
            else if (k == 2)
                point.y -= unit;
        } else if (meshes[k] == m) {
            // A vertex of this mesh must be a corner of the face named with it, because the
            // texture coordinate is taken from that corner. For face {4, 9, 2} and vertex 9 it is
            // entry 1 of the face's texture coordinates.
            const IndexTriple* face = InList(faces[k], copy.faceVertices.size())
                                          ? &copy.faceVertices[std::size_t(faces[k])]
                                          : nullptr;
            const auto corner = face ? std::find(face->begin(), face->end(), vertices[k]) : nullptr;
            if (!face || corner == face->end())
                return false;
            uv[k] = copy.faceTexCoords[std::size_t(faces[k])][std::size_t(corner - face->begin())];
            if (material == -1 && copy.HasVertexMaterials())
                material = copy.vertexMaterials[std::size_t(vertices[k])];
            if (texture == -1)
                texture = copy.faceTextures[std::size_t(faces[k])];
            // The vertex already exists in the mesh, so the AddVertices step below is skipped.
            continue;
        } else {
            if (!InList(meshes[k], m_meshes.size()) ||
                !InList(vertices[k], m_meshes[std::size_t(meshes[k])].positions.size()))
                return false;
            point = m_meshes[std::size_t(meshes[k])].positions[std::size_t(vertices[k])];
        }
        std::vector<std::int32_t> index;
        copy.AddVertices(std::span<const vl::Vec3>(&point, 1), nullptr, index, true);
        vertices[k] = index[0];
    }
    // Corners made from new or copied points have no texture coordinate yet and each get one of
    // their own.
    for (std::int32_t& t : uv)
        if (t < 0)
            t = copy.GrowTexCoords(1);
    const std::int32_t g = copy.GrowFaces(1);
    copy.faceVertices[std::size_t(g)] = {vertices[0], vertices[1], vertices[2]};
    copy.faceTexCoords[std::size_t(g)] = {uv[0], uv[1], uv[2]};
    // The texture comes from the first corner that belongs to this mesh; a face without such a
    // corner gets texture 1.
    copy.faceTextures[std::size_t(g)] = texture >= 0 ? texture : 1;
    // This writes to all three corners, so existing vertices of the mesh take the chosen material
    // as well.
    if (copy.HasVertexMaterials())
        for (int k = 0; k < 3; ++k)
            copy.vertexMaterials[std::size_t(vertices[k])] = material;
    // The plane is computed from the corners, so they must be filled in first.
    copy.ComputeFacePlane(g);
    return SetTerrainMesh(m, copy, oct);
}

// Works on the stored mesh without a copy. A face listed twice is flipped twice.
bool CW8LevelPVL::FlipTerrainFaces(std::int32_t mesh, const std::vector<std::int32_t>& faces) {
    if (faces.empty() || !InList(mesh, m_meshes.size()))
        return false;
    for (std::int32_t f : faces)
        m_meshes[std::size_t(mesh)].FlipFace(f);
    SetModified();
    return true;
}

bool CW8LevelPVL::SetFacesTexture(std::int32_t mesh, const std::vector<std::int32_t>& faces,
                                  std::int32_t texture, std::set<std::int32_t>* materials) {
    if (faces.empty() || !InList(mesh, m_meshes.size()) || !InList(texture, m_materials.size()))
        return false;
    W8LevelMesh& m = m_meshes[std::size_t(mesh)];
    for (std::int32_t f : faces) {
        if (!InList(f, m.faceTextures.size()))
            continue;
        // The old texture has to be noted before the next statement overwrites it. The caller ends
        // up with the replaced textures and the new one.
        if (materials)
            materials->insert(m.faceTextures[std::size_t(f)]);
        m.faceTextures[std::size_t(f)] = texture;
    }
    if (materials)
        materials->insert(texture);
    SetModified();
    return true;
}

bool CW8LevelPVL::SetFacesMaterial(std::int32_t mesh, const std::vector<std::int32_t>& faces,
                                   std::int32_t material, std::set<std::int32_t>* materials,
                                   CW8LevelOCT& oct) {
    // A negative header material would announce per-vertex materials the block does not hold.
    if (faces.empty() || !InList(mesh, m_meshes.size()) || !InList(material, m_materials.size()))
        return false;
    W8LevelMesh& m = m_meshes[std::size_t(mesh)];
    std::set<std::int32_t> replaced;
    // Materials are kept either per vertex or once in the header. In the second case the whole
    // mesh changes, whichever faces were listed.
    if (m.HasVertexMaterials()) {
        for (std::int32_t f : faces)
            m.SetFaceMaterial(f, material, replaced);
        // Runs after the loop, because faces can share vertices: giving one face a new material
        // can leave a neighbour with corners of different materials.
        m.UnifyMixedFaces(material, replaced);
    } else {
        replaced.insert(m.header.nMaterial);
        m.header.nMaterial = material;
    }
    SetModified();
    // Comes after the material has been written, as it works from the stored mesh.
    UpdateMaterialKind(mesh, oct);
    if (materials) {
        materials->insert(replaced.begin(), replaced.end());
        materials->insert(material);
    }
    return true;
}

// ---- transforms in place ----

namespace {

// Applies fn to mesh i in place and marks the file modified; false for an index outside the list.
template <typename Fn> bool EditInPlace(CW8LevelPVL& pvl, std::int32_t i, Fn fn) {
    if (!InList(i, pvl.Meshes().size()))
        return false;
    fn(pvl.Meshes()[std::size_t(i)]);
    // Set whenever the index is valid, even if fn left the mesh as it was.
    pvl.SetModified();
    return true;
}

} // namespace

bool CW8LevelPVL::SetMeshTransform(std::int32_t mesh, const W8Transform& transform) {
    return EditInPlace(*this, mesh, [&](W8LevelMesh& m) { m.SetTransform(transform); });
}

bool CW8LevelPVL::MoveTerrainMesh(std::int32_t mesh, vl::Vec3 offset) {
    return EditInPlace(*this, mesh, [&](W8LevelMesh& m) { m.Translate(offset); });
}

bool CW8LevelPVL::MoveMeshVertices(std::int32_t mesh, vl::Vec3 offset,
                                   const std::vector<std::int32_t>& vertices) {
    return EditInPlace(*this, mesh, [&](W8LevelMesh& m) { m.MoveVertices(offset, vertices); });
}

bool CW8LevelPVL::SetMeshScale(std::int32_t mesh, vl::Vec3 scale) {
    return EditInPlace(*this, mesh, [&](W8LevelMesh& m) { m.SetScale(scale.x, scale.y, scale.z); });
}

bool CW8LevelPVL::RotateTerrainMesh(std::int32_t mesh, vl::Vec3 axis, float angle) {
    return EditInPlace(*this, mesh, [&](W8LevelMesh& m) { m.Rotate(axis, angle); });
}

bool CW8LevelPVL::RotateMeshVertices(std::int32_t mesh, vl::Vec3 axis, float angle, vl::Vec3 pivot,
                                     const std::vector<std::int32_t>& vertices) {
    return EditInPlace(*this, mesh, [&](W8LevelMesh& m) { m.RotateVertices(axis, angle, pivot, vertices); });
}

bool CW8LevelPVL::MirrorTerrainMesh(std::int32_t mesh, int axis) {
    // Axes are numbered from 1, so 0 is refused before the mesh is touched.
    if (axis < 1 || axis > 3)
        return false;
    return EditInPlace(*this, mesh, [&](W8LevelMesh& m) { m.Mirror(axis); });
}

bool CW8LevelPVL::SetMeshDescriptorPoints(std::int32_t mesh, const std::vector<std::int32_t>& vertices,
                                          const std::vector<vl::Vec3>& points) {
    // The lists belong together by position: points[i] is meant for vertices[i].
    if (vertices.size() != points.size())
        return false;
    return EditInPlace(*this, mesh, [&](W8LevelMesh& m) { m.SetLocalPoints(vertices, points); });
}

bool CW8LevelPVL::ChangeMeshAxis(std::int32_t mesh, std::int32_t vertexA, std::int32_t vertexB) {
    // The mesh index is tested first, since the vertex tests read that mesh. Two equal vertices
    // are refused because they give no direction.
    if (!InList(mesh, m_meshes.size()) || !InList(vertexA, m_meshes[std::size_t(mesh)].positions.size()) ||
        !InList(vertexB, m_meshes[std::size_t(mesh)].positions.size()) || vertexA == vertexB)
        return false;
    m_meshes[std::size_t(mesh)].SetDirectionFromEdge(vertexA, vertexB);
    SetModified();
    return true;
}
