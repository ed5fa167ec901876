// The worked-out figures of the Combat Info and Multiclassing pages.

#include "w7/saves/SaveCombatInfo.h"
#include "platform/ByteOrder.h"
#include "w7/saves/SaveFormats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using saves::ValueTone;

// The final class is base plus shield, misc and load level: 10 - 2 + 1 + 0 = 9 in the first row, 8
// + 2 = 10 in the third. Lower is better, so a shield of -2 is Good and a misc of 1 Bad. With the
// patch the load still raises the final value from 10 to 14, but the first anti-penetration value
// stays at its stored 10.
TEST(SaveCombatInfo, ArmourClassAddsLoadAndBonusUnlessThePatchIsApplied) {
    struct Case {
        bool w6;
        int base, shield, misc;
        int load, capacity; // tenths
        bool patch;
        int loadLevel, final;
        ValueTone shieldTone, miscTone, finalTone;
        int anti0; // stored 10
        bool anti0Differs;
    };
    // Loads of 70, 80 and 95 percent give levels 1, 2 and 4, and a load on a capacity of 0 gives
    // 4. Only the W6 row reports antiPenetrationDiffers, though 9, 11 and 14 in W7 rows also stray
    // from 10.
    const Case cases[] = {
        {false, 10, -2, 1, 100, 1000, false, 0, 9, ValueTone::Good, ValueTone::Bad, ValueTone::Differs, 9,
         false},
        {false, 10, 0, 0, 700, 1000, false, 1, 11, ValueTone::Normal, ValueTone::Normal, ValueTone::Differs,
         11, false},
        {true, 8, 0, 0, 800, 1000, false, 2, 10, ValueTone::Normal, ValueTone::Normal, ValueTone::Differs, 12,
         true},
        {false, 10, 0, 0, 950, 1000, true, 4, 14, ValueTone::Normal, ValueTone::Normal, ValueTone::Differs,
         10, false},
        {false, 5, 0, 0, 0, 1000, true, 0, 5, ValueTone::Normal, ValueTone::Normal, ValueTone::Normal, 10,
         false},
        {false, 10, 0, 0, 5, 0, false, 4, 14, ValueTone::Normal, ValueTone::Normal, ValueTone::Differs, 14,
         false},
    };
    for (const Case& c : cases) {
        const saves::SaveCharacterLayout& layout = saves::CharacterLayout(c.w6);
        std::vector<std::uint8_t> record(layout.size, 0);
        record[std::size_t(layout.armour)] = std::uint8_t(c.base);
        // A shield of -2 is stored as 0xFE, so the byte has to be read as signed.
        record[std::size_t(layout.armour + 1)] = std::uint8_t(c.shield);
        record[std::size_t(layout.armour + 2)] = std::uint8_t(c.misc);
        record[std::size_t(layout.armour + 3)] = 10;
        vl::StoreU16(record.data() + 32, std::uint16_t(c.load));
        vl::StoreU16(record.data() + 34, std::uint16_t(c.capacity));
        const saves::ArmourClassView view = saves::ComputeArmourClass(record.data(), c.w6, c.patch);
        SCOPED_TRACE(testing::Message() << "base " << c.base << " load " << c.load << " patch " << c.patch);
        EXPECT_EQ(view.loadLevel, c.loadLevel);
        EXPECT_EQ(view.final, c.final);
        EXPECT_EQ(view.shieldTone, c.shieldTone);
        EXPECT_EQ(view.miscTone, c.miscTone);
        EXPECT_EQ(view.finalTone, c.finalTone);
        EXPECT_EQ(view.antiPenetration[0], c.anti0);
        EXPECT_EQ(view.antiPenetrationDiffers[0], c.anti0Differs);
    }
    // Level 0 has no colour, so the result may be dereferenced only for a level that has one.
    EXPECT_FALSE(saves::LoadLevelColour(0));
    EXPECT_EQ(*saves::LoadLevelColour(4), MakeColour(230, 0, 0));
}

TEST(SaveCombatInfo, MulticlassRowsShowShortagesAndTheOwnClassAsItIs) {
    for (const bool w6 : {true, false}) {
        const saves::SaveCharacterLayout& layout = saves::CharacterLayout(w6);
        std::vector<std::uint8_t> record(layout.size, 0);
        for (int a = 0; a < 8; ++a)
            record[std::size_t(layout.attributes + a)] = 12;
        record[std::size_t(layout.playerClass)] = 3;
        record[std::size_t(layout.race)] = 2;
        // Class c needs 10 + c of every attribute; race 2 has 13 of attribute 0 and 5 of the others.
        auto requirement = [](int c, int) { return 10 + c; };
        auto race = [](int r, int a) { return r == 2 && a == 0 ? 13 : 5; };

        record[std::size_t(layout.sex)] = 0;
        // Classes run from 0 to 13. Leaving out class 8 shifts the rows after it, so rows[0] to
        // rows[7] can be read by class number, but later ones need classIndex.
        auto rows = saves::ComputeMulticlassRows(record.data(), w6, requirement, race);
        ASSERT_EQ(rows.size(), 13u) << "class 8 left out for sex 0";
        for (const auto& row : rows)
            EXPECT_NE(row.classIndex, 8);
        // For a class that is open to the character a cell shows the larger of requirement and
        // race value: 13 from 10 and 13, 10 from 10 and 5. The character's own 12 meets the 10 of
        // class 0.
        EXPECT_EQ(rows[0].cells[0], 13); // allowed: the race's higher value
        EXPECT_EQ(rows[0].cells[1], 10); // allowed: the requirement
        EXPECT_FALSE(rows[0].Restricted());
        EXPECT_TRUE(rows[3].ownClass);
        EXPECT_EQ(rows[3].cells[4], 12); // own class: as it is, though 13 is needed
        // A shortage is shown as a negative number, 12 - 15 = -3, and makes the row restricted.
        EXPECT_EQ(rows[5].cells[2], -3); // class 5 needs 15
        EXPECT_TRUE(rows[5].Restricted());

        record[std::size_t(layout.sex)] = 1;
        rows = saves::ComputeMulticlassRows(record.data(), w6, requirement, race);
        EXPECT_EQ(rows.size(), 14u);
    }
    EXPECT_TRUE(saves::ComputeMulticlassRows(nullptr, false, {}, {}).empty());
}

} // namespace
