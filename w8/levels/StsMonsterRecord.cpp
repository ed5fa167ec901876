/*
 * Edits one monster record as raw bytes, growing or shrinking the vector where an optional part
 * sits and keeping the flag or count in front of that part in step. The parts follow one another:
 * fixed part, script block, one more byte from a certain version on, information flag and block,
 * movement block, way points. The offsets of later parts therefore depend on the earlier ones and
 * are worked out afresh in each call. The setters check the record first and leave it untouched
 * when they refuse.
 */
#include "w8/levels/StsMonsterRecord.h"

#include "app/ValueHelpers.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/W8LevelSTS.h"

#include <cstring>

namespace {

namespace Monster = W8StsMonsterLayout;
namespace Script = W8StsMonsterScriptLayout;
namespace Info = W8StsMonsterInfoLayout;
namespace Movement = W8StsMovementLayout;
namespace WayPoint = W8StsWayPointLayout;

// More way points than this are refused.
constexpr std::size_t kMaxWayPoints = 100000;

bool Whole(const std::vector<std::uint8_t>& r) {
    return !r.empty() && W8StsMonsterLength(r.data(), r.size()) == r.size();
}

// The view points into the vector's storage, so it has to be taken again after a Splice, which may
// move the bytes.
RecordView Base(std::vector<std::uint8_t>& r) {
    return RecordView(r.data(), Monster::kSize);
}

std::int64_t Version(const std::vector<std::uint8_t>& r) {
    return RecordView(r.data(), Monster::kSize).GetInt(Monster::kVersion);
}

bool HasScript(const std::vector<std::uint8_t>& r) {
    return RecordView(r.data(), Monster::kSize).GetInt(Monster::kHasScript) == 1;
}

// With a script block and a version that has the extra byte, the flag sits 76 + 1 bytes after the
// fixed part; with neither, it follows the fixed part directly.
std::size_t InfoFlagOffset(const std::vector<std::uint8_t>& r) {
    return Monster::kSize + (HasScript(r) ? Monster::kScriptSize : 0) +
           (Version(r) >= Monster::kUnbornVersion ? 1 : 0);
}

// Reads the flag byte itself, so the record must reach that far; the callers check wholeness and
// version first.
std::size_t MovementOffset(const std::vector<std::uint8_t>& r) {
    const std::size_t flag = InfoFlagOffset(r);
    return flag + 1 + (r[flag] == 1 ? Monster::kInfoSize : 0);
}

void SetPoint(RecordView& view, const RecordField& field, const vl::Vec3& v) {
    view.SetFloat(field, v.x * kStoredScale, 0);
    view.SetFloat(field, v.y * kStoredScale, 1);
    view.SetFloat(field, v.z * kStoredScale, 2);
}

// A positive delta opens a zero-filled gap at the given place, a negative one removes that many
// bytes from there on, and zero does nothing. Offsets up to that place stay good, later ones
// shift.
void Splice(std::vector<std::uint8_t>& r, std::size_t at, std::ptrdiff_t delta) {
    if (delta > 0)
        r.insert(r.begin() + std::ptrdiff_t(at), std::size_t(delta), 0);
    else if (delta < 0)
        r.erase(r.begin() + std::ptrdiff_t(at), r.begin() + std::ptrdiff_t(at) - delta);
}

} // namespace

bool SetStsMonsterScript(std::vector<std::uint8_t>& record, bool present, const std::wstring& name,
                         std::int32_t n1, std::int32_t n2, bool* changed) {
    if (!Whole(record))
        return false;
    const bool had = HasScript(record);
    if (had != present) {
        const std::ptrdiff_t size = std::ptrdiff_t(Script::kSize);
        Splice(record, Monster::kSize, present ? size : -size);
        Base(record).SetInt(Monster::kHasScript, present ? 1 : 0);
    }
    if (changed)
        *changed = had != present;
    if (present) {
        char field[Script::kScript.size] = {};
        WideToNarrow(field, sizeof field, name.c_str()); // a name that does not fit is cut at a character
        RecordView script(record.data() + Monster::kSize, Script::kSize);
        // The whole field is copied, zero tail included, so nothing of a longer earlier name stays
        // behind the new one.
        std::memcpy(record.data() + Monster::kSize + Script::kScript.offset, field, sizeof field);
        script.SetInt(Script::kN1, n1);
        script.SetInt(Script::kN2, n2);
        script.SetInt(Script::kCleared, 0);
    }
    return true;
}

bool SetStsMonsterInfo(std::vector<std::uint8_t>& record, bool present, const vl::Vec3& p1,
                       const vl::Vec3& p2, bool* changed) {
    if (!Whole(record) || Version(record) < Monster::kInfoVersion)
        return false;
    const std::size_t flag = InfoFlagOffset(record);
    const bool had = record[flag] == 1;
    if (had != present) {
        const std::ptrdiff_t size = std::ptrdiff_t(Info::kSize);
        // The splice starts behind the flag byte, so flag still points at it when it is written
        // next.
        Splice(record, flag + 1, present ? size : -size);
        record[flag] = present ? 1 : 0;
    }
    if (changed)
        *changed = had != present;
    if (present) {
        RecordView info(record.data() + flag + 1, Info::kSize);
        info.SetInt(Info::kCleared, 0, 0);
        info.SetInt(Info::kCleared, 0, 1);
        SetPoint(info, Info::kPoint1, p1);
        SetPoint(info, Info::kPoint2, p2);
    }
    return true;
}

bool SetStsMonsterWayPoints(std::vector<std::uint8_t>& record, const std::vector<vl::Vec3>& points,
                            bool* changed) {
    if (!Whole(record) || Version(record) < Monster::kMovementVersion || points.size() > kMaxWayPoints)
        return false;
    const std::size_t block = MovementOffset(record);
    const std::size_t old = std::size_t(
        std::uint32_t(RecordView(record.data() + block, Movement::kSize).GetInt(Movement::kWayPointCount)));
    const std::size_t first = block + Movement::kSize;
    // Just the difference is spliced: going from 2 to 5 points inserts three point sizes, from 5
    // to 2 removes three. The bytes move behind the movement block, so block and first stay right.
    Splice(record, first,
           (std::ptrdiff_t(points.size()) - std::ptrdiff_t(old)) * std::ptrdiff_t(Monster::kWayPointSize));
    RecordView(record.data() + block, Movement::kSize)
        .SetInt(Movement::kWayPointCount, std::int64_t(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        RecordView point(record.data() + first + WayPoint::kSize * i, WayPoint::kSize);
        SetPoint(point, WayPoint::kPosition, points[i]);
    }
    // This compares counts, so points that moved while their number stayed the same report false.
    if (changed)
        *changed = old != points.size();
    return true;
}

// A refused record gives an empty list, the same answer as a record without way points.
std::vector<vl::Vec3> GetStsMonsterWayPoints(const std::vector<std::uint8_t>& record) {
    std::vector<vl::Vec3> points;
    if (!Whole(record) || Version(record) < Monster::kMovementVersion)
        return points;
    const std::size_t block = MovementOffset(record);
    const std::size_t count = std::size_t(
        std::uint32_t(RecordView(record.data() + block, Movement::kSize).GetInt(Movement::kWayPointCount)));
    for (std::size_t i = 0; i < count; ++i) {
        const RecordView point(record.data() + block + Movement::kSize + WayPoint::kSize * i,
                               WayPoint::kSize);
        points.push_back({point.GetFloat(WayPoint::kPosition, 0) / kStoredScale,
                          point.GetFloat(WayPoint::kPosition, 1) / kStoredScale,
                          point.GetFloat(WayPoint::kPosition, 2) / kStoredScale});
    }
    return points;
}
