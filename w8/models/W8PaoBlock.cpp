/*
 * Parses, queries, edits and builds the mesh block of a model file. Parse runs a cursor through
 * head, frame boxes, light sources, transformations and mesh blocks, gathers their offsets in a
 * PaoSections and copies them to the members at the end. The object does not own the bytes: it
 * keeps a pointer to the caller's vector and absolute offsets into it, so that vector must outlive
 * it. Inserting or erasing bytes makes the offsets behind that point stale, so such edits work
 * from back to front or parse again in between, and finish with Reparse. Edits that overwrite
 * values in place need no new parse.
 */
#include "w8/models/W8PaoBlock.h"
#include "w8/models/ModelBytes.h"

#include "platform/ByteOrder.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "w8/models/MeshFaceBytes.h"
#include "w8/models/TransformInterpolation.h"
#include "w8/models/W8MeshBlockGeometry.h"
#include "w8/models/W8Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using vl::LoadF32;
using vl::LoadU32;
using vl::StoreF32;
using vl::StoreU32;

namespace {

using w8model::Fail;

} // namespace

// The builders write a frame box count of 0 for these three kinds and one box per frame for other
// kinds.
bool IsMonModelKind(std::int32_t kind) {
    return kind == kMonsterModel || kind == kSpellModel || kind == kMissileModel;
}

// Zero marks an unknown version; both the parser and SetLightSources refuse records on it.
std::size_t LightRecordSize(std::uint8_t version) {
    switch (version) {
    case 1:
        return 33;
    case 2:
        return 93;
    case 3:
        return 163;
    default:
        return 0;
    }
}

// A fresh object returns the parsed fields to their defaults, while the buffer pointer and start
// are carried over. Reparse depends on those two, and Parse calls this before it sets them anew.
void W8PaoBlock::Reset() {
    const std::int32_t kind = m_kind;
    std::vector<std::uint8_t>* buffer = m_buffer;
    const std::size_t start = m_bufferStart;
    *this = W8PaoBlock(kind);
    m_buffer = buffer;
    m_bufferStart = start;
}

// ---- parsing, one step per section of the head, then the mesh blocks ----

namespace {

namespace PH = W8PaoHeadLayout;
using w8model::Place;
using w8model::ReadByte;
using w8model::ReadRun;

// Parse copies offsets with this value into members that the methods compare with kNone, so the
// two constants must stay equal.
constexpr std::size_t kNoSection = SIZE_MAX;
constexpr std::size_t kBoxSize = W8FrameBoxLayout::kSize;

using PH::kBoxVersion;
using PH::kFirstVersion;
using PH::kFixedSize;
using PH::kLastVersion;
using PH::kLightVersion;
using PH::kPao15Version;
using PH::kScaleVersion;
using PH::kTrailerVersion;
using PH::kTransformVersion;
// Layout 3 starts with a byte the game always writes as 2, then the count of frame blocks.
constexpr std::size_t kFrameBlockLeadSize = 1;
constexpr std::uint8_t kFrameBlockLead = 2;

// The head of a new block of one model, with the bytes the game's own tools write into every head.
void WriteNewHead(vl::ByteWriter& w, std::uint8_t version, std::uint8_t flag, float framesPerSecond) {
    // Zero-filled first, so the fields not set below go out as 0 instead of as stack contents.
    std::uint8_t bytes[PH::kSize] = {};
    RecordView head(bytes, PH::kSize);
    head.SetInt(PH::kVersion, version);
    head.SetInt(PH::kModelCount, 1);
    const std::uint8_t kept[] = {1, 1, 3, 0};
    for (int k = 0; k < PH::kKept2.count; ++k)
        head.SetInt(PH::kKept2, kept[k], k);
    head.SetInt(PH::kFlag, flag);
    head.SetFloat(PH::kMotionSpeed, framesPerSecond);
    w.Bytes(bytes, sizeof bytes);
}

void WriteNewScale(vl::ByteWriter& w, float pao10) {
    std::uint8_t bytes[W8PaoScaleLayout::kSize] = {};
    // Just pao10 is set; the other bytes of the part, pao0C among them, stay 0.
    RecordView(bytes, sizeof bytes).SetFloat(W8PaoScaleLayout::kPao10, pao10);
    w.Bytes(bytes, sizeof bytes);
}

// Where the sections of a block lie, filled step by step.
struct PaoSections {
    // Offsets count from the start of the vector, not of the block. kNoSection marks a part that
    // the version, the flag or a count of 0 leaves out, and pao10 keeps 1 in versions without a
    // scale part.
    std::uint8_t version = 0, modelCount = 0, flag = 0;
    float pao10 = 1.0f;
    std::size_t boxCountAt = kNoSection, boxes = kNoSection;
    std::int32_t boxCount = 0;
    std::size_t lightCountAt = kNoSection, lights = kNoSection, lightSize = 0, lightsEnd = 0;
    std::int32_t lightCount = 0;
    std::size_t hasTransformsAt = kNoSection, transformHead = kNoSection, transformList = kNoSection;
    std::size_t transformsEnd = 0;
    std::int32_t transformCount = 0;
    int layout = 0;
    std::size_t layoutCountAt = kNoSection, meshStart = 0;
    std::vector<W8MeshBlock> meshes;
};

// The parts follow in file order, not in order of version: pao15, which came with version 11, lies
// before the scale part of version 6. A version 9 head therefore has the scale part directly
// behind it, a version 11 head one part later.
bool ReadHead(vl::ByteCursor& c, PaoSections& s) {
    vl::ByteCursor part;
    if (!c.Sub(PH::kSize, part, L"the head"))
        return false;
    const RecordView head(part.Data(), part.Size());
    s.version = std::uint8_t(head.GetInt(PH::kVersion));
    s.modelCount = std::uint8_t(head.GetInt(PH::kModelCount));
    s.flag = std::uint8_t(head.GetInt(PH::kFlag));
    // Checked before the first version-dependent read, because the version decides how the bytes
    // from here on are cut up.
    if (s.version < kFirstVersion || s.version > kLastVersion)
        return c.Fail(vl::FormatW(L"unknown version %i at %ls", int(s.version), Place(c, PH::kSize).c_str()));
    if (s.version >= kPao15Version && !c.Sub(PH::kPao15Size, part, L"the head"))
        return false;
    if (s.version >= kScaleVersion) {
        if (!c.Sub(W8PaoScaleLayout::kSize, part, L"the head"))
            return false;
        s.pao10 = RecordView(part.Data(), part.Size()).GetFloat(W8PaoScaleLayout::kPao10);
    }
    // The fixed bytes are followed by one byte per model, so a block of three models is 3 bytes
    // longer here than kFixedSize.
    return c.Sub(kFixedSize + s.modelCount, part, L"the fixed bytes");
}

bool ReadFrameBoxes(vl::ByteCursor& c, PaoSections& s) {
    if (s.version < kBoxVersion)
        return true;
    // The offset of the count byte is kept even when the count is 0, so an empty box section can
    // be told from a version that has none: the first has a boxCountAt, and both have kNoSection
    // in boxes.
    s.boxCountAt = c.Offset();
    std::uint8_t count = 0;
    w8model::RecordRun boxes;
    if (!ReadByte(c, L"the box count", count) ||
        !ReadRun(c, count, W8FrameBoxLayout::kSize, L"frame boxes", boxes))
        return false;
    s.boxCount = count;
    s.boxes = count > 0 ? boxes.at : kNoSection;
    return true;
}

// Versions without light sources consume nothing, yet still set lightsEnd.
bool ReadLightSources(vl::ByteCursor& c, PaoSections& s) {
    if (s.version >= kLightVersion) {
        s.lightCountAt = c.Offset();
        std::uint8_t count = 0;
        if (!ReadByte(c, L"the light count", count))
            return false;
        if (count > 0) {
            // Every record has the size the first one's version byte gives.
            std::uint8_t version = 0;
            if (c.Remaining() > 0)
                version = c.Data()[c.Offset()];
            s.lightSize = LightRecordSize(version);
            if (c.Remaining() > 0 && s.lightSize == 0)
                return c.Fail(vl::FormatW(L"light source version %i at %ls", int(version), Place(c).c_str()));
            w8model::RecordRun lights;
            // With no bytes left the size is 0, and a run of zero-length records would fit
            // anywhere. A size of at least 1 makes the cut-off section fail. Normally the size is
            // the real one: two records of version 2 take 186 bytes.
            if (!ReadRun(c, count, std::max<std::size_t>(s.lightSize, 1), L"light sources", lights))
                return false;
            s.lights = lights.at;
            s.lightCount = count;
        }
    }
    // ClearLightSources takes the length of the records from this offset and the count byte, so it
    // must be the first byte behind the last record.
    s.lightsEnd = c.Offset();
    return true;
}

bool ReadTransforms(vl::ByteCursor& c, PaoSections& s) {
    namespace TH = W8FrameTrackHeadLayout;
    // With the flag set the block has no transformation byte at all; the mesh blocks then bring
    // their own tracks, as layout 2 in ReadMeshes shows.
    if (s.version >= kTransformVersion && s.flag == 0) {
        s.hasTransformsAt = c.Offset();
        std::uint8_t has = 0;
        if (!ReadByte(c, L"the transformation byte", has))
            return false;
        if (has != 0) {
            s.transformHead = c.Offset();
            vl::ByteCursor part;
            if (!c.Sub(TH::kSize, part, L"the transformation head"))
                return false;
            const RecordView head(part.Data(), part.Size());
            const std::int64_t count = head.GetInt(TH::kCount);
            w8model::RecordRun list;
            if (count < 0)
                return ReadRun(c, count, W8TransformLayout::kSize, L"transformations", list);
            // A count of 0 or a head of another kind is accepted, but then just the head is
            // consumed. transformHead is set while transformList stays kNoSection, and
            // GetTransformsSize looks at the head to see that the place is taken.
            if (count != 0 && head.GetInt(TH::kKind) == TH::kListKind) {
                if (!ReadRun(c, count, W8TransformLayout::kSize, L"transformations", list))
                    return false;
                s.transformList = list.at;
                s.transformCount = std::int32_t(count);
            }
        }
    }
    s.transformsEnd = c.Offset();
    vl::ByteCursor trailer;
    return s.version < kTrailerVersion || c.Sub(1, trailer, L"the byte before the mesh blocks");
}

// Two kinds of failure meet here. A mesh block writes its own message to error, so false is passed
// on as it is; a failed cursor read still has to be turned into a message by Fail.
bool ReadMeshes(vl::ByteCursor& c, std::vector<std::uint8_t>& bytes, PaoSections& s, std::wstring* error) {
    s.meshStart = c.Offset();
    // The length of a mesh block is known only after parsing it, so the cursor jumps to the end
    // the block reports, and the next block starts there.
    auto block = [&](MeshBlockLayout layout) {
        W8MeshBlock mesh;
        if (!mesh.Parse(bytes, c.Offset(), layout, error))
            return false;
        c.Seek(mesh.End());
        s.meshes.push_back(mesh);
        return true;
    };
    std::uint8_t count = 0;
    // The model count is tested before the flag, so a block with several models has layout 1
    // whatever its flag says.
    if (s.modelCount > 1) {
        // Layout 1: one block per model.
        s.layout = 1;
        for (int k = 0; k < s.modelCount; ++k)
            if (!block({true, true, false}))
                return false;
        return true;
    }
    if (s.flag != 0) {
        // Layout 2: a count of blocks, each with its own track.
        s.layout = 2;
        s.layoutCountAt = c.Offset();
        if (!ReadByte(c, L"the model count", count))
            return w8model::Fail(error, c);
        for (int k = 0; k < count; ++k)
            if (!block({true, true, true}))
                return false;
        return true;
    }
    // Layout 3: one block, or one per animation frame.
    s.layout = 3;
    vl::ByteCursor lead;
    // Worked out before the lead byte is consumed, so it points at the count byte behind it.
    // DeleteFrame and InsertFrames change the count through this offset.
    s.layoutCountAt = c.Offset() + kFrameBlockLeadSize;
    if (!c.Sub(kFrameBlockLeadSize, lead, L"the frame block count") ||
        !ReadByte(c, L"the frame block count", count))
        return w8model::Fail(error, c);
    if (!block({false, true, false}))
        return false;
    // A count of 0 or 1, or one equal to the block's own frames, means the single block holds them.
    if (count > 1 && count != s.meshes.front().GetFrameCount())
        for (int k = 1; k < count; ++k)
            if (!block({false, true, false}))
                return false;
    return true;
}

} // namespace

// The vector may hold other data before start and behind the block; parsing begins at start and
// the size ends where the last mesh block does.
bool W8PaoBlock::Parse(std::vector<std::uint8_t>& bytes, std::size_t start, std::int32_t kind,
                       std::wstring* error) {
    Reset();
    m_kind = kind;
    // Stored before the first read, so Reparse has its input even after a failed parse. The
    // section members are assigned once all steps have passed, so a failure leaves them at their
    // reset values.
    m_buffer = &bytes;
    m_bufferStart = start;
    vl::ByteCursor c(bytes.data(), bytes.size(), L"model block");
    PaoSections s;
    if (!c.Seek(start) || !ReadHead(c, s) || !ReadFrameBoxes(c, s) || !ReadLightSources(c, s) ||
        !ReadTransforms(c, s))
        return Fail(error, c);
    if (!ReadMeshes(c, bytes, s, error))
        return false;
    m_bytes = &bytes;
    m_start = start;
    m_size = c.Offset() - start;
    m_version = s.version;
    m_modelCount = s.modelCount;
    m_flag = s.flag;
    m_pao10 = s.pao10;
    m_layout = s.layout;
    m_boxCountAt = s.boxCountAt;
    m_boxes = s.boxes;
    m_boxCount = s.boxCount;
    m_lightCountAt = s.lightCountAt;
    m_lights = s.lights;
    m_lightCount = s.lightCount;
    m_lightSize = s.lightSize;
    m_lightsEnd = s.lightsEnd;
    m_hasTransformsAt = s.hasTransformsAt;
    m_transformHead = s.transformHead;
    m_transformList = s.transformList;
    m_transformCount = s.transformCount;
    m_transformsEnd = s.transformsEnd;
    m_layoutCountAt = s.layoutCountAt;
    m_meshStart = s.meshStart;
    m_meshes = std::move(s.meshes);
    return true;
}

// Builds m_meshes anew, so references and pointers to mesh blocks taken before the call are dead
// after it. Loops that call this must go by index.
bool W8PaoBlock::Reparse(std::wstring* error) {
    if (!m_buffer)
        return Fail(error, L"model block: nothing parsed");
    std::vector<std::uint8_t>& bytes = *m_buffer;
    return Parse(bytes, m_bufferStart, m_kind, error);
}

float W8PaoBlock::MotionSpeed() const {
    return IsParsed()
               ? RecordView(At(m_start), W8PaoHeadLayout::kSize).GetFloat(W8PaoHeadLayout::kMotionSpeed)
               : 0.0f;
}

std::uint8_t W8PaoBlock::GetMovementStart() const {
    return IsParsed() ? std::uint8_t(RecordView(At(m_start), PH::kSize).GetInt(PH::kMovementStart)) : 0;
}

std::uint8_t W8PaoBlock::GetMovementStop() const {
    return IsParsed() ? std::uint8_t(RecordView(At(m_start), PH::kSize).GetInt(PH::kMovementStop)) : 0;
}

// Overwrites two bytes of the head in place; no offset moves, so no new parse is needed.
void W8PaoBlock::SetMovement(std::uint8_t start, std::uint8_t stop) {
    if (!IsParsed())
        return;
    RecordView head(At(m_start), PH::kSize);
    head.SetInt(PH::kMovementStart, start);
    head.SetInt(PH::kMovementStop, stop);
}

// Drops the fraction: 24 frames per second give 41 ms and 15 give 66. Zero means there is no
// usable interval, which covers a block that is not parsed, because MotionSpeed returns 0 for it.
std::int32_t W8PaoBlock::FrameIntervalMs() const {
    const float fps = MotionSpeed();
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // speeds.
    if (!(fps > 0.0f) || !std::isfinite(fps))
        return 0;
    const float ms = 1000.0f / fps;
    // A tiny speed gives more milliseconds than an int32 holds, and converting such a float is
    // undefined, so the result becomes 0.
    return ms >= 2147483647.0f ? 0 : std::int32_t(ms);
}

W8Box W8PaoBlock::GetFrameBox(std::int32_t i) const {
    W8Box box;
    if (!IsParsed() || m_boxes == kNone || i < 0 || i >= m_boxCount)
        return box;
    return w8model::LoadFrameBox(At(m_boxes + std::size_t(i) * kBoxSize));
}

// In layout 3 several blocks mean one block per frame, so the number of blocks is the frame count.
// Otherwise the first block speaks for all. Without blocks the answer is 1, not 0.
std::int32_t W8PaoBlock::GetFrameCount() const {
    if (m_meshes.empty())
        return 1;
    if (m_layout == 3 && m_meshes.size() > 1)
        return std::int32_t(m_meshes.size());
    return m_meshes.front().GetFrameCount();
}

// The blocks of layout 3 are frames of a single model, so they do not count as models.
std::int32_t W8PaoBlock::GetModelCount() const {
    return m_layout == 3 ? 1 : std::int32_t(m_meshes.size());
}

std::int32_t W8PaoBlock::GetFaceCount(std::int32_t model) const {
    return model >= 0 && std::size_t(model) < m_meshes.size() ? m_meshes[std::size_t(model)].FaceCount() : 0;
}

std::int32_t W8PaoBlock::GetVertexCount(std::int32_t model) const {
    return model >= 0 && std::size_t(model) < m_meshes.size() ? m_meshes[std::size_t(model)].VertexCount()
                                                              : 0;
}

// Faces are numbered through all blocks in order. With 10, 5 and 8 faces, model 2 begins at face
// 15. GetModelOfFace goes the opposite way.
std::int32_t W8PaoBlock::GetFirstFaceOfModel(std::int32_t model) const {
    if (model < 0 || std::size_t(model) >= m_meshes.size())
        return -1;
    std::int32_t sum = 0;
    for (std::int32_t k = 0; k < model; ++k)
        sum += m_meshes[std::size_t(k)].FaceCount();
    return sum;
}

// Subtracts the face counts block by block until the rest fits. With 10, 5 and 8 faces, face 12
// leaves 2 after the first block and belongs to model 1. A negative face never enters the loop and
// gives -1.
std::int32_t W8PaoBlock::GetModelOfFace(std::int32_t face) const {
    for (std::size_t k = 0; k < m_meshes.size() && face >= 0; ++k) {
        if (face < m_meshes[k].FaceCount())
            return std::int32_t(k);
        face -= m_meshes[k].FaceCount();
    }
    return -1;
}

std::int32_t W8PaoBlock::GetFaceMaterial(std::int32_t model, std::int32_t face) const {
    if (model < 0 || std::size_t(model) >= m_meshes.size())
        return -1;
    return m_meshes[std::size_t(model)].GetFaceMaterial(face);
}

// The list in the head takes precedence over the tracks in the mesh blocks. A negative frame means
// the first one; behind the end of the list the result is false and out is unchanged.
bool W8PaoBlock::GetTransform(std::int32_t model, std::int32_t frame, W8Transform& out) const {
    if (model < 0 || std::size_t(model) >= m_meshes.size())
        return false;
    if (m_transformList != kNone) {
        const std::int32_t i = frame < 0 ? 0 : frame;
        if (i >= m_transformCount)
            return false;
        out = w8model::LoadTransform(At(m_transformList + std::size_t(i) * W8Transform::kSize));
        return true;
    }
    return m_meshes[std::size_t(model)].GetTrackTransform(frame, out);
}

// Follows the same choice as GetTransform, but answers with a scale of 1 where the list has no
// such frame, so ScaleModel can divide by it.
vl::Vec3 W8PaoBlock::GetFrameScale(std::int32_t frame) const {
    if (m_transformList != kNone) {
        const std::int32_t i = frame < 0 ? 0 : frame;
        if (i < m_transformCount)
            return w8model::LoadTransform(At(m_transformList + std::size_t(i) * W8Transform::kSize)).vScale;
        return {1, 1, 1};
    }
    return m_meshes.empty() ? vl::Vec3{1, 1, 1} : m_meshes.front().GetTrackScale(frame);
}

// Gives an offset into the vector, not a copy; it goes stale with the next edit that moves bytes.
W8PaoBlock::LightSources W8PaoBlock::GetLightSources() const {
    if (!IsParsed() || m_version < 8 || m_lights == kNone)
        return {};
    return {m_lights, m_lightCount, m_lightSize};
}

std::vector<std::pair<std::int16_t, std::int16_t>> W8PaoBlock::GetAttachments() const {
    return m_meshes.empty() ? std::vector<std::pair<std::int16_t, std::int16_t>>{}
                            : m_meshes.front().GetAttachments();
}

std::pair<std::int32_t, std::int32_t> W8PaoBlock::FindFaceUsingVertex(std::int32_t v) const {
    return m_meshes.empty() ? std::pair<std::int32_t, std::int32_t>{-1, -1}
                            : m_meshes.front().FindFaceUsingVertex(v);
}

bool W8PaoBlock::HasSameFrameBoxes(const W8PaoBlock& other) const {
    if (m_boxCount != other.m_boxCount)
        return false;
    // Both counts are equal here, so without box data on one side the blocks match when that count
    // is 0.
    if (m_boxes == kNone || other.m_boxes == kNone)
        return m_boxes == other.m_boxes || m_boxCount == 0;
    // Compares bytes, not numbers, so boxes that differ just in 0.0 against -0.0 count as
    // different.
    return std::memcmp(At(m_boxes), other.At(other.m_boxes), std::size_t(m_boxCount) * kBoxSize) == 0;
}

void W8PaoBlock::CollectTextureNames(std::set<std::string>& names) const {
    for (const auto& m : m_meshes)
        m.CollectTextureNames(names);
}

// The flag and version conditions are those under which the parser finds a transformation byte. A
// single mesh block is demanded in addition.
bool W8PaoBlock::CanHaveTransforms() const {
    return IsParsed() && m_flag == 0 && m_version >= 9 && m_meshes.size() == 1;
}

// Zero tells AddTransformBlock to refuse, either because the block cannot take transformations or
// because a head is already there.
std::size_t W8PaoBlock::GetTransformsSize() const {
    if (!CanHaveTransforms() || m_transformHead != kNone)
        return 0;
    return std::size_t(GetFrameCount()) * W8Transform::kSize + kTrackHeadSize;
}

// The returned pointer leads into storage, which the caller must keep alive and unchanged while
// using it. The number of entries is m_transformCount, which is not 0 when a list exists.
const W8Transform* W8PaoBlock::TransformsOrNull(std::vector<W8Transform>& storage) const {
    if (m_transformList == kNone)
        return nullptr;
    storage.clear();
    for (std::int32_t i = 0; i < m_transformCount; ++i)
        storage.push_back(w8model::LoadTransform(At(m_transformList + std::size_t(i) * W8Transform::kSize)));
    return storage.data();
}

// The model argument counts only for several blocks in layout 1, where a negative one means the
// first block and one too large gives an empty result. In the other cases all blocks are taken.
// The pointers last until the next parse.
std::vector<const W8MeshBlock*> W8PaoBlock::TakenBlocks(std::int32_t model) const {
    std::vector<const W8MeshBlock*> taken;
    if (m_layout == 1 && m_meshes.size() > 1) {
        const std::size_t k = model < 0 ? 0 : std::size_t(model);
        if (k < m_meshes.size())
            taken.push_back(&m_meshes[k]);
        return taken;
    }
    for (const auto& m : m_meshes)
        taken.push_back(&m);
    return taken;
}

// The result is a grid with one row per frame and the blocks side by side within a row. Two blocks
// of 3 and 4 vertices over two frames give a rowWidth of 7 and 14 points; the second block's
// points in frame 1 start at 7 + 3 = 10. Frame -1 asks for all frames, another value for one row.
std::vector<vl::Vec3> W8PaoBlock::ExpandVertices(std::uint32_t unitKind, vl::Vec3 offset, float factor,
                                                 std::int32_t frame, std::int32_t model,
                                                 unsigned transformFlags, std::int32_t& rowWidth) const {
    rowWidth = 0;
    const auto taken = TakenBlocks(model);
    const std::int32_t n = frame == -1 ? GetFrameCount() : 1;
    // The full width must be known before the first block is expanded, as it is the step from one
    // frame to the next for each of them.
    for (const auto* b : taken)
        rowWidth += b->VertexCount();
    std::vector<vl::Vec3> points(static_cast<std::size_t>(n) * std::size_t(rowWidth));
    std::vector<W8Transform> storage;
    const W8Transform* transforms = TransformsOrNull(storage);
    vl::Vec3* cursor = points.data();
    // Each block returns where its neighbour begins in the first row, so the order of taken is the
    // order of the points.
    for (const auto* b : taken)
        cursor = b->ExpandVertices(cursor, frame, n, rowWidth, transforms, transforms ? m_transformCount : 0,
                                   unitKind, offset, factor, transformFlags);
    return points;
}

void W8PaoBlock::CollectFrameTriangles(std::int32_t frame, std::vector<std::array<vl::Vec3, 3>>& out) const {
    if (!IsParsed() || frame < 0 || frame >= GetFrameCount())
        return;
    constexpr unsigned kAll = kApplyScale | kApplyRotation | kApplyShift;
    // Faces of block b, whose points start at first inside a row of points.
    auto emit = [&out](const W8MeshBlock& b, const vl::Vec3* first, std::size_t available) {
        for (std::int32_t i = 0; i < b.FaceCount(); ++i) {
            const W8MeshFace face = b.GetFace(i);
            // The indices come from the file and are used directly on the point array, so a face
            // with an index outside its block is left out.
            if (std::any_of(face.v.begin(), face.v.end(),
                            [&](std::int32_t v) { return v < 0 || std::size_t(v) >= available; }))
                continue;
            out.push_back({first[face.v[0]], first[face.v[1]], first[face.v[2]]});
        }
    };
    std::int32_t width = 0;
    // ExpandVertices would take the blocks of all frames and lay them side by side in one row, so
    // the block of the wanted frame is expanded alone. The frame is a valid index, since the frame
    // count is the number of blocks here.
    if (m_layout == 3 && m_meshes.size() > 1) {
        // One block per animation frame.
        const W8MeshBlock& b = m_meshes[std::size_t(frame)];
        std::vector<vl::Vec3> points(std::size_t(std::max(b.VertexCount(), 0)));
        std::vector<W8Transform> storage;
        const W8Transform* transforms = TransformsOrNull(storage);
        b.ExpandVertices(points.data(), frame, 1, b.VertexCount(), transforms,
                         transforms ? m_transformCount : 0, 0, {}, 1.0f, kAll);
        emit(b, points.data(), points.size());
        return;
    }
    // In this layout ExpandVertices yields one block per call, so the parts are gone through one
    // at a time.
    if (m_layout == 1 && m_meshes.size() > 1) {
        // One block per model part, each expanded on its own.
        for (std::size_t k = 0; k < m_meshes.size(); ++k) {
            const std::vector<vl::Vec3> points =
                ExpandVertices(0, {}, 1.0f, frame, std::int32_t(k), kAll, width);
            emit(m_meshes[k], points.data(), points.size());
        }
        return;
    }
    const std::vector<vl::Vec3> points = ExpandVertices(0, {}, 1.0f, frame, -1, kAll, width);
    // The row holds the blocks one behind the other; at moves along by each block's vertex count
    // so that its faces index their own points.
    std::size_t at = 0;
    for (const W8MeshBlock& b : m_meshes) {
        const std::size_t v = std::size_t(std::max(b.VertexCount(), 0));
        if (at + v > points.size())
            break;
        emit(b, points.data() + at, v);
        at += v;
    }
}

// Converts the first mesh block alone; PartsToGeometry joins several models into one.
bool W8PaoBlock::ToGeometry(W8Model& model) const {
    if (m_meshes.empty())
        return false;
    std::vector<W8Transform> storage;
    const W8Transform* transforms = TransformsOrNull(storage);
    MeshBlockToGeometry(m_meshes.front(), GetFrameCount(), transforms, transforms ? m_transformCount : 0,
                        std::uint32_t(m_kind), model);
    return true;
}

bool W8PaoBlock::PartsToGeometry(W8Model& model, unsigned transformFlags) const {
    if (m_meshes.empty())
        return false;
    // Frame blocks of layout 3 count as one model, so just their first block is converted there.
    const std::size_t partCount = GetModelCount() > 1 ? m_meshes.size() : 1;
    std::vector<W8Transform> storage;
    const W8Transform* transforms = TransformsOrNull(storage);
    const std::int32_t frames = GetFrameCount();
    std::vector<W8Model> parts(partCount);
    std::int32_t rowWidth = 0;
    for (std::size_t k = 0; k < partCount; ++k) {
        MeshBlockToGeometry(m_meshes[k], frames, transforms, transforms ? m_transformCount : 0,
                            std::uint32_t(m_kind), parts[k], transformFlags);
        rowWidth += parts[k].nVertexCount;
    }
    if (partCount == 1) {
        model = std::move(parts.front());
        return true;
    }
    model.Reset();
    model.nFrameCount = frames;
    model.nVertexCount = rowWidth;
    model.sourceKind = m_kind;
    model.positions.resize(std::size_t(frames) * std::size_t(rowWidth));
    std::int32_t firstVertex = 0;
    for (const W8Model& part : parts) {
        // Taken before the part's materials are appended, so it is the number of materials of all
        // earlier parts and thus the shift for this part's faces.
        const auto firstMaterial = std::int32_t(model.materials.size());
        // Each part stores its frames at its own width and must be spread over the wider joint
        // rows. With parts of 3 and 4 vertices, frame 1 of the second part is copied from its
        // index 4 to 1 * 7 + 3 = 10.
        for (std::int32_t f = 0; f < frames; ++f)
            std::copy_n(part.positions.begin() + std::ptrdiff_t(f) * part.nVertexCount, part.nVertexCount,
                        model.positions.begin() + std::ptrdiff_t(f) * rowWidth + firstVertex);
        // The face is a copy because its indices are local to the part. With 3 vertices and 2
        // materials before it, vertex 1 becomes 4 and material 0 becomes 2.
        for (W8MeshFace face : part.faces) {
            for (std::int32_t& v : face.v)
                v += firstVertex;
            face.material += firstMaterial;
            model.faces.push_back(face);
        }
        model.materials.insert(model.materials.end(), part.materials.begin(), part.materials.end());
        firstVertex += part.nVertexCount;
    }
    return true;
}

// ---- builders ----

std::vector<std::uint8_t> W8PaoBlock::BuildFromGeometry(const W8Model& model,
                                                        const std::vector<std::int32_t>& frames,
                                                        std::int32_t kind) {
    std::vector<std::uint8_t> mesh = W8MeshBlock::BuildFromGeometry(model, frames);
    // The frame count is written as a single byte, for the boxes and for the mesh block, so 255
    // frames are the limit.
    if (mesh.empty() || frames.size() > 255)
        return {};
    const bool boxes = !IsMonModelKind(kind);
    vl::ByteWriter w;
    // The writes below must keep the order in which the parser reads a version 11 head, optional
    // parts included; one byte too many or too few shifts all that follows.
    WriteNewHead(w, kPao15Version, 0, 24.0f);
    w.U8(0); // pao15
    WriteNewScale(w, 1.0f);
    w.Zeros(kFixedSize);
    w.U8(0); // the model byte
    if (boxes) {
        w.U8(std::uint8_t(frames.size()));
        // Placeholders with the final size, so computing the boxes later overwrites them without
        // moving the mesh.
        w.Zeros(kBoxSize * frames.size());
    } else {
        w.U8(0);
    }
    w.U8(0); // light sources
    w.U8(0); // no transformations
    w.U8(0); // the byte before the mesh blocks
    w.U8(kFrameBlockLead);
    w.U8(std::uint8_t(frames.size()));
    std::vector<std::uint8_t> bytes = w.Take();
    bytes.insert(bytes.end(), mesh.begin(), mesh.end());
    if (boxes) {
        // The boxes are worked out by reading the finished bytes back. The view works directly on
        // the local vector, so its result is in what is returned.
        W8PaoBlock view(kind);
        if (view.Parse(bytes, 0, kind))
            view.RecomputeFrameBoxes({});
    }
    return bytes;
}

std::vector<std::uint8_t> W8PaoBlock::BuildStatic(const std::vector<vl::Vec3>& points,
                                                  const std::vector<W8MeshFace>& faces,
                                                  const std::vector<W8Material>& materials,
                                                  std::int32_t kind) {
    const std::vector<std::uint8_t> mesh = W8MeshBlock::BuildStatic(true, points, faces, materials);
    const bool boxes = !IsMonModelKind(kind);
    vl::ByteWriter w;
    // Version 9 with the flag set: layout 2, without a transformation byte.
    WriteNewHead(w, kTransformVersion, 1, 15.0f);
    WriteNewScale(w, 0.01f);
    w.Zeros(kFixedSize);
    w.U8(0);
    if (boxes) {
        w.U8(1);
        // The single box goes out as zeros; unlike BuildFromGeometry, this builder does not
        // compute it.
        w.Zeros(kBoxSize);
    } else {
        w.U8(0);
    }
    w.U8(0); // light sources
    w.U8(1); // one model
    w.Bytes(mesh);
    return w.Take();
}

// ---- edits ----

void W8PaoBlock::Erase(std::size_t at, std::size_t count) {
    // Moves bytes without touching a member, so offsets behind the position are stale until
    // Reparse. Offsets before it stay good, which is why edits start at the back.
    m_bytes->erase(m_bytes->begin() + std::ptrdiff_t(at), m_bytes->begin() + std::ptrdiff_t(at + count));
}

void W8PaoBlock::Insert(std::size_t at, const std::uint8_t* data, std::size_t count) {
    // The data must not lie in the vector itself, since inserting may move or reallocate its
    // contents. The same rule on stale offsets holds as for Erase.
    m_bytes->insert(m_bytes->begin() + std::ptrdiff_t(at), data, data + count);
}

void W8PaoBlock::TranslateFrameBoxes(vl::Vec3 offset, std::int32_t frame) {
    // A negative frame moves all boxes, while one behind the last box moves none.
    if (!IsParsed() || m_boxes == kNone || frame >= m_boxCount)
        return;
    for (std::int32_t i = 0; i < m_boxCount; ++i) {
        if (frame >= 0 && i != frame)
            continue;
        RecordView box = BoxView(i);
        const float o[3] = {offset.x, offset.y, offset.z};
        for (const RecordField* corner : {&W8FrameBoxLayout::kMin, &W8FrameBoxLayout::kMax})
            for (int k = 0; k < 3; ++k)
                box.SetFloat(*corner, box.GetFloat(*corner, k) + o[k], k);
    }
}

bool W8PaoBlock::TranslateModel(vl::Vec3 offset, std::int32_t model, std::int32_t frame) {
    if (!IsParsed())
        return false;
    TranslateFrameBoxes(offset, frame);
    bool changed = false;
    // A negative frame passes this test and selects the whole list.
    if (m_transformList != kNone && frame < m_transformCount) {
        for (std::int32_t i = 0; i < m_transformCount; ++i) {
            if (frame >= 0 && i != frame)
                continue;
            W8Transform t = w8model::LoadTransform(At(m_transformList + std::size_t(i) * W8Transform::kSize));
            t.vShift += offset;
            w8model::StoreTransform(At(m_transformList + std::size_t(i) * W8Transform::kSize), t);
        }
        changed = true;
    }
    // The call stands before "&& all" so that a refusal by one block does not keep the next ones
    // from being moved. The method succeeds when the list in the head was changed or all chosen
    // blocks accepted.
    bool all = true;
    for (std::size_t k = 0; k < m_meshes.size(); ++k)
        if (model < 0 || std::size_t(model) == k)
            all = m_meshes[k].TranslateTransforms(offset, frame) && all;
    return changed || all;
}

bool W8PaoBlock::RotateModel(vl::Vec3 axis, float angle, std::int32_t model, std::int32_t frame,
                             bool usePivot) {
    if (!IsParsed())
        return false;
    bool changed = false;
    if (m_transformList != kNone && frame < m_transformCount && m_transformCount > 0) {
        // Read before the loop, which rewrites this very entry first. All frames thus turn about
        // the same pivot, the shift that frame 0 had before the edit.
        const W8Transform first = w8model::LoadTransform(At(m_transformList));
        // The request is replaced by the first frame's own rotation with its sign turned, so a
        // rotation of 0.5 about an axis becomes -0.5 about the same axis. The replaced values also
        // go to the mesh blocks below.
        if (w8model::IsInverseRequest(angle)) {
            axis = first.vRAxis;
            angle = -first.fRAngle;
        }
        for (std::int32_t i = 0; i < m_transformCount; ++i) {
            if (frame >= 0 && i != frame)
                continue;
            W8Transform t = w8model::LoadTransform(At(m_transformList + std::size_t(i) * W8Transform::kSize));
            t.Rotate(axis, angle, usePivot ? &first.vShift : nullptr);
            w8model::StoreTransform(At(m_transformList + std::size_t(i) * W8Transform::kSize), t);
        }
        changed = true;
    }
    bool all = true;
    for (std::size_t k = 0; k < m_meshes.size(); ++k)
        if (model < 0 || std::size_t(model) == k)
            all = m_meshes[k].RotateTransforms(axis, angle, frame, usePivot) && all;
    return changed || all;
}

void W8PaoBlock::TranslateVertices(vl::Vec3 offset, std::int32_t model, std::int32_t frame) {
    if (!IsParsed())
        return;
    // Moves the stored points but not the frame boxes; a caller that needs both to agree has to
    // recompute the boxes afterwards.
    for (std::size_t k = 0; k < m_meshes.size(); ++k)
        if (model < 0 || std::size_t(model) == k)
            m_meshes[k].TranslateVertices(offset, frame);
}

void W8PaoBlock::RotateVertices(vl::Vec3 axis, float angle, std::int32_t model, std::int32_t frame) {
    if (!IsParsed())
        return;
    // As with moving vertices, the frame boxes keep their old values.
    for (std::size_t k = 0; k < m_meshes.size(); ++k)
        if (model < 0 || std::size_t(model) == k)
            m_meshes[k].RotateVertices(axis, angle, frame);
}

bool W8PaoBlock::SetMaterial(std::int32_t model, std::int32_t j, const W8Material& material) {
    if (!IsParsed() || model < 0 || std::size_t(model) >= m_meshes.size())
        return false;
    return m_meshes[std::size_t(model)].SetMaterial(j, material);
}

void W8PaoBlock::SetFacesMaterial(std::int32_t model, const std::vector<std::int32_t>& faces,
                                  std::int32_t m) {
    if (IsParsed() && model >= 0 && std::size_t(model) < m_meshes.size())
        m_meshes[std::size_t(model)].SetFacesMaterial(faces, m);
}

void W8PaoBlock::FlipFaces(std::int32_t model, const std::vector<std::int32_t>& faces) {
    if (IsParsed() && model >= 0 && std::size_t(model) < m_meshes.size())
        m_meshes[std::size_t(model)].FlipFaces(faces);
}

// The target is an absolute scale for the given frame, with a negative frame standing for the
// first. It becomes a factor, so other frames keep their proportion: from 2 to a target of 3 the
// factor is 1.5, and a frame at 4 goes to 6.
bool W8PaoBlock::ScaleModel(vl::Vec3 target, std::int32_t frame) {
    if (!IsParsed())
        return false;
    const vl::Vec3 current = GetFrameScale(frame);
    // A current scale of 0 cannot be divided by, so the target itself serves as the factor. The
    // loop below matches this by replacing a scale of 0 with the factor, which gives exactly the
    // target.
    const vl::Vec3 rel{current.x != 0 ? target.x / current.x : target.x,
                       current.y != 0 ? target.y / current.y : target.y,
                       current.z != 0 ? target.z / current.z : target.z};
    bool changed = false;
    if (m_transformList != kNone && frame < m_transformCount) {
        for (std::int32_t i = 0; i < m_transformCount; ++i) {
            if (frame >= 0 && i != frame)
                continue;
            W8Transform t = w8model::LoadTransform(At(m_transformList + std::size_t(i) * W8Transform::kSize));
            t.vScale.x = t.vScale.x == 0 ? rel.x : t.vScale.x * rel.x;
            t.vScale.y = t.vScale.y == 0 ? rel.y : t.vScale.y * rel.y;
            t.vScale.z = t.vScale.z == 0 ? rel.z : t.vScale.z * rel.z;
            w8model::StoreTransform(At(m_transformList + std::size_t(i) * W8Transform::kSize), t);
        }
        changed = true;
    }
    bool last = false;
    for (auto& m : m_meshes)
        last = m.ScaleTransforms(rel, frame);
    return changed || last;
}

void W8PaoBlock::ChangePivotPoint(std::int32_t a, std::int32_t b, float fraction) {
    if (m_meshes.empty())
        return;
    // The new origin is vertex a or, with b given, the point at that fraction of the way to b.
    // From (2, 0, 0) to (4, 0, 0) with 0.5 it is (3, 0, 0), and all vertices and boxes then move
    // by -3 in x.
    vl::Vec3 p = m_meshes.front().GetVertex(a);
    if (b >= 0)
        p = p + (m_meshes.front().GetVertex(b) - p) * fraction;
    for (auto& m : m_meshes)
        m.TranslateVertices(-p, -1);
    TranslateFrameBoxes(-p, -1);
}

void W8PaoBlock::Mirror(int axis) {
    // Axes count from 1 for x to 3 for z, while the box fields count from 0, hence the "axis - 1"
    // below.
    if (!IsParsed() || axis < 1 || axis > 3)
        return;
    for (std::int32_t i = 0; m_boxes != kNone && i < m_boxCount; ++i) {
        RecordView box = BoxView(i);
        for (const RecordField* corner : {&W8FrameBoxLayout::kMin, &W8FrameBoxLayout::kMax})
            box.SetFloat(*corner, -box.GetFloat(*corner, axis - 1), axis - 1);
    }
    for (auto& m : m_meshes)
        m.Mirror(axis);
}

void W8PaoBlock::SwapAxes(int pair) {
    if (!IsParsed())
        return;
    // Pair 1 swaps x and y, pair 2 x and z, pair 3 y and z. The loop tests the range itself, as
    // other values would otherwise swap x and z in the boxes.
    const int a = pair == 3 ? 1 : 0;
    const int b = pair == 1 ? 1 : 2;
    for (std::int32_t i = 0; m_boxes != kNone && i < m_boxCount && pair >= 1 && pair <= 3; ++i) {
        RecordView box = BoxView(i);
        for (const RecordField* corner : {&W8FrameBoxLayout::kMin, &W8FrameBoxLayout::kMax}) {
            const float x = box.GetFloat(*corner, a);
            box.SetFloat(*corner, box.GetFloat(*corner, b), a);
            box.SetFloat(*corner, x, b);
        }
    }
    for (auto& m : m_meshes)
        m.SwapAxes(pair);
}

bool W8PaoBlock::RecomputeFrameBoxes(vl::Vec3 offset) {
    // Row i of the expanded points becomes box i, so the counts must agree. InsertFrames calls
    // SyncFrameBoxes first for this reason.
    if (!IsParsed() || m_boxes == kNone || m_boxCount != GetFrameCount())
        return false;
    std::int32_t width = 0;
    const std::vector<vl::Vec3> points =
        ExpandVertices(0, offset, 1.0f, -1, -1, kApplyScale | kApplyRotation | kApplyShift, width);
    if (width == 0)
        return false;
    for (std::int32_t i = 0; i < m_boxCount; ++i) {
        W8Box box;
        // With a width of 7, the points of frame 2 are those from 14 to 20.
        const vl::Vec3* row = points.data() + std::size_t(i) * std::size_t(width);
        box.FromPoints(row, row + width, sizeof(vl::Vec3));
        w8model::StoreFrameBox(At(m_boxes + std::size_t(i) * kBoxSize), box);
    }
    return true;
}

std::size_t W8PaoBlock::DeleteFaces(std::int32_t model, const std::vector<std::int32_t>& faces,
                                    std::vector<std::int16_t>* outside) {
    if (model < 0 || std::size_t(model) >= m_meshes.size())
        return 0;
    const std::size_t before = m_buffer->size();
    // The blocks of layout 3 are frames of one model and must keep the same faces, so the deletion
    // runs through all of them. In the other layouts it stays within the chosen model.
    const std::size_t first = m_layout == 3 ? 0 : std::size_t(model);
    const std::size_t last = m_layout == 3 ? m_meshes.size() : std::size_t(model) + 1;
    for (std::size_t k = first; k < last; ++k) {
        m_meshes[k].DeleteFaces(faces, outside);
        // Deleting faces moves the blocks behind this one, so the offsets are renewed before the
        // next one is edited.
        if (!Reparse())
            break;
    }
    return before - m_buffer->size();
}

std::size_t W8PaoBlock::RemoveUnusedMaterials() {
    if (!IsParsed())
        return 0;
    const std::size_t before = m_buffer->size();
    // From the last block to the first, so that shortening one leaves the offsets of those still
    // to come unchanged and a single Reparse at the end is enough.
    for (std::size_t k = m_meshes.size(); k-- > 0;)
        m_meshes[k].RemoveUnusedMaterials();
    Reparse();
    return before - m_buffer->size();
}

std::int32_t W8PaoBlock::AddMaterial(std::int32_t model, const W8Material& material) {
    if (model < 0 || std::size_t(model) >= m_meshes.size())
        return -1;
    const std::int32_t index = m_meshes[std::size_t(model)].AddMaterial(material);
    // The new material lengthens its block and so moves those behind it. The returned index counts
    // within the model and is not affected by the parse.
    Reparse();
    return index;
}

std::size_t W8PaoBlock::DeleteFrame(std::int32_t frame) {
    const std::int32_t frames = GetFrameCount();
    // The last remaining frame cannot be deleted, and neither layout 1 nor a block per frame is
    // supported; 0 then means that nothing was changed.
    if (!IsParsed() || frame < 0 || frame >= frames || frames == 1 || m_layout == 1 ||
        (m_layout == 3 && m_meshes.size() > 1))
        return 0;
    const std::size_t before = m_buffer->size();
    for (std::size_t k = m_meshes.size(); k-- > 0;)
        m_meshes[k].DeleteFrame(frame);
    // The mesh edits moved the bytes behind them; the head sections before the blocks did not move.
    if (m_layout == 3 && m_layoutCountAt != kNone && *At(m_layoutCountAt) > 0)
        *At(m_layoutCountAt) = std::uint8_t(*At(m_layoutCountAt) - 1);
    // The sections shrink from back to front: meshes, transformations, boxes. Erasing a box first
    // would leave the list offset too high by one box. The head of the list lies before the erased
    // entry, so its count can still be written afterwards.
    if (m_transformList != kNone && m_transformCount >= frames) {
        Erase(m_transformList + std::size_t(frame) * W8Transform::kSize, W8Transform::kSize);
        SetFrameTrackCount(At(m_transformHead), m_transformCount - 1);
    }
    if (m_boxes != kNone && m_boxCount >= frames) {
        Erase(m_boxes + std::size_t(frame) * kBoxSize, kBoxSize);
        *At(m_boxCountAt) = std::uint8_t(m_boxCount - 1);
    }
    Reparse();
    return before - m_buffer->size();
}

std::size_t W8PaoBlock::InsertFrames(std::int32_t after, std::int32_t n, std::int32_t source) {
    const std::int32_t frames = GetFrameCount();
    if (!IsParsed() || n <= 0 || after >= frames || m_layout == 1 || (m_layout == 3 && m_meshes.size() > 1) ||
        frames + n > 32767)
        return 0;
    // Layout 3 keeps its frame count in one byte, so 250 frames can take 5 more but not 6.
    if (m_layout == 3 && frames + n > 255)
        return 0;
    const std::size_t before = m_buffer->size();
    for (std::size_t k = m_meshes.size(); k-- > 0;)
        m_meshes[k].InsertFrames(after, n, source);
    // The count byte lies behind the transformations: it changes before they grow.
    if (m_layout == 3 && m_layoutCountAt != kNone)
        *At(m_layoutCountAt) = std::uint8_t(*At(m_layoutCountAt) + n);
    if (m_transformList != kNone) {
        std::vector<W8Transform> added;
        // A valid source frame is copied n times; any other value asks for steps between two
        // neighbours instead.
        if (source >= 0 && source < m_transformCount) {
            added.assign(std::size_t(n), w8model::LoadTransform(
                                             At(m_transformList + std::size_t(source) * W8Transform::kSize)));
        } else {
            // With 5 transformations and after = 2, the new ones run between 2 and 3 and are
            // inserted at index 3. With after = 4 there is no next one, so both ends are 4 and the
            // insertion is at index 5. A negative after is inserted in front of the first.
            const std::int32_t a = std::clamp(after, 0, m_transformCount - 1);
            const std::int32_t b = a + 1 < m_transformCount ? a + 1 : a;
            added = InterpolateTransforms(
                w8model::LoadTransform(At(m_transformList + std::size_t(a) * W8Transform::kSize)),
                w8model::LoadTransform(At(m_transformList + std::size_t(b) * W8Transform::kSize)), n);
        }
        std::vector<std::uint8_t> raw(added.size() * W8Transform::kSize);
        for (std::size_t k = 0; k < added.size(); ++k)
            w8model::StoreTransform(raw.data() + k * W8Transform::kSize, added[k]);
        Insert(m_transformList + std::size_t(std::clamp(after + 1, 0, m_transformCount)) * W8Transform::kSize,
               raw.data(), raw.size());
        SetFrameTrackCount(At(m_transformHead), m_transformCount + n);
    }
    // The order counts: the parse renews the offsets after the insertions, the sync then brings
    // the number of boxes to the number of frames, and only with equal counts does the
    // recomputation run.
    Reparse();
    SyncFrameBoxes();
    RecomputeFrameBoxes({});
    return m_buffer->size() - before;
}

bool W8PaoBlock::SyncFrameBoxes() {
    if (!IsParsed() || !HasFrameBoxes() || m_version < 7 || m_meshes.empty())
        return false;
    // The box count is a single byte, so more than 255 frames still get just 255 boxes.
    const std::int32_t f = std::min(255, m_meshes.front().GetFrameCount());
    if (f == m_boxCount)
        return false;
    // Boxes are added or removed right behind the count byte, at the front of the list. From 10 to
    // 12 boxes, two zero boxes come first and the old ones move to 2 to 11, so the boxes no longer
    // belong to their frames until they are recomputed.
    const std::size_t at = m_boxCountAt + 1;
    if (f > m_boxCount) {
        const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(f - m_boxCount) * kBoxSize, 0);
        Insert(at, zeros.data(), zeros.size());
    } else {
        Erase(at, std::size_t(m_boxCount - f) * kBoxSize);
    }
    *At(m_boxCountAt) = std::uint8_t(f);
    Reparse();
    return true;
}

std::size_t W8PaoBlock::ClearBoundingBoxes() {
    if (!IsParsed() || m_version < 7 || m_boxCountAt == kNone)
        return 0;
    // The count byte stays and becomes 0, since the parser still expects it in these versions;
    // just the records behind it are erased.
    const std::size_t removed = std::size_t(m_boxCount) * kBoxSize;
    *At(m_boxCountAt) = 0;
    Erase(m_boxCountAt + 1, removed);
    Reparse();
    return removed;
}

std::size_t W8PaoBlock::AddTransformBlock(const W8Transform& transform) {
    const std::size_t size = GetTransformsSize();
    if (size == 0)
        return 0;
    const std::int32_t frames = GetFrameCount();
    std::vector<std::uint8_t> raw(size);
    // One list entry is written per frame, all with the same transformation, so the frame count
    // must be taken before the block changes.
    InitFrameTrackHead(raw.data(), 2, frames);
    for (std::int32_t i = 0; i < frames; ++i)
        w8model::StoreTransform(raw.data() + kTrackHeadSize + std::size_t(i) * W8Transform::kSize, transform);
    *At(m_hasTransformsAt) = 1;
    // Until now the byte at m_hasTransformsAt was 0 and the next section came right behind it.
    // Setting it makes the parser look for a head and a list at exactly this place.
    Insert(m_hasTransformsAt + 1, raw.data(), raw.size());
    Reparse();
    return size;
}

bool W8PaoBlock::SetLightSources(const std::vector<std::uint8_t>& records, std::int32_t count) {
    if (!IsParsed() || m_version < 8)
        return false;
    // The old records go first, so a list that is refused below leaves the block without light
    // sources.
    ClearLightSources();
    if (count <= 0 || records.empty() || count > 255)
        return false;
    // The version byte of the first record gives the size for all, the same rule the parser
    // follows. Two records of version 3 need 326 bytes; bytes beyond that are ignored.
    const std::size_t size = LightRecordSize(records[0]);
    if (size == 0 || records.size() < std::size_t(count) * size)
        return false;
    *At(m_lightCountAt) = std::uint8_t(count);
    Insert(m_lightCountAt + 1, records.data(), std::size_t(count) * size);
    return Reparse();
}

std::size_t W8PaoBlock::ClearLightSources() {
    if (!IsParsed() || m_version < 8)
        return 0;
    // Measured from the section's own end, not from count times size, so it is also right, namely
    // 0, when there are no records.
    const std::size_t removed = m_lightsEnd - (m_lightCountAt + 1);
    *At(m_lightCountAt) = 0;
    Erase(m_lightCountAt + 1, removed);
    Reparse();
    return removed;
}

bool W8PaoBlock::SetAttachments(const std::vector<std::pair<std::int16_t, std::int16_t>>& list) {
    // The number of attachments is limited to 255, and a first block without an attachment section
    // is refused before anything is changed.
    if (m_meshes.empty() || m_meshes.front().AttachmentCountOffset() == SIZE_MAX || list.size() > 255)
        return false;
    // All blocks get the same list, while GetAttachments reads it from the first. The parse after
    // each one renews the offsets of the blocks behind it and checks the result.
    for (std::size_t k = 0; k < m_meshes.size(); ++k) {
        if (!m_meshes[k].SetAttachments(list))
            return false;
        if (!Reparse())
            return false;
    }
    return true;
}

bool W8PaoBlock::ReplaceFirstMesh(const std::vector<std::uint8_t>& mesh) {
    if (m_meshes.empty())
        return false;
    const W8MeshBlock& first = m_meshes.front();
    // Copied before the bytes change. The mesh object still holds the old start and size until
    // Reparse replaces it, so both are read in time.
    const std::size_t at = first.Start();
    Erase(at, first.Size());
    Insert(at, mesh.data(), mesh.size());
    // The new mesh is read with the options of the present layout, so it must be encoded for that
    // layout; otherwise the parse fails after the old mesh is gone.
    return Reparse();
}
