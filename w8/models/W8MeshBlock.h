#pragma once
// A view over one mesh block of a W8 model: vertices (one or many frames, float or 16-bit integer),
// faces, materials and, in some containers, a per-frame transform track. The bytes stay in the
// container's buffer; the view records where each section lies. Parsing checks every count and offset
// against the bytes that exist, so the accessors never read outside them.
//
// Layout: [2, 1] [0] head (version, V, F), [flags (v3+)] [placement (v2+)] [attachment count, attachments
// (v4+)] [encoding, int16 frames, [scale], frames x V packed vertices | V float vertices] F faces (compact or
// full), int16 m, materials (282 or 298 each, by the first record's version byte) [track head, transforms].
// The records are described in W8ModelLayouts.h.

#include "w8/geometry/W8Material.h"
#include "w8/geometry/W8ModelGeometry.h"
#include "w8/geometry/W8Transform.h"
#include "w8/models/W8ModelLayouts.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct W8Model;

// Which optional parts the container puts around the block.
struct MeshBlockLayout {
    bool twoLeadBytes = false;
    bool leadByte = false;
    bool track = false;
};

constexpr std::size_t kTrackHeadSize = W8FrameTrackHeadLayout::kSize;

// Fills a 14-byte frame-track head: reserved 0, kind, reserved int32 0, step 1/count (1 for 0), count.
void InitFrameTrackHead(std::uint8_t* head, std::uint8_t kind, std::int32_t count);
void SetFrameTrackCount(std::uint8_t* head, std::int32_t count);

class W8MeshBlock {
public:
    enum Flags : std::uint8_t { kPackedVertices = 1, kIntegerVertices = 2, kCompactFaces = 4 };

    // Parses the block that begins at start. False, with a message, when the bytes cannot hold it.
    bool Parse(std::vector<std::uint8_t>& bytes, std::size_t start, MeshBlockLayout layout,
               std::wstring* error = nullptr);
    // The same again at the same start and layout, after the bytes changed.
    bool Reparse(std::wstring* error = nullptr);
    bool IsParsed() const { return m_bytes != nullptr; }
    void Reset();

    std::size_t Start() const { return m_start; }
    std::size_t Size() const { return m_size; }
    std::size_t End() const { return m_start + m_size; }
    MeshBlockLayout Layout() const { return m_layout; }
    std::int32_t Version() const { return m_version; }
    std::int32_t VertexCount() const { return m_vertexCount; }
    std::int32_t FaceCount() const { return m_faceCount; }
    std::uint8_t FlagsByte() const { return m_flags; }
    bool PackedVertices() const { return m_flags & kPackedVertices; }
    bool IntegerVertices() const { return m_flags & kIntegerVertices; }
    bool CompactFaces() const { return m_flags & kCompactFaces; }
    std::int32_t StoredFrameCount() const { return m_storedFrames; }
    std::int32_t MaterialCount() const { return m_materialCount; }
    std::size_t MaterialRecordSize() const { return m_materialSize; }
    bool HasTrack() const { return m_trackHead != kNone; }
    std::int32_t TrackCount() const { return m_trackCount; }
    std::uint8_t VertexEncoding() const;
    bool HasVertexScale() const { return m_scale != kNone; }
    float VertexScale() const;
    std::int32_t AttachmentCount() const { return m_attachmentCount; }
    std::size_t FacesOffset() const { return m_faces; }
    std::size_t MaterialsOffset() const { return m_materials; }
    std::size_t TrackHeadOffset() const { return m_trackHead; }
    std::size_t AttachmentCountOffset() const { return m_attachmentCountAt; }

    // Vertex frames, or with one vertex frame and a track the track's count; never below 1.
    std::int32_t GetFrameCount() const;
    bool GetTrackTransform(std::int32_t i, W8Transform& out) const;
    vl::Vec3 GetTrackScale(std::int32_t i) const;
    bool GetPlacement(W8Transform& out) const;
    vl::Vec3 GetExtent() const;
    // Where a new material goes: the track head, or the end of the block.
    std::size_t GetTailStart() const;
    W8MeshFace GetFace(std::int32_t i) const;
    std::int32_t GetFaceMaterial(std::int32_t i) const;
    std::array<std::int32_t, 3> GetFaceVertices(std::int32_t i) const;
    // Vertex i of a frame as stored (integers unscaled); zero outside the block.
    vl::Vec3 GetVertex(std::int32_t i, std::int32_t frame = 0) const;
    bool GetFacePoints(std::int32_t i, std::array<vl::Vec3, 3>& out) const;
    // First face using the vertex and the last of its corners that does; (-1, -1) when none.
    std::pair<std::int32_t, std::int32_t> FindFaceUsingVertex(std::int32_t v) const;
    std::int32_t FindFaceWithMaterial(std::int32_t m) const;
    W8Material GetMaterial(std::int32_t j) const; // upgraded to 298 bytes
    std::vector<std::pair<std::int16_t, std::int16_t>> GetAttachments() const;
    // Texture names of materials 1 .. m-1, lower-cased.
    void CollectTextureNames(std::set<std::string>& names) const;
    bool IsEqual(const W8MeshBlock& other) const;

    // Writes frameCount rows of rowWidth points (this block fills the first V of each row) into out,
    // which has room for frameCount x rowWidth points. Returns the point after this block's first row.
    vl::Vec3* ExpandVertices(vl::Vec3* out, std::int32_t frame, std::int32_t frameCount,
                             std::int32_t rowWidth, const W8Transform* transforms,
                             std::int32_t transformCount, std::uint32_t unitKind, vl::Vec3 offset,
                             float factor, unsigned transformFlags) const;
    void SortFacesByMaterial();

    // ---- edits in place, same size ----
    void SetFaceTexCoords(std::int32_t i, vl::Vec2 uv0, vl::Vec2 uv1, vl::Vec2 uv2);
    bool SetMaterial(std::int32_t j, const W8Material& material);
    void SetFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t m);
    void FlipFaces(const std::vector<std::int32_t>& faces);
    void ReverseWinding();
    void TranslateVertices(vl::Vec3 offset, std::int32_t frame);
    void RotateVertices(vl::Vec3 axis, float angle, std::int32_t frame);
    void Mirror(int axis);
    void SwapAxes(int pair);
    void ScaleToExtent(vl::Vec3 size);
    void ApplyFrameTransforms(const std::vector<W8Transform>& transforms);
    bool TranslateTransforms(vl::Vec3 offset, std::int32_t frame);
    bool ScaleTransforms(vl::Vec3 factors, std::int32_t frame);
    bool RotateTransforms(vl::Vec3 axis, float angle, std::int32_t frame, bool usePivot);

    // ---- edits that change the size: the bytes of the container move with them; each returns the
    // bytes removed (or added) and leaves the view re-parsed ----
    std::size_t DeleteFaces(std::vector<std::int32_t> faces, std::vector<std::int16_t>* outside);
    std::size_t RemoveUnusedVertices(std::vector<std::int16_t>* outside);
    std::size_t RemoveUnusedMaterials();
    std::size_t DeleteFrame(std::int32_t frame);
    std::size_t InsertFrames(std::int32_t after, std::int32_t count, std::int32_t source);
    // -1 when the block cannot take another material (count limit).
    std::int32_t AddMaterial(const W8Material& material);
    // Stores a vertex scale (encoding 2); false without a vertex encoding byte.
    bool SetVertexScale(float scale);
    // Replaces the attachment list (version 4 blocks); false otherwise.
    bool SetAttachments(const std::vector<std::pair<std::int16_t, std::int16_t>>& list);

    // ---- builders ----
    static std::vector<std::uint8_t> BuildStatic(bool twoLeadBytes, const std::vector<vl::Vec3>& points,
                                                 const std::vector<W8MeshFace>& faces,
                                                 const std::vector<W8Material>& materials);
    // An integer block of the listed frames of the model (lead byte only). Empty when a frame is not in
    // the model, the model is inconsistent, or a count does not fit the format.
    static std::vector<std::uint8_t> BuildFromGeometry(const W8Model& model,
                                                       const std::vector<std::int32_t>& frames);

private:
    static constexpr std::size_t kNone = SIZE_MAX;
    std::uint8_t* At(std::size_t offset) const { return m_bytes->data() + offset; }
    static std::size_t VertexSize(bool packed) {
        return packed ? W8PackedVertexLayout::kSize : W8FloatVertexLayout::kSize;
    }
    std::size_t VertexStride() const { return VertexSize(PackedVertices()); }
    std::size_t EditVertexStride() const { return VertexSize(IntegerVertices()); }
    // A view over the block head, the vertex frames head or the frame track head.
    RecordView Head() const { return RecordView(At(m_head), W8MeshHeadLayout::kSize); }
    RecordView FramesHead() const { return RecordView(At(m_encoding), W8VertexFramesLayout::kSize); }
    RecordView TrackHead() const { return RecordView(At(m_trackHead), W8FrameTrackHeadLayout::kSize); }
    std::size_t FaceStride() const;
    std::size_t FaceAt(std::int32_t i) const { return m_faces + std::size_t(i) * FaceStride(); }
    // Frames whose vertices the editing operations walk (by flags bit 1), limited to what is stored.
    std::int32_t EditFrames() const;
    vl::Vec3 LoadEditVertex(std::size_t at) const;
    void StoreEditVertex(std::size_t at, vl::Vec3 v) const;
    void SetFaceMaterialAt(std::int32_t i, std::int32_t m);
    void Erase(std::size_t at, std::size_t count);
    void Insert(std::size_t at, const std::uint8_t* data, std::size_t count);

    std::vector<std::uint8_t>* m_bytes = nullptr;  // set while parsed
    std::vector<std::uint8_t>* m_buffer = nullptr; // the last buffer parsed, kept across a failed parse
    std::size_t m_bufferStart = 0;
    MeshBlockLayout m_bufferLayout;
    MeshBlockLayout m_layout;
    std::size_t m_start = 0, m_size = 0;
    std::int32_t m_version = 0, m_vertexCount = 0, m_faceCount = 0;
    std::uint8_t m_flags = 0;
    std::int32_t m_storedFrames = 1;
    std::size_t m_placement = kNone, m_attachmentCountAt = kNone, m_attachments = kNone, m_encoding = kNone;
    std::size_t m_head = 0, m_scale = kNone, m_vertices = 0, m_faces = 0, m_materialCountAt = 0;
    std::size_t m_materials = 0, m_trackHead = kNone, m_track = kNone;
    std::int32_t m_attachmentCount = 0, m_materialCount = 0, m_trackCount = 0;
    std::size_t m_materialSize = W8Material::kSize;
    bool m_facesSorted = false;
};
