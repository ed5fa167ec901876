// The NPC script file: load checks, edits compared byte for byte with scripts built from the layout,
// the format's limits, list markers, names and saving.

#include "w8/npc/W8NpcScript.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W8NpcScriptFixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bare;
using fixtures::BuildNsf;
using fixtures::NsfBlock;
using fixtures::NsfCommand;

// Uses EXPECT because ASSERT needs a function returning void. After a failed load the test is
// marked failed, but the caller still receives the script, unloaded.
W8NpcScript Loaded(const fixtures::Bytes& bytes) {
    W8NpcScript script;
    EXPECT_TRUE(script.LoadBytes(bytes)) << script.Error();
    return script;
}

// The three blocks cover both lists filled, both empty, and phrases alone. An entry is value, text
// marker, text. The damage cases below patch fixed offsets in block 0, so a change to its phrases
// can move the bytes they aim at.
const std::vector<NsfBlock> kSample = {
    {{"Hello.", "Bye."}, {{7, 2, 5, 10, -1, {}}, {4, 0, 0, 0, -1, {{0, 100, "FERRY"}, {0, 101, "COIN"}}}}},
    {{}, {}},
    {{"Only."}, {}},
};

TEST(W8NpcScript, ReadsBlocksPhrasesCommandsAndEntries) {
    W8NpcScript script = Loaded(BuildNsf(kSample));
    ASSERT_EQ(script.GetBlockCount(), 3);
    W8NpcScriptBlock block;
    ASSERT_TRUE(script.GetBlock(0, block));
    EXPECT_EQ(block.phrases, (std::vector<std::wstring>{L"Hello.", L"Bye."}));
    ASSERT_EQ(block.commands.size(), 2u);
    EXPECT_EQ(block.commands[0].code, 7);
    EXPECT_EQ(block.commands[0].param, 10);
    EXPECT_EQ(block.commands[1].entries[1].text, L"COIN");
    EXPECT_EQ(block.commands[1].entries[1].textMarker, 101);
    ASSERT_TRUE(script.GetBlock(2, block));
    EXPECT_EQ(block.phrases, std::vector<std::wstring>{L"Only."});
    ASSERT_TRUE(script.GetBlock(1, block)) << "walking back rewinds";
    EXPECT_TRUE(block.phrases.empty());
    // Valid indexes run from 0 to the block count less one, so 3 is the first to be refused.
    EXPECT_FALSE(script.GetBlock(3, block));
    EXPECT_EQ(script.Bytes(), BuildNsf(kSample)) << "unedited bytes stay as read";
}

TEST(W8NpcScript, RefusesDamagedScriptsNamingThePlace) {
    fixtures::Bytes good = BuildNsf(kSample);
    struct Case {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        const wchar_t* says;
    };
    // Offsets count from the 14 byte header, where block 0 starts (0xE). Within the block the
    // command count is at 9, the repeated phrase count is the single byte at 12, and the first
    // phrase's length follows at 13. Numbers are little-endian and signed: 00 80 reads as -32768,
    // and FF 7F as 32767, far past the end of the data.
    const Case cases[] = {
        {"block count past the data", 4, {0x10, 0, 0, 0}, L"claims 16 blocks"},
        {"negative block count", 4, {0xFF, 0xFF, 0xFF, 0xFF}, L"claims -1 blocks"},
        {"repeated phrase count differs", 14 + 12, {3}, L"block 0 at 0xE counts 2 phrases, then 3"},
        {"negative command count", 14 + 9, {0x00, 0x80}, L"command count of -32768"},
        {"phrase length past the end", 14 + 13, {0xFF, 0x7F}, L"block 0 of 3: block 0: a phrase"},
        {"negative phrase length", 14 + 13, {0x00, 0x80}, L"length of -32768"},
    };
    for (const Case& c : cases) {
        // Each case patches a fresh copy, so the damage of one case can't hide that of the next.
        fixtures::Bytes bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + std::ptrdiff_t(c.at));
        W8NpcScript script;
        EXPECT_FALSE(script.LoadBytes(bytes)) << c.what;
        EXPECT_NE(script.Error().find(c.says), std::wstring::npos)
            << c.what << ": " << vl::WideToUtf8(script.Error());
        EXPECT_FALSE(script.IsLoaded()) << c.what;
    }
    // Tries each shorter length, from no bytes to one byte missing. The sample has nothing after
    // its last block, so every cut removes something the loader needs. A script that failed to
    // load also refuses edits, with -1 in place of a block index.
    for (std::size_t size = 0; size < good.size(); ++size) {
        W8NpcScript script;
        EXPECT_FALSE(script.LoadBytes(fixtures::Bytes(good.begin(), good.begin() + std::ptrdiff_t(size))))
            << "cut at " << size;
        EXPECT_EQ(script.AddBlock(), -1);
    }
}

TEST(W8NpcScript, EditsGiveTheBytesOfTheEditedScript) {
    using Edit = std::function<bool(W8NpcScript&)>;
    NsfCommand give{9, 4, 0, 0, -1, {}};
    NsfCommand phrases{19, 0, 0, 0, -1, {{0, 100, "HELLO"}, {3, 0, ""}}};
    W8NpcScriptCommand giveCommand{9, 4, 0, 0, 0, {}};
    // The markers given here, 0 and 7, differ on purpose from the 100 and 0 in the expected bytes:
    // the script sets an entry's marker from whether its text is empty and ignores the caller's.
    // The value 3 is kept.
    W8NpcScriptCommand phrasesCommand{19, 0, 0, 0, 0, {{0, 0, L"HELLO"}, {3, 7, L""}}};
    struct Case {
        const char* what;
        std::vector<NsfBlock> before;
        Edit edit;
        std::vector<NsfBlock> after;
    };
    // An insert position names the item to insert after, and -1 means the front: inserting B at 0
    // into A, C gives A, B, C. List markers not spelled out are 100 over a filled list and 0 over
    // an empty one, so the lone 100 in the case without clearing is a marker left over an empty
    // list.
    const Case cases[] = {
        {"first phrase of an empty block writes the repeated count",
         {{{}, {}}},
         [](W8NpcScript& s) { return s.InsertPhrase(0, -1, L"Hi"); },
         {{{"Hi"}, {}}}},
        {"phrase after the first",
         {{{"A", "C"}, {}}},
         [](W8NpcScript& s) { return s.InsertPhrase(0, 0, L"B"); },
         {{{"A", "B", "C"}, {}}}},
        {"deleting the only phrase drops the repeated count and the marker",
         {{{"Hi"}, {Bare(8)}}},
         [](W8NpcScript& s) { return s.DeletePhrase(0, 0, true); },
         {{{}, {Bare(8)}}}},
        {"deleting without clearing keeps the marker",
         {{{"Hi"}, {}}},
         [](W8NpcScript& s) { return s.DeletePhrase(0, 0, false); },
         {{{}, {}, 100}}},
        {"modify keeps the place",
         {{{"A", "B", "C"}, {Bare(8)}}},
         [](W8NpcScript& s) { return s.ModifyPhrase(0, 1, L"Longer"); },
         {{{"A", "Longer", "C"}, {Bare(8)}}}},
        {"command into a block with phrases",
         {{{"A"}, {}}, {{"B"}, {}}},
         [&](W8NpcScript& s) { return s.InsertCommand(0, -1, giveCommand); },
         {{{"A"}, {give}}, {{"B"}, {}}}},
        {"command with entries after another; empty texts get no marker",
         {{{}, {give}}},
         [&](W8NpcScript& s) { return s.InsertCommand(0, 0, phrasesCommand); },
         {{{}, {give, phrases}}}},
        {"replace in place",
         {{{}, {give, Bare(8)}}},
         [&](W8NpcScript& s) { return s.ReplaceCommand(0, 0, phrasesCommand); },
         {{{}, {phrases, Bare(8)}}}},
        {"delete the last command and its marker",
         {{{"A"}, {give}}},
         [](W8NpcScript& s) { return s.DeleteCommand(0, 0, true); },
         {{{"A"}, {}}}},
        {"a new block is twelve zero bytes after the last",
         {{{"A"}, {}}},
         [](W8NpcScript& s) { return s.AddBlock() == 1; },
         {{{"A"}, {}}, {{}, {}}}},
        {"the bottom flag",
         {{{}, {}}, {{}, {}}},
         [](W8NpcScript& s) { return s.ToggleShowQuotesAtBottom(1); },
         {{{}, {}}, {{}, {}, -1, -1, true}}},
    };
    for (const Case& c : cases) {
        W8NpcScript script = Loaded(BuildNsf(c.before));
        ASSERT_TRUE(c.edit(script)) << c.what << ": " << vl::WideToUtf8(script.Error());
        // Comparing whole files also catches a neighbouring block or a count that moved wrongly,
        // which reading back the edited item would miss.
        EXPECT_EQ(script.Bytes(), BuildNsf(c.after)) << c.what;
        EXPECT_TRUE(script.IsModified()) << c.what;
        // Loading the result again runs the load checks on it, so an edit can't leave bytes that
        // the class itself would refuse.
        W8NpcScript reread;
        EXPECT_TRUE(reread.LoadBytes(script.Bytes())) << c.what;
    }
}

TEST(W8NpcScript, BytesAfterTheBlocksStayAfterANewBlock) {
    fixtures::Bytes bytes = BuildNsf({{{"A"}, {}}});
    // This byte belongs to no block, yet the loader accepts it. The new block must therefore go in
    // at the end of the last block and not at the end of the buffer, or the next load would read
    // 0xEE as the start of block 1.
    bytes.push_back(0xEE);
    W8NpcScript script = Loaded(bytes);
    ASSERT_EQ(script.AddBlock(), 1);
    fixtures::Bytes expected = BuildNsf({{{"A"}, {}}, {{}, {}}});
    expected.push_back(0xEE);
    EXPECT_EQ(script.Bytes(), expected);
}

TEST(W8NpcScript, RefusesEditsPastTheLimitsBeforeMovingBytes) {
    // Starts one below the limit, so the first insert fills the list to 255 and the second must
    // fail. The phrase count is stored in one byte, and a 256th phrase would wrap it to 0.
    std::vector<std::string> many(W8NpcScript::kMaxPhrases - 1, "x");
    W8NpcScript script = Loaded(BuildNsf({{many, {}}}));
    EXPECT_TRUE(script.InsertPhrase(0, -1, L"255th"));
    fixtures::Bytes full = script.Bytes();
    EXPECT_FALSE(script.InsertPhrase(0, -1, L"256th"));
    EXPECT_EQ(script.Bytes(), full);

    W8NpcScript texts = Loaded(BuildNsf({{{"A"}, {}}}));
    // The text limit is inclusive: exactly kMaxTextLength characters pass, one more is refused.
    EXPECT_TRUE(texts.ModifyPhrase(0, 0, std::wstring(W8NpcScript::kMaxTextLength, L'a')));
    fixtures::Bytes longest = texts.Bytes();
    EXPECT_FALSE(texts.ModifyPhrase(0, 0, std::wstring(W8NpcScript::kMaxTextLength + 1, L'a')));
    EXPECT_FALSE(texts.InsertPhrase(0, 0, std::wstring(W8NpcScript::kMaxTextLength + 1, L'a')));
    EXPECT_EQ(texts.Bytes(), longest);

    // 255 entries are the most a command may hold; the 256th makes both insert and replace fail.
    W8NpcScriptCommand command{4, 0, 0, 0, 0, std::vector<W8NpcScriptEntry>(255, {0, 0, L"P"})};
    EXPECT_TRUE(texts.InsertCommand(0, -1, command));
    fixtures::Bytes withCommand = texts.Bytes();
    command.entries.push_back({0, 0, L"P"});
    EXPECT_FALSE(texts.InsertCommand(0, -1, command));
    EXPECT_FALSE(texts.ReplaceCommand(0, 0, command));
    // Entry texts obey the same inclusive limit as phrases, so this one is refused and the next,
    // one character shorter, is taken.
    command.entries = {{0, 0, std::wstring(W8NpcScript::kMaxTextLength + 1, L'q')}};
    EXPECT_FALSE(texts.ReplaceCommand(0, 0, command));
    command.entries = {{0, 0, std::wstring(W8NpcScript::kMaxTextLength, L'q')}};
    EXPECT_TRUE(texts.ReplaceCommand(0, 0, command));
    // Indexes past the end are refused as well: block 0 has one phrase, so index 1 is out of
    // range, and there is no block 1.
    EXPECT_FALSE(texts.DeletePhrase(0, 1, true));
    EXPECT_FALSE(texts.DeleteCommand(1, 0, true));
    EXPECT_NE(texts.Bytes(), withCommand);
}

TEST(W8NpcScript, RenumbersOnlyInconsistentListMarkers) {
    // Consistent markers of 100 stay.
    W8NpcScript consistent = Loaded(BuildNsf({{{"A"}, {Bare(8)}}}));
    EXPECT_FALSE(consistent.HasBadListMarkers());
    // A zero marker over a phrase list, a marker over an empty command list: renumbered from the base.
    // A base whose numbering would reach 0 or run past 32 bits gives way to the game's own.
    struct Case {
        int base;
        int first;
    };
    // Each filled list takes the next number in steps of 128, while an empty list gets 0 and uses
    // up none. Three lists are filled here, so the last gets base + 256. From -256 that would be
    // 0, the mark of an empty list; from 0x7fffff00 it would be 0x80000000, past the signed range.
    // 0x7fffff00 - 128 ends at 0x7fffff80 and still fits.
    for (Case c : {Case{0, 3089168}, Case{5000, 5000}, Case{-256, 3089168}, Case{0x7fffff00, 3089168},
                   Case{0x7fffff80, 3089168}, Case{0x7fffff00 - 128, 0x7fffff00 - 128}}) {
        W8NpcScript script =
            Loaded(BuildNsf({{{"A"}, {Bare(8)}, 0, 100}, {{}, {}, 0, 7}, {{"B"}, {}}}, c.base));
        EXPECT_TRUE(script.HasBadListMarkers());
        script.FixListMarkers();
        EXPECT_FALSE(script.HasBadListMarkers()) << c.base;
        // The expected script keeps c.base even where the numbering started elsewhere: the repair
        // changes list markers and leaves the stored base alone.
        EXPECT_EQ(script.Bytes(), BuildNsf({{{"A"}, {Bare(8)}, c.first, c.first + 128},
                                            {{}, {}, 0, 0},
                                            {{"B"}, {}, c.first + 256, 0}},
                                           c.base));
    }
    // A negative base whose numbering stays clear of 0 is kept.
    W8NpcScript below = Loaded(BuildNsf({{{"A"}, {Bare(8)}, 0, 100}, {{"B"}, {}}}, -1000));
    // Three filled lists give -1000, -872 and -744, none of them 0.
    below.FixListMarkers();
    W8NpcScriptBlock first, second;
    ASSERT_TRUE(below.GetBlock(0, first) && below.GetBlock(1, second));
    EXPECT_EQ(first.phraseListMarker, -1000);
    EXPECT_EQ(first.commandListMarker, -872);
    EXPECT_EQ(second.phraseListMarker, -744);
}

TEST(W8NpcScript, NamesAndSpeechPaths) {
    W8NpcScript script;
    script.SetKind(kNpcScriptRpc);
    ASSERT_TRUE(script.SetName(L"Foo"));
    EXPECT_EQ(script.GetArchivePath(), L"npc scripts\\RPC_FOO.nsf");
    // The block number is padded to three digits, and 2 adds the letter b, while 0 below adds no
    // letter. The kind picks both the folder, pcs or npcs, and the prefix.
    EXPECT_EQ(script.GetSpeechFilePath(3, 2), L"pcs\\RPC_FOO\\RPC_FOO_003b.mp3");
    script.SetKind(kNpcScriptNpc);
    ASSERT_TRUE(script.SetName(L"Foo"));
    EXPECT_EQ(script.GetSpeechFilePath(12, 0), L"npcs\\NPC_FOO\\NPC_FOO_012.mp3");
    // The name becomes part of a file path, so an empty name, a separator or a drive colon is
    // refused, and a refused name leaves the earlier one in place.
    for (const wchar_t* bad : {L"", L"..\\x", L"a/b", L"c:x"}) {
        EXPECT_FALSE(script.SetName(bad)) << vl::WideToUtf8(bad);
        EXPECT_EQ(script.GetShortName(), L"NPC_FOO");
    }
}

TEST(W8NpcScript, LoadsFromTheGameAndSavesAtomicallyAsALooseFile) {
    auto data = fixtures::OpenDemoGameStore("w8-nsf-save", fixtures::DemoGame::W8);
    CW8GameStore& store = *data->GetW8Store();
    W8NpcScript script(store.Settings().text);
    // The kind comes from the prefix of the file name whatever its case, and the short name is
    // turned to upper case.
    ASSERT_TRUE(script.LoadFromFileName(store, L"rpc_Vey", kW8ReadLooseFirst))
        << vl::WideToUtf8(script.Error());
    EXPECT_EQ(script.GetKind(), kNpcScriptRpc);
    EXPECT_EQ(script.GetShortName(), L"RPC_VEY");
    ASSERT_TRUE(script.InsertPhrase(2, -1, L"New."));
    ASSERT_TRUE(script.Save(store)) << vl::WideToUtf8(script.Error());
    EXPECT_FALSE(script.IsModified());

    W8NpcScript loose(store.Settings().text);
    // Load takes the name without its prefix, since the kind supplies it; "vey" leads to the file
    // just saved as RPC_VEY.
    ASSERT_TRUE(loose.Load(store, L"vey", kNpcScriptRpc, kW8ReadLoose));
    EXPECT_EQ(loose.Bytes(), script.Bytes());
    // Saved under another name: the copy is a file of its own.
    ASSERT_TRUE(loose.SetName(L"Vey2"));
    ASSERT_TRUE(loose.Save(store));
    W8NpcScript copy(store.Settings().text);
    EXPECT_TRUE(copy.Load(store, L"VEY2", kNpcScriptRpc, kW8ReadLoose));

    // No script name: no script and nothing to say; a name that leaves its folder is refused.
    W8NpcScript named(store.Settings().text);
    EXPECT_FALSE(named.Load(store, L"", kNpcScriptNpc, kW8ReadLooseFirst));
    EXPECT_EQ(named.Error(), L"");
    EXPECT_FALSE(named.Load(store, L"..\\..\\x", kNpcScriptNpc, kW8ReadLooseFirst));
    EXPECT_NE(named.Error(), L"");

    // A damaged loose file is refused and nothing can be saved over it.
    std::filesystem::path path;
    ASSERT_TRUE(store.ResolveLoosePath(L"npc scripts\\NPC_TANN.nsf", CW8GameStore::kDataArchive, path));
    fixtures::WriteFile(path.string(), fixtures::Bytes{1, 2, 3});
    W8NpcScript damaged(store.Settings().text);
    EXPECT_FALSE(damaged.Load(store, L"tann", kNpcScriptNpc, kW8ReadLooseFirst));
    EXPECT_NE(damaged.Error().find(L"shorter than the 14 bytes"), std::wstring::npos);
    // The failed load left nothing loaded, so Save has to refuse; writing here would replace the
    // user's file with an empty script.
    EXPECT_FALSE(damaged.Save(store));
    EXPECT_EQ(fixtures::ReadFile(path.string()), (fixtures::Bytes{1, 2, 3}));
}

} // namespace
