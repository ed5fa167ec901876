// The level states the store keeps: one per level, read on first use, read again after the loose file
// changed behind them.

#include "w8/levels/LevelStates.h"
#include "app/AppObjects.h"
#include "app/GameData.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/W8LevelSTS.h"

#include <thread>

namespace {

using namespace leveltest;

class LevelStatesTest : public LevelGame {};

TEST_F(LevelStatesTest, EachLevelHasOneObjectReadOnDemandAndRefreshedFromTheLooseFile) {
    CW8LevelStates states(*store);
    ASSERT_EQ(states.Count(), 2) << "one per record of levels.dbs";
    EXPECT_EQ(states.GetLevelSts(-1), nullptr);
    EXPECT_EQ(states.GetLevelSts(2), nullptr);
    // Level 0 has its file in the archive; level 1 has none and keeps an empty object.
    ASSERT_TRUE(states.HasLevelSts(0));
    EXPECT_FALSE(states.HasLevelSts(1));
    ASSERT_NE(states.GetLevelSts(1), nullptr);
    CW8LevelSTS* first = states.GetLevelSts(0);
    EXPECT_EQ(states.GetLevelSts(0), first) << "kept, not read again";
    std::string name;
    ASSERT_TRUE(first->FindObjectEntryBySecondName("Crypt Hoard", name));

    // Another editor saves the level: the next use sees its file, never the older copy.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CW8LevelSTS other;
    ASSERT_TRUE(other.Load(*store, 0, kW8ReadLooseFirst));
    ASSERT_TRUE(other.RenameLootTable("Crypt Hoard", "Vault Hoard"));
    ASSERT_TRUE(other.SaveToTemp(*store, true));
    EXPECT_TRUE(states.GetLevelSts(0)->FindObjectEntryBySecondName("Vault Hoard", name));
    EXPECT_FALSE(states.GetLevelSts(0)->FindObjectEntryBySecondName("Crypt Hoard", name));

    states.LoadLevelInfoStates();
    EXPECT_TRUE(states.HasLevelSts(0));
}

TEST_F(LevelStatesTest, TheGameNamesTheStatesOfItsStoreUntilItDisconnectsOrTheStoreGoes) {
    CGameData data;
    SetAppGameData(&data);
    struct Restore {
        ~Restore() { SetAppGameData(nullptr); }
    } restore;
    EXPECT_EQ(GetW8LevelStates(), nullptr);
    data.Services().w8LevelStates = InstallLevelLootRenames(*store);
    ASSERT_NE(GetW8LevelStates(), nullptr);
    EXPECT_TRUE(GetW8LevelStates()->HasLevelSts(0));
    data.DisconnectServices();
    EXPECT_EQ(GetW8LevelStates(), nullptr) << "the states go with the game's services";

    data.Services().w8LevelStates = InstallLevelLootRenames(*store);
    ASSERT_NE(GetW8LevelStates(), nullptr);
    store.reset();
    EXPECT_EQ(GetW8LevelStates(), nullptr) << "the states go with their store";
}

} // namespace
