/*
 * Keeps the scenario, its two headers and the new-game file as raw byte buffers, and finds records
 * by computing offsets from the header words on each call. Load comes first, because LoadNewGame
 * takes the map count and map record sizes from the headers and Load drops an earlier new-game
 * file. The checks made while loading are what the accessors rely on: afterwards they test just
 * the load flags and the index before handing out pointers into the buffers. Edits go straight
 * into those buffers, and Append keeps the scenario bytes and both headers in step.
 */
#include "app/W7ScenarioContainer.h"

#include "app/RecordLayout.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <limits>
#include <utility>

namespace {

// Ascending table number, which CheckTables depends on: it compares each table's start with the
// end of the one before it in this list.
constexpr W7Table kTables[] = {W7Table::Items,     W7Table::MapsA,   W7Table::MapsB, W7Table::Monsters,
                               W7Table::Incidents, W7Table::Scripts, W7Table::Loot,  W7Table::Pictures};

// W6 keeps its maps in the new-game file: part A of map i at 414 + i (A + B), part B right after it.
constexpr std::size_t kW6MapsOffset = 414;
constexpr std::size_t kW7BattleMasksOffset = 844;
// A mask fills the first 128 bytes of its 256-byte slot, so the last map's slot may be cut short
// by the end of the file.
constexpr std::size_t kW7BattleMaskStride = 256;
constexpr std::size_t kW7AppearPlacesOffset = 9384;
// Counts are stored as signed 16-bit words. A count of 32768 would read back as negative, and
// CheckTables would refuse the header on the next load.
constexpr int kCountLimit = std::numeric_limits<std::int16_t>::max();

// master.hdr: the record size of each table, then the record counts, both indexed by table number - 1.
namespace MasterHeaderLayout {
inline constexpr std::size_t kSize = CW7ScenarioContainer::kMasterHeaderMinSize;
// Ten sizes take bytes 0 to 19 and nine counts take bytes 20 to 37, which together make the
// 38-byte minimum. Table 10 therefore has a size here but no count.
inline constexpr RecordField kRecordSizes{"recordSizes", 0, 2, 10, RecordFieldKind::I16};
inline constexpr RecordField kCounts{"counts", 20, 2, 9, RecordFieldKind::I16};
inline constexpr RecordField kFields[] = {kRecordSizes, kCounts};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace MasterHeaderLayout

// disk.hdr: the offset of each table in the scenario file, indexed by table number.
namespace DiskHeaderLayout {
inline constexpr std::size_t kSize = CW7ScenarioContainer::kDiskHeaderSize;
inline constexpr RecordField kOffsets{"offsets", 0, 4, CW7ScenarioContainer::kDiskEntryCount,
                                      RecordFieldKind::U32};
inline constexpr RecordField kFields[] = {kOffsets};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace DiskHeaderLayout

// Table numbers start at 1 in this header: items, table 2, use index 1, so their size is at byte 2
// and their count at byte 22. The disk.hdr entries are indexed by the table number itself.
int MasterIndex(W7Table table) {
    return int(table) - 1;
}

} // namespace

// The names appear in error messages only, so set them before loading if the defaults do not fit.
// Clear keeps them.
void CW7ScenarioContainer::SetFileNames(const std::wstring& scenario, const std::wstring& newGame) {
    m_scenarioName = scenario;
    m_newGameName = newGame;
}

const char* CW7ScenarioContainer::TableName(W7Table table) {
    switch (table) {
    case W7Table::Items:
        return "item";
    case W7Table::MapsA:
        return "map part A";
    case W7Table::MapsB:
        return "map part B";
    case W7Table::Monsters:
        return "monster";
    case W7Table::Incidents:
        return "incident";
    case W7Table::Scripts:
        return "script block";
    case W7Table::Loot:
        return "loot";
    case W7Table::Pictures:
        return "picture";
    }
    return "";
}

// The layout's numeric value picks the entry in each record type's size array, so the enumerators
// and those arrays must stay in the same order.
int CW7ScenarioContainer::MinimumRecordSize(W7Table table, W7Layout layout) {
    int g = int(layout);
    switch (table) {
    case W7Table::Items:
        return W7Item::kSize[g];
    case W7Table::MapsA:
        // The map model reads whole parts; W7's part A also carries the battle mask the save copies.
        static_assert(kBattleMaskOffset + kBattleMaskSize <= W7MapRecord::kPartASize[1]);
        return W7MapRecord::kPartASize[g];
    case W7Table::MapsB:
        return W7MapRecord::kPartBSize[g];
    case W7Table::Monsters:
        return W7Monster::kSize[g];
    case W7Table::Incidents:
        return W7Incident::kSize[g];
    case W7Table::Scripts:
        return W7Script::kSize[g];
    case W7Table::Loot:
        return W7Loot::kSize[g];
    case W7Table::Pictures:
        return W7Picture::kSize[g];
    }
    return 1;
}

// False for the W6 map parts, whose disk.hdr entries are neither checked nor used to find a map.
bool CW7ScenarioContainer::IsTableInScenario(W7Table table) const {
    return m_layout == W7Layout::W7 || (table != W7Table::MapsA && table != W7Table::MapsB);
}

// Reads the header without testing m_loaded, because CheckTables needs it before that flag is set.
// Other callers must make sure the headers are present.
int CW7ScenarioContainer::SizeWord(W7Table table) const {
    return int(RecordView(m_master.data(), m_master.size())
                   .GetInt(MasterHeaderLayout::kRecordSizes, MasterIndex(table)));
}

int CW7ScenarioContainer::CountWord(W7Table table) const {
    // Both parts share one count, so the word in part B's own place is never consulted.
    if (table == W7Table::MapsB)
        table = W7Table::MapsA;
    return int(
        RecordView(m_master.data(), m_master.size()).GetInt(MasterHeaderLayout::kCounts, MasterIndex(table)));
}

// Returns 0 for a bad entry or while nothing is loaded, so a caller cannot tell that from a stored
// offset of 0.
std::uint32_t CW7ScenarioContainer::GetTableOffset(int entry) const {
    if (!m_loaded || entry < 0 || entry >= kDiskEntryCount)
        return 0;
    return std::uint32_t(RecordView(m_disk.data(), m_disk.size()).GetInt(DiskHeaderLayout::kOffsets, entry));
}

bool CW7ScenarioContainer::CheckTables(std::wstring& error) const {
    std::uint64_t previousEnd = 0;
    const char* previousName = nullptr;
    for (W7Table table : kTables) {
        int size = SizeWord(table);
        int count = CountWord(table);
        int minimum = MinimumRecordSize(table, m_layout);
        if (size < minimum) {
            error = vl::FormatW(
                L"master.hdr: the %S records are %i bytes long; this game's layout needs at least %i.",
                TableName(table), size, minimum);
            return false;
        }
        if (count < 0) {
            error = vl::FormatW(L"master.hdr: the %S count is %i.", TableName(table), count);
            return false;
        }
        // The W6 map parts have had their size and count checked by now, which LoadNewGame needs.
        // Skipping them here leaves previousEnd at the end of the items, so the monsters are
        // compared with that.
        if (!IsTableInScenario(table))
            continue;
        // Read directly from m_disk: GetTableOffset would still return 0, since Load sets m_loaded
        // only after this check passes.
        std::uint64_t offset = std::uint64_t(
            RecordView(m_disk.data(), m_disk.size()).GetInt(DiskHeaderLayout::kOffsets, int(table)));
        // The sum is done in 64 bits, so a large offset cannot wrap round and pass the size test.
        // An empty table ends where it starts, but its offset must still be in order and within
        // the file.
        std::uint64_t end = offset + std::uint64_t(size) * std::uint64_t(count);
        if (end > m_scenario.size()) {
            error =
                vl::FormatW(L"disk.hdr: the %S table (%i records of %i bytes from 0x%llX) ends at 0x%llX, "
                            L"past the end of %s at 0x%zX.",
                            TableName(table), count, size, offset, end, m_scenarioName, m_scenario.size());
            return false;
        }
        if (offset < previousEnd) {
            error = vl::FormatW(
                L"disk.hdr: the %S table starts at 0x%llX, inside the %S table that ends at 0x%llX.",
                TableName(table), offset, previousName, previousEnd);
            return false;
        }
        previousEnd = end;
        previousName = TableName(table);
    }
    return true;
}

bool CW7ScenarioContainer::Load(W7Layout layout, std::vector<std::uint8_t> scenario,
                                std::vector<std::uint8_t> masterHeader, std::vector<std::uint8_t> diskHeader,
                                std::wstring& error) {
    // Whatever was held before is gone even if the new files are refused, including the new-game
    // file.
    Clear();
    if (masterHeader.size() < kMasterHeaderMinSize) {
        error = vl::FormatW(L"master.hdr holds %zu bytes; the record sizes and counts need %zu.",
                            masterHeader.size(), kMasterHeaderMinSize);
        return false;
    }
    if (diskHeader.size() < kDiskHeaderSize) {
        error = vl::FormatW(L"disk.hdr holds %zu bytes; the table offsets need %zu.", diskHeader.size(),
                            kDiskHeaderSize);
        return false;
    }
    m_layout = layout;
    m_scenario = std::move(scenario);
    m_master = std::move(masterHeader);
    m_disk = std::move(diskHeader);
    if (!CheckTables(error)) {
        Clear();
        return false;
    }
    m_loaded = true;
    return true;
}

bool CW7ScenarioContainer::LoadNewGame(std::vector<std::uint8_t> newGame, int mapEventIdCount,
                                       std::wstring& error) {
    // A failure leaves no new-game file loaded, not even the earlier one, while the scenario stays
    // usable.
    m_newGameLoaded = false;
    m_newGame.clear();
    m_mapEventIdBytes = 0;
    if (!m_loaded) {
        error = L"The new-game file needs the scenario headers.";
        return false;
    }
    std::uint64_t maps = std::uint64_t(GetCount(W7Table::MapsA));
    // Eight event IDs to a byte: 80 give 10 bytes per map and 128 give 16.
    std::uint64_t bitBytes = std::uint64_t(mapEventIdCount / 8);
    auto fail = [&](const wchar_t* what, std::uint64_t end) {
        error = vl::FormatW(L"%s: %s of %llu maps end at 0x%llX, past the end of the file at 0x%zX.",
                            m_newGameName, what, maps, end, newGame.size());
        return false;
    };
    if (maps * bitBytes > newGame.size())
        return fail(L"the event-ID bits", maps * bitBytes);
    if (m_layout == W7Layout::W6) {
        std::uint64_t pair = std::uint64_t(GetRecordSize(W7Table::MapsA)) + GetRecordSize(W7Table::MapsB);
        // The W6 bits must end before the maps begin at 414. At 10 bytes per map, 41 maps end at
        // 410 and pass, while 42 end at 420 and are refused.
        if (maps * bitBytes > kW6MapsOffset)
            return fail(L"the event-ID bits", maps * bitBytes);
        if (kW6MapsOffset + maps * pair > newGame.size())
            return fail(L"the maps", kW6MapsOffset + maps * pair);
    } else {
        // Testing maps first keeps maps - 1 from wrapping round when there are none. With 3 maps
        // the last mask ends at 844 + 2 x 256 + 128 = 1484.
        if (maps &&
            kW7BattleMasksOffset + (maps - 1) * kW7BattleMaskStride + kBattleMaskSize > newGame.size())
            return fail(L"the battle masks",
                        kW7BattleMasksOffset + (maps - 1) * kW7BattleMaskStride + kBattleMaskSize);
        // 26 places of 4 bytes end at 9384 + 104 = 9488, required even when there are no maps.
        std::uint64_t placesEnd = kW7AppearPlacesOffset + kAppearPlaceCount * kAppearPlaceSize;
        if (placesEnd > newGame.size()) {
            error = vl::FormatW(L"%s: the appear places end at 0x%llX, past the end of the file at 0x%zX.",
                                m_newGameName, placesEnd, newGame.size());
            return false;
        }
    }
    // The buffer is taken over only after the last check, since the messages above still read its
    // size.
    m_newGame = std::move(newGame);
    m_mapEventIdBytes = int(bitBytes);
    m_newGameLoaded = true;
    return true;
}

void CW7ScenarioContainer::Clear() {
    m_loaded = false;
    m_newGameLoaded = false;
    m_mapEventIdBytes = 0;
    m_scenario.clear();
    m_master.clear();
    m_disk.clear();
    m_newGame.clear();
}

int CW7ScenarioContainer::GetCount(W7Table table) const {
    return m_loaded ? CountWord(table) : 0;
}

int CW7ScenarioContainer::GetRecordSize(W7Table table) const {
    return m_loaded ? SizeWord(table) : 0;
}

// Index times record size is added to the table's offset. CheckTables has shown that this lies
// inside the scenario for every index below the count.
const std::uint8_t* CW7ScenarioContainer::GetRecord(W7Table table, int index) const {
    if (!m_loaded || !IsTableInScenario(table) || index < 0 || index >= GetCount(table))
        return nullptr;
    return m_scenario.data() + GetTableOffset(int(table)) + std::size_t(index) * std::size_t(SizeWord(table));
}

std::uint8_t* CW7ScenarioContainer::GetRecord(W7Table table, int index) {
    // The cast is sound because this overload runs on a non-const container, whose bytes are
    // themselves not const.
    return const_cast<std::uint8_t*>(std::as_const(*this).GetRecord(table, index));
}

W7RecordRef CW7ScenarioContainer::GetRecordRef(W7Table table, int index) {
    std::uint8_t* record = GetRecord(table, index);
    // A missing record gives a reference with a null pointer and size 0, so callers must test for
    // that.
    return W7RecordRef(record, record ? std::size_t(SizeWord(table)) : 0, m_layout);
}

std::uint8_t* CW7ScenarioContainer::GetMapPart(bool partB, int map) {
    if (m_layout == W7Layout::W7)
        return GetRecord(partB ? W7Table::MapsB : W7Table::MapsA, map);
    if (!m_newGameLoaded || map < 0 || map >= GetCount(W7Table::MapsA))
        return nullptr;
    // The W6 parts alternate A, B, A, B, so the step from one map to the next is the sum of both
    // sizes, and part B lies one part A further on.
    std::size_t sizeA = std::size_t(SizeWord(W7Table::MapsA));
    std::size_t pair = sizeA + std::size_t(SizeWord(W7Table::MapsB));
    return m_newGame.data() + kW6MapsOffset + std::size_t(map) * pair + (partB ? sizeA : 0);
}

std::uint8_t* CW7ScenarioContainer::GetMapEventIdBits(int map) {
    if (!m_newGameLoaded || map < 0 || map >= GetCount(W7Table::MapsA))
        return nullptr;
    return m_newGame.data() + std::size_t(map) * std::size_t(m_mapEventIdBytes);
}

std::uint8_t* CW7ScenarioContainer::GetNewGameBattleMask(int map) {
    if (!m_newGameLoaded || m_layout != W7Layout::W7 || map < 0 || map >= GetCount(W7Table::MapsA))
        return nullptr;
    // Map 2 is at 844 + 512 = 1356. Writing here does not change the mask inside map part A, which
    // lives in another buffer.
    return m_newGame.data() + kW7BattleMasksOffset + std::size_t(map) * kW7BattleMaskStride;
}

std::uint8_t* CW7ScenarioContainer::GetAppearPlace(int index) {
    if (!m_newGameLoaded || m_layout != W7Layout::W7 || index < 0 || index >= kAppearPlaceCount)
        return nullptr;
    return m_newGame.data() + kW7AppearPlacesOffset + std::size_t(index) * kAppearPlaceSize;
}

std::int32_t CW7ScenarioContainer::GetClassExperience(int playerClass, int level, int classCount) const {
    if (!m_loaded || playerClass < 0 || playerClass >= classCount || level < 2 || level > 17)
        return 0;
    // Each class has a row of 16 values starting at level 2. Class 2 at level 5 is value 2 x 16 +
    // 3 = 35, at byte 140.
    std::size_t at = 4 * (std::size_t(playerClass) * kClassExperienceLevels + std::size_t(level - 2));
    if (at + 4 > m_scenario.size())
        return 0;
    return std::int32_t(vl::LoadU32(m_scenario.data() + at));
}

bool CW7ScenarioContainer::SetClassExperience(int playerClass, int level, int classCount,
                                              std::int32_t value) {
    if (!m_loaded || playerClass < 0 || playerClass >= classCount || level < 2 || level > 17)
        return false;
    std::size_t at = 4 * (std::size_t(playerClass) * kClassExperienceLevels + std::size_t(level - 2));
    if (at + 4 > m_scenario.size())
        return false;
    vl::StoreU32(m_scenario.data() + at, std::uint32_t(value));
    return true;
}

// Every refusal comes before the first change, so a failed call leaves the buffers as they were.
// The order after that matters: the insert position needs the old count and the old offset.
int CW7ScenarioContainer::Append(W7Table table, AppendFailure* failure) {
    auto refuse = [&](AppendFailure why) {
        if (failure)
            *failure = why;
        return -1;
    };
    if (!m_loaded)
        return refuse(AppendFailure::NotLoaded);
    if (table == W7Table::MapsA || table == W7Table::MapsB)
        return refuse(AppendFailure::NotGrowable);
    int count = CountWord(table);
    bool byteIndexed = table == W7Table::Monsters || table == W7Table::Loot || table == W7Table::Incidents ||
                       table == W7Table::Pictures;
    // A one-byte index reaches 255, so the last record that can be added is the one that brings
    // the count to 256. Loading does not apply this limit; a table already above it just cannot
    // grow.
    if (count >= (byteIndexed ? kByteIndexLimit : kCountLimit))
        return refuse(AppendFailure::Full);
    std::size_t size = std::size_t(SizeWord(table));
    // disk.hdr stores 32-bit offsets, so the grown file must stay within that range.
    if (m_scenario.size() + size > std::numeric_limits<std::uint32_t>::max())
        return refuse(AppendFailure::TooLarge);

    // For example, 10 records of 50 bytes from 1000 put the new one at 1500, and a next table that
    // started at 1500 moves to 1550. Unused bytes between two tables move along with the later
    // one.
    std::size_t at = GetTableOffset(int(table)) + size * std::size_t(count);
    m_scenario.insert(m_scenario.begin() + std::ptrdiff_t(at), size, 0);
    RecordView(m_master.data(), m_master.size())
        .SetInt(MasterHeaderLayout::kCounts, count + 1, MasterIndex(table));
    RecordView disk(m_disk.data(), m_disk.size());
    // Each entry is read before it is overwritten, so it moves by exactly one record. The loop
    // also shifts table 10 and, when W6 items grow, the map entries that CheckTables skips.
    for (int entry = int(table) + 1; entry < kDiskEntryCount; ++entry)
        disk.SetInt(DiskHeaderLayout::kOffsets, std::int64_t(GetTableOffset(entry) + size), entry);
    if (failure)
        *failure = AppendFailure::None;
    return count;
}
