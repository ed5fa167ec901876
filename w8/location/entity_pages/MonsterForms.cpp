/*
 * Edits raw monster group and monster records held in private byte buffers. The group form patches
 * its fixed-size record in place, and its Apply finishes the bytes that the setters leave alone.
 * The monster form treats its record as a fixed base part followed by optional blocks: SetEntry
 * takes the bytes, Locate finds the blocks, Read turns them into values, and Apply builds a fresh
 * buffer in the same block order. Read gives defaults and Apply does nothing until SetEntry has
 * succeeded once.
 */
#include "w8/location/entity_pages/MonsterForms.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/W8LevelSTS.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>

namespace {

namespace G = W8StsGroupLayout;
namespace M = W8StsMonsterLayout;
namespace Script = W8StsMonsterScriptLayout;
namespace Info = W8StsMonsterInfoLayout;
namespace Movement = W8StsMovementLayout;

// Edited axis -> stored element: x, y (up) and z are stored as x, y, z.
void PutVec3(std::uint8_t* at, const vl::Vec3& v) {
    // Copied bytewise because a field inside a packed record need not be aligned for a float.
    std::memcpy(at, &v.x, 4);
    std::memcpy(at + 4, &v.y, 4);
    std::memcpy(at + 8, &v.z, 4);
}
vl::Vec3 GetVec3(const std::uint8_t* at) {
    vl::Vec3 v;
    std::memcpy(&v.x, at, 4);
    std::memcpy(&v.y, at + 4, 4);
    std::memcpy(&v.z, at + 8, 4);
    return v;
}

} // namespace

float MonsterCoordinates::Clamp(float typed) {
    // NaN is the one value that differs from itself. std::clamp would hand it through, since both
    // of its comparisons come out false; infinities do end up at the limit.
    if (!(typed == typed))
        return 0;
    return std::clamp(typed, -kLimit, kLimit);
}

// ---- the group dialog ----

MonGroupForm::MonGroupForm(Record record, const CW8LevelSTS* sts) : m_record(std::move(record)), m_sts(sts) {
    // Pads a short record with zeros and cuts a long one, so that Unborn and Apply can index the
    // last byte without a check.
    m_record.resize(G::kSize, 0);
}

std::int32_t MonGroupForm::MonsterKind() const {
    return std::int32_t(RecordView(m_record.data(), m_record.size()).GetInt(G::kType));
}

void MonGroupForm::SetMonsterKind(std::int32_t monster) {
    RecordView(m_record.data(), m_record.size()).SetInt(G::kType, monster);
}

std::wstring MonGroupForm::MonsterName() const {
    const std::int32_t monster = MonsterKind();
    return monster < 0 ? LoadResString(kIdsNone) : GetEntityName(monster, kEntityMonster);
}

float MonGroupForm::Coordinate(int axis) const {
    // An axis outside 0 to 2 is pulled to the nearest one, so axis 7 reads z. A stored 1000 shows
    // as 2.
    return RecordView(m_record.data(), m_record.size()).GetFloat(G::kPosition, std::clamp(axis, 0, 2)) /
           kStoredScale;
}

float MonGroupForm::SetCoordinate(int axis, float typed) {
    const float value = MonsterCoordinates::Clamp(typed);
    // Typing 6000 keeps 5000 and stores 2500000; the returned 5000 lets the caller show what was
    // really kept.
    RecordView(m_record.data(), m_record.size())
        .SetFloat(G::kPosition, value * kStoredScale, std::clamp(axis, 0, 2));
    return value;
}

std::int32_t MonGroupForm::Relation(int slot) const {
    const RecordView view(m_record.data(), m_record.size());
    // Slot 1 is subordinate element 0 and slot 4 is element 3, hence the shift by one.
    return std::int32_t(slot == 0 ? view.GetInt(G::kChief) : view.GetInt(G::kSubordinates, slot - 1));
}

void MonGroupForm::SetRelation(int slot, std::int32_t groupId) {
    // Slot 5 would otherwise write subordinate element 4, past the four the record has.
    if (slot < 0 || slot >= kRelationSlots)
        return;
    RecordView view(m_record.data(), m_record.size());
    if (slot == 0)
        view.SetInt(G::kChief, groupId);
    else
        view.SetInt(G::kSubordinates, groupId, slot - 1);
}

std::wstring MonGroupForm::RelationText(int slot) const {
    if (!m_sts)
        return {};
    const std::wstring text = m_sts->GetMonsterGroupText(Relation(slot));
    return text.empty() ? LoadResString(kIdsNone) : text;
}

bool MonGroupForm::Unborn() const {
    // The flag is the record's last byte. Any nonzero value counts as set, while Apply writes just
    // 0 or 1.
    return m_record[G::kSize - 1] != 0;
}

void MonGroupForm::Apply(bool unborn) {
    // Twelve bytes are the three floats. SetCoordinate changes the first position alone, so the
    // two can differ until this runs.
    std::memcpy(m_record.data() + G::kPosition2.offset, m_record.data() + G::kPosition.offset, 12);
    m_record[G::kSize - 1] = unborn ? 1 : 0;
}

// ---- the monster dialog ----

bool MonsterForm::SetEntry(const std::uint8_t* data, std::size_t size) {
    // The length comes from the blocks themselves, so bytes after the record are left out. On a
    // zero length the record held before stays as it was.
    const std::size_t length = W8StsMonsterLength(data, size);
    if (length == 0)
        return false;
    m_record.assign(data, data + length);
    return true;
}

int MonsterForm::Version() const {
    return m_record.size() < M::kSize ? 0
                                      : int(RecordView(m_record.data(), m_record.size()).GetInt(M::kVersion));
}

// The version tests use "at least", so a block stays part of all later versions. Locate asks the
// same questions, which keeps the shown fields and the parsed blocks in agreement.
bool MonsterForm::HasUnborn() const {
    return Version() >= M::kUnbornVersion;
}
bool MonsterForm::HasSecondCoordinates() const {
    // True means that the record has the flag byte for the second coordinates, not that the points
    // follow it; hasSecond in the values tells that.
    return Version() >= M::kInfoVersion;
}
bool MonsterForm::HasMovement() const {
    return Version() >= M::kMovementVersion;
}
bool MonsterForm::HasUnknownValues() const {
    return Version() >= M::kVectorVersion;
}
bool MonsterForm::HasStopAndFace() const {
    return Version() >= M::kStopAndFaceVersion;
}
bool MonsterForm::HasFlag4() const {
    return Version() >= M::kFlag4Version;
}

MonsterForm::Blocks MonsterForm::Locate() const {
    // The record's length was checked when it was taken, so every block lies inside it.
    Blocks b;
    // Offsets count from the record's start, where the base part lies, so 0 can stand for an
    // absent block. The blocks have to be walked in stored order, because each one's place depends
    // on the sizes before it.
    std::size_t at = M::kSize;
    if (m_record[M::kHasScript.offset] == 1) {
        b.script = at;
        at += Script::kSize;
    }
    if (HasUnborn())
        b.unborn = at++;
    if (HasSecondCoordinates()) {
        b.info = at;
        // The flag byte takes its place even when no points follow it.
        at += 1 + (m_record[at] == 1 ? Info::kSize : 0);
    }
    if (HasMovement()) {
        b.movement = at;
        // The count has to be read before stepping on, as it sizes the way point list right behind
        // the movement block.
        b.wayPointCount = int(vl::LoadU32(m_record.data() + at + Movement::kWayPointCount.offset));
        at += Movement::kSize;
        b.wayPoints = at;
        at += std::size_t(b.wayPointCount) * W8StsWayPointLayout::kSize;
    }
    if (HasUnknownValues()) {
        b.vector = at;
        at += M::kVectorSize;
    }
    if (HasStopAndFace())
        b.stop = at++;
    if (HasFlag4())
        b.flag4 = at++;
    b.end = at;
    return b;
}

MonsterEntryValues MonsterForm::Read() const {
    MonsterEntryValues v;
    if (m_record.size() < M::kSize)
        return v;
    const RecordView base(m_record.data(), M::kSize);
    const Blocks b = Locate();
    v.monster = std::int32_t(base.GetInt(M::kType));
    v.attitude = int(base.GetInt(M::kInitialAttitude));
    v.position = GetVec3(m_record.data() + M::kPosition.offset);
    v.hasScript = b.script != 0;
    if (v.hasScript) {
        const RecordView script(m_record.data() + b.script, Script::kSize);
        v.script = script.GetNarrow(Script::kScript);
        v.n1 = std::int32_t(script.GetInt(Script::kN1));
        v.n2 = std::int32_t(script.GetInt(Script::kN2));
    }
    if (b.unborn)
        v.unborn = m_record[b.unborn] != 0;
    // Both tests are needed: the version may lack the block, or its flag may be off. The points
    // start one byte on, after the flag.
    if (b.info && m_record[b.info] == 1) {
        v.hasSecond = true;
        v.pointA = GetVec3(m_record.data() + b.info + 1 + Info::kPoint1.offset);
        v.pointB = GetVec3(m_record.data() + b.info + 1 + Info::kPoint2.offset);
    }
    if (b.movement) {
        const RecordView movement(m_record.data() + b.movement, Movement::kSize);
        // The narrowing restores the sign, so a stored 255 reads as -1; Apply turns -1 back into
        // 255.
        v.ch2 = int(std::int8_t(movement.GetInt(Movement::kCh2)));
        v.flag1 = movement.GetInt(Movement::kFlags, 0) != 0;
        v.flag2 = movement.GetInt(Movement::kFlags, 1) != 0;
        v.bt2 = int(movement.GetInt(Movement::kBt2));
        // The stride of 12 has to match the way point size with which Locate steps over this list.
        for (int i = 0; i < b.wayPointCount; ++i)
            v.wayPoints.push_back(GetVec3(m_record.data() + b.wayPoints + std::size_t(i) * 12));
    }
    if (b.vector)
        std::memcpy(v.unknown, m_record.data() + b.vector, sizeof v.unknown);
    if (b.stop)
        v.stopAndFace = m_record[b.stop] != 0;
    if (b.flag4)
        v.flag4 = m_record[b.flag4] != 0;
    return v;
}

void MonsterForm::Apply(const MonsterEntryValues& v) {
    if (m_record.size() < M::kSize)
        return;
    // These offsets belong to the old record, which therefore stays untouched until the last line.
    // Copying its base part also keeps the version, which decides the blocks written below.
    const Blocks b = Locate();
    Record next(m_record.begin(), m_record.begin() + std::ptrdiff_t(M::kSize));
    RecordView base(next.data(), next.size());
    base.SetInt(M::kType, v.monster);
    base.SetInt(M::kInitialAttitude, v.attitude);
    PutVec3(next.data() + M::kPosition.offset, v.position);
    // Has to agree with the script block appended below, or Locate would misplace all later
    // blocks.
    base.SetInt(M::kHasScript, v.hasScript ? 1 : 0);
    const auto append = [&next](const std::uint8_t* data, std::size_t size) {
        next.insert(next.end(), data, data + size);
    };
    if (v.hasScript) {
        // A new script starts from zeros; an existing one starts from its old bytes, which keeps
        // what is not set here.
        std::uint8_t block[Script::kSize] = {};
        if (b.script)
            std::memcpy(block, m_record.data() + b.script, Script::kSize);
        RecordView script(block, Script::kSize);
        script.SetNarrow(Script::kScript, v.script);
        script.SetInt(Script::kN1, v.n1);
        script.SetInt(Script::kN2, v.n2);
        script.SetInt(Script::kCleared, 0);
        append(block, Script::kSize);
    }
    // The test is on the block, not the value: a value for a block that the version lacks is
    // dropped.
    if (b.unborn)
        next.push_back(v.unborn ? 1 : 0);
    if (b.info) {
        next.push_back(v.hasSecond ? 1 : 0);
        if (v.hasSecond) {
            std::uint8_t block[Info::kSize] = {};
            PutVec3(block + Info::kPoint1.offset, v.pointA);
            PutVec3(block + Info::kPoint2.offset, v.pointB);
            append(block, Info::kSize);
        }
    }
    if (b.movement) {
        std::uint8_t block[Movement::kSize];
        std::memcpy(block, m_record.data() + b.movement, Movement::kSize);
        RecordView movement(block, Movement::kSize);
        movement.SetInt(Movement::kCh2, std::uint8_t(v.ch2));
        movement.SetInt(Movement::kFlags, v.flag1 ? 1 : 0, 0);
        movement.SetInt(Movement::kFlags, v.flag2 ? 1 : 0, 1);
        movement.SetInt(Movement::kBt2, std::uint8_t(v.bt2));
        // Three way points give a count of 3 and 36 bytes after the block; the two must match for
        // Locate to find what follows.
        movement.SetInt(Movement::kWayPointCount, std::int64_t(v.wayPoints.size()));
        append(block, Movement::kSize);
        for (const vl::Vec3& point : v.wayPoints) {
            std::uint8_t bytes[12];
            PutVec3(bytes, point);
            append(bytes, 12);
        }
    }
    if (b.vector)
        append(reinterpret_cast<const std::uint8_t*>(v.unknown), sizeof v.unknown);
    if (b.stop)
        next.push_back(v.stopAndFace ? 1 : 0);
    if (b.flag4)
        next.push_back(v.flag4 ? 1 : 0);
    m_record = std::move(next);
}

std::wstring MonsterForm::ShownScript(const std::string& stored) {
    if (stored.empty())
        return LoadResString(kIdsNone);
    std::wstring name = vl::AnsiToWide(stored);
    // The length includes the dot: "orc.msf" loses its four last characters, while "orc.camp" has
    // five there and stays whole.
    if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos && name.size() - dot <= 4)
        name.erase(dot);
    for (wchar_t& c : name)
        c = wchar_t(std::towlower(wint_t(c)));
    return name;
}

std::string MonsterForm::StoredScript(const std::wstring& shown) {
    if (shown.empty() || shown == LoadResString(kIdsNone))
        return {};
    std::wstring lower = shown;
    for (wchar_t& c : lower)
        c = wchar_t(std::towlower(wint_t(c)));
    std::string narrow;
    // "Orc" becomes "orc.msf", which ShownScript turns back into "orc".
    vl::WideToNarrowCp(lower + L".msf", vl::GetAnsiCodePage(), narrow);
    return narrow;
}
