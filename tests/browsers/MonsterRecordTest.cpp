/*
 * Checks the monster accessors and texts on zeroed W6, W7 and W8 records filled at literal
 * offsets. PutAttack writes one attack slot, using Places to find its fields, and the tests read
 * it back through the attack functions; the other fields are poked directly. The fixture connects
 * a store whose vocabulary answers with list name and index, so an expected text shows which word
 * was asked for. Some tests swap the patch service halfway through and repeat a call, so the lines
 * before and after the swap must stay in that order.
 */
#include "app/GameData.h"
#include "browsers/MonsterRecords.h"
#include "browsers/RecordVocabulary.h"

#include "platform/FormatW.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Both W7 kinds share the 230 byte size. The zeros matter: an untouched record has no attacks, no
// casts and no special attack.
std::vector<std::uint8_t> Record(GameKind game) {
    return std::vector<std::uint8_t>(game == GameKind::W8 ? 663 : game == GameKind::W6 ? 222 : 230, 0);
}

void Put16(std::vector<std::uint8_t>& r, int at, int value) {
    r[std::size_t(at)] = std::uint8_t(value);
    r[std::size_t(at) + 1] = std::uint8_t(value >> 8);
}

// Where one attack slot's fields lie in each layout (record offsets).
struct AttackPlaces {
    // A used of -1 means that the layout has no such byte, and PutAttack then skips it.
    int entry, range, miss, mask, damage, action, weapon, used;
};
// Positions count from 1. W6 and W7 spread an attack over three arrays: slots of 16 or 18 bytes
// from 68, then separate runs of actions and weapons. For W7 position 2 that gives range 99,
// action 135 and weapon 138. W8 keeps it all in one slot of 34 bytes.
AttackPlaces Places(GameKind game, int position) {
    int k = position - 1;
    switch (game) {
    case GameKind::W6:
        return {68 + 16 * k, 68 + 16 * k + 13, 68 + 16 * k + 14, 68 + 16 * k + 15,
                68 + 16 * k, 128 + k,          131 + k,          -1};
    case GameKind::W8: {
        // Position 2 starts at 231 + 34 = 265, so its range is at 268 and its dice at 288.
        int e = 231 + 34 * k;
        return {e, e + 3, e + 4, e + 21, e + 23, e + 2, e + 1, e};
    }
    default:
        return {68 + 18 * k, 68 + 18 * k + 13, 68 + 18 * k + 14, 68 + 18 * k + 15,
                68 + 18 * k, 134 + k,          137 + k,          -1};
    }
}

struct Attack {
    // The order matters, since the tests fill this by position: {2, 4} is action 2 with weapon 4,
    // and the rest stays 0.
    int action = 0, weapon = 0, mask = 0, range = 0, miss = 0;
};
// The position must be 1 to 3; another number would land in unrelated fields.
void PutAttack(std::vector<std::uint8_t>& r, GameKind game, int position, const Attack& a) {
    AttackPlaces p = Places(game, position);
    if (p.used >= 0)
        r[std::size_t(p.used)] = 1;
    r[std::size_t(p.action)] = std::uint8_t(a.action);
    r[std::size_t(p.weapon)] = std::uint8_t(a.weapon);
    // The W6 mask is the last byte of its 16 byte slot, so a 16-bit write would spill into the
    // dice of the next attack.
    if (game == GameKind::W6)
        r[std::size_t(p.mask)] = std::uint8_t(a.mask);
    else
        Put16(r, p.mask, a.mask);
    r[std::size_t(p.range)] = std::uint8_t(a.range);
    r[std::size_t(p.miss)] = std::uint8_t(a.miss);
}

// MODE, Mask and Action have capitals on purpose, so that the tests can see where a text changes
// the case of a word.
const wchar_t* ListName(VocabularyList list) {
    switch (list) {
    case VocabularyList::Spell:
        return L"spell";
    case VocabularyList::AttackMode:
        return L"MODE";
    case VocabularyList::MonsterAttackAction:
        return L"Action";
    case VocabularyList::AttackActionMask:
        return L"Mask";
    case VocabularyList::MonsterWeapon:
        return L"weapon";
    case VocabularyList::MonsterBodyPart:
        return L"part";
    case VocabularyList::ConditionLabel:
        return L"cond";
    case VocabularyList::HitPointsWord:
        return L"hp";
    case VocabularyList::ManaWord:
        return L"mp";
    default:
        return L"word";
    }
}

class MonsterRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.Services().vocabulary = [](VocabularyList list, int index) {
            return vl::FormatW(L"%s%i", ListName(list), index);
        };
        store.ConnectServices();
    }

    // The record texts read the vocabulary and the patches through the connected store's services.
    CGameData store;
};

} // namespace

// Only the middle slot is filled. Slots 1 and 3 must stay empty, which shows that the slot size of
// each layout is right in both directions.
TEST_F(MonsterRecordTest, AttackSlotsOfEachLayout) {
    for (GameKind game : {GameKind::W6, GameKind::W7Dos, GameKind::W8}) {
        auto r = Record(game);
        for (int position = 1; position <= 3; ++position)
            EXPECT_FALSE(MonsterHasAttack(game, r.data(), position));
        PutAttack(r, game, 2, {7, 3, 0x0009, 4, 12});
        AttackPlaces p = Places(game, 2);
        // Count and sides follow the 16-bit bonus, which stays 0, so the attack reads as 2d6.
        r[std::size_t(p.damage) + 2] = 2;
        r[std::size_t(p.damage) + 3] = 6;
        EXPECT_FALSE(MonsterHasAttack(game, r.data(), 1));
        EXPECT_TRUE(MonsterHasAttack(game, r.data(), 2));
        EXPECT_EQ(GetMonsterAttackRangeEntry(game, r.data(), 2), 4);
        EXPECT_EQ(GetMonsterAttackRangeEntry(game, r.data(), 1), -1);
        EXPECT_EQ(GetMonsterAttackMissChanceText(game, r.data(), 2), L"12");
        EXPECT_EQ(GetMonsterAttackDamageText(game, r.data(), 2), L"2d6 (2 to 12)");
        EXPECT_EQ(GetMonsterAttackDamageText(game, r.data(), 3), L"");
        EXPECT_EQ(GetMonsterAttackWeaponText(game, r.data(), 2), L"weapon3");
        // Mask 0x0009 has two bits set and only bit 3 doubles the damage, hence one chance in two.
        EXPECT_EQ(GetMonsterAttackMultiplierText(game, r.data(), 2), L"x2 (1/2)");
        // A position past the third and a null record both give an unused attack instead of
        // reading out of bounds.
        EXPECT_EQ(GetMonsterAttack(game, r.data(), 4).used, false);
        EXPECT_EQ(GetMonsterAttack(game, nullptr, 1).used, false);
    }
}

TEST_F(MonsterRecordTest, Multiplier) {
    struct Case {
        int mask;
        const wchar_t* text;
    };
    // Bit 3 doubles and bit 6 adds two, each with a chance of one over the number of set bits.
    // 0x0B has bits 0, 1 and 3, so x2 comes one time in three. When the bit stands alone the
    // fraction is dropped, and with neither bit there is no text.
    const Case cases[] = {
        {0x48, L"x2 (1/2)   +2 (1/2)"},
        {0x08, L"x2"},
        {0x40, L"+2"},
        {0x41, L"+2 (1/2)"},
        {0x0B, L"x2 (1/3)"},
        {0x01, L""},
    };
    for (const Case& c : cases) {
        auto r = Record(GameKind::W7Dos);
        PutAttack(r, GameKind::W7Dos, 1, {1, 0, c.mask});
        EXPECT_EQ(GetMonsterAttackMultiplierText(GameKind::W7Dos, r.data(), 1), c.text) << c.mask;
    }
}

TEST_F(MonsterRecordTest, ActionTexts) {
    struct Case {
        GameKind game;
        Attack attack;
        int maskBit;
        bool lower;
        const wchar_t* action;
        const wchar_t* full;
    };
    // W6 and W7 translate the action code, while W8 uses it directly as the word's index. W7
    // action 1 takes its words from the mask: 0x15 has bits 0, 2 and 4, and a mask bit of 2 picks
    // out just that one. Lower case touches only the words after the first, and only in the full
    // text. Weapon 0 is named in W7 but left out in W8, and W7 action 5 names no weapon at all.
    const Case cases[] = {
        {GameKind::W7Dos, {2, 4}, -1, false, L"Action9", L"Action9 weapon4"},
        {GameKind::W7Dos, {3, 4}, -1, false, L"Mask8", L"Mask8 weapon4"},
        {GameKind::W6, {6, 4}, -1, true, L"Action2", L"Action2 weapon4"},
        {GameKind::W7Dos, {5, 4}, -1, false, L"Action1", L"Action1"},
        {GameKind::W7Dos, {1, 0, 0x15}, -1, true, L"Mask0/Mask2/Mask4", L"Mask0/mask2/mask4 weapon0"},
        {GameKind::W7Dos, {1, 0, 0x15}, 2, false, L"Mask2", L"Mask2 weapon0"},
        {GameKind::W8, {6, 0}, -1, false, L"Action6", L"Action6"},
        {GameKind::W8, {6, 2}, -1, false, L"Action6", L"Action6 weapon2"},
    };
    for (const Case& c : cases) {
        auto r = Record(c.game);
        PutAttack(r, c.game, 3, c.attack);
        EXPECT_EQ(GetMonsterAttackActionText(c.game, r.data(), 3, c.maskBit), c.action) << c.full;
        EXPECT_EQ(GetMonsterAttackText(c.game, r.data(), 3, c.lower, c.maskBit), c.full);
    }
}

TEST_F(MonsterRecordTest, SimpleFields) {
    auto w6 = Record(GameKind::W6);
    auto w7 = Record(GameKind::W7Gold);
    auto w8 = Record(GameKind::W8);
    EXPECT_EQ(GetMonsterFaction(GameKind::W6, w6.data()), -1);
    // The W7 faction is a signed byte, so 0xFE is -2. In W8 it takes two bytes, which the 300
    // below needs.
    w7[229] = 0xFE;
    EXPECT_EQ(GetMonsterFaction(GameKind::W7Gold, w7.data()), -2);
    Put16(w8, 607, 300);
    EXPECT_EQ(GetMonsterFaction(GameKind::W8, w8.data()), 300);
    w7[214] = 9;
    w7[220] = 1;
    EXPECT_EQ(GetMonsterType(GameKind::W7Gold, w7.data()), 9);
    EXPECT_EQ(GetMonsterSex(GameKind::W7Gold, w7.data()), 1);
    // A single swing shows as a plain 1; a higher count is the top of a roll, so 3 becomes 1d3.
    w6[212] = 1;
    EXPECT_EQ(GetMonsterSwingsText(GameKind::W6, w6.data()), L"1");
    w8[230] = 3;
    EXPECT_EQ(GetMonsterSwingsText(GameKind::W8, w8.data()), L"1d3");

    struct Picture {
        GameKind game;
        int stored, index;
    };
    // Picture 50 is one the W7 image list skips, yet a monster that stores it still gets an image,
    // 19.
    for (Picture c :
         {Picture{GameKind::W7Dos, 50, 19}, Picture{GameKind::W7Dos, 49, 32}, Picture{GameKind::W6, 12, 3}}) {
        auto r = Record(c.game);
        r[c.game == GameKind::W6 ? 209 : 215] = std::uint8_t(c.stored);
        EXPECT_EQ(GetMonsterPictureIndex(c.game, r.data()), c.index) << c.stored;
    }
    // The pictures the list images show: W7 skips the pictures 50 to 63.
    EXPECT_EQ(GetMonsterPictureOfImage(GameKind::W7Dos, 32), 49);
    EXPECT_EQ(GetMonsterPictureOfImage(GameKind::W7Gold, 33), 64);
    EXPECT_EQ(GetMonsterPictureOfImage(GameKind::W6, 3), 12);
    // Stores the picture of an image and reads the image back, on both sides of the gap, so the
    // two functions must undo each other.
    for (int image : {0, 20, 33, 53}) {
        auto r = Record(GameKind::W7Dos);
        r[215] = std::uint8_t(GetMonsterPictureOfImage(GameKind::W7Dos, image));
        EXPECT_EQ(GetMonsterPictureIndex(GameKind::W7Dos, r.data()), image);
    }
}

TEST_F(MonsterRecordTest, SpecialAttacksAndResistances) {
    struct Case {
        GameKind game;
        int code, chance;
        const wchar_t* text;
    };
    // Each game has its own table of codes: 4 is condition 5 in W6, while W7 reaches condition 18
    // with code 2. W6 code 5 gives a condition and damage together. A chance of 0 hides the attack
    // even if the code is known, and an unknown code such as 103 gives no text.
    const Case cases[] = {
        {GameKind::W6, 4, 10, L"cond5"},
        {GameKind::W6, 5, 10, L"cond10 Delivers damage"},
        {GameKind::W6, 1, 10, L"Delivers damage"},
        {GameKind::W6, 4, 0, L""},
        {GameKind::W7Dos, 2, 30, L"cond18"},
        {GameKind::W7Dos, 3, 30, L"Delivers damage"},
        {GameKind::W7Dos, 13, 30, L""},
        {GameKind::W8, 3, 5, L"drain hp1 and mp1"},
        {GameKind::W8, 24, 5, L"Fire Sprites appear"},
        {GameKind::W8, 3 + 100, 5, L""},
    };
    for (const Case& c : cases) {
        auto r = Record(c.game);
        int codeAt = c.game == GameKind::W8 ? 227 : c.game == GameKind::W6 ? 216 : 222;
        int chanceAt = c.game == GameKind::W8 ? 225 : c.game == GameKind::W6 ? 170 : 176;
        r[std::size_t(codeAt)] = std::uint8_t(c.code);
        r[std::size_t(chanceAt)] = std::uint8_t(c.chance);
        EXPECT_EQ(GetMonsterSpecialAttackText(c.game, r.data()), c.text) << c.code;
        // The chance text depends on the chance alone, so it is there even for codes that have no
        // text.
        EXPECT_EQ(GetMonsterSpecialAttackChanceText(c.game, r.data()).empty(), c.chance == 0);
    }

    auto w7 = Record(GameKind::W7Dos);
    w7[154 + 2] = 251;
    EXPECT_EQ(GetMonsterResistanceText(GameKind::W7Dos, w7.data(), 2), L"251%");
    // The service is swapped after the store was connected and takes effect at once, as the texts
    // ask it on each call. Only with this patch does 251 mean immunity; before it is a plain
    // percentage.
    store.Services().isPatchApplied = [](int patch) { return patch == kPatchImmunities; };
    EXPECT_EQ(GetMonsterResistanceText(GameKind::W7Dos, w7.data(), 2), L"Immunity");
    EXPECT_EQ(GetMonsterResistanceText(GameKind::W7Dos, w7.data(), 14), L"");
    auto w8 = Record(GameKind::W8);
    w8[374 + 5] = 40;
    EXPECT_EQ(GetMonsterResistanceText(GameKind::W8, w8.data(), 5), L"40%");
}

TEST_F(MonsterRecordTest, Spells) {
    auto w7 = Record(GameKind::W7Dos);
    // Each W7 spell slot is worth 5%. Spell 5 fills two slots for 10%, spell 9 one for 5%, and the
    // 17 empty slots count as spell 0 with 85%.
    w7[144] = 5;
    w7[145] = 5;
    w7[146] = 9;
    auto chances = GetMonsterSpellChances(GameKind::W7Dos, w7.data());
    ASSERT_EQ(chances.size(), 3u);
    EXPECT_EQ(chances[0].spell, 5);
    EXPECT_EQ(chances[0].chance, 10);
    EXPECT_EQ(chances[1].spell, 9);
    EXPECT_EQ(chances[1].chance, 5);
    EXPECT_EQ(chances[2].spell, 0);
    EXPECT_EQ(chances[2].chance, 85);
    // The chances ignore the number of casts, but the list rows and the text stay empty until the
    // monster can cast.
    EXPECT_TRUE(GetMonsterSpellListRows(GameKind::W7Dos, w7.data()).empty());
    EXPECT_EQ(GetMonsterSpellsText(GameKind::W7Dos, w7.data()), L"");
    w7[174] = 20; // casts
    auto rows = GetMonsterSpellListRows(GameKind::W7Dos, w7.data());
    // The rows are sorted by falling chance, so spell 0 with its 85% moves to the front. The text
    // keeps the order of the slots and names it last.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].spell, 0);
    EXPECT_EQ(rows[1].spell, 5);
    EXPECT_EQ(rows[2].spell, 9);
    EXPECT_EQ(GetMonsterSpellsText(GameKind::W7Dos, w7.data()), L"spell5 (10%), spell9 (5%), spell0 (85%)");

    // Equal chances keep their slot order.
    auto w8 = Record(GameKind::W8);
    w8[224] = 1;
    // W8 has ten slots of 10% each. The first five hold spell 7, and the others hold 4, 3, 4, 3,
    // 4, so the chances are 50, 30 and 20 and the rows come out as 7, 4, 3.
    for (int slot = 0; slot < 10; ++slot)
        w8[std::size_t(333 + slot)] = std::uint8_t(slot < 5 ? 7 : 3 + slot % 2);
    rows = GetMonsterSpellListRows(GameKind::W8, w8.data());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].spell, 7);
    EXPECT_EQ(rows[0].chance, 50);
    EXPECT_EQ(rows[1].spell, 4);
    EXPECT_EQ(rows[2].spell, 3);
}

TEST_F(MonsterRecordTest, BodyParts) {
    auto w7 = Record(GameKind::W7Dos);
    w7[214] = 2; // type, also the body type
    // The word index is the body type times 16 plus the part: 2 * 16 + 3 = 35. The chances start
    // at 181 and the signed modifiers at 197. Parts with no chance are left out, but a modifier of
    // 0 is still written as +0.
    w7[181 + 0] = 40;
    w7[181 + 3] = 60;
    w7[197 + 3] = std::uint8_t(-2);
    EXPECT_EQ(GetMonsterBodyPartsText(GameKind::W7Dos, w7.data()), L"40% part32 +0   60% part35 -2");
    auto w8 = Record(GameKind::W8);
    // W8 has a body type of its own at 350. Part 6 is the last before the modifiers begin at 358,
    // and its word is 1 * 16 + 6 = 22. Here the row ends with a line break.
    w8[350] = 1;
    w8[351 + 6] = 100;
    w8[358 + 6] = 3;
    EXPECT_EQ(GetMonsterBodyPartsText(GameKind::W8, w8.data()), L"100% part22 +3\r\n");
    EXPECT_EQ(GetMonsterBodyPartRows(GameKind::W8, w8.data()).size(), 1u);
}

TEST_F(MonsterRecordTest, AttackModeModifiersAndAbilities) {
    auto w7 = Record(GameKind::W7Dos);
    EXPECT_EQ(GetMonsterAttackModeModifiersText(GameKind::W7Dos, w7.data()), L"");
    // Nine equal modifiers are summed up in one word instead of being listed.
    for (int mode = 0; mode < 9; ++mode)
        w7[std::size_t(204 + mode)] = 10;
    EXPECT_EQ(GetMonsterAttackModeModifiersText(GameKind::W7Dos, w7.data()), L"Everything +10");
    // With this patch a positive modifier reads as a percentage, while a negative one, checked
    // below, keeps its plain number.
    store.Services().isPatchApplied = [](int patch) { return patch == kPatchDamageReduction; };
    EXPECT_EQ(GetMonsterAttackModeModifiersText(GameKind::W7Dos, w7.data()), L"Everything 10%");
    // The nine values must go back to 0 first, or the modes not set below would be listed too.
    for (int mode = 0; mode < 9; ++mode)
        w7[std::size_t(204 + mode)] = 0;
    w7[204 + 1] = std::uint8_t(-5);
    w7[204 + 8] = 20;
    EXPECT_EQ(GetMonsterAttackModeModifiersText(GameKind::W7Dos, w7.data()), L"Mode1 -5, Mode8 20%");
    EXPECT_EQ(GetMonsterAttackModeModifierRows(GameKind::W7Dos, w7.data()).size(), 2u);

    struct Case {
        GameKind game;
        int type, abilities;
        const wchar_t* text;
    };
    // In W7 type 3 alone makes a rogue, while in W6 the word comes from the ability bits and type
    // 3 adds nothing. W7 names bits 1 to 3, so 0x0E gives three words and 0xE1, which has none of
    // them, gives an empty text.
    const Case cases[] = {
        {GameKind::W7Dos, 3, 0, L"Rogue"},
        {GameKind::W7Dos, 1, 0x0E, L"Blinks, Vanishes, Flies"},
        {GameKind::W6, 1, 0x1F, L"Blinks, Transforms into Mist, Unknown, Rogue"},
        {GameKind::W6, 3, 0, L""},
        {GameKind::W7Gold, 1, 0xE1, L""},
    };
    for (const Case& c : cases) {
        auto r = Record(c.game);
        bool w6 = c.game == GameKind::W6;
        r[w6 ? 208 : 214] = std::uint8_t(c.type);
        r[w6 ? 220 : 226] = std::uint8_t(c.abilities);
        EXPECT_EQ(GetMonsterAbilitiesText(c.game, r.data()), c.text) << c.abilities;
    }
}
