/*
 * Keeps one item model as a single byte buffer with offsets to its vertices, faces and materials,
 * and reads and edits it in place. Parse checks the sections, sets the offsets and sorts the
 * faces. Edits that keep the size write into the buffer, while AddMaterial and DeleteFaces change
 * a copy and pass it back to Parse. Geometry edits work in model units through LoadUnits and
 * StoreUnits, which hide whether vertices are floats or int16 thousandths. Face indices hold only
 * until the next Parse, which may reorder the faces.
 */
#include "w8/models/W8ItmModel.h"
#include "w8/models/ModelBytes.h"

#include "app/W8Resources.h"
#include "platform/ByteOrder.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "w8/geometry/UnitScale.h"
#include "w8/models/MeshFaceBytes.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/W8Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using w8model::Fail;

// Cuts towards zero, then clamps before the cast, because converting a float outside the int16
// range is undefined: 1.2345 becomes 1234, and 40.0 becomes 32767 instead of 40000.
std::int16_t ToThousandths(float v) {
    const float t = std::trunc(v * 1000.0f);
    return std::int16_t(std::clamp(t, -32768.0f, 32767.0f));
}

} // namespace

// Leaves the name and the material record size alone, so a model keeps its name through Parse,
// which starts with this call.
void W8ItmModel::Free() {
    m_bytes.clear();
    m_compact = false;
    m_vertexCount = m_faceCount = m_materialCount = 0;
    m_vertices = m_faces = m_materialCountAt = m_materials = 0;
}

std::wstring W8ItmModel::BuildPath(const std::wstring& name) {
    return L"items3d\\" + name + L".itm";
}

bool W8ItmModel::Parse(std::vector<std::uint8_t> bytes, std::wstring* error) {
    namespace H = W8ItmHeaderLayout;
    // Emptying first means that a failure at any later step leaves an empty model: the members are
    // set only once every section has been read.
    Free();
    vl::ByteCursor c(bytes.data(), bytes.size(), L"item model");
    vl::ByteCursor head;
    if (!c.Sub(H::kSize, head, L"the header"))
        return Fail(error, c);
    const RecordView h(head.Data(), head.Size());
    const bool compact = h.GetInt(H::kVersion) == H::kCompactVersion;
    const std::int32_t v = std::int32_t(h.GetInt(H::kVertexCount));
    const std::int32_t f = std::int32_t(h.GetInt(H::kFaceCount));
    if (v < 0 || f < 0)
        return Fail(error, vl::FormatW(L"item model: negative counts (%i vertices, %i faces)", v, f));
    // The compact header is followed by a reserved block; without stepping over it the vertices
    // would be read from the wrong offset.
    vl::ByteCursor reserved;
    if (compact && !c.Sub(H::kReservedSize, reserved, L"the reserved block of the compact header"))
        return Fail(error, c);
    w8model::RecordRun vertices, faces;
    w8model::MaterialSection materials;
    if (!w8model::ReadRun(c, v, compact ? W8PackedVertexLayout::kSize : W8FloatVertexLayout::kSize,
                          L"vertices", vertices) ||
        !w8model::ReadRun(c, f, compact ? kCompactFaceSize : kFullFaceSize, L"faces", faces) ||
        !w8model::ReadMaterials(c, materials))
        return Fail(error, c);
    // Whatever follows the last material belongs to nothing.
    bytes.resize(c.Offset());
    m_bytes = std::move(bytes);
    m_compact = compact;
    m_vertexCount = v;
    m_faceCount = f;
    m_materialCount = std::int32_t(materials.records.count);
    m_vertices = vertices.at;
    m_faces = faces.at;
    m_materialCountAt = materials.countAt;
    m_materials = materials.records.at;
    m_materialSize = materials.recordSize;
    // Has to come after the assignments above, since it finds the face records through the new
    // counts, offsets and form.
    SortFaces();
    return true;
}

// Copies the face records out, sorts the copies by stored material and writes them back over the
// same area. The sort is stable, so faces of one material keep their order: materials 2, 0, 2, 1
// give the old faces in the order 1, 3, 0, 2.
void W8ItmModel::SortFaces() {
    const std::size_t stride = FaceSize();
    std::vector<std::vector<std::uint8_t>> records;
    for (std::int32_t i = 0; i < m_faceCount; ++i) {
        const std::uint8_t* p = m_bytes.data() + m_faces + std::size_t(i) * stride;
        records.emplace_back(p, p + stride);
    }
    const bool compact = m_compact;
    auto key = [compact](const std::vector<std::uint8_t>& r) {
        return StoredFaceMaterial(r.data(), compact);
    };
    std::stable_sort(records.begin(), records.end(),
                     [&](const auto& a, const auto& b) { return key(a) < key(b); });
    for (std::int32_t i = 0; i < m_faceCount; ++i)
        std::memcpy(m_bytes.data() + m_faces + std::size_t(i) * stride, records[std::size_t(i)].data(),
                    stride);
}

bool W8ItmModel::SaveLoose(const std::wstring& gameFolder, std::wstring* error) const {
    if (m_name.empty() || m_bytes.empty())
        return Fail(error, L"no item model to save");
    return WriteLooseModelFile(gameFolder, m_name, kW8KindItemModel, m_bytes, error);
}

vl::Vec3 W8ItmModel::GetVertex(std::int32_t i) const {
    if (i < 0 || i >= m_vertexCount)
        return {};
    return w8model::LoadVertex(m_bytes.data() + m_vertices + std::size_t(i) * VertexSize(), m_compact);
}

// A compact 1500 becomes 1.5; float vertices are already in model units.
vl::Vec3 W8ItmModel::LoadUnits(std::int32_t i) const {
    return m_compact ? GetVertex(i) * 0.001f : GetVertex(i);
}

// Does not check the index, so callers must keep it within the vertex count. In the compact form
// the value is cut to whole thousandths and limited to about ±32.767 units.
void W8ItmModel::StoreUnits(std::int32_t i, vl::Vec3 v) {
    std::uint8_t* p = m_bytes.data() + m_vertices + std::size_t(i) * VertexSize();
    if (m_compact)
        w8model::StorePackedVertex(p, ToThousandths(v.x), ToThousandths(v.y), ToThousandths(v.z));
    else
        w8model::StoreFloatVertex(p, v);
}

W8MeshFace W8ItmModel::GetFace(std::int32_t i) const {
    if (i < 0 || i >= m_faceCount)
        return {};
    const std::uint8_t* p = m_bytes.data() + m_faces + std::size_t(i) * FaceSize();
    return m_compact ? LoadCompactFace(p) : LoadFullFace(p);
}

std::array<std::int32_t, 3> W8ItmModel::GetFaceVertices(std::int32_t i) const {
    if (i < 0 || i >= m_faceCount)
        return {-1, -1, -1};
    return GetFace(i).v;
}

// An invalid face index needs no check of its own: GetFaceVertices then returns -1 for each
// corner, which fails the range test below. On false, out is left untouched.
bool W8ItmModel::GetFacePoints(std::int32_t i, std::array<vl::Vec3, 3>& out) const {
    const auto v = GetFaceVertices(i);
    for (std::int32_t k : v)
        if (k < 0 || k >= m_vertexCount)
            return false;
    for (std::size_t k = 0; k < 3; ++k)
        out[k] = GetVertex(v[k]);
    return true;
}

std::int32_t W8ItmModel::GetFaceMaterial(std::int32_t i) const {
    return i < 0 || i >= m_faceCount ? -1 : GetFace(i).material;
}

// Records of the old size are converted by Upgrade, so callers get a full-size material from
// either kind of model. An invalid index gives a default material.
W8Material W8ItmModel::GetMaterial(std::int32_t j) const {
    W8Material m;
    if (j < 0 || j >= m_materialCount)
        return m;
    const std::uint8_t* p = m_bytes.data() + m_materials + std::size_t(j) * m_materialSize;
    if (m_materialSize == W8Material::kOldSize)
        m.Upgrade(p);
    else
        std::memcpy(m.Bytes().data(), p, W8Material::kSize);
    return m;
}

void W8ItmModel::SetFaceTexCoords(std::int32_t i, vl::Vec2 uv0, vl::Vec2 uv1, vl::Vec2 uv2) {
    if (i < 0 || i >= m_faceCount)
        return;
    SetStoredFaceTexCoords(m_bytes.data() + m_faces + std::size_t(i) * FaceSize(), m_compact,
                           {uv0, uv1, uv2});
}

W8Box W8ItmModel::GetBounds() const {
    W8Box box;
    for (std::int32_t i = 0; i < m_vertexCount; ++i) {
        const vl::Vec3 p = LoadUnits(i);
        // The first vertex sets both corners; starting from the default box could draw a point
        // into the bounds that is no vertex.
        if (i == 0) {
            box.min = box.max = p;
        } else {
            box.min = vl::Vec3Minimize(box.min, p);
            box.max = vl::Vec3Maximize(box.max, p);
        }
    }
    return box;
}

// Material 0 is left out of the collection.
void W8ItmModel::CollectTextureNames(std::set<std::string>& names) const {
    for (std::int32_t j = 1; j < m_materialCount; ++j)
        CollectMaterialTextures(GetMaterial(j), names);
}

bool W8ItmModel::SetMaterial(std::int32_t j, const W8Material& material) {
    if (j < 0 || j >= m_materialCount)
        return false;
    std::uint8_t* p = m_bytes.data() + m_materials + std::size_t(j) * m_materialSize;
    // Copies only as many bytes as this model's records have; a full-size copy into an old-size
    // record would run over the next one.
    std::memcpy(p, material.Bytes().data(), m_materialSize);
    // Every record of a model has the model's record size.
    w8model::MatchMaterialVersion(p, m_materialSize);
    return true;
}

// Returns the index of the new material, or -1. The bytes go through Parse again, which sorts the
// faces anew, so face indices taken before this call may no longer fit if materials were assigned
// in between.
std::int32_t W8ItmModel::AddMaterial(const W8Material& material) {
    if (m_bytes.empty() || m_materialCount >= 32767)
        return -1;
    // The first material settles the record size of the model; later ones must take the size
    // already in use.
    const std::size_t size = m_materialCount == 0 ? std::size_t(material.GetRecordSize()) : m_materialSize;
    std::vector<std::uint8_t> record(material.Bytes().begin(),
                                     material.Bytes().begin() + std::ptrdiff_t(size));
    w8model::MatchMaterialVersion(record.data(), size);
    std::vector<std::uint8_t> bytes = m_bytes;
    // Parse cut the buffer off behind the last material, so appending at the end puts the record
    // directly after the others.
    bytes.insert(bytes.end(), record.begin(), record.end());
    vl::StoreU16(bytes.data() + m_materialCountAt, std::uint16_t(m_materialCount + 1));
    const std::wstring name = m_name;
    if (!Parse(std::move(bytes)))
        return -1;
    m_name = name;
    return m_materialCount - 1;
}

// Does not sort again, so the indices stay usable for further edits until AddMaterial or
// DeleteFaces parses the bytes anew.
void W8ItmModel::SetFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t m) {
    for (std::int32_t i : faces) {
        if (i < 0 || i >= m_faceCount)
            continue;
        SetStoredFaceMaterial(m_bytes.data() + m_faces + std::size_t(i) * FaceSize(), m_compact, m);
    }
}

// Returns the number of bytes removed, or 0 when the list is longer than the face count, which is
// tested before duplicates are dropped. Vertices that no face uses any more stay in the model.
std::size_t W8ItmModel::DeleteFaces(std::vector<std::int32_t> faces) {
    if (m_bytes.empty() || faces.size() > std::size_t(m_faceCount))
        return 0;
    // Working from the highest index down keeps the offsets of the faces still to be erased valid.
    // Duplicates must go, or a second erase would hit the face that moved up.
    std::sort(faces.begin(), faces.end(), std::greater<>());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    // A model with faces keeps at least one: for three faces and the list 0, 1, 2 the entry 2 is
    // dropped, so face 2 survives.
    if (faces.size() == std::size_t(m_faceCount) && !faces.empty())
        faces.erase(faces.begin());
    std::vector<std::uint8_t> bytes = m_bytes;
    std::int32_t f = m_faceCount;
    std::size_t removed = 0;
    for (std::int32_t i : faces) {
        if (i < 0 || i >= m_faceCount)
            continue;
        const std::size_t at = m_faces + std::size_t(i) * FaceSize();
        bytes.erase(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + FaceSize()));
        --f;
        removed += FaceSize();
    }
    RecordView(bytes.data(), W8ItmHeaderLayout::kSize).SetInt(W8ItmHeaderLayout::kFaceCount, f);
    const std::wstring name = m_name;
    Parse(std::move(bytes));
    m_name = name;
    return removed;
}

void W8ItmModel::FlipFaces(const std::vector<std::int32_t>& faces) {
    for (std::int32_t i : faces)
        if (i >= 0 && i < m_faceCount)
            FlipStoredFace(m_bytes.data() + m_faces + std::size_t(i) * FaceSize(), m_compact);
}

// Fits each axis on its own to the target extent, so proportions change unless the target has
// those of the model.
void W8ItmModel::ScaleToSize(vl::Vec3 target) {
    if (m_vertexCount == 0)
        return;
    const W8Box box = GetBounds();
    const vl::Vec3 c = box.GetCenter(), e = box.GetSize();
    // An axis of at most 0.01 that need not grow stays as it is, and an extent of 0 gives factor 1
    // instead of a division by zero. A target of 0 gives factor 0.01, so the axis never collapses:
    // extent 2 becomes 0.02.
    auto fit = [](float extent, float size) {
        if (!(extent > 0.01f) && !(extent < size))
            return 1.0f;
        const float f = extent != 0 ? size / extent : 1.0f;
        return f == 0 ? 0.01f : f;
    };
    const vl::Vec3 s{fit(e.x, target.x), fit(e.y, target.y), fit(e.z, target.z)};
    for (std::int32_t i = 0; i < m_vertexCount; ++i) {
        vl::Vec3 v = LoadUnits(i);
        // This amounts to v.x * s.x, so the centre is scaled too: with centre 2 and factor 2, a
        // vertex at 3 goes to 6 and the centre to 4.
        if (s.x != 1.0f)
            v.x = (v.x - c.x) * s.x + c.x * s.x;
        if (s.y != 1.0f)
            v.y = (v.y - c.y) * s.y + c.y * s.y;
        if (s.z != 1.0f)
            v.z = (v.z - c.z) * s.z + c.z * s.z;
        StoreUnits(i, v);
    }
}

std::vector<vl::Vec3> W8ItmModel::GetVertexUnits() const {
    std::vector<vl::Vec3> units(static_cast<std::size_t>(m_vertexCount));
    for (std::int32_t i = 0; i < m_vertexCount; ++i)
        units[std::size_t(i)] = LoadUnits(i);
    return units;
}

void W8ItmModel::SetVertexUnits(const std::vector<vl::Vec3>& units) {
    if (units.size() != std::size_t(m_vertexCount))
        return;
    for (std::int32_t i = 0; i < m_vertexCount; ++i)
        StoreUnits(i, units[std::size_t(i)]);
}

// Moves the model along y so that its lowest vertex lies at 0: with a lowest y of -0.25, a vertex
// at 1 goes to 1.25.
void W8ItmModel::PlaceOnGround() {
    if (m_vertexCount == 0)
        return;
    const float low = GetBounds().min.y;
    for (std::int32_t i = 0; i < m_vertexCount; ++i) {
        vl::Vec3 v = LoadUnits(i);
        v.y -= low;
        StoreUnits(i, v);
    }
}

bool W8ItmModel::BuildFromGeometry(const std::wstring& name, const W8Model& model, std::int32_t frame) {
    // Tested before Free, so a refused call leaves the present model unchanged.
    if (frame < 0 || frame >= model.nFrameCount || !model.IsConsistent() || model.materials.size() > 32767)
        return false;
    Free();
    m_name = name;
    const std::size_t v = std::size_t(model.nVertexCount);
    vl::ByteWriter w;
    w.U8(W8ItmHeaderLayout::kItemType);
    w.U32(W8ItmHeaderLayout::kFullVersion);
    w.U32(std::uint32_t(v));
    w.U32(std::uint32_t(model.faces.size()));
    for (std::size_t i = 0; i < v; ++i) {
        // Positions are stored frame after frame: with 100 vertices, vertex 5 of frame 2 is entry
        // 205.
        const vl::Vec3 p = model.positions[std::size_t(frame) * v + i];
        w.F32(p.x);
        w.F32(p.y);
        w.F32(p.z);
    }
    for (const auto& f : model.faces) {
        std::uint8_t raw[kFullFaceSize];
        StoreFullFace(raw, f);
        w.Bytes(raw, sizeof raw);
    }
    w.U16(std::uint16_t(model.materials.size()));
    for (const auto& m : model.materials)
        w.Bytes(m.Bytes().data(), W8Material::kSize);
    // Keeps the faces in the model's order: the game sorts them when it reads the file.
    std::vector<std::uint8_t> bytes = w.Take();
    m_bytes = std::move(bytes);
    m_compact = false;
    m_vertexCount = std::int32_t(v);
    m_faceCount = std::int32_t(model.faces.size());
    m_materialCount = std::int32_t(model.materials.size());
    // These offsets repeat by hand what Parse would find, so they must follow the order and record
    // sizes written above.
    m_vertices = W8ItmHeaderLayout::kSize;
    m_faces = m_vertices + W8FloatVertexLayout::kSize * v;
    m_materialCountAt = m_faces + kFullFaceSize * model.faces.size();
    m_materials = m_materialCountAt + sizeof(std::uint16_t);
    m_materialSize = W8Material::kSize;
    return true;
}

// Gives a model of a single frame, with compact vertices converted to model units and old
// materials upgraded.
bool W8ItmModel::ToGeometry(W8Model& model) const {
    if (m_bytes.empty())
        return false;
    model.Reset();
    model.nFrameCount = 1;
    model.nVertexCount = m_vertexCount;
    model.sourceKind = kW8KindItemModel;
    for (std::int32_t i = 0; i < m_vertexCount; ++i)
        model.positions.push_back(LoadUnits(i));
    for (std::int32_t i = 0; i < m_faceCount; ++i)
        model.faces.push_back(GetFace(i));
    for (std::int32_t j = 0; j < m_materialCount; ++j)
        model.materials.push_back(GetMaterial(j));
    return true;
}

bool W8ItmModel::IsTooLargeForItem() const {
    const vl::Vec3 s = GetBounds().GetSize();
    return std::max({s.x, s.y, s.z}) > 4.0f;
}

// Also enlarges: a model whose largest extent is 2 is doubled, so ask IsTooLargeForItem first if
// only large ones should change. A model without extent is left alone, which avoids dividing by
// zero.
void W8ItmModel::ShrinkToItemSize() {
    const vl::Vec3 s = GetBounds().GetSize();
    const float largest = std::max({s.x, s.y, s.z});
    if (largest > 0)
        ScaleToSize(s * (4.0f / largest));
}
