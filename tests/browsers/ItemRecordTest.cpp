/*
 * Checks how the item accessors read, write and describe fields of W6, W7 and W8 records. A test
 * takes a zeroed record from Record, places values at literal offsets with the Put helpers and
 * calls an accessor or text function on the raw bytes. The texts fetch their words through the
 * services of the connected store, so the fixture must install its vocabulary and connect the
 * store before the first call. That vocabulary answers with list name and index, which lets an
 * expected string prove both which list was asked and at which place. Several tests change one
 * record step by step, so the order of their lines matters.
 */
#include "app/GameData.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "browsers/RecordVocabulary.h"

#include "platform/FormatW.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Item records as raw bytes at the games' own offsets, so a field read from the wrong place shows.
std::vector<std::uint8_t> Record(GameKind game) {
    // The sizes are written out rather than taken from the layout headers, so a wrong layout
    // constant cannot hide itself. Both W7 kinds share the 72 byte record.
    return std::vector<std::uint8_t>(game == GameKind::W8 ? 269 : game == GameKind::W6 ? 74 : 72, 0);
}

// Stores the low byte first: 0x0503 becomes 03 05. A negative value keeps its low 16 bits, so -1
// becomes FF FF.
void Put16(std::vector<std::uint8_t>& r, int at, int value) {
    r[std::size_t(at)] = std::uint8_t(value);
    r[std::size_t(at) + 1] = std::uint8_t(value >> 8);
}
// Low half first, in line with Put16. The shift keeps the sign, so -1 fills all four bytes with
// FF.
void Put32(std::vector<std::uint8_t>& r, int at, int value) {
    Put16(r, at, value);
    Put16(r, at + 2, value >> 16);
}
// A dice field takes four bytes: a 16-bit bonus, then count and sides. Bonus 5, count 1 and sides
// 6 stand for 1d6+5.
void PutDice(std::vector<std::uint8_t>& r, int at, int bonus, int count, int sides) {
    Put16(r, at, bonus);
    r[std::size_t(at) + 2] = std::uint8_t(count);
    r[std::size_t(at) + 3] = std::uint8_t(sides);
}

// Lists not named here all come out as "word", so a test that must tell another list apart needs a
// case of its own.
const wchar_t* ListName(VocabularyList list) {
    switch (list) {
    case VocabularyList::ItemType:
        return L"type";
    case VocabularyList::Skill:
        return L"skill";
    case VocabularyList::Spell:
        return L"spell";
    case VocabularyList::Resistance:
        return L"res";
    case VocabularyList::AttackMode:
        return L"mode";
    case VocabularyList::Attribute:
        return L"attr";
    case VocabularyList::HitPointsWord:
        return L"hp";
    case VocabularyList::StaminaWord:
        return L"st";
    case VocabularyList::ManaWord:
        return L"mana";
    default:
        return L"word";
    }
}

// A vocabulary that names each word by its list and index ("res3"); the hand letters are "PS".
class ItemRecordTest : public ::testing::Test {
protected:
    // Two words differ from the list-and-index pattern: the hand letters, since the hands text
    // takes them apart into "P/S", and the cursed word, which is shown alone.
    void SetUp() override {
        store.Services().vocabulary = [](VocabularyList list, int index) -> std::wstring {
            if (list == VocabularyList::CommonWord && index == 1)
                return L"PS";
            if (list == VocabularyList::CursedWord)
                return L"Cursed";
            return vl::FormatW(L"%s%i", ListName(list), index);
        };
        store.ConnectServices();
    }

    // The record texts read the vocabulary and the weapon skills through the connected store's services.
    CGameData store;
};

} // namespace

// A null record gives each accessor its "nothing" answer instead of a crash.
TEST_F(ItemRecordTest, NullItems) {
    for (GameKind game : {GameKind::W6, GameKind::W7Dos, GameKind::W8}) {
        EXPECT_EQ(GetItemType(game, nullptr), 255);
        EXPECT_EQ(GetItemFlags(game, nullptr), 0);
        EXPECT_EQ(GetItemWeaponSkill(game, nullptr), -1);
        EXPECT_FALSE(ItemHasSpell(game, nullptr));
        std::wstring label = L"kept";
        // Without an item the text is empty and the caller's label is left as it was.
        EXPECT_EQ(GetItemChargesText(game, nullptr, label), L"");
        EXPECT_EQ(label, L"kept");
    }
    // For W6 this differs from a zeroed record, which has picture 1: 0 is kept for "no item".
    EXPECT_EQ(GetItemIconIndex(GameKind::W6, nullptr), 0);
    EXPECT_EQ(GetItemIconIndex(GameKind::W7Gold, nullptr), 0);
    EXPECT_EQ(GetW8ItemModelFile(nullptr), L"questionmark");
    EXPECT_FALSE(ItemIsW7StackType(GameKind::W7Dos, nullptr));
}

// Each field is written at its literal offset and read back through the accessor. The two bytes of
// each mask differ, so swapped bytes would show as well as a wrong offset.
TEST_F(ItemRecordTest, FieldsComeFromEachLayout) {
    struct Case {
        GameKind game;
        int type, flags, race, profession, gender, range, modes;
    };
    // Offsets of type, flags, race mask, profession mask, gender, range, attack modes.
    const Case cases[] = {
        {GameKind::W6, 60, 59, 56, 54, 58, 64, 72},
        {GameKind::W7Dos, 56, 55, 52, 50, 54, 68, 70},
        {GameKind::W8, 62, 65, 120, 118, 124, 71, 78},
    };
    for (const Case& c : cases) {
        auto r = Record(c.game);
        r[std::size_t(c.type)] = 12;
        r[std::size_t(c.flags)] = 0x24;
        Put16(r, c.race, 0x0503);
        Put16(r, c.profession, 0x0102);
        r[std::size_t(c.gender)] = 2;
        r[std::size_t(c.range)] = 3;
        Put16(r, c.modes, 0x0111);
        EXPECT_EQ(GetItemType(c.game, r.data()), 12);
        EXPECT_EQ(GetItemFlags(c.game, r.data()), 0x24);
        EXPECT_EQ(GetItemRaceMask(c.game, r.data()), 0x0503);
        EXPECT_EQ(GetItemProfessionMask(c.game, r.data()), 0x0102);
        EXPECT_EQ(GetItemGenderBits(c.game, r.data()), 2);
        EXPECT_EQ(GetItemRange(c.game, r.data()), 3);
        EXPECT_EQ(GetItemAttackModes(c.game, r.data()), 0x0111);
    }
}

// W6 stores the picture less one, so the byte 9 reads as 10 and setting 1 stores 0. W7 stores the
// number as it is.
TEST_F(ItemRecordTest, PictureIndex) {
    auto w6 = Record(GameKind::W6);
    EXPECT_EQ(GetItemIconIndex(GameKind::W6, w6.data()), 1);
    w6[61] = 9;
    EXPECT_EQ(GetItemIconIndex(GameKind::W6, w6.data()), 10);
    EXPECT_TRUE(SetItemIconIndex(GameKind::W6, w6.data(), 1));
    EXPECT_EQ(w6[61], 0);

    auto w7 = Record(GameKind::W7Gold);
    w7[57] = 9;
    EXPECT_EQ(GetItemIconIndex(GameKind::W7Gold, w7.data()), 9);
    EXPECT_TRUE(SetItemIconIndex(GameKind::W7Gold, w7.data(), 40));
    EXPECT_EQ(w7[57], 40);
    // A picture the byte cannot hold is refused, not stored as another one.
    EXPECT_FALSE(SetItemIconIndex(GameKind::W6, w6.data(), 0));
    // 256 would wrap to 0 in a byte, just as W6 picture 0 would become 255. The two checks that
    // follow prove that a refused write leaves the old byte alone.
    EXPECT_FALSE(SetItemIconIndex(GameKind::W7Gold, w7.data(), 256));
    EXPECT_EQ(w6[61], 0);
    EXPECT_EQ(w7[57], 40);
}

TEST_F(ItemRecordTest, Regeneration) {
    auto w7 = Record(GameKind::W7Dos);
    struct Read {
        std::uint8_t stored;
        int value;
    };
    // W7 keeps both directions in one byte: the high half counts down and the low half up. 0x30 is
    // -3 and 0x05 is 5; with both halves filled, as in 0x35, the low half wins.
    for (Read c : {Read{0x30, -3}, Read{0x05, 5}, Read{0x35, 5}, Read{0x00, 0}}) {
        w7[60] = c.stored;
        EXPECT_EQ(GetItemRegeneration(GameKind::W7Dos, w7.data()), c.value) << int(c.stored);
    }
    struct Write {
        int value;
        std::uint8_t stored;
    };
    // Magnitudes past four bits stay at 15 instead of spilling into the other direction.
    for (Write c : {Write{-3, 0x30}, Write{4, 0x04}, Write{0, 0x00}, Write{20, 0x0F}, Write{-20, 0xF0}}) {
        // Both halves are filled beforehand, so a setter that only changed its own half would
        // leave a 7 behind.
        w7[60] = 0x77;
        EXPECT_TRUE(SetItemRegeneration(GameKind::W7Dos, w7.data(), c.value));
        EXPECT_EQ(w7[60], c.stored) << c.value;
    }

    auto w6 = Record(GameKind::W6);
    // W6 has a byte for each direction, 66 for gain and 67 for loss, both holding a plain
    // magnitude.
    w6[66] = 0;
    w6[67] = 4;
    EXPECT_EQ(GetItemRegeneration(GameKind::W6, w6.data()), -4);
    int value = 0;
    // The text function also hands back the number through its last argument.
    EXPECT_EQ(GetItemRegenerationText(GameKind::W6, w6.data(), value), L"-4");
    EXPECT_EQ(value, -4);
    // Setting one direction must clear the other: the 4 left in byte 67 would otherwise still
    // count against the new 7.
    EXPECT_TRUE(SetItemRegeneration(GameKind::W6, w6.data(), 7));
    EXPECT_EQ(w6[66], 7);
    EXPECT_EQ(w6[67], 0);
    EXPECT_TRUE(SetItemRegeneration(GameKind::W6, w6.data(), -2));
    EXPECT_EQ(w6[66], 0);
    EXPECT_EQ(w6[67], 2);
    // The single-value setter refuses W8. The temporary record lives until the end of the whole
    // expression, so its pointer is valid during the call.
    EXPECT_FALSE(SetItemRegeneration(GameKind::W8, Record(GameKind::W8).data(), 1));
}

TEST_F(ItemRecordTest, WeaponSkill) {
    // Only picture 7 leads to a skill here, so an answer of 3 proves that the picture was looked
    // up.
    store.Services().pictureWeaponSkill = [](GameKind, int picture) { return picture == 7 ? 3 : -1; };
    auto w7 = Record(GameKind::W7Dos);
    w7[56] = 2; // type
    w7[57] = 7; // picture
    // With 16 as the only mode the skill is 5 and the picture is not used. Adding bit 0, which
    // makes 17, sends the question to the picture service.
    Put16(w7, 70, 16);
    EXPECT_EQ(GetItemWeaponSkill(GameKind::W7Dos, w7.data()), 5);
    Put16(w7, 70, 17);
    EXPECT_EQ(GetItemWeaponSkill(GameKind::W7Dos, w7.data()), 3);
    struct Case {
        int type, modes, skill;
    };
    // The picture stays 7 throughout, yet types 11 and 13 get fixed skills, and type 16 gets -1
    // instead of the picture's 3. Type 5 has no weapon skill even with mode 16.
    for (Case c : {Case{11, 0, 8}, Case{12, 16, 5}, Case{16, 1, -1}, Case{13, 0, 27}, Case{5, 16, -1}}) {
        w7[56] = std::uint8_t(c.type);
        Put16(w7, 70, c.modes);
        EXPECT_EQ(GetItemWeaponSkill(GameKind::W7Dos, w7.data()), c.skill) << c.type;
    }
    auto w6 = Record(GameKind::W6);
    // The same type 13 that means skill 27 in W7 means skill 24 in W6, so the two games cannot
    // share one table.
    w6[60] = 13;
    EXPECT_EQ(GetItemWeaponSkill(GameKind::W6, w6.data()), 24);
    auto w8 = Record(GameKind::W8);
    // W8 stores the skill itself in byte 70, with 0xFF for none.
    w8[70] = 0xFF;
    EXPECT_EQ(GetItemWeaponSkill(GameKind::W8, w8.data()), -1);
    w8[70] = 9;
    EXPECT_EQ(GetItemWeaponSkillName(GameKind::W8, w8.data()), L"skill9");
}

TEST_F(ItemRecordTest, W8Models) {
    auto w8 = Record(GameKind::W8);
    // The 16-bit number at 63 picks an entry from the model tables: 11 has the file LongBow and
    // the name Bow.
    Put16(w8, 63, 11);
    EXPECT_EQ(GetW8ItemModelFile(w8.data()), L"LongBow");
    EXPECT_EQ(GetW8ItemModelName(w8.data()), L"Bow");
    Put16(w8, 63, 150);
    EXPECT_EQ(GetW8ItemModelFile(w8.data()), L"");
    EXPECT_EQ(GetW8ItemModelName(w8.data()), L"");
    // With -1 the model comes from texts inside the record, the file at 205 and the name at 141.
    // They are still zero here, so the file is empty.
    Put16(w8, 63, -1);
    EXPECT_EQ(GetW8ItemModelFile(w8.data()), L"");
    const char stem[] = "MyBlade";
    // Copies the seven letters without their end mark; the zeros already in the record end the
    // text.
    std::copy(stem, stem + 7, w8.begin() + 205);
    const char name[] = "My Blade";
    std::copy(name, name + 8, w8.begin() + 141);
    EXPECT_EQ(GetW8ItemModelFile(w8.data()), L"MyBlade");
    EXPECT_EQ(GetW8ItemModelName(w8.data()), L"My Blade");
    EXPECT_EQ(std::wstring(GetW8ModelFileTable()[144]), L"rocketlauncher");
    EXPECT_EQ(std::wstring(GetW8ModelNameTable()[77]), L"Cat 'O Nine Tails");

    // With 0 at 185, the value at 189 decides: -1 means the item cannot be created, 4 means it
    // can.
    Put32(w8, 185, 0);
    Put32(w8, 189, -1);
    EXPECT_FALSE(IsW8ItemCreatable(w8.data()));
    Put32(w8, 189, 4);
    EXPECT_TRUE(IsW8ItemCreatable(w8.data()));
}

TEST_F(ItemRecordTest, TypePredicates) {
    // Tries each type from -1 to 255 and collects the accepted ones, so the lists below are exact:
    // they also state which types must be refused. That includes 255, the type a null item
    // reports.
    auto all = [](bool (*pred)(GameKind, int), GameKind game) {
        std::vector<int> types;
        for (int t = -1; t < 256; ++t)
            if (pred(game, t))
                types.push_back(t);
        return types;
    };
    using V = std::vector<int>;
    // The weapon, wield and stack groups overlap without containing one another. In W8, type 20 is
    // a weapon and stacks but is not wielded, while type 15 is wielded but is no weapon.
    EXPECT_EQ(all(IsItemWeaponType, GameKind::W7Dos), (V{0, 1, 2, 3, 12, 16}));
    EXPECT_EQ(all(IsItemWeaponType, GameKind::W8), (V{0, 1, 2, 3, 4, 17, 18, 20}));
    EXPECT_EQ(all(IsItemWieldType, GameKind::W6), (V{0, 1, 2, 3, 4, 11, 12, 16}));
    EXPECT_EQ(all(IsItemWieldType, GameKind::W8), (V{0, 1, 2, 3, 4, 15, 17, 18}));
    EXPECT_EQ(all(IsItemStackType, GameKind::W7Gold), (V{2, 4, 12, 15, 16}));
    EXPECT_EQ(all(IsItemStackType, GameKind::W8), (V{2, 4, 15, 16, 17, 18, 20, 21, 22, 23}));
    EXPECT_EQ(all(IsItemArmorType, GameKind::W6), (V{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(all(IsItemArmorType, GameKind::W8), (V{5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(IsW7ItemStackType(15));
    EXPECT_TRUE(IsItemDamageBonusType(131));
    EXPECT_FALSE(IsItemDamageBonusType(1));
    // Pairs of type and slot group. Several types share a group, as 2, 12 and 16 share group 2,
    // and the missing type -1 falls into group 0.
    const int groups[][2] = {{-1, 0}, {0, 1}, {1, 1}, {2, 2},  {12, 2},
                             {16, 2}, {3, 3}, {4, 4}, {11, 5}, {7, 6}};
    for (const auto& g : groups)
        EXPECT_EQ(GetItemSlotGroup(g[0]), g[1]) << g[0];
}

// The flag says whether the value may be negative. Signed values stop at 125 either way, short of
// what the byte could hold, and show a plus. Unsigned ones stop at 0, show no plus, and a zero
// gives an empty text.
TEST_F(ItemRecordTest, SignedByteValues) {
    EXPECT_EQ(ClampSignedByteValue(127, true), 125);
    EXPECT_EQ(FormatSignedByteValue(125, true), L"+125");
    EXPECT_EQ(ClampSignedByteValue(-5, false), 0);
    EXPECT_EQ(FormatSignedByteValue(0, false), L"");
    EXPECT_EQ(ClampSignedByteValue(-128, true), -125);
    EXPECT_EQ(FormatSignedByteValue(7, false), L"7");
}

TEST_F(ItemRecordTest, SpellPriceWeightDamageCursed) {
    auto w6 = Record(GameKind::W6);
    Put32(w6, 16, 500);
    // A 2 in byte 69 hides the price although 500 is stored; clearing the byte brings it back.
    w6[69] = 2;
    EXPECT_EQ(GetItemPriceText(GameKind::W6, w6.data(), false), L"<N/A>");
    w6[69] = 0;
    EXPECT_EQ(GetItemPriceText(GameKind::W6, w6.data(), false), L"500 gp");
    // The short form drops the unit, and below it shows a zero price or weight as an empty text.
    EXPECT_EQ(GetItemPriceText(GameKind::W6, w6.data(), true), L"500");
    Put32(w6, 16, 0);
    EXPECT_EQ(GetItemPriceText(GameKind::W6, w6.data(), true), L"");
    EXPECT_EQ(GetItemWeightText(GameKind::W6, w6.data(), true), L"");
    // Weight is stored in tenths of a pound, so 25 reads as 2.5.
    Put16(w6, 30, 25);
    EXPECT_EQ(GetItemWeightText(GameKind::W6, w6.data(), false), L"2.5 lbs");

    w6[28] = 0;
    w6[29] = 3; // a power without a spell still counts in W6/W7
    EXPECT_EQ(GetItemSpellText(GameKind::W6, w6.data(), true), L"spell0 (3)");
    w6[28] = 4;
    // Power 0 is not a missing power: the long text says that the character's skill is used.
    w6[29] = 0;
    EXPECT_EQ(GetItemSpellText(GameKind::W6, w6.data(), false), L"spell4, Power 0 (character's skill used)");
    auto w8 = Record(GameKind::W8);
    // In W8 a power alone is not enough: the text stays empty until byte 99 names a spell.
    w8[100] = 3;
    EXPECT_EQ(GetItemSpellText(GameKind::W8, w8.data(), true), L"");
    w8[99] = 2;
    EXPECT_EQ(GetItemSpellText(GameKind::W8, w8.data(), false), L"spell2, Power 3");

    Put16(w8, 63, 11); // a bow: the damage bonus is a percentage
    // For the bow each point of bonus counts as ten percent, so 5 gives +50% and the 1d6 is not
    // shown. With model 1 the same bytes read as 1d6+5, from 1+5 to 6+5.
    PutDice(w8, 74, 5, 1, 6);
    EXPECT_EQ(GetItemDamageText(GameKind::W8, w8.data()), L"Damage: +50%");
    Put16(w8, 63, 1);
    EXPECT_EQ(GetItemDamageText(GameKind::W8, w8.data()), L"1d6+5 (6 to 11)");
    PutDice(w8, 74, 0, 0, 0);
    EXPECT_EQ(GetItemDamageText(GameKind::W8, w8.data()), L"");

    EXPECT_EQ(GetItemCursedText(GameKind::W8, w8.data()), L"");
    w8[140] = 1;
    EXPECT_EQ(GetItemCursedText(GameKind::W8, w8.data()), L"Cursed");
}

TEST_F(ItemRecordTest, Resistances) {
    auto w7 = Record(GameKind::W7Dos);
    EXPECT_EQ(GetItemResistancesText(GameKind::W7Dos, w7.data()), L"");
    // The low half is in steps of ten percent: 0x35 is 50% of resistance 3, and 0xA2 is 20% of
    // resistance 10.
    w7[40] = 0x35;
    EXPECT_EQ(GetItemResistancesText(GameKind::W7Dos, w7.data()), L"50% res3");
    w7[41] = 0xA2;
    EXPECT_EQ(GetItemResistancesText(GameKind::W7Dos, w7.data()), L"50% res3, 20% res10");
    // Two empty slots give no text, but once one slot is filled the empty one is listed too, as 0%
    // of resistance 0.
    w7[40] = 0;
    EXPECT_EQ(GetItemResistancesText(GameKind::W7Dos, w7.data()), L"0% res0, 20% res10");

    auto w6 = Record(GameKind::W6);
    // W6 and W8 have one signed byte per resistance, from 32 and 111 on, holding the percentage
    // directly. The negative amount must keep its sign.
    w6[32 + 1] = 20;
    w6[32 + 13] = std::uint8_t(-10);
    EXPECT_EQ(GetItemResistancesText(GameKind::W6, w6.data()), L"20% res1, -10% res13");
    auto w8 = Record(GameKind::W8);
    w8[111 + 5] = 15;
    EXPECT_EQ(GetItemResistancesText(GameKind::W8, w8.data()), L"15% res5");
}

TEST_F(ItemRecordTest, AttackModesListOnlySetModes) {
    auto w7 = Record(GameKind::W7Dos);
    // W7 type 3 with no modes set still shows mode 8. The same type in W8, checked at the end,
    // shows nothing.
    w7[56] = 3;
    EXPECT_EQ(GetItemAttackModesText(GameKind::W7Dos, w7.data()), L"mode8");
    // 0x05 has bits 0 and 2 set, and once a mode is set the fallback to mode 8 is gone.
    Put16(w7, 70, 0x05);
    EXPECT_EQ(GetItemAttackModesText(GameKind::W7Dos, w7.data()), L"mode0 mode2");
    w7[56] = 5; // not a weapon
    EXPECT_EQ(GetItemAttackModesText(GameKind::W7Dos, w7.data()), L"");
    auto w8 = Record(GameKind::W8);
    w8[62] = 3;
    EXPECT_EQ(GetItemAttackModesText(GameKind::W8, w8.data()), L"");
}

TEST_F(ItemRecordTest, Charges) {
    struct Case {
        GameKind game;
        int type, flags, spell, power, usageSkill;
        int bonus, count, sides;
        const wchar_t* label;
        const wchar_t* value;
    };
    // The rows follow the choice of label. Types 14, 2 and 15 decide it alone, even with flag 0x20
    // set; then come spell, power or usage skill, and with none of these flag 0x20 gives "Initial
    // charges". Empty dice read as infinite, <N/A> or 0 depending on the label. "Max Charges"
    // shows only the top of the roll: 1 + 2 * 6 = 13. The last row has dice but no reason for
    // charges, so label and value stay empty.
    const Case cases[] = {
        {GameKind::W7Dos, 14, 0, 0, 0, 0, 0, 0, 0, L"Special usages:", L"infinite"},
        {GameKind::W7Dos, 2, 0, 0, 0, 0, 0, 0, 0, L"Found quantity:", L"infinite"},
        {GameKind::W6, 15, 0x20, 0, 0, 0, 0, 0, 0, L"Found quantity:", L"infinite"},
        {GameKind::W7Dos, 5, 0, 3, 7, 0, 0, 1, 4, L"Charges for spell/invoke:", L"1d4 (1 to 4)"},
        {GameKind::W6, 5, 0, 0, 7, 0, 0, 2, 3, L"Charges for invoke:", L"2d3 (2 to 6)"},
        {GameKind::W8, 5, 0, 3, 0, 0, 0, 0, 0, L"Charges for spell:", L"infinite"},
        {GameKind::W8, 5, 0, 0, 0, 7, 1, 2, 6, L"Max Charges:", L"13"},
        {GameKind::W8, 5, 0, 0, 0, 7, 0, 0, 0, L"Max Charges:", L"<N/A>"},
        {GameKind::W7Gold, 5, 0x20, 0, 0, 0, 0, 0, 0, L"Initial charges:", L"0"},
        {GameKind::W7Gold, 5, 0, 0, 0, 0, 0, 1, 4, L"", L""},
    };
    for (const Case& c : cases) {
        auto r = Record(c.game);
        bool w8 = c.game == GameKind::W8, w6 = c.game == GameKind::W6;
        // The nested choices below all list the W8 offset first, then W6, then W7.
        r[w8 ? 62 : w6 ? 60 : 56] = std::uint8_t(c.type);
        r[w8 ? 65 : w6 ? 59 : 55] = std::uint8_t(c.flags);
        r[w8 ? 99 : w6 ? 28 : 34] = std::uint8_t(c.spell);
        // Only W6 and W7 rows write their power and only W8 rows their usage skill, so a value in
        // the other column of a row would have no effect.
        if (!w8)
            r[w6 ? 68 : 62] = std::uint8_t(c.power);
        else
            r[70] = std::uint8_t(c.usageSkill);
        PutDice(r, w8 ? 103 : w6 ? 20 : 26, c.bonus, c.count, c.sides);
        std::wstring label;
        // This call fills the label, so the label can only be checked afterwards.
        EXPECT_EQ(GetItemChargesText(c.game, r.data(), label), c.value) << c.label;
        EXPECT_EQ(label, c.label);
    }
}

TEST_F(ItemRecordTest, HandsAndNamedCodes) {
    auto w8 = Record(GameKind::W8);
    w8[62] = 1;
    // With an item the flag decides, not the last argument: 0x08 gives both hands for argument 1,
    // and no flag gives the primary hand for argument 0. Without an item the argument alone
    // decides, and there 0 means both hands.
    w8[65] = 0x08;
    EXPECT_EQ(GetItemHandsText(GameKind::W8, w8.data(), 1), L"P/S");
    w8[65] = 0;
    EXPECT_EQ(GetItemHandsText(GameKind::W8, w8.data(), 0), L"P");
    // Type 6 is armor in W8, so there is no hand to name.
    w8[62] = 6;
    EXPECT_EQ(GetItemHandsText(GameKind::W8, w8.data(), 0), L"");
    EXPECT_EQ(GetItemHandsText(GameKind::W8, nullptr, 0), L"P/S");
    EXPECT_EQ(GetItemHandsText(GameKind::W8, nullptr, 1), L"P");

    EXPECT_EQ(GetItemSpecialUsageName(GameKind::W6, 5, true), L"Water Wings");
    EXPECT_EQ(GetItemSpecialUsageName(GameKind::W7Dos, 88, true), L"ELYSIAD");
    EXPECT_EQ(GetItemSpecialUsageName(GameKind::W7Dos, 5, true), L"");
    EXPECT_EQ(GetItemSpecialUsageName(GameKind::W7Dos, 5, false), L"<none>");
    // 4 is the last charges type; a number on either side of the range gives an empty name.
    EXPECT_EQ(GetChargesTypeName(4), L"Zero-based, persistent");
    EXPECT_EQ(GetChargesTypeName(5), L"");
    EXPECT_EQ(GetChargesTypeName(-1), L"");
}

TEST_F(ItemRecordTest, SpecialPowers) {
    struct Case {
        GameKind game;
        int code;
        bool shortForm;
        const wchar_t* text;
    };
    // W6 codes 14 to 43 stand for skills 0 to 29, the code less 14, and 44 is already past the
    // end. W7 gives the same numbers other meanings: 14 restores mana, and '+', which is also 43,
    // raises skill 24.
    const Case cases[] = {
        {GameKind::W6, 14, false, L"skill0 +5"},
        {GameKind::W6, 43, false, L"skill29 +5"},
        {GameKind::W6, 44, false, L""},
        {GameKind::W7Dos, '+', false, L"skill24 +1d4+2"},
        {GameKind::W7Dos, '(', false, L"skill22 +1d4+2"},
        {GameKind::W7Dos, 25, false, L""},
        {GameKind::W7Dos, 0, false, L""},
        {GameKind::W7Dos, 1, false, L"attr0 +1 (max 20)"},
        {GameKind::W7Dos, 9, false, L"'Swings/attack' to 1d4"},
        {GameKind::W7Dos, 11, false, L"Restores hp1 & st1, Removes All Bad Conditions"},
        {GameKind::W7Dos, 13, false, L"hp0 maximum +1d5+1"},
        {GameKind::W7Dos, 14, true, L"Restores all mana1"},
        {GameKind::W7Dos, 15, false, L"attr4 & attr5 to 18, skill33 +1d5+9"},
        {GameKind::W7Dos, 18, false, L"Mana Regen +1"},
        {GameKind::W7Dos, 19, false, L"Miss chance -1d5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSpecialPowerText(c.game, c.code, c.shortForm), c.text) << c.code;
    // W7 skill powers are stored as characters and mapped to numbers of their own before the
    // lookup. W6 codes pass through unchanged.
    EXPECT_EQ(MapSpecialPowerCode(GameKind::W7Dos, '+'), 73);
    EXPECT_EQ(MapSpecialPowerCode(GameKind::W7Dos, '0'), 70);
    EXPECT_EQ(MapSpecialPowerCode(GameKind::W6, '+'), '+');
}
