/*
 * Checks the writer and the parser of the quote text file, a little-endian UTF-16 text in which
 * keywords with numbers mark the blocks and quotes. The writer's output is first compared with a
 * literal file and then fed to the parser for a round trip. The other tests give the parser files
 * that the writer would not produce. A parse fills a flat list of entries, each with its block,
 * position and text, and sets an error id that is 0 on success.
 */
#include "app/W8QuoteTextFile.h"

#include "resources/StringIds.h"

#include <gtest/gtest.h>

namespace {

// Stores each unit low byte first, as the FF FE mark announces. Passing false leaves the mark out,
// which the parser must refuse.
std::vector<std::uint8_t> Utf16File(const std::u16string& text, bool bom = true) {
    std::vector<std::uint8_t> bytes;
    if (bom)
        bytes = {0xFF, 0xFE};
    for (char16_t unit : text) {
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
    return bytes;
}

} // namespace

TEST(W8QuoteTextFile, WritesTheLayoutByteForByte) {
    // Block 0 has no phrases: the file starts at block 1, with its real number.
    const auto bytes = BuildW8QuoteTextFile({{}, {L"Hi", L""}});
    EXPECT_EQ(bytes, Utf16File(u"-----BBLLOOCCKK0001\r\n"
                               u"qquuoottee0000\r\nHi\r\nqquuoottee__eenndd\r\n\r\n"
                               u"qquuoottee0001\r\n\r\nqquuoottee__eenndd\r\n\r\n"
                               u"\r\n"));
    EXPECT_EQ(BuildW8QuoteTextFile({}), (std::vector<std::uint8_t>{0xFF, 0xFE}));
}

TEST(W8QuoteTextFile, QuotesRoundTripWithLineBreaksAndOddCharacters) {
    // These texts come close to the format's own syntax. A line break at the end of a text must
    // stay apart from the one written before the end marker, and the quote keyword inside a text
    // must not start a new quote.
    const std::vector<std::vector<std::wstring>> blocks = {
        {L"One line", L"Two\r\nlines", L"Ends with a break\r\n", L""},
        {},
        {L"Accents \u00e9\u00fc and a symbol \U0001F600", L"qquuoottee inside the text"},
    };
    std::vector<W8QuoteTextEntry> entries;
    // Starts at a value other than 0, so the check below proves that a successful parse resets it.
    unsigned errorId = 1;
    ASSERT_TRUE(ParseW8QuoteTextFile(BuildW8QuoteTextFile(blocks), entries, errorId));
    EXPECT_EQ(errorId, 0u);
    // 4 + 0 + 2 quotes: the empty block adds no entry, yet the entries after it still carry block
    // number 2.
    ASSERT_EQ(entries.size(), 6u);
    std::size_t i = 0;
    for (std::size_t block = 0; block < blocks.size(); ++block)
        for (std::size_t phrase = 0; phrase < blocks[block].size(); ++phrase, ++i) {
            EXPECT_EQ(entries[i].block, int(block));
            EXPECT_EQ(entries[i].position, int(phrase));
            EXPECT_EQ(entries[i].text, blocks[block][phrase]) << i;
        }
}

TEST(W8QuoteTextFile, RefusesFilesOfAnotherFormat) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        unsigned errorId;
        // Entries still in the list after the refusal. Quotes completed before the error stay, so
        // the file whose second quote has no end marker keeps 1.
        std::size_t kept;
    };
    // The last case shows that the end marker, unlike the block and quote keywords, must match in
    // case: in capitals it counts as missing.
    const std::vector<Case> cases = {
        {"no byte-order mark", Utf16File(u"-----BBLLOOCCKK0000\r\n", false), kIdsNoBlock, 0},
        {"empty", {}, kIdsNoBlock, 0},
        {"no block keyword", Utf16File(u"hello"), kIdsNoBlock, 0},
        {"no end marker",
         Utf16File(u"-----BBLLOOCCKK0000\r\nqquuoottee0000\r\nA\r\nqquuoottee__eenndd\r\n\r\n"
                   u"qquuoottee0001\r\nB\r\n"),
         kIdsNoQuoteEnd, 1},
        {"end marker in other case",
         Utf16File(u"-----bbllooccKK0000\r\nQQUUOOTTEE0000\r\nA\r\nQQUUOOTTEE__EENNDD\r\n"), kIdsNoQuoteEnd,
         0},
    };
    for (const Case& c : cases) {
        std::vector<W8QuoteTextEntry> entries;
        unsigned errorId = 0;
        EXPECT_FALSE(ParseW8QuoteTextFile(c.bytes, entries, errorId)) << c.what;
        EXPECT_EQ(errorId, c.errorId) << c.what;
        EXPECT_EQ(entries.size(), c.kept) << c.what;
    }
}

TEST(W8QuoteTextFile, ReadsHandEditedFiles) {
    // Keywords in any case, an empty line before the text, numbers as the C library reads them, an odd
    // trailing byte.
    auto bytes = Utf16File(u"-----bbllooccKK0005\r\n\r\nQQUUOOTTEE0003\r\n\r\nText\r\nqquuoottee__eenndd"
                           u"-----BBLLOOCCKK12x4\r\nqquuoottee 7ab\r\nMore\r\nqquuoottee__eenndd\r\n");
    bytes.push_back(0x41);
    std::vector<W8QuoteTextEntry> entries;
    unsigned errorId = 0;
    ASSERT_TRUE(ParseW8QuoteTextFile(bytes, entries, errorId));
    ASSERT_EQ(entries.size(), 2u);
    // Block and position come from the numbers in the file, not from counting, so the first entry
    // can be quote 3 of block 5.
    EXPECT_EQ(entries[0].block, 5);
    EXPECT_EQ(entries[0].position, 3);
    EXPECT_EQ(entries[0].text, L"Text");
    // A number ends at its first non-digit and may have a space before it: "12x4" gives 12 and "
    // 7ab" gives 7. This block also starts right behind the previous end marker, without a line
    // break.
    EXPECT_EQ(entries[1].block, 12);
    EXPECT_EQ(entries[1].position, 7);
    EXPECT_EQ(entries[1].text, L"More");
}
