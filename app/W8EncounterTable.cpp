/*
 * Reads and edits one encounter table record through offsets worked out on each call. Attach
 * checks the record's own length against the bytes given and picks an owned copy or a borrowed
 * pointer, and the getters then read through Record(). The count byte in the head drives all
 * addressing: ArrayStart turns it and an array number into an offset, so no offset is stored that
 * could go stale. Adding or removing an entry moves the later arrays, so those two methods build a
 * whole new buffer and swap it in at the end.
 */
#include "app/W8EncounterTable.h"

#include "app/W8DatabaseFile.h"
#include "app/W8Records.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kHead = W8EncounterTableLayout::kHeadSize;
constexpr std::size_t kSlot = W8EncounterTableLayout::kScriptNameSize;
// Bytes per element of the five arrays, in their order.
constexpr std::size_t kElementSizes[5] = {2, 1, 1, 1, kSlot};

} // namespace

// Reset runs first, so a refused record leaves the view empty rather than on the old one. A size
// of 0 stands for a null record or one shorter than its fixed part. An accepted copy is never
// empty, which lets IsOwned tell the two modes apart by m_owned alone. A borrowed record must
// outlive the view.
bool W8EncounterTable::Attach(const std::uint8_t* record, std::size_t available, bool copy) {
    Reset();
    std::size_t size = record ? GetW8EncounterTableSize(record, available) : 0;
    if (size == 0 || size > available)
        return false;
    if (copy)
        m_owned.assign(record, record + size);
    else
        m_borrowed = record;
    return true;
}

void W8EncounterTable::Reset() {
    m_owned.clear();
    m_borrowed = nullptr;
}

std::size_t W8EncounterTable::RecordSize() const {
    return Record() ? W8EncounterTableLayout::RecordSize(GetEntryCount()) : 0;
}

int W8EncounterTable::GetEntryCount() const {
    return Record() ? Record()[W8EncounterTableLayout::kEntryCount.offset] : 0;
}

// Sums the sizes of the arrays before the asked one. With n = 3, array 2 starts at kHead + 2 * 3 +
// 1 * 3 = kHead + 9. Array 5 does not exist, but its start is the end of the script names, where
// the trailer lies.
std::size_t W8EncounterTable::ArrayStart(int array, int n) const {
    std::size_t at = kHead;
    for (int a = 0; a < array; ++a)
        at += kElementSizes[a] * std::size_t(n);
    return at;
}

int W8EncounterTable::GetMonster(int i) const {
    return Valid(i) ? vl::LoadU16(Record() + ArrayStart(0, GetEntryCount()) + 2 * std::size_t(i)) : 0;
}
int W8EncounterTable::GetChance(int i) const {
    return Valid(i) ? Record()[ArrayStart(1, GetEntryCount()) + std::size_t(i)] : 0;
}
int W8EncounterTable::GetExtraValue(int i) const {
    return Valid(i) ? Record()[ArrayStart(2, GetEntryCount()) + std::size_t(i)] : 0;
}
int W8EncounterTable::GetLevel(int i) const {
    return Valid(i) ? Record()[ArrayStart(3, GetEntryCount()) + std::size_t(i)] : 0;
}

std::string W8EncounterTable::GetScriptName(int i) const {
    if (!Valid(i))
        return {};
    // A name that fills its whole slot has no terminator, so the search for one stops at the end
    // of the slot.
    const char* slot =
        reinterpret_cast<const char*>(Record() + ArrayStart(4, GetEntryCount()) + kSlot * std::size_t(i));
    return std::string(slot, strnlen(slot, kSlot));
}

bool W8EncounterTable::SetMonster(int i, std::uint16_t monster) {
    if (!IsOwned() || !Valid(i))
        return false;
    vl::StoreU16(m_owned.data() + ArrayStart(0, GetEntryCount()) + 2 * std::size_t(i), monster);
    return true;
}

bool W8EncounterTable::SetChance(int i, std::uint8_t chance) {
    if (!IsOwned() || !Valid(i))
        return false;
    m_owned[ArrayStart(1, GetEntryCount()) + std::size_t(i)] = chance;
    return true;
}

bool W8EncounterTable::SetExtraValue(int i, std::uint8_t value) {
    if (!IsOwned() || !Valid(i))
        return false;
    m_owned[ArrayStart(2, GetEntryCount()) + std::size_t(i)] = value;
    return true;
}

bool W8EncounterTable::SetLevel(int i, std::uint8_t level) {
    if (!IsOwned() || !Valid(i))
        return false;
    m_owned[ArrayStart(3, GetEntryCount()) + std::size_t(i)] = level;
    return true;
}

bool W8EncounterTable::SetScriptName(int i, const std::string& name) {
    if (!IsOwned() || !Valid(i))
        return false;
    std::uint8_t* slot = m_owned.data() + ArrayStart(4, GetEntryCount()) + kSlot * std::size_t(i);
    // The shortest of three wins: the whole name, the slot less one byte for the terminator, and
    // the part before an embedded zero. Without such a zero find gives npos, which cannot be the
    // minimum.
    std::size_t length = std::min({name.size(), kSlot - 1, name.find('\0')});
    std::memcpy(slot, name.data(), length);
    std::memset(slot + length, 0, kSlot - length);
    return true;
}

int W8EncounterTable::DuplicateEntry(int i) {
    const int n = GetEntryCount();
    if (!IsOwned() || !Valid(i) || n >= kMaxEntries)
        return -1;
    // Open one element at the end of every array, from the last array to the first, so each moves once.
    std::vector<std::uint8_t> grown(m_owned.size() + W8EncounterTableLayout::RecordSize(n + 1) -
                                    W8EncounterTableLayout::RecordSize(n));
    std::memcpy(grown.data(), m_owned.data(), kHead);
    for (int a = 0; a < 5; ++a) {
        const std::size_t element = kElementSizes[a];
        const std::uint8_t* from = m_owned.data() + ArrayStart(a, n);
        std::uint8_t* to = grown.data() + ArrayStart(a, n + 1);
        std::memcpy(to, from, element * std::size_t(n));
        std::memcpy(to + element * std::size_t(n), from + element * std::size_t(i), element);
    }
    // The trailer stays the last byte; anything after the record (none for the store's records) follows.
    const std::size_t oldEnd = ArrayStart(5, n);
    std::memcpy(grown.data() + ArrayStart(5, n + 1), m_owned.data() + oldEnd, m_owned.size() - oldEnd);
    // The head was copied with the old count, so the new one is set here. n is below 250, so n + 1
    // fits the byte.
    grown[W8EncounterTableLayout::kEntryCount.offset] = std::uint8_t(n + 1);
    m_owned = std::move(grown);
    return n;
}

bool W8EncounterTable::RemoveEntry(int i) {
    const int n = GetEntryCount();
    if (!IsOwned() || !Valid(i) || n <= 1)
        return false;
    std::vector<std::uint8_t> shrunk(
        m_owned.size() - (W8EncounterTableLayout::RecordSize(n) - W8EncounterTableLayout::RecordSize(n - 1)));
    std::memcpy(shrunk.data(), m_owned.data(), kHead);
    for (int a = 0; a < 5; ++a) {
        const std::size_t element = kElementSizes[a];
        const std::uint8_t* from = m_owned.data() + ArrayStart(a, n);
        std::uint8_t* to = shrunk.data() + ArrayStart(a, n - 1);
        // Entry i is left out by copying what lies before it and what lies after it. With n = 4
        // and i = 1, one element is copied, then two from index 2 on. For the last entry the
        // second copy has length 0.
        std::memcpy(to, from, element * std::size_t(i));
        std::memcpy(to + element * std::size_t(i), from + element * std::size_t(i + 1),
                    element * std::size_t(n - 1 - i));
    }
    const std::size_t oldEnd = ArrayStart(5, n);
    std::memcpy(shrunk.data() + ArrayStart(5, n - 1), m_owned.data() + oldEnd, m_owned.size() - oldEnd);
    shrunk[W8EncounterTableLayout::kEntryCount.offset] = std::uint8_t(n - 1);
    m_owned = std::move(shrunk);
    return true;
}
