/*
 * Edits a level's STS data directly in the loaded byte image, a header followed by seven chunks;
 * records are located by offset on access and are not unpacked into objects. Parse checks the
 * chunks and then renumbers items, groups and monsters so that an id equals position + 1, which
 * the insert and delete methods keep up. A change of size has to be matched in the chunk's record
 * count and payload size, because offsets are computed from them, and in the id counters of chunk
 * 1. Offsets and views go stale once bytes are inserted or erased.
 */
#include "w8/levels/W8LevelSTS.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/ValueHelpers.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelRecordBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace W8StsLayout;

namespace {

namespace Head = W8StsChunkHeadLayout;
namespace Counters = W8StsCountersLayout;
namespace MonsterChunk = W8StsMonsterChunkLayout;
namespace CubeTail = W8StsCubeTailLayout;
namespace Group = W8StsGroupLayout;
namespace Monster = W8StsMonsterLayout;
namespace Movement = W8StsMovementLayout;
namespace Item = W8StsItemLayout;
namespace Cube = W8StsCubeLayout;
namespace CubeExtra = W8StsCubeExtraLayout;
namespace Mongen = W8StsMongenLayout;
namespace PathChunk = W8StsPathChunkLayout;
namespace Path = W8StsPathConditionsLayout;
namespace LootChunk = W8StsLootChunkLayout;
namespace Loot = W8StsLootAssignmentLayout;

// One edited unit is 500 stored units for monsters, items, cubes and generators.
constexpr std::int32_t kLootCountLimit = 100000;

// Folds only the ASCII letters A to Z, whatever the locale; other bytes must match exactly.
// "Door1" equals "DOOR1", while names of different length do not match.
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

} // namespace

// Measures one monster record, which stores no length of its own: behind the base part come
// optional parts that depend on the version, the script flag, the info flag and the way point
// count. Returns 0 when the bytes end before the record does, and the walks over the monsters stop
// at that 0.
std::size_t W8StsMonsterLength(const std::uint8_t* data, std::size_t size) {
    if (!data || size < Monster::kSize)
        return 0;
    const RecordView base(data, size);
    const std::int64_t version = base.GetInt(Monster::kVersion);
    std::size_t length = Monster::kSize;
    if (base.GetInt(Monster::kHasScript) == 1)
        length += Monster::kScriptSize;
    if (version >= Monster::kUnbornVersion)
        length += 1;
    if (version >= Monster::kInfoVersion) {
        if (length + 1 > size)
            return 0;
        // From this version on the flag byte is present in any case, but the info block follows
        // only when it is 1, so the step is 1 or 1 + kInfoSize bytes.
        const bool info = data[length] == 1;
        length += 1 + (info ? Monster::kInfoSize : 0);
    }
    if (version >= Monster::kMovementVersion) {
        if (length + Movement::kSize > size)
            return 0;
        const std::int64_t wayPoints =
            RecordView(data + length, Movement::kSize).GetInt(Movement::kWayPointCount);
        length += Movement::kSize;
        // The product is formed in 64 bits and compared with what is left, so a huge count cannot
        // wrap into a small length. The subtraction cannot go below zero, because the movement
        // block was just found to fit.
        if (wayPoints < 0 || std::uint64_t(wayPoints) * Monster::kWayPointSize > size - length)
            return 0;
        length += Monster::kWayPointSize * std::size_t(wayPoints);
    }
    if (version >= Monster::kVectorVersion)
        length += Monster::kVectorSize;
    if (version >= Monster::kStopAndFaceVersion)
        length += 1;
    if (version >= Monster::kFlag4Version)
        length += 1;
    // The vector and the single bytes above are added without being read, so this last test is
    // what covers them.
    return length <= size ? length : 0;
}

// With blocks the record has room for the parts behind the base as well; otherwise the kSize base
// bytes alone are returned. The view spans the base part in both cases.
std::vector<std::uint8_t> InitStsMonsterRecord(bool withBlocks) {
    std::vector<std::uint8_t> r(withBlocks ? Monster::kNewSize : Monster::kSize, 0);
    RecordView base(r.data(), Monster::kSize);
    base.SetInt(Monster::kVersion, Monster::kNewVersion);
    base.SetInt(Monster::kKept4, Monster::kNewKept4);
    base.SetInt(Monster::kKept28, 1);
    base.SetInt(Monster::kInitialAttitude, 1); // hostile
    // Each default is stored by the kind of its field, since an F32 field needs the value as a
    // float and not as an integer.
    for (const Monster::SettingDefault& d : Monster::kNewSettings) {
        if (d.field.kind == RecordFieldKind::F32)
            base.SetFloat(d.field, float(d.value));
        else
            base.SetInt(d.field, std::int64_t(d.value));
    }
    // The info flag stays 0, so no info block comes in between and the movement block starts two
    // bytes behind the base part.
    if (withBlocks) {
        // The unborn byte and the info flag, then the movement block.
        RecordView(r.data() + Monster::kSize + 2, Movement::kSize).SetInt(Movement::kCh2, Movement::kNewCh2);
    }
    return r;
}

// Zeros the record and then stores the listed 32-bit values at their byte offsets. The name is put
// in later, by InsertObjectRecord.
std::vector<std::uint8_t> InitPathConditionsRecord() {
    std::vector<std::uint8_t> r(Path::kSize, 0);
    for (const auto& [offset, value] : Path::kNewValues)
        vl::StoreU32(r.data() + offset, std::uint32_t(value));
    return r;
}

// ---- raw access ----

std::int32_t CW8LevelSTS::ReadI32(std::size_t offset) const {
    // All four bytes must lie inside the image; otherwise the answer is 0.
    return offset + 4 <= m_image.size() ? std::int32_t(vl::LoadU32(m_image.data() + offset)) : 0;
}

float CW8LevelSTS::ReadF32(std::size_t offset) const {
    return offset + 4 <= m_image.size() ? vl::LoadF32(m_image.data() + offset) : 0.0f;
}

// Each component is range-checked on its own, so a vector cut off by the end of the image gives 0
// for the components beyond it.
vl::Vec3 CW8LevelSTS::ReadVec3(std::size_t offset) const {
    return {ReadF32(offset), ReadF32(offset + 4), ReadF32(offset + 8)};
}

// The view runs from the record to the end of the image, not to the end of the record, so the
// field passed must belong to the record type at that offset. It points into m_image, which can
// move when bytes are inserted; the accessors below therefore make a new view for each call.
RecordView CW8LevelSTS::ViewAt(std::size_t record) const {
    return record <= m_image.size() ? RecordView(m_image.data() + record, m_image.size() - record)
                                    : RecordView();
}

// Writable counterpart of ViewAt with the same bounds. Writing through it does not mark the level
// modified, so the editing methods call SetModified themselves.
RecordView CW8LevelSTS::EditAt(std::size_t record) {
    return record <= m_image.size() ? RecordView(m_image.data() + record, m_image.size() - record)
                                    : RecordView();
}

std::int64_t CW8LevelSTS::GetField(std::size_t record, const RecordField& field, int element) const {
    return ViewAt(record).GetInt(field, element);
}

float CW8LevelSTS::GetFloat(std::size_t record, const RecordField& field, int element) const {
    return ViewAt(record).GetFloat(field, element);
}

vl::Vec3 CW8LevelSTS::GetVec3(std::size_t record, const RecordField& field) const {
    return w8rec::GetVec3(ViewAt(record), field);
}

std::string CW8LevelSTS::GetName(std::size_t record, const RecordField& field) const {
    return ViewAt(record).GetNarrow(field);
}

void CW8LevelSTS::SetField(std::size_t record, const RecordField& field, std::int64_t value, int element) {
    EditAt(record).SetInt(field, value, element);
}

void CW8LevelSTS::SetFloat(std::size_t record, const RecordField& field, float value, int element) {
    EditAt(record).SetFloat(field, value, element);
}

void CW8LevelSTS::SetVec3(std::size_t record, const RecordField& field, const vl::Vec3& v) {
    RecordView view = EditAt(record);
    w8rec::SetVec3(view, field, v);
}

void CW8LevelSTS::SetName(std::size_t record, const RecordField& field, const std::string& name) {
    // The field keeps its terminator: a longer name is cut to the field's bytes.
    EditAt(record).SetNarrow(field, name);
}

// Has to go with an insertion or erasure inside a chunk: ChunkOffset adds up the payload sizes, so
// until this is called the chunks behind are looked up delta bytes off. The start of the chunk
// itself and of those before it is not affected.
void CW8LevelSTS::AddPayload(int chunk, std::int64_t delta) {
    AddField(ChunkOffset(chunk), Head::kPayload, delta);
}

// A null data pointer inserts size zero bytes. The offset must not exceed the image size, and data
// must not point into m_image, since the insertion can move that buffer.
void CW8LevelSTS::InsertBytes(std::size_t offset, const std::uint8_t* data, std::size_t size) {
    if (data)
        m_image.insert(m_image.begin() + std::ptrdiff_t(offset), data, data + size);
    else
        m_image.insert(m_image.begin() + std::ptrdiff_t(offset), size, 0);
}

// Both ends of the range must lie within the image. Count and payload are left to the caller.
void CW8LevelSTS::EraseBytes(std::size_t offset, std::size_t size) {
    m_image.erase(m_image.begin() + std::ptrdiff_t(offset), m_image.begin() + std::ptrdiff_t(offset + size));
}

// Chunks are numbered from 1 and lie back to back behind the file header. The payload size leaves
// out the chunk's own head, so chunk 3 starts at the header size plus two heads plus payloads 1
// and 2. Nothing is cached, so the result follows a payload change at once.
std::size_t CW8LevelSTS::ChunkOffset(int chunk) const {
    std::size_t c = W8StsHeaderLayout::kSize;
    for (int k = 1; k < chunk; ++k)
        c += Head::kSize + std::size_t(GetField(c, Head::kPayload));
    return c;
}

int CW8LevelSTS::GroupCount() const {
    return FixedCount(kGroupChunk);
}
// Chunk 2 holds the fixed-size groups first and the variable-length monsters behind them, so it
// has a second count field for the monsters.
int CW8LevelSTS::MonsterCount() const {
    return int(GetField(ChunkOffset(2), MonsterChunk::kMonsterCount));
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
    return int(GetField(ChunkOffset(6), PathChunk::kCount));
}
int CW8LevelSTS::ObjectEntryCount() const {
    return int(GetField(ChunkOffset(7), LootChunk::kCount));
}

// An index equal to the group count gives the first byte behind the last group, which is where the
// monsters begin.
std::size_t CW8LevelSTS::GroupOffset(int index) const {
    return FixedOffset(kGroupChunk, index);
}
std::size_t CW8LevelSTS::ItemOffset(int index) const {
    return FixedOffset(kItemChunk, index);
}
std::size_t CW8LevelSTS::CubeOffset(int index) const {
    return FixedOffset(kCubeChunk, index);
}
// The head of the cube companions lies directly behind the last cube, so this offset moves as soon
// as the cube count changes. InsertCube and DeleteCube order their steps by that.
std::size_t CW8LevelSTS::CubeTailOffset() const {
    return CubeOffset(CubeCount());
}
std::size_t CW8LevelSTS::CubeExtraOffset(int index) const {
    return CubeTailOffset() + CubeTail::kSize + CubeExtra::kSize * std::size_t(index);
}
// An index equal to the record count gives the place for appending, which InsertObjectRecord uses.
std::size_t CW8LevelSTS::PathConditionsOffset(int index) const {
    return ChunkOffset(6) + PathChunk::kSize + Path::kSize * std::size_t(index);
}
std::size_t CW8LevelSTS::LootAssignmentOffset(int index) const {
    return ChunkOffset(7) + LootChunk::kSize + Loot::kSize * std::size_t(index);
}
std::size_t CW8LevelSTS::MongenOffset(int index) const {
    return FixedOffset(kMongenChunk, index);
}

// The end of chunk 2 by its payload size. It bounds the walks over the monsters; the last monster
// may end before it.
std::size_t CW8LevelSTS::MonsterEnd() const {
    const std::size_t c = ChunkOffset(2);
    return c + Head::kSize + std::size_t(GetField(c, Head::kPayload));
}

// Monsters vary in length, so a record is reached by measuring those in front of it. Returns 0 for
// a bad position or a record that cannot be measured; 0 is free for this because the file header
// lies there. The length is stored only on success and only if asked for.
std::size_t CW8LevelSTS::MonsterOffset(int position, std::size_t* length) const {
    const int count = MonsterCount();
    if (position < 0 || position >= count)
        return 0;
    const std::size_t end = MonsterEnd();
    std::size_t o = GroupOffset(GroupCount());
    for (int i = 0;; ++i) {
        const std::size_t len = W8StsMonsterLength(m_image.data() + o, end - o);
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

// Calls f with the position, offset and length of the monsters in file order. f may change fields
// in place but must not insert or erase bytes, since the running offset and the end are kept
// between calls. The walk stops early at a record that cannot be measured.
template <typename F> void CW8LevelSTS::ForEachMonster(F f) const {
    const int count = MonsterCount();
    const std::size_t end = MonsterEnd();
    std::size_t o = GroupOffset(GroupCount());
    for (int i = 0; i < count; ++i) {
        const std::size_t len = W8StsMonsterLength(m_image.data() + o, end - o);
        if (len == 0)
            return;
        f(i, o, len);
        o += len;
    }
}

// ---- parse ----

namespace {

// Checks a run of count fixed-size records behind a chunk's head and moves the cursor past them: the count
// field must not be negative and the records must fit the chunk. The count, or -1 after a failure.
std::int32_t CheckFixedRecords(vl::ByteCursor& chunk, int number, const RecordField& countField,
                               std::size_t headSize, std::size_t recordSize, const wchar_t* what) {
    std::int32_t count = 0;
    // The count is read at its own offset within the head, then the cursor goes to the first
    // record, whatever other fields the head has.
    if (!chunk.Seek(countField.offset) || !chunk.ReadI32(count) || !chunk.Seek(headSize))
        return -1;
    if (count < 0) {
        chunk.Fail(vl::FormatW(L"chunk %i gives %i %s", number, count, what));
        return -1;
    }
    if (!chunk.CheckCount(std::uint64_t(count), recordSize, vl::FormatW(L"%s of chunk %i", what, number)) ||
        !chunk.Skip(recordSize * std::size_t(count)))
        return -1;
    return count;
}

} // namespace

// Works in three steps: find the bounds of the seven chunks, check the contents of each, then
// renumber the ids. The checks have to come first, because the offset methods used by RenumberIds
// rely on the counts and payload sizes in the image. Returns false with m_error set when a step
// fails.
bool CW8LevelSTS::Parse() {
    constexpr int kChunks = 7;
    // Entry 0 stays unused, so that chunk numbers serve directly as indexes.
    std::size_t chunkStart[kChunks + 1] = {};
    std::size_t chunkEnd[kChunks + 1] = {};
    vl::ByteCursor in(m_image.data(), m_image.size(), L"STS file");
    in.Seek(W8StsHeaderLayout::kSize);
    for (int k = 1; k <= kChunks && in.Ok(); ++k) {
        if (k == kChunks && in.Remaining() == 0) {
            // Older files end after the path conditions: an empty loot chunk stands in for the missing one.
            std::uint8_t empty[LootChunk::kSize] = {};
            RecordView head(empty, sizeof empty);
            // The payload counts the bytes behind the chunk head, so a loot chunk without entries
            // still has the rest of its fixed part as payload.
            head.SetInt(Head::kPayload, LootChunk::kSize - Head::kSize);
            head.SetInt(LootChunk::kRebuilt, 1);
            m_image.insert(m_image.end(), empty, empty + sizeof empty);
            in = vl::ByteCursor(m_image.data(), m_image.size(), L"STS file");
            // The insertion may have moved the image, so the cursor was made anew and has to be
            // put back to the end of the previous chunk.
            in.Seek(chunkEnd[k - 1]);
        }
        chunkStart[k] = in.Offset();
        std::int32_t payload = 0;
        in.Skip(Head::kPayload.offset);
        in.ReadI32(payload);
        if (in.Ok() && payload < 0)
            in.Fail(vl::FormatW(L"chunk %i at byte %u gives a payload of %i bytes", k,
                                unsigned(chunkStart[k]), payload));
        // Compared with what is left behind the payload field, so a chunk may end exactly at the
        // end of the file but not a byte later.
        if (in.Ok() && std::uint64_t(payload) > in.Remaining())
            in.Fail(vl::FormatW(L"chunk %i at byte %u: its payload of %i bytes runs past the end of the file "
                                L"at byte %u",
                                k, unsigned(chunkStart[k]), payload, unsigned(m_image.size())));
        in.Skip(std::size_t(payload));
        chunkEnd[k] = in.Offset();
    }
    if (!in.Ok()) {
        m_error = in.Error();
        return false;
    }

    // Each chunk is checked through a cursor of its own, which cannot read its neighbours.
    in = vl::ByteCursor(m_image.data(), m_image.size(), L"STS file");
    vl::ByteCursor chunks[kChunks + 1];
    for (int k = 1; k <= kChunks; ++k) {
        in.Seek(chunkStart[k]);
        in.Sub(chunkEnd[k] - chunkStart[k], chunks[k]);
    }

    vl::ByteCursor& counters = chunks[1];
    // This chunk has no records to count, only a minimum size that holds the counters RenumberIds
    // reads and rewrites.
    if (counters.Size() < Counters::kSize)
        counters.Fail(vl::FormatW(L"the id counters (chunk 1) are cut short: %u of %u bytes",
                                  unsigned(counters.Size()), unsigned(Counters::kSize)));

    vl::ByteCursor& monsters = chunks[2];
    if (CheckFixedRecords(monsters, 2, MonsterChunk::kGroupCount, MonsterChunk::kSize, Group::kSize,
                          L"monster groups") >= 0) {
        // CheckFixedRecords has moved the cursor past the groups, so it now stands at the first
        // monster.
        const std::int64_t count =
            RecordView(monsters.Data(), monsters.Size()).GetInt(MonsterChunk::kMonsterCount);
        if (count < 0)
            monsters.Fail(vl::FormatW(L"chunk 2 gives %i monsters", int(count)));
        for (std::int64_t i = 0; i < count && monsters.Ok(); ++i) {
            // A monster's length depends on its own bytes, so the records are checked one at a
            // time; Sub then takes the measured bytes and leaves the cursor at the next record.
            const std::size_t length =
                W8StsMonsterLength(monsters.Data() + monsters.Offset(), monsters.Remaining());
            vl::ByteCursor record;
            if (length == 0)
                monsters.Fail(
                    vl::FormatW(L"monster %i of %i at byte %u runs past the end of chunk 2 at byte %u",
                                int(i + 1), int(count), unsigned(monsters.Base() + monsters.Offset()),
                                unsigned(monsters.Base() + monsters.Size())));
            else
                monsters.Sub(length, record);
        }
    }

    CheckFixedRecords(chunks[3], 3, W8StsItemChunkLayout::kCount, W8StsItemChunkLayout::kSize, Item::kSize,
                      L"items");

    vl::ByteCursor& cubes = chunks[4];
    const std::int32_t cubeCount = CheckFixedRecords(cubes, 4, W8StsCubeChunkLayout::kCount,
                                                     W8StsCubeChunkLayout::kSize, Cube::kSize, L"cubes");
    vl::ByteCursor tail;
    if (cubeCount >= 0 && cubes.Sub(CubeTail::kSize, tail, L"the head of the cube companions")) {
        const std::int64_t extras = RecordView(tail.Data(), tail.Size()).GetInt(CubeTail::kCount);
        // A companion is found by the position of its cube, so the two counts must agree: 5 cubes
        // with 4 companions are refused.
        if (extras != cubeCount)
            cubes.Fail(vl::FormatW(L"chunk 4 holds %i cubes but %i cube companions", cubeCount, int(extras)));
        else
            cubes.CheckCount(std::uint64_t(extras), CubeExtra::kSize, L"cube companions of chunk 4");
    }

    CheckFixedRecords(chunks[5], 5, W8StsMongenSettingsLayout::kCount, W8StsMongenSettingsLayout::kSize,
                      Mongen::kSize, L"monster generators");
    CheckFixedRecords(chunks[6], 6, PathChunk::kCount, PathChunk::kSize, Path::kSize, L"path conditions");

    vl::ByteCursor& loot = chunks[7];
    if (loot.Size() < LootChunk::kSize) {
        loot.Fail(vl::FormatW(L"the loot chunk (chunk 7) is cut short: %u of %u bytes", unsigned(loot.Size()),
                              unsigned(LootChunk::kSize)));
    } else {
        // The loot entries do not go through CheckFixedRecords, since a bad count is repaired here
        // and does not fail the file.
        const std::int64_t count = RecordView(loot.Data(), loot.Size()).GetInt(LootChunk::kCount);
        if (count < 0 || std::uint64_t(count) * Loot::kSize > loot.Size() - LootChunk::kSize) {
            // An impossible loot count empties the chunk, as the game store's repair does.
            SetField(chunkStart[7], LootChunk::kCount, kLootCountLimit + 1);
            // RepairLootChunk acts only on a count below 0 or above 100000, so the line above puts
            // in 100001 to force it. A count of 500 in a chunk with room for 3 would otherwise be
            // left alone as a valid number.
            RepairLootChunk();
        }
    }

    // The first failed chunk in number order supplies the error text.
    for (const vl::ByteCursor& chunk : chunks) {
        if (!chunk.Ok()) {
            m_error = chunk.Error();
            return false;
        }
    }
    return RenumberIds();
}

// Returns true only if it changed something. A count from 0 to 100000 is kept; with another count
// the payload is cut back to the chunk's fixed part, the count becomes 0 and the rebuilt field 1.
// No bytes are erased.
bool CW8LevelSTS::RepairLootChunk() {
    const std::size_t c = ChunkOffset(7);
    const std::int64_t count = GetField(c, LootChunk::kCount);
    if (count >= 0 && count <= kLootCountLimit)
        return false;
    SetField(c, Head::kPayload, LootChunk::kSize - Head::kSize);
    SetField(c, LootChunk::kRebuilt, 1);
    SetField(c, LootChunk::kCount, 0);
    return true;
}

// Gives items, groups and monsters ids equal to position + 1 and carries links, leaders and
// monster group fields along. Groups and monsters pass through a temporary range that starts at
// their next-id counter, which keeps new ids apart from the lower old ones still to be replaced.
// With a counter of 10, groups 3 and 7 first become 10 and 11; taking off 9 gives 1 and 2, and the
// counter ends at 3.
bool CW8LevelSTS::RenumberIds() {
    // Every id is worked out in 64 bits: a file whose counters and ids do not renumber within 32 bits is
    // refused rather than given wrapped numbers.
    bool fits = true;
    // Names one field by record offset and element, so that plain ids and array links share the
    // helpers below.
    struct At {
        std::size_t record;
        const RecordField* field;
        int element;
    };
    auto get = [&](const At& at) { return GetField(at.record, *at.field, at.element); };
    // A value outside 32 bits is not stored; it only clears fits, which leads to the restore
    // further down.
    auto put = [&](const At& at, std::int64_t v) {
        if (v < INT32_MIN || v > INT32_MAX)
            fits = false;
        else
            SetField(at.record, *at.field, v, at.element);
    };
    auto shift = [&](const At& at, std::int64_t delta) { put(at, get(at) + delta); };
    // The passes below change the image step by step and a failure may show up late, so the whole
    // image is kept for going back.
    const std::vector<std::uint8_t> original = m_image;

    const std::size_t c1 = ChunkOffset(1);
    const int items = ItemCount(), groups = GroupCount();
    // Item ids can be overwritten directly, since apart from the counter no other field is carried
    // along with them.
    for (int k = 0; k < items; ++k)
        SetField(ItemOffset(k), Item::kId, k + 1);
    put({c1, &Counters::kNextItemId, 0}, std::int64_t(items) + 1);

    const std::int64_t n = GetField(c1, Counters::kNextGroupId);
    const std::int64_t m = GetField(c1, Counters::kNextMonsterId);
    // Runs f over the chief and subordinate links of all groups, as any group may point at the one
    // being renumbered.
    auto links = [&](auto f) {
        for (int g = 0; g < groups; ++g) {
            const std::size_t o = GroupOffset(g);
            f(At{o, &Group::kChief, 0});
            for (int s = 0; s < Group::kSubordinates.count; ++s)
                f(At{o, &Group::kSubordinates, s});
        }
    };
    std::int64_t expected = n;
    for (int g = 0; g < groups && fits; ++g, ++expected) {
        const std::size_t o = GroupOffset(g);
        const std::int64_t old = GetField(o, Group::kId);
        // The group already has its temporary number, so whatever names it is right as well.
        if (old == expected)
            continue;
        // What names the group follows it: links in all groups here, then the group field of its
        // monsters.
        links([&](const At& at) {
            if (get(at) == old)
                put(at, expected);
        });
        ForEachMonster([&](int, std::size_t mo, std::size_t) {
            if (GetField(mo, Monster::kGroup) == old)
                put({mo, &Monster::kGroup, 0}, expected);
        });
        put({o, &Group::kId, 0}, expected);
    }
    expected = m;
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        const std::int64_t old = GetField(mo, Monster::kId);
        if (old != expected) {
            // The leader field is looked up in the monster's own group. The search goes by id and
            // not by position, because the group ids still lie in the temporary range at this
            // point.
            if (const std::size_t g = FindMonsterGroup(int(GetField(mo, Monster::kGroup))))
                if (GetField(g, Group::kLeader) == old)
                    put({g, &Group::kLeader, 0}, expected);
            put({mo, &Monster::kId, 0}, expected);
        }
        ++expected;
    });
    // The first temporary id equals the counter, so taking off the counter minus 1 maps it to 1
    // and keeps the order.
    const std::int64_t groupShift = n - 1, monsterShift = m - 1;
    for (int g = 0; g < groups; ++g)
        if (GetField(GroupOffset(g), Group::kId) >= n)
            shift({GroupOffset(g), &Group::kId, 0}, -groupShift);
    // A link below n matched no group in the first pass, such as 0 for no link, and stays as it
    // is.
    links([&](const At& at) {
        if (get(at) >= n)
            shift(at, -groupShift);
    });
    for (int g = 0; g < groups; ++g)
        if (GetField(GroupOffset(g), Group::kLeader) >= m)
            shift({GroupOffset(g), &Group::kLeader, 0}, -monsterShift);
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        if (GetField(mo, Monster::kGroup) >= n)
            shift({mo, &Monster::kGroup, 0}, -groupShift);
        if (GetField(mo, Monster::kId) >= m)
            shift({mo, &Monster::kId, 0}, -monsterShift);
    });
    if (!fits) {
        // This takes back the new item ids too, so the image is again what it was on entry.
        m_image = original;
        m_error = L"The STS id counters (chunk 1) and the monster group and monster ids (chunk 2) cannot be "
                  L"renumbered within 32 bits.";
        return false;
    }
    // The ids now run from 1 without gaps, so the next free one is the count plus 1.
    SetField(c1, Counters::kNextGroupId, groups + 1);
    SetField(c1, Counters::kNextMonsterId, MonsterCount() + 1);
    // The stored member counts are replaced by an actual count of the monsters that name the
    // group. DeleteMonster and DeleteMonsterGroup decide by these numbers.
    for (int g = 0; g < groups; ++g) {
        const std::size_t o = GroupOffset(g);
        const std::int64_t id = GetField(o, Group::kId);
        std::int32_t members = 0;
        ForEachMonster(
            [&](int, std::size_t mo, std::size_t) { members += GetField(mo, Monster::kGroup) == id; });
        SetField(o, Group::kMonsterCount, members);
        SetField(o, Group::kMonsterCount2, members);
    }
    return true;
}

// ---- object-level operations ----

void CW8LevelSTS::Clear() {
    CW8LevelBase::Clear();
    m_deletingGroup = false;
}

// The records live in the image, so copying it with the level id and path is enough and no new
// parse is needed. The self test comes first because Clear would empty the source as well; an
// empty source just leaves this object cleared.
void CW8LevelSTS::CopyFrom(const CW8LevelSTS& other) {
    if (&other == this)
        return;
    Clear();
    if (other.IsEmpty())
        return;
    m_image = other.m_image;
    m_hasImage = true;
    m_levelId = other.m_levelId;
    m_path = other.m_path;
}

// Changes the level id inside the file header. An id that is already there returns early, so the
// level is not marked modified for nothing.
void CW8LevelSTS::SetLevelId(int level) {
    if (IsEmpty() || GetField(0, W8StsHeaderLayout::kLevelId) == level)
        return;
    SetField(0, W8StsHeaderLayout::kLevelId, level);
    SetModified();
}

bool CW8LevelSTS::MoveTo(int levelId) {
    // Tested before anything changes, so that without a path for the target level the header keeps
    // its old id.
    if (BuildLevelFilePath(levelId, false).empty())
        return false;
    SetLevelId(levelId);
    return CW8LevelBase::MoveTo(levelId);
}

// ---- fixed-size records ----

int CW8LevelSTS::FixedCount(const FixedChunk& chunk) const {
    // A FixedChunk names the chunk number, the count field, the head size and the record size,
    // which lets one set of methods serve different record types.
    return int(GetField(ChunkOffset(chunk.chunk), *chunk.count));
}

// There is no range check: an index equal to the count is the place for appending. Callers that
// need an existing record ask HasFixed first.
std::size_t CW8LevelSTS::FixedOffset(const FixedChunk& chunk, int index) const {
    return ChunkOffset(chunk.chunk) + chunk.headSize + chunk.recordSize * std::size_t(index);
}

bool CW8LevelSTS::HasFixed(const FixedChunk& chunk, int position) const {
    return !IsEmpty() && position >= 0 && position < FixedCount(chunk);
}

// Accepts positions from 0 to the count, where the count itself appends, and refuses a full chunk
// or a record of the wrong size. The record goes in byte for byte; ids and companion records are
// left to callers such as InsertItem and InsertCube.
bool CW8LevelSTS::InsertFixed(const FixedChunk& chunk, int position,
                              const std::vector<std::uint8_t>& record) {
    if (IsEmpty() || record.size() != chunk.recordSize)
        return false;
    const std::int32_t count = FixedCount(chunk);
    if (position < 0 || position > count || count >= kMaxRecords)
        return false;
    InsertBytes(FixedOffset(chunk, position), record.data(), chunk.recordSize);
    SetField(ChunkOffset(chunk.chunk), *chunk.count, count + 1);
    AddPayload(chunk.chunk, std::int64_t(chunk.recordSize));
    SetModified();
    return true;
}

// Count and payload drop together by one record. Ids in the records behind are not touched, which
// is why DeleteItem shifts them itself.
bool CW8LevelSTS::DeleteFixed(const FixedChunk& chunk, int position) {
    if (!HasFixed(chunk, position))
        return false;
    const std::int32_t count = FixedCount(chunk);
    EraseBytes(FixedOffset(chunk, position), chunk.recordSize);
    SetField(ChunkOffset(chunk.chunk), *chunk.count, count - 1);
    AddPayload(chunk.chunk, -std::int64_t(chunk.recordSize));
    SetModified();
    return true;
}

// Old and new record have the same size, so count and payload stay and offsets remain valid.
bool CW8LevelSTS::SetFixed(const FixedChunk& chunk, int position, const std::vector<std::uint8_t>& record) {
    if (record.size() != chunk.recordSize || !HasFixed(chunk, position))
        return false;
    std::memcpy(m_image.data() + FixedOffset(chunk, position), record.data(), chunk.recordSize);
    SetModified();
    return true;
}

namespace {
vl::Vec3 Plus(const vl::Vec3& a, const vl::Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
} // namespace

// The delta is in stored units, like the position field it is added to; no scaling takes place
// here.
bool CW8LevelSTS::MoveFixed(const FixedChunk& chunk, int position, const vl::Vec3& delta) {
    if (!HasFixed(chunk, position))
        return false;
    return SetFixedPosition(chunk, position,
                            Plus(GetVec3(FixedOffset(chunk, position), *chunk.position), delta));
}

bool CW8LevelSTS::SetFixedPosition(const FixedChunk& chunk, int position, const vl::Vec3& point) {
    if (!HasFixed(chunk, position))
        return false;
    SetVec3(FixedOffset(chunk, position), *chunk.position, point);
    SetModified();
    return true;
}

// The conditions of InsertFixed are tested up front, because the ids are shifted before it runs
// and its result is not looked at. Inserting at position 1 into ids 1, 2, 3 gives 1, 3, 4; the new
// record then gets 2 and the counter goes from 4 to 5.
bool CW8LevelSTS::InsertItem(int position, const std::vector<std::uint8_t>& record) {
    const int count = IsEmpty() ? 0 : ItemCount();
    if (IsEmpty() || record.size() != Item::kSize || position < 0 || position > count || count >= kMaxRecords)
        return false;
    for (int k = position; k < count; ++k)
        AddField(ItemOffset(k), Item::kId, 1);
    AddField(ChunkOffset(1), Counters::kNextItemId, 1);
    InsertFixed(kItemChunk, position, record);
    SetField(ItemOffset(position), Item::kId, position + 1);
    return true;
}

bool CW8LevelSTS::DeleteItem(int position) {
    const int count = IsEmpty() ? 0 : ItemCount();
    if (position < 0 || position >= count)
        return false;
    // The item to be deleted is shifted too, which does not matter as it is erased next. Deleting
    // position 1 of ids 1, 2, 3, 4 leaves 1, 2, 3.
    for (int k = position; k < count; ++k)
        AddField(ItemOffset(k), Item::kId, -1);
    AddField(ChunkOffset(1), Counters::kNextItemId, -1);
    return DeleteFixed(kItemChunk, position);
}

// All bytes come from the record, its id included, so it has to carry the id position + 1 that the
// item has in the file.
bool CW8LevelSTS::SetItem(int position, const std::vector<std::uint8_t>& record) {
    return SetFixed(kItemChunk, position, record);
}

bool CW8LevelSTS::MoveItem(int position, const vl::Vec3& delta) {
    return MoveFixed(kItemChunk, position, delta);
}

bool CW8LevelSTS::SetItemPosition(int position, const vl::Vec3& point) {
    return SetFixedPosition(kItemChunk, position, point);
}

// A cube has a companion record at the same index behind the cube array. InsertFixed raises the
// cube count first, so CubeExtraOffset then counts from the new end of the cubes. The final
// SetCube copies the name into the zeroed companion.
bool CW8LevelSTS::InsertCube(int position, const std::vector<std::uint8_t>& record) {
    if (!InsertFixed(kCubeChunk, position, record))
        return false;
    InsertBytes(CubeExtraOffset(position), nullptr, CubeExtra::kSize);
    AddField(CubeTailOffset(), CubeTail::kCount, 1);
    // InsertFixed added only the size of the cube itself to the payload; this adds the companion's
    // share.
    AddPayload(4, std::int64_t(CubeExtra::kSize));
    return SetCube(position, record);
}

bool CW8LevelSTS::DeleteCube(int position) {
    if (!HasFixed(kCubeChunk, position))
        return false;
    // The companion goes first, while the cube count still matches the bytes and leads
    // CubeTailOffset to the right place.
    EraseBytes(CubeExtraOffset(position), CubeExtra::kSize);
    AddField(CubeTailOffset(), CubeTail::kCount, -1);
    AddPayload(4, -std::int64_t(CubeExtra::kSize));
    return DeleteFixed(kCubeChunk, position);
}

// Keeps the name in the companion equal to the cube's name as stored; the companion's other bytes
// are not touched.
bool CW8LevelSTS::SetCube(int position, const std::vector<std::uint8_t>& record) {
    if (!SetFixed(kCubeChunk, position, record))
        return false;
    SetName(CubeExtraOffset(position), CubeExtra::kName, GetName(CubeOffset(position), Cube::kName));
    return true;
}

bool CW8LevelSTS::MoveCube(int position, const vl::Vec3& delta) {
    return MoveFixed(kCubeChunk, position, delta);
}

bool CW8LevelSTS::SetCubePosition(int position, const vl::Vec3& point) {
    return SetFixedPosition(kCubeChunk, position, point);
}

// Stores the box as two corners, centred in x and z and standing on y = 0. A width of 4 gives x
// from -2 to 2 times kStoredScale, a height of 3 gives y from 0 to 3 times kStoredScale.
bool CW8LevelSTS::SetCubeSize(int position, float width, float height, float depth) {
    if (!HasFixed(kCubeChunk, position))
        return false;
    const std::size_t o = CubeOffset(position);
    SetVec3(o, Cube::kMax, {width / 2 * kStoredScale, height * kStoredScale, depth / 2 * kStoredScale});
    SetVec3(o, Cube::kMin, {-width / 2 * kStoredScale, 0.0f, -depth / 2 * kStoredScale});
    SetModified();
    return true;
}

// Reverses SetCubeSize by taking max minus min, so the size also comes out right for a box that is
// not centred.
vl::Vec3 CW8LevelSTS::GetCubeExtent(int position) const {
    if (!HasFixed(kCubeChunk, position))
        return {};
    const vl::Vec3 lo = GetVec3(CubeOffset(position), Cube::kMin),
                   hi = GetVec3(CubeOffset(position), Cube::kMax);
    return {(hi.x - lo.x) / kStoredScale, (hi.y - lo.y) / kStoredScale, (hi.z - lo.z) / kStoredScale};
}

// Returns the position of the first match, or -1 if there is none or the level is empty.
int CW8LevelSTS::FindCubeByName(const std::string& name) const {
    const int count = IsEmpty() ? 0 : CubeCount();
    for (int k = 0; k < count; ++k)
        if (EqualNoCase(GetName(CubeOffset(k), Cube::kName), name))
            return k;
    return -1;
}

namespace {

// Numbers the 32-byte name field of a record on until found answers false; false when the name would
// outgrow it.
template <typename Find>
bool MakeUniqueName(std::vector<std::uint8_t>& record, const RecordField& field, Find found) {
    static_assert(Cube::kName.size == 32 && Mongen::kName.size == 32);
    if (record.size() < field.End())
        return false;
    // The work is done on a copy, so the record stays unchanged when no free name fits. The last
    // byte is forced to 0, because the field may come without a terminator and a std::string is
    // built from it.
    char name[32];
    std::memcpy(name, record.data() + field.offset, sizeof name);
    name[sizeof name - 1] = 0;
    while (found(std::string(name))) {
        if (!MakeNextNumberedName(name, sizeof name))
            return false;
    }
    std::memcpy(record.data() + field.offset, name, sizeof name);
    return true;
}

} // namespace

// The search covers the cubes in the file, so the record of a cube already there would meet its
// own name. The method suits records that are about to be inserted.
bool CW8LevelSTS::MakeUniqueCubeName(std::vector<std::uint8_t>& record) const {
    if (record.size() < Cube::kSize)
        return false;
    return MakeUniqueName(record, Cube::kName,
                          [this](const std::string& n) { return FindCubeByName(n) >= 0; });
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

// Replaces the settings of chunk 5 in one copy. The head passed in spans everything in front of
// the first generator, the chunk head included.
bool CW8LevelSTS::SetMongenChunkHead(const std::vector<std::uint8_t>& head) {
    if (IsEmpty() || head.size() != W8StsMongenSettingsLayout::kSize)
        return false;
    // The payload size and the generator count describe the bytes behind: they stay as the file has them.
    const std::size_t c = ChunkOffset(5);
    const std::int64_t payload = GetField(c, Head::kPayload),
                       count = GetField(c, W8StsMongenSettingsLayout::kCount);
    std::memcpy(m_image.data() + c, head.data(), W8StsMongenSettingsLayout::kSize);
    SetField(c, Head::kPayload, payload);
    SetField(c, W8StsMongenSettingsLayout::kCount, count);
    SetModified();
    return true;
}

int CW8LevelSTS::FindMongenByName(const std::string& name) const {
    const int count = IsEmpty() ? 0 : MongenCount();
    for (int k = 0; k < count; ++k)
        if (EqualNoCase(GetName(MongenOffset(k), Mongen::kName), name))
            return k;
    return -1;
}

bool CW8LevelSTS::MakeUniqueMongenName(std::vector<std::uint8_t>& record) const {
    if (record.size() < Mongen::kSize)
        return false;
    return MakeUniqueName(record, Mongen::kName,
                          [this](const std::string& n) { return FindMongenByName(n) >= 0; });
}

// ---- path conditions and loot assignments ----

std::size_t CW8LevelSTS::FindObjectRecord(const std::string& name) const {
    // 0 stands for not found, as the file header lies there. An offset returned holds only until
    // bytes are next inserted or erased.
    if (IsEmpty() || name.empty())
        return 0;
    for (int k = 0, n = ObjectRecordCount(); k < n; ++k)
        if (EqualNoCase(GetName(PathConditionsOffset(k), Path::kName), name))
            return PathConditionsOffset(k);
    return 0;
}

bool CW8LevelSTS::DeleteObjectRecord(const std::string& name) {
    const std::size_t o = FindObjectRecord(name);
    if (o == 0)
        return false;
    EraseBytes(o, Path::kSize);
    AddField(ChunkOffset(6), PathChunk::kCount, -1);
    AddPayload(6, -std::int64_t(Path::kSize));
    SetModified();
    return true;
}

// Appends behind the last record. A name already in use is not looked for here; FindObjectRecord
// would go on finding the earlier record.
bool CW8LevelSTS::InsertObjectRecord(const std::string& name, const std::vector<std::uint8_t>& record) {
    if (IsEmpty() || name.empty() || record.size() != Path::kSize || ObjectRecordCount() >= kMaxRecords)
        return false;
    const std::size_t at = PathConditionsOffset(ObjectRecordCount());
    InsertBytes(at, record.data(), Path::kSize);
    // The name is written over the record's name field and keeps a terminator inside it.
    SetName(at, Path::kName, name);
    AddField(ChunkOffset(6), PathChunk::kCount, 1);
    AddPayload(6, std::int64_t(Path::kSize));
    SetModified();
    return true;
}

// The result of the deletion is ignored, so an oldName that is empty or unknown turns this into a
// plain insert. The answer is that of the insert alone.
bool CW8LevelSTS::ReplaceObjectRecord(const std::string& oldName, const std::string& newName,
                                      const std::vector<std::uint8_t>& record) {
    DeleteObjectRecord(oldName);
    return InsertObjectRecord(newName, record);
}

// lootTable is written only on a match; otherwise it keeps what the caller had in it.
bool CW8LevelSTS::FindObjectEntry(const std::string& name, std::string& lootTable) const {
    if (IsEmpty() || name.empty())
        return false;
    for (int k = 0, n = ObjectEntryCount(); k < n; ++k) {
        const std::size_t o = LootAssignmentOffset(k);
        if (EqualNoCase(GetName(o, Loot::kName), name)) {
            lootTable = GetName(o, Loot::kLootTable);
            return true;
        }
    }
    return false;
}

// Several entries may name the same loot table; the first in file order supplies the name.
bool CW8LevelSTS::FindObjectEntryBySecondName(const std::string& lootTable, std::string& name) const {
    if (IsEmpty() || lootTable.empty())
        return false;
    for (int k = 0, n = ObjectEntryCount(); k < n; ++k) {
        const std::size_t o = LootAssignmentOffset(k);
        if (EqualNoCase(GetName(o, Loot::kLootTable), lootTable)) {
            name = GetName(o, Loot::kName);
            return true;
        }
    }
    return false;
}

bool CW8LevelSTS::DeleteObjectEntry(const std::string& name) {
    if (IsEmpty() || name.empty())
        return false;
    for (int k = 0, n = ObjectEntryCount(); k < n; ++k) {
        const std::size_t o = LootAssignmentOffset(k);
        if (EqualNoCase(GetName(o, Loot::kName), name)) {
            EraseBytes(o, Loot::kSize);
            AddField(ChunkOffset(7), LootChunk::kCount, -1);
            AddPayload(7, -std::int64_t(Loot::kSize));
            SetModified();
            return true;
        }
    }
    return false;
}

// The loot table must be found in the store, and nothing in the image changes until it is.
bool CW8LevelSTS::InsertObjectEntry(CW8GameStore& store, const std::string& name,
                                    const std::string& lootTable) {
    if (IsEmpty() || name.empty() || lootTable.empty() || ObjectEntryCount() >= kLootCountLimit)
        return false;
    const int table = store.FindLootTableByName(lootTable.c_str());
    const std::uint8_t* record = table >= 0 ? store.GetW8LootTable(table) : nullptr;
    if (!record)
        return false;
    // The name is taken from the table's own record and not from the argument, so the file carries
    // the store's spelling.
    const std::string spelled =
        RecordView(record, W8LootTableLayout::kName.End()).GetNarrow(W8LootTableLayout::kName);
    const std::size_t at = LootAssignmentOffset(ObjectEntryCount());
    InsertBytes(at, nullptr, Loot::kSize);
    SetName(at, Loot::kName, name);
    SetName(at, Loot::kLootTable, spelled);
    AddField(ChunkOffset(7), LootChunk::kCount, 1);
    AddPayload(7, std::int64_t(Loot::kSize));
    SetModified();
    return true;
}

bool CW8LevelSTS::ReplaceObjectEntry(CW8GameStore& store, const std::string& oldName,
                                     const std::string& newName, const std::string& lootTable) {
    DeleteObjectEntry(oldName);
    return InsertObjectEntry(store, newName, lootTable);
}

// Changes all entries that match, not just the first, and marks the level modified only when there
// was one. The new name is not looked up in a store.
bool CW8LevelSTS::RenameLootTable(const std::string& oldName, const std::string& newName) {
    if (IsEmpty() || oldName.empty())
        return false;
    bool changed = false;
    for (int k = 0, n = ObjectEntryCount(); k < n; ++k) {
        const std::size_t o = LootAssignmentOffset(k);
        if (EqualNoCase(GetName(o, Loot::kLootTable), oldName)) {
            SetName(o, Loot::kLootTable, newName);
            SetModified();
            changed = true;
        }
    }
    return changed;
}

// ---- monster groups and monsters ----

std::int64_t CW8LevelSTS::GetGroupLink(std::size_t group, int slot) const {
    // Slot 0 is the chief and the slots from 1 on are the subordinates, so slot 3 reads
    // subordinate element 2.
    return slot == 0 ? GetField(group, Group::kChief) : GetField(group, Group::kSubordinates, slot - 1);
}

// Writes one side of the relation only; UpdateGroupLink brings the other group into step.
void CW8LevelSTS::SetGroupLink(std::size_t group, int slot, std::int64_t id) {
    if (slot == 0)
        SetField(group, Group::kChief, id);
    else
        SetField(group, Group::kSubordinates, id, slot - 1);
}

// Goes by the id field and not by position, so it also works while RenumberIds has the ids out of
// step with the positions. Ids below 1 stand for no group and give 0, the same answer as an
// unknown id.
std::size_t CW8LevelSTS::FindMonsterGroup(int groupId) const {
    if (IsEmpty() || groupId <= 0)
        return 0;
    for (int g = 0, n = GroupCount(); g < n; ++g)
        if (GetField(GroupOffset(g), Group::kId) == groupId)
            return GroupOffset(g);
    return 0;
}

// Id 0 gives an empty text and an unknown id the not-found text; a known group 3 gives "[3] "
// followed by the name of its monster type.
std::wstring CW8LevelSTS::GetMonsterGroupText(int groupId) const {
    if (groupId == 0)
        return {};
    const std::size_t group = FindMonsterGroup(groupId);
    if (group == 0)
        return LoadResString(kIdsGroupNotFound);
    return vl::FormatW(L"[%i] %s", groupId,
                       GetEntityName(int(GetField(group, Group::kType)), kEntityMonster).c_str());
}

// Opens or closes a gap in the group numbering. Only groups from fromPosition on get new ids, but
// links and monster group fields change throughout the chunk, as any of them may name a moved
// group. With minimumId 2 and delta 1, ids 2 and 3 become 3 and 4 and a link to 2 becomes 3, while
// 0 for no link stays.
void CW8LevelSTS::ShiftGroupIds(int fromPosition, int minimumId, int delta) {
    const int groups = GroupCount();
    for (int g = std::max(fromPosition, 0); g < groups; ++g)
        if (GetField(GroupOffset(g), Group::kId) >= minimumId)
            AddField(GroupOffset(g), Group::kId, delta);
    for (int g = 0; g < groups; ++g) {
        const std::size_t o = GroupOffset(g);
        for (int slot = 0; slot < Group::kLinkSlots; ++slot)
            if (GetGroupLink(o, slot) >= minimumId)
                SetGroupLink(o, slot, GetGroupLink(o, slot) + delta);
    }
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        if (GetField(mo, Monster::kGroup) >= minimumId)
            AddField(mo, Monster::kGroup, delta);
    });
}

// Moves the leader fields together with the monster ids they refer to. The leader of skipGroupId
// is left alone; -1 skips none, since group ids start at 1.
void CW8LevelSTS::ShiftMonsterIds(int minimumId, int delta, int skipGroupId) {
    for (int g = 0, n = GroupCount(); g < n; ++g) {
        const std::size_t o = GroupOffset(g);
        if (GetField(o, Group::kId) != skipGroupId && GetField(o, Group::kLeader) >= minimumId)
            AddField(o, Group::kLeader, delta);
    }
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        if (GetField(mo, Monster::kId) >= minimumId)
            AddField(mo, Monster::kId, delta);
    });
}

// Enters id in a slot of the other group. The chief slot is taken only while it is 0, a
// subordinate goes into the first slot that is 0, and false means that the group is unknown or has
// no free slot.
bool CW8LevelSTS::AddGroupLink(int groupId, int id, bool asChief) {
    const std::size_t g = FindMonsterGroup(groupId);
    if (g == 0)
        return false;
    if (asChief) {
        if (GetField(g, Group::kChief) != 0)
            return false;
        SetField(g, Group::kChief, id);
        return true;
    }
    for (int s = 0; s < Group::kSubordinates.count; ++s) {
        if (GetField(g, Group::kSubordinates, s) == 0) {
            SetField(g, Group::kSubordinates, id, s);
            return true;
        }
    }
    return false;
}

// An unknown group, or an id found in none of the subordinate slots, is passed over silently.
void CW8LevelSTS::ClearGroupLink(int groupId, int id, bool asChief) {
    const std::size_t g = FindMonsterGroup(groupId);
    if (g == 0)
        return;
    if (asChief) {
        SetField(g, Group::kChief, 0);
        return;
    }
    for (int s = 0; s < Group::kSubordinates.count; ++s) {
        if (GetField(g, Group::kSubordinates, s) == id) {
            SetField(g, Group::kSubordinates, 0, s);
            return;
        }
    }
}

// Used when group id changes one of its own links from oldValue to newValue: it edits the partner
// groups, while the caller stores its own side. The roles are mirrored, so if group 2 takes 5 as
// its chief, 2 is entered among the subordinates of 5. If the new partner has no free slot,
// newValue becomes 0 so that the caller does not store a one-sided link.
void CW8LevelSTS::UpdateGroupLink(int id, int oldValue, std::int32_t& newValue, bool chiefSide) {
    if (oldValue == newValue)
        return;
    if (oldValue != 0)
        ClearGroupLink(oldValue, id, !chiefSide);
    if (newValue != 0 && !AddGroupLink(newValue, id, !chiefSide))
        newValue = 0;
}

// A negative position appends. The group gets id position + 1 and starts with no monsters,
// whatever counts the record holds; InsertMonster raises them later. Returns the position used, or
// -1 when refused.
int CW8LevelSTS::InsertMonsterGroup(int position, const std::vector<std::uint8_t>& record) {
    if (IsEmpty() || record.size() != Group::kSize)
        return -1;
    const int groups = GroupCount();
    if (position < 0)
        position = groups;
    if (position > groups)
        return -1;
    const std::size_t c2 = ChunkOffset(2);
    const std::size_t at = GroupOffset(position);
    InsertBytes(at, record.data(), Group::kSize);
    const int id = position + 1;
    SetField(at, Group::kId, id);
    SetField(at, Group::kMonsterCount, 0);
    SetField(at, Group::kMonsterCount2, 0);
    SetField(c2, MonsterChunk::kGroupCount, groups + 1);
    AddPayload(2, std::int64_t(Group::kSize));
    AddField(ChunkOffset(1), Counters::kNextGroupId, 1);
    // The new record's own links already count it in (it comes back from an undo or a dialog that
    // numbered the groups with it): only the other groups' ids and links move.
    std::int32_t links[Group::kLinkSlots];
    for (int s = 0; s < Group::kLinkSlots; ++s)
        links[s] = std::int32_t(GetGroupLink(at, s));
    // Starts behind the new group, which already has the lowest id concerned and must not move
    // with the others.
    ShiftGroupIds(position + 1, id, 1);
    // The shift also ran over the new record's links, so they are cleared and entered again from
    // the saved values. That way each partner gets its side, and a link that finds no free slot
    // ends as 0.
    for (int s = 0; s < Group::kLinkSlots; ++s)
        SetGroupLink(at, s, 0);
    for (int s = 0; s < Group::kLinkSlots; ++s) {
        std::int32_t value = links[s];
        UpdateGroupLink(id, 0, value, s == 0);
        SetGroupLink(GroupOffset(position), s, value);
    }
    SetModified();
    return position;
}

// Deletes the group together with its monsters. Their records are handed back in removed, one
// behind another in file order, so W8StsMonsterLength can tell them apart again.
bool CW8LevelSTS::DeleteMonsterGroup(int position, std::vector<std::uint8_t>& removed) {
    removed.clear();
    if (!HasFixed(kGroupChunk, position))
        return false;
    const std::int32_t id = std::int32_t(GetField(GroupOffset(position), Group::kId));
    // Lets DeleteMonster take the group's last monster, which it refuses at other times.
    m_deletingGroup = true;
    while (GetField(GroupOffset(position), Group::kMonsterCount) > 0) {
        // Searched anew in each round, because a deletion moves the records behind it.
        int found = -1;
        std::size_t offset = 0, length = 0;
        ForEachMonster([&](int i, std::size_t mo, std::size_t len) {
            if (found < 0 && GetField(mo, Monster::kGroup) == id) {
                found = i;
                offset = mo;
                length = len;
            }
        });
        if (found < 0)
            break;
        // Copied before the deletion, with the id as it stands at that moment: of monsters 2 and
        // 4, the second is saved with id 3, since deleting the first has already lowered it.
        removed.insert(removed.end(), m_image.begin() + std::ptrdiff_t(offset),
                       m_image.begin() + std::ptrdiff_t(offset + length));
        if (!DeleteMonster(found))
            break;
    }
    m_deletingGroup = false;
    EraseBytes(GroupOffset(position), Group::kSize);
    AddField(ChunkOffset(2), MonsterChunk::kGroupCount, -1);
    AddPayload(2, -std::int64_t(Group::kSize));
    // The next free group id follows the count, as InsertMonsterGroup raises it.
    AddField(ChunkOffset(1), Counters::kNextGroupId, -1);
    // Links to the deleted group are cleared before the shift; for id 3 they would otherwise
    // become 2 and name the group in front.
    for (int g = 0, n = GroupCount(); g < n; ++g) {
        const std::size_t o = GroupOffset(g);
        for (int s = 0; s < Group::kLinkSlots; ++s)
            if (GetGroupLink(o, s) == id)
                SetGroupLink(o, s, 0);
    }
    // The group that followed has moved up to this position, so the shift begins here.
    ShiftGroupIds(position, id, -1);
    SetModified();
    return true;
}

// Applies an edited record in place, with effects on the group's monsters and on linked groups.
// Positions of monsters whose type changes are appended to changed, which is not cleared first. No
// step alters the image size, so the offset o holds throughout.
bool CW8LevelSTS::SetMonsterGroup(int position, const std::vector<std::uint8_t>& record,
                                  std::vector<int>& changed) {
    if (record.size() != Group::kSize || !HasFixed(kGroupChunk, position))
        return false;
    std::vector<std::uint8_t> next = record;
    RecordView nextView(next.data(), next.size());
    const std::size_t o = GroupOffset(position);
    const std::int32_t id = std::int32_t(GetField(o, Group::kId));
    const vl::Vec3 was = GetVec3(o, Group::kPosition);
    const vl::Vec3 now = {nextView.GetFloat(Group::kPosition, 0), nextView.GetFloat(Group::kPosition, 1),
                          nextView.GetFloat(Group::kPosition, 2)};
    // The new position is applied as a move, so that the monsters keep their places relative to
    // the group.
    MoveMonsterGroup(position, {now.x - was.x, now.y - was.y, now.z - was.z});
    const std::int64_t oldType = GetField(o, Group::kType), newType = nextView.GetInt(Group::kType);
    if (oldType != newType) {
        // Only members that still have the group's old type take the new one; a monster with a
        // different type keeps it.
        ForEachMonster([&](int i, std::size_t mo, std::size_t) {
            if (GetField(mo, Monster::kGroup) == id && GetField(mo, Monster::kType) == oldType) {
                SetField(mo, Monster::kType, newType);
                changed.push_back(i);
            }
        });
    }
    // Compares with the links still in the file, so this has to run before the record is copied
    // over them. A link the partner has no room for comes back as 0 and is stored as 0.
    for (int s = 0; s < Group::kLinkSlots; ++s) {
        const RecordField& field = s == 0 ? Group::kChief : Group::kSubordinates;
        const int element = s == 0 ? 0 : s - 1;
        std::int32_t value = std::int32_t(nextView.GetInt(field, element));
        UpdateGroupLink(id, int(GetGroupLink(o, s)), value, s == 0);
        nextView.SetInt(field, value, element);
    }
    // The id and the monster counts describe the file, not the dialog: they stay.
    const std::int64_t count1 = GetField(o, Group::kMonsterCount),
                       count2 = GetField(o, Group::kMonsterCount2);
    std::memcpy(m_image.data() + o, next.data(), Group::kSize);
    SetField(o, Group::kId, id);
    SetField(o, Group::kMonsterCount, count1);
    SetField(o, Group::kMonsterCount2, count2);
    SetModified();
    return true;
}

// Both position fields of the group are set to the new place, and the members shift by the same
// delta.
bool CW8LevelSTS::MoveMonsterGroup(int position, const vl::Vec3& delta) {
    if (!HasFixed(kGroupChunk, position))
        return false;
    const std::size_t o = GroupOffset(position);
    const vl::Vec3 moved = Plus(GetVec3(o, Group::kPosition), delta);
    SetVec3(o, Group::kPosition, moved);
    SetVec3(o, Group::kPosition2, moved);
    const std::int64_t id = GetField(o, Group::kId);
    ForEachMonster([&](int, std::size_t mo, std::size_t) {
        if (GetField(mo, Monster::kGroup) == id)
            SetVec3(mo, Monster::kPosition, Plus(GetVec3(mo, Monster::kPosition), delta));
    });
    SetModified();
    return true;
}

bool CW8LevelSTS::DeleteMonster(int position) {
    std::size_t length = 0;
    const std::size_t mo = IsEmpty() ? 0 : MonsterOffset(position, &length);
    if (mo == 0)
        return false;
    const std::int64_t id = GetField(mo, Monster::kId);
    const std::int32_t groupId = std::int32_t(GetField(mo, Monster::kGroup));
    // Group ids equal position + 1, so the group is reached without a search. A monster whose
    // group number is out of range is deleted without touching any group's counts.
    const bool hasGroup = groupId >= 1 && groupId <= GroupCount();
    std::size_t g = hasGroup ? GroupOffset(groupId - 1) : 0;
    if (hasGroup && GetField(g, Group::kMonsterCount) == 1 && !m_deletingGroup)
        return false; // a group keeps at least one monster
    // Cleared before the shift, as a leader field still holding this id would be lowered by 1 and
    // name the monster in front.
    if (hasGroup && GetField(g, Group::kLeader) == id)
        SetField(g, Group::kLeader, 0);
    // The monster's own id is position + 1, so the ids from there on drop by 1: deleting position
    // 2 turns id 4 into 3.
    ShiftMonsterIds(position + 1, -1, -1);
    if (hasGroup) {
        AddField(g, Group::kMonsterCount, -1);
        AddField(g, Group::kMonsterCount2, -1);
    }
    EraseBytes(mo, length);
    AddField(ChunkOffset(2), MonsterChunk::kMonsterCount, -1);
    AddPayload(2, -std::int64_t(length));
    AddField(ChunkOffset(1), Counters::kNextMonsterId, -1);
    if (hasGroup) {
        g = GroupOffset(groupId - 1);
        // A group left with members but no leader gets the first of them in file order, by its id
        // after the shift.
        if (GetField(g, Group::kLeader) == 0 && GetField(g, Group::kMonsterCount) > 0) {
            std::int32_t first = 0;
            ForEachMonster([&](int, std::size_t o, std::size_t) {
                if (first == 0 && GetField(o, Monster::kGroup) == groupId)
                    first = GetField(o, Monster::kId);
            });
            SetField(g, Group::kLeader, first);
        }
    }
    SetModified();
    return true;
}

// A negative position appends. A record with extra bytes behind it is refused, because a walk over
// the monsters would take them for the start of the next record. Returns the position used, or -1.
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
    // The groups lie in front of the monsters, so the insertion has not moved them.
    const std::size_t g = GroupOffset(groupPosition);
    SetField(at, Monster::kGroup, GetField(g, Group::kId));
    SetField(at, Monster::kId, position + 1);
    AddField(g, Group::kMonsterCount, 1);
    AddField(g, Group::kMonsterCount2, 1);
    // Without makeLeader the group's leader field is not set here, even if it is 0.
    if (makeLeader)
        SetField(g, Group::kLeader, position + 1);
    AddPayload(2, std::int64_t(record.size()));
    AddField(ChunkOffset(2), MonsterChunk::kMonsterCount, 1);
    AddField(ChunkOffset(1), Counters::kNextMonsterId, 1);
    SetModified();
    return position;
}

// The new record may differ in length, for example by its number of way points, so the bytes are
// exchanged and the payload changes by the difference, which can be negative. Id and group come
// from the record as given; counts and leaders are not adjusted.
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

// Moves this monster alone; the position of its group stays.
bool CW8LevelSTS::MoveMonster(int position, const vl::Vec3& delta) {
    const std::size_t mo = IsEmpty() ? 0 : MonsterOffset(position);
    if (mo == 0)
        return false;
    SetVec3(mo, Monster::kPosition, Plus(GetVec3(mo, Monster::kPosition), delta));
    SetModified();
    return true;
}

// Adds to the stored facing without bringing the sum back into a range. The constant that
// SetMonsterFacing takes off plays no part in a relative turn.
bool CW8LevelSTS::TurnMonster(int position, float angle) {
    const std::size_t mo = IsEmpty() ? 0 : MonsterOffset(position);
    if (mo == 0)
        return false;
    SetFloat(mo, Monster::kFacing, GetFloat(mo, Monster::kFacing) + angle);
    SetModified();
    return true;
}

bool CW8LevelSTS::SetMonsterFacing(int position, float angle) {
    const std::size_t mo = IsEmpty() ? 0 : MonsterOffset(position);
    if (mo == 0)
        return false;
    // The stored facing is the given angle less half a turn in radians, so an angle of 3.1415927
    // is stored as 0.
    SetFloat(mo, Monster::kFacing, angle - 3.1415927f);
    SetModified();
    return true;
}
