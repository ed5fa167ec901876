// The W6/W7 message-text store: loading and writing the database, and every change with the references
// that move with it.

#include "app/W7TextStore.h"
#include "app/W7TextLimits.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/TextReferenceCodes.h"
#include "tests/fixtures/W7TextFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

using FakeReferences = fixtures::TextReferenceCodes;

using fixtures::Answers;

// Joins the stored strings, each a length byte followed by its characters, and lets Assign split
// them into a group. The code in first is not set here: insertion takes it as an argument, and a
// replacement has to fill it in.
W7TextGroup GoldGroup(const std::vector<std::string>& strings) {
    Bytes bytes;
    for (const std::string& s : strings) {
        Bytes one = fixtures::GoldStoredString(s);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    W7TextGroup group;
    EXPECT_TRUE(group.Assign(bytes.data(), bytes.size()));
    return group;
}

// Keeps the references beside the store, which is given a pointer to them, so both last for the
// whole test.
struct Loaded {
    CW7TextStore store;
    FakeReferences refs;
};

// Passes no Huffman tree, so the strings are stored uncoded. A failing ASSERT here leaves just
// this helper; the calling test carries on with whatever the store holds.
void LoadGold(CW7TextStore& store, const std::vector<fixtures::FixtureText>& texts,
              GameKind game = GameKind::W7Gold) {
    auto db = fixtures::BuildMessageDatabase(texts, game == GameKind::W7Gold, nullptr);
    std::wstring error;
    ASSERT_TRUE(store.Load(game, db.header, db.strings, error)) << error;
}

// Follows the order of the groups, so comparing the result checks their sequence as well as their
// codes.
std::vector<std::uint16_t> Firsts(const CW7TextStore& store) {
    std::vector<std::uint16_t> out;
    for (const W7TextGroup& g : store.Groups())
        out.push_back(g.first);
    return out;
}

// A snapshot of everything a refused change must leave alone.
struct Snapshot {
    std::vector<std::uint16_t> firsts;
    std::vector<int> counts;
    std::size_t total;
    bool dirty;
    std::vector<std::uint16_t> refs;
    // The counts are gathered in the body because they need a loop. The defaulted comparison
    // covers every member, so a field added later is compared too, provided it is filled here.
    Snapshot(const CW7TextStore& s, const FakeReferences& r)
        : firsts(Firsts(s)), total(s.GetTotalBytes()), dirty(s.IsDirty()), refs(r.codes) {
        for (const W7TextGroup& g : s.Groups())
            counts.push_back(g.count);
    }
    bool operator==(const Snapshot&) const = default;
};

TEST(W7TextStore, LoadsAndSavesEveryGameByteIdentical) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<fixtures::FixtureText> texts;
    std::vector<std::string> all;
    std::uint16_t code = 100;
    for (int t = 0; t < 400; ++t) {
        fixtures::FixtureText text{code, {}};
        // Text 7 may draw up to 300 strings, more than the 256 one index entry can cover. The
        // others have one to six.
        int strings = 1 + int(random() % (t == 7 ? 300 : 6));
        for (int s = 0; s < strings; ++s) {
            std::string str(random() % 90, 'a');
            for (char& c : str)
                c = char('a' + random() % 26);
            text.strings.push_back(str);
            all.push_back(str);
        }
        // Leaves at least one unused code behind each text, since the loader joins entries whose
        // codes follow on directly. Three strings from 100 use 100 to 102, and the next text
        // starts at 104, 105 or 106.
        code = std::uint16_t(code + strings + 1 + random() % 3);
        texts.push_back(text);
    }
    fixtures::HuffmanTree tree = fixtures::BuildHuffmanTreeFor(all);
    for (GameKind game : {GameKind::W6, GameKind::W7Dos, GameKind::W7Gold}) {
        auto db = fixtures::BuildMessageDatabase(texts, game == GameKind::W7Gold, &tree);
        CW7TextStore store;
        std::wstring error;
        ASSERT_TRUE(store.Load(game, db.header, db.strings, error)) << error;
        ASSERT_TRUE(store.LoadCodeTable(tree.MiscHeader(), error));
        EXPECT_FALSE(store.IsDirty()) << "loading is no change";
        // The index may hold more entries than there are texts, because a text is split at block
        // boundaries. Loading has to merge those pieces again, and building the files has to split
        // them at the same places.
        ASSERT_EQ(store.Groups().size(), texts.size()) << "entries that continue a text join it";
        EXPECT_EQ(store.Groups()[7].count, int(texts[7].strings.size()));
        EXPECT_EQ(store.GetTotalBytes(), db.strings.size());
        Bytes strings, header;
        int entries = 0;
        ASSERT_TRUE(store.BuildMessageFiles(strings, header, entries, error)) << error;
        EXPECT_EQ(strings, db.strings);
        EXPECT_EQ(header, db.header);
        EXPECT_EQ(entries, db.entries);
    }
}

TEST(W7TextStore, RefusesDamagedIndexes) {
    // The strings take nine bytes: 4 and 3 for the first text, 2 for the second. The damaged
    // headers below are measured against that, such as an entry at offset 900 or one claiming six
    // strings where three are stored.
    auto db = fixtures::BuildMessageDatabase({{100, {"abc", "de"}}, {200, {"f"}}}, true, nullptr);
    struct Case {
        const char* what;
        // Holds a 16-bit entry count, then seven bytes per entry: first code, offset, number of
        // further strings in one byte, and block. A further count of 1 at code 65535 would need
        // code 65536, which does not fit.
        Bytes header;
        Bytes strings;
    } cases[] = {
        {"count past the end", fixtures::ByteBuilder().u16(9).u16(100).u16(0).u8(0).u16(0).take(),
         db.strings},
        {"entry past the file", fixtures::ByteBuilder().u16(1).u16(100).u16(900).u8(0).u16(0).take(),
         db.strings},
        {"strings past the file", fixtures::ByteBuilder().u16(1).u16(100).u16(0).u8(5).u16(0).take(),
         db.strings},
        {"codes going back",
         fixtures::ByteBuilder().u16(2).u16(100).u16(0).u8(1).u16(0).u16(100).u16(0).u8(0).u16(0).take(),
         db.strings},
        {"codes past 65535", fixtures::ByteBuilder().u16(1).u16(65535).u16(0).u8(1).u16(0).take(),
         db.strings},
        {"empty header", Bytes{}, db.strings},
    };
    // A refused load must explain itself and leave no groups behind from the entries read before
    // the fault.
    for (const Case& c : cases) {
        CW7TextStore store;
        std::wstring error;
        EXPECT_FALSE(store.Load(GameKind::W7Gold, c.header, c.strings, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(store.Groups().empty()) << c.what;
    }
}

TEST(W7TextStore, ReadsMergedEntriesContiguouslyFromTheFirst) {
    // Two entries with consecutive codes; the second claims a block position that is never read.
    Bytes strings = {1, 'a', 1, 'b', 1, 'c'};
    // The first entry covers codes 300 and 301, so 302 continues the same text. Its block 5 and
    // offset 7 lie outside the six bytes of strings, yet the load succeeds because the strings are
    // read on from the first entry.
    Bytes header =
        fixtures::ByteBuilder().u16(2).u16(300).u16(0).u8(1).u16(0).u16(302).u16(7).u8(0).u16(5).take();
    CW7TextStore store;
    std::wstring error;
    ASSERT_TRUE(store.Load(GameKind::W7Gold, header, strings, error)) << error;
    ASSERT_EQ(store.Groups().size(), 1u);
    EXPECT_EQ(store.Groups()[0].count, 3);
    EXPECT_EQ(store.Groups()[0].byteSize, 6);
}

TEST(W7TextStore, RepacksAtBlockBoundariesAndAfter256Strings) {
    auto strings = [](int count, int length) {
        return std::vector<std::string>(std::size_t(count), std::string(std::size_t(length), 'x'));
    };
    CW7TextStore store;
    // 1000 bytes, then 30 bytes whose fourth string starts past byte 1024, then 2000 bytes.
    std::vector<std::string> second = {std::string(9, 'y'), std::string(9, 'y'), std::string(4, 'y'),
                                       std::string(4, 'y')};
    // The second text's strings start at 1000, 1010, 1020 and 1025. The third crosses byte 1024
    // but stays in block 0, as the start decides; the fourth opens an entry at block 1, offset 1.
    // The last text starts at 1030, and its seventh string at 2230, which is block 2, offset 182.
    LoadGold(store, {{100, strings(4, 249)}, {200, second}, {300, strings(10, 199)}});
    std::vector<W7MessageHeaderEntry> entries;
    store.RepackTexts(entries);
    struct E {
        int first, block, offset, further;
    } expected[] = {{100, 0, 0, 3}, {200, 0, 1000, 2}, {203, 1, 1, 0}, {300, 1, 6, 5}, {306, 2, 182, 3}};
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].first, expected[i].first) << i;
        EXPECT_EQ(entries[i].block, expected[i].block) << i;
        EXPECT_EQ(entries[i].offset, expected[i].offset) << i;
        EXPECT_EQ(entries[i].further, expected[i].further) << i;
    }
    // The index file holds the same entries (W7 Gold: 16-bit blocks).
    fixtures::ByteBuilder index;
    // The index is assembled by hand from the expected entries, so the field order and widths in
    // the file are checked separately from the repacking.
    index.u16(std::uint16_t(std::size(expected)));
    for (const E& e : expected)
        index.u16(std::uint16_t(e.first))
            .u16(std::uint16_t(e.offset))
            .u8(std::uint8_t(e.further))
            .u16(std::uint16_t(e.block));
    Bytes header;
    int count = 0;
    std::wstring error;
    ASSERT_TRUE(store.BuildMessageHeader(header, count, error)) << error;
    EXPECT_EQ(header, index.take());
    EXPECT_EQ(count, int(std::size(expected)));

    // A text ending exactly at byte 1024 starts the next one at block 1, offset 0.
    CW7TextStore exact;
    // Four strings of 255 characters take 256 bytes each with their length byte, exactly 1024
    // together.
    LoadGold(exact, {{100, strings(4, 255)}, {200, {"z"}}});
    exact.RepackTexts(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].block, 1);
    EXPECT_EQ(entries[1].offset, 0);

    // 300 strings inside one block need two entries: one entry counts at most 256.
    CW7TextStore many;
    // Empty strings still take one length byte, so 300 of them fill 300 bytes and no block
    // boundary interferes. The first entry covers 256 strings, and the second starts at code 1256,
    // offset 256, with the remaining 44.
    LoadGold(many, {{1000, strings(300, 0)}});
    many.RepackTexts(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].further, 255);
    EXPECT_EQ(entries[1].first, 1256);
    EXPECT_EQ(entries[1].offset, 256);
    EXPECT_EQ(entries[1].further, 43);
}

TEST(W7TextStore, InsertingBehindATextMovesItsSuccessorsLastFirst) {
    Loaded l;
    LoadGold(l.store, {{6500, {"a"}}, {6502, {"b", "c"}}, {6505, {"d"}}, {6510, {"e"}}});
    l.store.SetReferences(&l.refs);
    l.refs.codes = {6500, 6502, 6503, 6505, 6510};
    std::vector<TextCodeMove> moves;
    // The new text takes code 6502 and the old one there must give way. One code stays free
    // between texts, so it goes to 6504, ending at 6505, and the text at 6505 goes to 6507. That
    // one ends there, so 6510 can stay. The call fills the list of moves; ApplyTextCodeMoves
    // carries it out.
    EXPECT_EQ(l.store.InsertTextGroup(GoldGroup({"new"}), 6502, moves, true), 6502);
    ASSERT_EQ(moves.size(), 2u);
    // The rear text has to move first. If 6502 went first, its second string's reference would
    // land on 6505 and then be carried on to 6507 with the other text.
    EXPECT_EQ(moves[0].oldFirst, 6505);
    EXPECT_EQ(moves[0].newFirst, 6507);
    EXPECT_EQ(moves[1].oldFirst, 6502);
    EXPECT_EQ(moves[1].newFirst, 6504);
    l.store.ApplyTextCodeMoves(moves);
    EXPECT_EQ(Firsts(l.store), (std::vector<std::uint16_t>{6500, 6502, 6504, 6507, 6510}));
    EXPECT_EQ(l.refs.codes, (std::vector<std::uint16_t>{6500, 6504, 6505, 6507, 6510}));
    EXPECT_TRUE(l.store.IsDirty());
    // Block offsets have to be recalculated after the insertion, since the texts behind it now
    // start further on in the string data.
    int position = 0;
    for (const W7TextGroup& g : l.store.Groups()) {
        EXPECT_EQ(g.blockOffset, position % 1024);
        position += g.byteSize;
    }

    moves.clear();
    EXPECT_EQ(l.store.InsertTextGroup(GoldGroup({"last"}), 7000, moves, true), 7000);
    EXPECT_TRUE(moves.empty()) << "behind the last text nothing moves";
}

TEST(W7TextStore, MovesApplyInListOrder) {
    // References move with each listed renumbering in turn, even where a later one picks up codes an
    // earlier one has just filled.
    struct Case {
        const char* name;
        std::vector<TextCodeMove> moves;
        std::vector<std::uint16_t> firsts;
        std::vector<std::uint16_t> refs; // of 500, 501, 510, 520, 530
    };
    // In the fourth case reference 500 moves twice, to 510 and on to 520. Reference 501 stops at
    // 511, because the text moved second has one string and covers 510 alone. In the last case no
    // text starts at 505, so the move changes neither texts nor references.
    const Case cases[] = {
        {"pushed up, last first", {{520, 525}, {510, 515}}, {500, 515, 525, 530}, {500, 501, 515, 525, 530}},
        {"pulled down, first first",
         {{510, 505}, {520, 515}},
         {500, 505, 515, 530},
         {500, 501, 505, 515, 530}},
        {"onto the codes just left",
         {{510, 520}, {500, 510}},
         {510, 520, 520, 530},
         {510, 511, 520, 520, 530}},
        {"again from the codes just filled",
         {{500, 510}, {510, 520}},
         {510, 520, 520, 530},
         {520, 511, 520, 520, 530}},
        {"a code no text holds", {{505, 605}}, {500, 510, 520, 530}, {500, 501, 510, 520, 530}},
    };
    for (const Case& c : cases) {
        Loaded l;
        LoadGold(l.store, {{500, {"a", "b"}}, {510, {"c"}}, {520, {"d"}}, {530, {"e"}}});
        l.store.SetReferences(&l.refs);
        l.refs.codes = {500, 501, 510, 520, 530};
        l.store.ApplyTextCodeMoves(c.moves);
        EXPECT_EQ(Firsts(l.store), c.firsts) << c.name;
        EXPECT_EQ(l.refs.codes, c.refs) << c.name;
    }
}

TEST(W7TextStore, RefusalsLeaveNoTrace) {
    Loaded l;
    // 3900 is a text the W7 programs read by number.
    LoadGold(l.store,
             {{3890, {"a"}}, {3895, {"a", "b", "c", "d"}}, {3900, {"internal"}}, {6500, {"x", "y"}}});
    l.store.SetReferences(&l.refs);
    l.refs.codes = {3895, 3900, 6501};
    Snapshot before(l.store, l.refs);
    std::vector<TextCodeMove> moves;
    // Stands in for the user, answering No to each question and recording the messages in the
    // order they appear.
    Answers answers(l.store, vl::kIdNo);
    // Three strings from 3897 would reach 3899 and leave no free code before 3900, which may not
    // be moved.
    EXPECT_EQ(l.store.InsertTextGroup(GoldGroup({"p", "q", "r"}), 3897, moves, true), 0);
    EXPECT_EQ(l.store.InsertTextGroup(GoldGroup({"p"}), 3000, moves, true), 0);
    // A fifth string would stretch this text to 3899, right up against 3900. The temporary holding
    // the string lives until the whole expression ends, so the pointer stays valid during the
    // call.
    EXPECT_FALSE(l.store.InsertTextString(3895, 1, fixtures::GoldStoredString("s").data(), 2, moves));
    EXPECT_FALSE(l.store.DeleteTextString(3900, 0));
    // No text starts at 3901, so the request does not match the store and is reported as a
    // synchronization error.
    EXPECT_FALSE(l.store.DeleteTextGroup(3901, false, true));
    EXPECT_FALSE(l.store.DeleteTextGroup(6500, false, true)) << "No keeps a used text";
    EXPECT_FALSE(l.store.DeleteTextString(6500, 1)) << "No keeps a used string";
    EXPECT_EQ(l.store.MoveTextGroup(6500, 3897, true), 0) << "the internal text would have to move";
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(before == Snapshot(l.store, l.refs));
    // The eight refused calls produced one message each, so an index into this list is the
    // position of the call above.
    ASSERT_EQ(answers.texts.size(), 8u);
    EXPECT_NE(answers.texts[0].find(L"Game Internal Texts"), std::wstring::npos);
    EXPECT_EQ(answers.texts[1], L"Cannot move a Text before the first Text!");
    EXPECT_NE(answers.texts[3].find(L"Cannot delete the last Text String"), std::wstring::npos);
    EXPECT_NE(answers.texts[4].find(L"Synchronization error"), std::wstring::npos);
}

TEST(W7TextStore, DeletingAStringRenumbersTheStringsAfterIt) {
    Loaded l;
    LoadGold(l.store, {{500, {"s0", "s1", "s2", "s3", "s4"}}, {600, {"z"}}});
    l.store.SetReferences(&l.refs);
    l.refs.codes = {500, 501, 502, 503, 504, 600};
    Answers yes(l.store, vl::kIdYes);
    ASSERT_TRUE(l.store.DeleteTextString(500, 2));
    // String 2 had code 502, so its reference becomes invalid while 503 and 504 each drop by one.
    // The next text keeps 600: a deletion widens the gap instead of pulling later texts down.
    EXPECT_EQ(l.refs.codes, (std::vector<std::uint16_t>{500, 501, kInvalidTextCode, 502, 503, 600}));
    EXPECT_EQ(l.store.Groups()[0].count, 4);
    // Four strings of three bytes remain, plus the two bytes of "z".
    EXPECT_EQ(l.store.GetTotalBytes(), 4u * 3u + 2u);
}

TEST(W7TextStore, DeletingTextsAndShrinkingThem) {
    Loaded l;
    LoadGold(l.store, {{500, {"a", "b", "c"}}, {600, {"z"}}, {700, {"y"}}});
    l.store.SetReferences(&l.refs);
    l.refs.codes = {500, 502, 600, 700};
    Answers yes(l.store, vl::kIdYes);
    // The forced form neither asks nor touches the references, so 700 still stands there although
    // its text is gone. The call after it asks, gets Yes and marks its reference invalid.
    ASSERT_TRUE(l.store.DeleteTextGroup(700, true, false));
    EXPECT_EQ(l.refs.codes[3], 700) << "a forced deletion leaves references alone";
    ASSERT_TRUE(l.store.DeleteTextGroup(600, false, true));
    EXPECT_EQ(l.refs.codes[2], kInvalidTextCode);
    std::vector<TextCodeMove> moves;
    // The replacement finds its target through its own first code, which is why the lambda sets
    // 500. Going from three strings to one removes codes 501 and 502, so the reference to 502
    // becomes invalid while 500 survives.
    ASSERT_TRUE(l.store.ReplaceTextGroup(
        [] {
            auto g = GoldGroup({"only"});
            g.first = 500;
            return g;
        }(),
        moves));
    EXPECT_EQ(l.refs.codes[0], 500);
    EXPECT_EQ(l.refs.codes[1], kInvalidTextCode);
    EXPECT_NE(yes.texts.back().find(L"references have just become invalid"), std::wstring::npos);
    EXPECT_EQ(Firsts(l.store), std::vector<std::uint16_t>{500});
}

TEST(W7TextStore, InsertingAStringShiftsItsTextAndPlansTheRest) {
    Loaded l;
    LoadGold(l.store, {{500, {"a", "b"}}, {503, {"c"}}});
    l.store.SetReferences(&l.refs);
    l.refs.codes = {500, 501, 503};
    std::vector<TextCodeMove> moves;
    Bytes s = fixtures::GoldStoredString("new");
    // The text grows to 500 through 502, which would touch the next one at 503, so that one is
    // planned to move to 504. The reference to the old second string follows it from 501 to 502.
    ASSERT_TRUE(l.store.InsertTextString(500, 1, s.data(), s.size(), moves));
    l.store.ApplyTextCodeMoves(moves);
    EXPECT_EQ(l.refs.codes, (std::vector<std::uint16_t>{500, 502, 504}));
    EXPECT_EQ(Firsts(l.store), (std::vector<std::uint16_t>{500, 504}));
    EXPECT_EQ(Bytes(l.store.Groups()[0].Data(), l.store.Groups()[0].Data() + l.store.Groups()[0].byteSize),
              (Bytes{1, 'a', 3, 'n', 'e', 'w', 1, 'b'}));
}

TEST(W7TextStore, MovingATextTakesItsReferencesAlong) {
    Loaded l;
    LoadGold(l.store, {{6500, {"a", "b"}}, {6600, {"c"}}, {6700, {"d"}}});
    l.store.SetReferences(&l.refs);
    l.refs.codes = {6500, 6501, 6600, 6700};
    // Codes 6650 and 6651 are free between the neighbours, so nothing else has to move. The list
    // of references keeps its order; just the values change.
    ASSERT_EQ(l.store.MoveTextGroup(6500, 6650, true), 6650);
    EXPECT_EQ(Firsts(l.store), (std::vector<std::uint16_t>{6600, 6650, 6700}));
    EXPECT_EQ(l.refs.codes, (std::vector<std::uint16_t>{6650, 6651, 6600, 6700}));
    // Backwards, onto codes the texts in between must leave.
    ASSERT_EQ(l.store.MoveTextGroup(6700, 6650, true), 6650);
    EXPECT_EQ(Firsts(l.store), (std::vector<std::uint16_t>{6600, 6650, 6652}));
    EXPECT_EQ(l.refs.codes, (std::vector<std::uint16_t>{6652, 6653, 6600, 6650}));

    // When the reference side does not allow a move, the store must give up and return 0.
    l.refs.canMove = false;
    Answers answers(l.store, vl::kIdOk);
    EXPECT_EQ(l.store.MoveTextGroup(6600, 6800, true), 0);
}

TEST(W7TextStore, SizeLimitPinnedInPairs) {
    // W7 DOS allows 262,144 bytes; the texts hold 262,140, so a stored string of 4 bytes fits and 5 do not.
    std::vector<std::string> big(1028, std::string(254, 'x'));
    for (int stored : {4, 5}) {
        CW7TextStore store;
        // Loaded as W7 Gold because the strings are stored uncoded; SetGame then switches to the
        // smaller W7 DOS limit without converting them. Each of the 1028 strings takes 255 bytes,
        // which makes 262,140.
        LoadGold(store, {{100, big}}, GameKind::W7Gold);
        store.SetGame(GameKind::W7Dos);
        ASSERT_EQ(store.GetTotalBytes(), 262140u);
        std::vector<TextCodeMove> moves;
        Bytes s = fixtures::GoldStoredString(std::string(std::size_t(stored - 1), 'y'));
        Answers answers(store, vl::kIdOk);
        // The limit itself is still allowed: 4 bytes bring the total to exactly 262,144, while 5
        // exceed it by one and must leave the size unchanged.
        EXPECT_EQ(store.InsertTextString(100, 0, s.data(), s.size(), moves), stored == 4);
        if (stored == 5) {
            ASSERT_EQ(answers.texts.size(), 1u);
            EXPECT_NE(answers.texts[0].find(L"by 1 bytes"), std::wstring::npos);
            EXPECT_EQ(store.GetTotalBytes(), 262140u);
        }
    }
}

// The test framework builds a new object and runs SetUp before each test, so the folder is ready
// before a store writes to it.
class W7TextStoreWrite : public ::testing::Test {
protected:
    std::filesystem::path folder;
    void SetUp() override { folder = fixtures::MakeTempFolder("w7textstore"); }
};

// After an insertion the texts lie in three places (before it, the new one, after it); the files written
// are those of the edited database, byte for byte.
TEST_F(W7TextStoreWrite, TextsFromSeveralPlacesAreWrittenInOrder) {
    CW7TextStore store;
    LoadGold(store, {{6500, {"a"}}, {6502, {"b", "c"}}, {6505, {"d"}}});
    std::vector<TextCodeMove> moves;
    ASSERT_EQ(store.InsertTextGroup(GoldGroup({"new"}), 6502, moves, false), 6502);
    // The planned moves have to be applied before writing; the expected files hold the texts under
    // their new codes 6504 and 6507.
    store.ApplyTextCodeMoves(moves);
    ASSERT_TRUE(store.WriteTexts(folder / "msg.gld", folder / "msg.hdr"));
    const auto expected = fixtures::BuildMessageDatabase(
        {{6500, {"a"}}, {6502, {"new"}}, {6504, {"b", "c"}}, {6507, {"d"}}}, true, nullptr);
    EXPECT_EQ(fixtures::ReadFile((folder / "msg.gld").string()), expected.strings);
    EXPECT_EQ(fixtures::ReadFile((folder / "msg.hdr").string()), expected.header);
}

TEST_F(W7TextStoreWrite, TooManyHeadersAreWrittenOnlyWhenTheUserSaysSo) {
    for (int count : {850, 851}) {
        std::vector<fixtures::FixtureText> texts;
        // Steps of two codes keep the one-string texts from being joined, so each needs its own
        // index entry. 850 texts just reach the limit and 851 exceed it by one.
        for (int i = 0; i < count; ++i)
            texts.push_back({std::uint16_t(20000 + 2 * i), {"t"}});
        fixtures::HuffmanTree tree = fixtures::BuildHuffmanTreeFor({"t"});
        auto db = fixtures::BuildMessageDatabase(texts, false, &tree);
        for (int answer : {vl::kIdNo, vl::kIdYes}) {
            CW7TextStore store;
            std::wstring error;
            ASSERT_TRUE(store.Load(GameKind::W6, db.header, db.strings, error)) << error;
            // Loading leaves the store clean, so it is marked as changed here. Otherwise the later
            // check could not tell whether a successful write clears the mark and a refused one
            // keeps it.
            store.SetDirty(true);
            // The folder is shared by all four rounds. Files from an earlier one would make a
            // refused write look as if it had gone through.
            std::filesystem::remove(folder / "msg.dbs");
            std::filesystem::remove(folder / "msg.hdr");
            Answers answers(store, answer);
            bool ok = store.WriteTexts(folder / "msg.dbs", folder / "msg.hdr");
            bool asked = !answers.texts.empty();
            EXPECT_EQ(asked, count == 851);
            if (asked) {
                EXPECT_NE(answers.texts[0].find(L"Text Data Base:\t851\nMaximum Message Headers "
                                                L"allowed:\t850\nSurplus \nMessage Headers:\t1"),
                          std::wstring::npos);
            }
            // Three of the four rounds write: both with 850 entries, where no question is asked,
            // and the one with 851 that is answered Yes.
            bool written = count == 850 || answer == vl::kIdYes;
            EXPECT_EQ(ok, written);
            EXPECT_EQ(store.IsDirty(), !written);
            EXPECT_EQ(std::filesystem::exists(folder / "msg.dbs"), written);
            EXPECT_EQ(std::filesystem::exists(folder / "msg.hdr"), written);
            if (written) {
                Bytes header, strings;
                ASSERT_TRUE(vl::ReadWholeFile(folder / "msg.hdr", header));
                ASSERT_TRUE(vl::ReadWholeFile(folder / "msg.dbs", strings));
                // After a Yes the files must hold all 851 entries, not a version cut down to the
                // limit.
                EXPECT_EQ(header, db.header);
                EXPECT_EQ(strings, db.strings);
            }
        }
    }
}

TEST(W7TextStore, ClearingGameDataKeepsOnlyInternalTexts) {
    Loaded l;
    LoadGold(l.store, {{100, {"internal"}}, {150, {"mine"}}, {200, {"internal"}}, {6500, {"mine"}}});
    l.store.SetReferences(&l.refs);
    l.refs.codes = {150, 6500};
    // Removes texts 150 and 6500 but leaves the references to them as they are, unlike the
    // unforced DeleteTextGroup, which marks them invalid.
    l.store.DeleteUserTexts();
    EXPECT_EQ(Firsts(l.store), (std::vector<std::uint16_t>{100, 200}));
    EXPECT_EQ(l.refs.codes, (std::vector<std::uint16_t>{150, 6500}));
    EXPECT_TRUE(l.store.IsDirty());
}

// Two pairs pin the upper edge of a range: 18527 and 18528 for W6, 6127 and 6128 for W7. The last
// row shows that W8 does not treat 500 as internal.
TEST(W7TextLimits, GameInternalRangesAndLimits) {
    struct Case {
        std::uint16_t code;
        GameKind game;
        bool internal;
    } cases[] = {{100, GameKind::W6, true},       {111, GameKind::W6, false},
                 {730, GameKind::W6, true},       {18527, GameKind::W6, true},
                 {18528, GameKind::W6, false},    {6127, GameKind::W7Dos, true},
                 {6128, GameKind::W7Gold, false}, {31819, GameKind::W7Gold, true},
                 {99, GameKind::W7Dos, false},    {500, GameKind::W8, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsGameInternalText(c.code, c.game), c.internal) << c.code;
    EXPECT_EQ(GetMaxTextIndexEntries(GameKind::W6), 850);
    // Equals 65536 blocks of 1024 bytes, as much as a 16-bit block number can reach. The entry
    // size of 7 is two bytes each for code, offset and block, plus one for the further strings.
    EXPECT_EQ(GetTextSizeLimit(GameKind::W7Gold), 67108864u);
    EXPECT_EQ(GetTextHeaderEntrySize(GameKind::W7Gold), 7);
}

} // namespace
