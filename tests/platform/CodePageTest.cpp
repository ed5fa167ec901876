#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace vl {
namespace {

struct RoundTrip {
    int codePage;
    std::string narrow;
    std::wstring wide;
};

// The code pages of the game languages and the file formats, each with characters that only it holds.
TEST(CodePage, RoundTripsTheLanguageCodePages) {
    const RoundTrip cases[] = {
        {1252, "\xE4\xF6\xFC\xDF\x80", L"äöüß€"},
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", L"Привет"},
        {1250, "\xB3\xF3\xBF\x9A", L"łóżš"},
        {1253, "\xE1\xE2\xE3", L"αβγ"},
        {1254, "\xF0\xFE", L"ğş"},
        {932, "\x82\xA0\x83\x41", L"あア"},
        {936, "\xC4\xE3\xBA\xC3", L"你好"},
        {949, "\xC7\xD1", L"한"},
        {950, "\xA4\xA4", L"中"},
        {437, "\x81\xB0", L"ü░"},
        {850, "\x81\xD0", L"üð"},
        {852, "\x88", L"ł"},
        {866, "\x8F", L"П"},
        {20127, "Az~", L"Az~"},
        {65001, "\xC3\xA4\xF0\x9F\x98\x80", L"ä\U0001F600"},
        // Windows keeps the bytes 1252 leaves undefined as the C1 controls of the same value.
        {1252, "\x81\x8D\x8F\x90\x9D", L"\x81\x8D\x8F\x90\x9D"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_TRUE(IsCodePageSupported(c.codePage));
        EXPECT_EQ(NarrowToWide(c.narrow, c.codePage), c.wide);
        std::string narrow;
        EXPECT_TRUE(WideToNarrowCp(c.wide, c.codePage, narrow));
        EXPECT_EQ(narrow, c.narrow);
    }
}

TEST(CodePage, LongTextConvertsWhole) {
    const std::wstring wide(10000, L'\x20AC');
    std::string narrow;
    ASSERT_TRUE(WideToNarrowCp(wide, 1252, narrow));
    EXPECT_EQ(narrow, std::string(10000, '\x80'));
    EXPECT_EQ(NarrowToWide(narrow, 1252), wide);
}

TEST(CodePage, UnrepresentableCharactersBecomeQuestionMarks) {
    const struct {
        int codePage;
        std::wstring wide;
        std::string narrow;
    } cases[] = {
        {1252, L"a\x416z", "a?z"},
        {1251, L"a\U0001F600b", "a?b"},
        {932, L"\x416\xE4", "\x84\x47?"},
        {20127, L"\xE4", "?"},
        {1252, std::wstring(1, wchar_t(0xD800)), "?"},
        {65001, std::wstring(1, wchar_t(0x110000)), "\xEF\xBF\xBD"},
        {4242, L"ok", "ok"}, // unknown code page: written as ASCII, but reported
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        std::string narrow = "left over";
        EXPECT_FALSE(WideToNarrowCp(c.wide, c.codePage, narrow));
        EXPECT_EQ(narrow, c.narrow);
    }
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters) {
    const struct {
        int codePage;
        std::string narrow;
        std::wstring wide;
    } cases[] = {
        {932, "a\x82", L"a\xFFFD"}, // ends inside a double-byte character
        {932, "\xFFz", L"\xFFFDz"}, // no such lead byte
        {936, "\x81 ", L"\xFFFD "}, // lead byte with an invalid trail byte
        {20127, "a\xE4", L"a\xFFFD"},
        {4242, "a\xE4", L"a\xFFFD"}, // unknown code page reads as ASCII
        {65001, "\xC3", L"\xFFFD"},
        {65001, "\xE2\x82z", L"\xFFFDz"},                         // one replacement for a cut sequence
        {65001, "\xC0\xAF", L"\xFFFD\xFFFD"},                     // overlong
        {65001, "\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},           // encoded surrogate
        {65001, "\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"}, // past U+10FFFF
        {65001, "\xFE\xFF", L"\xFFFD\xFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narrow);
        EXPECT_EQ(NarrowToWide(c.narrow, c.codePage), c.wide);
    }
    EXPECT_EQ(Utf8ToWide("\xC3\xA4\xC3"), L"ä\xFFFD");
    EXPECT_EQ(WideToUtf8(L"ä\U0001F600"), "\xC3\xA4\xF0\x9F\x98\x80");
}

TEST(CodePage, Utf16SurrogatePairsJoinIntoOneWideCharacter) {
    const std::u16string pair = u"a\xD83D\xDE00z";
    EXPECT_EQ(Utf16ToWide(pair), L"a\U0001F600z");
    EXPECT_EQ(WideToUtf16(L"a\U0001F600z"), pair);
    EXPECT_EQ(WideToUtf16(L"\xE4\xFFFF\x10FFFF"), u"\xE4\xFFFF\xDBFF\xDFFF");

    const struct {
        std::u16string utf16;
        std::wstring wide;
    } broken[] = {
        {u"a\xD83D", L"a\xFFFD"}, // high surrogate at the end
        {u"\xDE00z", L"\xFFFDz"}, // low surrogate alone
        {u"\xD83Dz", L"\xFFFDz"}, // high surrogate without its pair
        {u"\xD83D\xD83D\xDE00", L"\xFFFD\U0001F600"},
    };
    for (const auto& c : broken)
        EXPECT_EQ(Utf16ToWide(c.utf16), c.wide);
    EXPECT_EQ(WideToUtf16(std::wstring{wchar_t(0xDC00), wchar_t(0x110000)}), u"\xFFFD\xFFFD");
}

TEST(CodePage, AnsiCodePageFollowsTheGameLanguage) {
    EXPECT_EQ(GetAnsiCodePage(), 1252);
    EXPECT_EQ(AnsiToWide("\xC6"), L"Æ");

    ASSERT_TRUE(SetAnsiCodePage(1251));
    EXPECT_EQ(AnsiToWide("\xC6"), L"Ж");
    EXPECT_EQ(WideToAnsi(L"Жä"), "\xC6?");

    EXPECT_FALSE(SetAnsiCodePage(4242));
    EXPECT_FALSE(IsCodePageSupported(4242));
    EXPECT_EQ(GetAnsiCodePage(), 1251);

    ASSERT_TRUE(SetAnsiCodePage(kCodePageAnsiDefault));
}

} // namespace
} // namespace vl
