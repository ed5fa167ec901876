// The Huffman code table, the stored-string codec and reading texts by code.

#include "w7/media/TextCodec.h"
#include "app/W7TextStore.h"
#include "tests/fixtures/W7TextFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Root: 0 -> node 1, 1 -> 'B'; node 1: 0 -> 'C', 1 -> node 2; node 2: 0 -> 'D', 1 -> 'A'. So 'A' is 011.
CW7TextCodeTable SmallTable() {
    CW7TextCodeTable table;
    std::wstring error;
    // A negative entry -k links to node k, whose two entries sit at index 2k and 2k + 1; any other
    // value is a leaf. 'A' is entry 5, bit 1 of node 2, reached from the root by 0, 1, 1.
    EXPECT_TRUE(table.LoadEntries({-1, 'B', 'C', -2, 'D', 'A'}, error)) << error;
    return table;
}

// Encodes for either game. EXPECT is used because a fatal ASSERT cannot stand in a function that
// returns a value, so after a failure the caller still gets whatever is in out.
Bytes Encode(const CW7TextCodeTable& table, const std::string& text, bool gold) {
    Bytes out;
    EXPECT_TRUE(
        EncodeGameString(table, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), gold, out));
    return out;
}

TEST(TextCodeTable, BuildsCodesWithTheRootBitHighest) {
    CW7TextCodeTable table = SmallTable();
    // The length has to be read along with the code: 'A' is 011 in three bits and 'B' is 1 in one
    // bit, and the leading 0 of 'A' would be lost in the number alone. Length 0 means that the
    // character has no code.
    EXPECT_EQ(table.GetCharCode('A').code, 0b011u);
    EXPECT_EQ(table.GetCharCode('A').length, 3u);
    EXPECT_EQ(table.GetCharCode('B').code, 1u);
    EXPECT_EQ(table.GetCharCode('B').length, 1u);
    EXPECT_EQ(table.GetCharCode('Z').length, 0u);
    EXPECT_EQ(table.GetCharCode(0).length, 0u);
    EXPECT_EQ(table.GetTreeEntry(5), 'A');
    EXPECT_EQ(table.GetTreeEntry(6), 0) << "beyond the tree reads as 0";
}

TEST(TextCodeTable, LeavesPathsLongerThan32BitsWithoutCode) {
    // A chain: node k has a leaf on bit 1 and continues on bit 0, so leaf k sits at depth k + 1.
    std::vector<std::int16_t> entries;
    // Node k gets the link -(k + 1) on bit 0 and the leaf value k + 1 on bit 1. Value 32 therefore
    // hangs on node 31 and is reached by 31 zeros and a one: code 1, length 32. Value 33 needs 33
    // bits and gets no code, yet the tree still loads.
    for (int k = 0; k < 40; ++k) {
        entries.push_back(std::int16_t(-(k + 1)));
        entries.push_back(std::int16_t(k + 1));
    }
    // Node 39 links to node 40, so that node needs its two entries too; without them the link
    // would point past the end and the load would be refused.
    entries.push_back(100);
    entries.push_back(101);
    CW7TextCodeTable table;
    std::wstring error;
    ASSERT_TRUE(table.LoadEntries(entries, error)) << error;
    EXPECT_EQ(table.GetCharCode(32).length, 32u);
    EXPECT_EQ(table.GetCharCode(32).code, 1u);
    EXPECT_EQ(table.GetCharCode(33).length, 0u);
}

TEST(TextCodeTable, RefusesTreesThatPointPastTheirEnd) {
    CW7TextCodeTable table;
    std::wstring error;
    // The link -1 needs entries 2 and 3, but the list stops after entry 1. The single 'A' below is
    // refused as well: it fills just half of the root node.
    EXPECT_FALSE(table.LoadEntries({-1, 'A'}, error));
    EXPECT_NE(error.find(L"past the end"), std::wstring::npos);
    EXPECT_FALSE(table.LoadEntries({'A'}, error));
    // Load reads 16-bit entries with the low byte first, so these five bytes give 'A' and 'B' and
    // leave the 7 over. The tree size counts entries, not nodes.
    const std::uint8_t odd[] = {'A', 0, 'B', 0, 7};
    EXPECT_TRUE(table.Load(odd, sizeof odd, error)) << "a trailing odd byte is ignored";
    EXPECT_EQ(table.GetTreeSize(), 2u);
}

TEST(TextCodec, EncodesTheStoredForms) {
    CW7TextCodeTable table = SmallTable();
    struct Case {
        const char* text;
        bool gold;
        // The DOS form is a byte count of what follows, a character count, then the code bits from
        // the top bit down, padded with zeros. "A" is 011, padded to 0x60; "AzA" is 011011, padded
        // to 0x6C; nine 'B' are nine ones, 0xFF 0x80. "zz" still takes one zero data byte, while
        // "" takes none. The Gold form is a length byte and the plain characters.
        Bytes stored;
    } cases[] = {
        {"", false, {0x01, 0x00}},
        {"", true, {0x00}},
        {"A", false, {0x02, 0x01, 0x60}},
        {"zz", false, {0x02, 0x00, 0x00}},  // no character has a code
        {"AzA", false, {0x02, 0x02, 0x6C}}, // the codeless one is dropped and not counted
        {"BBBBBBBBB", false, {0x03, 0x09, 0xFF, 0x80}},
        {"Hi", true, {0x02, 'H', 'i'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(table, c.text, c.gold), c.stored) << c.text << (c.gold ? " gold" : " dos");
}

TEST(TextCodec, DecodesWhatTheFixtureEncoderWrote) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> texts;
    for (int i = 0; i < 50; ++i) {
        std::string text;
        int length = int(random() % 120);
        for (int k = 0; k < length; ++k)
            text.push_back(char('a' + random() % 20));
        texts.push_back(text);
    }
    texts.push_back("");
    // The tree is built from the very texts that are encoded below. A character outside it would
    // be dropped by the encoder, and the round trip would then differ.
    fixtures::HuffmanTree tree = fixtures::BuildHuffmanTreeFor(texts);
    CW7TextCodeTable table;
    std::wstring error;
    ASSERT_TRUE(table.Load(tree.MiscHeader().data(), tree.MiscHeader().size(), error)) << error;
    for (const std::string& text : texts) {
        // The fixture's own encoder supplies the expected bytes, so an error that the codec's
        // encoder and decoder share cannot cancel itself out.
        Bytes stored = fixtures::DosStoredString(tree, text);
        std::string decoded;
        ASSERT_TRUE(DecodeHuffmanString(table, stored.data(), stored.size(), decoded, &error)) << error;
        EXPECT_EQ(decoded, text);
        EXPECT_EQ(Encode(table, text, false), stored) << text;
    }
}

TEST(TextCodec, RefusesDamagedStrings) {
    CW7TextCodeTable table = SmallTable();
    std::string out;
    std::wstring error;
    const Bytes tooFewBits = {0x02, 0x05, 0x60}; // five characters promised, three bits given
    // 0x60 reads as 'A' (011), 'C' (00), 'C' (00) and one last 0 that ends in the middle of the
    // tree, so the fourth of the five characters cannot be finished.
    EXPECT_FALSE(DecodeHuffmanString(table, tooFewBits.data(), tooFewBits.size(), out, &error));
    // The first byte promises five more bytes, but two follow. With size 0 even that first byte
    // may not be read.
    const Bytes cutShort = {0x05, 0x01, 0x60};
    EXPECT_FALSE(DecodeHuffmanString(table, cutShort.data(), cutShort.size(), out, &error));
    EXPECT_FALSE(DecodeHuffmanString(table, cutShort.data(), 0, out, &error));

    CW7TextCodeTable loop;
    // Both entries of node 1 link back to node 1. The load accepts this, since no link leaves the
    // tree, so the decoder has to notice the circle itself.
    ASSERT_TRUE(loop.LoadEntries({-1, 'A', -1, -1}, error));
    const Bytes endless = {0x04, 0x01, 0x00, 0x00, 0x00};
    EXPECT_FALSE(DecodeHuffmanString(loop, endless.data(), endless.size(), out, &error));
    EXPECT_NE(error.find(L"loops"), std::wstring::npos);
}

TEST(TextCodec, ReadsTheStringsOfACode) {
    fixtures::HuffmanTree tree = fixtures::BuildHuffmanTreeFor({"one", "two", "three"});
    for (bool gold : {false, true}) {
        auto db = fixtures::BuildMessageDatabase({{500, {"one", "two", "three"}}}, gold, &tree);
        CW7TextStore store;
        std::wstring error;
        ASSERT_TRUE(store.Load(gold ? GameKind::W7Gold : GameKind::W7Dos, db.header, db.strings, error))
            << error;
        ASSERT_TRUE(store.LoadCodeTable(tree.MiscHeader(), error)) << error;
        Bytes out;
        // Code 501 is the second string of the text that starts at 500. Flags 0 read from there to
        // the end of the text, kTextOneString stops after one string. Both games give length bytes
        // and plain characters, whatever the stored form.
        ASSERT_TRUE(GetTextRecordBytes(store, 501, 0, out));
        EXPECT_EQ(out, (Bytes{3, 't', 'w', 'o', 5, 't', 'h', 'r', 'e', 'e'}));
        ASSERT_TRUE(GetTextRecordBytes(store, 501, kTextOneString, out));
        EXPECT_EQ(out, (Bytes{3, 't', 'w', 'o'}));
        // The three strings take codes 500 to 502, so 503 is one past the last.
        EXPECT_FALSE(GetTextRecordBytes(store, 503, 0, out));
        EXPECT_FALSE(GetTextRecordBytes(store, 0, 0, out));
        // out held "two" from the successful read above; a refused read must not leave it there.
        EXPECT_TRUE(out.empty());
    }
}

} // namespace
