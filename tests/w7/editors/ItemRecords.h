#pragma once
// Small helpers of the item editor tests that read and write the stored item records of a store.

#include "app/GameData.h"
#include "app/W7Records.h"
#include "browsers/RecordSetters.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace item_editor_tests {

struct ItemRecords {
    CGameData* store = nullptr;

    CGameData& Data() { return *store; }
    W7Layout Layout() { return Data().GetW7Layout(); }
    std::size_t Size() { return std::size_t(Data().GetRecordSize(W7Table::Items)); }
    std::vector<std::uint8_t> Stored(int item) {
        const std::uint8_t* record = Data().GetItem(item);
        return record ? std::vector<std::uint8_t>(record, record + Size()) : std::vector<std::uint8_t>();
    }
    // Changes one field of a stored item.
    void SetField(int item, const W7Field& field, int value, int element = 0) {
        std::vector<std::uint8_t> record = Stored(item);
        W7RecordRef(record.data(), record.size(), Layout()).Set(field, value, element);
        Data().SetItemRecord(item, record.data(), record.size());
    }
    int Field(const std::vector<std::uint8_t>& record, const W7Field& field, int element = 0) {
        return W7RecordRef(record.data(), record.size(), Layout()).Get(field, element);
    }
    std::size_t Offset(const W7Field& field) { return std::size_t(field[int(Layout())].offset); }
    // Stores a new name for an item, as another editor would.
    void RenameStored(int item, const char* name) {
        std::vector<std::uint8_t> record = Stored(item);
        W7RecordRef(record.data(), record.size(), Layout()).SetText(W7Item::kName, name);
        Data().SetItemRecord(item, record.data(), record.size());
    }
};

// References a swap of items a and b meets: b becomes the first starting item of class 0, the first two
// commands of script block 0 name a and b, and the first entry of loot record 0 hands out a.
inline void PlantSwapReferences(CGameData& data, int a, int b) {
    W7GameTables* tables = data.GetGameTables();
    ASSERT_NE(tables, nullptr);
    auto starting = tables->GetClassStartingItems(0);
    starting[0] = b;
    tables->SetClassStartingItems(0, starting);
    ASSERT_GT(data.GetScriptCount(), 0);
    ASSERT_TRUE(SetScriptCommandAt(data, 0, 0, std::uint32_t(a) | (9u << 24)));
    ASSERT_TRUE(SetScriptCommandAt(data, 0, 1, std::uint32_t(b) | (10u << 24)));
    ASSERT_GT(data.GetLootCount(), 0);
    std::vector<std::uint8_t> loot(data.GetLootRecord(0),
                                   data.GetLootRecord(0) + data.GetRecordSize(W7Table::Loot));
    W7RecordRef entry = W7RecordRef(loot.data(), loot.size(), data.GetW7Layout()).Sub(W7Loot::kEntries, 0);
    entry.Set(W7LootEntry::kKind, 2);
    entry.Set(W7LootEntry::kValueA, a);
    entry.Set(W7LootEntry::kValueB, 0);
    data.SetLootRecord(0, loot.data(), loot.size());
}

// The operand of command k of script block 0.
inline int ScriptOperand(CGameData& data, int k) {
    return W7RecordRef(data.GetScriptRecord(0), std::size_t(data.GetRecordSize(W7Table::Scripts)),
                       data.GetW7Layout())
        .Sub(W7Script::kCommands, k)
        .Get(W7ScriptCommand::kOperand);
}

// The offsets at which two records differ.
inline std::vector<std::size_t> ChangedOffsets(const std::vector<std::uint8_t>& a,
                                               const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.push_back(i);
    return offsets;
}

} // namespace item_editor_tests
