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

constexpr std::uint32_t kLightEntityKind = 19;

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

std::vector<std::uint8_t> DefaultAnimationPart() {
    std::vector<std::uint8_t> part(kPartSize, 0);
    StoreU32(part.data(), 3);
    StoreF32(part.data() + 4, 0.01f);
    for (int i = 2; i <= 9; ++i)
        StoreF32(part.data() + 4 + std::size_t(i - 1) * 4, 1.0f);
    StoreF32(part.data() + 4 + 9 * 4, 0.0f);   // f10
    StoreF32(part.data() + 4 + 10 * 4, 10.0f); // f11
    StoreF32(part.data() + 48, 10.0f);         // f12
    StoreU32(part.data() + 52, 0);             // n3
    StoreU32(part.data() + 56, 10);            // n4
    return part;
}

} // namespace

W8LocationLight::W8LocationLight(const W8LocationLight& other) {
    *this = other;
}

W8LocationLight& W8LocationLight::operator=(const W8LocationLight& other) {
    if (this == &other)
        return *this;
    Clear();
    if (other.mBlock) {
        mOwnedBytes.assign(other.mBlock, other.mBlock + other.mSize);
        mBlock = mOwnedBytes.data();
        mSize = other.mSize;
        mOwned = true;
        Reindex();
    }
    return *this;
}

std::size_t W8LocationLight::GetBlockSize(const std::uint8_t* data, std::size_t available) {
    if (!data || available < kPartSize)
        return 0;
    if (!(LoadU32(data + kFlags) & kFlagAnimated))
        return kPartSize;
    if (available < kFrameHead)
        return 0;
    if (!(LoadU32(data + kAnimFlags) & kAnimFlagFrames))
        return kFrameHead;
    if (available < kFrames)
        return 0;
    const std::int32_t count = std::int32_t(LoadU32(data + kFrameCount));
    if (count < 0 || count > kMaxFrames)
        return 0;
    const std::size_t size = kFrames + std::size_t(count) * kFrameSize;
    return size <= available ? size : 0;
}

bool W8LocationLight::IsSunLight(const std::uint8_t* data, std::size_t available) {
    if (!data || available < kPartSize)
        return false;
    std::string name = ReadFixedText(data + kName, kNameSize);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name.find("sun") != std::string::npos;
}

std::size_t W8LocationLight::Take(const std::uint8_t* data, std::size_t available, bool copy,
                                  std::wstring* error) {
    Clear();
    if (!data)
        return 0;
    const std::size_t size = GetBlockSize(data, available);
    if (size == 0) {
        if (error)
            *error = vl::FormatW(
                L"The light block does not fit the %u bytes left, or its frame count is impossible.",
                unsigned(available));
        return 0;
    }
    if (copy) {
        mOwnedBytes.assign(data, data + size);
        mBlock = mOwnedBytes.data();
        mOwned = true;
    } else {
        mBlock = const_cast<std::uint8_t*>(data);
        mOwned = false;
    }
    mSize = size;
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
    mOwnedBytes.clear();
    mBlock = nullptr;
    mSize = 0;
    mOwned = false;
    mPartB = mFrameHead = mFirstFrame = nullptr;
}

void W8LocationLight::Reindex() {
    mPartB = mFrameHead = mFirstFrame = nullptr;
    if (!mBlock)
        return;
    // The buffer holds at least the old size; a shorter layout after a cleared flag leaves bytes unused.
    const std::size_t size = GetBlockSize(mBlock, mOwned ? mOwnedBytes.size() : mSize);
    mSize = size;
    if (size >= kFrameHead && (LoadU32(mBlock + kFlags) & kFlagAnimated))
        mPartB = mBlock + kPartB;
    if (mPartB && size >= kFrames && (LoadU32(mBlock + kAnimFlags) & kAnimFlagFrames)) {
        mFrameHead = mBlock + kFrameHead;
        mFirstFrame = mBlock + kFrames;
    }
}

std::vector<std::uint8_t> W8LocationLight::Bytes() const {
    return mBlock ? std::vector<std::uint8_t>(mBlock, mBlock + mSize) : std::vector<std::uint8_t>();
}

void W8LocationLight::MakeOwned() {
    if (!mBlock || mOwned)
        return;
    mOwnedBytes.assign(mBlock, mBlock + mSize);
    mBlock = mOwnedBytes.data();
    mOwned = true;
    Reindex();
}

void W8LocationLight::InsertBytes(std::size_t at, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> next;
    next.reserve(mSize + bytes.size());
    next.insert(next.end(), mBlock, mBlock + at);
    next.insert(next.end(), bytes.begin(), bytes.end());
    next.insert(next.end(), mBlock + at, mBlock + mSize);
    mOwnedBytes = std::move(next);
    mBlock = mOwnedBytes.data();
    mOwned = true;
    mSize = mOwnedBytes.size();
}

std::int16_t W8LocationLight::GetKept() const {
    return mBlock ? std::int16_t(vl::LoadU16(mBlock + kKept)) : 0;
}
std::uint8_t W8LocationLight::GetDynamic() const {
    return mBlock ? mBlock[kDynamic] : 0;
}
void W8LocationLight::SetDynamic(std::uint8_t value) {
    if (mBlock)
        mBlock[kDynamic] = value;
}
std::uint8_t W8LocationLight::GetInitiallyActive() const {
    return mBlock ? mBlock[kInitiallyActive] : 0;
}
void W8LocationLight::SetInitiallyActive(std::uint8_t value) {
    if (mBlock)
        mBlock[kInitiallyActive] = value;
}
std::int32_t W8LocationLight::GetFlags() const {
    return mBlock ? std::int32_t(LoadU32(mBlock + kFlags)) : 0;
}
vl::Vec3 W8LocationLight::GetPosition() const {
    return mBlock ? LoadVec3(mBlock + kPosition) : vl::Vec3{};
}
vl::Vec3 W8LocationLight::GetColour() const {
    return mBlock ? LoadVec3(mBlock + kColour) : vl::Vec3{};
}
void W8LocationLight::SetColour(vl::Vec3 colour) {
    if (mBlock)
        StoreVec3(mBlock + kColour, colour);
}
float W8LocationLight::GetIntensity() const {
    return mBlock ? LoadF32(mBlock + kIntensity) : 0.0f;
}
void W8LocationLight::SetIntensity(float value) {
    if (mBlock)
        StoreF32(mBlock + kIntensity, value);
}
float W8LocationLight::GetRadius() const {
    return mBlock ? LoadF32(mBlock + kRadius) : 0.0f;
}
void W8LocationLight::SetRadius(float value) {
    if (mBlock)
        StoreF32(mBlock + kRadius, value);
}
std::string W8LocationLight::GetName() const {
    return mBlock ? ReadFixedText(mBlock + kName, kNameSize) : std::string();
}
bool W8LocationLight::SetName(const std::wstring& name, int codePage) {
    return mBlock && WriteFixedTextWide(mBlock + kName, kNameSize, name, codePage);
}

std::int32_t W8LocationLight::GetAnimFlags() const {
    return mPartB ? std::int32_t(LoadU32(mPartB)) : 0;
}
void W8LocationLight::SetAnimFlags(std::int32_t flags) {
    if (!mPartB)
        return;
    // The frames bit belongs to the layout: AddFrames and RemoveFrames change it.
    const std::uint32_t keep = LoadU32(mPartB) & kAnimFlagFrames;
    StoreU32(mPartB, (std::uint32_t(flags) & ~kAnimFlagFrames) | keep);
}
float W8LocationLight::GetAnimFloat(int index) const {
    if (!mPartB || index < 1 || index > 12)
        return 0.0f;
    return LoadF32(mPartB + 4 + std::size_t(index - 1) * 4);
}
void W8LocationLight::SetAnimFloat(int index, float value) {
    if (mPartB && index >= 1 && index <= 12)
        StoreF32(mPartB + 4 + std::size_t(index - 1) * 4, value);
}
std::int32_t W8LocationLight::GetAnimN3() const {
    return mPartB ? std::int32_t(LoadU32(mBlock + kAnimN3)) : 0;
}
void W8LocationLight::SetAnimN3(std::int32_t value) {
    if (mPartB)
        StoreU32(mBlock + kAnimN3, std::uint32_t(value));
}
std::int32_t W8LocationLight::GetAnimN4() const {
    return mPartB ? std::int32_t(LoadU32(mBlock + kAnimN4)) : 0;
}
void W8LocationLight::SetAnimN4(std::int32_t value) {
    if (mPartB)
        StoreU32(mBlock + kAnimN4, std::uint32_t(value));
}

int W8LocationLight::GetFrameCount() const {
    return mFrameHead ? int(LoadU32(mBlock + kFrameCount)) : 1;
}

std::uint8_t* W8LocationLight::FrameAt(int frame) const {
    if (!mFirstFrame)
        return nullptr;
    if (frame < 0)
        frame = 0;
    if (frame >= GetFrameCount())
        return nullptr;
    return mFirstFrame + std::size_t(frame) * kFrameSize;
}

W8Placement W8LocationLight::GetFrame(int frame) const {
    const std::uint8_t* p = FrameAt(frame);
    if (p)
        return LoadPlacement(p);
    W8Placement placement;
    placement.vPos = GetPosition();
    return placement;
}

void W8LocationLight::SetFrame(int frame, const W8Placement& placement) {
    if (std::uint8_t* p = FrameAt(frame)) {
        StorePlacement(p, placement);
        if (frame <= 0)
            StoreVec3(mBlock + kPosition, placement.vPos);
    }
}

vl::Vec3 W8LocationLight::GetFramePosition(int frame) const {
    const std::uint8_t* p = FrameAt(frame);
    return p ? LoadVec3(p) : GetPosition();
}

std::wstring W8LocationLight::FormatPosition() const {
    vl::Vec3 p = GetFramePosition(-1);
    ScalePointToEditUnits(p, kLightEntityKind);
    return FormatVec(p);
}

void W8LocationLight::Move(vl::Vec3 delta, int frame) {
    if (!mBlock)
        return;
    if (!mFirstFrame) {
        StoreVec3(mBlock + kPosition, GetPosition() + delta);
        return;
    }
    const int count = GetFrameCount();
    for (int i = 0; i < count; ++i) {
        if (frame >= 0 && i != frame)
            continue;
        std::uint8_t* p = mFirstFrame + std::size_t(i) * kFrameSize;
        StoreVec3(p, LoadVec3(p) + delta);
    }
    if (count > 0)
        StoreVec3(mBlock + kPosition, LoadVec3(mFirstFrame));
}

void W8LocationLight::MoveTo(float x, float y, float z) {
    Move(vl::Vec3{x, y, z} - GetFramePosition(-1), -1);
}

bool W8LocationLight::AddAnimation() {
    if (!mBlock || mPartB)
        return false;
    MakeOwned();
    StoreU32(mBlock + kFlags, LoadU32(mBlock + kFlags) | kFlagAnimated);
    // The block ends after part A here (a cleared flag may have left old bytes beyond it).
    mSize = kPartSize;
    InsertBytes(kPartB, DefaultAnimationPart());
    Reindex();
    return true;
}

bool W8LocationLight::RemoveAnimation() {
    if (!mPartB)
        return false;
    MakeOwned();
    StoreU32(mBlock + kFlags, LoadU32(mBlock + kFlags) & ~kFlagAnimated);
    Reindex();
    return true;
}

bool W8LocationLight::AddFrames() {
    if (!mPartB || mFrameHead)
        return false;
    MakeOwned();
    StoreU32(mBlock + kAnimFlags, LoadU32(mBlock + kAnimFlags) | kAnimFlagFrames);
    std::vector<std::uint8_t> head(kFrames - kFrameHead + kFrameSize, 0);
    head[1] = 1;
    StoreF32(head.data() + 2, 0.0f);
    StoreF32(head.data() + 6, 1.0f);
    StoreU32(head.data() + 10, 1);
    W8Placement first;
    first.vPos = GetPosition();
    StorePlacement(head.data() + 14, first);
    mSize = kFrameHead;
    InsertBytes(kFrameHead, head);
    Reindex();
    return true;
}

bool W8LocationLight::RemoveFrames() {
    if (!mFrameHead)
        return false;
    MakeOwned();
    StoreU32(mBlock + kAnimFlags, LoadU32(mBlock + kAnimFlags) & ~kAnimFlagFrames);
    Reindex();
    return true;
}

void W8LocationLight::SetFrameCountFields(std::int32_t count) {
    StoreU32(mBlock + kFrameCount, std::uint32_t(count));
    StoreF32(mBlock + kFrameStep, count > 0 ? 1.0f / float(count) : 1.0f);
}

bool W8LocationLight::InsertFrames(int index, int count, int source) {
    if (!mFrameHead || count <= 0)
        return false;
    const int n = GetFrameCount();
    if (index < 0 || index >= n || source >= n || n + count > kMaxFrames)
        return false;
    MakeOwned();
    const std::vector<std::uint8_t> gap(std::size_t(count) * kFrameSize, 0);
    InsertBytes(kFrames + std::size_t(index + 1) * kFrameSize, gap);
    mFrameHead = mBlock + kFrameHead;
    SetFrameCountFields(n + count);
    Reindex();
    const int total = n + count;
    if (source >= 0) {
        const W8Placement copy = GetFrame(source <= index ? source : source + count);
        for (int k = 1; k <= count; ++k)
            StorePlacement(FrameAt(index + k), copy);
        return true;
    }
    const float m = float(count + 1);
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
        const W8Placement first = GetFrame(0);
        for (int k = 1; k <= count; ++k)
            StorePlacement(FrameAt(index + k), first);
    }
    return true;
}

bool W8LocationLight::RemoveFrame(int index) {
    if (!mFrameHead)
        return false;
    const int n = GetFrameCount();
    if (index < 0 || index >= n)
        return false;
    MakeOwned();
    std::uint8_t* at = mFirstFrame + std::size_t(index) * kFrameSize;
    std::memmove(at, at + kFrameSize, std::size_t(n - index - 1) * kFrameSize);
    SetFrameCountFields(n - 1);
    Reindex();
    if (n - 1 > 0)
        StoreVec3(mBlock + kPosition, LoadVec3(mFirstFrame));
    return true;
}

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
    if (!mBlock)
        return cells;
    std::size_t c = 0;
    cells[c++] = vl::FormatW(L"%i", int(GetDynamic()));
    cells[c++] = vl::FormatW(L"%i", int(GetInitiallyActive()));
    cells[c++] = vl::FormatW(L"%i", GetFlags());
    const vl::Vec3 colour = GetColour();
    cells[c++] = vl::FormatW(L"{%.4f, %.4f, %.4f}", double(colour.x), double(colour.y), double(colour.z));
    cells[c++] = vl::FormatW(L"%.4f", double(GetIntensity()));
    cells[c++] = vl::FormatW(L"%.4f", double(GetRadius()));
    if (mPartB) {
        cells[c] = vl::FormatW(L"%i", GetAnimFlags());
        for (int i = 1; i <= 12; ++i)
            cells[c + std::size_t(i)] = vl::FormatW(L"%.4f", double(GetAnimFloat(i)));
        cells[c + 13] = vl::FormatW(L"%i", GetAnimN3());
        cells[c + 14] = vl::FormatW(L"%i", GetAnimN4());
    }
    c += 15;
    if (mFrameHead) {
        cells[c] = vl::FormatW(L"%i", GetFrameCount());
        if (GetFrameCount() > 0) {
            const W8Placement first = GetFrame(0);
            if (first.fRAngle != 0 || first.vRAxis.x != 0 || first.vRAxis.y != 0 || first.vRAxis.z != 0)
                cells[c + 1] = vl::FormatW(L"%.4f", double(first.fRAngle));
        }
    }
    return cells;
}
