/*
 * Checks the conversion between text and numbers in both directions. Parsing must use up the whole
 * text, apart from blanks around it, and reports failure by its return value; formatting is
 * compared digit by digit.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace vl {
namespace {

TEST(NumberText, ParseDoubleTakesOnlyAWholeFiniteNumber) {
    const struct {
        std::wstring text;
        double value;
    } good[] = {
        {L"1.5", 1.5}, {L" -2.25\t", -2.25}, {L"+3", 3.0},         {L".5", 0.5},
        {L"5.", 5.0},  {L"1e3", 1000.0},     {L"-1.5E-2", -0.015}, {L"0", 0.0},
    };
    for (const auto& c : good) {
        // A value no good case holds, so an output left unwritten shows up.
        double value = -99;
        EXPECT_TRUE(ParseDouble(c.text, value)) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    for (const wchar_t* text : {L"", L"  ", L"1,5", L"abc", L"1.5x", L"1 2", L"inf", L"nan", L"1e999", L"--1",
                                L"+-1", L"-", L"0x10", L"\x0661"}) {
        // Must still be -99 afterwards: a refused text leaves the caller's default alone.
        double value = -99;
        EXPECT_FALSE(ParseDouble(text, value)) << text;
        EXPECT_EQ(value, -99) << text;
    }
}

TEST(NumberText, ParseIntStaysWithinInt) {
    // The smallest int is spelled -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    const struct {
        std::wstring text;
        int value;
    } good[] = {
        {L"42", 42},
        {L" -7 ", -7},
        {L"+0", 0},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"007", 7},
    };
    for (const auto& c : good) {
        int value = -99;
        EXPECT_TRUE(ParseInt(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    for (const wchar_t* text : {L"", L"2147483648", L"-2147483649", L"99999999999999999999", L"12a", L"1.0",
                                L"--1", L"+", L"\x0663"}) {
        int value = -99;
        EXPECT_FALSE(ParseInt(text, value)) << text;
        EXPECT_EQ(value, -99) << text;
    }
}

TEST(NumberText, FormatDoubleWritesFixedDigits) {
    EXPECT_EQ(FormatDouble(3.14159, 2), L"3.14");
    EXPECT_EQ(FormatDouble(-1.25, 4), L"-1.2500");
    EXPECT_EQ(FormatDouble(1e6, 1), L"1000000.0");
    // The last digit is rounded, not cut: 2.6 gives 3.
    EXPECT_EQ(FormatDouble(2.6, 0), L"3");
    // A negative digit count falls back to six digits, as printf does.
    EXPECT_EQ(FormatDouble(0.5, -1), L"0.500000");
}

} // namespace
} // namespace vl
