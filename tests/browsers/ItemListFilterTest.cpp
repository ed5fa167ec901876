// The item list filter: how a check list's mode meets an item's bits, the bits each game's records give,
// and the order of the tests of one item.

#include "browsers/ItemListFilter.h"
#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/ItemAccessors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// A zeroed record of the game's item layout with views to set its fields.
struct Item {
    GameKind game;
    std::vector<std::uint8_t> bytes;
    // The size depends on the game: W8 has its own layout, W6 takes entry 0 of the W7Item sizes,
    // and both W7 kinds share entry 1. Building the vector by count fills it with zeros, so a test
    // states only the fields it cares about.
    explicit Item(GameKind g)
        : game(g), bytes(g == GameKind::W8 ? W8ItemLayout::kSize
                                           : std::size_t(W7Item::kSize[g == GameKind::W6 ? 0 : 1])) {}
    // Everything but W6 gets the W7 layout here, so a W8 item must be filled through W8() instead.
    W7RecordRef W7() {
        return W7RecordRef(bytes.data(), bytes.size(), game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7);
    }
    RecordView W8() { return RecordView(bytes.data(), bytes.size()); }
    const std::uint8_t* data() const { return bytes.data(); }
};

} // namespace

// Covers each mode with a match, a miss and an empty mask. "All of" looks only at the checked
// bits: 0b1110 passes for mask 0b0110 although bit 3 is set too. The last row uses bit 31, so the
// comparison must hold for the full unsigned width.
TEST(ItemListFilter, ModesMatchTheCheckedRows) {
    struct Case {
        std::uint32_t mask, value;
        int mode;
        bool passes;
    };
    const Case cases[] = {
        {0, 0xFF, kFilterIgnore, true},
        {0b0110, 0b0100, kFilterAnyOf, true},
        {0b0110, 0b1001, kFilterAnyOf, false},
        {0, 0xFF, kFilterAnyOf, false}, // nothing checked: nothing is "any of"
        {0b0110, 0b1110, kFilterAllOf, true},
        {0b0110, 0b0100, kFilterAllOf, false},
        {0, 0xFF, kFilterAllOf, false}, // nothing checked rejects every item
        {0b0110, 0b1001, kFilterNoneOf, true},
        {0b0110, 0b0010, kFilterNoneOf, false},
        {0, 0xFF, kFilterNoneOf, true}, // nothing checked accepts every item
        {0x80000000u, 0x80000000u, kFilterAllOf, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFilterMask(c.mask, c.value, c.mode), c.passes)
            << c.mask << " " << c.value << " " << c.mode;
}

// A bit is set for each entry that is not zero, whatever its sign: the W6 amounts 5 and -3 at
// places 2 and 13 both count.
TEST(ItemListFilter, ResistancesAndEffectsOfEachGame) {
    Item w6(GameKind::W6);
    w6.W7().Set(W7Item::kResistances, 5, 2);
    w6.W7().Set(W7Item::kResistances, -3, 13);
    w6.W7().Set(W7Item::kAttackEffects, 10, 7);
    EXPECT_EQ(GetItemResistanceBits(w6.game, w6.data()), (1u << 2) | (1u << 13));
    EXPECT_EQ(GetItemEffectBits(w6.game, w6.data()), 1u << 7);

    // W7 packs resistance and amount into one byte: a slot with no amount gives no resistance.
    Item w7(GameKind::W7Gold);
    // The high half is the resistance and the low half the amount: 0x35 is resistance 3 with
    // amount 5, so bit 3. 0xB0 is resistance 11 with amount 0 and adds nothing until 0xB1 gives it
    // an amount below.
    w7.W7().Set(W7Item::kResistanceSlots, 0x35, 0);
    w7.W7().Set(W7Item::kResistanceSlots, 0xB0, 1);
    // 200 is past the range of a signed byte, yet the effect must still count as present.
    w7.W7().Set(W7Item::kAttackEffects, 200, 0);
    EXPECT_EQ(GetItemResistanceBits(w7.game, w7.data()), 1u << 3);
    EXPECT_EQ(GetItemEffectBits(w7.game, w7.data()), 1u);
    w7.W7().Set(W7Item::kResistanceSlots, 0xB1, 1);
    EXPECT_EQ(GetItemResistanceBits(w7.game, w7.data()), (1u << 3) | (1u << 11));

    Item w8(GameKind::W8);
    w8.W8().SetInt(W8ItemLayout::kResistances, -10, 5);
    w8.W8().SetInt(W8ItemLayout::kEffectChances, 1, 15);
    EXPECT_EQ(GetItemResistanceBits(w8.game, w8.data()), 1u << 5);
    EXPECT_EQ(GetItemEffectBits(w8.game, w8.data()), 1u << 15);
}

TEST(ItemListFilter, PropertiesOfEachGame) {
    // A zeroed record is not without properties: with no flags set, an item counts as one-handed
    // and for the primary hand only.
    const std::uint32_t oneHandPrimary = (1u << kPropertyOneHanded) | (1u << kPropertyPrimaryOnly);
    for (GameKind game : {GameKind::W6, GameKind::W7Dos, GameKind::W8}) {
        Item plain(game);
        EXPECT_EQ(GetItemPropertyBits(game, plain.data()), oneHandPrimary) << int(game);

        Item item(game);
        const bool w8 = game == GameKind::W8;
        if (w8) {
            item.W8().SetInt(W8ItemLayout::kCursed, 1);
            item.W8().SetInt(W8ItemLayout::kRegeneration, -2, 2); // the third pool only
            // 0x0C replaces both defaults at once, so the expected mask must hold the two-handed
            // and either-hand bits and neither of the bits a plain item has.
            item.W8().SetInt(W8ItemLayout::kFlags, 0x0C);
        } else {
            item.W7().Set(W7Item::kCursed, 1);
            // Only the drain is set, with no positive regeneration, and that alone must give the
            // regenerates bit, as the negative amount does for W8.
            item.W7().Set(W7Item::kDrain, 2);
            item.W7().Set(W7Item::kSpecialPower, 4);
            item.W7().Set(W7Item::kFlags, 0x0C);
        }
        std::uint32_t expected = (1u << kPropertyCursed) | (1u << kPropertyRegenerates) |
                                 (1u << kPropertyTwoHanded) | (1u << kPropertyPrimaryOrSecondary);
        // The W8 branch above sets no special power, so the bit is expected for the other games
        // only.
        if (!w8)
            expected |= 1u << kPropertySpecialPower;
        EXPECT_EQ(GetItemPropertyBits(game, item.data()), expected) << int(game);
    }
}

TEST(ItemListFilter, GenderChoices) {
    // Choices: 1 first only, 2 second only, 3 the first (also both), 4 the second (also both).
    struct Case {
        int bits;
        // Indexed by the gender choice, 0 being no gender filter. The loop below runs to
        // kGenderFilterCount, so a new choice needs a new column here.
        bool passes[5];
    };
    const Case cases[] = {
        {0, {true, false, false, false, false}},
        {1, {true, true, false, true, false}},
        {2, {true, false, true, false, true}},
        {3, {true, false, false, true, true}},
    };
    // An item with no gender bits fails every choice but 0, while one with both bits fails the two
    // "only" choices and passes 3 and 4.
    for (const Case& c : cases) {
        Item item(GameKind::W7Dos);
        item.W7().Set(W7Item::kGender, c.bits);
        for (int choice = 0; choice < kGenderFilterCount; ++choice) {
            ItemListFilter filter;
            filter.gender = choice;
            EXPECT_EQ(ItemPassesListFilter(item.game, item.data(), filter), c.passes[choice])
                << "bits " << c.bits << " choice " << choice;
        }
    }
}

// One W8 item is held against filters that each switch on a single test, so a failing row points
// at the test that went wrong.
TEST(ItemListFilter, EveryTestMustPass) {
    Item item(GameKind::W8);
    item.W8().SetInt(W8ItemLayout::kUsageSkill, 4);
    // 35 & 31 is 3, which is why the type rows below check bit 3.
    item.W8().SetInt(W8ItemLayout::kType, 35); // only the low five bits count
    item.W8().SetInt(W8ItemLayout::kRaceMask, 0x8001);
    item.W8().SetInt(W8ItemLayout::kProfessionMask, 0x0006);
    item.W8().SetInt(W8ItemLayout::kGenderMask, 3);

    struct Case {
        const char* what;
        std::function<void(ItemListFilter&)> set;
        bool passes;
    };
    auto list = [](ItemFilterList which, int mode, std::uint32_t mask) {
        // Captures by value, because the returned function runs after the parameters of this call
        // are gone.
        return [=](ItemListFilter& f) {
            f.modes[std::size_t(which)] = mode;
            f.masks[std::size_t(which)] = mask;
        };
    };
    // Skill 0 is a real choice, so it rejects this item of skill 4 and cannot stand for "no skill
    // filter". The race mask 0x8001 lacks bit 1 and so fails "all of" 0x8003. The class masks
    // 0x0006 and 0x0009 share no bit, so "any of" fails and "none of" passes.
    const Case cases[] = {
        {"no filter", [](ItemListFilter&) {}, true},
        {"its skill", [](ItemListFilter& f) { f.skill = 4; }, true},
        {"another skill", [](ItemListFilter& f) { f.skill = 0; }, false},
        {"type any of", list(kFilterTypes, kFilterAnyOf, 1u << 3), true},
        {"type none of", list(kFilterTypes, kFilterNoneOf, 1u << 3), false},
        {"races all of", list(kFilterRaces, kFilterAllOf, 0x8001), true},
        {"races all of too many", list(kFilterRaces, kFilterAllOf, 0x8003), false},
        {"classes any of", list(kFilterClasses, kFilterAnyOf, 0x0009), false},
        {"classes none of", list(kFilterClasses, kFilterNoneOf, 0x0009), true},
        {"no effects any of", list(kFilterEffects, kFilterAnyOf, 0xFFFF), false},
        {"no resistances none of", list(kFilterResistances, kFilterNoneOf, 0x3F), true},
        {"one-handed any of", list(kFilterProperties, kFilterAnyOf, 1u << kPropertyOneHanded), true},
        {"cursed any of", list(kFilterProperties, kFilterAnyOf, 1u << kPropertyCursed), false},
        {"gender first only", [](ItemListFilter& f) { f.gender = 1; }, false},
        {"gender usable by the second", [](ItemListFilter& f) { f.gender = 4; }, true},
    };
    for (const Case& c : cases) {
        // A fresh filter for each row keeps the settings of one row out of the next.
        ItemListFilter filter;
        c.set(filter);
        EXPECT_EQ(ItemPassesListFilter(item.game, item.data(), filter), c.passes) << c.what;
    }
    // Even the default filter, which lets the item above through, rejects a missing record.
    EXPECT_FALSE(ItemPassesListFilter(item.game, nullptr, ItemListFilter{}));
}
