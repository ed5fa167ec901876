#pragma once
// A view over one PAO block: the model record of W8 monster, spell and missile models and of location
// objects. A versioned head (frame rate, per-frame boxes, light sources, a transform track) is followed
// by one or more mesh blocks in one of three layouts:
//   1  model count > 1: that many blocks (two lead bytes, lead byte, no track);
//   2  otherwise with the flag set: a count byte, then blocks with two lead bytes, lead byte and track;
//   3  otherwise: a byte (2), a count byte B, a block with a lead byte; when B differs from that block's
//      frame count, B blocks in all, one per animation frame.
// The bytes live in the owner's buffer (a ".mon" file or a standalone copy); edits change that buffer and
// re-parse.

#include "w8/geometry/W8Box.h"
#include "w8/models/W8MeshBlock.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct W8Model;

enum W8ModelKind : std::int32_t { kMonsterModel = 44, kSpellModel = 45, kMissileModel = 46 };
bool IsMonModelKind(std::int32_t kind);

// Size of a light-source record by its version byte: 33, 93, 163; 0 for an unknown version.
std::size_t LightRecordSize(std::uint8_t version);

class W8PaoBlock {
public:
    explicit W8PaoBlock(std::int32_t kind = kMonsterModel) : m_kind(kind) {}

    bool Parse(std::vector<std::uint8_t>& bytes, std::size_t start, std::int32_t kind,
               std::wstring* error = nullptr);
    bool Reparse(std::wstring* error = nullptr);
    void Reset();
    bool IsParsed() const { return m_bytes != nullptr; }

    std::size_t Start() const { return m_start; }
    std::size_t Size() const { return m_size; }
    std::size_t End() const { return m_start + m_size; }
    std::int32_t Kind() const { return m_kind; }
    std::uint8_t Version() const { return m_version; }
    int LayoutNumber() const { return m_layout; }
    std::uint8_t Flag() const { return m_flag; }
    float MotionSpeed() const;
    // The movement bytes of location object models (W8PaoHeadLayout); 0 for an unparsed block.
    std::uint8_t GetMovementStart() const;
    std::uint8_t GetMovementStop() const;
    void SetMovement(std::uint8_t start, std::uint8_t stop);
    // Milliseconds per animation frame; 0 (static) for a rate of 0 or below or not a number.
    std::int32_t FrameIntervalMs() const;
    float Pao10() const { return m_pao10; }
    std::int32_t BoxCount() const { return m_boxCount; }
    W8Box GetFrameBox(std::int32_t i) const;
    const std::vector<W8MeshBlock>& Meshes() const { return m_meshes; }
    std::vector<W8MeshBlock>& Meshes() { return m_meshes; }
    bool HasTransforms() const { return m_transformList != kNone; }
    std::int32_t TransformCount() const { return m_transformCount; }

    std::int32_t GetFrameCount() const;
    std::int32_t GetModelCount() const;
    std::int32_t GetFaceCount(std::int32_t model) const;
    std::int32_t GetVertexCount(std::int32_t model) const;
    std::int32_t GetFirstFaceOfModel(std::int32_t model) const;
    std::int32_t GetModelOfFace(std::int32_t face) const;
    std::int32_t GetFaceMaterial(std::int32_t model, std::int32_t face) const;
    bool GetTransform(std::int32_t model, std::int32_t frame, W8Transform& out) const;
    vl::Vec3 GetFrameScale(std::int32_t frame) const;
    // Offset of the first light record, their count and record size; count 0 below version 8.
    struct LightSources {
        std::size_t offset = 0;
        std::int32_t count = 0;
        std::size_t recordSize = 0;
    };
    LightSources GetLightSources() const;
    std::vector<std::pair<std::int16_t, std::int16_t>> GetAttachments() const;
    std::pair<std::int32_t, std::int32_t> FindFaceUsingVertex(std::int32_t v) const;
    bool HasFrameBoxes() const { return !IsMonModelKind(m_kind); }
    bool HasSameFrameBoxes(const W8PaoBlock& other) const;
    void CollectTextureNames(std::set<std::string>& names) const;
    bool CanHaveTransforms() const;
    std::size_t GetTransformsSize() const;

    // Points of the blocks for one frame (or every frame for -1), one row per frame; the row width is
    // the sum of the blocks' vertex counts (of block model alone in layout 1).
    std::vector<vl::Vec3> ExpandVertices(std::uint32_t unitKind, vl::Vec3 offset, float factor,
                                         std::int32_t frame, std::int32_t model, unsigned transformFlags,
                                         std::int32_t& rowWidth) const;
    // The triangles of one animation frame, with the frame's transforms applied, in stored units of the
    // kind; appended to out. Nothing for a frame the model does not have; faces naming a missing vertex
    // are skipped.
    void CollectFrameTriangles(std::int32_t frame, std::vector<std::array<vl::Vec3, 3>>& out) const;
    // The first mesh block as a neutral model, in edit units of the kind.
    bool ToGeometry(W8Model& model) const;
    // Every model part as one neutral model, in edit units of the kind, each part where its transforms
    // (the parts of them that transformFlags name) place it: a frame's points are the parts' points one
    // after the other, the materials the parts' lists one after the other. A model of one part (or of
    // one block per frame) gives what ToGeometry gives.
    bool PartsToGeometry(W8Model& model, unsigned transformFlags) const;

    // ---- builders: the bytes of a new block ----
    static std::vector<std::uint8_t>
    BuildFromGeometry(const W8Model& model, const std::vector<std::int32_t>& frames, std::int32_t kind);
    static std::vector<std::uint8_t> BuildStatic(const std::vector<vl::Vec3>& points,
                                                 const std::vector<W8MeshFace>& faces,
                                                 const std::vector<W8Material>& materials, std::int32_t kind);

    // ---- edits ----
    bool TranslateModel(vl::Vec3 offset, std::int32_t model, std::int32_t frame);
    // An angle whose 32 bits are all set undoes the first transformation's rotation.
    bool RotateModel(vl::Vec3 axis, float angle, std::int32_t model, std::int32_t frame, bool usePivot);
    bool ScaleModel(vl::Vec3 target, std::int32_t frame);
    // The mesh-block vertex edits for block model, or every block for -1.
    void TranslateVertices(vl::Vec3 offset, std::int32_t model, std::int32_t frame);
    void RotateVertices(vl::Vec3 axis, float angle, std::int32_t model, std::int32_t frame);
    // The mesh-block face and material edits for a valid model; nothing otherwise.
    bool SetMaterial(std::int32_t model, std::int32_t j, const W8Material& material);
    void SetFacesMaterial(std::int32_t model, const std::vector<std::int32_t>& faces, std::int32_t m);
    void FlipFaces(std::int32_t model, const std::vector<std::int32_t>& faces);
    void ChangePivotPoint(std::int32_t a, std::int32_t b, float fraction);
    void Mirror(int axis);
    void SwapAxes(int pair);
    void TranslateFrameBoxes(vl::Vec3 offset, std::int32_t frame);
    bool RecomputeFrameBoxes(vl::Vec3 offset);
    std::size_t DeleteFaces(std::int32_t model, const std::vector<std::int32_t>& faces,
                            std::vector<std::int16_t>* outside);
    std::size_t RemoveUnusedMaterials();
    std::int32_t AddMaterial(std::int32_t model, const W8Material& material);
    // Bytes removed; 0 when the frame cannot be removed.
    std::size_t DeleteFrame(std::int32_t frame);
    // Bytes added; 0 when refused.
    std::size_t InsertFrames(std::int32_t after, std::int32_t count, std::int32_t source);
    // Brings the box count to the first block's frame count (new boxes zero). True when it changed.
    bool SyncFrameBoxes();
    // Drops every per-frame box (the count becomes 0); the bytes removed.
    std::size_t ClearBoundingBoxes();
    std::size_t AddTransformBlock(const W8Transform& transform);
    // False below version 8; records are count x the first record's size.
    bool SetLightSources(const std::vector<std::uint8_t>& records, std::int32_t count);
    std::size_t ClearLightSources();
    bool SetAttachments(const std::vector<std::pair<std::int16_t, std::int16_t>>& list);
    bool ReplaceFirstMesh(const std::vector<std::uint8_t>& mesh);

private:
    static constexpr std::size_t kNone = SIZE_MAX;
    std::uint8_t* At(std::size_t offset) const { return m_bytes->data() + offset; }
    RecordView BoxView(std::int32_t i) const {
        return RecordView(At(m_boxes + std::size_t(i) * W8FrameBoxLayout::kSize), W8FrameBoxLayout::kSize);
    }
    void Erase(std::size_t at, std::size_t count);
    void Insert(std::size_t at, const std::uint8_t* data, std::size_t count);
    const W8Transform* TransformsOrNull(std::vector<W8Transform>& storage) const;
    std::vector<const W8MeshBlock*> TakenBlocks(std::int32_t model) const;

    std::vector<std::uint8_t>* m_bytes = nullptr;  // set while parsed
    std::vector<std::uint8_t>* m_buffer = nullptr; // the last buffer parsed, kept across a failed parse
    std::size_t m_bufferStart = 0;
    std::int32_t m_kind;
    std::size_t m_start = 0, m_size = 0;
    std::uint8_t m_version = 0, m_modelCount = 0, m_flag = 0;
    float m_pao10 = 1.0f;
    int m_layout = 0;
    std::size_t m_boxCountAt = kNone, m_boxes = kNone, m_lightCountAt = kNone, m_lights = kNone,
                m_lightsEnd = 0;
    std::size_t m_hasTransformsAt = kNone, m_transformHead = kNone, m_transformList = kNone,
                m_transformsEnd = 0;
    std::size_t m_layoutCountAt = kNone, m_meshStart = 0;
    std::int32_t m_boxCount = 0, m_lightCount = 0, m_transformCount = 0;
    std::size_t m_lightSize = 0;
    std::vector<W8MeshBlock> m_meshes;
};
