// Change highlighting of the saved-game viewer: which values of a character count as changed.

#include "w7/saves/SaveChangeHighlights.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "w7/saves/SaveFormats.h"

#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives a character without items: the item entries are zeroed and the eight worn-slot bytes set
// to 0xFF, so none of them names an entry. The tests then add just the items they need.
std::vector<std::uint8_t> Plain(bool w6) {
    auto c = fixtures::BuildSaveCharacter(w6, "Ada", 3);
    // The entries start at byte 64: 22 of 8 bytes end at 240 in W6, 20 of 12 bytes at 304 in W7,
    // so the fill stops short of the equipment bytes at 272 and 340.
    std::fill(c.begin() + 64, c.begin() + 64 + (w6 ? 22 * 8 : 20 * 12), 0);
    const std::size_t equipment = w6 ? 272 : 340;
    std::fill(c.begin() + long(equipment), c.begin() + long(equipment) + 8, 0xFF);
    if (w6) {
        c[428] = 10;
        c[429] = 12;
    }
    return c;
}

bool Has(const SaveChanges& changes, int id) {
    return std::find(changes.ids.begin(), changes.ids.end(), id) != changes.ids.end();
}

// Writes an entry of type 2 in place; the bytes it does not set keep the zeros from Plain. The
// slot must be below 22 in W6 and 20 in W7, as nothing here checks it.
void PutItem(std::vector<std::uint8_t>& c, bool w6, int slot, int item, int count) {
    std::uint8_t* entry = c.data() + 64 + slot * (w6 ? 8 : 12);
    vl::StoreU16(entry, std::uint16_t(item));
    entry[4] = 2;
    entry[6] = std::uint8_t(count);
}

TEST(SaveChangeHighlights, ColoursAndValueRules) {
    const Colour dflt = MakeColour(1, 2, 3);
    // The previous value comes first, so 5, 6 is a rise and 6, 5 a fall. kCompareBright and 0 use
    // different pairs of colours for the two.
    EXPECT_EQ(CompareSaveColour(5, 6, dflt, kCompareAnyChange), kChangeOrange);
    EXPECT_EQ(CompareSaveColour(5, 5, dflt, kCompareAnyChange), dflt);
    EXPECT_EQ(CompareSaveColour(5, 6, dflt, kCompareBright), kRiseGreen);
    EXPECT_EQ(CompareSaveColour(6, 5, dflt, kCompareBright), kFallRed);
    EXPECT_EQ(CompareSaveColour(5, 6, dflt, 0), kGoodGreen);
    EXPECT_EQ(CompareSaveColour(6, 5, dflt, 0), kBadRed);
    EXPECT_EQ(CompareSaveColour(-1, -1, dflt, 0), dflt);

    struct Case {
        int pa, ca;
        long long pv, cv;
        bool differs;
    };
    // With attacks on both sides the values decide: 3 against 3 is equal, 3 against 4 is not. With
    // none on either side, 1 against 2 is ignored. Starting to attack counts with a value of 4 but
    // not with 0.
    const Case hands[] = {
        {0, 0, 1, 2, false}, {1, 2, 3, 3, false},
        {1, 1, 3, 4, true},  {2, 0, 5, 0, true}, // stopped attacking with dice: marked
        {2, 0, 0, 9, false},                     // stopped attacking without dice: not marked
        {0, 1, 0, 4, true},  {0, 1, 0, 0, false},
    };
    for (const Case& c : hands)
        EXPECT_EQ(HandValuesDiffer(c.pa, c.ca, c.pv, c.cv), c.differs) << c.pa << c.ca << c.pv << c.cv;
    // The values 0 and 50 trade places and 7 passes through, so both sides of a comparison have to
    // be normalised or neither.
    EXPECT_EQ(NormalizeSlay(50), 0);
    EXPECT_EQ(NormalizeSlay(0), 50);
    EXPECT_EQ(NormalizeSlay(7), 7);
    EXPECT_FALSE(HandValuesDiffer(1, 1, NormalizeSlay(50), NormalizeSlay(50)));

    // Going from no attacks to two, flags gained count but flags lost do not; going from one
    // attack to none, even gained flags are ignored.
    const std::uint8_t zero[8] = {}, some[8] = {0, 1};
    EXPECT_FALSE(AttackFlagsDiffer(0, 2, some, zero));
    EXPECT_TRUE(AttackFlagsDiffer(0, 2, zero, some));
    EXPECT_FALSE(AttackFlagsDiffer(1, 0, zero, some));
}

TEST(SaveChangeHighlights, ChangedValuesAndMarkedPages) {
    for (bool w6 : {true, false}) {
        const auto before = Plain(w6);
        SaveChangeContext context;
        EXPECT_TRUE(ComputeSaveChanges(before.data(), before.data(), w6, context).ids.empty());

        auto after = before;
        const std::size_t skills = w6 ? 308 : 376;
        after[skills + 11] = std::uint8_t(after[skills + 11] + 1); // second skill group
        vl::StoreU32(after.data() + 20, vl::LoadU32(after.data() + 20) + 10);
        context.previousPartyGold = 100;
        context.currentPartyGold = 110;
        // The exact list shows that id 1083 stays out although the party gold differs, 100 against
        // 110; setting sameCharacterCount is all that brings it in below.
        SaveChanges changes = ComputeSaveChanges(before.data(), after.data(), w6, context);
        EXPECT_EQ(changes.ids, (std::vector<int>{1247, 1855})) << w6;
        EXPECT_EQ(changes.pages, 0u);
        context.sameCharacterCount = true;
        changes = ComputeSaveChanges(before.data(), after.data(), w6, context);
        EXPECT_TRUE(Has(changes, 1083));

        // Starts again from the unchanged record, so the skill edit above plays no part; the page
        // mask is compared whole and must hold just these two bits.
        after = before;
        after[w6 ? 426 : 580] = std::uint8_t(before[w6 ? 426 : 580] + 1); // attacks per round
        after[(w6 ? 360 : 446) + 3] ^= 1;                                 // an NPC attitude
        changes = ComputeSaveChanges(before.data(), after.data(), w6, SaveChangeContext{});
        EXPECT_TRUE(Has(changes, 1118));
        EXPECT_TRUE(Has(changes, 1292));
        EXPECT_EQ(changes.pages, kPageCombatInfo | kPageNpcAttitudes);
    }
}

// Each hand's fields are told apart by their own ids: dice, miss chance and, in W7, slain type and
// initiative.
TEST(SaveChangeHighlights, EachHandFieldUnderItsOwnId) {
    struct Case {
        int hand, offset; // offset within the hand block
        bool w7Only;
        int id;
    };
    const Case cases[] = {
        {0, 0, false, 1271}, {0, 14, false, 1275}, {0, 17, true, 1299}, {0, 16, true, 1277},
        {1, 0, false, 1272}, {1, 14, false, 1276}, {1, 17, true, 1308}, {1, 16, true, 1278},
    };
    for (bool w6 : {true, false}) {
        const saves::SaveCharacterLayout& L = saves::CharacterLayout(w6);
        auto before = Plain(w6);
        // HandValuesDiffer ignores a hand that has no attacks on either side, so the attacks go in
        // before the record is copied.
        before[std::size_t(L.attacks)] = 4; // two attacks in each hand
        for (const Case& c : cases) {
            if (w6 && c.w7Only)
                continue;
            auto after = before;
            // The hand block is two equal halves, so hand 1 starts handsSize / 2 further on. The
            // XOR with 3 changes the byte whatever it held.
            after[std::size_t(L.hands + c.hand * (L.handsSize / 2) + c.offset)] ^= 3;
            const SaveChanges changes =
                ComputeSaveChanges(before.data(), after.data(), w6, SaveChangeContext{});
            // Compares the whole list, so an edit that also showed up under the other hand's id
            // would fail.
            EXPECT_EQ(changes.ids, std::vector<int>{c.id})
                << w6 << " hand " << c.hand << " offset " << c.offset;
            EXPECT_EQ(changes.pages, kPageCombatInfo);
        }
    }
}

TEST(SaveChangeHighlights, MovedItemsAreNotChangesButCountsAre) {
    for (bool w6 : {true, false}) {
        auto before = Plain(w6);
        PutItem(before, w6, 0, 17, 5);
        PutItem(before, w6, 1, 40, 1);
        auto moved = Plain(w6);
        PutItem(moved, w6, 3, 17, 5);
        PutItem(moved, w6, 0, 40, 1);
        SaveChanges changes = ComputeSaveChanges(before.data(), moved.data(), w6, SaveChangeContext{});
        EXPECT_FALSE(Has(changes, 1317)) << w6;
        EXPECT_EQ(changes.pages & kPageInventory, 0u);

        auto fewer = before;
        PutItem(fewer, w6, 0, 17, 4);
        changes = ComputeSaveChanges(before.data(), fewer.data(), w6, SaveChangeContext{});
        EXPECT_TRUE(Has(changes, 1317)) << w6;
        EXPECT_EQ(changes.pages & kPageInventory, kPageInventory);
        // The current record comes first here, the reverse of ComputeSaveChanges. 0x02 reports the
        // count, 4 against 5; 0 is a row with an equal partner, also in another slot; 31 answers
        // slot 99, past the inventory.
        EXPECT_EQ(GetInventoryRowChange(fewer.data(), before.data(), 0, w6), 0x02);
        EXPECT_EQ(GetInventoryRowChange(fewer.data(), before.data(), 1, w6), 0);
        EXPECT_EQ(GetInventoryRowChange(moved.data(), before.data(), 3, w6), 0);
        EXPECT_EQ(GetInventoryRowChange(moved.data(), before.data(), 99, w6), 31);
    }
}

} // namespace
