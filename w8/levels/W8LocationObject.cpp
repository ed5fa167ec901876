/*
 * Reads, edits and builds one level object held as a block of bytes: header, segment list, PAO
 * model, optional trigger and, from a certain version on, optional footsteps. The bytes are the
 * real state; Index walks them and refreshes the offsets, the model and trigger views and the
 * position derived from them. A parsed object either looks into the caller's buffer or owns a
 * copy, and edits that change the layout switch to an owned copy first. Such edits write the flag
 * or count that describes the new bytes, then let Splice exchange the bytes and index again. The
 * sunlit flag, hidden flag and lock block live beside the block, and object files store the sunlit
 * flag and the lock after it.
 */
#include "w8/levels/W8LocationObject.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/FixedTextField.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/models/TextureFileCopy.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>

using namespace W8ObjectLayout;
using vl::LoadF32;
using vl::LoadU16;
using vl::LoadU32;
using vl::StoreF32;
using vl::StoreU16;
using vl::StoreU32;
using w8rec::IncrementNumberedName;
using w8rec::LoadVec3;
using w8rec::StoreVec3;

namespace fs = std::filesystem;

namespace {

// The kind depends on both the halo byte and the sky flag, and it selects the unit scale as well
// as how the PAO model is parsed, so Index works it out before it touches the model.
std::uint32_t ObjectKind(std::uint8_t haloFlag, bool sky) {
    if (sky)
        return haloFlag ? kW8KindCelestialBody : kW8KindSkyObject;
    return haloFlag ? kW8KindHalo : kW8KindDynamicObject;
}

// A new block around PAO bytes.
std::vector<std::uint8_t> NewBlock(const std::vector<std::uint8_t>& pao, std::uint8_t frames,
                                   std::int32_t flags) {
    // The header starts zeroed, so fields not set here, the position among them, read as zero. The
    // two closing bytes must follow the PAO bytes in this order, because Index reads the trigger
    // flag first and then the footsteps flag.
    std::vector<std::uint8_t> b(kHeaderSize, 0);
    RecordView header(b.data(), b.size());
    header.SetInt(kVersion, kNewVersion);
    header.SetInt(kFrameCount, frames);
    header.SetInt(kFlags, flags);
    WriteFixedText(b.data() + kName.offset, kName.size, "<New object>");
    header.SetInt(kSegmentCount, 0);
    b.insert(b.end(), pao.begin(), pao.end());
    b.push_back(0); // no trigger
    b.push_back(0); // footsteps off
    return b;
}

// Texture names an object file may carry along: plain names below the folder they are read from.
std::set<std::string> ConfinedNames(const std::set<std::string>& names) {
    std::set<std::string> kept;
    for (const std::string& name : names)
        if (!name.empty() && vl::IsConfinedRelativePath(vl::AnsiToWide(name)))
            kept.insert(name);
    return kept;
}

} // namespace

W8LocationObject::W8LocationObject(const W8LocationObject& other) {
    *this = other;
}

// The model and trigger are views into a buffer, so a memberwise copy would leave them looking
// into the other object's bytes. Parsing a copy rebuilds them over this object's own buffer.
W8LocationObject& W8LocationObject::operator=(const W8LocationObject& other) {
    if (this == &other)
        return *this;
    Clear();
    if (!other.IsEmpty()) {
        const std::uint8_t* data = other.Data();
        ParseCopy(data, other.m_size, other.m_sky);
    }
    // These are copied after the parse because ParseCopy calls Clear, which resets them.
    m_sunlit = other.m_sunlit;
    m_hidden = other.m_hidden;
    m_lock = other.m_lock;
    return *this;
}

void W8LocationObject::Clear() {
    m_owned.clear();
    m_buffer = nullptr;
    m_start = m_size = 0;
    m_model.Reset();
    m_trigger.Reset();
    m_position = {};
    m_sunlit = 0;
    m_hidden = 0;
    m_lock.reset();
    m_footstepsFlagAt = kNone;
}

// Walks the block from m_start and returns its size, or 0 with the reason in error. The stored
// offsets count from m_start, so they stay valid wherever the block sits in its buffer. It must
// run again after any change of layout or buffer. m_buffer must be set and m_start must not lie
// past its end, or the subtraction for the available bytes would wrap.
std::size_t W8LocationObject::Index(std::wstring* error) {
    auto fail = [&](const std::wstring& what) -> std::size_t {
        if (error)
            *error = vl::FormatW(L"Object block at %u: ", unsigned(m_start)) + what;
        return 0;
    };
    const std::size_t available = m_buffer->size() - m_start;
    if (available < kHeaderSize)
        return fail(vl::FormatW(L"the header is cut short: %u of %u bytes", unsigned(available),
                                unsigned(kHeaderSize)));
    const RecordView header = Header();
    m_kind = ObjectKind(std::uint8_t(header.GetInt(kHaloFlag)), m_sky);
    const std::size_t segments = std::size_t(header.GetInt(kSegmentCount));
    // The header check above guarantees that this subtraction cannot go below zero. The whole list
    // is checked before m_modelAt is derived from its length.
    if (available - kHeaderSize < segments * W8ObjectSegmentLayout::kSize)
        return fail(
            vl::FormatW(L"the segment list is cut short: %u segments need %u bytes, but only %u remain",
                        unsigned(segments), unsigned(segments * W8ObjectSegmentLayout::kSize),
                        unsigned(available - kHeaderSize)));
    m_modelAt = kSegments + segments * W8ObjectSegmentLayout::kSize;
    std::wstring why;
    m_model = W8PaoBlock(std::int32_t(m_kind));
    // The model parser takes a position in the whole buffer, while m_modelAt is relative to the
    // block; hence the sum here and the subtraction of m_start from End() below.
    if (!m_model.Parse(*m_buffer, m_start + m_modelAt, std::int32_t(m_kind), &why))
        return fail(why);
    std::size_t p = m_model.End() - m_start;
    if (p >= available)
        return fail(vl::FormatW(L"the trigger flag is missing at byte %u", unsigned(p)));
    m_triggerFlagAt = p++;
    m_trigger.Reset();
    // The flag byte is present even without a trigger. When it is zero, the next part starts
    // directly after it.
    if (*At(m_triggerFlagAt)) {
        const std::size_t size = m_trigger.Parse(At(p), available - p, true, &why);
        if (size == 0)
            return fail(why);
        p += size;
    }
    m_footstepsFlagAt = kNone;
    // Blocks of earlier versions end after the trigger part. For them m_footstepsFlagAt stays
    // kNone, which the footsteps methods take as "cannot have footsteps".
    if (header.GetInt(kVersion) >= kFirstFootstepsVersion) {
        if (p >= available)
            return fail(vl::FormatW(L"the footsteps flag is missing at byte %u", unsigned(p)));
        m_footstepsFlagAt = p++;
        if (*At(m_footstepsFlagAt)) {
            if (available - p < W8ObjectFootstepsLayout::kSize)
                return fail(vl::FormatW(L"the footsteps part is cut short: %u of %u bytes",
                                        unsigned(available - p), unsigned(W8ObjectFootstepsLayout::kSize)));
            p += W8ObjectFootstepsLayout::kSize;
        }
    }
    // The size is stored once the walk has succeeded, and the position comes last because it reads
    // the model just parsed.
    m_size = p;
    ComputePosition();
    return p;
}

// Derives the position from frame 0 of the model: one part gives its own shift, several give the
// average, and a part without a transform counts with the header position. Two parts at x = 2 and
// x = 6 give 4. A model with no parts falls back to the header position.
void W8LocationObject::ComputePosition() {
    const vl::Vec3 header = w8rec::GetVec3(Header(), kPosition);
    const std::int32_t parts = m_model.GetModelCount();
    W8Transform t;
    if (parts == 1) {
        m_position = m_model.GetTransform(0, 0, t) ? t.vShift : header;
        return;
    }
    if (parts <= 0) {
        m_position = header;
        return;
    }
    vl::Vec3 sum{};
    for (std::int32_t i = 0; i < parts; ++i)
        sum += m_model.GetTransform(i, 0, t) ? t.vShift : header;
    m_position = sum * (1.0f / float(parts));
}

// With inPlace the object keeps a pointer to the caller's vector, which must then outlive it.
// Resizing that vector or shifting bytes ahead of the block makes m_start and the trigger view
// stale. On failure the object is left empty.
std::size_t W8LocationObject::Parse(std::vector<std::uint8_t>& buffer, std::size_t start, bool inPlace,
                                    bool sky, std::wstring* error) {
    Clear();
    if (start > buffer.size())
        return 0;
    m_buffer = &buffer;
    m_start = start;
    m_sky = sky;
    const std::size_t size = Index(error);
    if (size == 0) {
        Clear();
        return 0;
    }
    // The first pass ran on the caller's buffer to learn the size. Exactly that many bytes are
    // copied, and the second pass moves the views over to the copy.
    if (!inPlace) {
        std::vector<std::uint8_t> copy(buffer.begin() + std::ptrdiff_t(start),
                                       buffer.begin() + std::ptrdiff_t(start + size));
        m_owned = std::move(copy);
        m_buffer = &m_owned;
        m_start = 0;
        Index(nullptr);
    }
    return size;
}

// The data may run on past the block: the return value is the block's own size, which
// ReadFileBytes uses to find what follows. The data must not lie in this object's own buffer,
// since Clear empties that before the copy is made.
std::size_t W8LocationObject::ParseCopy(const std::uint8_t* data, std::size_t available, bool sky,
                                        std::wstring* error) {
    Clear();
    if (!data)
        return 0;
    m_owned.assign(data, data + available);
    m_buffer = &m_owned;
    m_start = 0;
    m_sky = sky;
    const std::size_t size = Index(error);
    if (size == 0) {
        Clear();
        return 0;
    }
    // Cuts off what came after the block, then indexes again so that the views match the trimmed
    // buffer.
    m_owned.resize(size);
    Index(nullptr);
    return size;
}

// Pointers from At taken before this call may still refer to the caller's buffer, so the editing
// methods fetch theirs afterwards. An empty or already owned object is left as it is.
void W8LocationObject::MakeOwned() {
    if (IsEmpty() || IsOwned())
        return;
    std::vector<std::uint8_t> copy(At(0), At(0) + m_size);
    m_owned = std::move(copy);
    m_buffer = &m_owned;
    m_start = 0;
    Index(nullptr);
}

// Replaces count bytes at a block offset by size new ones; a count of 0 inserts and a size of 0
// removes. The closing Index reads the header counts and part flags, so callers must set those to
// match the new bytes beforehand. The new bytes must not come from this object's own buffer, which
// is being changed.
bool W8LocationObject::Splice(std::size_t offset, std::size_t count, const std::uint8_t* bytes,
                              std::size_t size) {
    if (IsEmpty() || offset + count > m_size)
        return false;
    MakeOwned();
    m_owned.resize(m_size);
    m_owned.erase(m_owned.begin() + std::ptrdiff_t(offset), m_owned.begin() + std::ptrdiff_t(offset + count));
    m_owned.insert(m_owned.begin() + std::ptrdiff_t(offset), bytes, bytes + size);
    return Index(nullptr) != 0;
}

std::vector<std::uint8_t> W8LocationObject::Bytes() const {
    if (IsEmpty())
        return {};
    return std::vector<std::uint8_t>(Data(), Data() + m_size);
}

std::uint8_t W8LocationObject::GetVersion() const {
    return IsEmpty() ? 0 : std::uint8_t(Header().GetInt(kVersion));
}
std::uint8_t W8LocationObject::GetHeaderFrameCount() const {
    return IsEmpty() ? 0 : std::uint8_t(Header().GetInt(kFrameCount));
}
std::int32_t W8LocationObject::GetFlags() const {
    return IsEmpty() ? 0 : std::int32_t(Header().GetInt(kFlags));
}
// Writes straight into the current buffer without making a copy, so for an in-place object the
// caller's bytes change too. The field keeps its size, so no new index is needed.
void W8LocationObject::SetFlags(std::int32_t flags) {
    if (!IsEmpty())
        RecordView(At(0), kHeaderSize).SetInt(kFlags, flags);
}
vl::Vec3 W8LocationObject::GetHeaderPosition() const {
    return IsEmpty() ? vl::Vec3{} : w8rec::GetVec3(Header(), kPosition);
}
std::string W8LocationObject::GetName() const {
    return IsEmpty() ? std::string() : ReadFixedText(At(kName.offset), kName.size);
}
bool W8LocationObject::SetName(const std::wstring& name, int codePage) {
    return !IsEmpty() && WriteFixedTextWide(At(kName.offset), kName.size, name, codePage);
}
bool W8LocationObject::SetNameBytes(const std::string& name) {
    return !IsEmpty() && WriteFixedText(At(kName.offset), kName.size, name);
}
bool W8LocationObject::IncrementNameNumber() {
    if (IsEmpty())
        return false;
    std::string name = GetName();
    // The limit is one byte less than the field, which leaves room for a terminating zero.
    if (!IncrementNumberedName(name, kNameSize - 1))
        return false;
    return SetNameBytes(name);
}

int W8LocationObject::GetSegmentCount() const {
    return IsEmpty() ? 0 : int(Header().GetInt(kSegmentCount));
}

std::vector<std::uint16_t> W8LocationObject::GetSegmentFrames() const {
    std::vector<std::uint16_t> frames;
    const int count = GetSegmentCount();
    for (int i = 0; i < count; ++i)
        frames.push_back(
            std::uint16_t(RecordView(At(kSegments + std::size_t(i) * W8ObjectSegmentLayout::kSize),
                                     W8ObjectSegmentLayout::kSize)
                              .GetInt(W8ObjectSegmentLayout::kFrame)));
    // Without segment records the whole animation counts as one stretch from frame 0 to the last
    // frame: a 30-frame model gives {0, 29} and a still one gives {0}. An empty object gives an
    // empty list.
    if (count == 0 && !IsEmpty()) {
        frames.push_back(0);
        const std::int32_t modelFrames = m_model.GetFrameCount();
        if (modelFrames > 1)
            frames.push_back(std::uint16_t(modelFrames - 1));
    }
    return frames;
}

std::vector<std::int32_t> W8LocationObject::GetPathConditionIndices() const {
    const std::vector<std::uint16_t> frames = GetSegmentFrames();
    return std::vector<std::int32_t>(frames.begin(), frames.end());
}

// Appends to the list, so triangles from earlier calls stay in it. The result tells whether this
// call added something.
bool W8LocationObject::Build3D(std::int32_t frame, std::vector<std::array<vl::Vec3, 3>>& triangles) const {
    if (IsEmpty())
        return false;
    const std::size_t before = triangles.size();
    m_model.CollectFrameTriangles(frame, triangles);
    // Starts at the old end of the list; scaling from 0 would convert the caller's earlier
    // triangles a second time.
    for (std::size_t i = before; i < triangles.size(); ++i)
        ScalePointsToEditUnits(triangles[i].data(), triangles[i].data() + 3, m_kind);
    return triangles.size() > before;
}

W8Box W8LocationObject::GetModelFrameBox(std::int32_t frame) const {
    if (IsEmpty() || frame < 0 || frame >= m_model.GetFrameCount())
        return {};
    W8Box box;
    // A stored box counts when at least one side is longer than zero. A box without extent is
    // treated as missing, and the frame's triangles are measured instead.
    if (m_model.HasFrameBoxes() && frame < m_model.BoxCount()) {
        box = m_model.GetFrameBox(frame);
        const vl::Vec3 size = box.GetSize();
        if (size.x > 0 || size.y > 0 || size.z > 0)
            return box;
    }
    std::vector<std::array<vl::Vec3, 3>> triangles;
    if (!Build3D(frame, triangles) || triangles.empty())
        return box;
    // The list is read as one unbroken run of points, three per triangle, so two triangles supply
    // six points. This relies on the arrays lying in the vector without gaps.
    box.FromPoints(triangles.front().data(), triangles.back().data() + 3, sizeof(vl::Vec3));
    return box;
}

bool W8LocationObject::ModelsEqual(const W8LocationObject& other) const {
    // The size test also protects the comparison below, which reads as many bytes from the other
    // object as this model has. Two empty objects do not count as equal.
    if (IsEmpty() || other.IsEmpty() || m_model.Size() != other.m_model.Size())
        return false;
    return std::equal(Data() + m_modelAt, Data() + m_modelAt + m_model.Size(),
                      other.Data() + other.m_modelAt);
}

// Replaces the whole segment list and numbers the records from 0 in the given order. An empty list
// removes the records, after which GetSegmentFrames falls back to the model's own range.
bool W8LocationObject::SetSegmentFrames(const std::vector<std::uint16_t>& frames) {
    if (IsEmpty() || frames.size() > 255)
        return false;
    namespace Segment = W8ObjectSegmentLayout;
    std::vector<std::uint8_t> records(frames.size() * Segment::kSize);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        RecordView segment(records.data() + i * Segment::kSize, Segment::kSize);
        segment.SetInt(Segment::kFrame, frames[i]);
        segment.SetInt(Segment::kNumber, std::int64_t(i));
    }
    // The old length has to be taken before the header gets the new count, because GetSegmentCount
    // reads that same field.
    const std::size_t old = std::size_t(GetSegmentCount()) * Segment::kSize;
    // Done before the header write, so that the new count lands in the owned copy and not in the
    // caller's buffer.
    MakeOwned();
    RecordView(At(0), kHeaderSize).SetInt(kSegmentCount, std::int64_t(frames.size()));
    return Splice(kSegments, old, records.data(), records.size());
}

std::string W8LocationObject::GetTriggerName() const {
    return HasTrigger() ? m_trigger.GetName() : std::string();
}
std::string W8LocationObject::GetTriggerLootName() const {
    return HasTrigger() ? m_trigger.GetLootName() : std::string();
}
bool W8LocationObject::SetTriggerLootName(const std::string& name) {
    // The trigger is a view into this block, so the edit lands in the block itself.
    return HasTrigger() && m_trigger.SetLootName(name);
}
std::wstring W8LocationObject::GetTriggerTypeText() const {
    return HasTrigger() ? m_trigger.GetTypeText() : std::wstring();
}
std::wstring W8LocationObject::GetTriggerDescription(const TriggerDescriptionContext& context) const {
    return HasTrigger() ? m_trigger.GetDescription(context) : std::wstring();
}

// Puts in, exchanges or removes the trigger: one without bytes clears the flag and inserts
// nothing. Objects of another kind than kW8KindDynamicObject are refused.
bool W8LocationObject::SetTrigger(const W8LocationTrigger& trigger) {
    if (IsEmpty() || m_kind != kW8KindDynamicObject)
        return false;
    const std::size_t oldSize = HasTrigger() ? m_trigger.Size() : 0;
    // Taken before anything changes, because the argument could be this object's own trigger,
    // whose view is rebuilt during the edit.
    const std::vector<std::uint8_t> bytes = trigger.Bytes();
    MakeOwned();
    *At(m_triggerFlagAt) = bytes.empty() ? 0 : 1;
    return Splice(m_triggerFlagAt + 1, oldSize, bytes.data(), bytes.size());
}

bool W8LocationObject::HasFootsteps() const {
    return m_footstepsFlagAt != kNone && *At(m_footstepsFlagAt) != 0;
}
std::uint8_t W8LocationObject::GetAcousticEnvironment() const {
    return HasFootsteps() ? std::uint8_t(Footsteps().GetInt(W8ObjectFootstepsLayout::kEnvironment)) : 0;
}
std::uint8_t W8LocationObject::GetSurfaceType() const {
    return HasFootsteps() ? std::uint8_t(Footsteps().GetInt(W8ObjectFootstepsLayout::kSurface)) : 0;
}

// Works on an owned block whose version has a footsteps flag. Asking for the state it already has
// succeeds and keeps the stored bytes, so switching on twice does not reset the values.
bool W8LocationObject::SetFootsteps(bool on) {
    if (!IsOwned() || m_footstepsFlagAt == kNone)
        return false;
    if (on == HasFootsteps())
        return true;
    const std::uint8_t zeros[W8ObjectFootstepsLayout::kSize] = {};
    *At(m_footstepsFlagAt) = on ? 1 : 0;
    // The flag is already set at this point, so the index inside Splice expects exactly the bytes
    // inserted here or, when switching off, none.
    return on ? Splice(m_footstepsFlagAt + 1, 0, zeros, sizeof zeros)
              : Splice(m_footstepsFlagAt + 1, sizeof zeros, zeros, 0);
}

// Overwrites two fields of fixed size, so nothing moves and no index is needed. On an in-place
// object this edits the caller's buffer.
bool W8LocationObject::SetFootstepsBytes(std::uint8_t environment, std::uint8_t surface) {
    if (!HasFootsteps())
        return false;
    RecordView footsteps(At(m_footstepsFlagAt + 1), W8ObjectFootstepsLayout::kSize);
    footsteps.SetInt(W8ObjectFootstepsLayout::kEnvironment, environment);
    footsteps.SetInt(W8ObjectFootstepsLayout::kSurface, surface);
    return true;
}

// A null block removes the lock; otherwise kLockBlockSize bytes are read from the pointer. The
// lock is not part of the object block, so Bytes() does not include it.
void W8LocationObject::SetLockBlock(const std::uint8_t* block) {
    if (!block) {
        m_lock.reset();
        return;
    }
    std::array<std::uint8_t, kLockBlockSize> copy;
    std::memcpy(copy.data(), block, kLockBlockSize);
    m_lock = copy;
}

// m_position stays in stored units; the copy is scaled according to the object's kind.
vl::Vec3 W8LocationObject::GetEditPosition() const {
    vl::Vec3 p = m_position;
    ScalePointToEditUnits(p, m_kind);
    return p;
}

std::wstring W8LocationObject::FormatPosition() const {
    const vl::Vec3 p = GetEditPosition();
    // The second and third coordinates are swapped for display: an edit position of x = 1, y = 2,
    // z = 3 reads {1.0000, 3.0000, 2.0000}.
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(p.x), double(p.z), double(p.y));
}

std::wstring W8LocationObject::FormatTitle() const {
    return vl::FormatW(LoadResString(kIdsRowText).c_str(), vl::AnsiToWide(GetName()).c_str(),
                       FormatPosition().c_str());
}

W8Transform W8LocationObject::GetFrameTransform(int frame) const {
    W8Transform t;
    if (!IsEmpty() && m_model.GetTransform(0, frame, t))
        return t;
    // A fresh transform is used, so nothing that a failed lookup may have left in t reaches the
    // caller.
    W8Transform fallback;
    fallback.vShift = GetHeaderPosition();
    return fallback;
}

vl::Vec3 W8LocationObject::GetFrameScale(int frame) const {
    return IsEmpty() ? vl::Vec3{1, 1, 1} : m_model.GetFrameScale(frame);
}

void W8LocationObject::CollectTextureNames(std::set<std::string>& names) const {
    if (!IsEmpty())
        m_model.CollectTextureNames(names);
}

// Prepares the block for moving, turning and scaling. It also makes it owned, so those edits do
// not reach the caller's buffer. True does not promise a transform block: a model that cannot have
// one gives true as well.
bool W8LocationObject::EnsureTransforms() {
    if (IsEmpty())
        return false;
    MakeOwned();
    if (m_model.HasTransforms() || !m_model.CanHaveTransforms())
        return true;
    W8Transform t;
    t.vShift = m_position;
    m_owned.resize(m_size);
    // A result of 0 means that nothing was added, so the present offsets still hold. Otherwise the
    // parts after the model have moved and must be indexed again.
    if (m_model.AddTransformBlock(t) == 0)
        return true;
    return Index(nullptr) != 0;
}

// Expects m_position to hold the wanted place still, while the model may have shifted. It
// recomputes the real position and moves the model by the difference: wanted x = 5 and found x = 3
// give a shift of 2. Callers must therefore not call ComputePosition first.
void W8LocationObject::PlaceModelAtPosition() {
    const vl::Vec3 wanted = m_position;
    ComputePosition();
    const vl::Vec3 delta = wanted - m_position;
    if (delta.x != 0 || delta.y != 0 || delta.z != 0)
        m_model.TranslateModel(delta, -1, -1);
    ComputePosition();
}

bool W8LocationObject::Move(vl::Vec3 delta, int frame) {
    if (!EnsureTransforms())
        return false;
    // The header holds a single position, so it follows moves made with frame -1 and stays put
    // when one frame is edited.
    if (frame == -1)
        StoreVec3(At(kPosition.offset), GetHeaderPosition() + delta);
    m_model.TranslateModel(delta, -1, frame);
    if (HasTrigger())
        m_trigger.Move(delta.x, delta.y, delta.z);
    // The position reads frame 0, so an edit of another frame alone need not change it.
    ComputePosition();
    return true;
}

bool W8LocationObject::MoveTo(float x, float y, float z) {
    // Move takes a distance, so the present position is subtracted: going from x = 3 to x = 10
    // passes 7.
    return Move(vl::Vec3{x, y, z} - m_position, -1);
}

bool W8LocationObject::Rotate(vl::Vec3 axis, float angle, int frame) {
    if (!EnsureTransforms())
        return false;
    // Turning can change the derived position, so the model is put back to where it was;
    // m_position still has the old value here.
    if (m_model.RotateModel(axis, angle, -1, frame, false))
        PlaceModelAtPosition();
    if (HasTrigger())
        m_trigger.Rotate(axis, angle);
    return true;
}

bool W8LocationObject::SetScale(vl::Vec3 scale, int frame) {
    if (!EnsureTransforms())
        return false;
    m_model.ScaleModel(scale, frame);
    PlaceModelAtPosition();
    return true;
}

vl::Vec3 W8LocationObject::GetBoxCenter() const {
    if (IsEmpty() || m_model.BoxCount() == 0)
        return m_position;
    return m_model.GetFrameBox(0).GetCenter();
}

// Turns and scales a model so that its longest side gets the wanted height and the next longest
// the wanted width; the remaining axis keeps scale 1. The box is measured after the earlier scale
// is set back to 1 and before the turns below, so the factors belong to the axes as measured.
bool W8LocationObject::FitToSize(float width, float height, bool turn, vl::Vec3* appliedScale) {
    if (IsEmpty())
        return false;
    MoveTo(0, 0, 0);
    Rotate(vl::Vec3{}, std::bit_cast<float>(0xFFFFFFFFu), -1);
    if (m_model.BoxCount() == 0)
        return false;
    SetScale({1, 1, 1}, -1);

    // A swinging door turns about its hinge: that axis counts as the longest side.
    auto biasOf = [](const W8Transform& t, vl::Vec3& bias) {
        if (t.fRAngle == 0)
            return false;
        const vl::Vec3 axis = vl::Vec3Normalize(t.vRAxis);
        // Above 0.98 the unit axis lies within about 11 degrees of the main axis. A slanted axis,
        // like an angle of zero, gives no bias.
        if (std::fabs(axis.y) > 0.98f)
            bias.y = 100000;
        else if (std::fabs(axis.x) > 0.98f)
            bias.x = 100000;
        else if (std::fabs(axis.z) > 0.98f)
            bias.z = 100000;
        else
            return false;
        return true;
    };
    // Picks a frame just past the middle: 10 frames give min(6, 9) = 6, 2 frames give 1, and a
    // single one gives 0.
    auto middleFrame = [](std::int32_t count) { return count > 1 ? std::min(count / 2 + 1, count - 1) : 0; };
    vl::Vec3 bias{};
    W8Transform t;
    bool found = false;
    if (m_model.HasTransforms() && m_model.GetTransform(0, middleFrame(m_model.TransformCount()), t))
        found = biasOf(t, bias);
    // The first mesh's own track is asked when the model's transforms show no usable turning axis.
    if (!found && !m_model.Meshes().empty()) {
        const W8MeshBlock& first = m_model.Meshes().front();
        if (first.HasTrack() && first.GetTrackTransform(middleFrame(first.TrackCount()), t))
            biasOf(t, bias);
    }

    const vl::Vec3 e = m_model.GetFrameBox(0).GetSize();
    // A flat side has size 0 and keeps factor 1, which avoids a division by zero.
    auto ratio = [](float wanted, float size) { return size != 0 ? wanted / size : 1.0f; };
    // The biased lengths serve to choose the case; the factors use the true sizes in e. A door
    // with x = 3 and y = 2 that turns about y compares 3 with 100002, so y still receives the
    // height.
    const float x = e.x + bias.x, y = e.y + bias.y, z = e.z + bias.z;
    // The value is pi / 2, a quarter turn in radians.
    const float halfTurn = float(M_PI / 2);
    vl::Vec3 scale{1, 1, 1};
    if (x > y) {
        Rotate({0, 0, 1}, halfTurn, -1);
        if (z > x) {
            Rotate({0, 1, 0}, halfTurn, -1);
            scale.z = ratio(height, e.z);
            scale.x = ratio(width, e.x);
        } else {
            scale.x = ratio(height, e.x);
            if (z > y) {
                Rotate({1, 0, 0}, halfTurn, -1);
                scale.z = ratio(width, e.z);
            } else {
                scale.y = ratio(width, e.y);
            }
        }
    } else if (z > y) {
        Rotate({1, 0, 0}, halfTurn, -1);
        Rotate({0, 1, 0}, halfTurn, -1);
        scale.z = ratio(height, e.z);
        scale.y = ratio(width, e.y);
    } else {
        // For sides 1, 2 and 0.1 with a wanted width of 1.2 and height of 2.2, this branch gives y
        // 2.2 / 2 = 1.1, and x below gets 1.2 / 1 = 1.2. No turn is needed.
        scale.y = ratio(height, e.y);
        if (z > x) {
            Rotate({0, 1, 0}, halfTurn, -1);
            scale.z = ratio(width, e.z);
        } else {
            scale.x = ratio(width, e.x);
        }
    }
    if (turn)
        Rotate({0, 0, 1}, float(M_PI), -1);
    SetScale(scale, -1);
    if (appliedScale)
        *appliedScale = scale;
    return true;
}

std::size_t W8LocationObject::RemoveUnusedMaterials() {
    if (IsEmpty())
        return 0;
    MakeOwned();
    m_owned.resize(m_size);
    const std::size_t removed = m_model.RemoveUnusedMaterials();
    // Removing materials shortens the model in the buffer, so the trigger and footsteps offsets
    // have to be found again.
    Index(nullptr);
    return removed;
}

bool W8LocationObject::ReplaceModel(const std::vector<std::uint8_t>& paoBytes) {
    const vl::Vec3 position = m_position;
    if (!ReplacePao(paoBytes))
        return false;
    // ReplacePao indexes the block, which sets m_position from the new model. The saved value is
    // put back so that PlaceModelAtPosition moves the new model to the old place.
    m_position = position;
    PlaceModelAtPosition();
    return true;
}

bool W8LocationObject::ReplacePao(const std::vector<std::uint8_t>& paoBytes) {
    if (IsEmpty())
        return false;
    std::vector<std::uint8_t> probe = paoBytes;
    W8PaoBlock check{std::int32_t(m_kind)};
    // The model must parse and fill the bytes exactly; leftover bytes would later be read as the
    // trigger flag. The test runs before the block is touched, so a refused model changes nothing.
    if (!check.Parse(probe, 0, std::int32_t(m_kind)) || check.Size() != paoBytes.size())
        return false;
    MakeOwned();
    // The header count is held between 1 and 255, so a model with 300 frames is entered as 255
    // while the model itself keeps its own count.
    RecordView(At(0), kHeaderSize).SetInt(kFrameCount, std::clamp(check.GetFrameCount(), 1, 255));
    return Splice(m_modelAt, m_model.Size(), paoBytes.data(), paoBytes.size());
}

bool W8LocationObject::BuildFromPao(const std::vector<std::uint8_t>& paoBytes, bool sky) {
    std::vector<std::uint8_t> probe = paoBytes;
    W8PaoBlock check(sky ? kW8KindSkyObject : kW8KindDynamicObject);
    if (!check.Parse(probe, 0, check.Kind()) || check.Size() != paoBytes.size())
        return false;
    const std::vector<std::uint8_t> block =
        NewBlock(paoBytes, std::uint8_t(std::clamp(check.GetFrameCount(), 1, 255)), 0);
    return ParseCopy(block.data(), block.size(), sky) != 0;
}

// Takes points in edit units and stores them around their centroid, which then becomes the
// object's position: points at x = 2 and x = 4 are kept as -1 and 1 with a shift of 3 (in stored
// units).
bool W8LocationObject::BuildFromGeometry(const std::vector<vl::Vec3>& points,
                                         const std::vector<W8MeshFace>& faces,
                                         const std::vector<W8Material>& materials, bool sky) {
    if (points.empty() || faces.empty() || materials.empty())
        return false;
    std::vector<vl::Vec3> stored = points;
    ScalePointsToStoredUnits(stored.data(), stored.data() + stored.size(), kW8KindDynamicObject);
    vl::Vec3 centroid{};
    for (const vl::Vec3& p : stored)
        centroid += p;
    centroid = centroid * (1.0f / float(stored.size()));
    for (vl::Vec3& p : stored)
        p = p - centroid;
    const std::vector<std::uint8_t> pao =
        W8PaoBlock::BuildStatic(stored, faces, materials, sky ? kW8KindSkyObject : kW8KindDynamicObject);
    if (pao.empty())
        return false;
    const std::vector<std::uint8_t> block = NewBlock(pao, 1, kFlagBlocksPassage);
    // Built in a separate object, so a failure leaves this one as it was. Success replaces it
    // whole, including the sunlit flag and the lock.
    W8LocationObject built;
    if (built.ParseCopy(block.data(), block.size(), sky) == 0)
        return false;
    built.Move(centroid, -1);
    *this = built;
    return true;
}

// Makes a square of side 0.2 in edit units, centred on the origin, from two triangles that share
// the diagonal between points 0 and 2.
bool W8LocationObject::BuildDefault() {
    const std::vector<vl::Vec3> points = {
        {-0.1f, -0.1f, 0}, {-0.1f, 0.1f, 0}, {0.1f, 0.1f, 0}, {0.1f, -0.1f, 0}};
    std::vector<W8MeshFace> faces(2);
    faces[0].v = {0, 1, 2};
    faces[1].v = {0, 2, 3};
    std::vector<W8Material> materials(2);
    for (W8Material& m : materials)
        m.InitVersion3();
    return BuildFromGeometry(points, faces, materials, false);
}

// Writes the form ReadFileBytes expects: a version word, the block, the sunlit word, the lock word
// and then the lock bytes if there are some. A block of 200 bytes without a lock gives 4 + 200 + 8
// = 212. The hidden flag is not stored.
std::vector<std::uint8_t> W8LocationObject::BuildFileBytes() const {
    std::vector<std::uint8_t> out(4);
    StoreU32(out.data(), 1);
    const std::vector<std::uint8_t> block = Bytes();
    out.insert(out.end(), block.begin(), block.end());
    std::uint8_t word[4];
    StoreU32(word, IsSunlit() ? 1 : 0);
    out.insert(out.end(), word, word + 4);
    StoreU32(word, m_lock ? 1 : 0);
    out.insert(out.end(), word, word + 4);
    if (m_lock)
        out.insert(out.end(), m_lock->begin(), m_lock->end());
    return out;
}

bool W8LocationObject::ReadFileBytes(const std::vector<std::uint8_t>& bytes, std::wstring* error) {
    // An int32 version, the object block, the sunlit flag, the lock flag and the lock block when set.
    vl::ByteCursor cursor(bytes.data(), bytes.size(), L"object file");
    std::uint32_t version = 0, sunlit = 0, hasLock = 0;
    cursor.ReadU32(version);
    // Everything goes into a separate object first, so a damaged file leaves this one unchanged.
    W8LocationObject read;
    vl::ByteCursor block;
    std::wstring why;
    const std::size_t size =
        cursor.Ok() ? read.ParseCopy(cursor.Data() + cursor.Offset(), cursor.Remaining(), false, &why) : 0;
    // Handing the parser's reason to the cursor lets the single check further down report failures
    // of both the block and the words around it.
    if (cursor.Ok() && size == 0)
        cursor.Fail(why);
    cursor.Sub(size, block);
    cursor.ReadU32(sunlit);
    cursor.ReadU32(hasLock);
    const std::uint8_t* lock = hasLock ? cursor.Take(kLockBlockSize) : nullptr;
    if (!cursor.Ok()) {
        if (error)
            *error = cursor.Error();
        return false;
    }
    // Set after the parse, which clears both values. The lock pointer still refers to the file
    // bytes, and SetLockBlock copies from it.
    read.SetSunlit(sunlit != 0);
    read.SetLockBlock(lock);
    *this = read;
    return true;
}

bool W8LocationObject::SaveToFile(const std::wstring& path, CW8GameStore* store, int level,
                                  const vl::MessageAsk& ask, std::wstring* error) {
    const std::vector<std::uint8_t> bytes = BuildFileBytes();
    if (!vl::WriteFileAtomic(vl::WidePath(path), bytes.data(), bytes.size(), error))
        return false;
    // The object file is complete by now. Textures are an extra that needs a store, a level and a
    // block, and the result of copying them does not change the return value.
    if (!store || level < 0 || IsEmpty())
        return true;
    std::set<std::string> names;
    CollectTextureNames(names);
    const std::set<std::string> confined = ConfinedNames(names);
    if (!confined.empty())
        CopyTextureFiles(*store, {0, vl::PathText(vl::WidePath(path).parent_path())},
                         {10, BuildLevelBitmapsPath(level)}, confined, false, ask, false, nullptr);
    return true;
}

bool W8LocationObject::LoadFromFile(const std::wstring& path, CW8GameStore* store, int level,
                                    const vl::MessageAsk& ask, std::wstring* error) {
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadWholeFile(vl::WidePath(path), bytes)) {
        if (error)
            *error = L"The object file '" + path + L"' cannot be read.";
        return false;
    }
    if (!ReadFileBytes(bytes, error))
        return false;
    // The object has already been replaced here, so the names collected are those of the loaded
    // model.
    if (store && level >= 0)
        CopyTexturesFromFileFolder(path, *store, level, ask);
    return true;
}

// The two folders change places compared with SaveToFile. The names come from the model's own
// bytes, so they are filtered before they are used as paths; when none remain, or the level is
// negative, the result is 0.
int W8LocationObject::CopyTexturesFromFileFolder(const std::wstring& path, CW8GameStore& store, int level,
                                                 const vl::MessageAsk& ask) const {
    std::set<std::string> names;
    CollectTextureNames(names);
    const std::set<std::string> confined = ConfinedNames(names);
    if (confined.empty() || level < 0)
        return 0;
    return CopyTextureFiles(store, {10, BuildLevelBitmapsPath(level)},
                            {0, vl::PathText(vl::WidePath(path).parent_path())}, confined, false, ask, false,
                            nullptr);
}
