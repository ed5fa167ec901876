// The NPC script page and the command dialogs on the demo W8 game, driven by control id as a user would:
// the tree, adding and deleting quotes, commands and blocks, saving and discarding, exporting and
// importing quotes, and each command dialog's rows and OK.

#include "app/AppObjects.h"
#include "app/W8GameStore.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/W8NpcScriptFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/npc/windows/DlgW8EditNPC.h"
#include "w8/npc/windows/DlgW8ModifyNPCScriptJumpCommand.h"
#include "w8/npc/windows/DlgW8ModifyNPCScriptManyPhrasesCommand.h"
#include "w8/npc/windows/DlgW8ModifyNPCScriptSimpleCommand.h"
#include "w8/npc/windows/DlgW8ModifyScriptCondition.h"
#include "w8/npc/windows/DlgW8NPCScript.h"
#include "w8/npc/windows/DlgW8SelectPCQuote.h"
#include "w8/npc/windows/NpcScriptTab.h"
#include "w8/npc/windows/VariableLinkMenu.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace {

using fixtures::Choose;
using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::TextOf;
using Page = CDlgW8NPCScript;

// Drives the script page and the command dialogs and then checks the script or command they were
// working on. The page tests use ScriptGame, which puts the page into a plain frame with one
// script loaded, and find tree nodes by their image and data. The dialog tests load a script
// themselves, build a command context from it, prepare a new command and run the dialog modally on
// it; the command is read after the dialog has closed. Files are read again through a separate
// W8NpcScript, so a save is judged by what it wrote and not by what the page holds.
struct ScriptGame : browser_tests::VocabularyGame {
    // The frame is the page's parent and takes it along when destroyed, so the page is never
    // deleted separately.
    wxFrame* frame = nullptr;
    Page* page = nullptr;
    // The base class has loaded the game before the page is made, as the page is given its data.
    // The script name is set before RefreshPage, so that the refresh has a script to show.
    explicit ScriptGame(const std::string& name, int kind = kNpcScriptNpc, const wchar_t* script = L"Ode")
        : VocabularyGame(name, fixtures::DemoGame::W8) {
        frame = new wxFrame(nullptr, wxID_ANY, L"NPC Script", wxDefaultPosition, wxSize(760, 520));
        // The last argument is the block to select at first, here block 1.
        page = new Page(frame, *data, kind, 1);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        page->SetScriptName(script);
        page->RefreshPage();
        fixtures::PumpEvents(50);
    }
    ~ScriptGame() { frame->Destroy(); }
    // Returns a position in the page's node list, the same number that SelectNode takes, or -1 if
    // no node matches. The first match wins. Adding or deleting changes the list, so look a node
    // up again after each edit.
    int Find(int image, int dataValue) const {
        const auto& nodes = page->Nodes();
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].image == image && nodes[i].data == dataValue)
                return int(i);
        return -1;
    }
    // Hands out a copy, so changing it leaves the script alone. A wrong number fails the test and
    // gives an empty block.
    W8NpcScriptBlock Block(int i) {
        W8NpcScriptBlock block;
        EXPECT_TRUE(page->Page().Script().GetBlock(i, block));
        return block;
    }
};

// Works through one script in order: add and delete a quote, add a block, save, add another block,
// discard. Each step starts from the selection and the contents left by the one before, so steps
// cannot be moved freely.
TEST(NpcScriptPage, ShowsTheScriptAndEditsQuotesAndBlocks) {
    ScriptGame g("w8-nsf-window-page");
    wxTreeCtrl* tree = g.page->Tree();
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), L"[1] (Greeting)")
        << "the tab's block is selected once";
    // Nothing has changed yet, so there is nothing to save; a block is selected and not a quote,
    // so only adding a quote is possible.
    EXPECT_FALSE(IsDlgItemEnabled(g.page, Page::kIdcSave));
    EXPECT_TRUE(IsDlgItemEnabled(g.page, Page::kIdcAddQuote));
    EXPECT_FALSE(IsDlgItemEnabled(g.page, Page::kIdcDeleteQuote));
    EXPECT_FALSE(fixtures::SaveScreenshot(g.frame, "w8-npc-script-page").empty());

    // Add a quote after the block's first quote, through the quote editor.
    ASSERT_TRUE(g.page->SelectNode(g.Find(kNodePhrase, 0) + 0));
    // Supplies the text that a user would type, so no window opens for the quote.
    g.page->SetQuoteEditor([](wxWindow*, std::wstring& text) {
        text = L"A new line.";
        return true;
    });
    // In the node list a block is followed by its quotes, so one past block 1 is its first quote.
    ASSERT_TRUE(g.page->SelectNode(g.Find(kNodeBlock, 1) + 1)); // the block's only quote
    EXPECT_TRUE(Click(g.page, Page::kIdcAddQuote));
    // The new quote goes in after the selected one and becomes the selection itself, which is why
    // the Delete click below removes the new line and not the old one.
    EXPECT_EQ(g.Block(1).phrases, (std::vector<std::wstring>{L"Back again?", L"A new line."}));
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), L"A new line.");
    EXPECT_TRUE(IsDlgItemEnabled(g.page, Page::kIdcSave));
    EXPECT_TRUE(Click(g.page, Page::kIdcDeleteQuote));
    EXPECT_EQ(g.Block(1).phrases, std::vector<std::wstring>{L"Back again?"});

    // A new block, then the bottom flag from its menu command.
    int blocks = g.page->Page().Script().GetBlockCount();
    EXPECT_TRUE(Click(g.page, Page::kIdcAddBlock));
    EXPECT_EQ(g.page->Page().Script().GetBlockCount(), blocks + 1);
    // The menu command acts on the selected node, the block just added, and its effect is read
    // from that node's text.
    EXPECT_TRUE(g.page->RunCommand(Page::kCmdToggleBottom));
    EXPECT_NE(tree->GetItemText(tree->GetSelection()).ToStdWstring().find(L"Show Quotes at the Bottom"),
              std::wstring::npos);

    // Save writes the loose script; Discard reloads it.
    {
        // The script catches message boxes only while it exists, so the inner block limits it to
        // this one save.
        MessageBoxScript boxes;
        EXPECT_TRUE(Click(g.page, Page::kIdcSave));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"Script was successfully saved!");
    }
    W8NpcScript saved(g.data->GetW8Store()->Settings().text);
    // Reads loose files only. The game's packed copy cannot answer in their place, so a successful
    // load proves that the save wrote a file.
    ASSERT_TRUE(saved.Load(*g.data->GetW8Store(), L"ODE", kNpcScriptNpc, kW8ReadLoose));
    EXPECT_EQ(saved.GetBlockCount(), blocks + 1);
    // Adds one block more without saving it, so the reload below has something to drop.
    ASSERT_TRUE(g.page->SelectNode(g.Find(kNodeBlock, 0)));
    EXPECT_TRUE(Click(g.page, Page::kIdcAddBlock));
    EXPECT_TRUE(Click(g.page, Page::kIdcDiscard));
    // The count is the saved one, blocks + 1: Discard goes back to the last save and not to the
    // script as it was first opened.
    EXPECT_EQ(g.page->Page().Script().GetBlockCount(), blocks + 1);
    EXPECT_FALSE(IsDlgItemEnabled(g.page, Page::kIdcSave));
}

// Checks that hiding changes only the tree and that deleting a command changes the script itself.
TEST(NpcScriptPage, HidesBlocksAndDeletesCommands) {
    ScriptGame g("w8-nsf-window-filter");
    // Block 2 has no quotes and disappears, block 3 has some and stays. The second click switches
    // the filter off again, so the following search sees the full tree.
    Click(g.page, Page::kIdcHideWithoutQuotes);
    EXPECT_EQ(g.Find(kNodeBlock, 2), -1);
    EXPECT_NE(g.Find(kNodeBlock, 3), -1);
    Click(g.page, Page::kIdcHideWithoutQuotes);
    // A command's node carries its code in the image number, counted from kNodeCommandBase, so
    // this looks for a command with code 9.
    int give = g.Find(kNodeCommandBase + 9, 0);
    ASSERT_TRUE(g.page->SelectNode(give));
    EXPECT_TRUE(IsDlgItemEnabled(g.page, Page::kIdcModifyCommand));
    EXPECT_TRUE(Click(g.page, Page::kIdcDeleteCommand));
    // Of block 1's commands only the one with code 16 is left, so the selected command went and
    // its neighbour did not.
    ASSERT_EQ(g.Block(1).commands.size(), 1u);
    EXPECT_EQ(g.Block(1).commands[0].code, 16);
}

// Writes the quotes to a file, changes one in memory and imports the file, so the old text can
// only have come back from there. A second import reads a malformed file.
TEST(NpcScriptPage, ExportsAndImportsQuotes) {
    ScriptGame g("w8-nsf-window-quotes", kNpcScriptVoc, L"Vey");
    std::string file = fixtures::MakeTempFolder("w8-nsf-window-quotes-files") + "/quotes.txt";
    // Answers with the same path for export and import, ignoring which of the two asks.
    g.page->SetFileChooser([&](bool) { return vl::Utf8ToWide(file); });
    {
        MessageBoxScript boxes;
        EXPECT_TRUE(Click(g.page, Page::kIdcExport));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"Operation completed successfully.");
    }
    // Goes past the page straight to the script, so that block 0 differs from the exported file.
    ASSERT_TRUE(g.page->Page().Script().ModifyPhrase(0, 0, L"changed"));
    {
        MessageBoxScript boxes;
        EXPECT_TRUE(Click(g.page, Page::kIdcImport));
        ASSERT_EQ(boxes.shown.size(), 1u);
    }
    EXPECT_EQ(g.Block(0).phrases, (std::vector<std::wstring>{L"Hm.", L"Ah!"}));
    // Two dashes as 16-bit characters and nothing after them: too little to be a list of quotes.
    fixtures::WriteFile(file, fixtures::Bytes{'-', 0, '-', 0});
    {
        MessageBoxScript boxes;
        Click(g.page, Page::kIdcImport);
        // The failing import shows two boxes, and the refusal is the second; the successful one
        // above needed only one.
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].text, L"Operation failed.");
    }
}

// One dialog class serves many command codes and shows or hides rows to suit the code. Code 7
// needs an item row and no phrase, code 25 needs a phrase.
TEST(NpcScriptCommandDialogs, SimpleDialogShowsTheRowsOfItsCode) {
    browser_tests::VocabularyGame g("w8-nsf-window-simple", fixtures::DemoGame::W8);
    W8NpcScript script(g.data->GetW8Store()->Settings().text);
    ASSERT_TRUE(script.Load(*g.data->GetW8Store(), L"Ode", kNpcScriptNpc, kW8ReadLooseFirst));
    NpcCommandContext context = MakeNpcCommandContext(*g.data, script);
    // The dialog works on the command inside the plan, so the plan must live as long as the dialog
    // and holds the result afterwards.
    NpcCommandPlan plan = PrepareNewNpcScriptCommand(7, context);
    CDlgW8ModifyNPCScriptSimpleCommand dialog(plan.command, true, context);
    int result = fixtures::RunModal(dialog, [&]() {
        fixtures::PumpEvents(50);
        EXPECT_TRUE(IsDlgItemVisible(&dialog, CDlgW8ModifyNPCScriptSimpleCommand::kIdcItem));
        EXPECT_FALSE(IsDlgItemVisible(&dialog, CDlgW8ModifyNPCScriptSimpleCommand::kIdcPhrase));
        EXPECT_EQ(TextOf(&dialog, CDlgW8ModifyNPCScriptSimpleCommand::kIdcItemLabel), L"&Fact:");
        // Changing the action also changes what the second row means, so its label has to follow
        // at once.
        Choose(&dialog, CDlgW8ModifyNPCScriptSimpleCommand::kIdcAction, 3);
        EXPECT_EQ(TextOf(&dialog, CDlgW8ModifyNPCScriptSimpleCommand::kIdcModifierLabel), L"&Bit:");
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "w8-npc-script-simple-command").empty());
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    // With code 7, the action at position 3 is stored as param 13, so the position in the list is
    // not the stored value.
    EXPECT_EQ(plan.command.param, 13);

    NpcCommandPlan phrase = PrepareNewNpcScriptCommand(25, context);
    CDlgW8ModifyNPCScriptSimpleCommand phraseDialog(phrase.command, true, context);
    fixtures::RunModal(phraseDialog, [&]() {
        fixtures::PumpEvents(50);
        // A command that needs a phrase cannot be accepted without one; OK becomes available as
        // soon as text is typed.
        EXPECT_FALSE(IsDlgItemEnabled(&phraseDialog, vl::kIdcOk));
        fixtures::TypeText(&phraseDialog, CDlgW8ModifyNPCScriptSimpleCommand::kIdcPhrase, L"LENS");
        EXPECT_TRUE(IsDlgItemEnabled(&phraseDialog, vl::kIdcOk));
        Choose(&phraseDialog, CDlgW8ModifyNPCScriptSimpleCommand::kIdcAction, 1);
        Click(&phraseDialog, vl::kIdcCancel);
    });
    // The command came in with code 25. Cancelling sets the code to 0, which tells the caller to
    // add nothing, even though a phrase had been typed and an action chosen.
    EXPECT_EQ(phrase.command.code, 0) << "Cancel leaves nothing to add";
}

// Opens the windows that the simple dialog itself opens: the quote list, the location tree and the
// name box. Each watcher is set up before the click, because the click does not return until the
// inner window has closed.
TEST(NpcScriptCommandDialogs, SimpleDialogPicksAPcQuoteAndLinksAVariable) {
    browser_tests::VocabularyGame g("w8-nsf-window-pickers", fixtures::DemoGame::W8);
    // The pickers read the program's store and words, the levels named as the program names them.
    g.text.SetLevelNumberLookup(GetLevelGameNumber);
    // These pickers read program-wide pointers and not the context, so both must be set before any
    // picker opens.
    SetAppGameData(g.data.get());
    g_pTextHelper = &g.text;
    // Clears the pointers on every way out, an early return from an ASSERT included. It is
    // declared after the game and so destroyed before it, which means that the pointers are never
    // left aimed at a deleted game.
    struct Restore {
        ~Restore() {
            g_pTextHelper = nullptr;
            SetAppGameData(nullptr);
        }
    } restore;
    W8NpcScript script(g.data->GetW8Store()->Settings().text);
    ASSERT_TRUE(script.Load(*g.data->GetW8Store(), L"Ode", kNpcScriptNpc, kW8ReadLooseFirst));
    NpcCommandContext context = MakeNpcCommandContext(*g.data, script);
    using D = CDlgW8ModifyNPCScriptSimpleCommand;

    // A quote number past the list opens on quote 0; choosing quote 3 shows how every voice says it.
    NpcCommandPlan quote = PrepareNewNpcScriptCommand(24, context);
    // A number outside the list; the picker has to open on a valid row all the same.
    quote.command.id = 200;
    CDlgW8ModifyNPCScriptSimpleCommand quoteDialog(quote.command, true, context);
    fixtures::RunModal(quoteDialog, [&]() {
        fixtures::PumpEvents(50);
        ASSERT_TRUE(IsDlgItemEnabled(&quoteDialog, D::kIdcPickQuote));
        // The returned object has to stay in scope during the click, so keep it in a variable.
        auto picker = fixtures::WhenModal<CDlgW8SelectPCQuote>([](CDlgW8SelectPCQuote& p) {
            CExtListCtrl* quotes = p.GetQuotes();
            EXPECT_EQ(quotes->GetItemCount(), CDlgW8SelectPCQuote::kQuoteCount);
            EXPECT_EQ(quotes->GetFirstSelectedItem(), 0);
            quotes->SelectItem(3);
            p.ShowExamples();
            CExtListCtrl* examples = p.GetExamples();
            ASSERT_EQ(examples->GetItemCount(), 36);
            // Counts the voices by what they show for quote 3: one has the line and the other 35
            // have none, which together account for all 36 rows.
            int said = 0, missing = 0;
            for (int voice = 0; voice < 36; ++voice) {
                said += examples->GetItemText(voice, 3) == L"I smell trouble.";
                missing += examples->GetItemText(voice, 3) == L"<N/A>";
            }
            EXPECT_EQ(said, 1);
            EXPECT_EQ(missing, 35);
            EXPECT_FALSE(fixtures::SaveScreenshot(&p, "w8-select-pc-quote").empty());
            Click(&p, vl::kIdcOk);
        });
        Click(&quoteDialog, D::kIdcPickQuote);
        fixtures::PumpEvents(20);
        // Compares only the first 12 characters, up to the quote number, so the quote's own
        // wording does not matter here.
        EXPECT_EQ(TextOf(&quoteDialog, D::kIdcQuote).substr(0, 12), L"PC Quote '[3");
        Click(&quoteDialog, vl::kIdcOk);
    });
    // The choice has replaced the 200 that the command came in with.
    EXPECT_EQ(quote.command.id, 3);

    // A variable that a location already uses, then a new one typed in.
    NpcCommandPlan variable = PrepareNewNpcScriptCommand(35, context);
    CDlgW8ModifyNPCScriptSimpleCommand variableDialog(variable.command, true, context);
    fixtures::RunModal(variableDialog, [&]() {
        fixtures::PumpEvents(50);
        EXPECT_FALSE(IsDlgItemEnabled(&variableDialog, vl::kIdcOk));
        // The link button would open a popup menu and wait for the user; this answer takes the
        // menu's place.
        g.data->Services().testAnswers.variableLinkMenu = [] { return VariableLinkChoice::Existing; };
        {
            auto picker = fixtures::WhenModal<CDlgW8SelectLocationEntity>([](CDlgW8SelectLocationEntity& p) {
                wxTreeCtrl* tree = p.GetTree();
                wxTreeItemIdValue levels, names;
                const wxTreeItemId level = tree->GetFirstChild(tree->GetRootItem(), levels);
                ASSERT_TRUE(level.IsOk());
                // The level is opened before its children are searched, as the names are looked
                // for beneath it.
                p.ExpandLevel(0);
                wxTreeItemId found;
                // Goes through the level's entries by their text, since the position of "gate" in
                // the tree is not fixed by the test. If the name is missing, the invalid id ends
                // the script at the check that follows.
                for (wxTreeItemId item = tree->GetFirstChild(level, names); item.IsOk();
                     item = tree->GetNextChild(level, names))
                    if (tree->GetItemText(item) == L"gate")
                        found = item;
                ASSERT_TRUE(found.IsOk());
                tree->SelectItem(found);
                EXPECT_FALSE(fixtures::SaveScreenshot(&p, "w8-select-location-variable").empty());
                Click(&p, vl::kIdcOk);
            });
            Click(&variableDialog, D::kIdcVariableLink);
        }
        EXPECT_EQ(TextOf(&variableDialog, D::kIdcVariable), L"gate");
        EXPECT_TRUE(IsDlgItemEnabled(&variableDialog, vl::kIdcOk));
        // Switches the same button over to the other menu choice, which asks for a name.
        g.data->Services().testAnswers.variableLinkMenu = [] { return VariableLinkChoice::New; };
        {
            auto name = fixtures::WhenModal<CDlgModifyName>([](CDlgModifyName& d) {
                fixtures::TypeText(&d, CDlgModifyName::kIdcName, L"lamps_lit");
                Click(&d, vl::kIdcOk);
            });
            Click(&variableDialog, D::kIdcVariableLink);
        }
        // Takes the menu answer away again, so it does not outlast the part of the test that needs
        // it.
        g.data->Services().testAnswers.variableLinkMenu = {};
        EXPECT_EQ(TextOf(&variableDialog, D::kIdcVariable), L"lamps_lit");
        Click(&variableDialog, vl::kIdcOk);
    });
    // Still a single entry: the typed name replaced "gate" and was not added beside it.
    ASSERT_EQ(variable.command.entries.size(), 1u);
    EXPECT_EQ(variable.command.entries[0].text, L"lamps_lit");
}

// Runs three dialogs in turn, and each must refuse or lock something until its input is complete:
// a jump needs a condition, the phrase list a suitable test, a condition value a number that fits.
TEST(NpcScriptCommandDialogs, JumpPhraseListAndConditionDialogs) {
    browser_tests::VocabularyGame g("w8-nsf-window-jump", fixtures::DemoGame::W8);
    W8NpcScript script(g.data->GetW8Store()->Settings().text);
    ASSERT_TRUE(script.Load(*g.data->GetW8Store(), L"Ode", kNpcScriptNpc, kW8ReadLooseFirst));
    NpcCommandContext context = MakeNpcCommandContext(*g.data, script);

    // Keeps only the command from the plan; the dialog writes its result into this copy.
    W8NpcScriptCommand jump = PrepareNewNpcScriptCommand(3, context).command;
    CDlgW8ModifyNPCScriptJumpCommand jumpDialog(jump, true, context);
    using J = CDlgW8ModifyNPCScriptJumpCommand;
    fixtures::RunModal(jumpDialog, [&]() {
        fixtures::PumpEvents(50);
        EXPECT_TRUE(IsDlgItemVisible(&jumpDialog, J::kIdcConditions));
        // The script choice makes sense for some actions only and is locked until action 1 is
        // chosen.
        EXPECT_FALSE(IsDlgItemEnabled(&jumpDialog, J::kIdcScript));
        Choose(&jumpDialog, J::kIdcAction, 1);
        EXPECT_TRUE(IsDlgItemEnabled(&jumpDialog, J::kIdcScript));
        {
            MessageBoxScript boxes;
            // The refusal keeps the dialog open, so the steps after it carry on in the same
            // window.
            Click(&jumpDialog, vl::kIdcOk);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, L"At least one condition is required for this command!");
        }
        // Row -1 is no existing row, so the condition is added. Its second number holds two bytes,
        // 11 above and 4 below: 11 * 256 + 4 = 2820.
        jumpDialog.Rules().SetConditionRow(-1, {1, 11 << 8 | 4});
        // Position 1 gives the first of the context's script names, as the check on entry 0 shows,
        // so the list has one row ahead of the names.
        Choose(&jumpDialog, J::kIdcScript, 1);
        Choose(&jumpDialog, J::kIdcBlock, 0);
        EXPECT_FALSE(fixtures::SaveScreenshot(&jumpDialog, "w8-npc-script-jump-command").empty());
        Click(&jumpDialog, vl::kIdcOk);
    });
    ASSERT_EQ(jump.entries.size(), 3u);
    EXPECT_EQ(jump.entries[0].text, context.scriptNames[0]);
    EXPECT_EQ(jump.param, 4);

    W8NpcScriptCommand detect = PrepareNewNpcScriptCommand(6, context).command;
    CDlgW8ModifyNPCScriptManyPhrasesCommand listDialog(detect, true, context);
    listDialog.SetPhraseEditor([](wxWindow*, std::wstring& text) {
        text = L"YES";
        return true;
    });
    using L = CDlgW8ModifyNPCScriptManyPhrasesCommand;
    fixtures::RunModal(listDialog, [&]() {
        fixtures::PumpEvents(50);
        // The phrases are locked under the test chosen at first and open up with choice 2.
        EXPECT_FALSE(IsDlgItemEnabled(&listDialog, L::kIdcPhrases));
        Choose(&listDialog, L::kIdcCondition, 2);
        EXPECT_TRUE(IsDlgItemEnabled(&listDialog, L::kIdcPhrases));
        // Sent as a command because adding a phrase sits in a menu; the phrase editor set above
        // supplies "YES".
        listDialog.SendCommand(L::kCmdAddPhrase);
        EXPECT_FALSE(fixtures::SaveScreenshot(&listDialog, "w8-npc-script-phrase-list-command").empty());
        Click(&listDialog, vl::kIdcOk);
    });
    ASSERT_EQ(detect.entries.size(), 1u);
    EXPECT_EQ(detect.entries[0].text, L"YES");
    // Choice 2 in the list is stored as param 3.
    EXPECT_EQ(detect.param, 3);

    // The second number packs the test and the value, 12 * 256 + 9 = 3081, and the dialog shows
    // only the low byte, 9, in the value field.
    CDlgW8ModifyScriptCondition condition({2, 12 << 8 | 9});
    fixtures::RunModal(condition, [&]() {
        fixtures::PumpEvents(50);
        EXPECT_EQ(TextOf(&condition, CDlgW8ModifyScriptCondition::kIdcValue), L"9");
        // The value has just the low byte to itself, so 255 is the largest that fits; 300 would
        // run over into the test.
        fixtures::TypeText(&condition, CDlgW8ModifyScriptCondition::kIdcValue, L"300");
        {
            MessageBoxScript boxes;
            Click(&condition, vl::kIdcOk);
            EXPECT_EQ(boxes.shown.size(), 1u) << "a value past one byte is refused";
        }
        fixtures::TypeText(&condition, CDlgW8ModifyScriptCondition::kIdcValue, L"200");
        Choose(&condition, CDlgW8ModifyScriptCondition::kIdcTest, 5);
        EXPECT_FALSE(fixtures::SaveScreenshot(&condition, "w8-npc-script-condition").empty());
        Click(&condition, vl::kIdcOk);
    });
    // Choosing test 5 made the high byte 15 and the typed value the low byte: 15 * 256 + 200 =
    // 4040.
    EXPECT_EQ(condition.GetCondition().condition, 15 << 8 | 200);
}

// Opens the editor on a script tab with a block number, changes that script and closes without
// saving. It shows that both script tabs follow the same NPC and that the close question reaches a
// changed script behind another tab.
TEST(NpcScriptPage, TheNpcEditorsScriptTabsShowTheNpcsScripts) {
    browser_tests::VocabularyGame g("w8-nsf-window-editor", fixtures::DemoGame::W8);
    // The lamplighter opened at his RPC script, block 3.
    CDlgW8EditNPC editor(nullptr, CDlgW8EditNPC::kTabRpcScript, 3);
    editor.SetSources(g.data.get(), &g.text);
    // Record 1 is the lamplighter, and his two scripts differ only in the prefix shown on the
    // first node.
    editor.SetRecord(1);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(50);
        auto* tab = dynamic_cast<CNpcScriptTab*>(editor.GetPage(CDlgW8EditNPC::kTabRpcScript));
        ASSERT_NE(tab, nullptr);
        Page* page = tab->ScriptPage();
        ASSERT_FALSE(page->Nodes().empty());
        EXPECT_EQ(page->Nodes()[0].text, L"RPC_VEY");
        EXPECT_EQ(page->Tree()->GetItemText(page->Tree()->GetSelection()), L"[3] (Enemy Sighted)");
        EXPECT_FALSE(fixtures::SaveScreenshot(&editor, "w8-npc-editor-rpc-script-tab").empty());
        EXPECT_TRUE(Click(page, Page::kIdcAddBlock));
        // The controller knows about the changed page, which is how the editor can ask on closing
        // although another tab is in front.
        EXPECT_TRUE(editor.GetController()->HasUnsavedScripts());
        // The voice script tab holds the voice script of the same NPC.
        editor.ShowTab(CDlgW8EditNPC::kTabVocScript);
        auto* voice = dynamic_cast<CNpcScriptTab*>(editor.GetPage(CDlgW8EditNPC::kTabVocScript));
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->ScriptPage()->Nodes()[0].text, L"VOC_VEY");
        // Closing asks about the changed script; No leaves it unsaved.
        fixtures::MessageBoxScript boxes({vl::kIdNo});
        // Clears the record's own flag, so the one box that follows can only be about the script.
        editor.SetModified(false);
        Click(&editor, vl::kIdcCancel);
        ASSERT_EQ(boxes.shown.size(), 1u);
    });
    W8NpcScript loose(g.data->GetW8Store()->Settings().text);
    // Loads from loose files only, and the demo brings no loose copy of this script, so the load
    // must fail unless something was saved.
    EXPECT_FALSE(loose.Load(*g.data->GetW8Store(), L"VEY", kNpcScriptRpc, kW8ReadLoose))
        << "nothing was saved";
}

// Uses simulated pointer and key input instead of command ids, so it also covers focus and the
// real position of the button.
TEST(NpcScriptPageOn1366, PointerAndKeysOnTheTree) {
    ScriptGame g("w8-nsf-window-pointer");
    // The larger frame has to be laid out before the click, which aims at the button's place on
    // the screen; the wait below gives it time.
    g.frame->SetSize(wxSize(900, 600));
    fixtures::PumpEvents(200);
    int blocks = g.page->Page().Script().GetBlockCount();
    fixtures::SimulatedClick(g.page->FindWindow(Page::kIdcAddBlock));
    fixtures::PumpEvents(200);
    EXPECT_EQ(g.page->Page().Script().GetBlockCount(), blocks + 1);
    EXPECT_TRUE(IsDlgItemEnabled(g.page, Page::kIdcSave));
    // Home moves to the script's first node.
    g.page->Tree()->SetFocus();
    // The key goes to the focused window, so the tree takes the focus first. The selection was on
    // the block just added, so ending at node 0 shows that the key arrived.
    fixtures::SimulatedKey(g.page->Tree(), WXK_HOME);
    fixtures::PumpEvents(200);
    EXPECT_EQ(g.page->SelectedNode(), 0);
}

} // namespace
