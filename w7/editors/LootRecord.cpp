/*
 * Decodes loot records into plain values and converts delay codes to days and back. GetLootOfIndex
 * fetches a stored record and hands it to DecodeLootRecord, which reads as many entries as the
 * layout has.
 */
#include "w7/editors/LootRecord.h"

#include "app/GameData.h"

#include <algorithm>

namespace {
constexpr int kMaxDelayDays = 501;
constexpr int kMinDelayDays = 6;
constexpr int kDelayStep = 5;
} // namespace

int LootDelayDays(int code) {
    return code * kDelayStep + 1;
}

// Division drops the remainder, so 14 days give code 2, which means 11 days.
int LootDelayCode(int days) {
    return (days - 1) / kDelayStep;
}

// Counts whole steps above the minimum: 23 gives 6 + 5 * 3 = 21, and 3 gives 6.
int SnapLootDelay(int days) {
    days = std::min(days, kMaxDelayDays);
    return days >= kMinDelayDays ? kMinDelayDays + kDelayStep * ((days - kMinDelayDays) / kDelayStep)
                                 : kMinDelayDays;
}

DecodedLoot DecodeLootRecord(const W7RecordRef& record) {
    DecodedLoot loot;
    const int count = W7Loot::kEntries[int(record.Layout())].count;
    for (int e = 0; e < count; ++e) {
        const W7RecordRef entry = record.Sub(W7Loot::kEntries, e);
        loot.entries.push_back({entry.Get(W7LootEntry::kKind), entry.Get(W7LootEntry::kChance),
                                entry.Get(W7LootEntry::kValueA), entry.Get(W7LootEntry::kValueB)});
    }
    loot.trapBits = std::uint32_t(record.Get(W7Loot::kTrapBits));
    loot.trapLevel = record.Get(W7Loot::kTrapLevel);
    loot.chestOrExplode = record.Get(W7Loot::kChestOrExplode);
    return loot;
}

DecodedLoot GetLootOfIndex(CGameData& data, int loot) {
    const W7Layout layout = data.GetW7Layout();
    // Only the low byte counts: index 300 reads loot 44.
    const std::uint8_t* record = data.IsW6W7() ? data.GetLootRecord(loot & 0xFF) : nullptr;
    if (!record) {
        DecodedLoot empty;
        // Keeps the layout's entry count, so callers can index a missing loot like a stored one.
        empty.entries.resize(std::size_t(W7Loot::kEntries[int(layout)].count));
        return empty;
    }
    return DecodeLootRecord(
        W7RecordRef(record, std::size_t(std::max(data.GetRecordSize(W7Table::Loot), 0)), layout));
}
