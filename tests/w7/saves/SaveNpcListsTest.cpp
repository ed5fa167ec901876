// The saved-game NPC rules: alive states, wandering places and the offers of W7 NPCs.

#include "w7/saves/SaveNpcLists.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "w7/saves/W7SaveFile.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct World {
    std::array<std::uint8_t, 12> dead{};
    std::array<std::uint8_t, 22 * 38> wandering{};
    std::array<std::uint8_t, 66> special{};
    std::array<std::uint8_t, 100> stock{};
    SaveNpcView View(std::uint32_t day = 10) {
        return {dead.data(), dead.size(), wandering.data(), special.data(), stock.data(), day * 1440 + 30};
    }
};

TEST(SaveNpcLists, AliveRuleAndWanderingPlace) {
    World w;
    w.dead[1] = 1 << 2; // NPC number 10 is dead
    w.wandering[3 * 38 + 24] = 1;
    w.wandering[3 * 38 + 4] = 7;
    w.wandering[3 * 38 + 5] = 0xA5;
    const SaveNpcView view = w.View();
    struct Case {
        SaveNpcInfo npc;
        bool alive;
    };
    const Case cases[] = {
        {{0, 0, 10, 1, 255}, false}, {{0, 0, 10, 0, 255}, true},  // not an NPC: no bit decides
        {{0, 0, 11, 1, 255}, true},  {{0, 0, 200, 1, 255}, true}, // past the dead flags
        {{0, 0, -3, 1, 255}, true},  {{0, 0, 10, 1, 3}, true},    // the wandering record decides
        {{0, 0, 11, 1, 4}, false},   {{0, 0, 10, 1, 22}, false},  // a slot past the table: the flags decide
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSaveNpcAlive(c.npc, view), c.alive) << c.npc.npcNumber << " slot " << c.npc.wanderingSlot;
    int place = -1, quadrant = -1;
    EXPECT_TRUE(GetWanderingPlace({0, 0, 0, 1, 3}, view, place, quadrant));
    EXPECT_EQ(place, 7);
    EXPECT_EQ(quadrant, 5);
    EXPECT_FALSE(GetWanderingPlace({0, 0, 0, 1, 255}, view, place, quadrant));
    SaveNpcView w6 = view;
    w6.wandering = nullptr;
    EXPECT_FALSE(IsSaveNpcAlive({0, 0, 10, 1, 3}, w6));

    w.wandering[3 * 38 + 10] = 10;
    const auto hex = FormatWanderingBytes(w.wandering.data() + 3 * 38, true);
    const auto dec = FormatWanderingBytes(w.wandering.data() + 3 * 38, false);
    ASSERT_EQ(hex.size(), 38u);
    EXPECT_EQ(hex[10], L"0A");
    EXPECT_EQ(dec[10], L" 10");
    EXPECT_EQ(FormatNpcState(true), L"Alive");
    EXPECT_EQ(FormatNpcState(false), L"Dead");
    EXPECT_EQ(FormatNpcPlace(L"Old Mill", 3, 5), L"Old Mill (Map {03}), quadrant 5");
}

TEST(SaveNpcLists, OffersFollowTheStockCountersOfTheDay) {
    World w;
    w.special[0 * 6] = 4; // item 400 offered by incident 4
    w.special[1 * 6] = 4;
    w.special[1 * 6 + 1] = 1; // no longer offered
    w.special[2 * 6] = 5;     // another NPC
    w.stock = {};
    w.stock[0] = 2;
    w.stock[1] = 9;
    const SaveNpcInfo npc{4, 0, 0, 1, 255};
    const std::vector<SaveLootEntry> loot = {
        {3, 20, 60, 3},  // value above the day: threshold 0, reads no counter
        {2, 5, 70, 2},   // counters 0 and 1: 2 < 5 offers 70, 9 does not offer 71
        {1, 5, 100, 50}, // counter 2 (0): money
        {3, 4, 80, 1},   // threshold 10 - 4 = 6, counter 3
    };
    SaveNpcOffers offers = CollectNpcOffers(npc, loot, w.View(10), L"gp");
    EXPECT_EQ(offers.items, (std::vector<int>{400, 70, 80}));
    EXPECT_EQ(offers.money, (std::vector<std::wstring>{L"50-100 gp"}));

    // Thirty items end the item entries, money entries still read their counters.
    const std::vector<SaveLootEntry> many = {{2, 1, 1, 40}, {1, 1, 5, 6}};
    offers = CollectNpcOffers({9, 0, 0, 1, 255}, many, w.View(), L"gp");
    EXPECT_EQ(offers.items.size(), 30u);
    EXPECT_EQ(offers.money.size(), 1u);
    // No counter past the 100 of the save is read: the sold-out entry runs the counters past the table.
    w.stock.fill(5);
    const std::vector<SaveLootEntry> past = {{2, 1, 1, 120}, {1, 9, 5, 6}};
    offers = CollectNpcOffers({9, 0, 0, 1, 255}, past, w.View(), L"gp");
    EXPECT_TRUE(offers.items.empty());
    EXPECT_TRUE(offers.money.empty());
}

TEST(SaveNpcLists, OfferChangesAndNpcDifferences) {
    SaveNpcOffers before{{7, 7, 9}, {L"1-2 gp"}};
    SaveNpcOffers after{{7, 9}, {L"1-2 gp"}};
    SaveNpcOfferChanges changes = CompareNpcOffers(before, after);
    EXPECT_TRUE(changes.items.empty());
    EXPECT_TRUE(changes.money.empty());
    EXPECT_TRUE(changes.changed);
    after.items.push_back(11);
    after.money = {L"3-4 gp"};
    changes = CompareNpcOffers(before, after);
    EXPECT_EQ(changes.items, std::vector<int>{2});
    EXPECT_EQ(changes.money, std::vector<int>{0});
    EXPECT_FALSE(CompareNpcOffers(before, before).changed);

    World a, b;
    b.dead[0] = 1;
    b.wandering[5 * 38 + 7] = 3;
    const std::vector<SaveNpcInfo> npcs = {{0, 0, 0, 1, 255}, {1, 0, 0, 1, 5}};
    SaveNpcDifferences d = CompareSaveNpcs(npcs, a.View(), b.View());
    EXPECT_TRUE(d.alive);
    EXPECT_TRUE(d.records);
    EXPECT_FALSE(d.stock);
    b.stock[99] = 1;
    EXPECT_TRUE(CompareSaveNpcs({}, a.View(), b.View()).stock);

    // A loaded W7 save gives its blocks.
    const auto bytes = fixtures::BuildW7Save({});
    CW7SaveFile save;
    ASSERT_TRUE(save.LoadBytes(bytes.data(), bytes.size()));
    const SaveNpcView view = GetSaveNpcView(save);
    EXPECT_EQ(view.deadFlagsSize, 12u);
    EXPECT_EQ(view.wandering, save.GetWorld() + 8974);
    EXPECT_EQ(view.gameTime, 7654321u);
}

} // namespace
