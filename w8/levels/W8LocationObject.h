#pragma once
// A view over one object block: the dynamic objects (kind 17) and halos (16) of a location's ".pvl" file
// and the sky objects (25) and celestial bodies (26) of its ".lvl" file. A block holds a header (version,
// frame count, halo flag, position, flags, a 64-byte name), the segment list (the model frames where a
// moving object stops), the model (a PAO block), an optional embedded trigger and, from version 9 on, the
// footsteps part. The view also carries what the level files keep elsewhere about an object: its sunlit
// flag and its 161-byte lock block. Single objects are stored as ".vlobj" files.
//
// The block lives in a byte buffer: the level file's own (in place) or a private copy (owned). Edits that
// change the size always leave an owned block.

#include "app/RecordLayout.h"
#include "platform/Math3D.h"
#include "platform/MessageBox.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8Transform.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/models/W8PaoBlock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CW8GameStore;

namespace W8ObjectLayout {
// The header; the segments follow it.
inline constexpr std::size_t kHeaderSize = 84;
inline constexpr RecordField kVersion{"version", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFrameCount{"frameCount", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kHaloFlag{"haloFlag", 2, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPosition{"position", 3, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kFlags{"flags", 15, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kName{"name", 19, 64, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kSegmentCount{"segmentCount", 83, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kVersion, kFrameCount, kHaloFlag,    kPosition,
                                          kFlags,   kName,       kSegmentCount};
static_assert(RecordFieldsFit(kFields, kHeaderSize) && kSegmentCount.End() == kHeaderSize);
inline constexpr std::size_t kSegments = kHeaderSize;
inline constexpr std::size_t kNameSize = kName.size;
inline constexpr std::size_t kLockBlockSize = 161;
inline constexpr std::uint8_t kNewVersion = 9;
inline constexpr std::uint8_t kFirstFootstepsVersion = 9;
inline constexpr std::uint32_t kSunlitKnown = 0x10000000;
inline constexpr std::uint32_t kHiddenKnown = 0x10000000;
inline constexpr std::int32_t kFlagBlocksPassage = 0x1;
} // namespace W8ObjectLayout

// One segment: a model frame where a moving object stops, and its number.
namespace W8ObjectSegmentLayout {
inline constexpr std::size_t kSize = 4;
inline constexpr RecordField kFrame{"frame", 0, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kNumber{"number", 2, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kFields[] = {kFrame, kNumber};
static_assert(RecordFieldsFit(kFields, kSize) && kNumber.End() == kSize);
} // namespace W8ObjectSegmentLayout

// The footsteps part behind its flag byte (from version 9 on, when the flag is 1).
namespace W8ObjectFootstepsLayout {
inline constexpr std::size_t kSize = 2;
inline constexpr RecordField kEnvironment{"environment", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSurface{"surface", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kEnvironment, kSurface};
static_assert(RecordFieldsFit(kFields, kSize) && kSurface.End() == kSize);
} // namespace W8ObjectFootstepsLayout

class W8LocationObject {
public:
    W8LocationObject() = default;
    W8LocationObject(const W8LocationObject& other);
    W8LocationObject& operator=(const W8LocationObject& other);
    ~W8LocationObject() = default;

    // Indexes the object block at buffer[start]: in place (the view then reads and edits the caller's
    // buffer, which must outlive it and not be resized behind its back) or as an owned copy. Returns the
    // block size; 0 for a damaged block (the view is then empty, error gets the reason).
    std::size_t Parse(std::vector<std::uint8_t>& buffer, std::size_t start, bool inPlace, bool sky,
                      std::wstring* error = nullptr);
    // An owned copy of the block at data.
    std::size_t ParseCopy(const std::uint8_t* data, std::size_t available, bool sky,
                          std::wstring* error = nullptr);
    // Empties the view; the sunlit flag and lock block go too.
    void Clear();
    // Takes a private copy of an in-place block (edits of the footsteps part need one).
    void MakeOwned();

    bool IsEmpty() const { return m_buffer == nullptr; }
    bool IsOwned() const { return m_buffer == &m_owned; }
    bool IsSky() const { return m_sky; }
    std::uint32_t GetKind() const { return m_kind; }
    std::size_t Size() const { return m_size; }
    const std::uint8_t* Data() const { return m_buffer ? m_buffer->data() + m_start : nullptr; }
    std::vector<std::uint8_t> Bytes() const;

    // Header fields; zero for an empty view.
    std::uint8_t GetVersion() const;
    std::uint8_t GetHeaderFrameCount() const;
    std::int32_t GetFlags() const;
    void SetFlags(std::int32_t flags);
    vl::Vec3 GetHeaderPosition() const;
    std::string GetName() const;
    // Converts to the code page and keeps at most 63 bytes, cut at a character boundary; false when cut.
    bool SetName(const std::wstring& name, int codePage);
    bool SetNameBytes(const std::string& name);
    bool IncrementNameNumber();

    const W8PaoBlock& Model() const { return m_model; }
    W8PaoBlock& Model() { return m_model; }
    std::size_t ModelOffset() const { return m_modelAt; } // from the block start

    // Segments.
    int GetSegmentCount() const;
    std::vector<std::uint16_t> GetSegmentFrames() const;
    bool SetSegmentFrames(const std::vector<std::uint16_t>& frames);

    // The frames the object's path condition describes: its segment frames, or frame 0 and (for a model
    // of several frames) the last frame when it lists none. An object lists path-condition frames of its
    // own only when it has segments.
    std::vector<std::int32_t> GetPathConditionIndices() const;
    bool ListsPathConditionFrames() const { return GetSegmentCount() > 0; }
    std::int32_t GetModelFrameCount() const { return IsEmpty() ? 0 : m_model.GetFrameCount(); }
    // The model's box of one frame in edit units: the stored frame box, or the box of the frame's
    // triangles when the model keeps none or keeps one of no size (an object built from bare geometry
    // does). An empty box for a frame the model does not have.
    W8Box GetModelFrameBox(std::int32_t frame) const;
    // The triangles of one frame in edit units, appended; false when nothing was built.
    bool Build3D(std::int32_t frame, std::vector<std::array<vl::Vec3, 3>>& triangles) const;
    // Whether both objects carry the same model, byte for byte.
    bool ModelsEqual(const W8LocationObject& other) const;

    // The embedded trigger.
    bool HasTrigger() const { return !m_trigger.IsEmpty(); }
    const W8LocationTrigger& Trigger() const { return m_trigger; }
    std::size_t TriggerOffset() const { return m_triggerFlagAt + 1; }
    std::string GetTriggerName() const;
    std::string GetTriggerLootName() const;
    bool SetTriggerLootName(const std::string& name);
    std::wstring GetTriggerTypeText() const;
    std::wstring GetTriggerDescription(const TriggerDescriptionContext& context) const;
    // Dynamic objects only: a copy of the given trigger's block, or none for an empty view.
    bool SetTrigger(const W8LocationTrigger& trigger);

    // Footsteps (version 9 and later).
    bool HasFootstepsPart() const { return m_footstepsFlagAt != kNone; }
    bool HasFootsteps() const;
    std::uint8_t GetAcousticEnvironment() const;
    std::uint8_t GetSurfaceType() const;
    bool SetFootsteps(bool on);
    bool SetFootstepsBytes(std::uint8_t environment, std::uint8_t surface);

    // What the level files keep elsewhere.
    void SetSunlit(bool sunlit) { m_sunlit = W8ObjectLayout::kSunlitKnown | (sunlit ? 1u : 0u); }
    void SetSunlitValue(std::uint32_t value) { m_sunlit = value; }
    bool IsSunlit() const { return (m_sunlit & W8ObjectLayout::kSunlitKnown) && (m_sunlit & 1); }
    bool IsSunlitKnown() const { return (m_sunlit & W8ObjectLayout::kSunlitKnown) != 0; }
    // The hidden flag, with a bit saying it was set; the OCT file keeps it as the object's bit in its
    // object bit set.
    void SetHidden(bool hidden) { m_hidden = W8ObjectLayout::kHiddenKnown | (hidden ? 1u : 0u); }
    bool IsHidden() const { return (m_hidden & W8ObjectLayout::kHiddenKnown) && (m_hidden & 1); }
    bool IsHiddenKnown() const { return (m_hidden & W8ObjectLayout::kHiddenKnown) != 0; }
    void SetLockBlock(const std::uint8_t* block);
    const std::optional<std::array<std::uint8_t, W8ObjectLayout::kLockBlockSize>>& LockBlock() const {
        return m_lock;
    }

    // Positions: the cache (stored units), in edit units, and as text "{x, z, y}".
    vl::Vec3 GetPosition() const { return m_position; }
    vl::Vec3 GetEditPosition() const;
    std::wstring FormatPosition() const;
    std::wstring FormatTitle() const;
    W8Transform GetFrameTransform(int frame) const;
    vl::Vec3 GetFrameScale(int frame) const;
    void CollectTextureNames(std::set<std::string>& names) const;

    // Edits; each leaves an owned, re-parsed block.
    bool Move(vl::Vec3 delta, int frame);
    bool MoveTo(float x, float y, float z);
    bool Rotate(vl::Vec3 axis, float angle, int frame);
    bool SetScale(vl::Vec3 scale, int frame);
    // Stands the model upright at the origin and scales it to width x height, its longest side (a door's
    // hinge axis counting as longest) becoming the height; turn adds half a turn about z. Returns the
    // scale applied, or false when the model has no bounding box.
    bool FitToSize(float width, float height, bool turn, vl::Vec3* appliedScale = nullptr);
    vl::Vec3 GetBoxCenter() const;
    std::size_t RemoveUnusedMaterials();
    // Another model in place of the object's, moved to stand where the object stood.
    bool ReplaceModel(const std::vector<std::uint8_t>& paoBytes);
    // The edited model's bytes as they are: the object then stands where the model's transforms put it.
    // False, nothing changed, when the bytes are not one whole block.
    bool ReplacePao(const std::vector<std::uint8_t>& paoBytes);

    // Builders of new owned blocks.
    bool BuildFromGeometry(const std::vector<vl::Vec3>& points, const std::vector<W8MeshFace>& faces,
                           const std::vector<W8Material>& materials, bool sky);
    bool BuildDefault();
    // A block around a model's PAO bytes: version 9, no segments, no trigger, footsteps off.
    bool BuildFromPao(const std::vector<std::uint8_t>& paoBytes, bool sky);

    // ".vlobj": int32 1, the block, int32 sunlit, int32 lock flag, the lock block.
    std::vector<std::uint8_t> BuildFileBytes() const;
    bool ReadFileBytes(const std::vector<std::uint8_t>& bytes, std::wstring* error = nullptr);
    // Writes the file and, once it is written, copies the textures of the object from the level's bitmaps
    // folder into the file's folder (level -1: no copy). Texture names that would lead outside their folder
    // are skipped. False, with the reason, when the file could not be written (nothing is copied then).
    // A texture that cannot be written is told to ask.
    bool SaveToFile(const std::wstring& path, CW8GameStore* store, int level, const vl::MessageAsk& ask,
                    std::wstring* error = nullptr);
    // Reads a file; on failure the view stays as it was. With a level, the textures named by the object
    // are copied from the file's folder into that level's bitmaps folder, confined below it.
    bool LoadFromFile(const std::wstring& path, CW8GameStore* store, int level, const vl::MessageAsk& ask,
                      std::wstring* error = nullptr);
    // Copies the textures the object names from the folder of the object file at path into the level's
    // bitmaps folder, skipping those it has; the number of files written.
    int CopyTexturesFromFileFolder(const std::wstring& path, CW8GameStore& store, int level,
                                   const vl::MessageAsk& ask) const;

private:
    static constexpr std::size_t kNone = SIZE_MAX;
    std::size_t Index(std::wstring* error);
    std::uint8_t* At(std::size_t offset) const { return m_buffer->data() + m_start + offset; }
    // The header's fields (the view must not be empty).
    RecordView Header() const { return RecordView(At(0), W8ObjectLayout::kHeaderSize); }
    // The footsteps part's fields (only while it is present).
    RecordView Footsteps() const {
        return RecordView(At(m_footstepsFlagAt + 1), W8ObjectFootstepsLayout::kSize);
    }
    // Replaces count bytes at offset (from the block start) with the given bytes; the view stays owned
    // and re-parsed.
    bool Splice(std::size_t offset, std::size_t count, const std::uint8_t* bytes, std::size_t size);
    bool EnsureTransforms();
    void PlaceModelAtPosition();
    void ComputePosition();

    std::vector<std::uint8_t> m_owned;
    std::vector<std::uint8_t>* m_buffer = nullptr;
    std::size_t m_start = 0;
    std::size_t m_size = 0;
    bool m_sky = false;
    std::uint32_t m_kind = kW8KindDynamicObject;
    std::size_t m_modelAt = 0;
    std::size_t m_triggerFlagAt = 0;
    std::size_t m_footstepsFlagAt = kNone;
    W8PaoBlock m_model{kW8KindDynamicObject};
    W8LocationTrigger m_trigger;
    vl::Vec3 m_position{};
    std::uint32_t m_sunlit = 0;
    std::uint32_t m_hidden = 0;
    std::optional<std::array<std::uint8_t, W8ObjectLayout::kLockBlockSize>> m_lock;
};
