// What the text tree lists: code bounds, game-internal texts, the text to select, the advanced size
// information and the commands each entry allows.

#include "w7/editors/TextTreeEntries.h"
#include "app/W7TextStore.h"
#include "tests/fixtures/W7TextFixtures.h"

#include <gtest/gtest.h>

namespace {

// 1000 is a text the game programs use; the others are free texts.
struct TextDatabase {
    fixtures::HuffmanTree tree;
    CW7TextStore store;
    TextDatabase() {
        std::vector<fixtures::FixtureText> texts = {{1000, {"Intern one", "Intern two"}},
                                                    {1300, {"Hello there", "Second line", "Third"}},
                                                    {1650, {"Far words"}},
                                                    {2070, {"Last"}}};
        // The tree is built from every string of the fixture, so each character that gets packed
        // has a code in it.
        std::vector<std::string> all;
        for (auto& t : texts)
            all.insert(all.end(), t.strings.begin(), t.strings.end());
        tree = fixtures::BuildHuffmanTreeFor(all);
        auto db = fixtures::BuildMessageDatabase(texts, false, &tree);
        std::wstring error;
        // The strings are packed with the tree, so the store needs the code table as well as the
        // database to read them. A constructor cannot use ASSERT, so a failed load is reported and
        // the test goes on.
        EXPECT_TRUE(store.Load(GameKind::W7Dos, db.header, db.strings, error)) << error;
        EXPECT_TRUE(store.LoadCodeTable(tree.MiscHeader(), error)) << error;
    }
};

std::vector<int> Firsts(const TextTreeContent& content) {
    std::vector<int> firsts;
    for (const TextTreeEntry& entry : content.texts)
        firsts.push_back(entry.first);
    return firsts;
}

} // namespace

TEST(TextTreeEntries, BoundsAndInternalTextsDecideWhatIsListed) {
    TextDatabase db;
    // Bounds of 0 and 0 set no limit; 1000 is missing only because internal texts are switched
    // off.
    EXPECT_EQ(Firsts(BuildTextTreeEntries(db.store, 0, 0, false, false, 0, 0)),
              (std::vector<int>{1300, 1650, 2070}));
    TextTreeContent all = BuildTextTreeEntries(db.store, 0, 0, true, false, 0, 0);
    EXPECT_EQ(Firsts(all), (std::vector<int>{1000, 1300, 1650, 2070}));
    EXPECT_TRUE(all.texts[0].internal);
    EXPECT_EQ(all.texts[1].strings, 3);
    EXPECT_EQ(all.texts[1].label.substr(0, 7), L"[1300] ");
    // [1000, 2000): the upper bound is left out, the lower kept.
    EXPECT_EQ(Firsts(BuildTextTreeEntries(db.store, 0, 0, true, false, 1000, 2000)),
              (std::vector<int>{1000, 1300, 1650}));
    // 1650 is itself the upper bound and drops out, while 1300 as the lower bound stays.
    EXPECT_EQ(Firsts(BuildTextTreeEntries(db.store, 0, 0, true, false, 1300, 1650)), std::vector<int>{1300});

    // 1302 is 1300 + 2, hence string index 2. The selected value is a position in the list, not a
    // code: with 1000 hidden, 1300 stands at 0.
    TextTreeContent select = BuildTextTreeEntries(db.store, 0, 1302, false, false, 0, 0);
    EXPECT_EQ(select.selected, 0);
    EXPECT_EQ(select.selectedString, 2);
    // A code in a hidden text, or no text at all, selects nothing.
    EXPECT_EQ(BuildTextTreeEntries(db.store, 0, 1001, false, false, 0, 0).selected, -1);
    // Internal texts are listed here, so nothing is hidden: 1300 covers codes 1300 to 1302 and the
    // next text starts at 1650, which leaves 1500 in a gap.
    EXPECT_EQ(BuildTextTreeEntries(db.store, 0, 1500, true, false, 0, 0).selected, -1);
    EXPECT_EQ(TextStringLabel(db.store, 0, 1300, 0).substr(0, 9), L"[1300.0] ");
}

TEST(TextTreeEntries, AdvancedInfoCountsBlockTransitions) {
    W7TextGroup text;
    text.byteSize = 3000;
    // Blocks are 1024 bytes, so 24 remain after offset 1000. The other 2976 bytes fill two blocks
    // and part of a third: three transitions, where a start at offset 0 would need two.
    text.blockOffset = 1000;
    EXPECT_EQ(CountBlockTransitions(text), 3);
    EXPECT_EQ(AddTextAdvancedInfo(text, L"[5] x"), L"{Trans: 3/2, Size:3000, Remain:24} [5] x");
    // Exactly the 24 bytes left: ending on the block boundary is no transition, and the label then
    // shows the size alone.
    text.byteSize = 24;
    EXPECT_EQ(AddTextAdvancedInfo(text, L"[5] x"), L"{Size:24} [5] x");
    // One byte more crosses the boundary, although 25 bytes would fit in a single block, hence
    // 1/0.
    text.byteSize = 25;
    EXPECT_EQ(AddTextAdvancedInfo(text, L"[5] x"), L"{Trans: 1/0, Size:25, Remain:24} [5] x");

    TextDatabase db;
    // The first listed text is 1300, short enough to stay in its block, so its label opens with
    // the size and no transitions.
    TextTreeContent shown = BuildTextTreeEntries(db.store, 0, 0, false, true, 0, 0);
    EXPECT_EQ(shown.texts[0].label.substr(0, 6), L"{Size:");
}

TEST(TextTreeEntries, CommandMaskFollowsItemKindAndInternalTexts) {
    struct Case {
        std::uint16_t code;
        int string;
        int mask;
    };
    // String -1 stands for the text item itself, and code 0 allows nothing. Internal texts keep
    // only 0x02 and their strings only 0x10. The call gets no store, so whether a code is internal
    // follows from the game kind and the code.
    const Case cases[] = {
        {0, -1, 0},       {1300, -1, 0x01 | 0x02 | 0x04 | 0x08 | 0x20},
        {1000, -1, 0x02}, {1301, 1, 0x10 | 0x20 | 0x40},
        {1001, 1, 0x10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTextCommandMask(GameKind::W7Dos, c.code, c.string), c.mask) << c.code << " " << c.string;
    EXPECT_EQ(GetTextTreeIcons(GameKind::W6).internalText, 121);
    EXPECT_EQ(GetTextTreeIcons(GameKind::W7Gold).string, 33);
}
