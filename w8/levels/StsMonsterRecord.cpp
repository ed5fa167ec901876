#include "w8/levels/StsMonsterRecord.h"

#include "app/ValueHelpers.h"
#include "platform/ByteOrder.h"
#include "w8/levels/W8LevelSTS.h"

#include <cstring>

namespace {

constexpr float kStoredScale = 500.0f;

bool Whole(const std::vector<std::uint8_t>& r) {
    return !r.empty() && W8StsMonsterLength(r.data(), r.size()) == r.size();
}

std::int32_t Version(const std::vector<std::uint8_t>& r) {
    return std::int32_t(vl::LoadU32(r.data()));
}

std::size_t InfoFlagOffset(const std::vector<std::uint8_t>& r) {
    return W8StsLayout::kMonsterBase + (r[W8StsLayout::kMonsterHasScript] == 1 ? 76 : 0) +
           (Version(r) >= 5 ? 1 : 0);
}

std::size_t WayBlockOffset(const std::vector<std::uint8_t>& r) {
    const std::size_t flag = InfoFlagOffset(r);
    return flag + 1 + (r[flag] == 1 ? 32 : 0);
}

void PutF(std::uint8_t* p, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    vl::StoreU32(p, bits);
}

void PutPoint(std::uint8_t* p, const vl::Vec3& v) {
    PutF(p, v.x * kStoredScale);
    PutF(p + 4, v.y * kStoredScale);
    PutF(p + 8, v.z * kStoredScale);
}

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
    const bool had = record[W8StsLayout::kMonsterHasScript] == 1;
    if (had != present) {
        Splice(record, W8StsLayout::kMonsterBase, present ? 76 : -76);
        record[W8StsLayout::kMonsterHasScript] = present ? 1 : 0;
    }
    if (changed)
        *changed = had != present;
    if (present) {
        char field[64] = {};
        WideToNarrow(field, sizeof field, name.c_str()); // a name that does not fit is cut at a character
        std::uint8_t* p = record.data() + W8StsLayout::kMonsterBase;
        std::memcpy(p, field, sizeof field);
        vl::StoreU32(p + 64, std::uint32_t(n1));
        vl::StoreU32(p + 68, std::uint32_t(n2));
        vl::StoreU32(p + 72, 0);
    }
    return true;
}

bool SetStsMonsterInfo(std::vector<std::uint8_t>& record, bool present, const vl::Vec3& p1,
                       const vl::Vec3& p2, bool* changed) {
    if (!Whole(record) || Version(record) < 2)
        return false;
    const std::size_t flag = InfoFlagOffset(record);
    const bool had = record[flag] == 1;
    if (had != present) {
        Splice(record, flag + 1, present ? 32 : -32);
        record[flag] = present ? 1 : 0;
    }
    if (changed)
        *changed = had != present;
    if (present) {
        std::uint8_t* p = record.data() + flag + 1;
        vl::StoreU32(p, 0);
        vl::StoreU32(p + 4, 0);
        PutPoint(p + 8, p1);
        PutPoint(p + 20, p2);
    }
    return true;
}

bool SetStsMonsterWayPoints(std::vector<std::uint8_t>& record, const std::vector<vl::Vec3>& points,
                            bool* changed) {
    if (!Whole(record) || Version(record) < 3 || points.size() > 100000)
        return false;
    const std::size_t block = WayBlockOffset(record);
    const std::size_t old = std::size_t(vl::LoadU32(record.data() + block + 13));
    Splice(record, block + 17, (std::ptrdiff_t(points.size()) - std::ptrdiff_t(old)) * 12);
    vl::StoreU32(record.data() + block + 13, std::uint32_t(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        PutPoint(record.data() + block + 17 + 12 * i, points[i]);
    if (changed)
        *changed = old != points.size();
    return true;
}

std::vector<vl::Vec3> GetStsMonsterWayPoints(const std::vector<std::uint8_t>& record) {
    std::vector<vl::Vec3> points;
    if (!Whole(record) || Version(record) < 3)
        return points;
    const std::size_t block = WayBlockOffset(record);
    const std::size_t count = std::size_t(vl::LoadU32(record.data() + block + 13));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = record.data() + block + 17 + 12 * i;
        points.push_back({vl::LoadF32(p) / kStoredScale, vl::LoadF32(p + 4) / kStoredScale,
                          vl::LoadF32(p + 8) / kStoredScale});
    }
    return points;
}
