// The lists of the records that hand out a W8 item, the combos and lists of loot and map names, and the
// vocabulary lists.

#include "browsers/windows/RecordFillers.h"
#include "browsers/windows/HolderLists.h"
#include "browsers/windows/ListFillers.h"

#include "app/EditorDataFiles.h"
#include "app/EntityKinds.h"
#include "app/RecordNameFiles.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/EntityNames.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include <memory>

using dialog_tests::OpenGame;

namespace {

// Fills real list, choice and list box controls from demo games and checks the rows by text,
// picture and attached number. The helpers read and write NPC and monster records in place, so a
// test first arranges the records, then calls a filler that reads the same data. Controls belong
// to a frame held by the test and go with it. The attached number matters most: it leads from a
// row back to its record when rows are sorted or left out.
RecordView Npc(CGameData& data, int npc) {
    return RecordView(data.GetW8Npc(npc), data.GetW8Store()->GetRecordLength(W8Database::Npcs, npc));
}

// Overwrites one loot entry. Kind 0 makes the id an item and kind 1 a loot table; all zeros clears
// the entry.
void SetPossession(CGameData& data, int monster, int entry, int kind, int id, int chance) {
    RecordView loot =
        RecordView(data.GetMonster(monster), W8MonsterLayout::kSize).Group(W8MonsterLayout::kLoot, entry);
    loot.SetInt(W8MonsterLootLayout::kKind, kind);
    loot.SetInt(W8MonsterLootLayout::kId, id);
    loot.SetInt(W8MonsterLootLayout::kChance, chance);
}

// The item each stock entry of the NPC names.
std::vector<int> StockItems(CGameData& data, int npc) {
    std::vector<int> items;
    // NPC records differ in length, so the size is asked for each one.
    const std::size_t size = data.GetW8Store()->GetRecordLength(W8Database::Npcs, npc);
    const int count = int(Npc(data, npc).GetInt(W8NpcLayout::kStockCount));
    for (int e = 0; e < count; ++e) {
        // Stock entries follow the fixed part one after another: entry 2 starts at the fixed size
        // plus two entry sizes.
        const std::size_t at = W8NpcLayout::kFixedSize + std::size_t(e) * W8NpcStockLayout::kSize;
        // The count comes from the record itself; an entry that would reach past the record's end
        // is left out.
        if (at + W8NpcStockLayout::kSize <= size)
            items.push_back(int(RecordView(data.GetW8Npc(npc) + at, W8NpcStockLayout::kSize)
                                    .GetInt(W8NpcStockLayout::kItem)));
    }
    return items;
}

} // namespace

TEST(ItemHoldersList, MonstersThenTradersThenCarriers) {
    OpenGame game(fixtures::DemoGame::W8);
    // OpenGame installs no entity names, and the expected texts below are built with
    // GetEntityName.
    InstallStoreEntityNames(*game.data);
    CGameData& data = *game.data;
    // Empties the eight loot entries of every monster, so the possessions set further down are the
    // ones that can match.
    for (int m = 0; m < data.GetMonsterCount(); ++m)
        for (int e = 0; e < 8; ++e)
            SetPossession(data, m, e, 0, 0, 0);
    // The item the demo's first trader sells; nobody carries it yet.
    ASSERT_FALSE(StockItems(data, 0).empty());
    const int item = StockItems(data, 0).front();
    int traders = 0;
    for (int n = 0; n < data.GetW8NpcCount(); ++n) {
        const std::vector<int> stock = StockItems(data, n);
        // Adds 0 or 1, so an NPC with the item in several stock entries counts as one trader, as
        // it has one row.
        traders += std::count(stock.begin(), stock.end(), item) > 0;
        // A type of 0 empties a place; with inventory and equipment cleared, no NPC carries the
        // item until one is given it below.
        for (int i = 0; i < 8; ++i)
            Npc(data, n).SetInt(W8NpcLayout::kInventoryTypes, 0, i);
        for (int j = 0; j < 12; ++j)
            Npc(data, n).SetInt(W8NpcLayout::kEquipmentTypes, 0, j);
    }
    // Two entries of one monster for the same item give one row, which shows 45% and not 30% or
    // the sum.
    SetPossession(data, 1, 0, 0, item, 30);
    SetPossession(data, 1, 2, 0, item, 45);
    SetPossession(data, 2, 0, 1, item, 80); // a loot table of the same number does not count
    // Type 1 marks place 3 as filled; the item number is set apart from it.
    Npc(data, 2).SetInt(W8NpcLayout::kInventoryTypes, 1, 3);
    Npc(data, 2).SetInt(W8NpcLayout::kInventoryItems, item, 3);

    std::unique_ptr<wxFrame> frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, "holders");
    auto* list = new CExtListCtrl(frame.get(), 1445);
    list->InsertColumn(0, L"");
    FillItemHoldersList(list, data, item);
    // One monster, the traders counted above and one carrier.
    ASSERT_EQ(list->GetItemCount(), 1 + traders + 1);
    EXPECT_EQ(list->GetItemText(0, 0), GetEntityName(1, kEntityMonster) + L"   (45%)");
    EXPECT_EQ(list->GetItemImage(0), 0);
    // NPC 0 comes first among the traders, since the item was taken from its stock.
    EXPECT_EQ(list->GetItemText(1, 0), GetEntityName(0, kEntityNpc));
    EXPECT_EQ(list->GetItemImage(1), 1);
    const int last = list->GetItemCount() - 1;
    EXPECT_EQ(list->GetItemText(last, 0), GetEntityName(2, kEntityNpc) + L" (RPC's inventory)");
    EXPECT_EQ(list->GetItemData(last), 2);
    EXPECT_EQ(list->GetItemImage(last), 3);
}

TEST(RecordFillers, LootAndMapNames) {
    OpenGame game(fixtures::DemoGame::W7Dos);
    CGameData& data = *game.data;
    CRecordNameFiles names;
    names.Load(data);
    names.SetLootName(1, L"Crypt Hoard");
    names.SetMapName(2, L"Fen Gate");

    std::unique_ptr<wxFrame> frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, "fillers");
    auto* maps = new wxChoice(frame.get(), 10);
    auto* byPosition = new wxChoice(frame.get(), 11);
    // This choice sorts its entries by text, so a position says nothing about the loot number; the
    // client data carries it.
    auto* byName = new wxChoice(frame.get(), 12, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    FillMapCombo(frame.get(), 10, data, names);
    ASSERT_EQ(int(maps->GetCount()), data.GetMapCount());
    EXPECT_EQ(maps->GetString(2).ToStdWstring(), L"{02} Fen Gate");
    FillLootCombos(frame.get(), 11, 12, data, names);
    ASSERT_EQ(int(byPosition->GetCount()), data.GetLootCount());
    EXPECT_EQ(byPosition->GetString(1).ToStdWstring(), L"Crypt Hoard");
    const int found = byName->FindString("Crypt Hoard");
    ASSERT_NE(found, wxNOT_FOUND);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(byName->GetClientData(unsigned(found))), 1);

    auto* list = new CExtListCtrl(frame.get(), 1445);
    list->InsertColumn(0, L"");
    FillLootList(list, data, names, {1, 0});
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemData(0), 0); // placed at the position its number gives
    EXPECT_EQ(list->GetItemText(1, 0), L"Crypt Hoard");
    EXPECT_EQ(list->GetItemImage(1), 3);
}

TEST(ListFillers, RacesClassesSkillGroupsAndFlags) {
    OpenGame game(fixtures::DemoGame::W8);
    std::unique_ptr<wxFrame> frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, "fillers");
    auto* list = new CExtListCtrl(frame.get(), 1445);
    list->InsertColumn(0, L"");
    FillRaceList(*list, game.text);
    ASSERT_EQ(list->GetItemCount(), GameConstantsFor(GameKind::W8).raceCount);
    EXPECT_EQ(list->GetItemText(3, 0), game.text.GetRaceName(3));
    EXPECT_EQ(list->GetItemImage(3), 3);
    // The callback would give 102 for class 2; the picture expected below is 2, so W8 does not use
    // it. The list still holds the races, and the fill replaces them.
    FillProfessionList(*list, game.text, [](int c) { return 100 + c; });
    ASSERT_EQ(list->GetItemCount(), GameConstantsFor(GameKind::W8).professionCount);
    EXPECT_EQ(list->GetItemImage(2), 2); // W8 pictures follow the class

    // Skills 4 and 17 are in group 2.
    std::vector<std::uint8_t> table(SkillAttrsRecord::kFileSize, 0);
    // The other skills keep the 0 of the empty table and so stay out of group 2.
    for (int skill : {4, 17})
        SetSkillAttr(table, skill, SkillAttrsRecord::kSkillGroup, 2);
    FillSkillListByCategory(*list, game.text, 2, &table);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemData(1), 17);
    EXPECT_EQ(list->GetItemText(1, 0), game.text.GetSkillName(17));
    // Without a table there is nothing to list, and the two rows of the fill before are removed.
    FillSkillListByCategory(*list, game.text, 2, nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);

    auto* box = new wxListBox(frame.get(), 20);
    // Nonzero at 1, 4 and 15, then at 16 to 19. The first three give rows whatever their value (1,
    // 5 or 9); the third row carries 15.
    const std::uint8_t flags[20] = {0, 1, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 1, 1, 1, 1};
    FillFlagListBox(frame.get(), 20, game.text, flags, sizeof flags);
    ASSERT_EQ(box->GetCount(), 3u); // flags past 16 are not the game's
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(box->GetClientData(2)), 15);
}
