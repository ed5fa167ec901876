/*
 * Pins down the results of the dice, number, text and byte-buffer helpers with inputs chosen at
 * their edges. Dice values go through formatting, rolling, comparison by average and a four-byte
 * round trip, while the helpers that fill a caller's buffer are checked both by their return value
 * and by what they leave in it. The tests share no fixture, and the one that rolls dice seeds the
 * generator itself.
 */
#include "app/ValueHelpers.h"
#include "app/ByteBuffers.h"
#include "app/DiceValue.h"
#include "platform/MsvcRand.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DiceValue, TextsAndRanges) {
    struct Case {
        int count, sides, bonus;
        const wchar_t* shortText;
        const wchar_t* longText;
    } cases[] = {
        {2, 6, -3, L"2d6-3", L"2d6-3 (0 to 9)"},
        {0, 0, 5, L"0d0+5", L"0d0+5 (5 to 5)"},
        {3, 0, 0, L"3d0", L"3d0 (0 to 0)"},
        {1, 8, 0, L"1d8", L"1d8 (1 to 8)"},
        {0, 0, 0, L"", L""},
    };
    for (const Case& c : cases) {
        // DiceValue takes the bonus first, unlike the order in Case. For 2d6-3 the lowest total
        // would be 2 - 3 = -1, which the long text shows as 0.
        DiceValue dice{std::int16_t(c.bonus), std::uint8_t(c.count), std::uint8_t(c.sides)};
        EXPECT_EQ(FormatDice(dice, true), c.shortText);
        EXPECT_EQ(FormatDice(dice, false), c.longText);
    }
}

TEST(DiceValue, RollsStayInRangeAndDiceWithoutSidesRollTheBonus) {
    vl::SeedRand(7);
    DiceValue dice{2, 3, 6};
    for (int i = 0; i < 200; ++i) {
        int roll = dice.Roll();
        EXPECT_GE(roll, dice.GetMin());
        EXPECT_LE(roll, dice.GetMax());
    }
    EXPECT_EQ((DiceValue{4, 3, 0}).Roll(), 4);
    EXPECT_EQ((DiceValue{-9, 2, 0}).Roll(), 0);
    // The averages are 4.5 against 3.5, then 5 against 5, so different dice can compare as equal.
    EXPECT_EQ(CompareDiceAverage(DiceValue{0, 1, 8}, DiceValue{1, 1, 4}), 1);
    EXPECT_EQ(CompareDiceAverage(DiceValue{0, 2, 4}, DiceValue{0, 1, 9}), 0);

    // The bonus comes first, low byte first: FD FF is 0xFFFD, or -3 as a signed 16-bit number.
    std::uint8_t bytes[4] = {0xFD, 0xFF, 2, 6};
    DiceValue read = DiceValue::FromBytes(bytes);
    EXPECT_EQ(read, (DiceValue{-3, 2, 6}));
    std::uint8_t written[4];
    read.ToBytes(written);
    EXPECT_EQ(std::memcmp(bytes, written, 4), 0);
}

TEST(ValueHelpers, SignedAndByteTexts) {
    EXPECT_EQ(FormatSignedValue(0, 0), L"");
    EXPECT_EQ(FormatSignedValue(0, kValueShowZero), L"0");
    EXPECT_EQ(FormatSignedValue(5, kValueNegate | kValueSigned), L"-5");
    EXPECT_EQ(FormatSignedValue(-5, kValueSigned), L"-5");
    EXPECT_EQ(FormatSignedValue(5, kValueSigned), L"+5");
    // The low byte alone counts: 0x1FF becomes 255, and 0x100 becomes 0, which prints as nothing
    // without kValueShowZero.
    EXPECT_EQ(FormatByteValue(0x1FF, 0), L"255");
    EXPECT_EQ(FormatByteValue(0x100, 0), L"");
    EXPECT_EQ(FormatIntList({1, -2, 3}), L"1, -2, 3");
    EXPECT_EQ(FormatIntList({}), L"");
    int value = 5;
    AddClamped(value, 0, 10, 20);
    EXPECT_EQ(value, 10);
    // 10 + 8 = 18 meets bounds given in reverse, 3 and 0, and must still end at 3.
    AddClamped(value, 8, 3, 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
    EXPECT_EQ(SwapBytes16(0x1122), 0x2211);
}

TEST(ValueHelpers, NumberedNamesCountTheTerminator) {
    struct Case {
        const char* name;
        std::size_t capacity;
        bool ok;
        const char* result;
    } cases[] = {
        {"Door0009", 9, true, "Door0010"},
        {"Door0009", 8, false, "Door0009"}, // 8 characters and the
                                            // terminator need 9 bytes
        {"Door9999", 9, false, "Door9999"},
        {"Door9999", 10, true, "Door10000"},
        {"Ring", 6, true, "Ring1"},
        {"Ring99", 8, true, "Ring100"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.name);
        EXPECT_EQ(MakeNextNumberedName(buffer, c.capacity), c.ok) << c.name;
        EXPECT_STREQ(buffer, c.result);
    }
    EXPECT_FALSE(MakeNextNumberedName(nullptr, 8));
}

TEST(ValueHelpers, WideToNarrowReportsTruncation) {
    char buffer[6];
    EXPECT_TRUE(WideToNarrow(buffer, sizeof buffer, L"Sword"));
    EXPECT_STREQ(buffer, "Sword");
    // Six bytes hold five characters and the terminator, so the cut text stays terminated.
    EXPECT_FALSE(WideToNarrow(buffer, sizeof buffer, L"Longsword"));
    EXPECT_STREQ(buffer, "Longs");
    EXPECT_FALSE(WideToNarrow(buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "");
}

TEST(ByteBuffers, SpliceInsertsRemovesAndRefusesBadRanges) {
    const std::uint8_t data[] = {1, 2, 3, 4, 5};
    const std::uint8_t extra[] = {9, 9};
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(SpliceBuffer(data, 5, 2, 2, extra, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 9, 9, 3, 4, 5}));
    ASSERT_TRUE(SpliceBuffer(data, 5, 2, -3, nullptr, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2}));
    ASSERT_TRUE(SpliceBuffer(data, 5, 0, 0, nullptr, out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    out = {7};
    // Removing four bytes from position 2 would need six, and position 6 lies past the five
    // present; both refusals must leave out as it was.
    EXPECT_FALSE(SpliceBuffer(data, 5, 2, -4, nullptr, out));
    EXPECT_FALSE(SpliceBuffer(data, 5, 6, 1, extra, out));
    EXPECT_EQ(out, std::vector<std::uint8_t>{7});

    std::uint8_t room[8] = {1, 2, 3, 4, 5};
    // Bytes 1 to 4 move up by three to 4 to 7, exactly filling the room of 8. A shift of 4 would
    // need nine bytes, and -2 would start before the buffer.
    ASSERT_TRUE(ShiftBufferTail(room, 5, 8, 1, 3));
    EXPECT_EQ(room[4], 2);
    EXPECT_EQ(room[7], 5);
    EXPECT_FALSE(ShiftBufferTail(room, 5, 8, 1, 4));
    EXPECT_FALSE(ShiftBufferTail(room, 5, 8, 1, -2));
}
