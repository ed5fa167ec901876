// Display strings, labels, the index-entry check and single-string edits of the message texts.

#include "w7/media/TextDatabase.h"
#include "app/W7TextStore.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "w7/media/CharacterTables.h"

#include <gtest/gtest.h>

namespace {

// Each test runs once per game on the same two texts, stored in that game's own form, so the
// expected strings must not depend on the storage.
class TextDatabaseTest : public ::testing::TestWithParam<GameKind> {
protected:
    void SetUp() override {
        std::vector<fixtures::FixtureText> texts = {
            {1600, {"Welcome, traveller!", "Go away.", "A long story that goes on and on", "@Sigh"}},
            {1700, {"Lone"}},
        };
        std::vector<std::string> all;
        for (auto& t : texts)
            all.insert(all.end(), t.strings.begin(), t.strings.end());
        // The replacement text of SetGameTextReplacesOneString must be in the tree as well: its
        // 'F' occurs in no other string here, and a character without a code is dropped when a DOS
        // string is encoded.
        all.push_back("Fresh words, changed");
        tree = fixtures::BuildHuffmanTreeFor(all);
        bool gold = GetParam() == GameKind::W7Gold;
        auto db = fixtures::BuildMessageDatabase(texts, gold, &tree);
        std::wstring error;
        ASSERT_TRUE(store.Load(GetParam(), db.header, db.strings, error)) << error;
        ASSERT_TRUE(store.LoadCodeTable(tree.MiscHeader(), error)) << error;
    }
    fixtures::HuffmanTree tree;
    CW7TextStore store;
};

TEST_P(TextDatabaseTest, LabelsNameTheTextAndString) {
    // A string's code is the text's code plus its position, so 1602 is string 2 of text 1600.
    // Position 0 is left out of the label unless the last argument asks for it.
    EXPECT_EQ(GetTextLabel(store, kTextEnglish, 1602, 0, 0, false), L"[1600.2] ");
    EXPECT_EQ(GetTextLabel(store, kTextEnglish, 1600, 0, 0, false), L"[1600] ");
    EXPECT_EQ(GetTextLabel(store, kTextEnglish, 1600, 0, 0, true), L"[1600.0] ");
    // The fourth argument is the preview length: six characters give "A long" and then the dots.
    // In the next case eight characters take in the full stop of "Go away.", hence four dots.
    EXPECT_EQ(GetTextLabel(store, kTextEnglish, 1602, 6, 0, false), L"[1600.2] A long...");
    EXPECT_EQ(GetTextLabel(store, kTextEnglish, 1601, 8, 0, false), L"[1600.1] Go away....")
        << "the preview runs on into the next strings";
    EXPECT_EQ(GetTextLabel(store, kTextEnglish, 0, 8, 0, false), L"<none>");
    EXPECT_EQ(GetTextLabel(store, kTextEnglish, 4242, 8, 0, false),
              L"[4242] <Error: No string with this code!>");
}

TEST_P(TextDatabaseTest, DisplayStringsShowWhereTheGameBreaksLines) {
    EXPECT_EQ(GetTextString(store, kTextEnglish, 4242, 0), L"[4242] <Error: No string with this code!>");
    // Flags 0 turn "@" into two line breaks, 0x01 | 0x02 keep the stored character, and 0x40 puts
    // one space in its place.
    EXPECT_EQ(GetTextString(store, kTextEnglish, 1603, 0), L"\r\n\r\nSigh");
    EXPECT_EQ(GetTextString(store, kTextEnglish, 1603, 0x01 | 0x02), L"@Sigh");
    EXPECT_EQ(GetTextString(store, kTextEnglish, 1603, 0x40), L" Sigh");
    // Without a flag for a single string the result runs on to the end of the text, here through
    // 1603, but not into text 1700.
    EXPECT_EQ(GetTextString(store, kTextEnglish, 1602, 0), L"A long story that goes on and on\r\n\r\nSigh");
    std::vector<std::wstring> list;
    // The list also starts at the given code and ends with the text, but its strings keep their
    // "@".
    ASSERT_TRUE(GetTextStringList(store, kTextEnglish, list, 1601, false, false));
    EXPECT_EQ(list, (std::vector<std::wstring>{L"Go away.", L"A long story that goes on and on", L"@Sigh"}));
}

TEST_P(TextDatabaseTest, SetGameTextReplacesOneString) {
    ASSERT_TRUE(SetGameText(store, kTextEnglish, 1601, L"Fresh words, changed"));
    // Flag 0x20 reads this one string; without it the strings after 1601 would be appended and the
    // comparison would fail.
    EXPECT_EQ(GetTextString(store, kTextEnglish, 1601, 0x20), L"Fresh words, changed");
    EXPECT_EQ(store.FindTextBlock(1600)->count, 4);
    EXPECT_TRUE(store.IsDirty());

    // From here on message boxes are answered with OK and recorded. The helper must exist before
    // the first refused edit, whose warning it has to catch.
    fixtures::Answers answers(store, vl::kIdOk);
    // "{^^^}" would split the input into two strings, which an edit of one string cannot take.
    EXPECT_FALSE(SetGameText(store, kTextEnglish, 1601, L"one{^^^}two"));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find(L"only single Text String"), std::wstring::npos);
    EXPECT_EQ(answers.styles[0], unsigned(vl::kMbOk | vl::kMbIconWarning));
    // 1650 lies between the last string of text 1600 (code 1603) and text 1700, so it belongs to
    // no string.
    EXPECT_FALSE(SetGameText(store, kTextEnglish, 1650, L"nowhere"));
}

TEST_P(TextDatabaseTest, IndexEntryLimitsOfEachGame) {
    int maximum = GetParam() == GameKind::W7Gold ? 2001 : 1962;
    fixtures::Answers answers(store, vl::kIdOk);
    // The maximum itself is still accepted. One more is refused, silently when the last argument
    // is false; with true the warning names the surplus, maximum + 3 giving 3.
    EXPECT_TRUE(CheckTextIndexEntryCount(store, maximum, true));
    EXPECT_FALSE(CheckTextIndexEntryCount(store, maximum + 1, false));
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_FALSE(CheckTextIndexEntryCount(store, maximum + 3, true));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find(L"Surplus \nMessage Headers:\t3"), std::wstring::npos);
    EXPECT_EQ(answers.styles[0], unsigned(vl::kMbOk | vl::kMbIconWarning));
}

INSTANTIATE_TEST_SUITE_P(Games, TextDatabaseTest, ::testing::Values(GameKind::W7Dos, GameKind::W7Gold));

} // namespace
