#include "app/W8TextFiles.h"

#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;

constexpr std::uint16_t kKey = 0x5A3C;

W8TextSettings Settings(int language = 0, std::uint16_t key = kKey) {
    W8TextSettings settings;
    settings.gameLanguage = language;
    settings.codePage = language == 2 ? 1251 : 1252;
    settings.scrambleKey = key;
    return settings;
}

TEST(W8TextFilesTest, EmptyListsHaveTheirFixedSizes) {
    EXPECT_EQ(BuildW8DescriptionFile({}, Settings()).size(), 13u);
    EXPECT_EQ(BuildW8MessageFile({}, Settings()).size(), 17u);
    EXPECT_EQ(BuildW8StringDataFile({}, Settings()).size(), 4u);
    EXPECT_EQ(BuildW8MessageFile({}, Settings()), fixtures::W8MessageFile({}, kKey));
}

TEST(W8TextFilesTest, FilesReadAndWriteBackByteForByte) {
    const std::vector<std::string> texts = {"First", "", "Caf\xE9 au lait", "A much longer line of text."};
    const std::vector<std::wstring> wide = {L"First", L"", L"Caf\u00E9 au lait",
                                            L"A much longer line of text."};
    struct Case {
        const char* name;
        Bytes bytes;
        bool (*parse)(const std::uint8_t*, std::size_t, std::vector<std::wstring>&, const W8TextSettings&,
                      std::wstring&);
        std::vector<std::uint8_t> (*build)(const std::vector<std::wstring>&, const W8TextSettings&);
    } cases[] = {
        {"description", fixtures::W8DescriptionFile(texts), ParseW8DescriptionFile, BuildW8DescriptionFile},
        {"strings", fixtures::W8StringDataFile(texts, kKey), ParseW8StringDataFile, BuildW8StringDataFile},
        {"messages", fixtures::W8MessageFile(texts, kKey), ParseW8MessageFile, BuildW8MessageFile},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> list;
        std::wstring error;
        ASSERT_TRUE(c.parse(c.bytes.data(), c.bytes.size(), list, Settings(), error))
            << c.name << ": " << error;
        EXPECT_EQ(list, wide) << c.name;
        EXPECT_EQ(c.build(list, Settings()), c.bytes) << c.name;
    }
}

TEST(W8TextFilesTest, DamagedFilesKeepWhatCanBeRead) {
    // The message reader walks the entries, so a wrecked offset table does not matter.
    Bytes messages = fixtures::W8MessageFile({"one", "two"}, kKey);
    for (std::size_t i = messages.size() - 20; i < messages.size() - 8; ++i)
        messages[i] = 0xFF;
    std::vector<std::wstring> list;
    std::wstring error;
    EXPECT_TRUE(ParseW8MessageFile(messages.data(), messages.size(), list, Settings(), error));
    EXPECT_EQ(list, (std::vector<std::wstring>{L"one", L"two"}));

    // A message whose length runs past the end leaves it and the later ones empty.
    Bytes truncated = fixtures::W8MessageFile({"one", "two", "three"}, kKey);
    truncated[5 + 12 + 8 + 8] = 0xF0;
    EXPECT_FALSE(ParseW8MessageFile(truncated.data(), truncated.size(), list, Settings(), error));
    EXPECT_EQ(list, (std::vector<std::wstring>{L"one", L"", L""}));
    EXPECT_NE(error.find(L"Message 1 of 3"), std::wstring::npos) << error;

    // Counts that the file cannot hold are refused before anything is allocated.
    Bytes huge = fixtures::W8StringDataFile({"a"}, kKey);
    huge[3] = 0x7F;
    EXPECT_FALSE(ParseW8StringDataFile(huge.data(), huge.size(), list, Settings(), error));
    Bytes descriptions = fixtures::W8DescriptionFile({"a", "b"});
    descriptions[descriptions.size() - 8] = 0xFF;
    EXPECT_FALSE(ParseW8DescriptionFile(descriptions.data(), descriptions.size(), list, Settings(), error));
    // One bad offset in a description table spoils only its own entry.
    Bytes badOffset = fixtures::W8DescriptionFile({"a", "b"});
    badOffset[badOffset.size() - 16] = 0xF0;
    EXPECT_FALSE(ParseW8DescriptionFile(badOffset.data(), badOffset.size(), list, Settings(), error));
    EXPECT_EQ(list, (std::vector<std::wstring>{L"", L"b"}));
    const Bytes tooShort = {1, 0, 0};
    EXPECT_FALSE(ParseW8MessageFile(tooShort.data(), tooShort.size(), list, Settings(), error));
}

// A list cut short at any length is refused: the tail read as its offset table (often a count of 0 from
// the zero bytes of an entry's header) must not pass for a shorter list.
TEST(W8TextFilesTest, ADescriptionListCutShortIsRefusedAtEveryLength) {
    const Bytes full = fixtures::W8DescriptionFile({"A pike gone brown.", "", "Cold.", "x"});
    std::vector<W8TextSpan> spans;
    std::wstring error;
    ASSERT_TRUE(IndexW8DescriptionFile(full.data(), full.size(), spans, error)) << vl::WideToUtf8(error);
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        error.clear();
        EXPECT_FALSE(IndexW8DescriptionFile(full.data(), cut, spans, error)) << "cut to " << cut << " bytes";
        EXPECT_FALSE(error.empty()) << "cut to " << cut << " bytes";
    }
    // Cut right inside the second entry's header: the tail reads as an empty list, whose table would
    // start right after the header.
    const std::size_t second = 5 + 12 + 2 * 19;
    EXPECT_FALSE(IndexW8DescriptionFile(full.data(), second + 9, spans, error));
    EXPECT_NE(error.find(L"end at 0x5, but its offset table starts at 0x" +
                         vl::FormatW(L"%X", unsigned(second + 9 - 8))),
              std::wstring::npos)
        << vl::WideToUtf8(error);
}

TEST(W8TextFilesTest, NarrowAndWideKindsFollowTheGameLanguage) {
    const std::wstring cafe = L"Caf\u00E9";
    // English: item names are UTF-16, NPC names code-page bytes in 16-bit units.
    EXPECT_EQ(StringToW8Text(L"\u0416", kW8TextItemName, 0, Settings()), u"\u0416");
    EXPECT_EQ(StringToW8Text(cafe, kW8TextNpcName, 0x40, Settings()),
              (std::u16string{u'C', u'a', u'f', 0xE9, 0}));
    // Russian: every kind is narrow, in the Cyrillic code page.
    EXPECT_EQ(StringToW8Text(L"\u0416", kW8TextItemName, 0, Settings(2)), std::u16string(1, char16_t(0xC6)));
    EXPECT_EQ(W8TextToString(u"\u00C6", kW8TextItemName, 0, Settings(2)), L"\u0416");
    for (int type : {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}) {
        std::u16string units = StringToW8Text(cafe, type, 0x44, Settings());
        EXPECT_NE(units.back(), u'\0') << type; // the scrambled terminator
        EXPECT_EQ(W8TextToString(units, type, 0x1, Settings()), cafe) << type;
        // Without a stored terminator, appending one reads the same text.
        units.pop_back();
        EXPECT_EQ(W8TextToString(units, type, 0x101, Settings()), cafe) << type;
    }
    EXPECT_EQ(W8UnscrambleUnit(W8ScrambleUnit(0x1234, kKey), kKey), 0x1234);
}

TEST(W8TextFilesTest, TextFieldsStayInsideTheirUnits) {
    Bytes field(2 * 5 + 2, 0x77);
    WriteW8TextField(field.data(), 5, L"abcdefgh", kW8TextFactText, Settings());
    EXPECT_EQ(ReadW8TextField(field.data(), 5, kW8TextFactText, Settings()), L"abcd");
    EXPECT_EQ(field[8], 0); // terminator in unit 4
    EXPECT_EQ(field[10], 0x77);
    // A field of units without a terminator reads to its end and no further.
    Bytes full = fixtures::Utf16Field("xxxxx", 5);
    full.push_back('y');
    full.push_back(0);
    EXPECT_EQ(ReadW8TextField(full.data(), 5, kW8TextFactText, Settings()), L"xxxxx");
}

TEST(W8TextFilesTest, ScrambleKeyComesFromTheProfile) {
    const std::wstring profile = L"SOFTWARE\\Vorlane (custom)\\w8-scramble-test\\";
    vl::Registry& registry = vl::GetRegistry();
    registry.DeleteKey(profile);
    EXPECT_EQ(LoadW8ScrambleKey(profile), kW8DefaultScrambleKey);
    ASSERT_TRUE(registry.WriteDword(profile, kW8ScrambleKeyValueName, 0x1BEEF));
    EXPECT_EQ(LoadW8ScrambleKey(profile), 0xBEEF);
    registry.DeleteKey(profile);
}

} // namespace
