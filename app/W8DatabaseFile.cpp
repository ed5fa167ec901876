/*
 * Holds a database file as one byte image and finds, appends and replaces records inside it. Load
 * walks the optional blocks, the count and the records, and stores where the records lie: a common
 * stride for equal-sized kinds, a list of starts for kinds whose records tell their own length.
 * The record methods work from that layout, so every edit has to keep image, count and starts in
 * step. Bytes outside the records stay in the image as loaded.
 */
#include "app/W8DatabaseFile.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <cstring>

namespace {

constexpr std::size_t kBlockSize = 256;

// Report subjects: the string-table names of the record kinds; levels use the store's own text.
constexpr unsigned kSubjectItems = 411;
constexpr unsigned kSubjectMonsters = 413;
constexpr unsigned kSubjectLoots = 415;
constexpr unsigned kSubjectNpcs = 421;
constexpr unsigned kSubjectSpells = 423;
constexpr unsigned kSubjectMissiles = 425;
constexpr unsigned kSubjectEncounterTables = 427;
constexpr unsigned kSubjectFacts = 429;
constexpr unsigned kSubjectLocation = 10200;

// Indexed by the enum value, so the rows must stay in the order of W8Database.
constexpr W8DatabaseInfo kDatabases[kW8DatabaseCount] = {
    {W8Database::Items, L"databases\\items.dbs", false, 0, W8RecordSizing::Computed, 0, 269, kSubjectItems},
    {W8Database::Spells, L"databases\\spelltables.dbs", false, 4, W8RecordSizing::Fixed, 704, 704,
     kSubjectSpells},
    {W8Database::Monsters, L"databases\\monsters.dbs", false, 0, W8RecordSizing::Computed, 663, 663,
     kSubjectMonsters},
    {W8Database::ItemTables, L"databases\\itemtables.dbs", true, 0, W8RecordSizing::Computed, 0, 473,
     kSubjectLoots},
    {W8Database::Missiles, L"databases\\missiletables.dbs", false, 4, W8RecordSizing::Fixed, 742, 742,
     kSubjectMissiles},
    {W8Database::Facts, L"databases\\fact.dbs", false, 0, W8RecordSizing::Computed, 472, 472, kSubjectFacts},
    {W8Database::Levels, L"databases\\levels.dbs", false, 0, W8RecordSizing::Computed, 216, 216,
     kSubjectLocation},
    {W8Database::Npcs, L"databases\\npc.dbs", false, 0, W8RecordSizing::Npc, 0, kW8NpcFixedSize,
     kSubjectNpcs},
    {W8Database::EncounterTables, L"databases\\encountertables.dbs", true, 0, W8RecordSizing::EncounterTable,
     0, kW8EncounterFixedSize, kSubjectEncounterTables},
};

// Stops the build when a row is out of place, since GetW8DatabaseInfo would then hand out another
// kind's layout.
static_assert([] {
    for (int i = 0; i < kW8DatabaseCount; ++i)
        if (int(kDatabases[i].id) != i)
            return false;
    return true;
}());

} // namespace

const W8DatabaseInfo& GetW8DatabaseInfo(W8Database id) {
    return kDatabases[int(id)];
}

// The result may exceed available, because only the fixed part is known to be there; callers
// compare it with the bytes they have. 0 means the length cannot be told: the fixed part is cut
// short or the entry count is negative.
std::size_t GetW8NpcRecordSize(const std::uint8_t* record, std::size_t available) {
    if (available < kW8NpcFixedSize)
        return 0;
    std::int32_t entries = std::int32_t(vl::LoadU32(record + kW8NpcStockCountOffset));
    if (entries < 0)
        return 0;
    return kW8NpcFixedSize + kW8NpcStockEntrySize * std::size_t(entries);
}

// The entry count is a single byte, so it cannot be negative and adds at most 255 entries. As with
// the NPC size, the result may exceed available.
std::size_t GetW8EncounterTableSize(const std::uint8_t* record, std::size_t available) {
    if (available < kW8EncounterFixedSize)
        return 0;
    return kW8EncounterFixedSize + kW8EncounterEntrySize * std::size_t(record[kW8EncounterEntryCountOffset]);
}

W8DatabaseFile::W8DatabaseFile(W8Database id) : m_info(&GetW8DatabaseInfo(id)) {}

bool W8DatabaseFile::IsVariable() const {
    return m_info->sizing == W8RecordSizing::Npc || m_info->sizing == W8RecordSizing::EncounterTable;
}

// Meant for the two variable kinds only; any kind other than Npc is measured as an encounter
// table.
std::size_t W8DatabaseFile::OwnLength(const std::uint8_t* record, std::size_t available) const {
    return m_info->sizing == W8RecordSizing::Npc ? GetW8NpcRecordSize(record, available)
                                                 : GetW8EncounterTableSize(record, available);
}

void W8DatabaseFile::Reset() {
    m_bytes.clear();
    m_starts.clear();
    m_damaged = false;
    m_count = 0;
    m_stride = 0;
    m_recordsStart = 0;
}

// Drops whatever was loaded and marks the file damaged, which makes Append and Replace refuse. The
// mark is set after Reset because Reset clears it.
bool W8DatabaseFile::Fail(std::wstring& error, std::wstring message) {
    Reset();
    m_damaged = true;
    error = std::wstring(m_info->name) + L": " + message;
    return false;
}

bool W8DatabaseFile::Load(std::vector<std::uint8_t> bytes, std::wstring& error) {
    Reset();
    const std::size_t length = bytes.size();
    vl::ByteCursor in(bytes.data(), length);
    if (m_info->hasBlocks) {
        std::int32_t blocks = 0;
        if (!in.ReadI32(blocks))
            return Fail(error, vl::FormatW(L"the file is %i bytes long, too short for its block count.",
                                           int(length)));
        // The sign is tested first, since a negative count cast to unsigned would become a huge
        // one.
        if (blocks < 0 || !in.CheckCount(std::uint64_t(blocks), kBlockSize, L"blocks"))
            return Fail(error, vl::FormatW(L"%i blocks of 256 bytes do not fit in the file of %i bytes.",
                                           blocks, int(length)));
        in.Skip(std::size_t(blocks) * kBlockSize);
    }
    const std::size_t countOffset = in.Offset();
    std::int16_t count = 0;
    // The 16-bit count is followed by two more bytes and the kind's extra header; the records
    // start after them.
    if (!in.ReadI16(count) || !in.Skip(2 + m_info->extraHeader))
        return Fail(error, vl::FormatW(L"the record count at 0x%X lies past the end of the file at 0x%X.",
                                       unsigned(countOffset), unsigned(length)));
    if (count < 0)
        return Fail(error, vl::FormatW(L"the record count at 0x%X is negative (%i).", unsigned(countOffset),
                                       int(count)));
    const std::size_t start = in.Offset();
    const std::size_t room = in.Remaining();

    std::vector<std::size_t> starts;
    std::size_t stride = m_info->recordSize;
    switch (m_info->sizing) {
    case W8RecordSizing::Fixed:
        // Multiplied in 64 bits so the product cannot wrap. Bytes left over after the last record
        // are accepted.
        if (std::uint64_t(count) * stride > room)
            return Fail(error,
                        vl::FormatW(L"%i records of %i bytes from 0x%X end past the end of the file at 0x%X.",
                                    int(count), int(stride), unsigned(start), unsigned(length)));
        break;
    // With 3 records in 902 bytes the stride is 300, and the 2 spare bytes stay behind the last
    // record. An empty database has nothing to divide and keeps the table's record size.
    case W8RecordSizing::Computed:
        if (count > 0) {
            // The size the game's files imply: what follows the count, shared by the records.
            stride = (length - countOffset - 4) / std::size_t(count);
            if (stride < m_info->minRecordSize)
                return Fail(error,
                            vl::FormatW(L"%i records in %i bytes are %i bytes each, fewer than the %i bytes "
                                        L"of a record.",
                                        int(count), int(room), int(stride), int(m_info->minRecordSize)));
        }
        break;
    case W8RecordSizing::Npc:
    case W8RecordSizing::EncounterTable: {
        // Each record says its own length.
        stride = 0;
        starts.reserve(std::size_t(count) + 1);
        for (int i = 0; i < count; ++i) {
            const std::size_t at = in.Offset();
            const std::size_t own = OwnLength(in.Data() + at, in.Remaining());
            // A length of 0 has to fail here, as the cursor would otherwise stay in place and the
            // record would have no extent.
            if (own == 0 || !in.Skip(own))
                return Fail(error,
                            vl::FormatW(L"record %i of %i at 0x%X ends past the end of the file at 0x%X.", i,
                                        int(count), unsigned(at), unsigned(length)));
            starts.push_back(at);
        }
        // One start more than there are records: the last is the end of the records, so each
        // length is the difference of two neighbours, the last record's too.
        starts.push_back(in.Offset());
        break;
    }
    }
    // Members are set only now, after the final check. The cursor reads from bytes, so the move
    // has to come after its last use.
    m_bytes = std::move(bytes);
    m_count = count;
    m_stride = stride;
    m_recordsStart = start;
    m_starts = std::move(starts);
    return true;
}

std::uint8_t* W8DatabaseFile::Record(int index) {
    return const_cast<std::uint8_t*>(static_cast<const W8DatabaseFile*>(this)->Record(index));
}

// The pointer leads into the image, so an Append or a Replace that changes a record's size can
// leave it dangling.
const std::uint8_t* W8DatabaseFile::Record(int index) const {
    if (index < 0 || index >= m_count)
        return nullptr;
    if (IsVariable())
        return m_bytes.data() + m_starts[std::size_t(index)];
    return m_bytes.data() + m_recordsStart + std::size_t(index) * m_stride;
}

std::size_t W8DatabaseFile::RecordLength(int index) const {
    if (index < 0 || index >= m_count)
        return 0;
    if (IsVariable())
        return m_starts[std::size_t(index) + 1] - m_starts[std::size_t(index)];
    return m_stride;
}

int W8DatabaseFile::Append(const std::uint8_t* record, std::size_t size) {
    // An empty image has no count field to raise. The limit keeps the count within the signed 16
    // bits that Load reads.
    if (m_bytes.empty() || m_damaged || !record || m_count >= 0x7FFF)
        return -1;
    std::size_t end = 0;
    if (IsVariable()) {
        // The length the record states must be exactly the size given, or the starts would
        // disagree with what the next Load finds.
        if (OwnLength(record, size) != size)
            return -1;
        end = m_starts.back();
    } else {
        // A stride of 0 means the record size is unknown, which can happen when a computed kind
        // was loaded without records.
        if (m_stride == 0 || size != m_stride)
            return -1;
        // The end of the records, not of the file: spare bytes behind them move back and stay
        // last.
        end = m_recordsStart + std::size_t(m_count) * m_stride;
    }
    std::vector<std::uint8_t> copy(record, record + size); // the record may point into this image
    m_bytes.insert(m_bytes.begin() + std::ptrdiff_t(end), copy.begin(), copy.end());
    std::uint8_t* countField = m_bytes.data() + CountOffset();
    // Raised as 32 bits although Load reads 16; with the count below 0x7FFF no carry reaches the
    // upper half.
    vl::StoreU32(countField, vl::LoadU32(countField) + 1);
    // The old end entry now serves as the new record's start, and this adds the new end.
    if (IsVariable())
        m_starts.push_back(end + size);
    return m_count++;
}

bool W8DatabaseFile::Replace(int index, const std::uint8_t* record, std::size_t size) {
    if (index < 0 || index >= m_count || !record || m_damaged)
        return false;
    if (!IsVariable()) {
        if (size != m_stride)
            return false;
        // Same size, so nothing else moves; memmove allows a source that overlaps the record.
        std::memmove(Record(index), record, size);
        return true;
    }
    if (OwnLength(record, size) != size)
        return false;
    const std::size_t at = m_starts[std::size_t(index)];
    const std::size_t oldSize = m_starts[std::size_t(index) + 1] - at;
    std::vector<std::uint8_t> copy(record, record + size); // the record may point into this image
    // The gap is widened or narrowed at the old record's tail, so that the following records shift
    // as a block before the new bytes go in.
    if (size > oldSize)
        m_bytes.insert(m_bytes.begin() + std::ptrdiff_t(at + oldSize), size - oldSize, 0);
    else if (size < oldSize)
        m_bytes.erase(m_bytes.begin() + std::ptrdiff_t(at + size),
                      m_bytes.begin() + std::ptrdiff_t(at + oldSize));
    std::memcpy(m_bytes.data() + at, copy.data(), size);
    // Later starts and the end entry move by the change in size: a record shrinking from 300 to
    // 260 bytes takes a start of 1000 to 960. Adding size before subtracting oldSize keeps the
    // unsigned sum from passing below zero.
    for (std::size_t i = std::size_t(index) + 1; i < m_starts.size(); ++i)
        m_starts[i] = m_starts[i] + size - oldSize;
    return true;
}
