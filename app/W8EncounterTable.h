#pragma once
// A view over one encounter table record: its entries are five parallel arrays (monsters, chances, extra
// values, levels, script names) whose places depend on the entry count, so the view finds them and moves
// them when an entry is added or removed.
//
// The view either owns a copy of the record, which it may change, or borrows a record held elsewhere
// (the store's image), which it only reads; setters change nothing on a borrowed record. A table keeps
// between 1 and 250 entries. Indexes outside the table read as 0 and change nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class W8EncounterTable {
public:
    static constexpr int kMaxEntries = 250;

    W8EncounterTable() = default;
    W8EncounterTable(const std::uint8_t* record, std::size_t available, bool copy) {
        Attach(record, available, copy);
    }

    // Views the record (of at least its own length within available bytes); copy makes an owned copy.
    // False, leaving the view empty, when the record does not fit in available.
    bool Attach(const std::uint8_t* record, std::size_t available, bool copy);
    void Reset();

    bool IsOwned() const { return !m_owned.empty(); }
    const std::uint8_t* Record() const { return m_owned.empty() ? m_borrowed : m_owned.data(); }
    std::size_t RecordSize() const;
    int GetEntryCount() const;

    int GetMonster(int i) const;
    int GetChance(int i) const;
    int GetExtraValue(int i) const;
    int GetLevel(int i) const;
    std::string GetScriptName(int i) const;
    bool SetMonster(int i, std::uint16_t monster);
    bool SetChance(int i, std::uint8_t chance);
    bool SetExtraValue(int i, std::uint8_t value);
    bool SetLevel(int i, std::uint8_t level);
    // At most 63 characters; the rest of the 64-byte slot is cleared.
    bool SetScriptName(int i, const std::string& name);

    // Appends a copy of entry i as the last entry; its index, or -1 (borrowed record, bad index, full table).
    int DuplicateEntry(int i);
    // Removes entry i; false for a borrowed record, a bad index or the last remaining entry.
    bool RemoveEntry(int i);

private:
    bool Valid(int i) const { return Record() && i >= 0 && i < GetEntryCount(); }
    std::size_t ArrayStart(int array, int n) const; // 0 monsters .. 4 script names

    std::vector<std::uint8_t> m_owned;
    const std::uint8_t* m_borrowed = nullptr;
};
