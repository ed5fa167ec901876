// The value rules of the item editor: resistance slots, special power choices, curio thresholds and signed
// bytes.

#include "w7/editors/ItemEditRules.h"

#include <gtest/gtest.h>

namespace {

// A slot holds the entry number less one in its high nibble and the percentage in whole tens,
// capped at 15, in its low nibble. Entry 4 at 40 percent is therefore 0x34, and entry 3 at 45
// percent rounds down to 0x24.
TEST(ItemEditRules, ResistanceSlotsKeepTensAndClampTypedPercentages) {
    struct Case {
        int entry, percent;
        std::uint8_t slot;
    };
    // Entry 0, a negative percentage and anything under ten must give 0x00 as a whole, so 5
    // percent on entry 3 does not leave a 0x20 behind.
    const Case cases[] = {
        {4, 40, 0x34},  {3, 45, 0x24},  {3, 5, 0x00},    {0, 50, 0x00},  {1, 120, 0x0C},
        {1, 150, 0x0F}, {1, 160, 0x0F}, {14, 999, 0xDF}, {2, -30, 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeResistanceSlot(c.entry, c.percent), c.slot) << c.entry << " " << c.percent;

    int entry = 0, percent = 0;
    DecodeResistanceSlot(0x5A, entry, percent);
    EXPECT_EQ(entry, 6);
    EXPECT_EQ(percent, 100);
    DecodeResistanceSlot(0x50, entry, percent);
    EXPECT_EQ(entry, 0) << "a slot without tens is empty";

    // Both bytes start as 0xFF, so a slot that is skipped instead of zeroed shows up. A lone
    // second slot moves to the front.
    std::uint8_t slots[2] = {0xFF, 0xFF};
    StoreResistanceSlots(slots, 0, 0x34);
    EXPECT_EQ(slots[0], 0x34);
    EXPECT_EQ(slots[1], 0);
    StoreResistanceSlots(slots, 0x12, 0x34);
    EXPECT_EQ(slots[0], 0x12);
    EXPECT_EQ(slots[1], 0x34);

    EXPECT_EQ(ClampItemResistancePercent(GameKind::W6, 200), 125) << "one signed byte per W6 resistance";
    EXPECT_EQ(ClampItemResistancePercent(GameKind::W7Gold, 200), 150);
}

TEST(ItemEditRules, SpecialPowerCodesOpenOnTheirGroupAndComeBack) {
    struct Case {
        GameKind game;
        int code;
        SpecialPowerGroup group;
        int listIndex, skill;
    };
    // W7 code 19 is miscellaneous row 8 because that group starts at 11, and code 73 is skill 24
    // because skills start at 49.
    const Case cases[] = {
        {GameKind::W7Dos, 0, SpecialPowerGroup::None, 0, 0},
        {GameKind::W7Dos, 3, SpecialPowerGroup::Attribute, 2, 0},
        {GameKind::W6, 9, SpecialPowerGroup::CombatAptitude, 0, 0},
        {GameKind::W6, 12, SpecialPowerGroup::Miscellaneous, 1, 0},
        {GameKind::W6, 14, SpecialPowerGroup::Skill, 0, 0},
        {GameKind::W7Dos, 19, SpecialPowerGroup::Miscellaneous, 8, 0},
        {GameKind::W7Dos, 25, SpecialPowerGroup::Miscellaneous, -1, 0},
        {GameKind::W7Dos, 73, SpecialPowerGroup::Skill, 0, 24},
    };
    for (const Case& c : cases) {
        SpecialPowerChoice choice = DecodeSpecialPower(c.game, c.code);
        EXPECT_EQ(choice.group, c.group) << c.code;
        EXPECT_EQ(choice.listIndex, c.listIndex) << c.code;
        EXPECT_EQ(choice.skill, c.skill) << c.code;
        // Code 25 decodes to row -1, which names no code by itself, so the old code is passed in
        // for an untouched choice to return.
        EXPECT_EQ(EncodeSpecialPower(c.game, choice, c.code), c.code) << "unchanged choice, same code";
    }
    // 49 + 250 is 299, which wraps to 43 in one byte.
    EXPECT_EQ(EncodeSpecialPower(GameKind::W7Dos, {SpecialPowerGroup::Skill, 0, 250}, 0), (49 + 250) & 0xFF);
}

TEST(ItemEditRules, CurioTextAndSignedBytes) {
    const std::wstring none = FormatCurioText(0, L"Assay");
    EXPECT_EQ(
        none,
        L"To Assay: Assay Skill 0\r\nTo Identify: Power 1 and higher\r\nTo Recharge: Power 1 and higher");
    EXPECT_NE(FormatCurioText(20, L"Assay")
                  .find(L"Skill 100\r\nTo Identify: Power 7 and higher\r\nTo Recharge: Power 10"),
              std::wstring::npos);

    // Values wrap instead of clamping: 300 - 256 is 44 and 200 - 256 is -56.
    EXPECT_EQ(StoreSignedByte(300), 44);
    EXPECT_EQ(StoreSignedByte(200), -56);
    EXPECT_EQ(StoreSignedByte(-1), -1);
}

} // namespace
