#pragma once
// One Durereda 8 database (".dbs" of the "databases" folder), held whole in memory.
//
// Layout (little-endian):
//   item tables and encounter tables only: int32 N and N blocks of 256 bytes, kept as they are
//   int32 record count, of which the low 16 bits are the signed count; an append adds 1 to all 32 bits
//   spell tables and missile tables only: 4 more bytes, kept as they are
//   the records, back to back, then any bytes no record claims (kept)
// Records are of one size per file. Spells and missiles have a fixed size. Items, monsters, item tables,
// facts and levels take theirs from the file: the length after the count divided by the count, which
// must cover every field the editor reads. NPCs (781 + 6 x the int32 at byte 777) and encounter tables
// (265 + 69 x the byte at 263) have their own lengths; their walk is checked against the file at load and
// their starts kept, so a record is found without walking again.
//
// A file that fails these checks is damaged: it is kept out of the store (count 0) and the load says why,
// so it can never be written back over the original.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class W8Database : int {
    Items,
    Spells,
    Monsters,
    ItemTables,
    Missiles,
    Facts,
    Levels,
    Npcs,
    EncounterTables,
};
inline constexpr int kW8DatabaseCount = 9;

enum class W8RecordSizing { Computed, Fixed, Npc, EncounterTable };

struct W8DatabaseInfo {
    W8Database id;
    const wchar_t* name;     // relative name in the data archive
    bool hasBlocks;          // the N x 256-byte prefix
    std::size_t extraHeader; // bytes between the count and the first record
    W8RecordSizing sizing;
    std::size_t recordSize;    // fixed size, or the size an empty table grows by (0: unknown)
    std::size_t minRecordSize; // the bytes of a record the editor reads
    unsigned subjectId;        // report subject
};

// In the order the store loads them.
const W8DatabaseInfo& GetW8DatabaseInfo(W8Database id);

inline constexpr std::size_t kW8NpcFixedSize = 781;
inline constexpr std::size_t kW8NpcStockCountOffset = 777;
inline constexpr std::size_t kW8NpcStockEntrySize = 6;
inline constexpr std::size_t kW8EncounterFixedSize = 265;
inline constexpr std::size_t kW8EncounterEntryCountOffset = 263;
inline constexpr std::size_t kW8EncounterEntrySize = 69;

// The length of a variable record from its own bytes (0 when fewer bytes than its fixed part are given or
// its entry count is negative).
std::size_t GetW8NpcRecordSize(const std::uint8_t* record, std::size_t available);
std::size_t GetW8EncounterTableSize(const std::uint8_t* record, std::size_t available);

class W8DatabaseFile {
public:
    explicit W8DatabaseFile(W8Database id);

    const W8DatabaseInfo& Info() const { return *m_info; }
    // Takes a whole file. False, with a message naming the file, the place and the numbers, for a damaged
    // file, which leaves the table empty and marked damaged.
    bool Load(std::vector<std::uint8_t> bytes, std::wstring& error);
    // Empty and not damaged (a file that is missing).
    void Reset();

    bool IsLoaded() const { return !m_bytes.empty(); }
    bool IsDamaged() const { return m_damaged; }
    int Count() const { return m_count; }
    // The size of every record (fixed and computed sizes); 0 for variable records.
    std::size_t RecordSize() const { return m_stride; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    std::uint8_t* Record(int index);
    const std::uint8_t* Record(int index) const;
    std::size_t RecordLength(int index) const;

    // Adds a record after the last one and counts it; returns its index, or -1 when the table was not
    // loaded, is damaged, or the record does not have this table's size (for variable records: its own
    // length must be size). The count field grows by 1 in all its 32 bits.
    int Append(const std::uint8_t* record, std::size_t size);
    // Stores a record over record index. Fixed and computed sizes must match; variable records may change
    // their length, and the records after them move.
    bool Replace(int index, const std::uint8_t* record, std::size_t size);

private:
    bool Fail(std::wstring& error, std::wstring message);
    std::size_t CountOffset() const { return m_recordsStart - 4 - m_info->extraHeader; }
    std::size_t OwnLength(const std::uint8_t* record, std::size_t available) const;
    bool IsVariable() const;

    const W8DatabaseInfo* m_info;
    std::vector<std::uint8_t> m_bytes;
    bool m_damaged = false;
    int m_count = 0;
    std::size_t m_stride = 0;
    std::size_t m_recordsStart = 0;
    // Variable records: the start of each record and, last, the end of the records.
    std::vector<std::size_t> m_starts;
};
