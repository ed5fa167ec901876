// The list of the records that hand out a W8 loot table.

#include "browsers/windows/HolderLists.h"
#include "app/EntityKinds.h"
#include "app/W8Records.h"
#include "browsers/EntityNames.h"
#include "platform/ByteOrder.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>

using dialog_tests::OpenGame;

namespace {

void SetPossession(std::uint8_t* monster, int entry, int kind, int number, int chance) {
    std::uint8_t* at = monster + 499 + 10 * entry;
    at[0] = std::uint8_t(kind);
    vl::StoreU16(at + 3, std::uint16_t(number));
    at[5] = std::uint8_t(chance);
}

} // namespace

TEST(LootHoldersList, MonstersWithTheirBestChanceThenNpcsWithNegativeData) {
    OpenGame game(fixtures::DemoGame::W8);
    InstallStoreEntityNames(*game.data);
    CGameData& data = *game.data;
    ASSERT_GE(data.GetMonsterCount(), 3);
    ASSERT_GE(data.GetW8NpcCount(), 2);
    const int loot = 4;
    // Clear every holder of the demo game first, so the rows below are the only ones.
    for (int m = 0; m < data.GetMonsterCount(); ++m)
        for (int e = 0; e < 8; ++e)
            SetPossession(data.GetMonster(m), e, 0, 0, 0);
    for (int n = 0; n < data.GetW8NpcCount(); ++n)
        vl::StoreU32(data.GetW8Npc(n) + 100, 0);

    SetPossession(data.GetMonster(0), 0, 1, loot, 40);
    SetPossession(data.GetMonster(0), 3, 1, loot, 60);
    SetPossession(data.GetMonster(0), 4, 0, loot, 90); // an item of the same number does not count
    SetPossession(data.GetMonster(1), 0, 1, loot, 0);  // no chance: not a holder
    SetPossession(data.GetMonster(2), 0, 1, loot, 50);
    data.GetMonster(2)[208] |= 1; // stands for an NPC
    vl::StoreU32(data.GetW8Npc(0) + 100, loot + 1);
    vl::StoreU32(data.GetW8Npc(1) + 100, loot); // the table before

    std::unique_ptr<wxFrame> frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, "holders");
    auto* list = new CExtListCtrl(frame.get(), 1445);
    list->InsertColumn(0, L"");
    FillLootHoldersList(list, data, loot);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), GetEntityName(0, kEntityMonster) + L"   (60%)");
    EXPECT_EQ(list->GetItemData(0), 0);
    EXPECT_EQ(list->GetItemImage(0), 0);
    EXPECT_EQ(list->GetItemText(1, 0), GetEntityName(0, kEntityNpc));
    EXPECT_EQ(list->GetItemImage(1), 1);

    // NPC 0 is told from "nothing selected" and from monster 0.
    EXPECT_EQ(list->GetSelectedItemData(), -1);
    list->SelectItem(1);
    std::int32_t selected = list->GetSelectedItemData();
    EXPECT_LT(selected, -1);
    EXPECT_EQ(NpcFromLootHolderData(selected), 0);
    EXPECT_EQ(NpcFromLootHolderData(-1), -1);
    EXPECT_EQ(NpcFromLootHolderData(0), -1);
    EXPECT_EQ(NpcFromLootHolderData(LootHolderNpcData(123)), 123);
}
