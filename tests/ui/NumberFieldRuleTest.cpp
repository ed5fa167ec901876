/*
 * Checks how the text of a number field becomes a value or is refused. Tables of texts go through
 * ReadIntField and ReadFloatField together with a rule that holds the range; an empty optional
 * means the text was refused. The last test builds the sentence shown for a refusal from the same
 * kinds of rule.
 */
#include "ui/NumberFieldRule.h"

#include <gtest/gtest.h>

#include <climits>

TEST(NumberFieldRule, WholeNumbersAreTakenOnlyWhenTheyReadWholeInsideTheRange) {
    struct Case {
        const wchar_t* text;
        IntFieldRule rule;
        std::optional<std::int32_t> taken;
    };
    // Both bounds belong to the range: 0 and 18 are taken, -1 and 19 are not.
    const IntFieldRule attribute{0, 18};
    const IntFieldRule price{0, 4000000};
    const IntFieldRule offset{-1, 5000};
    // The third value allows an empty field and the fourth is what it then reads as. Blank text
    // gives 0 here, but abc is still refused.
    const IntFieldRule optionalBonus{-100, 100, true, 0};
    // The last row needs an overflow check of its own: 2147483648 wrapped into 32 bits would be
    // INT32_MIN, which lies inside that rule's range.
    const Case cases[] = {
        {L"12", attribute, 12},
        {L" 7 ", attribute, 7},
        {L"+5", attribute, 5},
        {L"0", attribute, 0},
        {L"18", attribute, 18},
        {L"19", attribute, std::nullopt},
        {L"99", attribute, std::nullopt},
        {L"-1", attribute, std::nullopt},
        {L"abc", attribute, std::nullopt},
        {L"x", attribute, std::nullopt},
        {L"12abc", attribute, std::nullopt},
        {L"1 2", attribute, std::nullopt},
        {L"1.5", attribute, std::nullopt},
        {L"", attribute, std::nullopt},
        {L"-", offset, std::nullopt},
        {L"+", attribute, std::nullopt},
        {L"-1", offset, -1},
        {L"-2", offset, std::nullopt},
        {L"4000000", price, 4000000},
        {L"4000001", price, std::nullopt},
        {L"99999999999999999999", price, std::nullopt},
        {L"", optionalBonus, 0},
        {L"  ", optionalBonus, 0},
        {L"-100", optionalBonus, -100},
        {L"abc", optionalBonus, std::nullopt},
        {L"-2147483648", IntFieldRule{INT32_MIN, INT32_MAX}, INT32_MIN},
        {L"2147483648", IntFieldRule{INT32_MIN, INT32_MAX}, std::nullopt},
    };
    // Narrowing the text character by character works for the failure message because these texts
    // are plain ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(ReadIntField(c.text, c.rule), c.taken)
            << "'" << std::string(c.text, c.text + std::wcslen(c.text)) << "' in " << c.rule.minimum << ".."
            << c.rule.maximum;
}

TEST(NumberFieldRule, DecimalNumbersAreTakenOnlyWhenTheyReadWholeInsideTheRange) {
    struct Case {
        const wchar_t* text;
        std::optional<float> taken;
    };
    const FloatFieldRule position{-1000.0f, 1000.0f};
    // A comma serves as the decimal point too. The C library's parsers would also take inf, nan
    // and 0x10, so those need refusing separately.
    const Case cases[] = {
        {L"1.5", 1.5f},           {L"1,5", 1.5f},         {L" -20 ", -20.0f},
        {L"1e2", 100.0f},         {L"1000", 1000.0f},     {L"1000.5", std::nullopt},
        {L"-1001", std::nullopt}, {L"abc", std::nullopt}, {L"", std::nullopt},
        {L"5x", std::nullopt},    {L"inf", std::nullopt}, {L"nan", std::nullopt},
        {L"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadFloatField(c.text, position), c.taken)
            << std::string(c.text, c.text + std::wcslen(c.text));
}

TEST(NumberFieldRule, TheRefusalQuotesTheTextAndNamesTheRange) {
    // The hint to leave the field empty appears just for a rule that allows it.
    EXPECT_EQ(IntFieldRefusal(L"abc", IntFieldRule{0, 4000000}),
              L"\"abc\" is not accepted: give a whole number from 0 to 4000000.");
    EXPECT_EQ(IntFieldRefusal(L"x", IntFieldRule{-100, 100, true, 0}),
              L"\"x\" is not accepted: give a whole number from -100 to 100, or leave the field empty.");
    // Bounds are written without trailing zeros: 1000.0f reads 1000.
    EXPECT_EQ(FloatFieldRefusal(L"abc", FloatFieldRule{-0.5f, 1000.0f}),
              L"\"abc\" is not accepted: give a number from -0.5 to 1000.");
}
