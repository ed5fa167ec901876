// Where a W8 monster is placed: the sentence on each monster group of a state file, and the hits in the
// demo game's encounter tables and locations.

#include "w8/npc/W8MonsterUsage.h"

#include "app/W8GameStore.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/W8LevelFixtures.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8LevelSTS.h"

#include <gtest/gtest.h>

namespace {

// Monster 0 is the demo's Bog Crawler, 1 the Ash Wisp.
CW8LevelSTS GroupsFile() {
    fixtures::StsFileSpec s;
    s.nextGroup = 5;
    s.nextMonster = 11;
    s.groups = {{1, 0}, {2, 0}, {3, 1}, {4, 1}};
    s.monsters = {
        {7, 1, 1, 0},  {7, 2, 1, 0}, {7, 3, 1, 0}, // group 1: three crawlers
        {7, 4, 2, 0},  {7, 5, 2, 1}, {7, 6, 2, 1}, // group 2: a crawler with two wisps
        {7, 7, 3, 1},  {7, 8, 3, 0},               // group 3: a crawler among wisps
        {7, 9, 4, 1},                              // group 4: wisps only
        {7, 10, 9, 0},                             // a crawler naming no group
    };
    CW8LevelSTS sts;
    EXPECT_TRUE(sts.SetBuffer(fixtures::W8StsFile(s)));
    return sts;
}

TEST(W8MonsterUsage, DescribesHowEachGroupHoldsTheMonster) {
    browser_tests::VocabularyGame g("w8-monster-usage-groups", fixtures::DemoGame::W8);
    const CW8LevelSTS sts = GroupsFile();
    ASSERT_EQ(sts.GroupCount(), 4);
    const struct {
        int group;
        int monster;
        const wchar_t* text;
    } cases[] = {
        {0, 0, L"Normal group of 3 specimens"},
        {1, 0, L"Group of 1 specimen, also containing 2 other Monsters"},
        {2, 0, L"1 specimen 'hiding' in the group of '2 Ash Wisp'"},
        {3, 0, L""},
        {1, 1, L"2 specimens 'hiding' in the group of '3 Bog Crawler'"},
        {2, 1, L"Group of 1 specimen, also containing 1 other Monster"},
        {3, 1, L"Normal group of 1 specimen"},
        {4, 0, L""}, // no such group
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeMonsterInGroup(sts, c.group, c.monster), c.text) << c.group << " " << c.monster;
}

TEST(W8MonsterUsage, FindsTheMonsterInTablesAndLocationsOfTheDemoGame) {
    browser_tests::VocabularyGame g("w8-monster-usage-demo", fixtures::DemoGame::W8);
    CW8GameStore& store = *g.data->GetW8Store();
    const std::vector<W8MonsterTableUse> tables = FindW8MonsterInEncounterTables(store, 0);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].table, 0);
    EXPECT_EQ(tables[0].entry, 0);
    EXPECT_EQ(tables[0].chance, 70);
    EXPECT_TRUE(FindW8MonsterInEncounterTables(store, 99).empty());

    CW8LevelStates levels(store);
    // Levels without a name are passed over; the program names them after the level catalogue.
    EXPECT_TRUE(FindW8MonsterInLocations(levels, g.text, 2).empty());
    g.text.SetLevelNumberLookup(GetLevelGameNumber);
    const std::vector<W8MonsterGroupUse> places = FindW8MonsterInLocations(levels, g.text, 2);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].level, 1);
    EXPECT_EQ(places[0].group, 0);
    EXPECT_EQ(places[0].levelName, g.text.GetLevelName(1));
    EXPECT_EQ(places[0].text, L"Normal group of 1 specimen");
    EXPECT_TRUE(FindW8MonsterInLocations(levels, g.text, 3).empty());
}

} // namespace
