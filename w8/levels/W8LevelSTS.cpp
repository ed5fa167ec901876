#include "w8/levels/W8LevelSTS.h"

#include "app/ValueHelpers.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "w8/levels/LevelCatalogue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace W8StsLayout;

namespace {

// One edited unit is 500 stored units for monsters, items, cubes and generators.
constexpr float kStoredScale = 500.0f;
constexpr std::int32_t kLootCountLimit = 100000;

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::int32_t I32At(const std::uint8_t* p) {
    return std::int32_t(vl::LoadU32(p));
}

} // namespace

std::size_t W8StsMonsterLength(const std::uint8_t* data, std::size_t size) {
    if (!data || size < kMonsterBase)
        return 0;
    const std::int32_t version = I32At(data);
    std::size_t length = kMonsterBase;
    if (data[kMonsterHasScript] == 1)
        length += 76;
    if (version >= 5)
        length += 1;
    if (version >= 2) {
        if (length + 1 > size)
            return 0;
        const bool info = data[length] == 1;
        length += 1 + (info ? 32 : 0);
    }
    if (version >= 3) {
        if (length + 17 > size)
            return 0;
        const std::int32_t wayPoints = I32At(data + length + 13);
        length += 17;
        if (wayPoints < 0 || std::uint64_t(wayPoints) * 12 > size - length)
            return 0;
        length += 12 * std::size_t(wayPoints);
    }
    if (version >= 4)
        length += 12;
    if (version >= 6)
        length += 1;
    if (version >= 7)
        length += 1;
    return length <= size ? length : 0;
}

std::vector<std::uint8_t> InitStsMonsterRecord(bool withBlocks) {
    std::vector<std::uint8_t> r(withBlocks ? 1103 : kMonsterBase, 0);
    auto i32 = [&](std::size_t o, std::int32_t v) { vl::StoreU32(r.data() + o, std::uint32_t(v)); };
    auto f32 = [&](std::size_t o, float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        vl::StoreU32(r.data() + o, bits);
    };
    i32(0, 7);
    i32(4, 1061);
    r[28] = 1;
    r[30] = 1;
    i32(47, 10);
    i32(51, 10);
    i32(55, 100);
    i32(59, 100);
    f32(79, 0.5f);
    f32(87, 1.2f);
    f32(591, 10.0f);
    vl::StoreU16(r.data() + 595, 30);
    f32(599, 1.0f);
    f32(702, 0.001f);
    r[897] = r[899] = r[900] = 1;
    if (withBlocks) {
        // Unborn byte at 1070, info flag at 1071, then the 17-byte block whose second byte is 255.
        r[1073] = 255;
    }
    return r;
}

std::vector<std::uint8_t> InitPathConditionsRecord() {
    std::vector<std::uint8_t> r(kPathConditionsSize, 0);
    const std::pair<std::size_t, std::int32_t> values[] = {{128, 2},  {132, 1},  {136, 1},
                                                           {149, -1}, {153, -1}, {157, 6}};
    for (const auto& [offset, value] : values)
        vl::StoreU32(r.data() + offset, std::uint32_t(value));
    return r;
}

// ---- raw access ----

std::int32_t CW8LevelSTS::ReadI32(std::size_t offset) const {
    return offset + 4 <= mImage.size() ? I32At(mImage.data() + offset) : 0;
}

float CW8LevelSTS::ReadF32(std::size_t offset) const {
    return offset + 4 <= mImage.size() ? vl::LoadF32(mImage.data() + offset) : 0.0f;
}

vl::Vec3 CW8LevelSTS::ReadVec3(std::size_t offset) const {
    return {ReadF32(offset), ReadF32(offset + 4), ReadF32(offset + 8)};
}

void CW8LevelSTS::PutI32(std::size_t offset, std::int32_t v) {
    vl::StoreU32(mImage.data() + offset, std::uint32_t(v));
}

void CW8LevelSTS::PutF32(std::size_t offset, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    vl::StoreU32(mImage.data() + offset, bits);
}

void CW8LevelSTS::PutVec3(std::size_t offset, const vl::Vec3& v) {
    PutF32(offset, v.x);
    PutF32(offset + 4, v.y);
    PutF32(offset + 8, v.z);
}

void CW8LevelSTS::AddPayload(int chunk, std::int64_t delta) {
    const std::size_t c = ChunkOffset(chunk);
    PutI32(c + 6, std::int32_t(ReadI32(c + 6) + delta));
}

void CW8LevelSTS::InsertBytes(std::size_t offset, const std::uint8_t* data, std::size_t size) {
    if (data)
        mImage.insert(mImage.begin() + std::ptrdiff_t(offset), data, data + size);
    else
        mImage.insert(mImage.begin() + std::ptrdiff_t(offset), size, 0);
}

void CW8LevelSTS::EraseBytes(std::size_t offset, std::size_t size) {
    mImage.erase(mImage.begin() + std::ptrdiff_t(offset), mImage.begin() + std::ptrdiff_t(offset + size));
}

std::string CW8LevelSTS::ReadName(std::size_t offset, std::size_t fieldSize) const {
    const char* p = reinterpret_cast<const char*>(mImage.data() + offset);
    return std::string(p, strnlen(p, fieldSize));
}

void CW8LevelSTS::WriteName(std::size_t offset, std::size_t fieldSize, const std::string& name) {
    // The field keeps its terminator: a longer name is cut to the field's bytes.
    std::memset(mImage.data() + offset, 0, fieldSize);
    std::memcpy(mImage.data() + offset, name.data(), std::min(name.size(), fieldSize - 1));
}

std::size_t CW8LevelSTS::ChunkOffset(int chunk) const {
    std::size_t c = kHeaderSize;
    for (int k = 1; k < chunk; ++k)
        c += kChunkHead + std::size_t(ReadI32(c + 6));
    return c;
}

int CW8LevelSTS::GroupCount() const {
    return FixedCount(kGroupChunk);
}
int CW8LevelSTS::MonsterCount() const {
    return ReadI32(ChunkOffset(2) + 14);
}
int CW8LevelSTS::ItemCount() const {
    return FixedCount(kItemChunk);
}
int CW8LevelSTS::CubeCount() const {
    return FixedCount(kCubeChunk);
}
int CW8LevelSTS::MongenCount() const {
    return FixedCount(kMongenChunk);
}
int CW8LevelSTS::ObjectRecordCount() const {
    return ReadI32(ChunkOffset(6) + 14);
}
int CW8LevelSTS::ObjectEntryCount() const {
    return ReadI32(ChunkOffset(7) + 14);
}

std::size_t CW8LevelSTS::GroupOffset(int index) const {
    return FixedOffset(kGroupChunk, index);
}
std::size_t CW8LevelSTS::ItemOffset(int index) const {
    return FixedOffset(kItemChunk, index);
}
std::size_t CW8LevelSTS::CubeOffset(int index) const {
    return FixedOffset(kCubeChunk, index);
}
std::size_t CW8LevelSTS::CubeExtraOffset(int index) const {
    return CubeOffset(CubeCount()) + 8 + kCubeExtraSize * std::size_t(index);
}
std::size_t CW8LevelSTS::MongenOffset(int index) const {
    return FixedOffset(kMongenChunk, index);
}

std::size_t CW8LevelSTS::MonsterEnd() const {
    const std::size_t c = ChunkOffset(2);
    return c + kChunkHead + std::size_t(ReadI32(c + 6));
}

std::size_t CW8LevelSTS::MonsterOffset(int position, std::size_t* length) const {
    const int count = MonsterCount();
    if (position < 0 || position >= count)
        return 0;
    const std::size_t end = MonsterEnd();
    std::size_t o = GroupOffset(GroupCount());
    for (int i = 0;; ++i) {
        const std::size_t len = W8StsMonsterLength(mImage.data() + o, end - o);
        if (len == 0)
            return 0;
        if (i == position) {
            if (length)
                *length = len;
            return o;
        }
        o += len;
    }
}

template <typename F> void CW8LevelSTS::ForEachMonster(F f) const {
    const int count = MonsterCount();
    const std::size_t end = MonsterEnd();
    std::size_t o = GroupOffset(GroupCount());
    for (int i = 0; i < count; ++i) {
        const std::size_t len = W8StsMonsterLength(mImage.data() + o, end - o);
        if (len == 0)
            return;
        f(i, o, len);
        o += len;
    }
}

// ---- parse ----

bool CW8LevelSTS::Parse() {
    vl::ByteCursor in(mImage.data(), mImage.size(), L"STS file");
    std::size_t chunkStart[8] = {};
    std::size_t chunkEnd[8] = {};
    in.Seek(kHeaderSize);
    for (int k = 1; k <= 7 && in.Ok(); ++k) {
        if (k == 7 && in.Remaining() == 0) {
            // Older files end after the path conditions: an empty loot chunk stands in for the missing one.
            const std::uint8_t empty[18] = {0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
            mImage.insert(mImage.end(), empty, empty + sizeof empty);
            in = vl::ByteCursor(mImage.data(), mImage.size(), L"STS file");
            in.Seek(chunkEnd[6]);
        }
        chunkStart[k] = in.Offset();
        std::int32_t payload = 0;
        in.Skip(6);
        in.ReadI32(payload);
        if (in.Ok() && payload < 0)
            in.Fail(L"An STS chunk gives a negative size.");
        if (in.Ok())
            in.Skip(std::size_t(payload));
        chunkEnd[k] = in.Offset();
    }
    auto need = [&](bool ok, const wchar_t* what) {
        if (in.Ok() && !ok)
            in.Fail(what);
    };
    auto countFits = [&](std::size_t countAt, std::size_t first, std::size_t size, int k) {
        const std::int32_t n = ReadI32(countAt);
        return n >= 0 && first <= chunkEnd[k] && std::uint64_t(n) * size <= chunkEnd[k] - first;
    };
    if (in.Ok()) {
        need(chunkEnd[1] - chunkStart[1] >= 26, L"The STS id counters are cut short.");
        const std::size_t c2 = chunkStart[2];
        need(chunkEnd[2] - c2 >= 18 && countFits(c2 + 10, c2 + 18, kGroupSize, 2) && ReadI32(c2 + 14) >= 0,
             L"The STS monster groups do not fit their chunk.");
        if (in.Ok()) {
            std::size_t o = c2 + 18 + kGroupSize * std::size_t(ReadI32(c2 + 10));
            for (std::int32_t i = 0, n = ReadI32(c2 + 14); i < n && in.Ok(); ++i) {
                const std::size_t len = W8StsMonsterLength(mImage.data() + o, chunkEnd[2] - o);
                need(len != 0, L"An STS monster record runs past its chunk.");
                o += len;
            }
        }
        const std::size_t c3 = chunkStart[3];
        need(chunkEnd[3] - c3 >= 14 && countFits(c3 + 10, c3 + 14, kItemSize, 3),
             L"The STS items do not fit their chunk.");
        const std::size_t c4 = chunkStart[4];
        bool cubes = chunkEnd[4] - c4 >= 22 && countFits(c4 + 18, c4 + 22, kCubeSize, 4);
        if (cubes) {
            const std::size_t head = c4 + 22 + kCubeSize * std::size_t(ReadI32(c4 + 18));
            cubes = chunkEnd[4] - head >= 8 && ReadI32(head + 4) == ReadI32(c4 + 18) &&
                    countFits(head + 4, head + 8, kCubeExtraSize, 4);
        }
        need(cubes, L"The STS cubes and their companions do not fit their chunk or disagree in number.");
        const std::size_t c5 = chunkStart[5];
        need(chunkEnd[5] - c5 >= kMongenSettingsSize &&
                 countFits(c5 + 33, c5 + kMongenSettingsSize, kMongenSize, 5),
             L"The STS monster generators do not fit their chunk.");
        const std::size_t c6 = chunkStart[6];
        need(chunkEnd[6] - c6 >= 22 && countFits(c6 + 14, c6 + 22, kPathConditionsSize, 6),
             L"The STS path conditions do not fit their chunk.");
        const std::size_t c7 = chunkStart[7];
        need(chunkEnd[7] - c7 >= 18, L"The STS loot chunk is cut short.");
        if (in.Ok() && !countFits(c7 + 14, c7 + 18, kLootEntrySize, 7)) {
            // An impossible loot count empties the chunk, as the game store's repair does.
            PutI32(c7 + 14, kLootCountLimit + 1);
            RepairLootChunk();
        }
    }
    if (!in.Ok()) {
        mError = in.Error();
        return false;
    }
    return RenumberIds();
}

bool CW8LevelSTS::RepairLootChunk() {
    const std::size_t c = ChunkOffset(7);
    const std::int32_t count = ReadI32(c + 14);
    if (count >= 0 && count <= kLootCountLimit)
        return false;
    PutI32(c + 6, 8);
    PutI32(c + 10, 1);
    PutI32(c + 14, 0);
    return true;
}

bool CW8LevelSTS::RenumberIds() {
    // Every id is worked out in 64 bits: a file whose counters and ids do not renumber within 32 bits is
    // refused rather than given wrapped numbers.
    bool fits = true;
    auto put = [&](std::size_t at, std::int64_t v) {
        if (v < INT32_MIN || v > INT32_MAX)
            fits = false;
        else
            PutI32(at, std::int32_t(v));
    };
    auto shift = [&](std::size_t at, std::int64_t delta) { put(at, std::int64_t(ReadI32(at)) + delta); };
    const std::vector<std::uint8_t> original = mImage;

    const std::size_t c1 = ChunkOffset(1);
    const int items = ItemCount(), groups = GroupCount();
    for (int k = 0; k < items; ++k)
        PutI32(ItemOffset(k), k + 1);
    put(c1 + 22, std::int64_t(items) + 1);

    const std::int64_t n = ReadI32(c1 + 14);
    const std::int64_t m = ReadI32(c1 + 18);
    auto links = [&](auto f) {
        for (int g = 0; g < groups; ++g) {
            const std::size_t o = GroupOffset(g);
            f(o + kGroupChief);
            for (int s = 0; s < 4; ++s)
                f(o + kGroupSubs + 4 * std::size_t(s));
        }
    };
    std::int64_t expected = n;
    for (int g = 0; g < groups && fits; ++g, ++expected) {
        const std::size_t o = GroupOffset(g);
        const std::int32_t old = ReadI32(o + kGroupId);
        if (old == expected)
            continue;
        links([&](std::size_t at) {
            if (ReadI32(at) == old)
                put(at, expected);
        });
        ForEachMonster([&](int, std::size_t mo, std::size_t) {
            if (ReadI32(mo + kMonsterGroup) == old)
                put(mo + kMonsterGroup, expected);
        });
        put(o + kGroupId, expected);
    }
    expected = m;
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        const std::int32_t old = ReadI32(mo + kMonsterId);
        if (old != expected) {
            if (const std::size_t g = FindMonsterGroup(ReadI32(mo + kMonsterGroup)))
                if (ReadI32(g + kGroupLeader) == old)
                    put(g + kGroupLeader, expected);
            put(mo + kMonsterId, expected);
        }
        ++expected;
    });
    const std::int64_t groupShift = n - 1, monsterShift = m - 1;
    for (int g = 0; g < groups; ++g)
        if (ReadI32(GroupOffset(g) + kGroupId) >= n)
            shift(GroupOffset(g) + kGroupId, -groupShift);
    links([&](std::size_t at) {
        if (ReadI32(at) >= n)
            shift(at, -groupShift);
    });
    for (int g = 0; g < groups; ++g)
        if (ReadI32(GroupOffset(g) + kGroupLeader) >= m)
            shift(GroupOffset(g) + kGroupLeader, -monsterShift);
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        if (ReadI32(mo + kMonsterGroup) >= n)
            shift(mo + kMonsterGroup, -groupShift);
        if (ReadI32(mo + kMonsterId) >= m)
            shift(mo + kMonsterId, -monsterShift);
    });
    if (!fits) {
        mImage = original;
        mError = L"The STS id counters (chunk 1) and the monster group and monster ids (chunk 2) cannot be "
                 L"renumbered within 32 bits.";
        return false;
    }
    PutI32(c1 + 14, groups + 1);
    PutI32(c1 + 18, MonsterCount() + 1);
    for (int g = 0; g < groups; ++g) {
        const std::size_t o = GroupOffset(g);
        const std::int32_t id = ReadI32(o + kGroupId);
        std::int32_t members = 0;
        ForEachMonster(
            [&](int, std::size_t mo, std::size_t) { members += ReadI32(mo + kMonsterGroup) == id; });
        PutI32(o + kGroupCount1, members);
        PutI32(o + kGroupCount2, members);
    }
    return true;
}

// ---- object-level operations ----

void CW8LevelSTS::Clear() {
    CW8LevelBase::Clear();
    mDeletingGroup = false;
}

void CW8LevelSTS::CopyFrom(const CW8LevelSTS& other) {
    if (&other == this)
        return;
    Clear();
    if (other.IsEmpty())
        return;
    mImage = other.mImage;
    mHasImage = true;
    mLevelId = other.mLevelId;
    mPath = other.mPath;
}

void CW8LevelSTS::SetLevelId(int level) {
    if (IsEmpty() || ReadI32(28) == level)
        return;
    PutI32(28, level);
    SetModified();
}

bool CW8LevelSTS::SaveAs(CW8GameStore& store, int levelId, bool commitNow) {
    if (BuildLevelFilePath(levelId, false).empty())
        return false;
    SetLevelId(levelId);
    return CW8LevelBase::SaveAs(store, levelId, commitNow);
}

// ---- fixed-size records ----

int CW8LevelSTS::FixedCount(const FixedChunk& chunk) const {
    return ReadI32(ChunkOffset(chunk.chunk) + chunk.countOffset);
}

std::size_t CW8LevelSTS::FixedOffset(const FixedChunk& chunk, int index) const {
    return ChunkOffset(chunk.chunk) + chunk.firstOffset + chunk.recordSize * std::size_t(index);
}

bool CW8LevelSTS::HasFixed(const FixedChunk& chunk, int position) const {
    return !IsEmpty() && position >= 0 && position < FixedCount(chunk);
}

bool CW8LevelSTS::InsertFixed(const FixedChunk& chunk, int position,
                              const std::vector<std::uint8_t>& record) {
    if (IsEmpty() || record.size() != chunk.recordSize)
        return false;
    const std::int32_t count = FixedCount(chunk);
    if (position < 0 || position > count || count >= kMaxRecords)
        return false;
    InsertBytes(FixedOffset(chunk, position), record.data(), chunk.recordSize);
    PutI32(ChunkOffset(chunk.chunk) + chunk.countOffset, count + 1);
    AddPayload(chunk.chunk, std::int64_t(chunk.recordSize));
    SetModified();
    return true;
}

bool CW8LevelSTS::DeleteFixed(const FixedChunk& chunk, int position) {
    if (!HasFixed(chunk, position))
        return false;
    const std::int32_t count = FixedCount(chunk);
    EraseBytes(FixedOffset(chunk, position), chunk.recordSize);
    PutI32(ChunkOffset(chunk.chunk) + chunk.countOffset, count - 1);
    AddPayload(chunk.chunk, -std::int64_t(chunk.recordSize));
    SetModified();
    return true;
}

bool CW8LevelSTS::SetFixed(const FixedChunk& chunk, int position, const std::vector<std::uint8_t>& record) {
    if (record.size() != chunk.recordSize || !HasFixed(chunk, position))
        return false;
    std::memcpy(mImage.data() + FixedOffset(chunk, position), record.data(), chunk.recordSize);
    SetModified();
    return true;
}

namespace {
vl::Vec3 Plus(const vl::Vec3& a, const vl::Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
} // namespace

bool CW8LevelSTS::MoveFixed(const FixedChunk& chunk, int position, const vl::Vec3& delta) {
    if (!HasFixed(chunk, position))
        return false;
    return SetFixedPosition(chunk, position,
                            Plus(ReadVec3(FixedOffset(chunk, position) + chunk.positionOffset), delta));
}

bool CW8LevelSTS::SetFixedPosition(const FixedChunk& chunk, int position, const vl::Vec3& point) {
    if (!HasFixed(chunk, position))
        return false;
    PutVec3(FixedOffset(chunk, position) + chunk.positionOffset, point);
    SetModified();
    return true;
}

bool CW8LevelSTS::InsertItem(int position, const std::vector<std::uint8_t>& record) {
    const int count = IsEmpty() ? 0 : ItemCount();
    if (IsEmpty() || record.size() != kItemSize || position < 0 || position > count || count >= kMaxRecords)
        return false;
    for (int k = position; k < count; ++k)
        AddI32(ItemOffset(k), 1);
    AddI32(ChunkOffset(1) + 22, 1);
    InsertFixed(kItemChunk, position, record);
    PutI32(ItemOffset(position), position + 1);
    return true;
}

bool CW8LevelSTS::DeleteItem(int position) {
    const int count = IsEmpty() ? 0 : ItemCount();
    if (position < 0 || position >= count)
        return false;
    for (int k = position; k < count; ++k)
        AddI32(ItemOffset(k), -1);
    AddI32(ChunkOffset(1) + 22, -1);
    return DeleteFixed(kItemChunk, position);
}

bool CW8LevelSTS::SetItem(int position, const std::vector<std::uint8_t>& record) {
    return SetFixed(kItemChunk, position, record);
}

bool CW8LevelSTS::MoveItem(int position, const vl::Vec3& delta) {
    return MoveFixed(kItemChunk, position, delta);
}

bool CW8LevelSTS::SetItemPosition(int position, const vl::Vec3& point) {
    return SetFixedPosition(kItemChunk, position, point);
}

bool CW8LevelSTS::InsertCube(int position, const std::vector<std::uint8_t>& record) {
    if (!InsertFixed(kCubeChunk, position, record))
        return false;
    const std::size_t head = CubeOffset(CubeCount());
    InsertBytes(head + 8 + kCubeExtraSize * std::size_t(position), nullptr, kCubeExtraSize);
    AddI32(head + 4, 1);
    AddPayload(4, std::int64_t(kCubeExtraSize));
    return SetCube(position, record);
}

bool CW8LevelSTS::DeleteCube(int position) {
    if (!HasFixed(kCubeChunk, position))
        return false;
    const std::size_t head = CubeOffset(CubeCount());
    EraseBytes(head + 8 + kCubeExtraSize * std::size_t(position), kCubeExtraSize);
    AddI32(head + 4, -1);
    AddPayload(4, -std::int64_t(kCubeExtraSize));
    return DeleteFixed(kCubeChunk, position);
}

bool CW8LevelSTS::SetCube(int position, const std::vector<std::uint8_t>& record) {
    if (!SetFixed(kCubeChunk, position, record))
        return false;
    WriteName(CubeExtraOffset(position), 32, ReadName(CubeOffset(position), 32));
    return true;
}

bool CW8LevelSTS::MoveCube(int position, const vl::Vec3& delta) {
    return MoveFixed(kCubeChunk, position, delta);
}

bool CW8LevelSTS::SetCubePosition(int position, const vl::Vec3& point) {
    return SetFixedPosition(kCubeChunk, position, point);
}

bool CW8LevelSTS::SetCubeSize(int position, float width, float height, float depth) {
    if (!HasFixed(kCubeChunk, position))
        return false;
    const std::size_t o = CubeOffset(position);
    PutVec3(o + kCubeMax, {width / 2 * kStoredScale, height * kStoredScale, depth / 2 * kStoredScale});
    PutVec3(o + kCubeMin, {-width / 2 * kStoredScale, 0.0f, -depth / 2 * kStoredScale});
    SetModified();
    return true;
}

vl::Vec3 CW8LevelSTS::GetCubeExtent(int position) const {
    if (!HasFixed(kCubeChunk, position))
        return {};
    const vl::Vec3 lo = ReadVec3(CubeOffset(position) + kCubeMin),
                   hi = ReadVec3(CubeOffset(position) + kCubeMax);
    return {(hi.x - lo.x) / kStoredScale, (hi.y - lo.y) / kStoredScale, (hi.z - lo.z) / kStoredScale};
}

int CW8LevelSTS::FindCubeByName(const std::string& name) const {
    const int count = IsEmpty() ? 0 : CubeCount();
    for (int k = 0; k < count; ++k)
        if (EqualNoCase(ReadName(CubeOffset(k), 32), name))
            return k;
    return -1;
}

namespace {

// Numbers a 32-byte name field on until found answers false; false when the name would outgrow it.
template <typename Find> bool MakeUniqueName(std::uint8_t* field, Find found) {
    char name[32];
    std::memcpy(name, field, 32);
    name[31] = 0;
    while (found(std::string(name))) {
        if (!MakeNextNumberedName(name, sizeof name))
            return false;
    }
    std::memcpy(field, name, 32);
    return true;
}

} // namespace

bool CW8LevelSTS::MakeUniqueCubeName(std::vector<std::uint8_t>& record) const {
    if (record.size() < kCubeSize)
        return false;
    return MakeUniqueName(record.data(), [this](const std::string& n) { return FindCubeByName(n) >= 0; });
}

bool CW8LevelSTS::InsertMongen(int position, const std::vector<std::uint8_t>& record) {
    return InsertFixed(kMongenChunk, position, record);
}

bool CW8LevelSTS::DeleteMongen(int position) {
    return DeleteFixed(kMongenChunk, position);
}

bool CW8LevelSTS::SetMongen(int position, const std::vector<std::uint8_t>& record) {
    return SetFixed(kMongenChunk, position, record);
}

bool CW8LevelSTS::MoveMongen(int position, const vl::Vec3& delta) {
    return MoveFixed(kMongenChunk, position, delta);
}

bool CW8LevelSTS::SetMongenPosition(int position, const vl::Vec3& point) {
    return SetFixedPosition(kMongenChunk, position, point);
}

bool CW8LevelSTS::SetMongenChunkHead(const std::vector<std::uint8_t>& head) {
    if (IsEmpty() || head.size() != kMongenSettingsSize)
        return false;
    // The payload size and the generator count describe the bytes behind: they stay as the file has them.
    const std::size_t c = ChunkOffset(5);
    const std::int32_t payload = ReadI32(c + 6), count = ReadI32(c + 33);
    std::memcpy(mImage.data() + c, head.data(), kMongenSettingsSize);
    PutI32(c + 6, payload);
    PutI32(c + 33, count);
    SetModified();
    return true;
}

int CW8LevelSTS::FindMongenByName(const std::string& name) const {
    const int count = IsEmpty() ? 0 : MongenCount();
    for (int k = 0; k < count; ++k)
        if (EqualNoCase(ReadName(MongenOffset(k) + kMongenName, 32), name))
            return k;
    return -1;
}

bool CW8LevelSTS::MakeUniqueMongenName(std::vector<std::uint8_t>& record) const {
    if (record.size() < kMongenSize)
        return false;
    return MakeUniqueName(record.data() + kMongenName,
                          [this](const std::string& n) { return FindMongenByName(n) >= 0; });
}

// ---- path conditions and loot assignments ----

std::size_t CW8LevelSTS::FindObjectRecord(const std::string& name) const {
    if (IsEmpty() || name.empty())
        return 0;
    const std::size_t first = ChunkOffset(6) + 22;
    for (int k = 0, n = ObjectRecordCount(); k < n; ++k)
        if (EqualNoCase(ReadName(first + kPathConditionsSize * std::size_t(k), kPathConditionsSize), name))
            return first + kPathConditionsSize * std::size_t(k);
    return 0;
}

bool CW8LevelSTS::DeleteObjectRecord(const std::string& name) {
    const std::size_t o = FindObjectRecord(name);
    if (o == 0)
        return false;
    EraseBytes(o, kPathConditionsSize);
    AddI32(ChunkOffset(6) + 14, -1);
    AddPayload(6, -std::int64_t(kPathConditionsSize));
    SetModified();
    return true;
}

bool CW8LevelSTS::InsertObjectRecord(const std::string& name, const std::vector<std::uint8_t>& record) {
    if (IsEmpty() || name.empty() || record.size() != kPathConditionsSize ||
        ObjectRecordCount() >= kMaxRecords)
        return false;
    const std::size_t c = ChunkOffset(6);
    const std::size_t at = c + 22 + kPathConditionsSize * std::size_t(ObjectRecordCount());
    InsertBytes(at, record.data(), kPathConditionsSize);
    // The name is written over the record's first bytes and keeps a terminator inside the record.
    const std::size_t n = std::min(name.size(), kPathConditionsSize - 1);
    std::memcpy(mImage.data() + at, name.data(), n);
    mImage[at + n] = 0;
    AddI32(c + 14, 1);
    AddPayload(6, std::int64_t(kPathConditionsSize));
    SetModified();
    return true;
}

bool CW8LevelSTS::ReplaceObjectRecord(const std::string& oldName, const std::string& newName,
                                      const std::vector<std::uint8_t>& record) {
    DeleteObjectRecord(oldName);
    return InsertObjectRecord(newName, record);
}

bool CW8LevelSTS::FindObjectEntry(const std::string& name, std::string& lootTable) const {
    if (IsEmpty() || name.empty())
        return false;
    const std::size_t first = ChunkOffset(7) + 18;
    for (int k = 0, n = ObjectEntryCount(); k < n; ++k) {
        const std::size_t o = first + kLootEntrySize * std::size_t(k);
        if (EqualNoCase(ReadName(o, 128), name)) {
            lootTable = ReadName(o + 128, 128);
            return true;
        }
    }
    return false;
}

bool CW8LevelSTS::FindObjectEntryBySecondName(const std::string& lootTable, std::string& name) const {
    if (IsEmpty() || lootTable.empty())
        return false;
    const std::size_t first = ChunkOffset(7) + 18;
    for (int k = 0, n = ObjectEntryCount(); k < n; ++k) {
        const std::size_t o = first + kLootEntrySize * std::size_t(k);
        if (EqualNoCase(ReadName(o + 128, 128), lootTable)) {
            name = ReadName(o, 128);
            return true;
        }
    }
    return false;
}

bool CW8LevelSTS::DeleteObjectEntry(const std::string& name) {
    if (IsEmpty() || name.empty())
        return false;
    const std::size_t first = ChunkOffset(7) + 18;
    for (int k = 0, n = ObjectEntryCount(); k < n; ++k) {
        const std::size_t o = first + kLootEntrySize * std::size_t(k);
        if (EqualNoCase(ReadName(o, 128), name)) {
            EraseBytes(o, kLootEntrySize);
            AddI32(ChunkOffset(7) + 14, -1);
            AddPayload(7, -std::int64_t(kLootEntrySize));
            SetModified();
            return true;
        }
    }
    return false;
}

bool CW8LevelSTS::InsertObjectEntry(CW8GameStore& store, const std::string& name,
                                    const std::string& lootTable) {
    if (IsEmpty() || name.empty() || lootTable.empty() || ObjectEntryCount() >= kLootCountLimit)
        return false;
    const int table = store.FindLootTableByName(lootTable.c_str());
    const std::uint8_t* record = table >= 0 ? store.GetW8LootTable(table) : nullptr;
    if (!record)
        return false;
    const std::size_t nameSize = W8LootTableLayout::kName.size;
    const std::string spelled(reinterpret_cast<const char*>(record),
                              strnlen(reinterpret_cast<const char*>(record), nameSize));
    const std::size_t c = ChunkOffset(7);
    const std::size_t at = c + 18 + kLootEntrySize * std::size_t(ObjectEntryCount());
    InsertBytes(at, nullptr, kLootEntrySize);
    WriteName(at, 128, name);
    WriteName(at + 128, 128, spelled);
    AddI32(c + 14, 1);
    AddPayload(7, std::int64_t(kLootEntrySize));
    SetModified();
    return true;
}

bool CW8LevelSTS::ReplaceObjectEntry(CW8GameStore& store, const std::string& oldName,
                                     const std::string& newName, const std::string& lootTable) {
    DeleteObjectEntry(oldName);
    return InsertObjectEntry(store, newName, lootTable);
}

bool CW8LevelSTS::RenameLootTable(const std::string& oldName, const std::string& newName) {
    if (IsEmpty() || oldName.empty())
        return false;
    bool changed = false;
    const std::size_t first = ChunkOffset(7) + 18;
    for (int k = 0, n = ObjectEntryCount(); k < n; ++k) {
        const std::size_t o = first + kLootEntrySize * std::size_t(k);
        if (EqualNoCase(ReadName(o + 128, 128), oldName)) {
            WriteName(o + 128, 128, newName);
            SetModified();
            changed = true;
        }
    }
    return changed;
}

// ---- monster groups and monsters ----

std::size_t CW8LevelSTS::FindMonsterGroup(int groupId) const {
    if (IsEmpty() || groupId <= 0)
        return 0;
    for (int g = 0, n = GroupCount(); g < n; ++g)
        if (ReadI32(GroupOffset(g) + kGroupId) == groupId)
            return GroupOffset(g);
    return 0;
}

void CW8LevelSTS::ShiftGroupIds(int fromPosition, int minimumId, int delta) {
    const int groups = GroupCount();
    for (int g = std::max(fromPosition, 0); g < groups; ++g)
        if (ReadI32(GroupOffset(g) + kGroupId) >= minimumId)
            AddI32(GroupOffset(g) + kGroupId, delta);
    for (int g = 0; g < groups; ++g) {
        const std::size_t o = GroupOffset(g);
        for (std::size_t at :
             {o + kGroupChief, o + kGroupSubs, o + kGroupSubs + 4, o + kGroupSubs + 8, o + kGroupSubs + 12})
            if (ReadI32(at) >= minimumId)
                AddI32(at, delta);
    }
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        if (ReadI32(mo + kMonsterGroup) >= minimumId)
            AddI32(mo + kMonsterGroup, delta);
    });
}

void CW8LevelSTS::ShiftMonsterIds(int minimumId, int delta, int skipGroupId) {
    for (int g = 0, n = GroupCount(); g < n; ++g) {
        const std::size_t o = GroupOffset(g);
        if (ReadI32(o + kGroupId) != skipGroupId && ReadI32(o + kGroupLeader) >= minimumId)
            AddI32(o + kGroupLeader, delta);
    }
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        if (ReadI32(mo + kMonsterId) >= minimumId)
            AddI32(mo + kMonsterId, delta);
    });
}

bool CW8LevelSTS::AddGroupLink(int groupId, int id, bool asChief) {
    const std::size_t g = FindMonsterGroup(groupId);
    if (g == 0)
        return false;
    if (asChief) {
        if (ReadI32(g + kGroupChief) != 0)
            return false;
        PutI32(g + kGroupChief, id);
        return true;
    }
    for (std::size_t s = 0; s < 4; ++s) {
        if (ReadI32(g + kGroupSubs + 4 * s) == 0) {
            PutI32(g + kGroupSubs + 4 * s, id);
            return true;
        }
    }
    return false;
}

void CW8LevelSTS::ClearGroupLink(int groupId, int id, bool asChief) {
    const std::size_t g = FindMonsterGroup(groupId);
    if (g == 0)
        return;
    if (asChief) {
        PutI32(g + kGroupChief, 0);
        return;
    }
    for (std::size_t s = 0; s < 4; ++s) {
        if (ReadI32(g + kGroupSubs + 4 * s) == id) {
            PutI32(g + kGroupSubs + 4 * s, 0);
            return;
        }
    }
}

void CW8LevelSTS::UpdateGroupLink(int id, int oldValue, std::int32_t& newValue, bool chiefSide) {
    if (oldValue == newValue)
        return;
    if (oldValue != 0)
        ClearGroupLink(oldValue, id, !chiefSide);
    if (newValue != 0 && !AddGroupLink(newValue, id, !chiefSide))
        newValue = 0;
}

int CW8LevelSTS::InsertMonsterGroup(int position, const std::vector<std::uint8_t>& record) {
    if (IsEmpty() || record.size() != kGroupSize)
        return -1;
    const int groups = GroupCount();
    if (position < 0)
        position = groups;
    if (position > groups)
        return -1;
    const std::size_t c2 = ChunkOffset(2);
    const std::size_t at = GroupOffset(position);
    InsertBytes(at, record.data(), kGroupSize);
    const int id = position + 1;
    PutI32(at + kGroupId, id);
    PutI32(at + kGroupCount1, 0);
    PutI32(at + kGroupCount2, 0);
    PutI32(c2 + kGroupChunk.countOffset, groups + 1);
    AddPayload(2, std::int64_t(kGroupSize));
    AddI32(ChunkOffset(1) + 14, 1);
    // The new record's own links already count it in (it comes back from an undo or a dialog that
    // numbered the groups with it): only the other groups' ids and links move.
    std::int32_t links[5];
    for (std::size_t s = 0; s < 5; ++s)
        links[s] = ReadI32(at + kGroupChief + 4 * s);
    ShiftGroupIds(position + 1, id, 1);
    for (std::size_t s = 0; s < 5; ++s)
        PutI32(at + kGroupChief + 4 * s, 0);
    for (std::size_t s = 0; s < 5; ++s) {
        std::int32_t value = links[s];
        UpdateGroupLink(id, 0, value, s == 0);
        PutI32(GroupOffset(position) + kGroupChief + 4 * s, value);
    }
    SetModified();
    return position;
}

bool CW8LevelSTS::DeleteMonsterGroup(int position, std::vector<std::uint8_t>& removed) {
    removed.clear();
    if (!HasFixed(kGroupChunk, position))
        return false;
    const std::int32_t id = ReadI32(GroupOffset(position) + kGroupId);
    mDeletingGroup = true;
    while (ReadI32(GroupOffset(position) + kGroupCount1) > 0) {
        int found = -1;
        std::size_t offset = 0, length = 0;
        ForEachMonster([&](int i, std::size_t mo, std::size_t len) {
            if (found < 0 && ReadI32(mo + kMonsterGroup) == id) {
                found = i;
                offset = mo;
                length = len;
            }
        });
        if (found < 0)
            break;
        removed.insert(removed.end(), mImage.begin() + std::ptrdiff_t(offset),
                       mImage.begin() + std::ptrdiff_t(offset + length));
        if (!DeleteMonster(found))
            break;
    }
    mDeletingGroup = false;
    EraseBytes(GroupOffset(position), kGroupSize);
    AddI32(ChunkOffset(2) + kGroupChunk.countOffset, -1);
    AddPayload(2, -std::int64_t(kGroupSize));
    for (int g = 0, n = GroupCount(); g < n; ++g) {
        const std::size_t o = GroupOffset(g);
        for (std::size_t s = 0; s < 5; ++s)
            if (ReadI32(o + kGroupChief + 4 * s) == id)
                PutI32(o + kGroupChief + 4 * s, 0);
    }
    ShiftGroupIds(position, id, -1);
    SetModified();
    return true;
}

bool CW8LevelSTS::SetMonsterGroup(int position, const std::vector<std::uint8_t>& record,
                                  std::vector<int>& changed) {
    if (record.size() != kGroupSize || !HasFixed(kGroupChunk, position))
        return false;
    std::vector<std::uint8_t> next = record;
    const std::size_t o = GroupOffset(position);
    const std::int32_t id = ReadI32(o + kGroupId);
    const vl::Vec3 was = ReadVec3(o + kGroupPos);
    const vl::Vec3 now = {vl::LoadF32(next.data() + kGroupPos), vl::LoadF32(next.data() + kGroupPos + 4),
                          vl::LoadF32(next.data() + kGroupPos + 8)};
    MoveMonsterGroup(position, {now.x - was.x, now.y - was.y, now.z - was.z});
    const std::int32_t oldType = ReadI32(o + kGroupType), newType = I32At(next.data() + kGroupType);
    if (oldType != newType) {
        ForEachMonster([&](int i, std::size_t mo, std::size_t) {
            if (ReadI32(mo + kMonsterGroup) == id && ReadI32(mo + kMonsterType) == oldType) {
                PutI32(mo + kMonsterType, newType);
                changed.push_back(i);
            }
        });
    }
    for (std::size_t s = 0; s < 5; ++s) {
        std::int32_t value = I32At(next.data() + kGroupChief + 4 * s);
        UpdateGroupLink(id, ReadI32(o + kGroupChief + 4 * s), value, s == 0);
        vl::StoreU32(next.data() + kGroupChief + 4 * s, std::uint32_t(value));
    }
    // The id and the monster counts describe the file, not the dialog: they stay.
    const std::int32_t count1 = ReadI32(o + kGroupCount1), count2 = ReadI32(o + kGroupCount2);
    std::memcpy(mImage.data() + o, next.data(), kGroupSize);
    PutI32(o + kGroupId, id);
    PutI32(o + kGroupCount1, count1);
    PutI32(o + kGroupCount2, count2);
    SetModified();
    return true;
}

bool CW8LevelSTS::MoveMonsterGroup(int position, const vl::Vec3& delta) {
    if (!HasFixed(kGroupChunk, position))
        return false;
    const std::size_t o = GroupOffset(position);
    const vl::Vec3 moved = Plus(ReadVec3(o + kGroupPos), delta);
    PutVec3(o + kGroupPos, moved);
    PutVec3(o + kGroupPos2, moved);
    const std::int32_t id = ReadI32(o + kGroupId);
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        if (ReadI32(mo + kMonsterGroup) == id)
            PutVec3(mo + kMonsterPos, Plus(ReadVec3(mo + kMonsterPos), delta));
    });
    SetModified();
    return true;
}

bool CW8LevelSTS::DeleteMonster(int position) {
    std::size_t length = 0;
    const std::size_t mo = IsEmpty() ? 0 : MonsterOffset(position, &length);
    if (mo == 0)
        return false;
    const std::int32_t id = ReadI32(mo + kMonsterId);
    const std::int32_t groupId = ReadI32(mo + kMonsterGroup);
    const bool hasGroup = groupId >= 1 && groupId <= GroupCount();
    std::size_t g = hasGroup ? GroupOffset(groupId - 1) : 0;
    if (hasGroup && ReadI32(g + kGroupCount1) == 1 && !mDeletingGroup)
        return false; // a group keeps at least one monster
    if (hasGroup && ReadI32(g + kGroupLeader) == id)
        PutI32(g + kGroupLeader, 0);
    ShiftMonsterIds(position + 1, -1, -1);
    if (hasGroup) {
        AddI32(g + kGroupCount1, -1);
        AddI32(g + kGroupCount2, -1);
    }
    EraseBytes(mo, length);
    AddI32(ChunkOffset(2) + 14, -1);
    AddPayload(2, -std::int64_t(length));
    AddI32(ChunkOffset(1) + 18, -1);
    if (hasGroup) {
        g = GroupOffset(groupId - 1);
        if (ReadI32(g + kGroupLeader) == 0 && ReadI32(g + kGroupCount1) > 0) {
            std::int32_t first = 0;
            ForEachMonster([&](int, std::size_t o, std::size_t) {
                if (first == 0 && ReadI32(o + kMonsterGroup) == groupId)
                    first = ReadI32(o + kMonsterId);
            });
            PutI32(g + kGroupLeader, first);
        }
    }
    SetModified();
    return true;
}

int CW8LevelSTS::InsertMonster(int position, int groupPosition, const std::vector<std::uint8_t>& record,
                               bool makeLeader) {
    if (IsEmpty() || groupPosition < 0 || groupPosition >= GroupCount() ||
        W8StsMonsterLength(record.data(), record.size()) != record.size())
        return -1;
    const int count = MonsterCount();
    if (position < 0)
        position = count;
    if (position > count)
        return -1;
    // At the end the new record follows the last monster, in front of any bytes the chunk carries behind.
    std::size_t at = GroupOffset(GroupCount());
    if (position < count) {
        at = MonsterOffset(position);
    } else {
        ForEachMonster([&](int, std::size_t mo, std::size_t len) { at = mo + len; });
    }
    if (at == 0)
        return -1;
    // Every leader at or behind the new place moves, the receiving group's too: its leader field must go
    // on naming the same monster.
    ShiftMonsterIds(position + 1, 1, -1);
    InsertBytes(at, record.data(), record.size());
    const std::size_t g = GroupOffset(groupPosition);
    PutI32(at + kMonsterGroup, ReadI32(g + kGroupId));
    PutI32(at + kMonsterId, position + 1);
    AddI32(g + kGroupCount1, 1);
    AddI32(g + kGroupCount2, 1);
    if (makeLeader)
        PutI32(g + kGroupLeader, position + 1);
    AddPayload(2, std::int64_t(record.size()));
    AddI32(ChunkOffset(2) + 14, 1);
    AddI32(ChunkOffset(1) + 18, 1);
    SetModified();
    return position;
}

bool CW8LevelSTS::SetMonster(int position, const std::vector<std::uint8_t>& record) {
    std::size_t length = 0;
    const std::size_t mo = IsEmpty() ? 0 : MonsterOffset(position, &length);
    if (mo == 0 || W8StsMonsterLength(record.data(), record.size()) != record.size())
        return false;
    EraseBytes(mo, length);
    InsertBytes(mo, record.data(), record.size());
    AddPayload(2, std::int64_t(record.size()) - std::int64_t(length));
    SetModified();
    return true;
}

bool CW8LevelSTS::MoveMonster(int position, const vl::Vec3& delta) {
    const std::size_t mo = IsEmpty() ? 0 : MonsterOffset(position);
    if (mo == 0)
        return false;
    PutVec3(mo + kMonsterPos, Plus(ReadVec3(mo + kMonsterPos), delta));
    SetModified();
    return true;
}

bool CW8LevelSTS::TurnMonster(int position, float angle) {
    const std::size_t mo = IsEmpty() ? 0 : MonsterOffset(position);
    if (mo == 0)
        return false;
    PutF32(mo + kMonsterFacing, ReadF32(mo + kMonsterFacing) + angle);
    SetModified();
    return true;
}

bool CW8LevelSTS::SetMonsterFacing(int position, float angle) {
    const std::size_t mo = IsEmpty() ? 0 : MonsterOffset(position);
    if (mo == 0)
        return false;
    PutF32(mo + kMonsterFacing, angle - 3.1415927f);
    SetModified();
    return true;
}
