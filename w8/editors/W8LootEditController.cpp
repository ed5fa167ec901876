/*
 * Edits one loot table: its name and a fixed array of item entries. No count is read from the
 * record: the used entries run from position 0 to the first one whose type is 0, and GetUsedCount
 * finds that end anew each time. Adding, deleting and summing weights all rely on it, so used
 * entries must stay without gaps. Changes go to the working record and reach the game data through
 * Apply.
 */
#include "w8/editors/W8LootEditController.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "browsers/ItemAccessors.h"
#include "browsers/RecordCreation.h"
#include "browsers/RecordSetters.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"

#include <algorithm>

namespace {
using namespace W8LootTableLayout;
} // namespace

CW8LootEditController::CW8LootEditController(CGameData& data)
    : CW8RecordEditController(data, W8Database::ItemTables, kEntityLoot, NewW8ItemTableFrom) {}

std::wstring CW8LootEditController::GetName() const {
    return vl::AnsiToWide(GetNarrow(kName));
}

bool CW8LootEditController::SetName(const std::wstring& name) {
    return SetNarrow(kName, vl::WideToAnsi(name));
}

bool CW8LootEditController::Apply() {
    // SetW8ItemTableRecord gets a bare pointer without a length, so a record shorter than kSize is
    // turned away first.
    if (!IsUsable() || m_record.size() < kSize || !SetW8ItemTableRecord(m_data, m_index, m_record.data()))
        return false;
    TakeAppliedName();
    m_modified = false;
    return true;
}

// ---- entries ----

int CW8LootEditController::GetUsedCount() const {
    int used = 0;
    // The bound is tested first, so a full table stops the loop before a position past the end is
    // read.
    while (used < kEntryCount && View().Group(kEntries, used).GetInt(W8LootItemLayout::kItemTypePlusOne) != 0)
        ++used;
    return used;
}

int CW8LootEditController::GetWeightSum() const {
    int sum = 0;
    for (int entry = 0; entry < GetUsedCount(); ++entry)
        sum += GetEntry(entry).weight;
    return sum;
}

W8LootEntry CW8LootEditController::GetEntry(int entry) const {
    const RecordView view = View().Group(kEntries, entry);
    W8LootEntry out;
    out.typePlusOne = int(view.GetInt(W8LootItemLayout::kItemTypePlusOne));
    if (const std::uint8_t* unknown = view.GetBytes(W8LootItemLayout::kUnknown1))
        out.unknown = *unknown;
    out.item = int(view.GetInt(W8LootItemLayout::kItem));
    out.weight = int(view.GetInt(W8LootItemLayout::kChanceWeight));
    return out;
}

std::wstring CW8LootEditController::GetChanceText(int entry) const {
    const int weight = GetEntry(entry).weight;
    // Weights 10, 30 and 0 sum to 40 and read "10/40", "30/40" and "fixed".
    return weight == 0 ? std::wstring(L"fixed") : vl::FormatW(L"%i/%i", weight, GetWeightSum());
}

W8LootEntry CW8LootEditController::MakeEntry(const W8LootEntry& from, int item, int weight) const {
    W8LootEntry entry = from;
    entry.item = item;
    entry.weight = std::clamp(weight, 0, kW8LootWeightLimit);
    const std::uint8_t* record = m_data.GetItem(item);
    // An item without a record counts as type 0 and is stored as 1, so the entry still counts as
    // used.
    entry.typePlusOne = (record ? GetItemType(GameKind::W8, record) : 0) + 1;
    return entry;
}

bool CW8LootEditController::GetFreeEntry(W8LootEntry& entry) const {
    const int used = GetUsedCount();
    if (used >= kEntryCount)
        return false;
    entry = GetEntry(used);
    return true;
}

bool CW8LootEditController::SetEntry(int entry, const W8LootEntry& value) {
    if (entry < 0 || entry >= kEntryCount)
        return false;
    // Writes three fields and leaves the byte after the type as the record has it. A typePlusOne
    // of 0 would end the used list at this position.
    RecordView view = EntryView(entry);
    view.SetInt(W8LootItemLayout::kItemTypePlusOne, value.typePlusOne);
    view.SetInt(W8LootItemLayout::kItem, value.item);
    view.SetInt(W8LootItemLayout::kChanceWeight, std::clamp(value.weight, 0, kW8LootWeightLimit));
    MarkModified();
    return true;
}

bool CW8LootEditController::AddEntry(const W8LootEntry& entry) {
    const int used = GetUsedCount();
    // An entry with type 0 would be taken for the end of the list, so it is not added.
    if (used >= kEntryCount || entry.typePlusOne == 0)
        return false;
    return SetEntry(used, entry);
}

bool CW8LootEditController::DeleteEntry(int entry) {
    const int used = GetUsedCount();
    if (used <= 1 || entry < 0 || entry >= used)
        return false;
    const std::size_t size = W8LootItemLayout::kSize;
    std::uint8_t* first = m_record.data() + kEntries.At(0);
    std::uint8_t deleted[W8LootItemLayout::kSize];
    // Saved first because the shift below overwrites these bytes.
    std::copy_n(first + size * std::size_t(entry), size, deleted);
    // With 5 used entries, deleting entry 1 moves 2, 3 and 4 down to 1, 2 and 3, and position 4
    // becomes free. Deleting the last used entry moves nothing.
    std::copy(first + size * std::size_t(entry + 1), first + size * std::size_t(used),
              first + size * std::size_t(entry));
    // The freed position keeps the deleted entry's bytes, marked unused.
    std::copy_n(deleted, size, first + size * std::size_t(used - 1));
    first[size * std::size_t(used - 1)] = 0;
    MarkModified();
    return true;
}
