/*
 * Checks a store of nested keys and typed values that lives in one text file. Most tests write
 * through one Registry object and read through another on the same path, so the values have to
 * survive being turned into text and parsed again. Tests of the parser put raw bytes into the file
 * first and then look at the values and warnings that loading leaves. Objects on one path share
 * nothing but the file, and each must notice what another has changed there. The last test needs
 * no file and works on the process environment instead, which it puts back afterwards.
 */
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vl {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// The space and the brackets are part of the key name, and the file writes them unescaped.
const std::wstring kProfileKey = L"SOFTWARE\\Vorlane (default)";
// Two levels below kProfileKey, so writing here also has to create DialogsData in between.
const std::wstring kDialogKey = L"SOFTWARE\\Vorlane (default)\\DialogsData\\MyDlg";

// Each test works in a fresh folder of its own.
class RegistryTest : public testing::Test {
protected:
    // The file is only named here, not created. A test therefore starts without one, unless it
    // calls WriteText or lets a Registry write.
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fixtures::MakeTempFolder(std::string("registry/") + test->name());
        m_file = m_folder / "registry.txt";
    }

    // Binary mode keeps \r\n, NUL and invalid UTF-8 as given. The stream is a temporary, closed at
    // the end of the statement, so a Registry opened next finds the complete text.
    void WriteText(const std::string& text) const {
        std::ofstream(m_file, std::ios::binary | std::ios::trunc) << text;
    }

    // Returns the raw bytes without any conversion, so that files can be compared exactly; a file
    // that cannot be opened gives an empty string.
    static std::string ReadText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_folder;
    fs::path m_file;
};

TEST_F(RegistryTest, KeepsEveryKindThroughTheFile) {
    // Holds what the text format must escape or encode: backslashes, quotes, a line break, a tab,
    // control characters and letters outside ASCII.
    const std::wstring path =
        L"C:\\Games\\D\u00fcsterburg \"Gold\"\n\t\u0391\u03b8\u03ae\u03bd\u03b1 \u65e5\u672c\x01\x7f";
    std::vector<std::uint8_t> placement(44);
    // Counts up from 0xF0 and wraps after 0xFF, so the 44 bytes are F0 to FF followed by 00 to 1B;
    // high bytes and zero are both covered.
    std::iota(placement.begin(), placement.end(), std::uint8_t(0xF0));
    {
        // The writer is gone before the reader opens, so what is read below can only come from the
        // file.
        Registry writer(m_file);
        ASSERT_TRUE(writer.WriteString(kProfileKey, L"gamepath", path));
        ASSERT_TRUE(writer.WriteString(kProfileKey, L"bmpsavepath", L""));
        ASSERT_TRUE(writer.WriteDword(kProfileKey, L"gamelang", 0xFFFFFFFF));
        ASSERT_TRUE(writer.WriteDword(kProfileKey, L"ifacelang", 0));
        ASSERT_TRUE(writer.WriteBinary(kDialogKey, L"Placement", placement.data(), placement.size()));
        // An empty name with no bytes is still a value: it can be read back and is listed, unlike
        // a missing one.
        ASSERT_TRUE(writer.WriteBinary(kDialogKey, L"", nullptr, 0));
    }

    Registry reader(m_file);
    std::wstring text = L"unchanged";
    std::uint32_t number = 7;
    std::vector<std::uint8_t> bytes(44);
    EXPECT_TRUE(reader.ReadString(kProfileKey, L"gamepath", text));
    EXPECT_EQ(text, path);
    EXPECT_TRUE(reader.ReadString(kProfileKey, L"bmpsavepath", text));
    // The variable still held the path from the read before, so this shows that a stored empty
    // string is really assigned.
    EXPECT_EQ(text, L"");
    EXPECT_TRUE(reader.ReadDword(kProfileKey, L"gamelang", number));
    EXPECT_EQ(number, 0xFFFFFFFFu);
    EXPECT_TRUE(reader.ReadDword(kProfileKey, L"ifacelang", number));
    EXPECT_EQ(number, 0u);
    EXPECT_TRUE(reader.ReadBinary(kDialogKey, L"Placement", bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, placement);
    EXPECT_TRUE(reader.ReadBinary(kDialogKey, L"", nullptr, 0));
    // Placement was written first, yet the empty name leads: the list is ordered by name, not by
    // time of writing.
    EXPECT_THAT(reader.EnumValues(kDialogKey), ElementsAre(L"", L"Placement"));
    EXPECT_THAT(reader.Warnings(), IsEmpty());
}

TEST_F(RegistryTest, BinaryReadNeedsTheExactStoredSize) {
    Registry registry(m_file);
    const std::vector<std::uint8_t> stored(44, 0x5A);
    ASSERT_TRUE(registry.WriteBinary(kDialogKey, L"Placement", stored.data(), stored.size()));
    EXPECT_EQ(registry.GetBinarySize(kDialogKey, L"Placement"), 44u);

    struct Case {
        std::size_t size;
        bool ok;
    };
    // One byte less or more than stored is refused, and nothing is copied in part.
    for (const Case c : {Case{44, true}, Case{43, false}, Case{45, false}, Case{0, false}}) {
        // Longer than the largest size asked for and filled with a byte that is not in the stored
        // value. With size 44 the buffer must end as 44 times 0x5A and 20 times 0xAA; with 43 all
        // 64 bytes must still be 0xAA.
        std::vector<std::uint8_t> buffer(64, 0xAA);
        EXPECT_EQ(registry.ReadBinary(kDialogKey, L"Placement", buffer.data(), c.size), c.ok) << c.size;
        const std::size_t copied = c.ok ? c.size : 0;
        const auto split = buffer.begin() + std::ptrdiff_t(copied);
        EXPECT_EQ(std::count(buffer.begin(), split, 0x5A), std::ptrdiff_t(copied)) << c.size;
        EXPECT_EQ(std::count(split, buffer.end(), 0xAA), std::ptrdiff_t(64 - copied)) << c.size;
    }

    std::uint8_t untouched[44] = {};
    EXPECT_FALSE(registry.ReadBinary(kDialogKey, L"Missing", untouched, sizeof untouched));
    // A missing value and a missing key both report size 0 instead of an error.
    EXPECT_EQ(registry.GetBinarySize(kDialogKey, L"Missing"), 0u);
    EXPECT_EQ(registry.GetBinarySize(L"SOFTWARE\\Nowhere", L"Placement"), 0u);
}

TEST_F(RegistryTest, ReadOfAnotherKindFailsAndLeavesTheOutput) {
    Registry registry(m_file);
    const std::uint8_t four[4] = {1, 2, 3, 4};
    ASSERT_TRUE(registry.WriteString(kProfileKey, L"Text", L"1234"));
    ASSERT_TRUE(registry.WriteDword(kProfileKey, L"Number", 1234));
    ASSERT_TRUE(registry.WriteBinary(kProfileKey, L"Bytes", four, sizeof four));

    // The starting values differ from anything stored, so a failed read that touched its output
    // would be seen. The text 1234 is not converted to a number, nor the number to text.
    std::wstring text = L"keep";
    std::uint32_t number = 99;
    std::uint8_t bytes[4] = {9, 9, 9, 9};
    EXPECT_FALSE(registry.ReadString(kProfileKey, L"Number", text));
    EXPECT_FALSE(registry.ReadString(kProfileKey, L"Bytes", text));
    EXPECT_FALSE(registry.ReadDword(kProfileKey, L"Text", number));
    EXPECT_FALSE(registry.ReadDword(kProfileKey, L"Bytes", number));
    EXPECT_FALSE(registry.ReadBinary(kProfileKey, L"Number", bytes, sizeof bytes));
    EXPECT_FALSE(registry.ReadBinary(kProfileKey, L"Text", bytes, sizeof bytes));
    EXPECT_EQ(registry.GetBinarySize(kProfileKey, L"Number"), 0u);
    EXPECT_EQ(registry.GetBinarySize(kProfileKey, L"Text"), 0u);
    EXPECT_EQ(text, L"keep");
    EXPECT_EQ(number, 99u);
    EXPECT_THAT(bytes, ElementsAre(9, 9, 9, 9));

    // A write replaces a value of another kind.
    ASSERT_TRUE(registry.WriteDword(kProfileKey, L"Text", 5));
    EXPECT_TRUE(registry.ReadDword(kProfileKey, L"Text", number));
    // A name holds a single value whatever its kind, so the string is gone once the number is
    // written.
    EXPECT_FALSE(registry.ReadString(kProfileKey, L"Text", text));
}

TEST_F(RegistryTest, KeysAndNamesIgnoreCaseButKeepTheirFirstSpelling) {
    // Latin, Greek and Cyrillic letters with accents, as profile and list names may have.
    const std::wstring name = L"\u00c4pfel \u0388\u03c0\u03bf\u03c2 \u0421\u043f\u0438\u0441\u043e\u043a";
    const std::wstring list = L"SOFTWARE\\Vorlane (default)\\ListsData\\" + name;
    // The Greek word ends in the final sigma U+03C2, whose capital is U+03A3. Lowercasing that
    // capital gives U+03C3, so comparing names by plain lowercasing would not find this key.
    const std::wstring otherCase =
        L"software\\VORLANE (DEFAULT)\\listsdata\\"
        L"\u00e4PFEL \u03ad\u03a0\u039f\u03a3 \u0441\u041f\u0418\u0421\u041e\u041a";
    Registry registry(m_file);
    ASSERT_TRUE(registry.WriteDword(list, L"ColumnWidths", 1));
    // Must overwrite the value from the line above, not add a second one beside it.
    ASSERT_TRUE(registry.WriteDword(otherCase, L"COLUMNWIDTHS", 2));

    Registry reader(m_file);
    // The same checks run on the object that wrote and on one that loaded the file, so the first
    // spelling must hold in both.
    for (const Registry* r : {&registry, &reader}) {
        std::uint32_t number = 0;
        const std::wstring mixedCase = L"Software\\Vorlane (Default)\\ListsData\\" + name;
        EXPECT_TRUE(r->ReadDword(mixedCase, L"columnWidths", number));
        EXPECT_EQ(number, 2u);
        EXPECT_THAT(r->EnumSubKeys(L"SOFTWARE\\VORLANE (default)\\LISTSDATA"), ElementsAre(name));
        EXPECT_THAT(r->EnumValues(otherCase), ElementsAre(L"ColumnWidths"));
        // Stray backslashes, as when a profile key ending in one is joined with a subkey, change nothing.
        EXPECT_TRUE(r->KeyExists(L"\\SOFTWARE\\\\Vorlane (default)\\ListsData\\"));
    }
}

TEST_F(RegistryTest, WriteCreatesKeysAndFolderAndDeleteKeyTakesSubkeys) {
    // Neither of the two folders in between exists yet; the first write has to create them.
    const fs::path file = m_folder / "not" / "yet" / "registry.txt";
    Registry registry(file);
    std::uint32_t number = 0;
    EXPECT_FALSE(registry.KeyExists(L"SOFTWARE"));
    // Looking things up in a missing file finds nothing and must not create the file, as the next
    // check confirms.
    EXPECT_FALSE(registry.ReadDword(kDialogKey, L"Flag", number));
    EXPECT_FALSE(fs::exists(file));

    ASSERT_TRUE(registry.WriteDword(kDialogKey, L"Flag", 1));
    // A key without values or subkeys must be saved too; the second object finds it in the file
    // below.
    ASSERT_TRUE(registry.CreateKey(kProfileKey + L"\\Empty"));
    EXPECT_TRUE(fs::exists(file));
    for (const wchar_t* key :
         {L"SOFTWARE", L"SOFTWARE\\Vorlane (default)", L"SOFTWARE\\Vorlane (default)\\DialogsData"})
        EXPECT_TRUE(registry.KeyExists(key)) << key;

    Registry other(file);
    EXPECT_THAT(other.EnumSubKeys(kProfileKey), ElementsAre(L"DialogsData", L"Empty"));
    EXPECT_TRUE(other.DeleteValue(kDialogKey, L"FLAG"));
    // The value went with the call above, so a second delete has nothing to remove and says so.
    EXPECT_FALSE(other.DeleteValue(kDialogKey, L"Flag"));
    // DialogsData holds no values itself, only the subkey MyDlg, which must disappear with it.
    EXPECT_TRUE(other.DeleteKey(L"software\\vorlane (default)\\dialogsdata"));
    EXPECT_FALSE(other.DeleteKey(L"SOFTWARE\\Nothing"));

    // The first object sees what the second one changed in the file.
    EXPECT_FALSE(registry.KeyExists(kDialogKey));
    EXPECT_FALSE(registry.KeyExists(kProfileKey + L"\\DialogsData"));
    EXPECT_THAT(registry.EnumSubKeys(kProfileKey), ElementsAre(L"Empty"));
}

TEST_F(RegistryTest, WritersTakingTurnsOnOneFileLoseNothing) {
    // Two objects stand for two running editors: each change must start from the file as it is now, not
    // from what the object read before.
    Registry first(m_file);
    Registry second(m_file);
    // If second saved what it knew when it was made, its first write would already drop a0.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(first.WriteDword(kProfileKey, L"a" + std::to_wstring(i), std::uint32_t(i)));
        ASSERT_TRUE(second.WriteDword(kProfileKey, L"b" + std::to_wstring(i), std::uint32_t(i)));
    }
    // A new object reads the result from disk. The names come sorted, though they were written as
    // a0, b0, a1 and so on.
    EXPECT_THAT(Registry(m_file).EnumValues(kProfileKey),
                ElementsAre(L"a0", L"a1", L"a2", L"b0", L"b1", L"b2"));
}

TEST_F(RegistryTest, WritesAReadableFile) {
    Registry registry(m_file);
    const std::uint8_t bytes[] = {0x2C, 0x00, 0xFF};
    ASSERT_TRUE(registry.WriteString(kProfileKey, L"gamepath", L"C:\\Games\\D\u00fcsterburg \"Gold\""));
    ASSERT_TRUE(registry.WriteDword(kProfileKey, L"gamelang", 0xFFFFFFFF));
    ASSERT_TRUE(registry.WriteBinary(kDialogKey, L"Placement", bytes, sizeof bytes));

    std::istringstream file(ReadText(m_file));
    std::string withoutComments;
    for (std::string line; std::getline(file, line);) {
        // Comment lines are left out so their wording can change freely; blank lines stay and are
        // part of the comparison.
        if (line.empty() || line[0] != ';')
            withoutComments += line + "\n";
    }
    EXPECT_EQ(withoutComments, "\n"
                               "[SOFTWARE\\Vorlane (default)]\n"
                               "\"gamelang\"=dword:4294967295\n"
                               "\"gamepath\"=sz:\"C:\\\\Games\\\\D\xC3\xBCsterburg \\\"Gold\\\"\"\n"
                               "\n"
                               "[SOFTWARE\\Vorlane (default)\\DialogsData\\MyDlg]\n"
                               "\"Placement\"=hex:2c,00,ff\n");
}

TEST_F(RegistryTest, ReadsHandEditedForms) {
    // Looser than what the writer produces, and still accepted without a warning: a byte order
    // mark, CRLF line ends, both comment signs, blanks around the parts, and one key opened twice
    // in different case.
    WriteText("\xEF\xBB\xBF; edited by hand\r\n"
              "# another comment\r\n"
              "\r\n"
              "  [Software\\Vorlane (default)]  \r\n"
              "\"hexnumber\" = dword: 0x1F\r\n"
              "\"minusone\"=dword:-1\r\n"
              "\"bytes\"=hex: 0A , ff,00\r\n"
              "\"escaped\"=sz:\"caf\\u{e9}\\ttab\"\r\n"
              "\"twice\"=dword:1\r\n"
              "[SOFTWARE\\VORLANE (DEFAULT)]\r\n"
              "\"TWICE\"=dword:2\r\n"
              "\"last\"=dword:3"); // no line end at the end
    Registry registry(m_file);
    std::uint32_t number = 0;
    std::wstring text;
    std::uint8_t bytes[3] = {};
    EXPECT_TRUE(registry.ReadDword(kProfileKey, L"hexnumber", number));
    EXPECT_EQ(number, 0x1Fu);
    EXPECT_TRUE(registry.ReadDword(kProfileKey, L"minusone", number));
    // A negative number is kept as its 32-bit two's complement, so -1 becomes 4294967295.
    EXPECT_EQ(number, 0xFFFFFFFFu);
    EXPECT_TRUE(registry.ReadBinary(kProfileKey, L"bytes", bytes, sizeof bytes));
    EXPECT_THAT(bytes, ElementsAre(0x0A, 0xFF, 0x00));
    EXPECT_TRUE(registry.ReadString(kProfileKey, L"escaped", text));
    EXPECT_EQ(text, L"caf\u00e9\ttab");
    EXPECT_TRUE(registry.ReadDword(kProfileKey, L"twice", number));
    // The later line wins, even though it stands under a second header and spells the name in
    // capitals.
    EXPECT_EQ(number, 2u);
    EXPECT_TRUE(registry.ReadDword(kProfileKey, L"last", number));
    EXPECT_EQ(number, 3u);
    // Both headers lead to one key, which keeps the spelling of the first.
    EXPECT_THAT(registry.EnumSubKeys(L"SOFTWARE"), ElementsAre(L"Vorlane (default)"));
    EXPECT_THAT(registry.Warnings(), IsEmpty());
}

TEST_F(RegistryTest, SkipsADamagedValueLineAndLoadsTheRest) {
    struct Case {
        const char* what;
        std::string line;
    };
    // Several cases miss an accepted form by a single step: 4294967296 is one more than 32 bits
    // hold, 110000 is one past the last code point, and "0a," only has a comma too many.
    const Case cases[] = {
        {"text cut off", "\"x\"=sz:\"C:\\\\Gam"},
        {"name cut off", "\"x=dword:1"},
        {"unknown kind", "\"x\"=qword:5"},
        {"no kind", "\"x\"=5"},
        {"no '='", "\"x\" sz:\"a\""},
        {"odd hex digits", "\"x\"=hex:0a,f"},
        {"bytes without commas", "\"x\"=hex:0a0b"},
        {"comma after the last byte", "\"x\"=hex:0a,"},
        {"not a hex digit", "\"x\"=hex:0g"},
        {"number past 32 bits", "\"x\"=dword:4294967296"},
        {"hex number past 32 bits", "\"x\"=dword:0x100000000"},
        {"negative number past 32 bits", "\"x\"=dword:-2147483649"},
        {"number with letters", "\"x\"=dword:12ab"},
        {"empty number", "\"x\"=dword:"},
        {"unknown escape", "\"x\"=sz:\"a\\qb\""},
        {"escape past U+10FFFF", "\"x\"=sz:\"\\u{110000}\""},
        {"escape without brace", "\"x\"=sz:\"\\u00e9\""},
        {"more after the text", "\"x\"=sz:\"a\" b"},
        {"text without quotes", "\"x\"=sz:abc"},
        {"not UTF-8", "\"x\"=sz:\"D\xFCsterburg\""},
        {"raw control character", "\"x\"=sz:\"a\x01\""},
        {"NUL byte", std::string("\"x\"=sz:\"a\0b\"", 11)},
        {"neither key nor value", "x=dword:1"},
    };
    for (const Case& c : cases) {
        // The damaged line always stands third, between two good ones, so a parser that stopped
        // there would lose "after".
        WriteText("[K]\n\"before\"=dword:1\n" + c.line + "\n\"after\"=dword:2\n");
        Registry registry(m_file);
        EXPECT_THAT(registry.EnumValues(L"K"), ElementsAre(L"after", L"before")) << c.what;
        const auto warnings = registry.Warnings();
        // ASSERT rather than EXPECT, because the next check indexes the first warning.
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find(L"registry.txt line 3: "), std::wstring::npos) << c.what;
    }
}

TEST_F(RegistryTest, ValuesBelowADamagedKeyLineAreSkippedWithIt) {
    // Values under a broken header must not fall to the key above it: b and c would otherwise end
    // up in Good. The second [Good] header ends the skipping, so d is loaded again.
    WriteText("\"orphan\"=dword:0\n"
              "[Good]\n"
              "\"a\"=dword:1\n"
              "[Unclosed\n"
              "\"b\"=dword:2\n"
              "[Bad\x01Key]\n"
              "\"c\"=dword:3\n"
              "[Good]\n"
              "\"d\"=dword:4\n"
              "\"e\"=hex:0"); // the last line cut off
    Registry registry(m_file);
    EXPECT_THAT(registry.EnumValues(L"Good"), ElementsAre(L"a", L"d"));
    EXPECT_THAT(registry.EnumSubKeys(L"Good"), IsEmpty());
    EXPECT_FALSE(registry.KeyExists(L"Unclosed"));
    // The orphan, the two broken headers, b and c below them, and the cut e line make six; each
    // skipped value is reported as well as its header.
    EXPECT_EQ(registry.Warnings().size(), 6u);

    // The first rewrite keeps the damaged file beside it, and the new file loads cleanly.
    const std::string damaged = ReadText(m_file);
    ASSERT_TRUE(registry.WriteDword(L"Good", L"f", 5));
    // The suffix goes after the full name, giving registry.txt.bad, and the copy must match byte
    // for byte.
    EXPECT_EQ(ReadText(fs::path(m_file.native() + ".bad")), damaged);
    Registry reader(m_file);
    EXPECT_THAT(reader.EnumValues(L"Good"), ElementsAre(L"a", L"d", L"f"));
    EXPECT_THAT(reader.Warnings(), IsEmpty());
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsNeverOverwritten) {
    std::string huge = "[K]\n\"a\"=dword:1\n";
    // The padding forms one long comment after a valid key, so the content itself would parse;
    // being one byte over the limit is all that stands against it.
    huge.resize(Registry::kMaxFileSize + 1, ';');
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"too large", [&] { WriteText(huge); }},
        {"a folder", [&] { fs::create_directory(m_file); }},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, which may be a file or a folder.
        fs::remove_all(m_file);
        c.make();
        // A folder counts as 0, since file_size is only dependable for regular files.
        const auto size = fs::is_regular_file(m_file) ? fs::file_size(m_file) : 0;
        Registry registry(m_file);
        std::uint32_t number = 0;
        // The value stands at the very start of the large file, yet it must not be found: nothing
        // is loaded in part.
        EXPECT_FALSE(registry.ReadDword(L"K", L"a", number)) << c.what;
        EXPECT_THAT(registry.Warnings(), testing::Not(IsEmpty())) << c.what;
        // Saving now would replace content that was never loaded, so the write must fail and leave
        // a message in LastError.
        EXPECT_FALSE(registry.WriteDword(L"K", L"b", 2)) << c.what;
        EXPECT_THAT(registry.LastError(), testing::Not(IsEmpty())) << c.what;
        EXPECT_EQ(fs::is_regular_file(m_file) ? fs::file_size(m_file) : 0, size) << c.what;
    }
}

TEST_F(RegistryTest, RefusesNamesTheFileCouldNotHold) {
    Registry registry(m_file);
    const std::wstring longPart(Registry::kMaxKeyPartLength + 1, L'k');
    std::wstring deep;
    // Runs up to and including the limit, which makes one level too many; the trailing backslash
    // adds no further part.
    for (std::size_t i = 0; i <= Registry::kMaxKeyDepth; ++i)
        deep += L"k\\";
    // The first two name no key at all, since backslashes alone hold no part. A line break would
    // split the header line in the file.
    const std::wstring badKeys[] = {L"", L"\\\\", L"Line\nBreak", longPart, deep};
    for (const std::wstring& key : badKeys)
        EXPECT_FALSE(registry.WriteDword(key, L"v", 1));
    // One past the last Unicode code point, so it has no UTF-8 form. This needs a wchar_t of 32
    // bits, as on Linux.
    EXPECT_FALSE(registry.WriteString(kProfileKey, L"v", std::wstring(1, wchar_t(0x110000))));
    // The limit itself is allowed; only longer parts are refused.
    EXPECT_TRUE(registry.WriteDword(std::wstring(Registry::kMaxKeyPartLength, L'k'), L"v", 1));
    // The refused writes left nothing damaged, so no file had to be put aside.
    EXPECT_FALSE(fs::exists(m_file.native() + ".bad"));
    EXPECT_THAT(Registry(m_file).Warnings(), IsEmpty());
}

TEST(RegistryDefaultFile, FollowsTheEnvironment) {
    const char* names[] = {"VORLANE_CONFIG_HOME", "XDG_CONFIG_HOME", "HOME"};
    // An optional keeps a variable that was not set apart from one set to an empty string, so each
    // can be restored as it was.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        // Copied into a string at once, because the later setenv calls may invalidate the pointer.
        if (const char* value = std::getenv(names[i]))
            saved[i] = value;
    }
    struct Case {
        const char* values[3];
        const char* file;
    };
    // The first variable names the folder itself, while the other two get a vorlane folder below
    // them. Empty or relative values are passed over for the next variable, and with none left the
    // path is empty.
    const Case cases[] = {
        {{"/v", "/x", "/h"}, "/v/registry.txt"},
        {{nullptr, "/x", "/h"}, "/x/vorlane/registry.txt"},
        {{"", "relative", "/h"}, "/h/.config/vorlane/registry.txt"},
        {{"relative", nullptr, nullptr}, ""},
    };
    for (const Case& c : cases) {
        // Sets or removes all three names, so nothing carries over from the case before.
        for (int i = 0; i < 3; ++i) {
            if (c.values[i])
                ::setenv(names[i], c.values[i], 1);
            else
                ::unsetenv(names[i]);
        }
        // EXPECT lets the test run on after a mismatch; an ASSERT would return before the
        // environment is restored for the tests that follow in this process.
        EXPECT_EQ(Registry::DefaultFile(), fs::path(c.file)) << c.file;
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

} // namespace
} // namespace vl
