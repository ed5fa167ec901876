// Character tables and the conversion between stored strings and editor text.

#include "w7/media/CharacterTables.h"
#include "app/W7TextStore.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W7TextFixtures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the stored form: a length byte before each string and no terminator, so "Hello" and
// "world" give 5, Hello, 5, world. A length must fit one byte.
Bytes Plain(const std::vector<std::string>& strings) {
    Bytes out;
    for (const std::string& s : strings) {
        out.push_back(std::uint8_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

using fixtures::MessageLog;

// No code table is loaded here, so the tests that use this store work with plain, unpacked
// strings.
CW7TextStore GoldStore() {
    CW7TextStore store;
    store.SetGame(GameKind::W7Gold);
    return store;
}

TEST(CharacterTables, GermanUmlautsAreStoredAsTheirHighBytes) {
    CW7TextStore store = GoldStore();
    Bytes stored;
    int strings = 0;
    ASSERT_TRUE(EditorTextToGameBytes(L"\u00C4pfel", store, kTextGerman, stored, strings));
    // The umlaut takes a single byte, 142, so the length is 5. The check below skips that length
    // byte before turning the rest back into text.
    EXPECT_EQ(stored, (Bytes{5, 142, 'p', 'f', 'e', 'l'}));
    EXPECT_EQ(GameStringToText(std::string(stored.begin() + 1, stored.end()), kTextGerman), L"\u00C4pfel");
}

TEST(CharacterTables, DropsCharactersTheLanguageHasNot) {
    EXPECT_EQ(WideToGameString(L"it's", kTextGerman), "its") << "byte 39 shows a backquote in German";
    EXPECT_EQ(WideToGameString(L"a\u0436", kTextRussian), "\x60") << "Latin letters have no Russian entry";
    // Cyrillic letters are stored in the byte range of the Latin ones: the capital becomes 'A' and
    // the small letter 'a'.
    EXPECT_EQ(WideToGameString(L"\u0424\u0444", kTextRussian), "Aa");
}

TEST(CharacterTables, BytesPastA128EntryTableStayVisibleAndReadBack) {
    std::wstring shown = GameStringToText("a\xC8z", kTextEnglish);
    EXPECT_EQ(shown, L"a{$200$}z");
    CW7TextStore store = GoldStore();
    Bytes stored;
    int strings = 0;
    ASSERT_TRUE(EditorTextToGameBytes(shown, store, kTextEnglish, stored, strings));
    // The seven characters of the escape turn back into the one byte 200, so the stored length is
    // 3.
    EXPECT_EQ(stored, (Bytes{3, 'a', 200, 'z'}));
    // The German table does have an entry for this byte, so it is shown as a letter and not as an
    // escape.
    EXPECT_EQ(GameStringToText("\xC8", kTextGerman), L"\u00C8");
}

TEST(CharacterTables, JoinsStringsIntoEditorText) {
    Bytes two = Plain({"Hello", "world"});
    // With no flags the strings are joined by a space. Bit 0x04 puts the separator mark before
    // that space, and 0x10 added to it leaves the space out.
    struct Case {
        unsigned flags;
        const char* text;
    } cases[] = {{0, "Hello world"}, {0x14, "Hello{^^^}world"}, {0x04, "Hello{^^^} world"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameBytesToEditorText(two, c.flags, false, kTextEnglish), c.text) << c.flags;
    // Empty strings still get their separators, or their number would be lost when the text is
    // read back. Before an empty last string the space is left out.
    EXPECT_EQ(GameBytesToEditorText(Plain({"", "x", ""}), 0x04, false, kTextEnglish), "{^^^} x{^^^}");
    // A last length that runs past the record keeps only the bytes the record holds.
    EXPECT_EQ(GameBytesToEditorText(Bytes{2, 'a', 'b', 9, 'c', 'd'}, 0, false, kTextEnglish), "ab cd");
    // The length 9 has no bytes behind it at all; the string counts as empty but is still there,
    // so the separator is written.
    EXPECT_EQ(GameBytesToEditorText(Bytes{2, 'a', 'b', 9}, 0x04, false, kTextEnglish), "ab{^^^}");
}

TEST(CharacterTables, MarksMetaSymbolsThatStartAWord) {
    // A symbol is marked at the start of the text or after a space, but not at the end of a word
    // as in "Hi!". In "!!" the second one is marked too, since it follows a symbol and not a
    // letter.
    struct Case {
        const char* text;
        bool w6;
        const char* editor;
    } cases[] = {
        {"@Hi", false, "\x02\x01@Hi"},       {"Hi!", false, "Hi!"},  {"Hi !", false, "Hi \x02\x01!"},
        {"a #b", false, "a \x02\x01#b"},     {"a #b", true, "a #b"}, // '#' means nothing to W6
        {"!!", false, "\x02\x01!\x02\x01!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameBytesToEditorText(Plain({c.text}), 0, c.w6, kTextEnglish), c.editor) << c.text;
}

TEST(CharacterTables, EscapesLanguageGlyphCodes) {
    // With bit 0x08 set, the codes to escape depend on the language: 30 is escaped in English but
    // kept as it is in German.
    EXPECT_EQ(GameBytesToEditorText(Plain({"a\x05"}), 0x08, false, kTextGerman), "a{$005$}");
    EXPECT_EQ(GameBytesToEditorText(Plain({"a\x1E"}), 0x08, false, kTextEnglish), "a{$030$}");
    EXPECT_EQ(GameBytesToEditorText(Plain({"a\x1E"}), 0x08, false, kTextGerman), "a\x1E");
    // The escape needs exactly three places between the dollar signs, so two digits are left as
    // ordinary text.
    EXPECT_EQ(ReplaceCodeEscapes("x{$65$}"), "x{$65$}");
    EXPECT_EQ(ReplaceCodeEscapes("{$065$}{$65$}y"), "A{$65$}y");
    // The three places may hold a leading space or a sign: " 66" is 66, 'B', and "-01" is -1,
    // which as a byte is 0xFF.
    EXPECT_EQ(ReplaceCodeEscapes("{$ 66$}{$-01$}"), std::string("B\xFF"));
}

TEST(CharacterTables, CutsLongSegmentsAtTheLastSpace) {
    CW7TextStore store = GoldStore();
    std::string text(130, 'x');
    text[100] = ' ';
    Bytes stored;
    int strings = 0;
    ASSERT_TRUE(
        EditorTextToGameBytes(std::wstring(text.begin(), text.end()), store, kTextEnglish, stored, strings));
    EXPECT_EQ(strings, 2);
    // The string is cut at the space, which is itself dropped: 1 + 100 bytes, then 1 + 29, because
    // 130 - 101 = 29 characters remain.
    ASSERT_EQ(stored.size(), 101u + 30u);
    EXPECT_EQ(stored[0], 100);
    EXPECT_EQ(stored[101], 29);

    fixtures::Answers told(store, vl::kIdOk);
    std::string solid(130, 'x');
    // Without a space there is no place to cut, so the conversion fails with one message. It must
    // also empty the output, which still holds the result of the call before.
    EXPECT_FALSE(EditorTextToGameBytes(std::wstring(solid.begin(), solid.end()), store, kTextEnglish, stored,
                                       strings));
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].find(L"one of its strings would be too large"), std::wstring::npos);
    EXPECT_EQ(told.styles[0], unsigned(vl::kMbOk | vl::kMbIconInformation));
    EXPECT_TRUE(stored.empty());
}

TEST(CharacterTables, SplitsAtSeparators) {
    CW7TextStore store = GoldStore();
    Bytes stored;
    int strings = 0;
    ASSERT_TRUE(EditorTextToGameBytes(L"{^^^}a{^^^}{^^^}b{^^^}", store, kTextEnglish, stored, strings));
    // The leading mark gives an empty first string and the doubled one an empty third, but the
    // mark at the end adds none: "", "a", "", "b".
    EXPECT_EQ(strings, 4);
    EXPECT_EQ(stored, (Bytes{0, 1, 'a', 0, 1, 'b'}));
    ASSERT_TRUE(EditorTextToGameBytes(L"", store, kTextEnglish, stored, strings));
    // Empty text is still one string, stored as a single length byte of 0.
    EXPECT_EQ(strings, 1);
    EXPECT_EQ(stored, Bytes{0});
    ASSERT_TRUE(EditorTextToGameBytes(L"ab{$000$}cd", store, kTextEnglish, stored, strings));
    EXPECT_EQ(stored, (Bytes{2, 'a', 'b'})) << "an escaped zero ends the text";
}

TEST(CharacterTables, CutsWhenTheHuffmanFormIsTooLong) {
    // Every character costs many bits in this tree: 'q' sits 15 levels deep.
    std::map<std::uint8_t, int> weights;
    // Weights that double make the tree a chain: 'q' and 'a' weigh 1 + 2 = 3 and join 'b' with 4,
    // their 7 joins 'c' with 8, and so on. The lightest letters end up with the longest codes.
    for (int c = 'a'; c <= 'p'; ++c)
        weights[std::uint8_t(c)] = 1 << (c - 'a' + 1);
    weights['q'] = 1;
    weights[' '] = 1 << 17;
    fixtures::HuffmanTree tree = fixtures::BuildHuffmanTree(weights);
    CW7TextStore store;
    store.SetGame(GameKind::W7Dos);
    std::wstring error;
    // The code table has to be in place before the conversion, which measures the packed length
    // with it.
    ASSERT_TRUE(store.LoadCodeTable(tree.MiscHeader(), error));
    std::wstring text;
    // Only 120 characters: unpacked, with a length byte, that is 121 and within the 124 checked
    // below. The split must therefore come from the long codes of 'q'.
    for (int i = 0; i < 60; ++i)
        text += L"q ";
    Bytes stored;
    int strings = 0;
    ASSERT_TRUE(EditorTextToGameBytes(text, store, kTextEnglish, stored, strings));
    EXPECT_GT(strings, 1);
    // Steps from one length byte to the next, so each stored string is measured.
    for (std::size_t at = 0; at < stored.size(); at += stored[at] + 1u)
        EXPECT_LE(stored[at] + 1u, 124u);
}

TEST(CharacterTables, LowersWordTails) {
    std::string name = "HEAVY SWORD";
    // The buffer is changed in place and keeps its length; the letter that begins each word stays
    // a capital.
    LowerCaseWordTails(reinterpret_cast<std::uint8_t*>(name.data()), name.size(), kTextEnglish);
    EXPECT_EQ(name, "Heavy Sword");
    std::uint8_t german[] = {'X', 142, ' ', 153, 154};
    LowerCaseWordTails(german, sizeof german, kTextGerman);
    // The language's own capitals are lowered too: 142 to 132 and 154 to 129. The 153 follows a
    // space, begins a word and stays.
    EXPECT_EQ(german[1], 132);
    EXPECT_EQ(german[3], 153);
    EXPECT_EQ(german[4], 129);
}

} // namespace
