// Renamed loot tables reach the level files with the game's save, after the loot tables themselves.

#include "w8/levels/LevelLootRenames.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/W8LevelSTS.h"

namespace {

using namespace leveltest;

class LevelLootRenamesTest : public LevelGame {};

TEST_F(LevelLootRenamesTest, ASaveCarriesTheRenameIntoTheLevelsThatNameTheTable) {
    store->AddPendingLootRename("Crypt Hoard", "Tomb Hoard");
    ASSERT_TRUE(store->SetDirty(W8DirtyFlag::Loot));
    // Without the level code's applier the rename waits.
    ASSERT_TRUE(store->SaveAll());
    EXPECT_EQ(store->PendingLootRenames().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Loose("arnika/arnika2.sts")));

    InstallLevelLootRenames(*store);
    EXPECT_TRUE(store->HasUnsavedChanges());
    store->ClearReports();
    ASSERT_TRUE(store->SaveAll());
    EXPECT_TRUE(store->PendingLootRenames().empty());
    ASSERT_EQ(store->Reports().size(), 1u);
    EXPECT_TRUE(store->Reports()[0].ok);
    CW8LevelSTS sts;
    ASSERT_TRUE(sts.Load(*store, 0, kW8ReadLoose));
    std::string name;
    EXPECT_TRUE(sts.FindObjectEntryBySecondName("Tomb Hoard", name));
    EXPECT_EQ(name, "chest_trigger");
    // Nothing is left to carry; a level that does not name a table is not written.
    store->AddPendingLootRename("Loot0000", "Loot0007");
    store->ClearReports();
    ASSERT_TRUE(store->SaveAll());
    EXPECT_TRUE(store->Reports().empty());
}

} // namespace
