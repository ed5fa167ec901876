// The script page's rules on the demo W8 game: the tree's nodes, selections, speech paths, the sound
// check and the quote text files.

#include "w8/npc/NpcScriptPageController.h"

#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W8NpcScriptFixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::BuildNsf;
using Sel = NpcScriptSelection::Kind;

// One script page on its own demo game, with a temporary folder for quote files. The data member
// has to come before page, because members are initialized in the order of declaration and page is
// built from *data.
struct Page {
    std::unique_ptr<CGameData> data;
    CNpcScriptPageController page;
    std::string folder;
    Page(const std::string& name, int kind, const wchar_t* script)
        : data(fixtures::OpenDemoGameStore(name, fixtures::DemoGame::W8)), page(*data, kind),
          folder(fixtures::MakeTempFolder(name + "-files")) {
        page.SetScriptName(script);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is reported here and the test goes on.
        EXPECT_TRUE(page.Refresh()) << vl::WideToUtf8(page.Error());
    }
    std::filesystem::path File(const char* name) const { return std::filesystem::path(folder) / name; }
};

// Encodes the text as UTF-16 with the low byte first, after the mark FF FE. Without the mark it
// makes the file that the import has to refuse.
fixtures::Bytes Utf16File(const std::u16string& text, bool bom = true) {
    fixtures::Bytes bytes;
    if (bom)
        bytes = {0xFF, 0xFE};
    for (char16_t c : text) {
        bytes.push_back(std::uint8_t(c));
        bytes.push_back(std::uint8_t(c >> 8));
    }
    return bytes;
}

// Finds the first node with this image and data, or -1. The same data can occur under several
// blocks, so parentData narrows the search to one parent; -2 accepts any parent, even none.
int FindNode(const std::vector<NpcScriptNode>& nodes, int image, int data, int parentData = -2) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].image == image && nodes[i].data == data &&
            (parentData == -2 ||
             (nodes[i].parent >= 0 && nodes[std::size_t(nodes[i].parent)].data == parentData)))
            return int(i);
    return -1;
}

TEST(NpcScriptPageController, TreeNodesFiltersAndSelections) {
    Page p("w8-nsf-page-tree", kNpcScriptNpc, L"Ode");
    std::vector<NpcScriptNode> nodes = p.page.BuildNodes({});
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].text, L"NPC_ODE");
    EXPECT_EQ(nodes[1].text, L"[0] (First Greeting)");
    EXPECT_EQ(nodes[2].text, L"Mind the water, stranger.");
    // A command's image is the base plus its code, so code 7 is looked for here and the fact jump
    // below is found with code 3.
    EXPECT_EQ(nodes[4].image, kNodeCommandBase + 7);
    int factJump = FindNode(nodes, kNodeCommandBase + 3, 0, 2);
    ASSERT_GE(factJump, 0);
    EXPECT_EQ(nodes[std::size_t(factJump) + 1].image, kNodeEntry) << "a fact jump shows its conditions";
    EXPECT_EQ(nodes.back().text, L"[530] (Bye)");
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](auto& n) { return n.image == kNodeSound; }), 31);

    // With only the quotes shown, block 2, which starts with a command, disappears. Block 3 keeps
    // its own number, so a node's data and not its row tells which block it is.
    std::vector<NpcScriptNode> quotesOnly = p.page.BuildNodes({false, false, true});
    EXPECT_EQ(FindNode(quotesOnly, kNodeBlock, 2), -1);
    EXPECT_NE(FindNode(quotesOnly, kNodeBlock, 3), -1) << "hidden blocks leave gaps in the numbering";

    struct Case {
        int node;
        Sel kind;
        int block;
        int position;
        bool play;
        bool addCommand;
    };
    const Case cases[] = {
        {0, Sel::Script, -1, -1, false, false},
        {FindNode(nodes, kNodeBlock, 1), Sel::Block, 1, -1, true, true},
        {FindNode(nodes, kNodePhrase, 1, 0), Sel::Phrase, 0, 1, true, false},
        {FindNode(nodes, kNodeCommandBase + 9, 0, 1), Sel::Command, 1, 0, false, true},
        {factJump + 1, Sel::Entry, 2, 0, false, false},
        {FindNode(nodes, kNodeSound, 505), Sel::Sound, 505, 0, true, false},
        {FindNode(nodes, kNodeSoundsRoot, 0), Sel::None, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        // Resolve needs only the nodes and a row. A block has position -1, a phrase or command
        // gives its block and its place in it, and a sound puts its quote number into block.
        NpcScriptSelection s = CNpcScriptPageController::Resolve(nodes, c.node);
        EXPECT_EQ(s.kind, c.kind) << c.node;
        EXPECT_EQ(s.block, c.block) << c.node;
        EXPECT_EQ(s.position, c.position) << c.node;
        EXPECT_EQ(CNpcScriptPageController::ButtonsFor(s).play, c.play) << c.node;
        EXPECT_EQ(CNpcScriptPageController::ButtonsFor(s).addCommand, c.addCommand) << c.node;
    }
}

TEST(NpcScriptPageController, SpeechPathsAndTheSoundCheck) {
    Page p("w8-nsf-page-sounds", kNpcScriptNpc, L"Ode");
    EXPECT_EQ(p.page.SpeechPath({Sel::Block, 1, -1}), L"npcs\\NPC_ODE\\NPC_ODE_001.mp3")
        << "the first phrase";
    // The block number is padded to three digits. The first phrase has no letter and the second
    // gets an a, so phrase 1 of block 0 is 000a.
    EXPECT_EQ(p.page.SpeechPath({Sel::Phrase, 0, 1}), L"npcs\\NPC_ODE\\NPC_ODE_000a.mp3");
    EXPECT_EQ(p.page.SpeechPath({Sel::Phrase, 3, 0}), L"") << "EMPTY has no sound";
    EXPECT_EQ(p.page.SpeechPath({Sel::Block, 2, -1}), L"") << "a block that starts with a command";
    EXPECT_EQ(p.page.SpeechPath({Sel::Sound, 512, 0}), L"npcs\\NPC_ODE\\NPC_ODE_512.mp3");

    // Give every quote but one its sound as a loose file.
    CW8GameStore& store = *p.data->GetW8Store();
    // Covers both phrases of block 0 and the one of block 1. ResolveLoosePath tells where the
    // store looks for a loose file.
    for (const wchar_t* name : {L"NPC_ODE_000.mp3", L"NPC_ODE_000a.mp3", L"NPC_ODE_001.mp3"}) {
        std::filesystem::path path;
        ASSERT_TRUE(store.ResolveLoosePath(std::wstring(L"npcs\\NPC_ODE\\") + name,
                                           CW8GameStore::kSoundArchive, path));
        fixtures::WriteFile(path.string(), fixtures::Bytes{0xFF, 0xFB, 0x90, 0xC4});
    }
    // The missing one is phrase 1 of block 3, hence the letter a. Phrase 0 of that block is EMPTY
    // and needs no sound, so it is not reported.
    EXPECT_EQ(p.page.CheckSounds(),
              L"Quote 1 in Script Block 3 lacks its sound file 'npcs\\NPC_ODE\\NPC_ODE_003a.mp3'\n");
    std::filesystem::path last;
    ASSERT_TRUE(
        store.ResolveLoosePath(L"npcs\\NPC_ODE\\NPC_ODE_003a.mp3", CW8GameStore::kSoundArchive, last));
    fixtures::WriteFile(last.string(), fixtures::Bytes{0xFF, 0xFB, 0x90, 0xC4});
    EXPECT_EQ(p.page.CheckSounds(), L"All quotes have their sound files.");
}

TEST(NpcScriptPageController, ExportUsesTheRealBlockNumbersAndQuotesRoundTrip) {
    Page p("w8-nsf-page-export", kNpcScriptVoc, L"Vey");
    ASSERT_TRUE(
        p.page.Script().LoadBytes(BuildNsf({{{}, {fixtures::Bare(8)}}, {{"Hm.", "Two\r\nlines"}, {}}})));
    std::wstring error;
    ASSERT_TRUE(p.page.ExportQuotes(p.File("quotes.txt"), error)) << vl::WideToUtf8(error);
    // Block 0 has only a command and is left out, yet the next one is still written as 0001.
    // Import depends on that number to find the block again. An empty line follows each quote, and
    // one more closes the block.
    EXPECT_EQ(fixtures::ReadFile(p.File("quotes.txt").string()),
              Utf16File(u"-----BBLLOOCCKK0001\r\nqquuoottee0000\r\nHm.\r\nqquuoottee__eenndd\r\n\r\n"
                        u"qquuoottee0001\r\nTwo\r\nlines\r\nqquuoottee__eenndd\r\n\r\n\r\n"));
    // Change both phrases, import the file back: the texts, line break included, come back.
    ASSERT_TRUE(p.page.Script().ModifyPhrase(1, 0, L"x"));
    ASSERT_TRUE(p.page.Script().ModifyPhrase(1, 1, L"y"));
    EXPECT_EQ(p.page.ImportQuotes(p.File("quotes.txt")), CNpcScriptPageController::ImportResult::Done);
    W8NpcScriptBlock block;
    ASSERT_TRUE(p.page.Script().GetBlock(1, block));
    // The line break inside the second phrase must not end the quote early; only the end keyword
    // does.
    EXPECT_EQ(block.phrases, (std::vector<std::wstring>{L"Hm.", L"Two\r\nlines"}));
}

TEST(NpcScriptPageController, ImportRefusesBadFilesAndLeavesUnknownQuotesAlone) {
    Page p("w8-nsf-page-import", kNpcScriptVoc, L"Vey");
    using R = CNpcScriptPageController::ImportResult;
    struct Case {
        const char* what;
        fixtures::Bytes file;
        R result;
        // The phrases of block 0 after the import, which show how much of a refused file was
        // already taken over.
        std::vector<std::wstring> block0;
    };
    // A file without the mark or without a block changes nothing. Quote 5 and block 9 do not exist
    // in the script and are skipped, and the import still counts as done. In the last case the
    // first quote was complete, so it stays replaced although the second has no end.
    const Case cases[] = {
        {"no byte-order mark",
         Utf16File(u"-----BBLLOOCCKK0000\r\n", false),
         R::NoByteOrderMark,
         {L"Hm.", L"Ah!"}},
        {"no block keyword",
         Utf16File(u"qquuoottee0000\r\nX\r\nqquuoottee__eenndd\r\n"),
         R::NoBlock,
         {L"Hm.", L"Ah!"}},
        {"keywords in any case, an empty line before the text, unknown quotes skipped",
         Utf16File(u"-----bbllooccKK0000\r\nQQUUOOTTEE0001\r\n\r\nNew\r\nqquuoottee__eenndd\r\n"
                   u"qquuoottee0005\r\nNone\r\nqquuoottee__eenndd\r\n-----BBLLOOCCKK0009\r\n"),
         R::Done,
         {L"Hm.", L"New"}},
        {"a missing end keeps what was replaced before",
         Utf16File(u"-----BBLLOOCCKK0000\r\nqquuoottee0000\r\nFirst\r\nqquuoottee__eenndd\r\n"
                   u"qquuoottee0001\r\nSecond\r\n"),
         R::NoQuoteEnd,
         {L"First", L"Ah!"}},
    };
    for (const Case& c : cases) {
        // Import changes the loaded script, so each case starts from the stored one. Otherwise the
        // text New from the third case would still be there in the fourth, which expects Ah!.
        ASSERT_TRUE(p.page.Reload());
        fixtures::WriteFile(p.File("in.txt").string(), c.file);
        EXPECT_EQ(p.page.ImportQuotes(p.File("in.txt")), c.result) << c.what;
        W8NpcScriptBlock block;
        ASSERT_TRUE(p.page.Script().GetBlock(0, block));
        EXPECT_EQ(block.phrases, c.block0) << c.what;
    }
    // A file that cannot be opened has its own result, apart from the ones for a file with the
    // wrong content.
    EXPECT_EQ(p.page.ImportQuotes(p.File("missing.txt")), R::Unreadable);
}

} // namespace
