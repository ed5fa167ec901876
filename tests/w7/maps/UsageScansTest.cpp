// Scans of the whole scenario for the places that use an item, monster or spell.

#include "w7/maps/UsageScans.h"
#include "tests/w7/maps/MemoryScenario.h"

#include <gtest/gtest.h>

namespace {

using fixtures::FixtureEvent;

// A reference is one int that carries map, slot and cell together, so decoding needs no map data.
// Making it does need part B, because the cell is read from the event. The only event lies in the
// last slot, 239.
TEST(UsageScans, MapEventRefsDecodeBack) {
    std::vector<std::uint8_t> b = fixtures::BuildMapPartB(false, {{11, 6, 3, 16}});
    int ref = MakeMapEventRef(b.data(), W7Layout::W7, 42, 239);
    int map = 0, slot = 0;
    W7MapCellPos cell;
    DecodeUsageRef(ref, map, slot, cell);
    EXPECT_EQ(map, 42);
    EXPECT_EQ(slot, 239);
    EXPECT_EQ(cell, (W7MapCellPos{11, 6, 3}));
}

TEST(UsageScans, W6ScriptItemCommandsReplaceOnlyTheEqualValues) {
    MemoryScenario s(GameKind::W6, 1, 1, 2, 1);
    s.SetCommand(0, 1, 30, 7, 42); // operand and parameter are both items
    s.SetCommand(0, 2, 7, 7, 42);
    s.SetCommand(1, 0, 7, 0, 9);
    s.SetCommand(1, 1, 7, 0, 2); // not an item command
    std::vector<int> out;
    // A reference is block * 8 + position, so position 0 of block 1 gives 8. The command at
    // position 2 names item 7 twice but is listed once, with both places changed. Bytes 6 and 10
    // checked below are the parameters at positions 1 and 2.
    ScanScriptItemRefs(s, 7, out, 12);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 8}));
    EXPECT_EQ(s.Operand(0, 1), 30);
    EXPECT_EQ(s.Raw(W7Table::Scripts, 0)[6], 12);
    EXPECT_EQ(s.Operand(0, 2), 12);
    EXPECT_EQ(s.Raw(W7Table::Scripts, 0)[10], 12);
    EXPECT_EQ(s.Operand(1, 0), 12);
    EXPECT_EQ(s.Operand(1, 1), 7);
    out.clear();
    // Item 0 acts as a wildcard here: the three item commands are listed whatever item they name,
    // and the new number 5 is not written.
    ScanScriptItemRefs(s, 0, out, 5);
    EXPECT_EQ(out.size(), 3u) << "item 0 matches every item reference and replaces none";
    EXPECT_EQ(s.Operand(1, 0), 12);
}

// The four events land in slots 236 to 239 in the order given. Three of them use item 405, each in
// a different field, and the last one is of another kind and must keep its 9.
TEST(UsageScans, MapEventItemsAndTheUnrenamedTheft) {
    MemoryScenario s(GameKind::W7Dos, 1, 1, 1, 2);
    s.SetEvents(
        1, {{0, 0, 0, 6, 405}, {0, 0, 1, 14, 0, 0, 0, 0, 5}, {0, 0, 2, 7, 0, 405, 0x0021}, {0, 0, 3, 19, 9}});
    std::vector<int> out;
    ScanMapEventItemRefs(s, 405, out, 406);
    EXPECT_EQ(out.size(), 3u);
    W7EventSlots t{s.Raw(W7Table::MapsB, 1).data(), W7Layout::W7};
    EXPECT_EQ(t.Data1(236), 406);
    EXPECT_EQ(t.Extra(237), 5) << "a theft is listed but never renumbered";
    EXPECT_EQ(t.Data2(238), 406);
    EXPECT_EQ(t.Data1(239), 9);
}

// An entry covers the items from its first one up to first + count, exclusive. First 8 with count
// 3 means 8, 9 and 10, so item 10 is found and item 11 is not. The hit in loot 1 sits in entry 3,
// so the search must go beyond the first entry.
TEST(UsageScans, LootEntriesCoverTheirItemRange) {
    MemoryScenario s(GameKind::W7Dos, 1, 1, 1, 1, 1, 3);
    auto entry = [&](int loot, int e, int kind, int first, int count) {
        W7RecordRef r = s.Ref(W7Table::Loot, loot).Sub(W7Loot::kEntries, e);
        r.Set(W7LootEntry::kKind, kind);
        r.Set(W7LootEntry::kValueA, first);
        r.Set(W7LootEntry::kValueB, count);
    };
    entry(0, 0, 2, 10, 0); // a count of 0 covers exactly its first item
    entry(1, 3, 3, 8, 3);
    entry(2, 0, 1, 10, 5); // gold, not items
    std::vector<int> out;
    FindLootItemRefs(s, 10, out);
    EXPECT_EQ(out, (std::vector<int>{0, 1}));
    out.clear();
    FindLootItemRefs(s, 11, out);
    EXPECT_EQ(out, (std::vector<int>{}));
}

TEST(UsageScans, MonstersOfFightsAndQuadrants) {
    for (bool w6 : {true, false}) {
        MemoryScenario s(w6 ? GameKind::W6 : GameKind::W7Dos, 1, 2, 1, 1);
        auto& a = s.Raw(W7Table::MapsA, 0);
        // Monster sets are rows of 12 bytes at the start of part A, so this is entry 5 of set 3.
        a[3 * 12 + 5] = 33; // monster set 3
        // With this bit set, the event's last byte is the number of a monster set. Without it, the
        // byte is the monster itself, as in the third event with 33. The bit and the highest set
        // number differ between the games.
        int tableBit = w6 ? 8 : 1;
        int highest = w6 ? 8 : 12;
        s.SetEvents(0, {{0, 0, 0, 4, 0, 0, std::uint16_t(tableBit), 0, 3},
                        {0, 0, 1, 4, 0, 0, std::uint16_t(tableBit), 0, std::uint8_t(highest + 1)},
                        {0, 0, 2, 4, 0, 0, 0, 0, 33}});
        std::vector<int> out;
        FindMapEventMonsterRefs(s, 33, out);
        EXPECT_EQ(out.size(), 2u) << "a row past the highest is skipped";

        // Each quadrant has one byte holding two set numbers, row A in the low half and row B in
        // the high half, and a split value in a second table. 0x03 is row A = 3 and row B = 0, and
        // 0x30 is the reverse. With split 99, row B still has a chance, so only quadrant 2 can
        // meet monster 33.
        int rows = w6 ? 1322 : 2736, split = w6 ? 1334 : 2752;
        a[std::size_t(rows + 0)] = 0x03; // row A = set 3
        a[std::size_t(split + 0)] = 0;
        a[std::size_t(rows + 1)] = 0x30; // row B = set 3
        a[std::size_t(split + 1)] = 100;
        a[std::size_t(rows + 2)] = 0x30;
        a[std::size_t(split + 2)] = 99;
        out.clear();
        FindQuadrantMonsterRefs(s, 33, out);
        EXPECT_EQ(out, std::vector<int>{2}) << "split 0 ignores row A, 100 ignores row B";

        s.Ref(W7Table::Incidents, 1).Set(W7Incident::kMonster, 33);
        out.clear();
        FindIncidentMonsterRefs(s, 33, out);
        EXPECT_EQ(out, std::vector<int>{1});
    }
}

TEST(UsageScans, CompanionsAndSpells) {
    MemoryScenario s(GameKind::W7Dos, 2, 1, 1, 1, 3);
    W7RecordRef m1 = s.Ref(W7Table::Monsters, 1);
    m1.Set(W7Monster::kCompanions, 2, 0);
    m1.Set(W7Monster::kCompanionChances, 40, 0);
    m1.Set(W7Monster::kCompanions, 2, 1);
    m1.Set(W7Monster::kCompanionChances, 10, 1);
    m1.Set(W7Monster::kSpellChance, 20);
    m1.Set(W7Monster::kSpells, 55, 9);
    s.Ref(W7Table::Monsters, 2).Set(W7Monster::kSpells, 55, 0); // chance 0: never casts
    std::vector<int> out;
    FindCompanionMonsterRefs(s, 2, out);
    // A companion reference keeps the monster's index in the upper 16 bits and the chance in the
    // lower ones. Both companion places of monster 1 name monster 2, and each gives its own entry.
    EXPECT_EQ(out, (std::vector<int>{1 << 16 | 40, 1 << 16 | 10}));
    out.clear();
    FindMonsterSpellRefs(s, 55, out);
    EXPECT_EQ(out, std::vector<int>{1});
    s.Ref(W7Table::Items, 1).Set(W7Item::kSpell, 55);
    out.clear();
    // The caller's function decides which items count. Item 1 has a zero-filled spell power, so it
    // passes.
    FindItemSpellRefs(s, 55, out, [](const W7RecordRef& item) { return item.Get(W7Item::kSpellPower) == 0; });
    EXPECT_EQ(out, std::vector<int>{1});
}

TEST(UsageScans, ClearingAMapLeavesAnEmptySoundTable) {
    for (bool w6 : {true, false}) {
        MemoryScenario s(w6 ? GameKind::W6 : GameKind::W7Dos, 1, 1, 1, 2);
        s.SetEvents(1, {{0, 1, 1, 16, 5}, {3, 2, 2, 1}});
        auto& a = s.Raw(W7Table::MapsA, 1);
        // The fill makes sure that a zero found later was written by the clearing and was not
        // there before. The quadrant placement is copied after the fill, since it is the part that
        // must survive.
        std::fill(a.begin(), a.end(), std::uint8_t(0xA5));
        std::vector<std::uint8_t> positions(a.begin() + (w6 ? 480 : 1168), a.begin() + (w6 ? 504 : 1200));
        ASSERT_TRUE(ClearStoredMap(s, 1));
        W7Map map(s.Layout());
        std::wstring error;
        ASSERT_TRUE(map.Load(s.Record(W7Table::MapsA, 1), s.Record(W7Table::MapsB, 1), 1, false, &error))
            << error;
        // The slot count as first used slot means that no slot holds an event.
        EXPECT_EQ(GetFirstUsedSlot(map.PartB(), s.Layout()), map.Dims().slots);
        EXPECT_EQ(map.GetQuadrantChance(2), 100);
        EXPECT_EQ(map.GetQuadrantSetMonsters(2, 1)[3], 0);
        EXPECT_EQ(map.GetCellTerrain(2, 3, 4), 0);
        EXPECT_EQ(GetCellWallCode(map.PartA(), s.Layout(), 2, 3, 4, true), 0);
        EXPECT_EQ(GetCellLandscapeBits(map.PartA(), s.Layout(), 2, 3, 4), 0);
        EXPECT_TRUE(std::equal(positions.begin(), positions.end(), map.PartA() + (w6 ? 480 : 1168)))
            << "quadrant placement stays";
    }
}

TEST(UsageScans, ItemUsagesOfTheRuleTablesAndTheProgram) {
    W7StartingItemTables tables;
    tables.classes[2] = {0, 0, 0, 0, 0, 77, 0};  // sixth item: counts in W7 only
    tables.classes[9] = {77, 77, 0, 0, 0, 0, 0}; // one entry per class
    tables.race = {0, 0, 0, 0, 0, 0, 77};
    struct Case {
        GameKind game;
        int item;
        std::vector<int> classes, races, internal;
    };
    // Unused entries hold 0, so item 0 matches in all 14 classes. The race list reports 5 wherever
    // the item stands in it: 77 is the last entry and counts in W7 only, while item 0 matches
    // earlier ones in W6 too. Item 411 is on the program's own list in W7 but not in W6.
    const Case cases[] = {
        {GameKind::W6, 77, {9}, {}, {}},
        {GameKind::W7Dos, 77, {2, 9}, {5}, {}},
        {GameKind::W7Gold, 411, {}, {}, {0}},
        {GameKind::W6, 411, {}, {}, {}},
        {GameKind::W6, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {5}, {0}},
        {GameKind::W8, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        MemoryScenario s(c.game, 1, 1, 1, 1);
        std::vector<int> classes, races, internal;
        FindItemUsages(s, &tables, c.item, classes, races, internal);
        EXPECT_EQ(classes, c.classes) << int(c.game) << " item " << c.item;
        EXPECT_EQ(races, c.races) << int(c.game) << " item " << c.item;
        EXPECT_EQ(internal, c.internal) << int(c.game) << " item " << c.item;
    }
    MemoryScenario s(GameKind::W7Dos, 1, 1, 1, 1);
    std::vector<int> classes, races, internal;
    FindItemUsages(s, nullptr, 503, classes, races, internal);
    EXPECT_TRUE(classes.empty());
    EXPECT_EQ(internal, std::vector<int>{0}) << "without tables the program's own list still counts";
}

// The same monster number leads to different spells in each game: 210 gives 59 and 71 in W6 but 85
// in W7. A monster on two lists gets one entry for each.
TEST(UsageScans, MonsterUsagesNameTheSummoningSpells) {
    MemoryScenario w6(GameKind::W6, 1, 1, 1, 1);
    std::vector<int> out;
    FindMonsterUsages(w6, 210, out);
    EXPECT_EQ(out, (std::vector<int>{59, 71})) << "W6 monster 210 is in the first and the third list";
    out.clear();
    FindMonsterUsages(w6, 199, out);
    EXPECT_TRUE(out.empty());
    MemoryScenario w7(GameKind::W7Dos, 1, 1, 1, 1);
    FindMonsterUsages(w7, 214, out);
    EXPECT_EQ(out, std::vector<int>{55});
    out.clear();
    FindMonsterUsages(w7, 210, out);
    EXPECT_EQ(out, std::vector<int>{85});

    // Both W7 kinds have such monsters, while 60 counts in neither W6 nor W8. Number 65 shows that
    // not every number between 60 and 105 belongs to them.
    EXPECT_TRUE(IsGameInternalMonster(GameKind::W7Dos, 105));
    EXPECT_TRUE(IsGameInternalMonster(GameKind::W7Gold, 60));
    EXPECT_FALSE(IsGameInternalMonster(GameKind::W7Dos, 65));
    EXPECT_FALSE(IsGameInternalMonster(GameKind::W6, 60));
    EXPECT_FALSE(IsGameInternalMonster(GameKind::W8, 60));
}

} // namespace
