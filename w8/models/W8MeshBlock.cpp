/*
 * Reads and edits a mesh block that lies inside a byte buffer owned by the caller. Parse walks the
 * parts in file order, collects their places in MeshParts and copies them to the members only when
 * all of them fit. Queries and in-place edits then reach the bytes through these offsets. Edits
 * that change the size insert or erase bytes, correct the stored counts and call Reparse, which
 * renews the offsets from the remembered buffer, start and layout. The two builders write the
 * bytes of new blocks in the same order as Parse reads them.
 */
#include "w8/models/W8MeshBlock.h"
#include "w8/models/ModelBytes.h"

#include "platform/ByteOrder.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8Box.h"
#include "w8/models/MeshFaceBytes.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/TransformInterpolation.h"
#include "w8/models/W8Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

using w8model::Fail;
using w8model::IsInverseRequest;
using w8model::LoadTransform;
using w8model::StoreTransform;

constexpr std::size_t kFloatVertex = W8FloatVertexLayout::kSize;
constexpr std::size_t kPackedVertex = W8PackedVertexLayout::kSize;

// The first test is written with a negation so that NaN is caught as well and becomes -32768. Both
// limits are tested before the cast, which would be undefined outside the int16 range. Fractions
// are cut towards zero: -1.9 becomes -1.
std::int16_t TruncateToI16(float v) {
    if (!(v > -32768.0f))
        return -32768;
    if (v > 32767.0f)
        return 32767;
    return std::int16_t(std::trunc(v));
}

} // namespace

void InitFrameTrackHead(std::uint8_t* head, std::uint8_t kind, std::int32_t count) {
    namespace TH = W8FrameTrackHeadLayout;
    RecordView v(head, TH::kSize);
    v.SetInt(TH::kReserved0, 0);
    v.SetInt(TH::kKind, kind);
    v.SetInt(TH::kReserved2, 0);
    SetFrameTrackCount(head, count);
}

// Step and count must change together, so counts are set through here: 4 transforms give a step of
// 0.25. A count of 0 gives step 1 rather than a division by zero.
void SetFrameTrackCount(std::uint8_t* head, std::int32_t count) {
    namespace TH = W8FrameTrackHeadLayout;
    RecordView v(head, TH::kSize);
    v.SetFloat(TH::kStep, count == 0 ? 1.0f : 1.0f / float(count));
    v.SetInt(TH::kCount, count);
}

// ---- parsing ----

void W8MeshBlock::Reset() {
    // These four values outlive the reset. Buffer, start and layout let Reparse run again, even
    // after a failed parse, and the sorted flag stops a reparse from allowing a second sort.
    const bool sorted = m_facesSorted;
    std::vector<std::uint8_t>* buffer = m_buffer;
    const std::size_t start = m_bufferStart;
    const MeshBlockLayout layout = m_bufferLayout;
    *this = W8MeshBlock{};
    m_facesSorted = sorted;
    m_buffer = buffer;
    m_bufferStart = start;
    m_bufferLayout = layout;
}

namespace {

namespace H = W8MeshHeadLayout;
namespace VF = W8VertexFramesLayout;
namespace TH = W8FrameTrackHeadLayout;
using w8model::Place;
using w8model::ReadByte;
using w8model::ReadRun;

// Marks a part the block does not have; 0 would not do, as it can be a real offset. Parse copies
// it into members that are compared with kNone, so the two values must stay equal.
constexpr std::size_t kNoPart = SIZE_MAX;
// Lead bytes some containers put before the head: two (2, 1), one (0), or both.
constexpr std::size_t kTwoLeadBytes = 2, kLeadByte = 1;

// Where the parts of a block lie, filled step by step.
struct MeshParts {
    std::size_t head = 0;
    std::int32_t version = 0, vertexCount = 0, faceCount = 0;
    std::uint8_t flags = 0;
    std::size_t placement = kNoPart, attachmentCountAt = kNoPart;
    w8model::RecordRun attachments;
    std::size_t encoding = kNoPart, scale = kNoPart;
    // Blocks with float vertices store no frame count and keep this single frame.
    std::int16_t frames = 1;
    w8model::RecordRun vertices, faces, track;
    w8model::MaterialSection materials;
    std::size_t trackHead = kNoPart;
};

bool ReadHead(vl::ByteCursor& c, MeshParts& m) {
    vl::ByteCursor part;
    // Taken behind any lead bytes, so the offset of the head can differ from the start of the
    // block.
    m.head = c.Offset();
    if (!c.Sub(H::kSize, part, L"the block head"))
        return false;
    const RecordView head(part.Data(), part.Size());
    m.version = std::int32_t(head.GetInt(H::kVersion));
    m.vertexCount = std::int32_t(head.GetInt(H::kVertexCount));
    m.faceCount = std::int32_t(head.GetInt(H::kFaceCount));
    if (m.version < H::kFirstVersion || m.version > H::kLastVersion)
        return c.Fail(vl::FormatW(L"unknown version %i at %ls", m.version, Place(c, H::kSize).c_str()));
    if (m.vertexCount < 0 || m.faceCount < 0)
        return c.Fail(vl::FormatW(L"negative counts (%i vertices, %i faces) at %ls", m.vertexCount,
                                  m.faceCount, Place(c, H::kSize).c_str()));
    // Blocks older than the flags byte keep flags 0, which means float vertices and full faces.
    return m.version < H::kFlagsVersion || ReadByte(c, L"the flags byte", m.flags);
}

// Both parts depend on the version. In an older block their offsets stay at kNoPart, by which the
// later edits see that there is nothing to change.
bool ReadPlacementAndAttachments(vl::ByteCursor& c, MeshParts& m) {
    vl::ByteCursor part;
    if (m.version >= H::kPlacementVersion) {
        m.placement = c.Offset();
        if (!c.Sub(W8TransformLayout::kSize, part, L"the placement"))
            return false;
    }
    if (m.version < H::kAttachmentVersion)
        return true;
    // Remembered even when the count is 0, so that SetAttachments can fill an empty list.
    m.attachmentCountAt = c.Offset();
    std::uint8_t count = 0;
    return ReadByte(c, L"the attachment count", count) &&
           ReadRun(c, count, W8AttachmentLayout::kSize, L"attachments", m.attachments);
}

bool ReadVertices(vl::ByteCursor& c, MeshParts& m) {
    const bool packed = m.flags & W8MeshBlock::kPackedVertices;
    if (packed) {
        vl::ByteCursor part;
        // Packed vertices are preceded by a small head with encoding and frame count, and in the
        // scaled encoding by a float scale as well. The scale must be consumed here or the
        // vertices would start too early.
        m.encoding = c.Offset();
        if (!c.Sub(VF::kSize, part, L"the vertex encoding"))
            return false;
        const RecordView head(part.Data(), part.Size());
        m.frames = std::int16_t(head.GetInt(VF::kFrameCount));
        if (head.GetInt(VF::kEncoding) == VF::kScaledEncoding) {
            m.scale = c.Offset();
            if (!c.Sub(VF::kScaleSize, part, L"the vertex scale"))
                return false;
        }
        // Later code clamps frame numbers to the range 0 to frames - 1, which needs at least one
        // frame.
        if (m.frames < 1)
            return c.Fail(vl::FormatW(L"%i vertex frames at %ls", int(m.frames),
                                      w8model::Place(c, VF::kSize - VF::kFrameCount.offset).c_str()));
    }
    // The product is taken in 64 bits, because frames times vertices can exceed 32 bits in a
    // damaged file. Three frames of 100 vertices are read as one run of 300 records.
    return ReadRun(c, std::int64_t(m.frames) * m.vertexCount,
                   packed ? W8PackedVertexLayout::kSize : W8FloatVertexLayout::kSize,
                   packed ? L"vertices of all frames" : L"vertices", m.vertices);
}

bool ReadTrack(vl::ByteCursor& c, MeshParts& m) {
    vl::ByteCursor part;
    // The place of the head is kept even for a track without transforms, so that InsertFrames can
    // add the first ones.
    m.trackHead = c.Offset();
    return c.Sub(TH::kSize, part, L"the frame track head") &&
           ReadRun(c, RecordView(part.Data(), part.Size()).GetInt(TH::kCount), W8TransformLayout::kSize,
                   L"track transforms", m.track);
}

} // namespace

// The block keeps a pointer to the vector, not a copy: the vector must outlive the block and stay
// at its address. If something else changes its size or moves the block within it, the offsets are
// stale.
bool W8MeshBlock::Parse(std::vector<std::uint8_t>& bytes, std::size_t start, MeshBlockLayout layout,
                        std::wstring* error) {
    Reset();
    m_buffer = &bytes;
    m_bufferStart = start;
    m_bufferLayout = layout;
    vl::ByteCursor c(bytes.data(), bytes.size(), L"mesh block");
    // With both options on, three bytes are skipped. They still count as part of the block, since
    // its size is measured from start.
    const std::size_t lead = (layout.twoLeadBytes ? kTwoLeadBytes : 0) + (layout.leadByte ? kLeadByte : 0);
    MeshParts m;
    if (!c.Seek(start) || !c.Skip(lead) || !ReadHead(c, m) || !ReadPlacementAndAttachments(c, m) ||
        !ReadVertices(c, m) ||
        !ReadRun(c, m.faceCount, (m.flags & kCompactFaces) ? kCompactFaceSize : kFullFaceSize, L"faces",
                 m.faces) ||
        !w8model::ReadMaterials(c, m.materials) || (layout.track && !ReadTrack(c, m)))
        return Fail(error, c);
    // Reached only when every part has been read, so a failed parse leaves no offsets of a
    // half-read block behind.
    m_bytes = &bytes;
    m_layout = layout;
    m_start = start;
    m_size = c.Offset() - start;
    m_head = m.head;
    m_version = m.version;
    m_vertexCount = m.vertexCount;
    m_faceCount = m.faceCount;
    m_flags = m.flags;
    m_storedFrames = m.frames;
    m_placement = m.placement;
    m_attachmentCountAt = m.attachmentCountAt;
    m_attachmentCount = std::int32_t(m.attachments.count);
    // An empty run is stored as kNone, so one comparison tells later code that there is nothing to
    // read; the track below is treated alike.
    m_attachments = m.attachments.count > 0 ? m.attachments.at : kNone;
    m_encoding = m.encoding;
    m_scale = m.scale;
    m_vertices = m.vertices.at;
    m_faces = m.faces.at;
    m_materialCountAt = m.materials.countAt;
    m_materialCount = std::int32_t(m.materials.records.count);
    m_materialSize = m.materials.recordSize;
    m_materials = m.materials.records.at;
    m_trackHead = m.trackHead;
    m_trackCount = std::int32_t(m.track.count);
    m_track = m.track.count > 0 ? m.track.at : kNone;
    return true;
}

// Must follow each edit that moves bytes. It reads the counts back from the buffer, so they have
// to be corrected there first.
bool W8MeshBlock::Reparse(std::wstring* error) {
    if (!m_buffer)
        return Fail(error, L"mesh block: nothing parsed");
    return Parse(*m_buffer, m_bufferStart, m_bufferLayout, error);
}

// ---- queries ----

std::size_t W8MeshBlock::FaceStride() const {
    return CompactFaces() ? kCompactFaceSize : kFullFaceSize;
}

std::uint8_t W8MeshBlock::VertexEncoding() const {
    return m_encoding == kNone ? 0 : std::uint8_t(FramesHead().GetInt(W8VertexFramesLayout::kEncoding));
}

float W8MeshBlock::VertexScale() const {
    return m_scale == kNone ? 1.0f : vl::LoadF32(At(m_scale));
}

// With one stored vertex frame the track supplies the animation, otherwise the vertex frames do: 1
// frame and 20 transforms give 20, while 8 frames and 20 transforms give 8. The result is at least
// 1.
std::int32_t W8MeshBlock::GetFrameCount() const {
    if (m_storedFrames == 1 && HasTrack())
        return std::max(1, m_trackCount);
    return std::max(1, m_storedFrames);
}

// A negative index reads the first transform, but one past the end fails and leaves out untouched.
bool W8MeshBlock::GetTrackTransform(std::int32_t i, W8Transform& out) const {
    if (!IsParsed() || m_track == kNone)
        return false;
    if (i < 0)
        i = 0;
    if (i >= m_trackCount)
        return false;
    out = LoadTransform(At(m_track + std::size_t(i) * W8Transform::kSize));
    return true;
}

vl::Vec3 W8MeshBlock::GetTrackScale(std::int32_t i) const {
    W8Transform t;
    return GetTrackTransform(i, t) ? t.vScale : vl::Vec3{1, 1, 1};
}

bool W8MeshBlock::GetPlacement(W8Transform& out) const {
    if (!IsParsed() || m_placement == kNone)
        return false;
    out = LoadTransform(At(m_placement));
    return true;
}

// The number of vertex frames the edits may touch. A result of 0 means that the two vertex flags
// disagree, so the record size used for editing would not fit the stored records.
std::int32_t W8MeshBlock::EditFrames() const {
    // The editing operations size vertices by bit 1 but the frames that exist come from the layout.
    if (IntegerVertices() != PackedVertices())
        return 0;
    return PackedVertices() ? m_storedFrames : 1;
}

// Measures float vertices only; for anything else it answers {1, 1, 1}, so that callers do not get
// an extent of zero.
vl::Vec3 W8MeshBlock::GetExtent() const {
    if (!IsParsed() || IntegerVertices() || m_vertexCount == 0 || EditFrames() == 0)
        return {1, 1, 1};
    W8Box box;
    box.FromPoints(At(m_vertices),
                   At(m_vertices) + std::size_t(m_vertexCount) * kFloatVertex * std::size_t(EditFrames()),
                   kFloatVertex);
    return box.GetSize();
}

std::size_t W8MeshBlock::GetTailStart() const {
    return m_trackHead != kNone ? m_trackHead : End();
}

W8MeshFace W8MeshBlock::GetFace(std::int32_t i) const {
    if (!IsParsed() || i < 0 || i >= m_faceCount)
        return {};
    return CompactFaces() ? LoadCompactFace(At(FaceAt(i))) : LoadFullFace(At(FaceAt(i)));
}

std::int32_t W8MeshBlock::GetFaceMaterial(std::int32_t i) const {
    if (!IsParsed() || i < 0 || i >= m_faceCount)
        return -1;
    return StoredFaceMaterial(At(FaceAt(i)), CompactFaces());
}

std::array<std::int32_t, 3> W8MeshBlock::GetFaceVertices(std::int32_t i) const {
    if (!IsParsed() || i < 0 || i >= m_faceCount)
        return {-1, -1, -1};
    return GetFace(i).v;
}

// Returns the stored numbers without applying the vertex scale. Frames lie one behind the other:
// with 100 vertices, vertex 5 of frame 2 is record 205.
vl::Vec3 W8MeshBlock::GetVertex(std::int32_t i, std::int32_t frame) const {
    if (!IsParsed() || i < 0 || i >= m_vertexCount || frame < 0 || frame >= m_storedFrames)
        return {};
    const std::size_t row = PackedVertices() ? std::size_t(frame) * std::size_t(m_vertexCount) : 0;
    return w8model::LoadVertex(At(m_vertices + (row + std::size_t(i)) * VertexStride()), PackedVertices());
}

// A bad face index ends up as corners of -1 and so fails the range test. The points come from
// frame 0.
bool W8MeshBlock::GetFacePoints(std::int32_t i, std::array<vl::Vec3, 3>& out) const {
    const auto v = GetFaceVertices(i);
    for (std::int32_t k : v)
        if (k < 0 || k >= m_vertexCount)
            return false;
    for (int k = 0; k < 3; ++k)
        out[std::size_t(k)] = GetVertex(v[std::size_t(k)]);
    return true;
}

// Returns the face and the corner. Corners are tried from last to first, so a face that uses the
// vertex twice reports the higher corner.
std::pair<std::int32_t, std::int32_t> W8MeshBlock::FindFaceUsingVertex(std::int32_t v) const {
    for (std::int32_t i = 0; i < m_faceCount; ++i) {
        const auto c = GetFaceVertices(i);
        for (int k = 2; k >= 0; --k)
            if (c[std::size_t(k)] == v)
                return {i, k};
    }
    return {-1, -1};
}

std::int32_t W8MeshBlock::FindFaceWithMaterial(std::int32_t m) const {
    for (std::int32_t i = 0; i < m_faceCount; ++i)
        if (GetFaceMaterial(i) == m)
            return i;
    return -1;
}

// Old-size records are upgraded on the way out; the block itself is not changed.
W8Material W8MeshBlock::GetMaterial(std::int32_t j) const {
    W8Material material;
    if (!IsParsed() || j < 0 || j >= m_materialCount)
        return material;
    const std::uint8_t* p = At(m_materials + std::size_t(j) * m_materialSize);
    if (m_materialSize == W8Material::kOldSize)
        material.Upgrade(p);
    else
        std::memcpy(material.Bytes().data(), p, W8Material::kSize);
    return material;
}

std::vector<std::pair<std::int16_t, std::int16_t>> W8MeshBlock::GetAttachments() const {
    std::vector<std::pair<std::int16_t, std::int16_t>> list;
    if (!IsParsed() || m_attachments == kNone)
        return list;
    namespace A = W8AttachmentLayout;
    for (std::int32_t k = 0; k < m_attachmentCount; ++k) {
        const RecordView a(At(m_attachments + std::size_t(k) * A::kSize), A::kSize);
        list.emplace_back(std::int16_t(a.GetInt(A::kId)), std::int16_t(a.GetInt(A::kVertex)));
    }
    return list;
}

void W8MeshBlock::CollectTextureNames(std::set<std::string>& names) const {
    for (std::int32_t j = 1; j < m_materialCount; ++j)
        CollectMaterialTextures(GetMaterial(j), names);
}

// Compares the raw bytes of the whole block, lead bytes and track included, so two blocks that
// look alike but are stored in different forms are unequal.
bool W8MeshBlock::IsEqual(const W8MeshBlock& other) const {
    if (!IsParsed() || !other.IsParsed() || m_size != other.m_size)
        return false;
    return std::memcmp(At(m_start), other.At(other.m_start), m_size) == 0;
}

// Writes one row of vertices for each requested frame, rowWidth entries apart; entries between the
// vertex count and rowWidth are not touched. Transforms given by the caller come first, then the
// block's own track; without either, the rows are stored frames with factor and offset applied.
// The caller must provide room for all rows. The result points behind the vertices of the first
// row, however many rows were written.
vl::Vec3* W8MeshBlock::ExpandVertices(vl::Vec3* out, std::int32_t frame, std::int32_t frameCount,
                                      std::int32_t rowWidth, const W8Transform* transforms,
                                      std::int32_t transformCount, std::uint32_t unitKind, vl::Vec3 offset,
                                      float factor, unsigned transformFlags) const {
    if (!IsParsed() || rowWidth < m_vertexCount)
        return out;
    const std::int32_t v = m_vertexCount;
    // A stored scale replaces the caller's factor and undoes what was multiplied in when the block
    // was built: with scale 500 the factor is 0.002, and a stored 1000 becomes 2.
    if ((m_flags & kCompactFaces) && HasVertexScale() && VertexScale() != 0)
        factor = 1.0f / VertexScale();
    const std::int32_t gap = rowWidth - v;
    std::vector<W8Transform> own;
    if (!transforms && m_track != kNone) {
        for (std::int32_t i = 0; i < m_trackCount; ++i)
            own.push_back(LoadTransform(At(m_track + std::size_t(i) * W8Transform::kSize)));
        transforms = own.data();
        transformCount = m_trackCount;
    }
    const bool multi = m_storedFrames > 1;
    std::int32_t startFrame = (frame != -1 && multi) ? frame : 0;
    // Clamps the frame number, so a row that asks for a frame past the last one repeats the last
    // one.
    auto copyFrame = [&](vl::Vec3* dst, std::int32_t vertexFrame, bool scaled) {
        const std::int32_t fr = std::clamp(vertexFrame, 0, m_storedFrames - 1);
        for (std::int32_t i = 0; i < v; ++i) {
            vl::Vec3 p = GetVertex(i, fr);
            if (scaled) {
                if (factor != 1.0f)
                    p = p * factor;
                p = p + offset;
            }
            dst[i] = p;
        }
    };
    if (transforms && transformCount > 0) {
        const std::int32_t first = frame == -1 ? 0 : frame;
        if (first < 0 || first >= transformCount)
            return out + v;
        // Only existing transforms give rows: from frame 8 of 10 a request for 5 yields 2.
        const std::int32_t n = std::min(frameCount, transformCount - first);
        vl::Vec3* row = out;
        for (std::int32_t k = 0; k < n; ++k) {
            // The vertices are copied raw here, because the factor is multiplied into the scale of
            // the transform below; applying it here as well would count it twice. The offset plays
            // no part on this path.
            copyFrame(row, startFrame, false);
            if (multi)
                ++startFrame;
            // Works on a copy, since the shift and scale are changed for this row only and the
            // caller's transforms must stay as they are.
            W8Transform t = transforms[first + k];
            ScalePointToEditUnits(t.vShift, unitKind);
            if (factor != 1.0f)
                t.vScale = t.vScale * factor;
            TransformVertices(row, row + v, t, transformFlags);
            row += rowWidth;
        }
        return out + v;
    }
    const std::int32_t rows = std::max(1, frameCount);
    vl::Vec3* row = out;
    for (std::int32_t k = 0; k < rows; ++k) {
        copyFrame(row, startFrame, true);
        row += rowWidth;
        ++startFrame;
    }
    (void)gap;
    return out + v;
}

// Sorts at most once in the life of the object: the flag survives a reparse. Face indices
// therefore stay put when materials are reassigned later, and the faces are then no longer ordered
// by material.
void W8MeshBlock::SortFacesByMaterial() {
    if (!IsParsed() || m_facesSorted)
        return;
    m_facesSorted = true;
    const std::size_t stride = FaceStride();
    std::vector<std::vector<std::uint8_t>> records(static_cast<std::size_t>(m_faceCount));
    for (std::int32_t i = 0; i < m_faceCount; ++i)
        records[std::size_t(i)].assign(At(FaceAt(i)), At(FaceAt(i)) + stride);
    const bool compact = CompactFaces();
    auto key = [compact](const std::vector<std::uint8_t>& r) {
        return StoredFaceMaterial(r.data(), compact);
    };
    // Stable, so faces that share a material keep their relative order.
    std::stable_sort(records.begin(), records.end(),
                     [&](const auto& a, const auto& b) { return key(a) < key(b); });
    for (std::int32_t i = 0; i < m_faceCount; ++i)
        std::memcpy(At(FaceAt(i)), records[std::size_t(i)].data(), stride);
}

// ---- edits in place ----

void W8MeshBlock::SetFaceTexCoords(std::int32_t i, vl::Vec2 uv0, vl::Vec2 uv1, vl::Vec2 uv2) {
    if (!IsParsed() || i < 0 || i >= m_faceCount)
        return;
    SetStoredFaceTexCoords(At(FaceAt(i)), CompactFaces(), {uv0, uv1, uv2});
}

bool W8MeshBlock::SetMaterial(std::int32_t j, const W8Material& material) {
    if (!IsParsed() || j < 0 || j >= m_materialCount)
        return false;
    // Records of one block share one size: a record of the other size is converted to the block's.
    std::memcpy(At(m_materials + std::size_t(j) * m_materialSize), material.Bytes().data(), m_materialSize);
    // The copy brought along the version byte of the other material, and the version must agree
    // with the record size or the block would be read wrongly next time.
    w8model::MatchMaterialVersion(At(m_materials + std::size_t(j) * m_materialSize), m_materialSize);
    return true;
}

// Makes no checks; callers must pass a valid face of a parsed block.
void W8MeshBlock::SetFaceMaterialAt(std::int32_t i, std::int32_t m) {
    SetStoredFaceMaterial(At(FaceAt(i)), CompactFaces(), m);
}

void W8MeshBlock::SetFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t m) {
    for (std::int32_t i : faces)
        if (IsParsed() && i >= 0 && i < m_faceCount)
            SetFaceMaterialAt(i, m);
}

// A face is flipped once for each time it appears in the list.
void W8MeshBlock::FlipFaces(const std::vector<std::int32_t>& faces) {
    for (std::int32_t i : faces)
        if (IsParsed() && i >= 0 && i < m_faceCount)
            FlipStoredFace(At(FaceAt(i)), CompactFaces());
}

void W8MeshBlock::ReverseWinding() {
    for (std::int32_t i = 0; IsParsed() && i < m_faceCount; ++i)
        FlipStoredFace(At(FaceAt(i)), CompactFaces());
}

vl::Vec3 W8MeshBlock::LoadEditVertex(std::size_t at) const {
    return w8model::LoadVertex(At(at), IntegerVertices());
}

// Is const because it changes the caller's buffer and no member. Integer vertices lose their
// fraction and stop at the int16 limits.
void W8MeshBlock::StoreEditVertex(std::size_t at, vl::Vec3 v) const {
    if (IntegerVertices())
        w8model::StorePackedVertex(At(at), TruncateToI16(v.x), TruncateToI16(v.y), TruncateToI16(v.z));
    else
        w8model::StoreFloatVertex(At(at), v);
}

namespace {

// Hands the callback a byte offset instead of a vertex, so that the callback can both load and
// store. With 10 vertices of 6 bytes, vertex 2 of frame 1 lies 72 bytes behind the first.
template <typename F>
void ForEachVertex(const W8MeshBlock& b, std::int32_t firstFrame, std::int32_t frames, std::size_t vertices,
                   std::size_t stride, F f) {
    for (std::int32_t fr = firstFrame; fr < firstFrame + frames; ++fr)
        for (std::int32_t i = 0; i < b.VertexCount(); ++i)
            f(vertices + (std::size_t(fr) * std::size_t(b.VertexCount()) + std::size_t(i)) * stride);
}

} // namespace

// A negative frame means all frames. The offset is added to the stored numbers, so on an integer
// block it counts in stored steps: 100 plus 250 gives 350, and 100 plus 0.5 stays 100.
void W8MeshBlock::TranslateVertices(vl::Vec3 offset, std::int32_t frame) {
    const std::int32_t frames = EditFrames();
    if (!IsParsed() || frames == 0 || frame >= frames)
        return;
    const std::int32_t first = frame < 0 ? 0 : frame;
    const std::int32_t n = frame < 0 ? frames : 1;
    ForEachVertex(*this, first, n, m_vertices, EditVertexStride(),
                  [&](std::size_t at) { StoreEditVertex(at, LoadEditVertex(at) + offset); });
}

void W8MeshBlock::RotateVertices(vl::Vec3 axis, float angle, std::int32_t frame) {
    const std::int32_t frames = EditFrames();
    if (!IsParsed() || frames == 0 || frame >= frames)
        return;
    const vl::Matrix m = vl::MatrixRotationAxis(axis, angle);
    // Integer vertices are turned as thousandths converted to units, then brought back and cut to
    // whole numbers.
    const float unit = IntegerVertices() ? 0.001f : 1.0f;
    const std::int32_t first = frame < 0 ? 0 : frame;
    const std::int32_t n = frame < 0 ? frames : 1;
    ForEachVertex(*this, first, n, m_vertices, EditVertexStride(), [&](std::size_t at) {
        StoreEditVertex(at, vl::Vec3TransformCoord(LoadEditVertex(at) * unit, m) * (1.0f / unit));
    });
}

void W8MeshBlock::Mirror(int axis) {
    if (!IsParsed() || axis < 1 || axis > 3)
        return;
    ForEachVertex(*this, 0, EditFrames(), m_vertices, EditVertexStride(), [&](std::size_t at) {
        vl::Vec3 v = LoadEditVertex(at);
        float& c = axis == 1 ? v.x : axis == 2 ? v.y : v.z;
        c = -c;
        StoreEditVertex(at, v);
    });
    // Mirroring turns the orientation of each triangle round, so the corner order is reversed to
    // make the faces point outwards as before.
    ReverseWinding();
}

void W8MeshBlock::SwapAxes(int pair) {
    if (!IsParsed() || pair < 1 || pair > 3)
        return;
    ForEachVertex(*this, 0, EditFrames(), m_vertices, EditVertexStride(), [&](std::size_t at) {
        vl::Vec3 v = LoadEditVertex(at);
        if (pair == 1)
            std::swap(v.x, v.y);
        else if (pair == 2)
            std::swap(v.x, v.z);
        else
            std::swap(v.y, v.z);
        StoreEditVertex(at, v);
    });
    // Exchanging two axes is a reflection too, and needs the same reversal of the corners.
    ReverseWinding();
}

// Fits the float vertices to the given size, each axis by its own factor.
void W8MeshBlock::ScaleToExtent(vl::Vec3 size) {
    if (!IsParsed() || IntegerVertices() || m_vertexCount == 0 || EditFrames() == 0)
        return;
    W8Box box;
    box.FromPoints(At(m_vertices),
                   At(m_vertices) + std::size_t(m_vertexCount) * kFloatVertex * std::size_t(EditFrames()),
                   kFloatVertex);
    const vl::Vec3 extent = box.GetSize(), centre = box.GetCenter();
    // An axis of 0.01 or less is left unscaled, which also avoids dividing by zero. A wanted size
    // of 0 becomes factor 0.01, so the axis is not flattened completely.
    auto fit = [](float e, float s) {
        if (!(e > 0.01f))
            return 1.0f;
        const float f = s / e;
        return f == 0 ? 0.01f : f;
    };
    const vl::Vec3 k{fit(extent.x, size.x), fit(extent.y, size.y), fit(extent.z, size.z)};
    ForEachVertex(*this, 0, EditFrames(), m_vertices, kFloatVertex, [&](std::size_t at) {
        vl::Vec3 v = LoadEditVertex(at);
        if (k.x != 1)
            v.x = centre.x + (v.x - centre.x) * k.x;
        if (k.y != 1)
            v.y = centre.y + (v.y - centre.y) * k.y;
        if (k.z != 1)
            v.z = centre.z + (v.z - centre.z) * k.z;
        StoreEditVertex(at, v);
    });
}

// Bakes transform f into the vertices of frame f. If the two counts differ, the surplus frames or
// transforms are ignored.
void W8MeshBlock::ApplyFrameTransforms(const std::vector<W8Transform>& transforms) {
    const std::int32_t frames = std::min<std::int32_t>(EditFrames(), std::int32_t(transforms.size()));
    for (std::int32_t f = 0; IsParsed() && f < frames; ++f) {
        const W8Transform& t = transforms[std::size_t(f)];
        const bool noRotation = t.fRAngle == 0 || (t.vRAxis == vl::Vec3{});
        // Frames with a neutral transform are skipped, so their integer vertices are not converted
        // and cut again for nothing.
        if (t.vScale == vl::Vec3{1, 1, 1} && t.vShift == vl::Vec3{} && noRotation)
            continue;
        std::vector<vl::Vec3> pts(static_cast<std::size_t>(m_vertexCount));
        const std::size_t base =
            m_vertices + std::size_t(f) * std::size_t(m_vertexCount) * EditVertexStride();
        // Shifts are in model units, so integer vertices are converted before the transform and
        // back after it.
        const float unit = IntegerVertices() ? 0.001f : 1.0f;
        for (std::int32_t i = 0; i < m_vertexCount; ++i)
            pts[std::size_t(i)] = LoadEditVertex(base + std::size_t(i) * EditVertexStride()) * unit;
        TransformVertices(pts.data(), pts.data() + pts.size(), t, kApplyScale | kApplyRotation | kApplyShift);
        for (std::int32_t i = 0; i < m_vertexCount; ++i)
            StoreEditVertex(base + std::size_t(i) * EditVertexStride(), pts[std::size_t(i)] * (1.0f / unit));
    }
}

// The placement moves whichever frame is given. The result speaks for the track only: false can
// also mean that just the placement was changed. A negative frame moves every transform.
bool W8MeshBlock::TranslateTransforms(vl::Vec3 offset, std::int32_t frame) {
    if (!IsParsed())
        return false;
    if (m_placement != kNone) {
        W8Transform t = LoadTransform(At(m_placement));
        t.vShift += offset;
        StoreTransform(At(m_placement), t);
    }
    if (m_track == kNone || frame >= m_trackCount)
        return false;
    for (std::int32_t i = 0; i < m_trackCount; ++i) {
        if (frame >= 0 && i != frame)
            continue;
        W8Transform t = LoadTransform(At(m_track + std::size_t(i) * W8Transform::kSize));
        t.vShift += offset;
        StoreTransform(At(m_track + std::size_t(i) * W8Transform::kSize), t);
    }
    return true;
}

bool W8MeshBlock::ScaleTransforms(vl::Vec3 factors, std::int32_t frame) {
    if (!IsParsed())
        return false;
    // A scale component of 0 is treated as not set and takes the factor itself; otherwise the two
    // are multiplied, so 1.5 with factor 2 gives 3.
    auto scale = [&](W8Transform& t) {
        float* s[3] = {&t.vScale.x, &t.vScale.y, &t.vScale.z};
        const float k[3] = {factors.x, factors.y, factors.z};
        for (int a = 0; a < 3; ++a)
            *s[a] = *s[a] == 0 ? k[a] : *s[a] * k[a];
    };
    if (m_placement != kNone) {
        W8Transform t = LoadTransform(At(m_placement));
        scale(t);
        StoreTransform(At(m_placement), t);
    }
    if (m_track == kNone || frame >= m_trackCount)
        return false;
    for (std::int32_t i = 0; i < m_trackCount; ++i) {
        if (frame >= 0 && i != frame)
            continue;
        W8Transform t = LoadTransform(At(m_track + std::size_t(i) * W8Transform::kSize));
        scale(t);
        StoreTransform(At(m_track + std::size_t(i) * W8Transform::kSize), t);
    }
    return true;
}

// A special angle asks for the inverse: the axis of the first track transform, or of the placement
// if there is no track, with its angle negated.
bool W8MeshBlock::RotateTransforms(vl::Vec3 axis, float angle, std::int32_t frame, bool usePivot) {
    if (!IsParsed())
        return false;
    W8Transform first;
    // Read before anything is changed. The loop below rotates transform 0 first, and the inverse
    // and the pivot for the later ones must still come from its old state.
    const bool hasTrack = GetTrackTransform(0, first);
    if (m_placement != kNone) {
        W8Transform t = LoadTransform(At(m_placement));
        // Local copies, because the track below works out its own axis and angle from the original
        // arguments.
        vl::Vec3 a = axis;
        float an = angle;
        if (IsInverseRequest(angle)) {
            const W8Transform& src = hasTrack ? first : t;
            a = src.vRAxis;
            an = -src.fRAngle;
        }
        t.Rotate(a, an, nullptr);
        StoreTransform(At(m_placement), t);
    }
    if (!hasTrack || frame >= m_trackCount)
        return false;
    if (IsInverseRequest(angle)) {
        axis = first.vRAxis;
        angle = -first.fRAngle;
    }
    const vl::Vec3 pivot = first.vShift;
    for (std::int32_t i = 0; i < m_trackCount; ++i) {
        if (frame >= 0 && i != frame)
            continue;
        W8Transform t = LoadTransform(At(m_track + std::size_t(i) * W8Transform::kSize));
        t.Rotate(axis, angle, usePivot ? &pivot : nullptr);
        StoreTransform(At(m_track + std::size_t(i) * W8Transform::kSize), t);
    }
    return true;
}

// ---- size-changing edits ----

void W8MeshBlock::Erase(std::size_t at, std::size_t count) {
    m_bytes->erase(m_bytes->begin() + std::ptrdiff_t(at), m_bytes->begin() + std::ptrdiff_t(at + count));
}

// The data must not lie inside the buffer itself, as the insertion may move it to new memory.
void W8MeshBlock::Insert(std::size_t at, const std::uint8_t* data, std::size_t count) {
    m_bytes->insert(m_bytes->begin() + std::ptrdiff_t(at), data, data + count);
}

// Returns all bytes saved, those of vertices that lost their last face included. The list outside
// holds vertex numbers kept by the caller, which are renumbered along with the block.
std::size_t W8MeshBlock::DeleteFaces(std::vector<std::int32_t> faces, std::vector<std::int16_t>* outside) {
    if (!IsParsed() || faces.size() > std::size_t(m_faceCount))
        return 0;
    // Descending order keeps the offsets of the remaining faces valid and each next index below
    // the shrinking face count; duplicates would remove a neighbour.
    std::sort(faces.begin(), faces.end(), std::greater<>());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    // Leaves one face in the block when the list names them all.
    if (faces.size() == std::size_t(m_faceCount) && !faces.empty())
        faces.erase(faces.begin());
    const std::size_t before = m_buffer->size();
    for (std::int32_t i : faces) {
        if (i < 0 || i >= m_faceCount)
            continue;
        Erase(FaceAt(i), FaceStride());
        --m_faceCount;
        Head().SetInt(W8MeshHeadLayout::kFaceCount, m_faceCount);
    }
    // Needed before the vertices are looked at, since the face count has been reduced but the
    // offsets behind the faces are still the old ones.
    Reparse();
    RemoveUnusedVertices(outside);
    return before - m_buffer->size();
}

std::size_t W8MeshBlock::RemoveUnusedVertices(std::vector<std::int16_t>* outside) {
    if (!IsParsed() || EditFrames() == 0)
        return 0;
    std::vector<bool> used(static_cast<std::size_t>(m_vertexCount), false);
    for (std::int32_t i = 0; i < m_faceCount; ++i)
        for (std::int32_t v : GetFaceVertices(i))
            if (v >= 0 && v < m_vertexCount)
                used[std::size_t(v)] = true;
    const std::size_t before = m_buffer->size();
    const std::size_t stride = EditVertexStride();
    const std::int32_t frames = EditFrames();
    std::vector<std::int32_t> removed;
    std::int32_t v = m_vertexCount;
    // Goes from the last vertex to the first, and for each from the last frame to the first, so
    // that no erase shifts a record still to come. The row width v shrinks along the way: with 2
    // frames of 4 vertices and 1 and 3 unused, records 7 and 3 go first, then 4 and 1.
    for (std::int32_t i = m_vertexCount - 1; i >= 0; --i) {
        if (used[std::size_t(i)])
            continue;
        for (std::int32_t f = frames - 1; f >= 0; --f)
            Erase(m_vertices + (std::size_t(f) * std::size_t(v) + std::size_t(i)) * stride, stride);
        --v;
        removed.push_back(i);
    }
    if (removed.empty())
        return 0;
    Head().SetInt(W8MeshHeadLayout::kVertexCount, v);
    Reparse();
    // The removed numbers are in descending order, which this step relies on. With 3 and 1
    // removed, corner 4 becomes 3 and then 2; in ascending order it would stop at 3.
    for (std::int32_t r : removed) {
        for (std::int32_t i = 0; i < m_faceCount; ++i) {
            W8MeshFace face = GetFace(i);
            bool changed = false;
            for (auto& c : face.v)
                if (c > r) {
                    --c;
                    changed = true;
                }
            if (!changed)
                continue;
            SetStoredFaceCorners(At(FaceAt(i)), CompactFaces(), face.v);
        }
        namespace A = W8AttachmentLayout;
        // An attachment to a removed vertex is moved to vertex 0, so that it still names an
        // existing one; higher numbers move down like the face corners.
        for (std::int32_t k = 0; m_attachments != kNone && k < m_attachmentCount; ++k) {
            RecordView attachment(At(m_attachments + std::size_t(k) * A::kSize), A::kSize);
            const std::int64_t a = attachment.GetInt(A::kVertex);
            if (a == r)
                attachment.SetInt(A::kVertex, 0);
            else if (a > r)
                attachment.SetInt(A::kVertex, a - 1);
        }
        if (outside)
            for (auto& a : *outside) {
                if (a == r)
                    a = 0;
                else if (a > r)
                    --a;
            }
    }
    return before - m_buffer->size();
}

// Material 0 is kept even if no face uses it. The index does not advance after a removal, because
// the next record has moved into the gap: with four materials of which 0 and 3 are used, 1 is
// removed twice and face material 3 becomes 1.
std::size_t W8MeshBlock::RemoveUnusedMaterials() {
    if (!IsParsed())
        return 0;
    const std::size_t before = m_buffer->size();
    std::int32_t m = m_materialCount;
    for (std::int32_t i = 1; i < m;) {
        if (FindFaceWithMaterial(i) >= 0) {
            ++i;
            continue;
        }
        Erase(m_materials + std::size_t(i) * m_materialSize, m_materialSize);
        // Faces lie in front of the materials, so their offsets are still valid after the erase.
        for (std::int32_t f = 0; f < m_faceCount; ++f) {
            const std::int32_t fm = GetFaceMaterial(f);
            if (fm > i)
                SetFaceMaterialAt(f, fm - 1);
        }
        --m;
        vl::StoreU16(At(m_materialCountAt), std::uint16_t(m));
        m_materialCount = m;
        if (!Reparse())
            break;
    }
    return before - m_buffer->size();
}

// Removes the frame from the track, the vertex frames or both, wherever it exists. The last stored
// vertex frame is kept, whereas a track may become empty.
std::size_t W8MeshBlock::DeleteFrame(std::int32_t frame) {
    if (!IsParsed() || frame < 0)
        return 0;
    const std::size_t before = m_buffer->size();
    // The track comes first because it lies behind the vertices; the other order would leave its
    // offsets wrong.
    if (m_track != kNone && frame < m_trackCount) {
        Erase(m_track + std::size_t(frame) * W8Transform::kSize, W8Transform::kSize);
        SetFrameTrackCount(At(m_trackHead), m_trackCount - 1);
    }
    if (PackedVertices() && frame < m_storedFrames && m_storedFrames > 1) {
        const std::size_t frameSize = std::size_t(m_vertexCount) * kPackedVertex;
        Erase(m_vertices + std::size_t(frame) * frameSize, frameSize);
        FramesHead().SetInt(W8VertexFramesLayout::kFrameCount, m_storedFrames - 1);
    }
    Reparse();
    return before - m_buffer->size();
}

// The new frames follow the frame given by after: after 1, they start as frame 2. A valid source
// is copied n times, otherwise the frames run evenly from that frame to the next one. Returns the
// number of bytes added.
std::size_t W8MeshBlock::InsertFrames(std::int32_t after, std::int32_t n, std::int32_t source) {
    if (!IsParsed() || n <= 0)
        return 0;
    const std::size_t before = m_buffer->size();
    // The track lies behind the vertices: insert there first so the vertex offsets stay valid.
    if (m_track != kNone || (m_trackHead != kNone && m_trackCount == 0)) {
        const std::int32_t count = m_trackCount;
        std::vector<W8Transform> added;
        if (count > 0) {
            if (source >= 0 && source < count) {
                added.assign(std::size_t(n),
                             LoadTransform(At(m_track + std::size_t(source) * W8Transform::kSize)));
            } else {
                // Behind the last transform there is no next one, so both ends are the same
                // transform.
                const std::int32_t a = std::clamp(after, 0, count - 1);
                const std::int32_t b = a + 1 < count ? a + 1 : a;
                const W8Transform ta = LoadTransform(At(m_track + std::size_t(a) * W8Transform::kSize));
                const W8Transform tb = LoadTransform(At(m_track + std::size_t(b) * W8Transform::kSize));
                added = InterpolateTransforms(ta, tb, n);
            }
        } else {
            // A track that has a head but no transforms gives nothing to blend, so it is filled
            // with default ones.
            added.assign(std::size_t(n), W8Transform{});
        }
        // Counted from the head, because m_track is kNone while the track is empty.
        const std::size_t at =
            m_trackHead + kTrackHeadSize + std::size_t(std::clamp(after + 1, 0, count)) * W8Transform::kSize;
        std::vector<std::uint8_t> raw(added.size() * W8Transform::kSize);
        for (std::size_t k = 0; k < added.size(); ++k)
            StoreTransform(raw.data() + k * W8Transform::kSize, added[k]);
        Insert(at, raw.data(), raw.size());
        SetFrameTrackCount(At(m_trackHead), count + n);
    }
    if (PackedVertices()) {
        const std::int32_t frames = m_storedFrames;
        const std::size_t v = std::size_t(m_vertexCount);
        // The new frames are built completely before the insertion, since GetVertex reads the old
        // frames through the present offsets.
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(n) * v * kPackedVertex);
        const std::int32_t s = std::clamp(after, 0, frames - 1);
        const std::int32_t e = s + 1 < frames ? s + 1 : s;
        for (std::size_t i = 0; i < v; ++i) {
            auto value = [&](std::int32_t fr) { return GetVertex(std::int32_t(i), fr); };
            const vl::Vec3 start = value(s);
            const vl::Vec3 end = value(e);
            // Two new frames split the way into three steps: from 0 to 90 they get 30 and 60.
            const float parts = float(n + 1);
            const vl::Vec3 step{(end.x - start.x) / parts, (end.y - start.y) / parts,
                                (end.z - start.z) / parts};
            vl::Vec3 acc = start;
            for (std::int32_t j = 0; j < n; ++j) {
                vl::Vec3 x;
                if (source >= 0 && source < frames) {
                    x = value(source);
                } else {
                    // The running sum stays in floating point and is cut only when stored, so the
                    // loss does not add up: from 0 to 10 with two frames the values are 3 and 6.
                    acc = {acc.x + step.x, acc.y + step.y, acc.z + step.z};
                    x = acc;
                }
                w8model::StorePackedVertex(raw.data() + (std::size_t(j) * v + i) * kPackedVertex,
                                           TruncateToI16(x.x), TruncateToI16(x.y), TruncateToI16(x.z));
            }
        }
        const std::size_t at = m_vertices + std::size_t(std::clamp(after + 1, 0, frames)) * v * kPackedVertex;
        Insert(at, raw.data(), raw.size());
        FramesHead().SetInt(W8VertexFramesLayout::kFrameCount, frames + n);
    }
    Reparse();
    return m_buffer->size() - before;
}

std::int32_t W8MeshBlock::AddMaterial(const W8Material& material) {
    if (!IsParsed() || m_materialCount >= 32767)
        return -1;
    // Every record of a block has the block's record size; a record of the other size is converted.
    std::vector<std::uint8_t> record(material.Bytes().begin(),
                                     material.Bytes().begin() + std::ptrdiff_t(m_materialSize));
    // A block without materials has no record size to keep to, so the first material brings its
    // own.
    if (m_materialCount == 0)
        record.assign(material.Bytes().begin(), material.Bytes().begin() + material.GetRecordSize());
    else
        w8model::MatchMaterialVersion(record.data(), m_materialSize);
    Insert(m_materials + std::size_t(m_materialCount) * m_materialSize, record.data(), record.size());
    vl::StoreU16(At(m_materialCountAt), std::uint16_t(m_materialCount + 1));
    // Anything behind the materials, such as the track, has moved, and the new count is taken over
    // here; the index returned below relies on it.
    Reparse();
    return m_materialCount - 1;
}

// Changes only the scale, not the stored vertex numbers, so the block appears larger or smaller
// afterwards. Blocks without a vertex encoding have no place for it and are refused.
bool W8MeshBlock::SetVertexScale(float scale) {
    if (!IsParsed() || m_encoding == kNone)
        return false;
    namespace VF = W8VertexFramesLayout;
    const std::size_t at = m_encoding + VF::kSize;
    // Room for the float is made only once. The encoding has to change with it, since it alone
    // tells ReadVertices that a scale follows.
    if (VertexEncoding() != VF::kScaledEncoding) {
        const std::uint8_t zero[VF::kScaleSize] = {};
        Insert(at, zero, VF::kScaleSize);
        FramesHead().SetInt(VF::kEncoding, VF::kScaledEncoding);
    }
    vl::StoreF32(At(at), scale);
    Reparse();
    return true;
}

// Replaces the whole list. The count is stored in one byte, hence the limit of 255, and blocks
// whose version has no attachment count are refused.
bool W8MeshBlock::SetAttachments(const std::vector<std::pair<std::int16_t, std::int16_t>>& list) {
    if (!IsParsed() || m_attachmentCountAt == kNone || list.size() > 255)
        return false;
    namespace A = W8AttachmentLayout;
    const std::size_t at = m_attachmentCountAt + 1;
    Erase(at, std::size_t(m_attachmentCount) * A::kSize);
    std::vector<std::uint8_t> raw(list.size() * A::kSize);
    for (std::size_t k = 0; k < list.size(); ++k) {
        RecordView attachment(raw.data() + A::kSize * k, A::kSize);
        attachment.SetInt(A::kId, list[k].first);
        attachment.SetInt(A::kVertex, list[k].second);
    }
    Insert(at, raw.data(), raw.size());
    *At(m_attachmentCountAt) = std::uint8_t(list.size());
    return Reparse();
}

// ---- builders ----

namespace {

void WriteDefaultTransform(vl::ByteWriter& w) {
    W8Transform{}.Write(w);
}

void WriteFaceFull(vl::ByteWriter& w, const W8MeshFace& f) {
    std::uint8_t raw[kFullFaceSize];
    StoreFullFace(raw, f);
    w.Bytes(raw, sizeof raw);
}

} // namespace

// Builds a block with float vertices, full faces and a track. It has to be parsed with a layout
// that expects the track and the same two lead bytes.
std::vector<std::uint8_t> W8MeshBlock::BuildStatic(bool twoLeadBytes, const std::vector<vl::Vec3>& points,
                                                   const std::vector<W8MeshFace>& faces,
                                                   const std::vector<W8Material>& materials) {
    vl::ByteWriter w;
    if (twoLeadBytes) {
        w.U8(2);
        w.U8(1);
    }
    w.U8(0);
    w.U32(W8MeshHeadLayout::kLastVersion);
    w.U32(std::uint32_t(points.size()));
    w.U32(std::uint32_t(faces.size()));
    w.U8(0); // float vertices, full faces
    WriteDefaultTransform(w);
    w.U8(0);
    for (const auto& p : points) {
        w.F32(p.x);
        w.F32(p.y);
        w.F32(p.z);
    }
    for (const auto& f : faces)
        WriteFaceFull(w, f);
    w.U16(std::uint16_t(materials.size()));
    for (const auto& m : materials)
        w.Bytes(m.Bytes().data(), W8Material::kSize);
    std::uint8_t head[kTrackHeadSize];
    // One default transform makes the shortest track, with a step of 1.
    InitFrameTrackHead(head, 2, 1);
    w.Bytes(head, sizeof head);
    WriteDefaultTransform(w);
    return w.Take();
}

// Builds a packed block without a track from the chosen frames, which may repeat and come in any
// order. Invalid input gives an empty vector.
std::vector<std::uint8_t> W8MeshBlock::BuildFromGeometry(const W8Model& model,
                                                         const std::vector<std::int32_t>& frames) {
    // Parse reads the frame count as a signed 16-bit number, so a larger one would come back
    // negative and be refused.
    if (!model.IsConsistent() || frames.empty() || frames.size() > 32767 || model.nVertexCount > 32767 ||
        model.materials.size() > 32767)
        return {};
    for (std::int32_t f : frames)
        if (f < 0 || f >= model.nFrameCount)
            return {};
    const std::size_t v = std::size_t(model.nVertexCount);
    float largest = 0;
    for (const auto& p : model.positions)
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    // Normally a unit is 1000 steps. If the largest coordinate of all frames would pass 32000, the
    // scale is reduced to bring it there: with 64 units it becomes 500, and 64 * 500 is 32000.
    float scale = 1000.0f;
    if (largest * 1000.0f > 32000.0f)
        scale = 32000.0f / (largest * 1000.0f) * 1000.0f;
    vl::ByteWriter w;
    w.U8(0);
    w.U32(W8MeshHeadLayout::kLastVersion);
    w.U32(std::uint32_t(v));
    w.U32(std::uint32_t(model.faces.size()));
    w.U8(kPackedVertices | kIntegerVertices | kCompactFaces);
    WriteDefaultTransform(w);
    w.U8(0);
    // The scale is written only when it differs from the usual 1000, and the encoding must say so,
    // as the reader takes the next four bytes for vertices otherwise.
    const bool stored = scale != 1000.0f;
    w.U8(stored ? W8VertexFramesLayout::kScaledEncoding : 1);
    w.U16(std::uint16_t(frames.size()));
    if (stored)
        w.F32(scale);
    for (std::int32_t f : frames)
        for (std::size_t i = 0; i < v; ++i) {
            const vl::Vec3 p = model.positions[std::size_t(f) * v + i];
            w.U16(std::uint16_t(TruncateToI16(p.x * scale)));
            w.U16(std::uint16_t(TruncateToI16(p.y * scale)));
            w.U16(std::uint16_t(TruncateToI16(p.z * scale)));
        }
    for (const auto& f : model.faces) {
        std::uint8_t raw[kCompactFaceSize];
        StoreCompactFace(raw, f);
        w.Bytes(raw, sizeof raw);
    }
    w.U16(std::uint16_t(model.materials.size()));
    // Takes each material by value, so that lower-casing the texture names does not change the
    // model passed in.
    for (W8Material m : model.materials) {
        LowerCaseMaterialTextures(m);
        w.Bytes(m.Bytes().data(), W8Material::kSize);
    }
    return w.Take();
}
