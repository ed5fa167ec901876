// Which items, monsters and texts of a scenario nothing refers to: each kind of reference removes a
// record from the list, and the references that do not count leave it there.

#include "w7/editors/UnusedEntities.h"
#include "tests/w7/maps/MemoryScenario.h"

#include <gtest/gtest.h>

namespace {

void LoadTexts(CW7TextStore& store, GameKind game, const std::vector<fixtures::FixtureText>& texts) {
    auto db = fixtures::BuildMessageDatabase(texts, true, nullptr);
    std::wstring error;
    ASSERT_TRUE(store.Load(GameKind::W7Gold, db.header, db.strings, error)) << error;
    store.SetGame(game);
}

} // namespace

TEST(UnusedEntities, ItemsLeaveTheListWithTheirFirstReference) {
    for (GameKind game : {GameKind::W6, GameKind::W7Dos}) {
        MemoryScenario s(game, 8, 2, 2, 1);
        W7StartingItemTables tables;
        tables.classes[3] = {4, 0, 0, 0, 0, 0, 0}; // a starting item only
        // A loot entry of kind 2 with count 0 covers its first item.
        W7RecordRef entry = s.Ref(W7Table::Loot, 1).Sub(W7Loot::kEntries, 2);
        entry.Set(W7LootEntry::kKind, 2);
        entry.Set(W7LootEntry::kValueA, 2);
        s.SetCommand(1, 3, 5, 0, 9); // a script command
        s.Ref(W7Table::Incidents, 1).Sub(W7Incident::kActions, 4).Set(W7IncidentAction::kType, 3);
        s.Ref(W7Table::Incidents, 1).Sub(W7Incident::kActions, 4).Set(W7IncidentAction::kItem, 6);
        EXPECT_EQ(FindUnusedItems(s, &tables), (std::vector<int>{1, 3, 7})) << int(game);
        EXPECT_EQ(FindUnusedItems(s, nullptr), (std::vector<int>{1, 3, 4, 7})) << "without the rule tables";

        s.SetCommand(0, 0, 7, 0, 22);
        EXPECT_EQ(FindUnusedItems(s, &tables), (std::vector<int>{1, 3}));
    }
    MemoryScenario w8(GameKind::W8, 3, 1, 1, 1);
    EXPECT_TRUE(FindUnusedItems(w8, nullptr).empty());
}

TEST(UnusedEntities, MonstersCallingOnlyThemselvesStayUnused) {
    MemoryScenario s(GameKind::W7Dos, 1, 2, 2, 1, 6);
    // Monster 1 calls itself, monster 4 calls itself in both entries; monster 2 is called by monster 3.
    s.Ref(W7Table::Monsters, 1).Set(W7Monster::kCompanions, 1, 0);
    s.Ref(W7Table::Monsters, 1).Set(W7Monster::kCompanionChances, 30, 0);
    s.Ref(W7Table::Monsters, 3).Set(W7Monster::kCompanions, 2, 1);
    s.Ref(W7Table::Monsters, 3).Set(W7Monster::kCompanionChances, 10, 1);
    for (int entry : {0, 1}) {
        s.Ref(W7Table::Monsters, 4).Set(W7Monster::kCompanions, 4, entry);
        s.Ref(W7Table::Monsters, 4).Set(W7Monster::kCompanionChances, 5, entry);
    }
    EXPECT_EQ(FindUnusedMonsters(s), (std::vector<int>{1, 3, 4, 5}));

    s.Ref(W7Table::Incidents, 1).Set(W7Incident::kMonster, 5);
    s.SetCommand(1, 0, 3, 0, 2); // Attack Party
    EXPECT_EQ(FindUnusedMonsters(s), (std::vector<int>{1, 4}));
}

TEST(UnusedEntities, SummonedMonstersAreUsedButTheBuiltInCompanionsAreNot) {
    // 212 is summoned by a spell; 60 is one of the W7 program's own companions and nothing else.
    MemoryScenario s(GameKind::W7Dos, 1, 1, 1, 1, 213);
    std::vector<int> unused = FindUnusedMonsters(s);
    EXPECT_EQ(std::count(unused.begin(), unused.end(), 212), 0);
    EXPECT_EQ(std::count(unused.begin(), unused.end(), 60), 1);
}

TEST(UnusedEntities, TextsNotInternalAndNotReferred) {
    MemoryScenario s(GameKind::W7Dos, 3, 2, 1, 1);
    CW7TextStore texts;
    // 100 is game-internal; 9000 and 9500 are the scenario's own.
    LoadTexts(texts, GameKind::W7Dos, {{100, {"inner"}}, {9000, {"a", "b", "c"}}, {9500, {"d"}}});
    TextScanContext context{s, texts, {}};
    EXPECT_EQ(FindUnusedTexts(context), (std::vector<std::uint16_t>{9000, 9500}));

    s.Ref(W7Table::Incidents, 1).Set(W7Incident::kFarewellText, 9002); // the text's last string
    EXPECT_EQ(FindUnusedTexts(context), std::vector<std::uint16_t>{9500});
    W7RecordRef item = s.Ref(W7Table::Items, 2);
    item.Set(W7Item::kSpecialUsage, 2);
    item.Set(W7Item::kTextCode, 9500);
    EXPECT_TRUE(FindUnusedTexts(context).empty());
}
