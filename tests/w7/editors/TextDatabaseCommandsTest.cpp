// The Text Editor's changes to the message database: the edit flows with their refusals and questions,
// deleting and moving with the references, the counters, the dump, the search, and the optimiser.

#include "w7/editors/TextDatabaseCommands.h"
#include "app/W7TextLimits.h"
#include "app/W7TextStore.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/TextReferenceCodes.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "w7/editors/TextOptimizer.h"
#include "w7/editors/TextTreeEntries.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Database {
    CW7TextStore store;
    fixtures::TextReferenceCodes refs;
    CTextDatabaseCommands commands{store, 0};
    explicit Database(const std::vector<fixtures::FixtureText>& texts,
                      std::vector<std::uint16_t> codes = {}) {
        auto db = fixtures::BuildMessageDatabase(texts, true, nullptr);
        std::wstring error;
        EXPECT_TRUE(store.Load(GameKind::W7Gold, db.header, db.strings, error)) << error;
        refs.SetStore(&store);
        refs.codes = std::move(codes);
        store.SetReferences(&refs);
    }
    std::vector<std::uint16_t> Firsts() const {
        std::vector<std::uint16_t> out;
        for (const W7TextGroup& g : store.Groups())
            out.push_back(g.first);
        return out;
    }
    // The stored bytes of the string a code names; empty when none does.
    Bytes StringBytes(std::uint16_t code) const {
        const W7TextGroup* g = store.FindTextBlock(code);
        if (!g)
            return {};
        std::ptrdiff_t at = g->StringOffset(code - g->first);
        return Bytes(g->Data() + at, g->Data() + at + 1 + g->Data()[at]);
    }
};

// The asker of a database's commands and store, as the window gives them one: answers in order (OK/No when
// the list runs out) and records the texts; no message box is shown meanwhile.
struct Boxes {
    std::vector<std::wstring> texts;
    std::deque<int> answers;
    fixtures::MessageLog shown;
    Boxes(Database& db, std::deque<int> given = {}) : answers(std::move(given)) {
        const vl::MessageAsk ask = [this](const std::wstring& text, unsigned style) {
            texts.push_back(text);
            if (!answers.empty()) {
                int a = answers.front();
                answers.pop_front();
                return a;
            }
            return (style & vl::kMbButtonMask) == vl::kMbOk ? int(vl::kIdOk) : int(vl::kIdNo);
        };
        db.commands.SetAsk(ask);
        db.store.SetAsk(ask);
    }
    ~Boxes() { EXPECT_TRUE(shown.texts.empty()); }
    bool Said(const std::wstring& start) const {
        for (const auto& t : texts)
            if (t.rfind(start, 0) == 0)
                return true;
        return false;
    }
};

// Codes here avoid the game-internal ranges of W7 unless a case wants one (1600-1645 is internal).
const std::vector<fixtures::FixtureText> kTexts = {{1600, {"Intern a", "Intern b", "Intern c"}},
                                                   {2600, {"One", "Two", "Three"}},
                                                   {2610, {"Alone"}},
                                                   {2700, {"Far", "Away"}}};

} // namespace

TEST(TextDatabaseCommands, EditFlowsRefuseOrAskAsTheUserExpects) {
    const std::wstring longString(40, L'a');
    const std::wstring twoHundred =
        longString + L" " + longString + L" " + longString + L" " + longString + L" " + longString;
    struct Case {
        const char* name;
        std::function<bool(CTextDatabaseCommands&)> run;
        std::deque<int> answers;
        bool succeeds;
        const wchar_t* message; // the start of the first message shown, or null for none
    };
    const std::vector<Case> cases = {
        {"internal text keeping its string count",
         [](auto& c) { return c.ModifyText(1600, L"x{^^^}y{^^^}z"); },
         {vl::kIdYes},
         true,
         L"Are you sure you wish to modify this Text?"},
        {"internal text with another string count",
         [](auto& c) { return c.ModifyText(1600, L"x{^^^}y"); },
         {},
         false,
         L"This is a Game Internal Text"},
        {"text change declined",
         [](auto& c) { return c.ModifyText(2600, L"New"); },
         {vl::kIdNo},
         false,
         L"Are you sure you wish to modify this Text?"},
        {"string with a separator",
         [](auto& c) { return c.ModifyString(2600, 1, L"a{^^^}b"); },
         {},
         false,
         L"You allowed to modify or add only single Text String"},
        {"string of two hundred characters",
         [&](auto& c) { return c.AddString(2600, 1, twoHundred); },
         {},
         false,
         L"You allowed to modify or add only single Text String"},
        {"string too long to cut",
         [&](auto& c) { return c.ModifyString(2600, 0, std::wstring(200, L'b')); },
         {},
         false,
         L"Text cannot be saved"},
        {"string change accepted",
         [](auto& c) { return c.ModifyString(2600, 1, L"Deux"); },
         {vl::kIdYes},
         true,
         L"Are you sure you wish to modify this Text String?"},
        {"only string deleted",
         [](auto& c) { return c.DeleteString(2610, 0) != 0; },
         {vl::kIdYes},
         false,
         nullptr},
    };
    for (const Case& c : cases) {
        Database db(kTexts);
        Boxes boxes(db, c.answers);
        EXPECT_EQ(c.run(db.commands), c.succeeds) << c.name;
        if (c.message) {
            ASSERT_FALSE(boxes.texts.empty()) << c.name;
            EXPECT_EQ(boxes.texts[0].rfind(c.message, 0), 0u) << c.name << ": " << boxes.texts[0];
        }
        EXPECT_EQ(db.store.IsDirty(), c.succeeds) << c.name;
    }
    // Deleting a text's only string is the store's refusal, after the question.
    Database one(kTexts);
    Boxes boxes(one, {vl::kIdYes});
    one.commands.DeleteString(2610, 0);
    EXPECT_TRUE(boxes.Said(L"Cannot delete the last Text String"));
}

TEST(TextDatabaseCommands, WithoutAnAskerNothingIsShownAndQuestionsChangeNothing) {
    Database db(kTexts);
    Boxes boxes(db, {vl::kIdYes});
    db.commands.SetAsk({});
    EXPECT_EQ(db.commands.DeleteText(2610), 0);
    EXPECT_FALSE(db.commands.ModifyText(2610, L"new"));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_FALSE(db.store.IsDirty());
}

TEST(TextDatabaseCommands, AddsDeletesAndClearsWithTheCodesToSelect) {
    Database db(kTexts, {2601, 2602, 2610});
    // Delete String, its reference in use, Delete Text, its reference in use.
    Boxes boxes(db, {vl::kIdYes, vl::kIdYes, vl::kIdYes, vl::kIdYes});
    // A new text takes the code after the following unused one; a long text splits at a space.
    const std::wstring part(60, L'w');
    EXPECT_EQ(db.commands.AddText(2600, part + L" " + part + L" " + part), 2604);
    EXPECT_EQ(db.store.FindTextBlock(2604)->count, 2);
    // The last of three strings deleted: the new last one is selected; its reference became invalid.
    EXPECT_EQ(db.commands.DeleteString(2600, 2), 2601);
    EXPECT_EQ(db.refs.codes, (std::vector<std::uint16_t>{2601, 99, 2610}));
    EXPECT_TRUE(db.commands.ClearAllStrings(2600));
    EXPECT_EQ(db.commands.TextForEditing(2600), L"{^^^}");
    EXPECT_EQ(db.commands.DeleteText(2610), 2610);
    EXPECT_EQ(db.Firsts(), (std::vector<std::uint16_t>{1600, 2600, 2604, 2700}));
}

TEST(TextDatabaseCommands, MovedTextsTakeTheirReferencesAlong) {
    Database db({{2600, {"A", "B"}}, {2603, {"C"}}, {2605, {"D"}}, {2700, {"E", "F"}}},
                {2600, 2601, 2603, 2605, 2700, 2701});
    Boxes boxes(db);
    // In front of 2603: it and the texts up to the next gap move up.
    EXPECT_EQ(db.commands.MoveText(2701, 2603, true), 2603);
    EXPECT_EQ(db.Firsts(), (std::vector<std::uint16_t>{2600, 2603, 2606, 2608}));
    EXPECT_EQ(db.refs.codes, (std::vector<std::uint16_t>{2600, 2601, 2606, 2608, 2603, 2604}));
    EXPECT_EQ(db.StringBytes(2604), fixtures::GoldStoredString("F"));
    // Before the first text: refused, nothing changes.
    EXPECT_EQ(db.commands.MoveText(2608, 100, true), 0);
    EXPECT_TRUE(boxes.Said(L"Cannot move a Text before the first Text!"));
    EXPECT_EQ(db.Firsts(), (std::vector<std::uint16_t>{2600, 2603, 2606, 2608}));
}

TEST(TextDatabaseCommands, CountersGoNegativeAtTheGameLimits) {
    std::vector<fixtures::FixtureText> many;
    for (int i = 0; i < 2002; ++i)
        many.push_back({std::uint16_t(20000 + 2 * i), {"t"}});
    Database db(many);
    EXPECT_EQ(db.commands.FreeHeaderEntries(), -1); // W7 Gold reads 2001 entries
    Database small(kTexts);
    EXPECT_EQ(small.commands.FreeHeaderEntries(), 2001 - 4);
    EXPECT_EQ(small.commands.FreeBytes(), 67108864LL - static_cast<long long>(small.store.GetTotalBytes()));
}

TEST(TextDatabaseCommands, DumpHoldsTheMarkAndEveryTextAndIsWrittenWhole) {
    Database db({{2600, {"Hi"}}, {2700, {"Yo"}}});
    const Bytes expected = {0xFF, 0xFE, 'H', 0,   'i', 0,    '\r', 0,    '\n', 0,    '\r', 0,    '\n',
                            0,    'Y',  0,   'o', 0,   '\r', 0,    '\n', 0,    '\r', 0,    '\n', 0};
    EXPECT_EQ(db.commands.DumpBytes(), expected);
    const std::string folder = fixtures::MakeTempFolder("text-dump");
    EXPECT_TRUE(db.commands.DumpToFile(folder + "/texts.txt"));
    Bytes written;
    ASSERT_TRUE(vl::ReadWholeFile(folder + "/texts.txt", written));
    EXPECT_EQ(written, expected);
    // A folder that does not exist: reported, nothing claimed.
    Boxes boxes(db);
    EXPECT_FALSE(db.commands.DumpToFile(folder + "/missing/texts.txt"));
    EXPECT_TRUE(boxes.Said(L"The texts could not be written to"));
}

TEST(TextDatabaseCommands, SearchFindsStringsCodesAndSizes) {
    Database db({{2600, {"Apple", "Pear", "apple pie"}}, {2605, {"Plum", "Peach"}}, {2700, {"Cherry"}}});
    const std::vector<std::uint16_t> shown = {2600, 2605, 2700};
    struct Case {
        const wchar_t* search;
        bool caseSensitive;
        int direction;
        TextSearchPlace from;
        TextSearchHit expected;
    };
    const std::vector<Case> cases = {
        {L"apple", false, 0, {}, {true, 0, 0, 0}},
        {L"apple", true, 0, {}, {true, 0, 2, 0}},
        {L"apple", false, 1, {0, -1}, {true, 0, 2, 0}}, // Next from a text item starts at its second string
        {L"pie", false, -1, {2, -1}, {true, 0, 2, 6}},  // Previous from a text item: the text before
        {L"each", false, 1, {1, 0}, {true, 1, 1, 1}},
        {L"#code#2606", false, 0, {}, {true, 1, -1, -1}}, // the text item, not the string
        {L"#Size#7", false, 1, {0, 1}, {true, 2, -1, -1}},
        {L"#Size#7", false, -1, {2, -1}, {false, -1, -1, -1}},
        {L"melon", false, 0, {}, {false, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        TextSearchHit hit =
            FindTextInDatabase(db.store, 0, shown, c.search, c.caseSensitive, c.direction, c.from);
        EXPECT_EQ(hit.found, c.expected.found) << std::string(c.search, c.search + wcslen(c.search));
        EXPECT_EQ(hit.text, c.expected.text) << hit.found;
        EXPECT_EQ(hit.string, c.expected.string);
        EXPECT_EQ(hit.position, c.expected.position);
    }
}

TEST(TextDatabaseCommands, MetaSymbolsAndSeparators) {
    EXPECT_EQ(FormatNumberBasedSymbol(7), L"{$007$}");
    EXPECT_EQ(RemoveStringSeparators(L"a{^^^}b{^^^}{^^^}c"), L"a b  c");
    int separators = 0;
    for (const MetaSymbolEntry& entry : GetMetaSymbolMenu())
        separators += entry.command == 0;
    EXPECT_EQ(separators, 2);
}

// ---- Optimising ----

namespace {
std::vector<W7MessageHeaderEntry> Entries(const CW7TextStore& store) {
    std::vector<W7MessageHeaderEntry> entries;
    store.RepackTexts(entries);
    return entries;
}
} // namespace

TEST(TextOptimizer, MovesAFittingTextInFrontOfACrossingOne) {
    // 1000 bytes, then two strings of 50 bytes whose second starts in the next block (an index entry of its
    // own), then 24 bytes that would fill the first block.
    const std::string chunk(124, 'x');
    const std::string half(49, 'b');
    Database db({{2600, {chunk, chunk, chunk, chunk, chunk, chunk, chunk, chunk}},
                 {2610, {half, half}},
                 {2620, {std::string(23, 'c')}}},
                {2610, 2620, 3333});
    EXPECT_EQ(Entries(db.store).size(), 4u);
    CTextOptimizer optimizer(db.store);
    optimizer.Start();
    EXPECT_EQ(db.refs.codes[2], kInvalidTextCode); // a reference to no text becomes invalid first
    while (optimizer.Step()) {
    }
    EXPECT_EQ(db.Firsts(), (std::vector<std::uint16_t>{2600, 2609, 2611}));
    EXPECT_EQ(db.refs.codes, (std::vector<std::uint16_t>{2611, 2609, kInvalidTextCode}));
    EXPECT_EQ(db.StringBytes(2612), fixtures::GoldStoredString(half));
    EXPECT_EQ(Entries(db.store).size(), 3u);
}

TEST(TextOptimizer, SkipsTextsThatMayNotMove) {
    // Behind the crossing text: one that would fill the block (24 bytes) and a larger other one (20
    // bytes), both pinned by events, then a small one (10 bytes) that may move.
    const std::string chunk(124, 'x');
    const std::string half(49, 'b');
    Database db({{2600, {chunk, chunk, chunk, chunk, chunk, chunk, chunk, chunk}},
                 {2610, {half, half}},
                 {2620, {std::string(23, 'c')}},
                 {2630, {std::string(19, 'e')}},
                 {2640, {std::string(9, 'd')}}});
    db.refs.pinned = {2620, 2630};
    CTextOptimizer optimizer(db.store);
    optimizer.Start();
    optimizer.Step();
    EXPECT_EQ(db.Firsts(), (std::vector<std::uint16_t>{2600, 2609, 2611, 2620, 2630}));
    EXPECT_EQ(db.StringBytes(2609), fixtures::GoldStoredString(std::string(9, 'd')));
}

TEST(TextOptimizer, LeavesAGoodDatabaseAloneAndStopsBetweenTexts) {
    Database good({{2600, {"a"}}, {2610, {"b"}}}, {2600, 5000});
    CTextOptimizer optimizer(good.store);
    optimizer.Start();
    while (optimizer.Step()) {
    }
    EXPECT_EQ(good.Firsts(), (std::vector<std::uint16_t>{2600, 2610}));
    EXPECT_EQ(good.refs.codes, (std::vector<std::uint16_t>{2600, kInvalidTextCode}));

    // A code where no text may be inserted keeps the crossing text as it is.
    const std::string chunk(124, 'x');
    Database blocked({{2600, {chunk, chunk, chunk, chunk, chunk, chunk, chunk, chunk}},
                      {2610, {std::string(99, 'b')}},
                      {2620, {std::string(23, 'c')}}});
    blocked.refs.blockedInserts = {2609};
    CTextOptimizer stopped(blocked.store);
    stopped.Start();
    EXPECT_EQ(stopped.Total(), 3);
    stopped.Step();
    EXPECT_EQ(stopped.Position(), 2);
    EXPECT_EQ(blocked.Firsts(), (std::vector<std::uint16_t>{2600, 2610, 2620}));
}

// A store left empty because its files could not be loaded: the records still name texts that are in the
// files, so no reference is turned invalid.
TEST(TextOptimizer, LeavesTheReferencesAloneWhenTheStoreHoldsNoTexts) {
    Database db({{2600, {"a"}}}, {2600, 2610, 5000});
    std::wstring error;
    EXPECT_FALSE(db.store.Load(GameKind::W7Gold, {1, 0, 0}, {}, error)) << "an index cut short";
    ASSERT_TRUE(db.store.Groups().empty());
    CTextOptimizer optimizer(db.store);
    optimizer.Start();
    while (optimizer.Step()) {
    }
    EXPECT_EQ(db.refs.codes, (std::vector<std::uint16_t>{2600, 2610, 5000}));
    EXPECT_FALSE(db.store.IsDirty());
}

TEST(TextOptimizer, EveryReferenceNamesTheSameBytesAfterwards) {
    std::mt19937 random(29);
    for (int round = 0; round < 40; ++round) {
        std::vector<fixtures::FixtureText> texts;
        int code = 2600;
        const int count = 3 + int(random() % 12);
        for (int t = 0; t < count; ++t) {
            fixtures::FixtureText text{std::uint16_t(code), {}};
            const int strings = 1 + int(random() % 4);
            for (int s = 0; s < strings; ++s)
                text.strings.push_back(std::string(1 + random() % 120, char('a' + (t + s) % 26)) +
                                       std::to_string(t * 10 + s));
            code += strings + 1 + int(random() % 3);
            texts.push_back(text);
        }
        Database db(texts);
        std::vector<Bytes> named;
        for (int r = 0; r < 30; ++r) {
            const fixtures::FixtureText& t = texts[random() % texts.size()];
            const std::uint16_t ref = std::uint16_t(t.first + random() % t.strings.size());
            db.refs.codes.push_back(ref);
            named.push_back(db.StringBytes(ref));
        }
        CTextOptimizer optimizer(db.store);
        optimizer.Start();
        while (optimizer.Step()) {
        }
        for (std::size_t r = 0; r < named.size(); ++r)
            EXPECT_EQ(db.StringBytes(db.refs.codes[r]), named[r]) << "round " << round << " reference " << r;
    }
}
