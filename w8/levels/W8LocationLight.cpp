/*
 * Reads and edits a light kept as one block of bytes whose length depends on its own flags: a
 * fixed part, an optional animation part and, inside an animated light, an optional frame head
 * with its frames. m_block points to the caller's buffer or to m_ownedBytes, and Reindex derives
 * the size and the three part pointers from the flag bits; a null pointer means the part is
 * absent. Changes of layout follow one order: take ownership, change the bits, insert or move
 * bytes, then Reindex. The fixed part has a position of its own, which the frame edits here keep
 * equal to that of the first frame.
 */
#include "w8/levels/W8LocationLight.h"

#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/FixedTextField.h"
#include "w8/levels/LevelRecordBytes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace W8LightLayout;
using vl::LoadF32;
using vl::LoadU32;
using vl::StoreF32;
using vl::StoreU32;
using w8rec::FormatVec;
using w8rec::LoadPlacement;
using w8rec::LoadVec3;
using w8rec::StorePlacement;
using w8rec::StoreVec3;

namespace {

// Stored rotations are an axis and an angle; interpolation needs them as unit quaternions, and
// SetRotationFromQuat turns the result back.
vl::Quat PlacementQuat(const W8Placement& p) {
    return vl::QuaternionNormalize(vl::QuaternionRotationAxis(p.vRAxis, p.fRAngle));
}

void SetRotationFromQuat(W8Placement& p, vl::Quat q) {
    q = vl::QuaternionNormalize(q);
    vl::Vec3 axis;
    float angle = 0;
    vl::QuaternionToAxisAngle(q, axis, angle);
    p.vRAxis = vl::Vec3Normalize(axis);
    p.fRAngle = angle;
}

// Bytes [from, to) of a block laid out in a scratch buffer by fill.
template <typename Fill> std::vector<std::uint8_t> BlockPart(std::size_t from, std::size_t to, Fill fill) {
    // The scratch block starts at offset 0, so fill can use the same field offsets as for a real
    // light. It is zeroed first, so a field that fill leaves alone is 0 in the result.
    std::vector<std::uint8_t> block(to, 0);
    RecordView view(block.data(), block.size());
    fill(view);
    return std::vector<std::uint8_t>(block.begin() + std::ptrdiff_t(from), block.end());
}

std::vector<std::uint8_t> DefaultAnimationPart() {
    return BlockPart(kPartB, kFrameHead, [](RecordView& b) {
        b.SetInt(kAnimFlags, 3);
        // Slot 0 holds f1: f1 is 0.01, f2 to f9 are 1, f10 is 0, and f11 and f12 are 10.
        const float floats[12] = {0.01f, 1, 1, 1, 1, 1, 1, 1, 1, 0, 10, 10}; // f1 to f12
        for (int i = 0; i < 12; ++i)
            b.SetFloat(kAnimFloats, floats[i], i);
        b.SetInt(kAnimN3, 0);
        b.SetInt(kAnimN4, 10);
    });
}

} // namespace

W8LocationLight::W8LocationLight(const W8LocationLight& other) {
    *this = other;
}

// The copy always owns its bytes, even when the other light is attached to a caller's buffer. Only
// m_size bytes are taken, so unused bytes behind a shortened layout are left behind.
W8LocationLight& W8LocationLight::operator=(const W8LocationLight& other) {
    if (this == &other)
        return *this;
    Clear();
    if (other.m_block) {
        m_ownedBytes.assign(other.m_block, other.m_block + other.m_size);
        m_block = m_ownedBytes.data();
        m_size = other.m_size;
        m_owned = true;
        Reindex();
    }
    return *this;
}

// Finds the length by following the flags, and checks before each step that the bytes to be read
// next are available. The result is the size of the fixed part, of the block up to the frame head,
// or of the frame head's end plus count times kFrameSize. 0 means refused, with the reason in
// error if that is not null.
std::size_t W8LocationLight::GetBlockSize(const std::uint8_t* data, std::size_t available,
                                          std::wstring* error) {
    auto refuse = [&](const std::wstring& why) {
        if (error)
            *error = why;
        return std::size_t(0);
    };
    auto cut = [&](std::size_t need) {
        return refuse(vl::FormatW(L"the light needs %u bytes, but only %u remain", unsigned(need),
                                  unsigned(available)));
    };
    if (!data)
        return refuse(L"there is no light block");
    if (available < kPartSize)
        return cut(kPartSize);
    const RecordView block(data, available);
    if (!(block.GetInt(kFlags) & kFlagAnimated))
        return kPartSize;
    if (available < kFrameHead)
        return cut(kFrameHead);
    if (!(block.GetInt(kAnimFlags) & kAnimFlagFrames))
        return kFrameHead;
    if (available < kFrames)
        return cut(kFrames);
    // The count is checked before it is multiplied, so a negative or huge value cannot distort the
    // size. A count of 0 is accepted and gives a frame head with no frames behind it.
    const std::int64_t count = block.GetInt(kFrameCount);
    if (count < 0 || count > kMaxFrames)
        return refuse(vl::FormatW(L"the light gives an impossible frame count of %i (0 to %i)", int(count),
                                  kMaxFrames));
    const std::size_t size = kFrames + std::size_t(count) * kFrameSize;
    return size <= available ? size : cut(size);
}

// A light counts as the sun when its name contains "sun" in any case, so "Sunset lamp" counts too.
// A block shorter than the fixed part never does.
bool W8LocationLight::IsSunLight(const std::uint8_t* data, std::size_t available) {
    if (!data || available < kPartSize)
        return false;
    std::string name = RecordView(data, available).GetNarrow(kName);
    // std::tolower is undefined for negative values, which a plain char above 127 can have; hence
    // the cast to unsigned char.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name.find("sun") != std::string::npos;
}

// Clears first, so a refused block leaves the light empty instead of keeping the previous one. The
// data must therefore not come from this light's own buffer. Null data returns 0 and leaves error
// untouched.
std::size_t W8LocationLight::Take(const std::uint8_t* data, std::size_t available, bool copy,
                                  std::wstring* error) {
    Clear();
    if (!data)
        return 0;
    const std::size_t size = GetBlockSize(data, available, error);
    if (size == 0)
        return 0;
    if (copy) {
        m_ownedBytes.assign(data, data + size);
        m_block = m_ownedBytes.data();
        m_owned = true;
    } else {
        // An attached light works directly in the caller's memory, which must stay in place for as
        // long as the light is attached. Only AttachBlock gets here, and it was given a writable
        // pointer, so the cast restores access the caller already granted.
        m_block = const_cast<std::uint8_t*>(data);
        m_owned = false;
    }
    m_size = size;
    Reindex();
    return size;
}

std::size_t W8LocationLight::SetFromBlock(const std::uint8_t* data, std::size_t available,
                                          std::wstring* error) {
    return Take(data, available, true, error);
}

std::size_t W8LocationLight::AttachBlock(std::uint8_t* data, std::size_t available, std::wstring* error) {
    return Take(data, available, false, error);
}

void W8LocationLight::Clear() {
    m_ownedBytes.clear();
    m_block = nullptr;
    m_size = 0;
    m_owned = false;
    m_partB = m_frameHead = m_firstFrame = nullptr;
}

// Has to run after every change of the flag bits, the frame count or the buffer's address, because
// the part pointers go stale with each of them.
void W8LocationLight::Reindex() {
    m_partB = m_frameHead = m_firstFrame = nullptr;
    if (!m_block)
        return;
    // The buffer holds at least the old size; a shorter layout after a cleared flag leaves bytes unused.
    const std::size_t size = GetBlockSize(m_block, m_owned ? m_ownedBytes.size() : m_size);
    m_size = size;
    // The animation flags are read further down only once this pointer is set, since without the
    // part their bytes mean nothing.
    if (size >= kFrameHead && (View().GetInt(kFlags) & kFlagAnimated))
        m_partB = m_block + kPartB;
    if (m_partB && size >= kFrames && (View().GetInt(kAnimFlags) & kAnimFlagFrames)) {
        m_frameHead = m_block + kFrameHead;
        m_firstFrame = m_block + kFrames;
    }
}

// Cut at m_size, so bytes that a removed part left in the buffer are not given out.
std::vector<std::uint8_t> W8LocationLight::Bytes() const {
    return m_block ? std::vector<std::uint8_t>(m_block, m_block + m_size) : std::vector<std::uint8_t>();
}

// Does nothing for a light that is empty or already owned. Otherwise the part pointers still aim
// at the caller's buffer after the copy, which is why Reindex follows.
void W8LocationLight::MakeOwned() {
    if (!m_block || m_owned)
        return;
    m_ownedBytes.assign(m_block, m_block + m_size);
    m_block = m_ownedBytes.data();
    m_owned = true;
    Reindex();
}

// Builds the new block in a separate vector, because m_block may point into m_ownedBytes. The
// offset must not exceed m_size; whatever lies beyond m_size is dropped. For example, 20 bytes put
// at 60 into a block of 100 give 60 + 20 + 40 = 120. The part pointers are stale until the caller
// runs Reindex.
void W8LocationLight::InsertBytes(std::size_t at, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> next;
    next.reserve(m_size + bytes.size());
    next.insert(next.end(), m_block, m_block + at);
    next.insert(next.end(), bytes.begin(), bytes.end());
    next.insert(next.end(), m_block + at, m_block + m_size);
    m_ownedBytes = std::move(next);
    m_block = m_ownedBytes.data();
    m_owned = true;
    m_size = m_ownedBytes.size();
}

std::int16_t W8LocationLight::GetKept() const {
    return std::int16_t(View().GetInt(kKept));
}
std::uint8_t W8LocationLight::GetDynamic() const {
    return std::uint8_t(View().GetInt(kDynamic));
}
void W8LocationLight::SetDynamic(std::uint8_t value) {
    Edit().SetInt(kDynamic, value);
}
std::uint8_t W8LocationLight::GetInitiallyActive() const {
    return std::uint8_t(View().GetInt(kInitiallyActive));
}
void W8LocationLight::SetInitiallyActive(std::uint8_t value) {
    Edit().SetInt(kInitiallyActive, value);
}
std::int32_t W8LocationLight::GetFlags() const {
    return std::int32_t(View().GetInt(kFlags));
}
// The caller's animation bit is ignored in both directions: passing it to a light without
// animation does not set it, and leaving it out does not remove the part.
void W8LocationLight::SetFlags(std::int32_t flags) {
    if (!m_block)
        return;
    // The animation bit belongs to the layout: AddAnimation and RemoveAnimation change it.
    const std::uint32_t keep = std::uint32_t(View().GetInt(kFlags)) & kFlagAnimated;
    Edit().SetInt(kFlags, (std::uint32_t(flags) & ~kFlagAnimated) | keep);
}
vl::Vec3 W8LocationLight::GetPosition() const {
    return w8rec::GetVec3(View(), kPosition);
}
vl::Vec3 W8LocationLight::GetColour() const {
    return w8rec::GetVec3(View(), kColour);
}
void W8LocationLight::SetColour(vl::Vec3 colour) {
    RecordView block = Edit();
    w8rec::SetVec3(block, kColour, colour);
}
float W8LocationLight::GetIntensity() const {
    return View().GetFloat(kIntensity);
}
void W8LocationLight::SetIntensity(float value) {
    Edit().SetFloat(kIntensity, value);
}
float W8LocationLight::GetRadius() const {
    return View().GetFloat(kRadius);
}
void W8LocationLight::SetRadius(float value) {
    Edit().SetFloat(kRadius, value);
}
std::string W8LocationLight::GetName() const {
    return View().GetNarrow(kName);
}
// Writes straight into the block, so an attached light changes the caller's buffer. False when
// there is no block or the text writer reports failure.
bool W8LocationLight::SetName(const std::wstring& name, int codePage) {
    return m_block && WriteFixedTextWide(m_block + kName.offset, kName.size, name, codePage);
}

std::int32_t W8LocationLight::GetAnimFlags() const {
    return m_partB ? std::int32_t(View().GetInt(kAnimFlags)) : 0;
}
void W8LocationLight::SetAnimFlags(std::int32_t flags) {
    if (!m_partB)
        return;
    // The frames bit belongs to the layout: AddFrames and RemoveFrames change it.
    const std::uint32_t keep = std::uint32_t(View().GetInt(kAnimFlags)) & kAnimFlagFrames;
    Edit().SetInt(kAnimFlags, (std::uint32_t(flags) & ~kAnimFlagFrames) | keep);
}
// The index runs from 1 to 12, as in the column titles f1 to f12, while the field's slots start at
// 0. Without an animation part the value reads as 0.
float W8LocationLight::GetAnimFloat(int index) const {
    return m_partB ? View().GetFloat(kAnimFloats, index - 1) : 0.0f;
}
void W8LocationLight::SetAnimFloat(int index, float value) {
    if (m_partB)
        Edit().SetFloat(kAnimFloats, value, index - 1);
}
std::int32_t W8LocationLight::GetAnimN3() const {
    return m_partB ? std::int32_t(View().GetInt(kAnimN3)) : 0;
}
void W8LocationLight::SetAnimN3(std::int32_t value) {
    if (m_partB)
        Edit().SetInt(kAnimN3, value);
}
std::int32_t W8LocationLight::GetAnimN4() const {
    return m_partB ? std::int32_t(View().GetInt(kAnimN4)) : 0;
}
void W8LocationLight::SetAnimN4(std::int32_t value) {
    if (m_partB)
        Edit().SetInt(kAnimN4, value);
}

// A light without a frame part counts as having one frame, its own position. With a frame part the
// stored count is returned, which can be 0.
int W8LocationLight::GetFrameCount() const {
    return m_frameHead ? int(View().GetInt(kFrameCount)) : 1;
}

// A negative frame means the first one, so callers can pass -1 for the light as a whole. Null when
// there is no frame part or the frame is past the end, which includes frame 0 of an empty list.
std::uint8_t* W8LocationLight::FrameAt(int frame) const {
    if (!m_firstFrame)
        return nullptr;
    if (frame < 0)
        frame = 0;
    if (frame >= GetFrameCount())
        return nullptr;
    return m_firstFrame + std::size_t(frame) * kFrameSize;
}

W8Placement W8LocationLight::GetFrame(int frame) const {
    const std::uint8_t* p = FrameAt(frame);
    if (p)
        return LoadPlacement(p);
    // Without such a frame the light's own position stands in, with the default rotation of a
    // W8Placement.
    W8Placement placement;
    placement.vPos = GetPosition();
    return placement;
}

// Writing the first frame also updates the position in the fixed part. Without a matching frame
// nothing is written, not even that position.
void W8LocationLight::SetFrame(int frame, const W8Placement& placement) {
    if (std::uint8_t* p = FrameAt(frame)) {
        StorePlacement(p, placement);
        if (frame <= 0)
            SetPosition(placement.vPos);
    }
}

vl::Vec3 W8LocationLight::GetFramePosition(int frame) const {
    const std::uint8_t* p = FrameAt(frame);
    return p ? LoadVec3(p) : GetPosition();
}

std::wstring W8LocationLight::FormatPosition() const {
    vl::Vec3 p = GetFramePosition(-1);
    ScalePointToEditUnits(p, kW8KindLight);
    return FormatVec(p);
}

// A negative frame moves all frames by the same delta, keeping the shape of the path; otherwise
// only the named frame moves. A light without frames ignores the frame argument and moves its
// fixed position.
void W8LocationLight::Move(vl::Vec3 delta, int frame) {
    if (!m_block)
        return;
    if (!m_firstFrame) {
        SetPosition(GetPosition() + delta);
        return;
    }
    const int count = GetFrameCount();
    for (int i = 0; i < count; ++i) {
        if (frame >= 0 && i != frame)
            continue;
        std::uint8_t* p = m_firstFrame + std::size_t(i) * kFrameSize;
        StoreVec3(p, LoadVec3(p) + delta);
    }
    // The first frame may have moved, so the fixed position is taken from it again.
    if (count > 0)
        SetPosition(LoadVec3(m_firstFrame));
}

// Changes the fixed part alone. A caller that works on a light with frames has to pass the first
// frame's position, or the two drift apart.
void W8LocationLight::SetPosition(vl::Vec3 position) {
    RecordView block = Edit();
    w8rec::SetVec3(block, kPosition, position);
}

// Moves the whole path so that its first frame lands on the point. With frames at x 1 and 4, a
// move to x 3 shifts both by 2, to 3 and 6.
void W8LocationLight::MoveTo(float x, float y, float z) {
    Move(vl::Vec3{x, y, z} - GetFramePosition(-1), -1);
}

// Refused when the part is already there. The bit is set before the default part is inserted, and
// the final Reindex then finds the two in agreement.
bool W8LocationLight::AddAnimation() {
    if (!m_block || m_partB)
        return false;
    MakeOwned();
    Edit().SetInt(kFlags, View().GetInt(kFlags) | kFlagAnimated);
    // The block ends after part A here (a cleared flag may have left old bytes beyond it).
    m_size = kPartSize;
    InsertBytes(kPartB, DefaultAnimationPart());
    Reindex();
    return true;
}

// Clears only the bit; Reindex then shortens m_size to the fixed part, and the frames go with the
// animation they belong to. The old bytes stay in the buffer until the block is next rebuilt.
bool W8LocationLight::RemoveAnimation() {
    if (!m_partB)
        return false;
    MakeOwned();
    Edit().SetInt(kFlags, View().GetInt(kFlags) & ~std::int64_t(kFlagAnimated));
    Reindex();
    return true;
}

// Needs the animation part, and refuses when frames exist already.
bool W8LocationLight::AddFrames() {
    if (!m_partB || m_frameHead)
        return false;
    MakeOwned();
    Edit().SetInt(kAnimFlags, View().GetInt(kAnimFlags) | kAnimFlagFrames);
    // One frame, at the light's position.
    W8Placement first;
    first.vPos = GetPosition();
    // Covers the frame head and room for one frame, which stays zeroed until the placement is
    // stored after the insertion.
    const std::vector<std::uint8_t> head = BlockPart(kFrameHead, kFrames + kFrameSize, [&](RecordView& b) {
        b.SetInt(kFrameKept, 1, 1);
        b.SetFloat(kFrameStart, 0.0f);
        b.SetFloat(kFrameStep, 1.0f);
        b.SetInt(kFrameCount, 1);
    });
    // Ends the block before the frame head, so bytes left there by RemoveFrames are dropped rather
    // than pushed behind the new frame.
    m_size = kFrameHead;
    InsertBytes(kFrameHead, head);
    StorePlacement(m_block + kFrames, first);
    Reindex();
    return true;
}

// Works as RemoveAnimation does, one level deeper: the bit goes and Reindex cuts the block at the
// frame head. The light then stands at its fixed position.
bool W8LocationLight::RemoveFrames() {
    if (!m_frameHead)
        return false;
    MakeOwned();
    Edit().SetInt(kAnimFlags, View().GetInt(kAnimFlags) & ~std::int64_t(kAnimFlagFrames));
    Reindex();
    return true;
}

// The step is the reciprocal of the count, so 4 frames give 0.25. A count of 0 would divide by
// zero and gets 1 instead.
void W8LocationLight::SetFrameCountFields(std::int32_t count) {
    RecordView block = Edit();
    block.SetInt(kFrameCount, count);
    block.SetFloat(kFrameStep, count > 0 ? 1.0f / float(count) : 1.0f);
}

// The new frames follow frame index, at index + 1 to index + count. With source 0 or above they
// copy that frame; with a negative source they are computed from their neighbours. Everything is
// checked before the block is touched, so a refusal changes nothing.
bool W8LocationLight::InsertFrames(int index, int count, int source) {
    if (!m_frameHead || count <= 0)
        return false;
    const int n = GetFrameCount();
    if (index < 0 || index >= n || source >= n || n + count > kMaxFrames)
        return false;
    MakeOwned();
    const std::vector<std::uint8_t> gap(std::size_t(count) * kFrameSize, 0);
    InsertBytes(kFrames + std::size_t(index + 1) * kFrameSize, gap);
    m_frameHead = m_block + kFrameHead;
    // The new count is written before Reindex, which computes the block size from it; with the old
    // count the last frames would fall outside.
    SetFrameCountFields(n + count);
    Reindex();
    const int total = n + count;
    if (source >= 0) {
        // Frames behind the gap have moved up by count. With index 1, count 2 and source 3, the
        // wanted frame is now number 5.
        const W8Placement copy = GetFrame(source <= index ? source : source + count);
        for (int k = 1; k <= count; ++k)
            StorePlacement(FrameAt(index + k), copy);
        return true;
    }
    // count new frames split the way between two old ones into count + 1 equal steps: 3 frames lie
    // at 0.25, 0.5 and 0.75.
    const float m = float(count + 1);
    // True when an old frame follows the gap. With 3 frames, index 1 and count 2, the total is 5
    // and the neighbours are frames 1 and 4.
    if (index + count + 1 < total) {
        const W8Placement a = GetFrame(index);
        const W8Placement b = GetFrame(index + count + 1);
        const vl::Quat qa = PlacementQuat(a), qb = PlacementQuat(b);
        for (int k = 1; k <= count; ++k) {
            W8Placement p;
            p.vPos = a.vPos + (b.vPos - a.vPos) * (float(k) / m);
            SetRotationFromQuat(p, vl::QuaternionSlerp(qa, qb, float(k) / m));
            StorePlacement(FrameAt(index + k), p);
        }
    } else if (index > 0) {
        // Behind the last frame the movement from the one before it is continued. If x went from 2
        // to 5, the new frames stand at 8 and 11. The rotation goes on likewise, with a slerp
        // parameter above 1.
        const W8Placement a = GetFrame(index - 1);
        const W8Placement b = GetFrame(index);
        const vl::Quat qa = PlacementQuat(a), qb = PlacementQuat(b);
        for (int k = 1; k <= count; ++k) {
            W8Placement p;
            p.vPos = b.vPos + (b.vPos - a.vPos) * float(k);
            SetRotationFromQuat(p, vl::QuaternionSlerp(qa, qb, 1.0f + float(k)));
            StorePlacement(FrameAt(index + k), p);
        }
    } else {
        // The light had a single frame, so there is no direction to continue and the new frames
        // repeat it.
        const W8Placement first = GetFrame(0);
        for (int k = 1; k <= count; ++k)
            StorePlacement(FrameAt(index + k), first);
    }
    return true;
}

bool W8LocationLight::RemoveFrame(int index) {
    if (!m_frameHead)
        return false;
    const int n = GetFrameCount();
    if (index < 0 || index >= n)
        return false;
    MakeOwned();
    // Read after MakeOwned, which may have moved the block and reset m_firstFrame.
    std::uint8_t* at = m_firstFrame + std::size_t(index) * kFrameSize;
    // The frames behind the removed one close the gap; source and destination overlap, so memmove
    // is needed. Removing frame 1 of 4 shifts two frames. The buffer keeps its length, and the
    // lower count makes Reindex leave out the last slot.
    std::memmove(at, at + kFrameSize, std::size_t(n - index - 1) * kFrameSize);
    SetFrameCountFields(n - 1);
    Reindex();
    // The next frame may have become the first. When the last remaining frame is removed, the
    // frame head stays with count 0 and the light keeps its position.
    if (n - 1 > 0)
        SetPosition(LoadVec3(m_firstFrame));
    return true;
}

// Gives 23 titles: 7, then f1 to f12, then 4. FormatColumns fills its cells by position, so the
// order here and there must stay the same.
std::vector<std::wstring> W8LocationLight::ColumnTitles() {
    std::vector<std::wstring> titles = {L"btDynamic",  L"btInitiallyActive", L"nFlag", L"vColour",
                                        L"fIntensity", L"fRadius",           L"nFlag"};
    for (int i = 1; i <= 12; ++i)
        titles.push_back(vl::FormatW(L"f%i", i));
    titles.insert(titles.end(), {L"n3", L"n4", L"Trans", L"Rot"});
    return titles;
}

std::vector<std::wstring> W8LocationLight::FormatColumns() const {
    std::vector<std::wstring> cells(ColumnTitles().size());
    if (!m_block)
        return cells;
    std::size_t c = 0;
    cells[c++] = vl::FormatW(L"%i", int(GetDynamic()));
    cells[c++] = vl::FormatW(L"%i", int(GetInitiallyActive()));
    cells[c++] = vl::FormatW(L"%i", GetFlags());
    const vl::Vec3 colour = GetColour();
    cells[c++] = vl::FormatW(L"{%.4f, %.4f, %.4f}", double(colour.x), double(colour.y), double(colour.z));
    cells[c++] = vl::FormatW(L"%.4f", double(GetIntensity()));
    cells[c++] = vl::FormatW(L"%.4f", double(GetRadius()));
    // With c at 6, the animation flags go to cell 6, f1 to f12 to cells 7 to 18, n3 to 19 and n4
    // to 20. A light without animation leaves these 15 cells empty, and c is still advanced past
    // them.
    if (m_partB) {
        cells[c] = vl::FormatW(L"%i", GetAnimFlags());
        for (int i = 1; i <= 12; ++i)
            cells[c + std::size_t(i)] = vl::FormatW(L"%.4f", double(GetAnimFloat(i)));
        cells[c + 13] = vl::FormatW(L"%i", GetAnimN3());
        cells[c + 14] = vl::FormatW(L"%i", GetAnimN4());
    }
    c += 15;
    if (m_frameHead) {
        // The Trans cell shows the number of frames. The Rot cell shows the first frame's angle,
        // and stays empty when both the angle and the axis are zero.
        cells[c] = vl::FormatW(L"%i", GetFrameCount());
        if (GetFrameCount() > 0) {
            const W8Placement first = GetFrame(0);
            if (first.fRAngle != 0 || first.vRAxis.x != 0 || first.vRAxis.y != 0 || first.vRAxis.z != 0)
                cells[c + 1] = vl::FormatW(L"%.4f", double(first.fRAngle));
        }
    }
    return cells;
}
