/*
 * Checks the texts and figures that the saved-game viewer draws from a raw character record in the
 * W6 and W7 layouts. A test usually takes a record without items from Character, pokes bytes at
 * fixed offsets or adds entries with PutItem, and compares the result with values worked out by
 * hand. Game tables such as experience, item groups and item names come in as lambdas. The worn
 * bytes hold inventory slot numbers, so an item is worn only once both its entry and the equipment
 * byte are set.
 */
#include "w7/saves/SaveFieldFormat.h"
#include "tests/fixtures/W7SaveFixtures.h"

#include "media/Palette.h"
#include "media/RgbImage.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Zeroes the item entries, bytes 64 to 239 in W6 and 64 to 303 in W7, and sets the eight worn
// bytes to 0xFF. Zero would not do for those, as it names inventory slot 0.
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

// Fills one slot's entry; the word at 2 is 10 throughout, so entries never differ by it. The tests
// use flag 0x80 for an identified item and 0x08 for one held in both hands.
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
    // With a capacity of 100 the steps lie after 66, 75 and 90; category 3 does not occur here, as
    // 91 goes straight to 4.
    const std::pair<int, int> categories[] = {{66, 0}, {67, 1}, {75, 1}, {76, 2}, {90, 2}, {91, 4}, {150, 4}};
    for (auto [load, category] : categories) {
        vl::StoreU16(c.data() + 32, std::uint16_t(load));
        EXPECT_EQ(GetSaveLoadCategory(c.data(), false), category) << load;
    }
    // The last load of the loop, 150, is still in the record. The values are tenths, and the
    // second argument picks the capacity instead of the load.
    EXPECT_EQ(FormatSaveLoad(c.data(), false), L"15.0");
    EXPECT_EQ(FormatSaveLoad(c.data(), true), L"10.0");
    // A capacity of 0 allows no percentage: a load of 150 then gives the top category 4, and no
    // load at all gives 0.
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

TEST(SaveFieldFormat, NegativeEffectAndStateTips) {
    struct Case {
        bool w6;
        int effect, duration;
        std::wstring tip;
    };
    const Case cases[] = {
        {false, 0, 0, L""},                         // off
        {false, 0, 7, L"Sick, duration 7"},         // a duration
        {false, 5, 2, L"Sick, duration 2 (Str 9)"}, // with the strength byte
        {false, 6, 1, L"Sick"},                     // the name alone
        {true, 6, 3, L""},                          // W6 has no seventh effect
        {true, 9, 200, L"Sick, duration 200"},
        {false, 10, 1, L""}, // past the ten
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> character = Character(c.w6);
        const std::size_t conditions = c.w6 ? 290 : 358;
        std::fill_n(character.begin() + long(conditions), 10, 0);
        // Effect 10 is past the ten bytes, so its duration is not written; it would land in the
        // byte behind them.
        if (c.effect < 10)
            character[conditions + std::size_t(c.effect)] = std::uint8_t(c.duration);
        // The strength byte is 9 in each row, which shows that among these effects only number 5
        // puts it in the tip.
        character[c.w6 ? 420 : 574] = 9;
        EXPECT_EQ(FormatSaveConditionTip(character.data(), c.w6, c.effect, L"Sick"), c.tip)
            << c.w6 << " effect " << c.effect;
    }
    std::vector<std::uint8_t> character = Character(false);
    // States 0 and 6 give no text: 0 lies below the named ones, 6 past them.
    const std::wstring states[] = {L"", L"UNCONSCIOUS", L"STONED", L"DEAD", L"SLAIN", L"LOST", L""};
    for (int state = 0; state < 7; ++state) {
        character[571] = std::uint8_t(state);
        EXPECT_EQ(FormatSaveStateTip(character.data(), false), states[state]) << state;
    }
}

TEST(SaveFieldFormat, ExperienceToNextLevelPastTheTable) {
    auto c = Character(false);
    // The table ends at level 17. Level 20 aims for 21, four levels past the end, and each of them
    // adds 1000, the step from 16 to 17: 17000 + 4000 - 500 = 20500. Level 3 simply looks up level
    // 4.
    auto table = [](int, int level) { return level >= 2 && level <= 17 ? std::int32_t(level * 1000) : 0; };
    vl::StoreU32(c.data() + 12, 500);
    vl::StoreU16(c.data() + 36, 20);
    EXPECT_EQ(GetSaveExperienceToNextLevel(c.data(), false, table), 17000 + 4 * 1000 - 500);
    vl::StoreU16(c.data() + 36, 3);
    EXPECT_EQ(GetSaveExperienceToNextLevel(c.data(), false, table), 4000 - 500);
    // With more experience than the next level needs the result goes negative: 4000 - 9000 =
    // -5000.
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
    // Two blades share the 4 attacks as 2 and 2, and the patch raises the swings of class 11 from
    // 2 to 3. A bow with missiles counts in the secondary hand only, with 1 of the 2 attacks; a
    // bow alone gets none, nor does a hand with a shield.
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
        // Holds the slots of b that are already paired and is carried from call to call, so an
        // item of b can answer for one item of a only. That is why asking for slot 1 a second time
        // finds nothing and returns 31.
        std::set<int> matched;
        EXPECT_EQ(FindInventoryMatch(a.data(), b.data(), 1, w6, matched), 0);
        EXPECT_EQ(matched, std::set<int>{3});
        // Item 17 has a count of 5 on one side and 4 on the other; the result 2 is a match apart
        // from the count.
        EXPECT_EQ(FindInventoryMatch(a.data(), b.data(), 0, w6, matched), 2);
        EXPECT_EQ(FindInventoryMatch(a.data(), b.data(), 1, w6, matched), 31); // its match is taken
        // The third argument picks the backpack list, where item 60 only moved from slot 10 to 11.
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

TEST(SaveFieldFormat, ListRowsAndNames) {
    for (bool w6 : {true, false}) {
        auto c = Character(w6);
        const std::size_t resistances = w6 ? 338 : 424, skills = w6 ? 308 : 376, attributes = w6 ? 300 : 368;
        // W7 stores two runs of 14 resistances, at 410 and 424, and shows them as two columns; W6
        // has one run. Index 13 is the last row.
        c[resistances + 13] = 45;
        if (!w6)
            c[410 + 13] = 30;
        c[skills + 29] = 7;
        c[attributes + 7] = 18;
        const SaveListRows res = FormatSaveResistanceRows(c.data(), w6);
        ASSERT_EQ(res.size(), 14u);
        const std::vector<std::wstring> expected =
            w6 ? std::vector<std::wstring>{L"45%"} : std::vector<std::wstring>{L"30%", L"45%"};
        EXPECT_EQ(res[13], expected);
        // Asks for 8 rows from skill 24 on: row 5 is skill 29, the last one in W6, and row 7 is
        // skill 31, which only W7 has.
        const SaveListRows sk = FormatSaveSkillRows(c.data(), w6, 24, 8);
        ASSERT_EQ(sk.size(), 8u);
        EXPECT_EQ(sk[5][0], L"7");
        // W6 has 30 skills: rows past them stay empty instead of reading the resistances.
        EXPECT_EQ(sk[7][0], w6 ? L"" : vl::FormatW(L"%i", int(c[skills + 31])));
        EXPECT_EQ(FormatSaveAttributeRows(c.data(), w6)[7][0], L"18");

        // Class 2 with a rank byte of 3 selects title 23, which is 2 * 10 + 3. Cutting the list to
        // 23 entries puts that index just past the end, and the title is then empty.
        c[w6 ? 415 : 569] = 2;
        c[w6 ? 416 : 570] = 3;
        std::vector<std::wstring> titles(30);
        titles[23] = L"Warden";
        EXPECT_EQ(GetSaveRankTitle(c.data(), w6, titles), L"Warden");
        titles.resize(23);
        EXPECT_EQ(GetSaveRankTitle(c.data(), w6, titles), L"");
    }
    // Turns mode n into a letter, so bits 0 and 2 of 0x05 read A and C, and 256, which is bit 8,
    // reads I.
    auto name = [](int mode) { return std::wstring(1, wchar_t(L'A' + mode)); };
    EXPECT_EQ(FormatAttackModes(0x05, name), L"A C");
    EXPECT_EQ(FormatAttackModes(256, name), L"I");
    EXPECT_EQ(FormatAttackModes(0, name), L"");

    auto c = Character(false);
    vl::StoreU32(c.data() + 12, 1234567);
    EXPECT_EQ(FormatSaveExperience(c.data()), L"1 234 567");
    vl::StoreU16(c.data() + 36, 2);
    EXPECT_EQ(FormatSaveExperienceToNextLevel(c.data(), false, [](int, int) { return 1000; }), L"-1 233 567");
}

TEST(SaveFieldFormat, ItemNamesAndTips) {
    // Describes three sorts of item: 5 is stackable (type 2), 6 has bonuses, and numbers from 100
    // on have a name but no record.
    auto items = [](int item) {
        SaveItemInfo info;
        if (item >= 100) {
            info.name = L"Item " + std::to_wstring(item); // the entity text of a number past the items
            return info;
        }
        info.hasRecord = true;
        info.name = L"Moss Potion";
        info.unidentifiedName = L"Flask";
        info.type = item == 5 ? 2 : 0;
        info.armourBonus = item == 6 ? -2 : 0;
        info.toHitBonus = item == 6 ? 1 : 0;
        info.initiativeBonus = item == 6 ? 3 : 0;
        info.resistances = item == 6 ? L"Fire 10%" : L"";
        return info;
    };
    for (bool w6 : {true, false}) {
        auto c = Character(w6);
        PutItem(c, w6, 0, 5, 2, 3, 0);      // stackable, unidentified in W7
        PutItem(c, w6, 1, 6, 0, 1, 0x80);   // identified
        PutItem(c, w6, 2, 150, 0, 0, 0x80); // no record
        // Slot 0 lacks flag 0x80, so W7 shows the unidentified name, while W6 shows the real one
        // regardless.
        EXPECT_EQ(FormatInventorySlotName(c.data(), 0, false, w6, items), w6 ? L"Moss Potion" : L"Flask");
        EXPECT_EQ(FormatInventorySlotName(c.data(), 0, true, w6, items),
                  w6 ? L"Moss Potion (3)" : L"Flask (3)");
        EXPECT_EQ(FormatInventorySlotName(c.data(), 1, true, w6, items), L"Moss Potion");
        EXPECT_EQ(FormatInventorySlotName(c.data(), 2, false, w6, items), L"Item 150");
        EXPECT_EQ(FormatInventorySlotName(c.data(), -1, false, w6, items), L"");
        // An armour bonus of -2 reads as +2 AC, because a lower armour class is better. The
        // initiative line appears in W7 only.
        EXPECT_EQ(FormatInventorySlotTip(c.data(), 1, false, w6, items),
                  w6 ? L"Moss Potion\n+2 AC\n+1 to hit\nFire 10%"
                     : L"Moss Potion\n+2 AC\n+1 to hit\n+3 initiative\nFire 10%");
        EXPECT_EQ(FormatInventorySlotTip(c.data(), 0, false, w6, items), w6 ? L"Moss Potion" : L"Flask");
        EXPECT_EQ(FormatInventorySlotTip(c.data(), 5, false, w6, items), L"");
    }
    // A map entry has its flags in byte 1, the item number in bytes 4 and 5 and the count in byte
    // 6. An item word of 0xFFFF means no item and gives no name, even with the identified flag
    // set.
    const std::uint8_t entry[8] = {1, 0x80, 0x34, 2, 5, 0, 4, 9};
    EXPECT_EQ(FormatMapItemName(entry, true, false, items), L"Moss Potion (4)");
    const std::uint8_t hidden[8] = {1, 0x00, 0x34, 2, 5, 0, 4, 9};
    EXPECT_EQ(FormatMapItemName(hidden, false, false, items), L"Flask");
    EXPECT_TRUE(IsMapItemIdentified(hidden, true));
    const std::uint8_t none[8] = {1, 0x80, 0x34, 2, 0xFF, 0xFF, 4, 9};
    EXPECT_EQ(FormatMapItemName(none, false, false, items), L"");
}

TEST(SaveFieldFormat, EquipmentIconsAndBothHands) {
    for (bool w6 : {true, false}) {
        auto c = Character(w6);
        const std::size_t equipment = w6 ? 272 : 340;
        // Flags 0x01 and 0x09 differ in bit 0x08 alone, and that bit makes the worn item one held
        // in both hands.
        PutItem(c, w6, 4, 33, 11, 0, 0x01);
        c[equipment] = 4;
        EXPECT_EQ(GetBothHandsItem(c.data(), w6), -1);
        PutItem(c, w6, 4, 33, 11, 0, 0x09);
        EXPECT_EQ(GetBothHandsItem(c.data(), w6), 33);
        EXPECT_EQ(GetEquippedItem(c.data(), w6, 0), 33);
        EXPECT_EQ(GetEquippedItemType(c.data(), w6, 0), 11);
        EXPECT_EQ(GetEquippedItem(c.data(), w6, 1), -1);
        c[equipment + 2] = 99; // names no inventory slot
        EXPECT_EQ(GetEquippedItem(c.data(), w6, 2), -1);
    }
    // Icon 1 shows slot 0 while an item (33) is held in both hands, and its own slot otherwise;
    // icon 8 leads to slot 1 as well, and icon 9 to none.
    EXPECT_EQ(GetSlotForIcon(1, 33), 0);
    EXPECT_EQ(GetSlotForIcon(1, -1), 1);
    EXPECT_EQ(GetSlotForIcon(8, -1), 1);
    EXPECT_EQ(GetSlotForIcon(5, -1), 5);
    EXPECT_EQ(GetSlotForIcon(9, -1), -1);
}

TEST(SaveFieldFormat, W6PortraitNumbersRunOnIntoTheNextFile) {
    SavePortraitFiles files;
    // The files hold 2, 3 and 4 portraits of 288 bytes each. The fill depends on the file number,
    // so a portrait taken from the wrong file does not match.
    for (int f = 0; f < 3; ++f) {
        files.w6Files[f].assign(288 * std::size_t(f + 2), 0);
        for (std::size_t i = 0; i < files.w6Files[f].size(); ++i)
            files.w6Files[f][i] = std::uint8_t(i * 7 + f * 31);
    }
    std::vector<Colour> colours;
    for (int i = 0; i < 16; ++i)
        colours.push_back(MakeColour(i * 16, 255 - i * 16, i));
    const Palette palette(colours);
    auto c = Character(true);
    c[412] = 2; // the first file holds two
    RgbImage fromFirstFiles;
    ASSERT_TRUE(CreateSavePortraitBitmap(c, true, 2, files, palette, fromFirstFiles));
    // Number 2 is past the first file's portraits 0 and 1 and so becomes portrait 0 of the second
    // file. Here that file stands first and is asked for number 0, which must give the same
    // picture.
    SavePortraitFiles alone;
    alone.w6Files[0] = files.w6Files[1];
    c[412] = 0;
    RgbImage expected;
    ASSERT_TRUE(CreateSavePortraitBitmap(c, true, 2, alone, palette, expected));
    EXPECT_EQ(fromFirstFiles, expected);
    EXPECT_EQ(expected.Width() % 2, 0);
    // Number 9 is one past the last portrait, 8. The failed call must empty the image, which still
    // holds the picture from before.
    c[412] = 2 + 3 + 4; // past all three files
    EXPECT_FALSE(CreateSavePortraitBitmap(c, true, 2, files, palette, expected));
    EXPECT_TRUE(expected.Empty());
    // A W6 record of 432 bytes is too short for the W7 layout, and a cut record for its own.
    EXPECT_FALSE(CreateSavePortraitBitmap(c, false, 1, files, palette, expected));
    c[412] = 0;
    // The first 412 bytes end just before the portrait number at 412.
    EXPECT_FALSE(CreateSavePortraitBitmap(std::span(c).first(412), true, 1, files, palette, expected));
}

} // namespace
