/*
 * Checks printf-style formatting into wide and narrow strings, including formats that do not match
 * their arguments. The table tests pair each formatted text with the expected one and hand the
 * pairs to a helper that compares them. Two pieces of process-wide state matter: the C locale,
 * which a guard object switches and restores, and the ANSI code page, by which narrow text is
 * converted and which has to be put back to its default after a change.
 */
#include "platform/FormatW.h"
#include "platform/CodePage.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace vl {
namespace {

struct Case {
    std::wstring got;
    std::wstring want;
};

void ExpectCases(std::initializer_list<Case> cases) {
    int index = 0;
    for (const Case& c : cases) {
        // The rows carry no names, so a failure is found by its zero-based place in the list.
        EXPECT_EQ(c.got, c.want) << "case " << index;
        ++index;
    }
}

// Sets a German locale (decimal comma) for the process and puts the previous one back.
class GermanLocale {
public:
    GermanLocale() {
        // Copied into a string at once: the next setlocale call may overwrite the text this
        // pointer refers to.
        m_previous = std::setlocale(LC_ALL, nullptr);
        // Systems spell the locale differently, so the first installed name wins. If none is
        // installed, the locale stays as it was and Active() returns false.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                m_active = true;
                break;
            }
        }
    }
    ~GermanLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool Active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

TEST(FormatW, KeepsTheDecimalPointUnderAGermanLocale) {
    GermanLocale german;
    if (!german.Active())
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed here (see `locale -a`); nothing checked";
    // Proves the premise: without a decimal comma in force, the checks below would pass without
    // testing anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EXPECT_EQ(FormatW(L"%s %S %i %+i %.3i %.2f", L"wide", "narrow", 42, 5, 7, 3.14159),
              L"wide narrow 42 +5 007 3.14");
    EXPECT_EQ(FormatA("%e|%g", 1.5, 0.25), "1.500000e+00|0.25");
    EXPECT_EQ(FormatDouble(-2.5, 3), L"-2.500");
    double value = 0;
    EXPECT_TRUE(ParseDouble(L"1.25", value));
    EXPECT_EQ(value, 1.25);
    EXPECT_FALSE(ParseDouble(L"1,25", value));
}

TEST(FormatW, StringsAndCharacters) {
    const std::string narrow = "std";
    const std::wstring wide = L"wstd";
    // Has no terminating zero, so %S must stop at the array's bound of 4 characters.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    ExpectCases({
        {FormatW(L"%s %S %i %+i %.3i %.2f", L"wide", "narrow", 42, 5, 7, 3.14159),
         L"wide narrow 42 +5 007 3.14"},
        {FormatW(L"%s|%S|%ls|%ws|%hs", wide, narrow, L"l", L"w", "h"), L"wstd|std|l|w|h"},
        {FormatW(L"[%5s][%-5s][%05s][%.2s][%-6.3s]", L"ab", L"ab", L"ab", L"abc", L"abcdef"),
         L"[   ab][ab   ][000ab][ab][abc   ]"},
        {FormatW(L"%.2S", "abc"), L"ab"},
        {FormatW(L"%S", "\xE4\xF6\xFC\x80"), L"äöü€"}, // ANSI code page 1252
        {FormatW(L"%S", unterminated), L"abcd"},
        {FormatW(L"%s|%S", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr)),
         L"(null)|(null)"},
        {FormatW(L"%c%c%C%hc%lc", L'A', 'b', 'c', 0xE4, L'\x416'), L"AbcäЖ"},
        {FormatW(L"[%3c][%-3c]", L'x', L'y'), L"[  x][y  ]"},
        {FormatW(L"a%cb", 0), L"ab"},
        {FormatW(L"%c", 0x1F600), L"\U0001F600"},
        {FormatW(L"100%% %5%"), L"100% %"},
    });
}

TEST(FormatW, Integers) {
    // Narrowing keeps the low bits: 5000000000 - 4294967296 = 705032704 for %i, 70000 - 65536 =
    // 4464 for %hi, 300 - 256 = 44 for %hhu, and 1 << 33 leaves 0 for %I32d. A negative width
    // given through * aligns to the left.
    ExpectCases({
        {FormatW(L"[%5i][%-5i][%05i][%+i][% i][%d]", 42, 42, 42, 0, 7, -3),
         L"[   42][42   ][00042][+0][ 7][-3]"},
        {FormatW(L"%x %X %#x %#X %o %#o", 255, 255, 255, 255, 8, 8), L"ff FF 0xff 0XFF 10 010"},
        {FormatW(L"%.8X %02X %.4X %.2i %3i", 0xBEEF, 5, 0x1A, 3, 1234), L"0000BEEF 05 001A 03 1234"},
        {FormatW(L"%08.3i|%-04i", 42, 5), L"     042|5   "},
        {FormatW(L"%I64d %I64u %lld %I64X", std::int64_t(-9000000000), UINT64_MAX, 1LL << 40,
                 std::uint64_t(0xABCDEF0123)),
         L"-9000000000 18446744073709551615 1099511627776 ABCDEF0123"},
        // Without a modifier the run-time reads 32 bits: wider values are truncated, never misread.
        {FormatW(L"%i %u %x", std::int64_t(5000000000), -1, std::int64_t(-1)),
         L"705032704 4294967295 ffffffff"},
        {FormatW(L"%hi %hu %hhu %I32d %li", 70000, -1, 300, std::int64_t(1) << 33, 9), L"4464 65535 44 0 9"},
        {FormatW(L"%I64d %llu", 7, -1), L"7 18446744073709551615"},
        {FormatW(L"%u %i", std::uint8_t(200), true), L"200 1"},
        {FormatW(L"[%*i][%-*i][%*i][%.*i]", 4, 7, 3, 7, -3, 7, 3, 7), L"[   7][7  ][7  ][007]"},
        {FormatW(L"%p", reinterpret_cast<void*>(0x12AB)), L"00000000000012AB"},
        {FormatW(L"%p", nullptr), L"0000000000000000"},
    });
}

TEST(FormatW, FloatingPoint) {
    // A value that rounds to zero keeps its sign, so -0.00004 prints as -0.0000.
    ExpectCases({
        {FormatW(L"%f %.4f %8.4f %-8.1f|", 1.5, -0.00004, 3.14159, 2.31),
         L"1.500000 -0.0000   3.1416 2.3     |"},
        {FormatW(L"%e %E %.2e", 12345.678, 12345.678, 0.0), L"1.234568e+04 1.234568E+04 0.00e+00"},
        {FormatW(L"%g %g %G %g %#g", 0.0001, 1e20, 1e-10, 100.0, 1.0), L"0.0001 1e+20 1E-10 100 1.00000"},
        {FormatW(L"%+.1f % .1f %08.2f %.0f", 2.0, 2.0, -3.5, 2.6), L"+2.0  2.0 -0003.50 3"},
        {FormatW(L"%.*f", 3, 1.0f), L"1.000"},
        {FormatW(L"%.2f %.2f", 3, std::uint64_t(7)), L"3.00 7.00"}, // integers given for %f are converted
        {FormatW(L"%i", 2.9), L"2"},
    });
}

// Formats come from string tables: a format that does not match its arguments prints something
// harmless instead of reading what is not there.
TEST(FormatW, MismatchedFormatsStaySafe) {
    int target = 12345;
    // A missing argument prints nothing, text given for a number prints 0, and a non-string given
    // for %s prints (null). In [%*i] the star takes the only argument, which leaves none for the
    // number. %n consumes its pointer without writing through it, so the following %i still gets
    // 3.
    ExpectCases({
        {FormatW(L"a%ib%sc%fd"), L"abcd"},
        {FormatW(L"%i %i|%-5s|", 1), L"1 ||"},
        {FormatW(L"[%*i]", 5), L"[]"},
        {FormatW(L"%i %x %f", L"text", "narrow", L"w"), L"0 0 0.000000"},
        {FormatW(L"%s %S %s", 5, 2.5, reinterpret_cast<void*>(0x10)), L"(null) (null) (null)"},
        {FormatW(L"%S %s", L"wide for narrow", "narrow for wide"), L"wide for narrow narrow for wide"},
        {FormatW(L"%c|%C", L"x", "y"), L"|"},
        {FormatW(L"a%nb%i", &target, 3), L"ab3"},
        {FormatW(L"%y %k 50% true %"), L"%y %k 50% true %"},
        {FormatW(L"%5"), L"%5"},
    });
    EXPECT_EQ(target, 12345);
    // Width and precision are capped at 4096: 4096 + 1 for the bar gives 4097, and "1." plus 4096
    // decimals gives 4098.
    EXPECT_EQ(FormatW(L"%99999999999i|", 1).size(), 4097u);
    EXPECT_EQ(FormatW(L"%.99999999999f", 1.0).size(), 4098u);
    EXPECT_EQ(FormatW(L"%99999999999s|", L"x").size(), 4097u);
}

TEST(FormatW, NarrowFormats) {
    // In a narrow format %s takes narrow text and %S wide text, the reverse of FormatW.
    EXPECT_EQ(FormatA("%s %S %i %.2f %c %C", "narrow", L"wide", 42, 3.14159, 'n', L'w'),
              "narrow wide 42 3.14 n w");
    EXPECT_EQ(FormatA("%S|%ls|%lc", L"\xE4\x20AC", L"\x416", L'\x416'),
              "\xE4\x80|?|?"); // ANSI code page 1252
    EXPECT_EQ(FormatA("%5s|%-3i|%%|%hs|%ws", "ab", 1, "h", L"w"), "   ab|1  |%|h|w");

    // The code page is shared by the whole process. Under 1251 the byte C6 stands for U+0416,
    // which 1252 above could only write as a question mark.
    ASSERT_TRUE(SetAnsiCodePage(1251));
    EXPECT_EQ(FormatA("%S", L"\x416"), "\xC6");
    EXPECT_EQ(FormatW(L"%S|%C", "\xC6", '\xC6'), L"\x416|\x416");
    ASSERT_TRUE(SetAnsiCodePage(kCodePageAnsiDefault));
}

} // namespace
} // namespace vl
