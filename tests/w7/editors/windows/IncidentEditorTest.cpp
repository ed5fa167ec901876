// The W6/W7 Incident Editor and its script command dialog on the demo games, driven as a user would: the
// record and its script blocks shown, the controls each game has, edits reaching the store on Apply, script
// commands written at once, the slot menu, following jumps and the command a usage view opens on. The
// rules themselves are tested without a window (IncidentEditControllerTest, ScriptCommandFormTest).

#include "app/LanguageManager.h"
#include "browsers/RecordSetters.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/editors/windows/DlgW7EditIncident.h"
#include "w7/editors/windows/DlgW7ModifyScriptCmd.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>

#include <iostream>

using fixtures::Click;
using fixtures::TextOf;
using item_editor_tests::ItemEditorGame;
using Editor = CDlgW7EditIncident;
using Command = CDlgW7ModifyScriptCmd;

namespace {

// Copies the bytes of an incident as the store holds them now, so that two calls can be compared
// as a before and after. The length is the record size of the loaded game, which lets the helper
// serve both W6 and W7.
std::vector<std::uint8_t> StoredIncident(ItemEditorGame& g, int incident) {
    const std::uint8_t* record = g.Data().GetIncident(incident);
    return std::vector<std::uint8_t>(record, record + g.Data().GetRecordSize(W7Table::Incidents));
}

// Reads one command of a script block as a 32-bit number, lowest byte first: two bytes of value,
// one of argument, one of type code. Value 77, argument 1 and code 9 are the bytes 4D 00 01 09 and
// give 0x0901004D. A block holds eight commands, so the position must be 0 to 7.
std::uint32_t StoredCommand(ItemEditorGame& g, int block, int position) {
    const std::uint8_t* b = g.Data().GetScriptRecord(block) + 4 * position;
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

CExtListCtrl* ListOf(wxWindow* dialog, int id) {
    return fixtures::FindControl<CExtListCtrl>(dialog, id);
}

// Opens the editor on one incident, runs the script in its modal loop and closes it. The pickers
// take the place of the dialogs the editor would open, and a start command of -1 means that none
// is pending. Everything is set before the modal run, because the record and the pending command
// are shown as the editor opens.
void RunEditor(ItemEditorGame& g, int incident, const std::function<void(Editor&)>& script,
               Editor::Pickers pickers = {}, int startCommand = -1) {
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    editor.SetPickers(std::move(pickers));
    editor.SetRecord(incident);
    editor.SetStartCommand(startCommand);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        script(editor);
        // Clears the modified mark, so that Cancel closes an editor that counts as unchanged even
        // when the script left edits unapplied.
        editor.SetModified(false);
        Click(&editor, vl::kIdcCancel);
    });
}

TEST(IncidentEditor, ShowsTheIncidentItsScriptsAndOnlyTheControlsOfItsGame) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        const bool w6 = kind == fixtures::DemoGame::W6;
        ItemEditorGame g(std::string("incident-editor-show-") + fixtures::DemoGameFolderName(kind), kind);
        RunEditor(g, 0, [&](Editor& e) {
            fixtures::PumpEvents(100);
            EXPECT_EQ(TextOf(&e, Editor::kIdcRecordId), L"0");
            // Filling the controls must not look like typing, so Apply has to stay disabled until
            // the user changes something.
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "loading marks nothing modified";
            EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Old Ferryman");
            EXPECT_EQ(TextOf(&e, Editor::kIdcSell), L"100%");
            CExtListCtrl* slots = ListOf(&e, Editor::kIdcSlots);
            ASSERT_EQ(slots->GetItemCount(), 20);
            EXPECT_EQ(slots->GetItemText(0, 0), L"Script Slot 00  -> Script Block [1]");
            EXPECT_EQ(e.GetShownSlot(), 0) << "the first start-order slot";
            CExtListCtrl* commands = ListOf(&e, Editor::kIdcCommands);
            ASSERT_EQ(commands->GetItemCount(), 8);
            // rfind with start position 0 can only match at the beginning, which makes this a
            // "starts with" test: each command line begins with its position in the block.
            EXPECT_EQ(commands->GetItemText(0, 0).rfind(L"0: ", 0), 0u) << commands->GetItemText(0, 0);
            // Block 1 is shared with the tinker.
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcOtherIncidents));
            EXPECT_NE(TextOf(&e, Editor::kIdcOtherIncidents).find(L"Tinker Wen"), std::wstring::npos);
            EXPECT_FALSE(ListOf(&e, Editor::kIdcReactions)->GetItemText(0, 0).empty());
            // These controls exist for the W7 games alone and are hidden in W6; the second wanted
            // box below is the other way round.
            for (int id : {int(Editor::kIdcAlliance), int(Editor::kIdcWanderNpc), int(Editor::kIdcNoCharm)})
                EXPECT_EQ(IsDlgItemVisible(&e, id), !w6) << id;
            EXPECT_EQ(IsDlgItemVisible(&e, Editor::kIdcWanted2), w6);
            EXPECT_EQ(fixtures::LayoutProblems(&e), std::vector<std::string>{});
            // The help button shows the balloon about NPC flags.
            Click(&e, Editor::kIdcHelp);
            EXPECT_EQ(e.GetTips()->GetShownTitle(), L"NPC Flags");
            // The balloon is taken down by hand so that it does not cover the editor in the
            // screenshot.
            e.GetTips()->HideTrackingTip();
            // A slot of a block no other incident runs: the combo is empty and disabled.
            e.SelectSlot(2);
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcOtherIncidents));
            EXPECT_EQ(e.GetShownSlot(), 2);
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(&e, w6 ? "incident-editor-w6" : "incident-editor-w7")
                      << "\n";
        });
    }
}

TEST(IncidentEditor, RecordEditsReachTheStoreOnlyOnApply) {
    ItemEditorGame g("incident-editor-apply", fixtures::DemoGame::W7Dos);
    std::vector<std::uint8_t> record = StoredIncident(g, 2);
    record[147] = 0x81; // bits no box shows
    g.Data().SetIncidentRecord(2, record.data(), record.size());
    // Read after the odd bits have been stored, so the baseline already contains them and the
    // final comparison shows whether Apply preserves them.
    const std::vector<std::uint8_t> before = StoredIncident(g, 2);
    Editor::Pickers pickers;
    // Stands in for the number dialog behind the level button and always answers 40.
    pickers.number = [](wxWindow*, int& value, int, int) {
        value = 40;
        return true;
    };
    RunEditor(
        g, 2,
        [&](Editor& e) {
            e.Spin(Editor::kIdcPictureSpin, true);
            EXPECT_EQ(TextOf(&e, Editor::kIdcPicture), L"4");
            EXPECT_EQ(e.GetShownPicture(), 4);
            ASSERT_TRUE(fixtures::TypeText(&e, Editor::kIdcMoney, L"1234"));
            // This check box owns the bit 0x02 of byte 147, which was 0x81 before.
            Click(&e, Editor::kIdcNoTrade);
            Click(&e, Editor::kIdcLevelButton);
            EXPECT_EQ(TextOf(&e, Editor::kIdcLevel), L"40");
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
            // The edits live in the editor's own copy of the record up to Apply, so the stored
            // bytes must still be the old ones.
            EXPECT_EQ(StoredIncident(g, 2), before) << "nothing stored before Apply";
            ASSERT_TRUE(Click(&e, Editor::kIdcApply));
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply));
        },
        pickers);
    const std::vector<std::uint8_t> after = StoredIncident(g, 2);
    // The expected record is the old one with just the edited bytes replaced. Comparing whole
    // records also catches a change to a byte that no edit touched.
    std::vector<std::uint8_t> expected = before;
    // Money is stored low byte first: 1234 is 0x04D2, so byte 126 becomes 0xD2 and byte 127
    // becomes 0x04.
    expected[126] = 1234 & 0xFF;
    expected[127] = 1234 >> 8;
    expected[139] = 4;
    expected[141] = 40;
    // 0x81 with the no-trade bit 0x02 added is 0x83: the two bits without a box survive the edit.
    expected[147] = 0x83;
    EXPECT_EQ(after, expected);
}

TEST(IncidentEditor, ScriptCommandsAreEditedMovedAndClearedInTheStoreAtOnce) {
    ItemEditorGame g("incident-editor-commands", fixtures::DemoGame::W7Dos);
    std::vector<ScriptCommand> seen;
    Editor::Pickers pickers;
    // Stands in for the command dialog. It notes the command it was given, so the test can see
    // which one was opened, and hands back another as if the user had chosen it.
    pickers.command = [&](wxWindow*, ScriptCommand& command) {
        seen.push_back(command);
        command = {std::int16_t(77), 1, 9}; // Item Giving of item 77, notified
        return true;
    };
    // The second command is remembered before any edit, because the move down must later bring it
    // to the first position.
    const std::uint32_t second = StoredCommand(g, 1, 1);
    const int blocks = g.Data().GetScriptCount();
    RunEditor(
        g, 0,
        [&](Editor& e) {
            CExtListCtrl* commands = ListOf(&e, Editor::kIdcCommands);
            CExtListCtrl* slots = ListOf(&e, Editor::kIdcSlots);
            // Block 0 cannot be edited.
            e.SelectSlot(10);
            {
                // Catches the message boxes shown while it is in scope, so that the refusal can be
                // read and does not wait for a user.
                fixtures::MessageBoxScript boxes;
                e.ActivateRow(Editor::kIdcCommands, 0);
                ASSERT_EQ(boxes.shown.size(), 1u);
                EXPECT_NE(boxes.shown[0].text.find(L"Script Block [0]"), std::wstring::npos);
            }
            // The refusal comes before the command dialog, so the picker has not been called.
            EXPECT_TRUE(seen.empty());
            // Slot 0 runs block 1: the first command goes through the command dialog.
            e.SelectSlot(0);
            e.ActivateRow(Editor::kIdcCommands, 0);
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].code, 1);
            // Type 9, argument 1 and value 77 (0x4D), packed as StoredCommand reads them. No Apply
            // was needed for this to be in the store.
            EXPECT_EQ(StoredCommand(g, 1, 0), 0x0901004Du);
            EXPECT_EQ(commands->GetItemText(0, 0).rfind(L"0: ", 0), 0u);
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "commands are not part of the record";
            // Move it down, then clear the block after the question.
            Click(&e, Editor::kIdcMoveDown);
            // Moving down swaps neighbours: the edited command is now at position 1 and the former
            // second one at position 0. The selection moves along with the command, so that a
            // further click would move the same one.
            EXPECT_EQ(StoredCommand(g, 1, 1), 0x0901004Du);
            EXPECT_EQ(StoredCommand(g, 1, 0), second);
            EXPECT_EQ(commands->GetFirstSelectedItem(), 1);
            {
                // The first answer to the question is No, and the block must come through
                // unchanged before the same menu command is tried with Yes.
                fixtures::MessageBoxScript boxes({vl::kIdNo});
                e.RunSlotMenuCommand(Editor::kIdmClearBlock);
                ASSERT_EQ(boxes.shown.size(), 1u);
            }
            EXPECT_EQ(StoredCommand(g, 1, 1), 0x0901004Du) << "No keeps the block";
            {
                fixtures::MessageBoxScript boxes({vl::kIdYes});
                e.RunSlotMenuCommand(Editor::kIdmClearBlock);
            }
            // Clearing sets all eight commands to zero but keeps the block itself.
            for (int p = 0; p < 8; ++p)
                EXPECT_EQ(StoredCommand(g, 1, p), 0u);
            // The demo's incidents run blocks 1 to 7: block 8 is the first unused one.
            e.RunSlotMenuCommand(Editor::kIdmFirstUnused);
            // The menu command acts on the selected slot, which is still slot 0, and points it to
            // block 8.
            EXPECT_EQ(e.Controller()->SlotBlock(0), 8);
            EXPECT_EQ(slots->GetItemText(0, 0), L"Script Slot 00  -> Script Block [8]");
            // Which block a slot runs is part of the incident record, so unlike the command edits
            // this change waits for Apply.
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
            // An unused block was found among the existing ones, so the store must not have grown.
            EXPECT_EQ(g.Data().GetScriptCount(), blocks);
        },
        pickers);
}

TEST(IncidentEditor, CreateNewCopiesAndNamesAnIncidentAndRecreateTakesAnother) {
    ItemEditorGame g("incident-editor-create", fixtures::DemoGame::W6);
    const int count = g.Data().GetIncidentCount();
    // Create New takes incident 1 as its source and Recreate takes incident 2, in the order of the
    // two clicks.
    std::vector<int> sources = {1, 2};
    Editor::Pickers pickers;
    // Each call hands out the next source and removes it, so the test may open this picker no more
    // than twice.
    pickers.entity = [&](wxWindow*, EntityKind kind, int& index, bool) {
        EXPECT_EQ(kind, kEntityIncident);
        index = sources.front();
        sources.erase(sources.begin());
        return true;
    };
    pickers.name = [](wxWindow*, std::string& name, int maxLength) {
        // The editor passes the longest name it accepts, here 15 characters.
        EXPECT_EQ(maxLength, 15);
        name = "Ferry Twin";
        return true;
    };
    RunEditor(
        g, 0,
        [&](Editor& e) {
            ASSERT_TRUE(Click(&e, Editor::kIdcCreateNew));
            EXPECT_EQ(g.Data().GetIncidentCount(), count + 1);
            // Numbering starts at 0, so the new incident has the old count as its number, and the
            // editor has moved on to it.
            EXPECT_EQ(e.GetRecord(), count);
            EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Ferry Twin");
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "the new name waits for Apply";
            // The copy is added to the store at once and still equals incident 1 byte for byte,
            // because the new name exists only in the editor so far.
            EXPECT_EQ(StoredIncident(g, count), StoredIncident(g, 1));
            auto* selector = fixtures::FindControl<wxComboBox>(&e, Editor::kIdcSelector);
            ASSERT_EQ(int(selector->GetCount()), count + 1) << "the new incident is in the selectors";
            ASSERT_TRUE(Click(&e, Editor::kIdcApply));
            EXPECT_EQ(selector->GetString(unsigned(count)).ToStdWstring(),
                      L"Ferry Twin {id " + std::to_wstring(count) + L"}")
                << "the selectors take the applied name with the incident's number";
            ASSERT_TRUE(Click(&e, Editor::kIdcRecreate));
            // Recreate fills the shown record from incident 2, including its name, but the record
            // keeps its own number and the change waits for Apply.
            EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Sister Alda");
            EXPECT_EQ(e.GetRecord(), count);
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
        },
        pickers);
}

TEST(IncidentEditor, RightDoubleClicksFollowJumpsAndReturnsGoBack) {
    ItemEditorGame g("incident-editor-jumps", fixtures::DemoGame::W7Dos);
    RunEditor(g, 0, [&](Editor& e) {
        // Slot 1 runs block 2, whose command 5 jumps to slot 4 (block 5).
        e.SelectSlot(1);
        e.FollowCommandAt(0); // a picture command: nothing
        EXPECT_EQ(e.GetShownSlot(), 1);
        // Following the jump shows slot 4 and remembers slot 1 as the place to go back to.
        e.FollowCommandAt(5);
        EXPECT_EQ(e.GetShownSlot(), 4);
        e.FollowCommandAt(7); // the Return after the block's commands
        EXPECT_EQ(e.GetShownSlot(), 1);
        // The Return above used up the only remembered slot, so a second Return has no target and
        // the view stays where it is.
        e.FollowCommandAt(7);
        EXPECT_EQ(e.GetShownSlot(), 1) << "nothing left to go back to";
    });
}

TEST(IncidentEditor, OpensOnAPendingCommandOnlyWhenASlotRunsItsBlock) {
    ItemEditorGame g("incident-editor-pending", fixtures::DemoGame::W7Dos);
    // Slots 6 and 9 run block 3 as well: the later one is shown.
    std::vector<std::uint8_t> record = StoredIncident(g, 0);
    // The slot table begins at byte 64 of the record with two bytes per slot, so slot 6 is at 64 +
    // 12 and slot 9 at 64 + 18. The low byte is enough for a block number as small as 3.
    record[64 + 12] = 3;
    record[64 + 18] = 3;
    g.Data().SetIncidentRecord(0, record.data(), record.size());
    std::vector<ScriptCommand> opened;
    Editor::Pickers pickers;
    // Returning false stands for Cancel: the opening is noted and the command stays as it was.
    pickers.command = [&](wxWindow*, ScriptCommand& command) {
        opened.push_back(command);
        return false;
    };
    RunEditor(
        g, 0,
        [&](Editor& e) {
            fixtures::PumpEvents(100);
            // The start command is block * 8 + position, so 3 * 8 + 1 = 25 means command 1 of
            // block 3. The editor shows a slot running that block and selects row 1.
            EXPECT_EQ(e.GetShownSlot(), 9);
            EXPECT_EQ(ListOf(&e, Editor::kIdcCommands)->GetFirstSelectedItem(), 1);
        },
        pickers, 3 * 8 + 1);
    ASSERT_EQ(opened.size(), 1u) << "the command dialog opens on the command";
    EXPECT_EQ(opened[0].code, 29);
    RunEditor(
        g, 0,
        [&](Editor& e) {
            fixtures::PumpEvents(100);
            EXPECT_EQ(e.GetShownSlot(), 0) << "no slot runs block 10: the first start-order slot";
        },
        pickers, 10 * 8 + 2);
    // Here the start command is 10 * 8 + 2 = 82. Since no slot runs block 10, the count stays at
    // the one opening from the first run.
    EXPECT_EQ(opened.size(), 1u) << "another block's command is not opened";
}

// The script command dialog on one command of the store; the command it holds once closed.
ScriptCommand RunCommandDialog(ItemEditorGame& g, const ScriptCommand& command,
                               const std::function<void(Command&)>& script, bool ok) {
    Command dialog;
    dialog.SetSources(g.game.data.get(), &g.game.text);
    dialog.SetCommand(command);
    fixtures::RunModal(dialog, [&]() {
        script(dialog);
        Click(&dialog, ok ? vl::kIdcOk : vl::kIdcCancel);
    });
    // Read after the modal run has ended, when OK has already put the user's choices into the
    // command.
    return dialog.GetCommand();
}

TEST(ScriptCommandDialog, ShowsTheControlsOfTheTypeAndStoresWhatTheUserChose) {
    ItemEditorGame g("script-command-dialog", fixtures::DemoGame::W7Dos);
    using C = ScriptControl;
    // Go to Command: the slot box holds the operand, labelled "Command:", limited to 0..7.
    ScriptCommand stored = RunCommandDialog(
        g, {std::int16_t(3), 0, 47},
        [&](Command& d) {
            // The command has type 47 with the value 3, which appears in the slot box because this
            // type reuses that control under another label.
            EXPECT_EQ(TextOf(&d, Command::ValueId(C::Slot)), L"3");
            EXPECT_EQ(TextOf(&d, Command::LabelId(C::Slot)), L"Command:");
            EXPECT_TRUE(IsDlgItemVisible(&d, Command::ValueId(C::Slot)));
            EXPECT_FALSE(IsDlgItemVisible(&d, Command::ValueId(C::Param1)));
            // Six steps up from 3 would give 9, so the box has to stop at its upper limit of 7.
            for (int i = 0; i < 6; ++i)
                d.Spin(Command::SpinId(C::Slot), true);
            EXPECT_EQ(TextOf(&d, Command::ValueId(C::Slot)), L"7");
            // Switching to Gold Taking: typing 70000 shows 65000.
            auto* type = fixtures::FindControl<wxChoice>(&d, Command::kIdcType);
            fixtures::Choose(&d, Command::kIdcType, 12);
            EXPECT_EQ(type->GetSelection(), 12);
            EXPECT_TRUE(IsDlgItemVisible(&d, Command::ValueId(C::TakeAmount)));
            // Heading ids follow the order of ScriptHeading, so the first id plus the enum value
            // finds a heading. Only headings with controls for the chosen type are to be seen.
            EXPECT_TRUE(IsDlgItemVisible(&d, Command::kIdcFirstHeading + int(ScriptHeading::Gold)));
            EXPECT_FALSE(IsDlgItemVisible(&d, Command::kIdcFirstHeading + int(ScriptHeading::Assorted)));
            // The second choice of the pair is the fixed amount of gold: it enables the amount box
            // and disables the fraction.
            Click(&d, Command::SecondId(C::GoldChoice));
            EXPECT_TRUE(IsDlgItemEnabled(&d, Command::ValueId(C::TakeAmount)));
            EXPECT_FALSE(IsDlgItemEnabled(&d, Command::ValueId(C::Fraction)));
            // 70000 is past what it takes: the text stays to be mended and nothing is taken from it.
            ASSERT_TRUE(fixtures::TypeText(&d, Command::ValueId(C::TakeAmount), L"70000"));
            EXPECT_EQ(TextOf(&d, Command::ValueId(C::TakeAmount)), L"70000");
            // The box gets an accepted amount again before OK, and this is the value expected in
            // the command.
            ASSERT_TRUE(fixtures::TypeText(&d, Command::ValueId(C::TakeAmount), L"65000"));
            EXPECT_EQ(fixtures::LayoutProblems(&d), std::vector<std::string>{});
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "script-command-w7") << "\n";
        },
        true);
    EXPECT_EQ(stored.code, 12);
    // The value is a signed 16-bit field, where 65000 is held as 65000 - 65536 = -536. The cast
    // reads it as unsigned again.
    EXPECT_EQ(std::uint16_t(stored.value), 65000);
    EXPECT_EQ(stored.arg, 0) << "the slot-if-not-enough box started from the parameter 0";

    // An Item Giving with notification 7 shows "Unknown" and keeps 7; Cancel keeps the command as it came.
    stored = RunCommandDialog(
        g, {std::int16_t(5), 7, 9},
        [&](Command& d) {
            // Entry 2 is the one for notification values the list does not know. The selection
            // index must not be written back on OK, or the stored 7 would turn into a 2.
            EXPECT_EQ(fixtures::FindControl<wxChoice>(&d, Command::ValueId(C::Notification))->GetSelection(),
                      2);
            EXPECT_FALSE(TextOf(&d, Command::ValueId(C::Item)).empty());
        },
        true);
    EXPECT_EQ(stored.arg, 7);
    // A type the game does not define: no type selected, the raw parameters shown, the type kept.
    stored = RunCommandDialog(
        g, {std::int16_t(0x1234), 0x56, 60},
        [&](Command& d) {
            EXPECT_EQ(fixtures::FindControl<wxChoice>(&d, Command::kIdcType)->GetSelection(), wxNOT_FOUND);
            EXPECT_TRUE(IsDlgItemVisible(&d, Command::ValueId(C::Param1)));
            // The raw parameter is shown in decimal: 0x1234 is 4660.
            EXPECT_EQ(TextOf(&d, Command::ValueId(C::Param1)), L"4660");
        },
        true);
    EXPECT_EQ(stored.code, 60);
    EXPECT_EQ(std::uint16_t(stored.value), 0x1234);
}

// In German the headings, labels, choices and the slot label the command form gives are German.
TEST(ScriptCommandDialog, InGermanItsTextsAreGerman) {
    CLanguageManager german;
    // The language is set before any dialog is built, so that the texts are German from the start.
    // 1031 is the Windows language identifier of German.
    ASSERT_TRUE(german.SetLanguage(1031, {}));
    ItemEditorGame g("script-command-dialog-german", fixtures::DemoGame::W7Dos);
    using C = ScriptControl;
    RunCommandDialog(
        g, {std::int16_t(3), 0, 12},
        [&](Command& d) {
            EXPECT_EQ(d.GetTitle(), L"Skriptbefehl ändern");
            EXPECT_EQ(TextOf(&d, Command::kIdcFirstHeading + int(ScriptHeading::Gold)), L"Gold");
            EXPECT_EQ(TextOf(&d, Command::SecondId(C::GoldChoice)), L"Bestimmte Goldmenge:");
            EXPECT_EQ(TextOf(&d, Command::LabelId(C::NotEnoughSlot)),
                      L"Sprung zu Skriptplatz bei zu wenig Gold:");
            // The slot label depends on the type, so it is checked after switching to type 47, the
            // one that labels the box as a command.
            fixtures::Choose(&d, Command::kIdcType, 47);
            EXPECT_EQ(TextOf(&d, Command::LabelId(C::Slot)), L"Befehl:");
            // Back to the gold type, whose long German labels are the harder case for the layout
            // check.
            fixtures::Choose(&d, Command::kIdcType, 12);
            EXPECT_EQ(fixtures::LayoutProblems(&d), std::vector<std::string>{});
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "script-command-w7-german") << "\n";
        },
        false);
    // The dialog found the language without being given this manager, so the setting is shared; it
    // is dropped here so that later tests see the default texts again.
    german.Unload();
}

TEST(ScriptCommandDialog, W6PictureGroupsAreStoredFourHigher) {
    ItemEditorGame g("script-command-dialog-w6", fixtures::DemoGame::W6);
    using C = ScriptControl;
    const ScriptCommand stored = RunCommandDialog(
        g, {std::int16_t(0x0501), 3, 4},
        [&](Command& d) {
            // The group is the high byte of the value, stored four higher than shown: 0x0501 has 5
            // there and shows 1.
            EXPECT_EQ(TextOf(&d, Command::ValueId(C::Group)), L"1");
            EXPECT_FALSE(IsDlgItemVisible(&d, Command::ValueId(C::Row))) << "W6 pictures have no rows";
            EXPECT_EQ(d.GetShownPicture(), 3);
            // The first step goes from 1 to 0 and the second must stop there, as group 0 is the
            // lowest.
            d.Spin(Command::SpinId(C::Group), false);
            d.Spin(Command::SpinId(C::Group), false);
            EXPECT_EQ(TextOf(&d, Command::ValueId(C::Group)), L"0");
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "script-command-w6") << "\n";
        },
        true);
    // The shown group 0 is stored as 4 in the high byte, and the low byte 1 is untouched, which
    // gives 0x0401.
    EXPECT_EQ(std::uint16_t(stored.value), 0x0401);
    EXPECT_EQ(stored.arg, 3);
}

TEST(IncidentEditorOn1366, FitsTheScreen) {
    ItemEditorGame g("incident-editor-1366", fixtures::DemoGame::W7Gold);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // The fit is meaningful on this exact size only, so the test ends here on another screen.
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    std::vector<std::uint8_t> record = StoredIncident(g, 0);
    // Byte 146 is the sound number. It is written to the store before the editor opens, so that
    // the box has a known value to show.
    record[146] = 6;
    g.Data().SetIncidentRecord(0, record.data(), record.size());
    wxRect rect;
    RunEditor(g, 0, [&](Editor& e) {
        fixtures::PumpEvents(300);
        rect = e.GetScreenRect();
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "incident-editor-1366x768") << "\n";
        EXPECT_EQ(TextOf(&e, Editor::kIdcSound), L"5") << "W7 Gold shows a stored sound one lower";
        fixtures::SimulatedSpinClick(fixtures::FindControl(&e, Editor::kIdcSoundSpin), true);
        EXPECT_EQ(TextOf(&e, Editor::kIdcSound), L"6");
        // The box shows 6 and the record holds 7, so the offset of one applies when writing as
        // well as when showing. The value is read from the editor's working record, since nothing
        // has been applied.
        EXPECT_EQ(e.Controller()->Ref().Get(W7Incident::kSound), 7);
    });
    // Compared after the editor has closed, with the rectangle copied while it was open.
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

} // namespace
