#include "browsers/windows/HolderLists.h"

#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/W8Records.h"
#include "platform/FormatW.h"
#include "ui/windows/ExtListCtrl.h"

#include <algorithm>

namespace {
const int kPossessionTable = 1;
const int kMonsterImage = 0;
const int kNpcImage = 1;
} // namespace

std::int32_t LootHolderNpcData(int npc) {
    return -(std::int32_t(npc) + 2);
}

int NpcFromLootHolderData(std::int32_t data) {
    return data <= -2 ? int(-(data + 2)) : -1;
}

void FillLootHoldersList(CExtListCtrl* list, CGameData& data, int loot) {
    if (!list)
        return;
    list->DeleteAllItems();
    if (!data.IsW8())
        return;
    for (int m = 0; m < data.GetMonsterCount(); ++m) {
        const std::uint8_t* record = data.GetMonster(m);
        if (!record)
            continue;
        W8RecordView monster(record, W8MonsterLayout::kSize);
        if (monster.GetInt(W8MonsterLayout::kNpcFlags) & 1)
            continue; // stands for an NPC, whose own loot counts
        int best = 0;
        for (int e = 0; e < 8; ++e) {
            W8RecordView entry = monster.Group(W8MonsterLayout::kLoot, e);
            if (entry.GetInt(W8MonsterLootLayout::kKind) == kPossessionTable &&
                entry.GetInt(W8MonsterLootLayout::kId) == loot)
                best = std::max(best, int(entry.GetInt(W8MonsterLootLayout::kChance)));
        }
        if (best == 0)
            continue;
        int row = list->InsertItem(
            list->GetItemCount(), vl::FormatW(L"%s   (%i%%)", GetEntityName(m, kEntityMonster).c_str(), best),
            kMonsterImage);
        list->SetItemData(row, m);
    }
    for (int n = 0; n < data.GetW8NpcCount(); ++n) {
        const std::uint8_t* record = data.GetW8Npc(n);
        if (!record || W8RecordView(record, W8NpcLayout::kFixedSize).GetInt(W8NpcLayout::kLoot) != loot + 1)
            continue;
        int row = list->InsertItem(list->GetItemCount(), GetEntityName(n, kEntityNpc), kNpcImage);
        list->SetItemData(row, LootHolderNpcData(n));
    }
}
