/*
 * Finds the W8 monsters and NPCs that hand out a loot table or an item by scanning the records
 * anew on each fill. Both fills empty the list first and stop there when the game is not W8. A
 * shared helper then adds the monster rows, and each fill appends its NPC rows with its own test.
 * Each row carries its record's index as item data, encoded for the NPCs of the loot list.
 */
#include "browsers/windows/HolderLists.h"

#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/EffectRows.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"

#include <algorithm>

namespace {
const int kPossessionItem = 0;
const int kPossessionTable = 1;
const int kMonsterImage = 0;
const int kNpcImage = 1;
const int kRpcInventoryImage = 3;

// "Name   (chance%)" rows of the monsters (not standing in for an NPC) whose possessions hold the id as an
// entry of the kind with a chance; the highest chance is shown.
void AddMonsterPossessionRows(CExtListCtrl* list, CGameData& data, int kind, int id) {
    for (int m = 0; m < data.GetMonsterCount(); ++m) {
        const std::uint8_t* record = data.GetMonster(m);
        if (!record)
            continue;
        RecordView monster(record, W8MonsterLayout::kSize);
        if (monster.GetInt(W8MonsterLayout::kNpcFlags) & 1)
            continue; // stands for an NPC, whose own possessions count
        // Stays 0 unless a matching entry has a chance above 0. Matching entries of 20 and 35 give
        // one row showing 35%, while a lone match with chance 0 gives no row.
        int best = 0;
        for (int e = 0; e < 8; ++e) {
            RecordView entry = monster.Group(W8MonsterLayout::kLoot, e);
            if (entry.GetInt(W8MonsterLootLayout::kKind) == kind &&
                entry.GetInt(W8MonsterLootLayout::kId) == id)
                best = std::max(best, int(entry.GetInt(W8MonsterLootLayout::kChance)));
        }
        if (best == 0)
            continue;
        int row = list->InsertItem(
            list->GetItemCount(), vl::FormatW(L"%s   (%i%%)", GetEntityName(m, kEntityMonster).c_str(), best),
            kMonsterImage);
        list->SetItemData(row, m);
    }
}

// The stock entries follow the fixed part of an NPC record, so its length is asked of the store
// for each NPC.
std::size_t NpcSize(CGameData& data, int npc) {
    return data.GetW8Store() ? data.GetW8Store()->GetRecordLength(W8Database::Npcs, npc) : 0;
}

bool NpcTradesItem(const std::uint8_t* record, std::size_t size, int item) {
    RecordView npc(record, size);
    const std::int64_t count = npc.GetInt(W8NpcLayout::kStockCount);
    // Entries past the record's end (a damaged count) are not read.
    for (std::int64_t e = 0; e < count; ++e) {
        const std::size_t at = W8NpcLayout::kFixedSize + std::size_t(e) * W8NpcStockLayout::kSize;
        if (at + W8NpcStockLayout::kSize > size)
            break;
        if (RecordView(record + at, W8NpcStockLayout::kSize).GetInt(W8NpcStockLayout::kItem) == item)
            return true;
    }
    return false;
}
} // namespace

std::int32_t LootHolderNpcData(int npc) {
    // NPC 0 becomes -2 and NPC 5 becomes -7, which leaves 0 and up to the monster rows.
    return -(std::int32_t(npc) + 2);
}

int NpcFromLootHolderData(std::int32_t data) {
    // Undoes LootHolderNpcData: -7 gives 5 again.
    return data <= -2 ? int(-(data + 2)) : -1;
}

void FillLootHoldersList(CExtListCtrl* list, CGameData& data, int loot) {
    if (!list)
        return;
    list->DeleteAllItems();
    if (!data.IsW8())
        return;
    AddMonsterPossessionRows(list, data, kPossessionTable, loot);
    for (int n = 0; n < data.GetW8NpcCount(); ++n) {
        const std::uint8_t* record = data.GetW8Npc(n);
        // The record holds the loot table's index plus one, so table 4 is found as 5 and a stored
        // 0 matches no table from 0 up.
        if (!record || RecordView(record, W8NpcLayout::kFixedSize).GetInt(W8NpcLayout::kLoot) != loot + 1)
            continue;
        int row = list->InsertItem(list->GetItemCount(), GetEntityName(n, kEntityNpc), kNpcImage);
        list->SetItemData(row, LootHolderNpcData(n));
    }
    list->AutoSizeColumns();
}

void FillItemHoldersList(CExtListCtrl* list, CGameData& data, int item) {
    if (!list)
        return;
    list->DeleteAllItems();
    if (!data.IsW8())
        return;
    AddMonsterPossessionRows(list, data, kPossessionItem, item);
    for (int n = 0; n < data.GetW8NpcCount(); ++n) {
        const std::uint8_t* record = data.GetW8Npc(n);
        if (!record || !NpcTradesItem(record, NpcSize(data, n), item))
            continue;
        int row = list->InsertItem(list->GetItemCount(), GetEntityName(n, kEntityNpc), kNpcImage);
        // The plain index is stored here, unlike in the loot list, so the data alone cannot tell
        // NPC 3 from monster 3; the row's image differs.
        list->SetItemData(row, n);
    }
    // A second pass puts the carriers below all traders. An NPC that both trades and carries the
    // item gets one row in each pass.
    for (int n = 0; n < data.GetW8NpcCount(); ++n) {
        std::vector<const std::uint8_t*> carrying;
        CollectNpcCarryingItem(data.GetW8Npc(n), NpcSize(data, n), item, carrying);
        // Only whether something was found counts, so several finds for one NPC still make a
        // single row.
        if (carrying.empty())
            continue;
        int row = list->InsertItem(list->GetItemCount(),
                                   vl::FormatW(LoadResString(kIdsRpcInventory), GetEntityName(n, kEntityNpc)),
                                   kRpcInventoryImage);
        list->SetItemData(row, n);
    }
    list->AutoSizeColumns();
}
