#include "w7/saves/SaveFieldFormat.h"
#include "tests/fixtures/W7SaveFixtures.h"

#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::vector<std::uint8_t> Character(bool w6) {
    auto c = fixtures::BuildSaveCharacter(w6, "Test", 1);
    const std::size_t size = c.size();
    for (std::size_t i = 64; i < 64 + (w6 ? 22 * 8 : 20 * 12); ++i)
        c[i] = 0; // empty inventory
    const std::size_t equipment = w6 ? 272 : 340;
    for (std::size_t i = 0; i < 8; ++i)
        c[equipment + i] = 0xFF;
    if (w6) {
        c[428] = 10;
        c[429] = 12;
    }
    EXPECT_EQ(c.size(), size);
    return c;
}

void PutItem(std::vector<std::uint8_t>& c, bool w6, int slot, int item, int type, int count, int flags) {
    std::uint8_t* entry = c.data() + 64 + slot * (w6 ? 8 : 12);
    vl::StoreU16(entry, std::uint16_t(item));
    vl::StoreU16(entry + 2, 10);
    entry[4] = std::uint8_t(type);
    entry[6] = std::uint8_t(count);
    entry[7] = std::uint8_t(flags);
}

TEST(SaveFieldFormat, LoadCategoryAndSmallTexts) {
    auto c = Character(false);
    vl::StoreU16(c.data() + 34, 100);
    const std::pair<int, int> categories[] = {{66, 0}, {67, 1}, {75, 1}, {76, 2}, {90, 2}, {91, 4}, {150, 4}};
    for (auto [load, category] : categories) {
        vl::StoreU16(c.data() + 32, std::uint16_t(load));
        EXPECT_EQ(GetSaveLoadCategory(c.data(), false), category) << load;
    }
    EXPECT_EQ(FormatSaveLoad(c.data(), false), L"15.0");
    EXPECT_EQ(FormatSaveLoad(c.data(), true), L"10.0");
    vl::StoreU16(c.data() + 34, 0);
    EXPECT_EQ(GetSaveLoadCategory(c.data(), false), 4);
    vl::StoreU16(c.data() + 32, 0);
    EXPECT_EQ(GetSaveLoadCategory(c.data(), false), 0);

    for (bool w6 : {true, false}) {
        auto r = Character(w6);
        const auto o = fixtures::CharacterOffsets(w6);
        r[o.swings] = 1;
        EXPECT_EQ(FormatSaveSwingDie(r.data(), w6), L"1");
        r[o.swings] = 3;
        EXPECT_EQ(FormatSaveSwingDie(r.data(), w6), L"1d3");
        r[w6 ? 431 : 583] = 0;
        EXPECT_EQ(FormatSaveMaxPreviousLevel(r.data(), w6), L"");
    }
    EXPECT_EQ(FormatItemCount(5, false, true), L"5");
    EXPECT_EQ(FormatItemCount(5, false, false), L"");
    EXPECT_EQ(FormatItemCount(0, true, true), L"");
}

TEST(SaveFieldFormat, ExperienceToNextLevelPastTheTable) {
    auto c = Character(false);
    auto table = [](int, int level) { return level >= 2 && level <= 17 ? std::int32_t(level * 1000) : 0; };
    vl::StoreU32(c.data() + 12, 500);
    vl::StoreU16(c.data() + 36, 20);
    EXPECT_EQ(GetSaveExperienceToNextLevel(c.data(), false, table), 17000 + 4 * 1000 - 500);
    vl::StoreU16(c.data() + 36, 3);
    EXPECT_EQ(GetSaveExperienceToNextLevel(c.data(), false, table), 4000 - 500);
    vl::StoreU32(c.data() + 12, 9000);
    EXPECT_EQ(GetSaveExperienceToNextLevel(c.data(), false, table), -5000);
}

TEST(SaveFieldFormat, HandsSummary) {
    const bool w6 = false;
    const auto o = fixtures::CharacterOffsets(w6);
    auto groups = [](int item) { return item / 100; }; // item 101 is group 1, 301 group 3 ...
    struct Case {
        const char* what;
        int primary, secondary; // items, 0 for an empty hand
        int playerClass, attacks, swings;
        bool swingsPatch;
        int primaryAttacks, primarySwings, secondaryAttacks, secondarySwings;
    };
    const Case cases[] = {
        {"two blades, class 11, patch", 101, 102, 11, 4, 2, true, 2, 3, 2, 3},
        {"two blades, no patch", 101, 102, 11, 4, 2, false, 2, 2, 2, 2},
        {"bow and missiles", 301, 401, 3, 2, 2, false, 0, 0, 1, 1},
        {"bow alone", 301, 0, 3, 2, 2, false, 0, 0, 0, 0},
        {"blade and shield", 101, 501, 3, 4, 2, false, 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        auto r = Character(w6);
        r[o.race + 2] = std::uint8_t(c.playerClass);
        r[o.attacks] = std::uint8_t(c.attacks);
        r[o.swings] = std::uint8_t(c.swings);
        if (c.primary) {
            PutItem(r, w6, 0, c.primary, 0, 0, 1);
            r[o.equipment] = 0;
        }
        if (c.secondary) {
            PutItem(r, w6, 1, c.secondary, 0, 0, 1);
            r[o.equipment + 1] = 1;
        }
        SaveHandsContext context{groups, [](int) { return 0; }, c.swingsPatch, false};
        SaveHandsSummary s;
        GetSaveHandsSummary(r.data(), w6, context, s);
        EXPECT_EQ(s.primaryAttacks, c.primaryAttacks) << c.what;
        EXPECT_EQ(s.primarySwings, c.primarySwings) << c.what;
        EXPECT_EQ(s.secondaryAttacks, c.secondaryAttacks) << c.what;
        EXPECT_EQ(s.secondarySwings, c.secondarySwings) << c.what;
        if (c.primary == 301) {
            EXPECT_EQ(s.primaryFlags, 0x101) << c.what;
            EXPECT_EQ(GetSaveHandAttackModes(r.data(), w6, 0, s), 256);
            EXPECT_EQ(GetSaveHandAttackModes(r.data(), w6, 1, s), 256);
        }
    }
    // A worn slot that names no inventory slot is an empty hand, not a read past the record.
    auto r = Character(w6);
    r[o.equipment] = 100;
    SaveHandsSummary s;
    GetSaveHandsSummary(r.data(), w6, SaveHandsContext{groups, {}, false, false}, s);
    EXPECT_EQ(s.primaryItem, -1);
    EXPECT_EQ(s.primaryCharges, -1);
}

TEST(SaveFieldFormat, InventoryMatching) {
    for (bool w6 : {true, false}) {
        auto a = Character(w6);
        PutItem(a, w6, 0, 17, 2, 5, 1);
        PutItem(a, w6, 1, 40, 0, 0, 0);
        PutItem(a, w6, 10, 60, 0, 0, 0);
        auto b = Character(w6);
        PutItem(b, w6, 3, 40, 0, 0, 0);  // moved: still unchanged
        PutItem(b, w6, 0, 17, 2, 4, 1);  // one charge less
        PutItem(b, w6, 11, 60, 0, 0, 0); // backpack item moved
        std::set<int> matched;
        EXPECT_EQ(FindInventoryMatch(a.data(), b.data(), 1, w6, matched), 0);
        EXPECT_EQ(matched, std::set<int>{3});
        EXPECT_EQ(FindInventoryMatch(a.data(), b.data(), 0, w6, matched), 2);
        EXPECT_EQ(FindInventoryMatch(a.data(), b.data(), 1, w6, matched), 31); // its match is taken
        EXPECT_TRUE(InventoryListChanged(a.data(), b.data(), false, w6));
        EXPECT_FALSE(InventoryListChanged(a.data(), b.data(), true, w6));
        EXPECT_FALSE(InventoryListChanged(a.data(), a.data(), false, w6));
    }
}

TEST(SaveFieldFormat, BareHandPictureByRace) {
    auto c = Character(false);
    const std::pair<int, int> races[] = {{5, 8}, {6, 4}, {7, 14}, {8, 6}, {9, 12}, {10, 2}, {1, 0}};
    for (auto [race, index] : races) {
        c[567] = std::uint8_t(race);
        EXPECT_EQ(GetBareHandIconIndex(c.data(), false), index) << race;
    }
    EXPECT_EQ(GetBareHandIconIndex(c.data(), true), 0);
}

} // namespace
