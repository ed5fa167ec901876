// Texture names, terrain export and terrain checks of the PVL level file.

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8ModelGeometry.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationParticleSystem.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/W8Model.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The surface part of two materials (colours, factors, flags: bytes 201 to 297) agrees: floats within
// the colour tolerance, the other fields exactly.
bool HasSameParameters(const W8Material& a, const W8Material& b) {
    // The negated comparison makes a NaN count as a difference, since any comparison with NaN is
    // false.
    for (const RecordField& field : W8MaterialLayout::kSurfaceFloats)
        for (int e = 0; e < field.count; ++e)
            if (!(std::fabs(a.GetFloat(field, e) - b.GetFloat(field, e)) <= GeomEpsilonSmall()))
                return false;
    // From kBt to the end of the record the bytes must be identical. Name and textures are not
    // part of the comparison.
    return std::equal(a.Bytes().begin() + W8MaterialLayout::kBt.offset, a.Bytes().end(),
                      b.Bytes().begin() + W8MaterialLayout::kBt.offset);
}

} // namespace

void CW8LevelPVL::CollectTerrainTextures(std::set<std::string>& names) const {
    if (IsEmpty())
        return;
    // Gathering the indices in a set first means that a material used by many faces or meshes is
    // read only once. Indices outside the material list are skipped.
    std::set<std::int32_t> used;
    for (const auto& mesh : m_meshes)
        mesh.CollectFaceTextures(used);
    for (std::int32_t m : used)
        if (m >= 0 && std::size_t(m) < m_materials.size())
            CollectMaterialTextures(m_materials[std::size_t(m)], names);
}

void CW8LevelPVL::CollectAllMaterialTextures(std::set<std::string>& names) const {
    if (IsEmpty())
        return;
    // Starts at 1 and so leaves out material 0, which CollectUsedTextures includes.
    for (std::size_t i = 1; i < m_materials.size(); ++i)
        CollectMaterialTextures(m_materials[i], names);
}

void CW8LevelPVL::CollectParticleTextures(std::set<std::string>& names) const {
    if (IsEmpty())
        return;
    for (const auto& record : m_particles) {
        // The particle wrapper is given writable data, while this method is const, so it works on
        // a copy of the record.
        ParticleRecord copy = record;
        W8LocationParticleSystem(copy.data()).CollectTextureNames(names);
    }
}

void CW8LevelPVL::CollectObjectTextures(std::set<std::string>& names) const {
    if (IsEmpty())
        return;
    // Objects and halos are kept in the same kind of record block, so one loop reads both. Records
    // that are absent or cannot be parsed are skipped.
    for (const W8PvlRecordBlock* block : {&m_objects, &m_halos}) {
        for (std::size_t i = 0; i < block->offsets.size(); ++i) {
            W8LocationObject object;
            std::size_t size = 0;
            const std::uint8_t* record = block->Record(std::int32_t(i), &size);
            if (!record || object.ParseCopy(record, size, false) == 0)
                continue;
            // Must come before the names are collected, or textures of materials the object does
            // not use would be listed too.
            object.RemoveUnusedMaterials();
            object.CollectTextureNames(names);
        }
    }
}

void CW8LevelPVL::CollectUsedTextures(std::set<std::string>& names) const {
    if (IsEmpty())
        return;
    // Takes the whole material list, including materials no terrain face uses, and then adds the
    // textures of objects and particles.
    for (const W8Material& material : m_materials)
        CollectMaterialTextures(material, names);
    CollectObjectTextures(names);
    CollectParticleTextures(names);
}

void CW8LevelPVL::FindOversizedTerrainMeshes(std::vector<std::int32_t>& positions) const {
    // A mesh with exactly kMaxMeshFaces faces is not reported. Results are appended, so earlier
    // entries in positions stay.
    for (std::size_t i = 0; i < m_meshes.size(); ++i)
        if (m_meshes[i].FaceCount() > kMaxMeshFaces)
            positions.push_back(std::int32_t(i));
}

// Joins all terrain meshes into one single-frame geometry in edit units. materials starts as a
// copy of the level's list in the same order, so face indices stay valid; combined materials are
// added only behind it.
void CW8LevelPVL::BuildTerrainGeometry(W8ModelGeometry& geometry, std::vector<W8Material>& materials) const {
    geometry.Clear();
    std::size_t faces = 0, vertices = 0;
    for (const auto& mesh : m_meshes) {
        faces += mesh.faceVertices.size();
        vertices += mesh.positions.size();
    }
    geometry.positions.reserve(vertices);
    geometry.faces.reserve(faces);
    materials = m_materials;
    for (auto& m : materials) {
        std::string name = m.GetText(W8MaterialLayout::kName);
        // Changes the exported copy only: "red brick" becomes "red_brick" there, and the level
        // keeps its own name.
        for (char& c : name)
            if (c == ' ')
                c = '_';
        m.SetText(W8MaterialLayout::kName, name);
    }
    // Maps a pair of surface material and texture material to the material its faces get, so each
    // pair is compared or combined only once.
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> combined;
    for (const auto& mesh : m_meshes) {
        // Shifts the face corners of this mesh to the joined list: after a first mesh with 100
        // positions, vertex 5 of the second becomes 105.
        const auto base = std::int32_t(geometry.positions.size());
        geometry.positions.insert(geometry.positions.end(), mesh.positions.begin(), mesh.positions.end());
        for (std::size_t f = 0; f < mesh.faceVertices.size(); ++f) {
            W8MeshFace face;
            for (int k = 0; k < 3; ++k) {
                face.v[std::size_t(k)] = mesh.faceVertices[f][std::size_t(k)] + base;
                const std::int32_t tc =
                    f < mesh.faceTexCoords.size() ? mesh.faceTexCoords[f][std::size_t(k)] : -1;
                // A corner without a valid texture coordinate keeps the default of W8MeshFace.
                if (tc >= 0 && std::size_t(tc) < mesh.texCoords.size())
                    face.uv[std::size_t(k)] = mesh.texCoords[std::size_t(tc)];
            }
            const std::int32_t m = f < mesh.faceTextures.size() ? mesh.faceTextures[f] : 0;
            face.material = m;
            const std::int32_t b = mesh.GetFaceMaterial(std::int32_t(f));
            // Tested against the level's own list, not the growing export list, because both
            // indices come from the mesh.
            const bool known = m >= 0 && b >= 0 && std::size_t(m) < m_materials.size() &&
                               std::size_t(b) < m_materials.size();
            if (known && m != b) {
                auto found = combined.find({b, m});
                if (found != combined.end()) {
                    face.material = found->second;
                } else if (HasSameParameters(m_materials[std::size_t(m)], m_materials[std::size_t(b)])) {
                    // The surfaces agree, so the texture's material serves unchanged, and the
                    // result is noted for the next face with this pair.
                    combined[{b, m}] = m;
                } else {
                    // The face's texture with the surface of its mesh's material, as one new material.
                    W8Material mix = materials[std::size_t(m)];
                    // Everything from the diffuse colour to the end of the record comes from b,
                    // while name and textures stay those of m. With 20 materials, the first pair
                    // of surface 7 and texture 3 becomes material 20, and later faces with that
                    // pair reuse it.
                    std::copy(m_materials[std::size_t(b)].Bytes().begin() + W8MaterialLayout::kDiffuse.offset,
                              m_materials[std::size_t(b)].Bytes().end(),
                              mix.Bytes().begin() + W8MaterialLayout::kDiffuse.offset);
                    materials.push_back(mix);
                    face.material = std::int32_t(materials.size() - 1);
                    combined[{b, m}] = face.material;
                }
            }
            geometry.faces.push_back(face);
        }
    }
    geometry.nVertexCount = std::int32_t(geometry.positions.size());
    geometry.nFrameCount = 1;
    // Scaled once at the end, when the positions of all meshes are in the list.
    ScalePointsToEditUnits(geometry.positions.data(), geometry.positions.data() + geometry.positions.size(),
                           kW8KindTerrainMesh);
}

void CW8LevelPVL::GetTerrainGeometry(W8Model& model) const {
    model.Reset();
    // The model is passed both as the geometry to fill and as the owner of the material list; the
    // geometry is cleared before the list is assigned.
    BuildTerrainGeometry(model, model.materials);
    // A face whose texture names no record takes the first material, so that no writer leaves it out.
    for (W8MeshFace& face : model.faces)
        if (face.material < 0 || std::size_t(face.material) >= model.materials.size())
            face.material = 0;
    model.sourceIndex = m_levelId;
    model.sourceKind = std::int32_t(kW8KindTerrainMesh);
}

int CW8LevelPVL::CopyTextureFiles(CW8GameStore& store, const TextureCopySide& source,
                                  const std::set<std::string>& names, bool copyAll, bool showMessage,
                                  std::set<std::string>* converted) const {
    // The target is the bitmaps folder of this level. Without one nothing is copied and the result
    // is 0.
    const std::wstring folder = BuildLevelBitmapsPath(GetLevelId());
    if (folder.empty())
        return 0;
    // The leading :: is needed to reach the free function, because the plain name would find this
    // member instead.
    return ::CopyTextureFiles(store, {10, folder}, source, names, copyAll, Asker(), showMessage, converted);
}
