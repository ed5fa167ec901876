// Searches over every NPC's scripts, copies of an NPC's scripts and the check of loose scripts, on the
// demo W8 game.

#include "w8/npc/NpcScriptSearch.h"

#include "app/EntityKinds.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W8NpcScriptFixtures.h"
#include "w8/npc/W8NpcScript.h"

#include <gtest/gtest.h>

namespace {

TEST(NpcScriptSearch, FindsItemsAndFactsInTheCommandsThatNameThem) {
    auto data = fixtures::OpenDemoGameStore("w8-nsf-search", fixtures::DemoGame::W8);
    std::vector<NpcScriptUsage> items = FindEntityInNpcScripts(*data, 1, kEntityItem);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].npc, 0);
    EXPECT_EQ(items[0].code, 9);
    EXPECT_EQ(items[0].block, 1);
    EXPECT_EQ(items[0].npcName, L"Ferryman Ode {id 0}");
    // Fact 0: Modify Fact in block 0 and the pair of the Fact Jump in block 2.
    std::vector<NpcScriptUsage> facts = FindEntityInNpcScripts(*data, 0, kEntityFact);
    ASSERT_EQ(facts.size(), 2u);
    EXPECT_EQ(facts[0].code, 7);
    EXPECT_EQ(facts[1].code, 3);
    EXPECT_EQ(facts[1].block, 2);
    EXPECT_EQ(FindEntityInNpcScripts(*data, -1, kEntityFact).size(), 2u);
    EXPECT_TRUE(FindEntityInNpcScripts(*data, 3, kEntityFact).empty());
    EXPECT_TRUE(FindEntityInNpcScripts(*data, -1, kEntityMonster).empty());
}

TEST(NpcScriptSearch, MendsLooseScriptsWhoseMarkersDisagree) {
    auto data = fixtures::OpenDemoGameStore("w8-nsf-fix", fixtures::DemoGame::W8);
    CW8GameStore& store = *data->GetW8Store();
    EXPECT_EQ(FixLooseNpcScripts(store), L"Script 'voc_tann' has been fixed.\n");
    W8NpcScript fixed(store.Settings().text);
    ASSERT_TRUE(fixed.Load(store, L"tann", kNpcScriptVoc, kW8ReadLoose));
    EXPECT_EQ(fixed.Bytes(), fixtures::BuildNsf({{{"Hm.", "Ho."}, {}, 3089168}}));
    EXPECT_EQ(FixLooseNpcScripts(store), L"") << "clean now";
}

} // namespace
