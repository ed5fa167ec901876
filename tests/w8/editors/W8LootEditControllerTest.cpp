// The W8 loot editor's rules on the demo W8 game: the weights shown over their sum, the 40-entry limit,
// deleting that keeps the list contiguous and never empties it, and a rename that is refused onto another
// table's name and otherwise waits for the save to reach the levels.

#include "w8/editors/W8LootEditController.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

namespace {

using namespace W8LootTableLayout;

// The tests load a loot table of the demo store into a CW8LootEditController and change its
// entries or name in the working copy. Loading again drops those changes, while Apply checks the
// name and stores them. A successful rename is also queued in the store's PendingLootRenames, so
// the tests look there as well as at the controller. The used entries form one run from the start
// of the table, and GetUsedCount gives its length.
struct LootGame {
    std::unique_ptr<CGameData> data;
    explicit LootGame(const std::string& name)
        : data(fixtures::OpenDemoGameStore(name, fixtures::DemoGame::W8)) {}
    CW8GameStore& Store() { return *data->GetW8Store(); }
};

// Reduces the used entries to their item numbers, in table order, so a test can compare the whole
// list at once.
std::vector<int> Items(const CW8LootEditController& edit) {
    std::vector<int> items;
    for (int entry = 0; entry < edit.GetUsedCount(); ++entry)
        items.push_back(edit.GetEntry(entry).item);
    return items;
}

TEST(W8LootEditController, WeightsShowOverTheirSumAndZeroIsFixed) {
    LootGame g("w8-loot-weights");
    CW8LootEditController edit(*g.data);
    edit.Load(1);
    ASSERT_EQ(edit.GetUsedCount(), 3);
    // Each entry is read, given a new weight and written back, which keeps its other members. The
    // sum is 30 + 0 + 70 = 100, and the entry of weight 0 shows "fixed" in place of a fraction.
    for (auto [entry, weight] : {std::pair{0, 30}, std::pair{1, 0}, std::pair{2, 70}}) {
        W8LootEntry e = edit.GetEntry(entry);
        e.weight = weight;
        ASSERT_TRUE(edit.SetEntry(entry, e));
    }
    EXPECT_EQ(edit.GetChanceText(0), L"30/100");
    EXPECT_EQ(edit.GetChanceText(1), L"fixed");
    EXPECT_EQ(edit.GetChanceText(2), L"70/100");
    // The weight 250 is limited to 100, and the item's type 9 is stored one higher, as 10.
    const W8LootEntry made = edit.MakeEntry({}, 3, 250);
    EXPECT_EQ(made.weight, 100);
    EXPECT_EQ(made.typePlusOne, 10) << "the demo's item 3 has type 9";
}

TEST(W8LootEditController, FortyEntriesAreTheLimitAndDeletingKeepsTheListContiguous) {
    LootGame g("w8-loot-limit");
    CW8LootEditController edit(*g.data);
    edit.Load(1);
    EXPECT_EQ(Items(edit), (std::vector<int>{2, 3, 4}));
    // The remainder cycles through items 0 to 4, so the same item may occur in a table more than
    // once.
    while (edit.GetUsedCount() < kEntryCount)
        ASSERT_TRUE(edit.AddEntry(edit.MakeEntry({}, edit.GetUsedCount() % 5, 10)));
    W8LootEntry free;
    EXPECT_FALSE(edit.GetFreeEntry(free));
    EXPECT_FALSE(edit.AddEntry(edit.MakeEntry({}, 0, 10))) << "a 41st entry";
    EXPECT_EQ(edit.GetUsedCount(), kEntryCount) << "forty used entries need no terminator";

    // Loading again discards the 37 unapplied entries and returns to the stored three.
    edit.Load(1);
    ASSERT_TRUE(edit.AddEntry(edit.MakeEntry({}, 0, 5)));
    ASSERT_TRUE(edit.AddEntry(edit.MakeEntry({}, 1, 6)));
    // The list is 2, 3, 4, 0, 1 here; removing position 2 moves the later entries down by one.
    ASSERT_TRUE(edit.DeleteEntry(2));
    EXPECT_EQ(Items(edit), (std::vector<int>{2, 3, 0, 1}));
    // The freed position keeps the deleted entry, so a new entry starts from it.
    ASSERT_TRUE(edit.GetFreeEntry(free));
    EXPECT_EQ(free.item, 4);
    EXPECT_EQ(free.typePlusOne, 0);
    // Four entries are left, so three deletions at position 0 leave only item 1, which cannot be
    // deleted.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(edit.DeleteEntry(0));
    EXPECT_FALSE(edit.DeleteEntry(0)) << "the last entry stays";
    EXPECT_FALSE(edit.DeleteEntry(5));
    EXPECT_EQ(Items(edit), std::vector<int>{1});
}

TEST(W8LootEditController, ARenameOntoAnotherTablesNameIsRefusedAndOtherwiseWaitsForTheSave) {
    LootGame g("w8-loot-rename");
    CW8LootEditController edit(*g.data);
    edit.Load(0);
    // SetName takes the name of another table into the working copy; the clash is found by Apply,
    // which then stores nothing, queues no rename and leaves the edit pending.
    ASSERT_TRUE(edit.SetName(L"Crypt Hoard"));
    EXPECT_FALSE(edit.Apply());
    EXPECT_TRUE(edit.IsModified());
    EXPECT_EQ(g.Store().PendingLootRenames().size(), 0u);
    EXPECT_FALSE(edit.SetName(std::wstring(256, L'n'))) << "longer than the field";
    ASSERT_TRUE(edit.SetName(L"Ferry Chest"));
    ASSERT_TRUE(edit.Apply());
    ASSERT_EQ(g.Store().PendingLootRenames().size(), 1u);
    EXPECT_EQ(g.Store().PendingLootRenames()[0].from, "Loot0000");
    EXPECT_EQ(g.Store().PendingLootRenames()[0].to, "Ferry Chest");
    EXPECT_EQ(edit.GetNames()[0], L"Ferry Chest");
    // The new table does not take over its source's name. It gets one made from its own index, 2,
    // which keeps names distinct.
    const int created = edit.CreateFrom(1);
    ASSERT_EQ(created, 2);
    EXPECT_EQ(edit.GetName(), L"Loot0002");
}

} // namespace
