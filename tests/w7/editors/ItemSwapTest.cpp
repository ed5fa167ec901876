// Swapping two items in the scenario: every reference is found before any is rewritten, each goes to the
// other item, and the places a swap cannot rewrite are reported instead.

#include "w7/editors/ItemSwap.h"
#include "tests/w7/maps/MemoryScenario.h"

#include <gtest/gtest.h>

namespace {

using fixtures::FixtureEvent;

// Writes straight into the scenario's bytes. Like SetCommand, it leaves s.writes alone, so a test
// can plant references first and still expect a count of 0 after a refused swap.
void SetIncidentAction(MemoryScenario& s, int incident, int action, int type, int item) {
    W7RecordRef r = s.Ref(W7Table::Incidents, incident).Sub(W7Incident::kActions, action);
    r.Set(W7IncidentAction::kType, type);
    r.Set(W7IncidentAction::kItem, item);
}

int IncidentItem(MemoryScenario& s, int incident, int action) {
    return s.Ref(W7Table::Incidents, incident).Sub(W7Incident::kActions, action).Get(W7IncidentAction::kItem);
}

// Script operands, the parameter of command 42 and the items of incident action types 1 and 4 all
// change over. Items 7 and 9 are both planted, since rewriting 7 to 9 and then 9 to 7 in two plain
// passes would leave every reference at 7.
TEST(ItemSwap, ScriptAndIncidentReferencesGoToTheOtherItemBothWays) {
    // 300 items: a temporary item number at the count would not fit the one-byte item of W6 command 42.
    MemoryScenario s(GameKind::W6, 300, 2, 2, 1);
    s.SetCommand(0, 0, 7, 0, 9);
    s.SetCommand(0, 1, 9, 0, 10);
    s.SetCommand(0, 2, 7, 9, 42); // operand and parameter both name items
    s.SetCommand(1, 0, 8, 0, 9);  // another item stays
    SetIncidentAction(s, 0, 0, 1, 9);
    SetIncidentAction(s, 1, 3, 4, 7);
    SetIncidentAction(s, 1, 4, 4, 8);

    ASSERT_TRUE(SwapItemReferences(s, 7, 9));
    EXPECT_EQ(s.Operand(0, 0), 9);
    EXPECT_EQ(s.Operand(0, 1), 7);
    EXPECT_EQ(s.Operand(0, 2), 9);
    // A command takes four bytes, with its parameter in the third, so command 2 has it at 2 * 4 +
    // 2 = 10.
    EXPECT_EQ(s.Raw(W7Table::Scripts, 0)[10], 7);
    EXPECT_EQ(s.Operand(1, 0), 8);
    EXPECT_EQ(IncidentItem(s, 0, 0), 7);
    EXPECT_EQ(IncidentItem(s, 1, 3), 9);
    EXPECT_EQ(IncidentItem(s, 1, 4), 8);

    // The swap is its own inverse and does not depend on the order of its two items.
    ASSERT_TRUE(SwapItemReferences(s, 9, 7)); // and back again
    EXPECT_EQ(s.Operand(0, 0), 7);
    EXPECT_EQ(s.Operand(0, 2), 7);
    EXPECT_EQ(s.Raw(W7Table::Scripts, 0)[10], 9);
    EXPECT_EQ(IncidentItem(s, 1, 3), 7);
}

TEST(ItemSwap, AW6CommandWhoseItemByteCannotHoldTheOtherItemRefusesTheWholeSwap) {
    struct Case {
        int operand, parameter; // of a W6 command 42 in block 1
        int a, b;
        bool swapped;
        int operandAfter, parameterAfter;
    };
    // Only a parameter that names one of the two items can block a swap. With 7 and 300, a
    // parameter of 7 would have to become 300 and refuses, while a parameter of 9 stays and lets
    // the operand go to 300.
    const Case cases[] = {
        {7, 7, 7, 255, true, 255, 255},  // the byte holds 255
        {7, 7, 7, 256, false, 7, 7},     // but not 256
        {300, 7, 300, 7, false, 300, 7}, // either way round
        {7, 9, 7, 300, true, 300, 9},    // the byte names neither item
        {20, 255, 255, 20, true, 255, 20},
    };
    for (const Case& c : cases) {
        MemoryScenario s(GameKind::W6, 400, 1, 2, 1);
        s.SetCommand(0, 0, c.a, 0, 9); // another reference, rewritten only with the rest
        s.SetCommand(1, 3, c.operand, c.parameter, 42);
        // This reference names b while the script above names a, so both directions are checked
        // for an all-or-nothing result.
        SetIncidentAction(s, 0, 0, 1, c.b);
        // Collected before the swap, because the check of unfitScripts below needs the references
        // as they stood.
        const ItemSwapReferences refs = CollectItemSwapReferences(s, c.a, c.b);
        EXPECT_EQ(refs.unfitScripts.empty(), c.swapped) << c.a << " " << c.b;
        EXPECT_EQ(SwapItemReferences(s, c.a, c.b), c.swapped) << c.a << " " << c.b;
        EXPECT_EQ(s.Operand(1, 3), c.operandAfter) << c.a << " " << c.b;
        EXPECT_EQ(s.Raw(W7Table::Scripts, 1)[14], c.parameterAfter) << c.a << " " << c.b;
        EXPECT_EQ(s.Operand(0, 0), c.swapped ? c.b : c.a);
        EXPECT_EQ(IncidentItem(s, 0, 0), c.swapped ? c.a : c.b);
        if (!c.swapped) {
            // Commands are numbered across blocks of eight, so command 3 of block 1 is 11.
            EXPECT_EQ(refs.unfitScripts, (std::vector<int>{8 + 3}));
            EXPECT_EQ(s.writes, 0) << "nothing is written";
        }
    }
}

TEST(ItemSwap, MapEventsSwapAndTheftsAndLootAreOnlyReported) {
    MemoryScenario s(GameKind::W7Dos, 500, 1, 1, 2);
    s.SetEvents(1, {{0, 0, 0, 6, 405}, {0, 0, 1, 14, 0, 0, 0, 0, 5}, {0, 0, 2, 7, 0, 406, 0x0021}});
    W7RecordRef entry = s.Ref(W7Table::Loot, 2).Sub(W7Loot::kEntries, 1);
    // Three items from 404 on are 404, 405 and 406. The entry covers both swapped items without
    // naming either as its first, so it can be reported but has no single number to exchange.
    entry.Set(W7LootEntry::kKind, 2);
    entry.Set(W7LootEntry::kValueA, 404);
    entry.Set(W7LootEntry::kValueB, 3);
    const std::vector<std::uint8_t> loot = s.Raw(W7Table::Loot, 2);

    ItemSwapReferences refs = CollectItemSwapReferences(s, 405, 406);
    EXPECT_EQ(refs.mapEvents.size(), 2u);
    EXPECT_EQ(refs.npcTheftEvents, 1);
    EXPECT_EQ(refs.loot, (std::vector<int>{2}));

    ASSERT_TRUE(SwapItemReferences(s, 405, 406));
    W7EventSlots t{s.Raw(W7Table::MapsB, 1).data(), W7Layout::W7};
    // The three events sit in slots 237 to 239 in the order given. The first names its item in
    // Data1 and the last in Data2, and both fields must be rewritten.
    EXPECT_EQ(t.Data1(237), 406);
    EXPECT_EQ(t.Extra(238), 5) << "a theft names its item by an offset and stays";
    EXPECT_EQ(t.Data2(239), 405);
    EXPECT_EQ(s.Raw(W7Table::Loot, 2), loot);
}

TEST(ItemSwap, ItemZeroAndAnItemWithItselfAreRefused) {
    MemoryScenario s(GameKind::W7Dos, 20, 1, 1, 1);
    s.SetCommand(0, 0, 7, 0, 9);
    EXPECT_FALSE(SwapItemReferences(s, 0, 7));
    EXPECT_FALSE(SwapItemReferences(s, 7, 0));
    EXPECT_FALSE(SwapItemReferences(s, 7, 7));
    EXPECT_EQ(s.writes, 0);
    EXPECT_EQ(s.Operand(0, 0), 7);
    // The script names item 7, yet collecting finds nothing, because a pair with item 0 is turned
    // away before any search result is returned.
    EXPECT_TRUE(CollectItemSwapReferences(s, 0, 7).scripts.empty());
}

TEST(ItemSwap, GameProgramUseCountsInW7Only) {
    MemoryScenario w7(GameKind::W7Dos, 600, 1, 1, 1);
    MemoryScenario w6(GameKind::W6, 600, 1, 1, 1);
    W7StartingItemTables tables;
    // One match on either side is enough: item 12 is the second of the pair below, and item 5 is
    // in neither list.
    tables.classes[3][6] = 12;
    EXPECT_TRUE(ItemsUsedByGamePrograms(w7, &tables, 5, 12)) << "a starting item";
    // The tables may be null; items the program places itself are still recognised.
    EXPECT_TRUE(ItemsUsedByGamePrograms(w7, nullptr, 411, 5)) << "an item the program places itself";
    EXPECT_FALSE(ItemsUsedByGamePrograms(w7, &tables, 5, 13));
    EXPECT_FALSE(ItemsUsedByGamePrograms(w6, &tables, 5, 12));
}

} // namespace
