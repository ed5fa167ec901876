// Block reading and writing, copying and building of terrain meshes.

#include "w8/geometry/W8LevelMesh.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/ByteWriter.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8GeometricFigure.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The 32 is seven 4-byte header fields and the end marker. A vertex takes 36 for position, normal
// and light, a face 44 for two index triples, a texture and a plane. Eight vertices, 24 texture
// coordinates and 12 faces need 32 + 288 + 192 + 528 = 1040 bytes.
std::uint64_t BlockSize64(std::uint64_t v, std::uint64_t t, std::uint64_t f, bool vertexMaterials, bool sun) {
    return 32 + 36 * v + 8 * t + 44 * f + (vertexMaterials ? 4 * v : 0) + (sun ? 4 * v : 0);
}

bool ReadVec3(vl::ByteCursor& c, vl::Vec3& v) {
    return c.ReadF32(v.x) && c.ReadF32(v.y) && c.ReadF32(v.z);
}

void WriteVec3(vl::ByteWriter& w, vl::Vec3 v) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
}

bool ReadTriples(vl::ByteCursor& c, std::vector<IndexTriple>& out) {
    for (auto& t : out)
        if (!c.ReadI32(t[0]) || !c.ReadI32(t[1]) || !c.ReadI32(t[2]))
            return false;
    return true;
}

// Every corner of `faces` index triples (as a block holds them, from `triples`) names one of limit
// entries.
bool CheckTriples(vl::ByteCursor& c, const std::uint8_t* triples, std::size_t faces, std::size_t limit,
                  const wchar_t* what) {
    for (std::size_t f = 0; f < faces; ++f) {
        for (std::size_t k = 0; k < 3; ++k) {
            // Reads raw block bytes, so the caller must have made sure that 12 * faces bytes are
            // there. Corner 1 of face 2 is entry 7, at byte 28.
            const auto i = std::int32_t(vl::LoadU32(triples + (f * 3 + k) * 4));
            if (i < 0 || std::size_t(i) >= limit)
                return c.Fail(L"face " + std::to_wstring(f) + L" corner " + std::to_wstring(k) + L" names " +
                              what + L" " + std::to_wstring(i) + L" of " + std::to_wstring(limit));
        }
    }
    return true;
}

// Reads a block's header and checks that the rest of the block (`rest` bytes) follows.
bool ReadBlockHeader(vl::ByteCursor& c, W8LevelMeshHeader& h, std::uint64_t& rest) {
    if (!c.ReadI32(h.nFlags) || !c.ReadI32(h.nVertexCount) || !c.ReadI32(h.nTexCoordCount) ||
        !c.ReadI32(h.nFaceCount) || !c.ReadI32(h.nParentMesh) || !c.ReadI32(h.nChildMesh) ||
        !c.ReadI32(h.nMaterial))
        return false;
    // Tested before the counts become unsigned, where -1 would turn into a huge number.
    if (h.nVertexCount < 0 || h.nTexCoordCount < 0 || h.nFaceCount < 0)
        return c.Fail(L"negative count in a mesh block header (vertices " + std::to_wstring(h.nVertexCount) +
                      L", texture coordinates " + std::to_wstring(h.nTexCoordCount) + L", faces " +
                      std::to_wstring(h.nFaceCount) + L")");
    rest = BlockSize64(std::uint64_t(h.nVertexCount), std::uint64_t(h.nTexCoordCount),
                       std::uint64_t(h.nFaceCount), h.nMaterial < 0,
                       (h.nFlags & W8LevelMesh::kSunLightFlag) != 0) -
           W8LevelMeshHeader::kSize;
    // SetFromBlock sizes its vectors from these counts, so a corrupt count has to be refused
    // before that allocation.
    return c.CheckCount(rest, 1, L"mesh block");
}

// The checks of a block whose rest starts at body: its faces name its vertices and texture coordinates.
bool CheckBlockTriples(vl::ByteCursor& c, const W8LevelMeshHeader& h, const std::uint8_t* body) {
    const auto v = std::size_t(h.nVertexCount), t = std::size_t(h.nTexCoordCount),
               f = std::size_t(h.nFaceCount);
    // Skips positions, texture coordinates and any vertex materials: 8 vertices with materials and
    // 24 texture coordinates make 96 + 192 + 32 = 320 bytes. The texture triples come before the
    // vertex triples.
    const std::uint8_t* faceTexCoords = body + 12 * v + 8 * t + (h.nMaterial < 0 ? 4 * v : 0);
    const std::uint8_t* faceVertices = faceTexCoords + 12 * f;
    return CheckTriples(c, faceVertices, f, v, L"vertex") &&
           CheckTriples(c, faceTexCoords, f, t, L"texture coordinate");
}

} // namespace

// Size in bytes of the block a header describes, or 0 for a null header, a negative count or a
// size beyond int32.
std::int32_t GetW8MeshBlockSize(const W8LevelMeshHeader* h) {
    if (!h || h->nVertexCount < 0 || h->nTexCoordCount < 0 || h->nFaceCount < 0)
        return 0;
    const std::uint64_t size = BlockSize64(std::uint64_t(h->nVertexCount), std::uint64_t(h->nTexCoordCount),
                                           std::uint64_t(h->nFaceCount), h->nMaterial < 0,
                                           (h->nFlags & W8LevelMesh::kSunLightFlag) != 0);
    return size > std::uint64_t(std::numeric_limits<std::int32_t>::max()) ? 0 : std::int32_t(size);
}

void W8LevelMesh::Assign(const W8LevelMesh& other) {
    // Clear below would otherwise wipe the source of the copy.
    if (&other == this)
        return;
    // The keep flag belongs to the target: it is lowered so that Clear frees the old descriptor,
    // and restored at the end instead of being copied from other.
    const std::int32_t keep = bKeepDescriptor;
    bKeepDescriptor = 0;
    Clear();
    header = other.header;
    positions = other.positions;
    texCoords = other.texCoords;
    vertexMaterials = other.vertexMaterials;
    faceTexCoords = other.faceTexCoords;
    faceVertices = other.faceVertices;
    faceTextures = other.faceTextures;
    normals = other.normals;
    vertexLights = other.vertexLights;
    facePlanes = other.facePlanes;
    sunLight = other.sunLight;
    nEndMarker = other.nEndMarker;
    m_hasBlock = other.m_hasBlock;
    sDescriptor = other.sDescriptor;
    bKeepDescriptor = keep;
}

void W8LevelMesh::Clear() {
    header = W8LevelMeshHeader{};
    positions.clear();
    texCoords.clear();
    vertexMaterials.clear();
    faceTexCoords.clear();
    faceVertices.clear();
    faceTextures.clear();
    normals.clear();
    vertexLights.clear();
    facePlanes.clear();
    sunLight.clear();
    nEndMarker = -1;
    m_hasBlock = false;
    if (!bKeepDescriptor)
        sDescriptor.Free();
}

bool W8LevelMesh::SetFromBlock(vl::ByteCursor& c) {
    // Emptied before the header is read, so a failed read does not leave the former geometry; a
    // kept descriptor remains.
    Clear();
    W8LevelMeshHeader h;
    std::uint64_t rest = 0;
    if (!ReadBlockHeader(c, h, rest))
        return false;
    // Remembered before the reads move the cursor on, because the index check at the end goes over
    // the same raw bytes.
    const std::uint8_t* body = c.Data() + c.Offset();
    const auto v = std::size_t(h.nVertexCount), t = std::size_t(h.nTexCoordCount),
               f = std::size_t(h.nFaceCount);
    W8LevelMesh m;
    m.header = h;
    m.positions.resize(v);
    m.texCoords.resize(t);
    m.faceTexCoords.resize(f);
    m.faceVertices.resize(f);
    m.faceTextures.resize(f);
    m.normals.resize(v);
    m.vertexLights.resize(v);
    m.facePlanes.resize(f);
    // After a failure ok stops further reads while the loops run out. The section order must match
    // WriteBlock and the offsets in CheckBlockTriples.
    bool ok = true;
    for (auto& p : m.positions)
        ok = ok && ReadVec3(c, p);
    for (auto& uv : m.texCoords)
        ok = ok && c.ReadF32(uv.x) && c.ReadF32(uv.y);
    if (h.nMaterial < 0) {
        m.vertexMaterials.resize(v);
        for (auto& mat : m.vertexMaterials)
            ok = ok && c.ReadI32(mat);
    }
    ok = ok && ReadTriples(c, m.faceTexCoords) && ReadTriples(c, m.faceVertices);
    for (auto& tex : m.faceTextures)
        ok = ok && c.ReadI32(tex);
    for (auto& n : m.normals)
        ok = ok && ReadVec3(c, n);
    for (auto& l : m.vertexLights)
        ok = ok && ReadVec3(c, l);
    for (auto& p : m.facePlanes)
        ok = ok && c.ReadF32(p.a) && c.ReadF32(p.b) && c.ReadF32(p.c) && c.ReadF32(p.d);
    if (h.nFlags & kSunLightFlag) {
        m.sunLight.resize(v);
        for (auto& s : m.sunLight)
            ok = ok && c.ReadF32(s);
    }
    ok = ok && c.ReadI32(m.nEndMarker);
    // Nothing is stored in this mesh until the sections are read and the indices checked, so a
    // loaded mesh has no triple that points outside its arrays.
    if (!ok || !CheckBlockTriples(c, h, body))
        return false;
    m.m_hasBlock = true;
    const std::int32_t keep = bKeepDescriptor;
    // The move assignment replaces the descriptor and the flag too, so a descriptor to be kept is
    // taken out first and put back after.
    W8LevelMeshDescriptor descriptor = std::move(sDescriptor);
    *this = std::move(m);
    bKeepDescriptor = keep;
    if (keep)
        sDescriptor = std::move(descriptor);
    return true;
}

// Applies the same header and index checks as SetFromBlock without building a mesh, and moves the
// cursor past the block. vertexCount is set on success alone.
bool W8LevelMesh::SkipBlock(vl::ByteCursor& c, std::int32_t& vertexCount) {
    W8LevelMeshHeader h;
    std::uint64_t rest = 0;
    if (!ReadBlockHeader(c, h, rest))
        return false;
    const std::uint8_t* body = c.Take(std::size_t(rest));
    if (!body || !CheckBlockTriples(c, h, body))
        return false;
    vertexCount = h.nVertexCount;
    return true;
}

// Takes the counts from the same calls as WriteBlock, not from the stored header; 0 without a
// block.
std::int32_t W8LevelMesh::GetBlockSize() const {
    if (!m_hasBlock)
        return 0;
    W8LevelMeshHeader h = header;
    h.nVertexCount = VertexCount();
    h.nTexCoordCount = TexCoordCount();
    h.nFaceCount = FaceCount();
    return GetW8MeshBlockSize(&h);
}

void W8LevelMesh::WriteBlock(vl::ByteWriter& w) const {
    if (!m_hasBlock)
        return;
    w.U32(std::uint32_t(header.nFlags));
    w.U32(std::uint32_t(VertexCount()));
    w.U32(std::uint32_t(TexCoordCount()));
    w.U32(std::uint32_t(FaceCount()));
    w.U32(std::uint32_t(header.nParentMesh));
    w.U32(std::uint32_t(header.nChildMesh));
    w.U32(std::uint32_t(header.nMaterial));
    for (auto p : positions)
        WriteVec3(w, p);
    for (auto uv : texCoords) {
        w.F32(uv.x);
        w.F32(uv.y);
    }
    // A reader finds this section by a negative nMaterial and the sun section by the flag in
    // nFlags, so those header fields must agree with what is written here.
    if (HasVertexMaterials())
        for (auto m : vertexMaterials)
            w.U32(std::uint32_t(m));
    for (const auto* triples : {&faceTexCoords, &faceVertices})
        for (const auto& t : *triples)
            for (auto i : t)
                w.U32(std::uint32_t(i));
    for (auto tex : faceTextures)
        w.U32(std::uint32_t(tex));
    for (auto n : normals)
        WriteVec3(w, n);
    for (auto l : vertexLights)
        WriteVec3(w, l);
    for (auto p : facePlanes) {
        w.F32(p.a);
        w.F32(p.b);
        w.F32(p.c);
        w.F32(p.d);
    }
    if (HasSunLight())
        for (auto s : sunLight)
            w.F32(s);
    w.U32(std::uint32_t(nEndMarker));
}

std::vector<std::uint8_t> W8LevelMesh::GetBlock() const {
    vl::ByteWriter w;
    WriteBlock(w);
    return w.Take();
}

// Expects the descriptor right after the block. If the descriptor read fails, the new block is
// already in place.
bool W8LevelMesh::ReadWithDescriptor(vl::ByteCursor& c) {
    if (!SetFromBlock(c))
        return false;
    return sDescriptor.Read(c);
}

bool W8LevelMesh::WriteWithDescriptor(vl::ByteWriter& w) {
    if (!m_hasBlock)
        return false;
    // The descriptor is tested after the block is written, so on false the writer may already hold
    // the block.
    WriteBlock(w);
    return GetDescriptor().bValid && sDescriptor.Write(w);
}

// Replaces the mesh with copies of the given arrays; negative counts are taken as 0. An existing
// block's other flags and its parent and child links carry over. The materials may be null. The
// indices are not checked here.
void W8LevelMesh::BuildFromArrays(std::int32_t faceCount, std::int32_t vertexCount,
                                  std::int32_t texCoordCount, const IndexTriple* faceVerts,
                                  const IndexTriple* faceTCs, const std::int32_t* faceTexs,
                                  const vl::Vec2* tcs, const vl::Vec3* points, const std::int32_t* materials,
                                  bool sun) {
    const auto v = std::size_t(std::max(vertexCount, 0)), t = std::size_t(std::max(texCoordCount, 0)),
               f = std::size_t(std::max(faceCount, 0));
    bool uniform = true;
    for (std::size_t i = 1; i < v && materials; ++i)
        uniform = uniform && materials[i] == materials[0];
    W8LevelMeshHeader h;
    if (m_hasBlock)
        h = header;
    // The sun-light section must agree with the flag, whatever the previous header said.
    h.nFlags = sun ? (h.nFlags | kSunLightFlag) : (h.nFlags & ~kSunLightFlag);
    // Materials {3, 3, 3} are stored as nMaterial 3 with no list; {3, 3, 5} give -1 and a list of
    // three. No materials or no vertices give 0.
    h.nMaterial = uniform ? (materials && v ? materials[0] : 0) : -1;
    // Built apart from this mesh, so the input pointers may lead into its own arrays: they are
    // copied before the move below replaces them.
    W8LevelMesh m;
    m.header = h;
    m.positions.assign(points, points + v);
    m.texCoords.assign(tcs, tcs + t);
    if (!uniform)
        m.vertexMaterials.assign(materials, materials + v);
    m.faceTexCoords.assign(faceTCs, faceTCs + f);
    m.faceVertices.assign(faceVerts, faceVerts + f);
    m.faceTextures.assign(faceTexs, faceTexs + f);
    m.normals.assign(v, vl::Vec3{});
    m.vertexLights.assign(v, vl::Vec3{});
    m.facePlanes.assign(f, vl::Plane{});
    if (sun)
        m.sunLight.assign(v, 0.0f);
    m.m_hasBlock = true;
    const std::int32_t keep = bKeepDescriptor;
    W8LevelMeshDescriptor descriptor = std::move(sDescriptor);
    *this = std::move(m);
    bKeepDescriptor = keep;
    if (keep)
        sDescriptor = std::move(descriptor);
    ComputeDescriptor();
}

// Numbers vertices and texture coordinates in order of first use, then hands the arrays to
// BuildFromArrays. Two triangles sharing an edge and a material come out with 4 vertices, not 6;
// model vertices that no accepted face uses are dropped.
void W8LevelMesh::BuildFromModelMesh(const W8LevelMeshSource& source, bool sun) {
    // The keep flag carries a valid descriptor through the rebuild and is lowered again at the
    // end, so that a later Clear frees it.
    bKeepDescriptor = sDescriptor.bValid;
    // Holds the position, the model vertex index and the material, so two model vertices at one
    // place stay apart and one vertex used with two materials becomes two. Comparing bytes gives a
    // consistent order even for NaN.
    struct VertexKey {
        std::uint8_t bytes[20];
        bool operator<(const VertexKey& o) const { return std::memcmp(bytes, o.bytes, 20) < 0; }
    };
    struct TexKey {
        std::uint8_t bytes[8];
        bool operator<(const TexKey& o) const { return std::memcmp(bytes, o.bytes, 8) < 0; }
    };
    std::map<VertexKey, std::int32_t> vertexMap;
    std::map<TexKey, std::int32_t> texMap;
    std::vector<vl::Vec3> points;
    std::vector<std::int32_t> materials;
    std::vector<vl::Vec2> tcs;
    std::vector<IndexTriple> faceVerts, faceTCs;
    std::vector<std::int32_t> faceTexs;
    const std::size_t modelVertices = source.positions.size();
    for (const W8MeshFace& face : source.faces) {
        bool valid = true;
        for (auto c : face.v)
            valid = valid && c >= 0 && std::size_t(c) < modelVertices;
        if (!valid)
            continue; // a face naming a missing model vertex has no position to take
        std::int32_t faceMaterial = face.material;
        std::int32_t vertexMaterial = faceMaterial;
        // The first corner's material stands for the whole face. A list that does not have one
        // entry per model vertex is ignored in favour of the face's material.
        if (source.vertexMaterials.size() == modelVertices && modelVertices)
            vertexMaterial = source.vertexMaterials[std::size_t(face.v[0])];
        // Both ids are looked up from their unmapped values, so neither is mapped twice; an id
        // absent from the map stays as it is.
        if (!source.materialMap.empty()) {
            auto it = source.materialMap.find(faceMaterial);
            if (it != source.materialMap.end())
                faceMaterial = it->second;
            it = source.materialMap.find(vertexMaterial);
            if (it != source.materialMap.end())
                vertexMaterial = it->second;
        }
        IndexTriple fv{}, ft{};
        for (int k = 0; k < 3; ++k) {
            const vl::Vec3 p = source.positions[std::size_t(face.v[std::size_t(k)])];
            VertexKey key;
            std::memcpy(key.bytes, &p, 12);
            std::memcpy(key.bytes + 12, &face.v[std::size_t(k)], 4);
            std::memcpy(key.bytes + 16, &vertexMaterial, 4);
            // The map's size before insertion is the new vertex's index in points, which holds
            // while a point is pushed for each new key. A repeated corner gets its earlier index.
            auto [it, inserted] = vertexMap.emplace(key, std::int32_t(vertexMap.size()));
            if (inserted) {
                points.push_back(p);
                materials.push_back(vertexMaterial);
            }
            fv[std::size_t(k)] = it->second;
        }
        for (int k = 0; k < 3; ++k) {
            const vl::Vec2 uv = face.uv[std::size_t(k)];
            TexKey key;
            std::memcpy(key.bytes, &uv, 8);
            auto [it, inserted] = texMap.emplace(key, std::int32_t(texMap.size()));
            if (inserted)
                tcs.push_back(uv);
            ft[std::size_t(k)] = it->second;
        }
        faceVerts.push_back(fv);
        faceTCs.push_back(ft);
        faceTexs.push_back(faceMaterial);
    }
    BuildFromArrays(std::int32_t(faceVerts.size()), std::int32_t(points.size()), std::int32_t(tcs.size()),
                    faceVerts.data(), faceTCs.data(), faceTexs.data(), tcs.data(), points.data(),
                    materials.data(), sun);
    bKeepDescriptor = 0;
}

// Returns 0 and leaves the mesh untouched when the figure cannot be generated, otherwise 1.
// Texture and material are 1 throughout, so the mesh gets a single nMaterial of 1.
std::int32_t W8LevelMesh::BuildFromGeometricFigure(const W8GeometricFigure& figure, bool sun) {
    W8FigureArrays a;
    if (!figure.Generate(a))
        return 0;
    for (auto& p : a.positions)
        ScalePointToStoredUnits(p, kW8KindTerrainMesh);
    const std::vector<std::int32_t> textures(a.faceVertices.size(), 1);
    const std::vector<std::int32_t> materials(a.positions.size(), 1);
    BuildFromArrays(std::int32_t(a.faceVertices.size()), std::int32_t(a.positions.size()),
                    std::int32_t(a.texCoords.size()), a.faceVertices.data(), a.faceTexCoords.data(),
                    textures.data(), a.texCoords.data(), a.positions.data(), materials.data(), sun);
    return 1;
}

// Hands out the descriptor's localPoints instead of the stored positions; the face indices are
// copied unchanged, so localPoints must follow the vertex order.
void W8LevelMesh::ExportToModelGeometry(W8ModelGeometry& g) {
    const W8LevelMeshDescriptor& d = GetDescriptor();
    g.Clear();
    g.SetPoints(d.localPoints.data(), d.localPoints.data() + d.localPoints.size());
    if (HasVertexMaterials())
        g.SetVertexMaterials(vertexMaterials.data(), vertexMaterials.data() + vertexMaterials.size());
    g.nMaterial = header.nMaterial;
    g.faces.resize(faceVertices.size());
    for (std::size_t f = 0; f < faceVertices.size(); ++f) {
        W8MeshFace& face = g.faces[f];
        face.v = faceVertices[f];
        // Model faces hold their texture coordinates by value, so the index is resolved for each
        // corner.
        for (int k = 0; k < 3; ++k)
            face.uv[std::size_t(k)] = texCoords[std::size_t(faceTexCoords[f][std::size_t(k)])];
        face.material = faceTextures[f];
    }
}
