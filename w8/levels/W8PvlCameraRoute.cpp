/*
 * Holds a camera route as the raw bytes of its record head plus a vector of key placements, and
 * joins the two into one record again. CopyFrom or SetDefaults fills both parts, the editing
 * methods change them, and GetRecord writes them out. Head fields are read and written in place
 * through a RecordView, so the name, speed and counts have no second copy. Code that changes the
 * number of keys must also call SetKeyCounter and AddRestSize, because GetRecord copies the head
 * as it stands.
 */
#include "w8/levels/W8PvlCameraRoute.h"

#include "app/ValueHelpers.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "w8/levels/FixedTextField.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/PvlRecordWalk.h"

#include <cstring>

using w8rec::LoadPlacement;
using w8rec::StorePlacement;

namespace {

namespace C = W8PvlCameraLayout;

constexpr char kTag[] = "CAME";
constexpr std::uint8_t kKeyTrackKind = 1;
// The speed a new camera starts with, as GetSpeed reads it.
constexpr float kNewFloat = 15.0f;

// A zero axis gives no direction to turn about, so it counts as "no rotation" whatever the angle
// says.
vl::Quat PlacementQuat(const W8Placement& p) {
    if (p.vRAxis.x == 0 && p.vRAxis.y == 0 && p.vRAxis.z == 0)
        return vl::QuaternionIdentity();
    return vl::QuaternionNormalize(vl::QuaternionRotationAxis(p.vRAxis, p.fRAngle));
}

// Stores a unit axis, or a zero axis when the quaternion yields none; PlacementQuat reads that
// back as the identity.
void SetRotation(W8Placement& p, vl::Quat q) {
    q = vl::QuaternionNormalize(q);
    vl::Vec3 axis;
    float angle = 0;
    vl::QuaternionToAxisAngle(q, axis, angle);
    const float length = vl::Vec3Length(axis);
    p.vRAxis = length > 0 ? axis * (1.0f / length) : vl::Vec3{};
    p.fRAngle = angle;
}

} // namespace

W8PvlCameraRoute::W8PvlCameraRoute(const std::uint8_t* record, std::size_t available) {
    CopyFrom(record, available);
}

// A null record is a request for a new camera and returns true; a record that cannot be measured
// also ends in the defaults but returns false.
bool W8PvlCameraRoute::CopyFrom(const std::uint8_t* record, std::size_t available) {
    std::wstring why;
    const std::size_t size = record ? pvl::MeasureCamera(record, available, why) : 0;
    if (size == 0) {
        SetDefaults(0);
        return record == nullptr;
    }
    std::memcpy(m_head.data(), record, kHeadSize);
    m_keys.clear();
    // The number of keys comes from the measured size; the head's own count is copied with the
    // other head bytes and not recomputed here.
    const std::size_t n = (size - kHeadSize) / kKeySize;
    for (std::size_t i = 0; i < n; ++i)
        m_keys.push_back(LoadPlacement(record + kHeadSize + kKeySize * i));
    return true;
}

void W8PvlCameraRoute::SetDefaults(int number) {
    m_head.fill(0);
    std::memcpy(m_head.data() + C::kTag.offset, kTag, C::kTag.count);
    // The rest size counts the bytes that follow its own field, here those of a head without keys.
    Head().SetInt(C::kRestSize, std::int64_t(kHeadSize - C::kRestSize.End()));
    Head().SetInt(C::kFlag, 1);
    WriteFixedTextWhole(m_head.data() + C::kName.offset, kNameSize, vl::FormatA("new_camera%.2i", number));
    Head().SetFloat(C::kFloat, kNewFloat);
    m_keys.clear();
    SetKeyCounter(0);
}

std::vector<std::uint8_t> W8PvlCameraRoute::GetRecord() const {
    std::vector<std::uint8_t> out(m_head.begin(), m_head.end());
    out.resize(std::size_t(GetSize()));
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        StorePlacement(out.data() + kHeadSize + kKeySize * i, m_keys[i]);
    return out;
}

std::string W8PvlCameraRoute::GetName() const {
    return ReadFixedText(m_head.data() + C::kName.offset, kNameSize);
}

float W8PvlCameraRoute::GetSpeed() const {
    return HeadView().GetFloat(C::kFloat);
}

void W8PvlCameraRoute::SetSpeed(float speed) {
    Head().SetFloat(C::kFloat, speed);
}

bool W8PvlCameraRoute::SetName(const std::wstring& name) {
    return WriteFixedTextWide(m_head.data() + C::kName.offset, kNameSize, name, vl::GetAnsiCodePage());
}

bool W8PvlCameraRoute::MakeNextName() {
    // The number is raised in a zero-filled copy of at most 19 characters plus the terminator, so
    // a failure leaves the stored name as it was.
    char name[kNameSize] = {};
    const std::string current = GetName();
    std::memcpy(name, current.data(), std::min(current.size(), kNameSize - 1));
    if (!MakeNextNumberedName(name, kNameSize))
        return false;
    return WriteFixedTextWhole(m_head.data() + C::kName.offset, kNameSize, name);
}

std::int32_t W8PvlCameraRoute::GetHeadKeyCount() const {
    return std::int32_t(HeadView().GetInt(C::kKeyCount));
}
float W8PvlCameraRoute::GetHeadKeyStep() const {
    return HeadView().GetFloat(C::kTrackStep);
}
std::int32_t W8PvlCameraRoute::GetRestSize() const {
    return std::int32_t(HeadView().GetInt(C::kRestSize));
}

// Rewrites the whole key track head. The step is the reciprocal of the count, so 4 keys give 0.25;
// with no keys it is 1, which avoids dividing by zero.
void W8PvlCameraRoute::SetKeyCounter(std::int32_t count) {
    RecordView head = Head();
    head.SetInt(C::kTrackByte, 0);
    head.SetInt(C::kTrackKind, kKeyTrackKind);
    head.SetInt(C::kTrackInt, 0);
    head.SetFloat(C::kTrackStep, count > 0 ? 1.0f / float(count) : 1.0f);
    head.SetInt(C::kKeyCount, count);
}

void W8PvlCameraRoute::AddRestSize(std::int32_t delta) {
    Head().SetInt(C::kRestSize, std::int64_t(GetRestSize()) + delta);
}

// With keyCount 5 the two end keys are set first and InsertKeys then adds 3 between them, at 1/4,
// 1/2 and 3/4 of the way. A keyCount below 3 leaves just the two.
void W8PvlCameraRoute::InitFromTwoPoints(int keyCount, vl::Vec3 first, vl::Vec3 last) {
    const auto before = std::int32_t(m_keys.size());
    m_keys.assign(2, W8Placement{});
    m_keys[0].vPos = first;
    m_keys[1].vPos = last;
    SetKeyCounter(2);
    // The rest size follows the keys actually held, so a route that had keys before stays consistent.
    AddRestSize(std::int32_t(kKeySize) * (2 - before));
    if (keyCount >= 3)
        InsertKeys(0, keyCount - 2);
}

void W8PvlCameraRoute::InsertKeys(int after, int count) {
    const int n = int(m_keys.size());
    if (after < 0 || after >= n || count <= 0)
        return;
    // The partner key is the next one, or the previous one when after is the last key. A lone key
    // is its own partner, and the new keys are then plain copies of it.
    const int other = std::max(after + 1 < n ? after + 1 : after - 1, 0);
    const W8Placement a = m_keys[std::size_t(after)];
    std::vector<W8Placement> added(std::size_t(count), a);
    if (other != after) {
        const W8Placement& lo = m_keys[std::size_t(std::min(after, other))];
        const W8Placement& hi = m_keys[std::size_t(std::max(after, other))];
        const vl::Quat qa = PlacementQuat(lo), qb = PlacementQuat(hi);
        const float m = float(count + 1);
        // With x at 0 and 30, two keys inserted after the first get t = 1/3 and 2/3, so x = 10 and
        // 20. Inserted after the second they get t = 2 and 3, so x = 60 and 90.
        for (int k = 1; k <= count; ++k) {
            // Between the two keys: count + 1 equal steps. Beyond the last key each new key goes on by the
            // whole last step, as the frames of a moving light do.
            const float t = other > after ? float(k) / m : 1.0f + float(k);
            W8Placement& p = added[std::size_t(k - 1)];
            p.vPos = lo.vPos + (hi.vPos - lo.vPos) * t;
            SetRotation(p, vl::QuaternionSlerp(qa, qb, t));
        }
    }
    m_keys.insert(m_keys.begin() + after + 1, added.begin(), added.end());
    SetKeyCounter(std::int32_t(m_keys.size()));
    AddRestSize(std::int32_t(kKeySize) * count);
}

bool W8PvlCameraRoute::DeleteKey(int index) {
    // An empty route is refused too, by the range check on the index.
    if (m_keys.size() == 1 || index < 0 || std::size_t(index) >= m_keys.size())
        return false;
    m_keys.erase(m_keys.begin() + index);
    SetKeyCounter(std::int32_t(m_keys.size()));
    AddRestSize(-std::int32_t(kKeySize));
    return true;
}
