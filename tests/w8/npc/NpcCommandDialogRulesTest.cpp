// The rules of the command dialogs: a command prepared for its code, changed as a user would change the
// dialog, written into a script, and the script compared byte for byte with one built from the layout.

#include "w8/npc/NpcJumpCommandController.h"
#include "w8/npc/NpcPhraseListCommandController.h"
#include "w8/npc/NpcScriptConditionController.h"
#include "w8/npc/NpcSimpleCommandController.h"

#include "tests/fixtures/W8NpcScriptFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixtures::BuildNsf;
using fixtures::NsfCommand;

// Gives the controllers a small fixed world, so a case's expected bytes can be worked out by hand:
// an NPC script of five blocks, three script names and name functions built from the index. The
// recruitable argument is what firstRecruitableNpc returns, and -1 means that there is none.
NpcCommandContext FakeContext(int recruitable = 1) {
    NpcCommandContext context;
    context.kind = kNpcScriptNpc;
    context.blockCount = 5;
    context.scriptNames = {L"NPC_ODE", L"RPC_VEY", L"NPC_GONE"};
    // RPC_VEY is the one script that can be looked up, with three blocks. For another name the
    // function returns false and leaves kind and count untouched, which is how the cases get a
    // script that cannot be loaded.
    context.scriptInfo = [](const std::wstring& name, int& kind, int& count) {
        if (name != L"RPC_VEY")
            return false;
        kind = kNpcScriptRpc;
        count = 3;
        return true;
    };
    context.names.entityName = [](int index, int) { return L"E" + std::to_wstring(index); };
    context.names.npcByScript = [](const std::wstring& text) { return text == L"RPC_VEY" ? 1 : -1; };
    context.names.factionName = [](int n) { return L"F" + std::to_wstring(n); };
    // Indexes outside 0..2 give an empty name, so a bad row can't read past the array.
    context.npcScriptName = [](int npc) {
        const wchar_t* names[] = {L"Ode", L"Vey", L"Tann"};
        return npc >= 0 && npc < 3 ? std::wstring(names[npc]) : std::wstring();
    };
    context.firstRecruitableNpc = [recruitable] { return recruitable; };
    for (int i = 0; i < 19; ++i)
        context.factions.push_back(L"F" + std::to_wstring(i));
    context.skills.assign(41, L"skill");
    context.attributes.assign(7, L"attr");
    return context;
}

// The bytes of a one-block script holding the command after the dialog, or empty when nothing was added.
fixtures::Bytes Written(const W8NpcScriptCommand& command) {
    // Starts from a script with one empty block and commits the command to block 0 at position -1.
    // When the commit refuses, the result is empty and cannot equal an Expected script, so a
    // command that was not added fails the comparison.
    W8NpcScript script;
    EXPECT_TRUE(script.LoadBytes(BuildNsf({{{}, {}}})));
    unsigned message = 0;
    if (!CommitNewNpcScriptCommand(script, 0, -1, command, message))
        return {};
    return script.Bytes();
}
// Builds the same one-block script through the fixture instead of W8NpcScript, so the code under
// test does not supply its own expected bytes.
fixtures::Bytes Expected(const NsfCommand& command) {
    return BuildNsf({{{}, {command}}});
}

// Runs each case through the same path: copy the prepared command, let the steps play the user,
// press OK, then compare the written script. The numbers in a command are, in order, its code, id,
// flag and param, one more number, and the entries.
TEST(NpcJumpCommandController, ActionsGiveTheirFields) {
    using Steps = std::function<void(CNpcJumpCommandController&)>;
    struct Case {
        const char* what;
        W8NpcScriptCommand start;
        Steps steps;
        NsfCommand expected;
    };
    // Already points into another script: param is 4 and the first entry names NPC_ODE. Going back
    // to this script has to reset param to 0 and remove that entry, or the jump would still carry
    // the old target.
    W8NpcScriptCommand elsewhere{2, 1, 1, 4, 100, {{0, 100, L"NPC_ODE"}}};
    const Case cases[] = {
        {"simple jump with the Flag option",
         PrepareNewNpcScriptCommand(2, FakeContext()).command,
         [](auto& c) {
             // The block goes into id. The prepared flag is 1 and the Flag option adds bit 1, so 1
             // | 2 gives the expected 3.
             c.SetBlock(3);
             c.SetFlagChecked(true);
         },
         {2, 3, 3, 0, -1, {}}},
        {"jump into another script",
         PrepareNewNpcScriptCommand(2, FakeContext()).command,
         [](auto& c) {
             c.SetAction(1);
             // Row 0 of the script list is <This Script>, so row 2 is scriptNames[1], RPC_VEY. Its
             // three blocks replace this script's five, which is why the block is picked after the
             // script.
             c.SetScript(2);
             EXPECT_EQ(c.Blocks().size(), 3u) << "the other script's blocks";
             EXPECT_EQ(c.Blocks()[0], L"[0] (Joins Party)");
             c.SetBlock(2);
         },
         {2, 2, 1, 4, -1, {{0, 100, "RPC_VEY"}}}},
        {"random jump to the same block",
         PrepareNewNpcScriptCommand(2, FakeContext()).command,
         [](auto& c) {
             c.SetAction(2);
             c.SetBlock(1);
             // Equal ends are a valid range. What gets refused is an upper block below the first,
             // as the next test shows with 3 and 2.
             c.SetBlockTo(1);
         },
         {2, 1, 2, 1, -1, {}}},
        {"this script drops the script entry",
         elsewhere,
         [](auto& c) { c.SetAction(0); },
         {2, 1, 1, 0, -1, {}}},
        {"another script left at <This Script>",
         PrepareNewNpcScriptCommand(2, FakeContext()).command,
         [](auto& c) { c.SetAction(1); },
         {2, 0, 1, 4, -1, {}}},
        {"fact jump into another script",
         PrepareNewNpcScriptCommand(3, FakeContext()).command,
         [](auto& c) {
             c.SetAction(1);
             c.SetScript(1);
             c.SetBlock(4);
             // Row -1 appends a new condition. The test sits in the high byte and the value in the
             // low one, so 12 << 8 | 5 is 3077. In the script the condition becomes two entries,
             // the fact number and then this packed value, both after the entry with the script
             // name.
             c.SetConditionRow(-1, {2, 12 << 8 | 5});
         },
         {3, 4, 1, 4, -1, {{0, 100, "NPC_ODE"}, {2, 0, ""}, {12 << 8 | 5, 0, ""}}}},
        {"location variable jump",
         PrepareNewNpcScriptCommand(40, FakeContext()).command,
         [](auto& c) {
             // OK stays disabled in a freshly prepared location variable jump. The test row is
             // stored as 10 plus its index in the variable's entry, so row 2 becomes 12, while the
             // value 9 goes into param.
             EXPECT_FALSE(c.OkEnabled());
             c.SetVariable(L"MILL");
             c.SetTest(2);
             c.SetValue(9);
             c.SetBlock(1);
         },
         {40, 1, 1, 9, -1, {{12, 100, "MILL"}}}},
    };
    for (const Case& c : cases) {
        NpcCommandContext context = FakeContext();
        // The controller writes its result into the command it was given, so each case works on
        // its own copy and the table stays as prepared.
        W8NpcScriptCommand command = c.start;
        CNpcJumpCommandController jump(command, context);
        c.steps(jump);
        // A refusal returns a message number and 0 means accepted. The assertion ends the test
        // here, because a refused command has nothing meaningful to compare.
        ASSERT_EQ(jump.Ok(), 0u) << c.what;
        EXPECT_EQ(Written(command), Expected(c.expected)) << c.what;
    }
}

// A refused OK returns the number of its message: 1447 for a range that runs backwards, 649 for a
// fact jump without a condition.
TEST(NpcJumpCommandController, RefusalsKeepTheDialogOpenAndTheCommandUnchanged) {
    NpcCommandContext context = FakeContext();
    W8NpcScriptCommand random = PrepareNewNpcScriptCommand(2, context).command;
    CNpcJumpCommandController jump(random, context);
    jump.SetAction(2);
    EXPECT_FALSE(jump.FlagShown());
    EXPECT_TRUE(jump.BlockToShown());
    jump.SetBlock(3);
    jump.SetBlockTo(2);
    EXPECT_EQ(jump.Ok(), 1447u);
    // The flag is still the prepared 1, although the random action was chosen and would be saved
    // with flag 2. Choices stay in the controller until OK accepts them.
    EXPECT_EQ(random.flag, 1);

    W8NpcScriptCommand fact = PrepareNewNpcScriptCommand(3, context).command;
    CNpcJumpCommandController factJump(fact, context);
    EXPECT_EQ(factJump.Ok(), 649u);
    factJump.SetConditionRow(-1, {1, 10 << 8});
    // Deleting the last condition brings back the same refusal as never having added one.
    factJump.DeleteConditionRow(0);
    EXPECT_EQ(factJump.Ok(), 649u);

    // A script that cannot be loaded leaves the blocks shown; code 1 without bit 0 has no action.
    W8NpcScriptCommand from{1, 2, 0, 0, 0, {}};
    CNpcJumpCommandController cameFrom(from, context);
    EXPECT_EQ(cameFrom.Action(), -1);
    EXPECT_EQ(cameFrom.Actions().size(), 2u);
    cameFrom.SetAction(1);
    // Row 3 is NPC_GONE, for which scriptInfo returns false, so the list keeps this script's five
    // blocks and the selection stays on block 2.
    cameFrom.SetScript(3);
    EXPECT_EQ(cameFrom.Blocks().size(), 5u);
    EXPECT_EQ(cameFrom.Block(), 2);
}

TEST(NpcPhraseListCommandController, PhrasesConditionsAndMarkers) {
    NpcCommandContext context = FakeContext();
    W8NpcScriptCommand detect = PrepareNewNpcScriptCommand(4, context).command;
    CNpcPhraseListCommandController list(detect, context);
    EXPECT_FALSE(list.ChoiceShown());
    // A phrase command needs at least one phrase, so the untouched list is refused with 651.
    // AddPhrase turns an empty text away, so that can't satisfy the rule either.
    EXPECT_EQ(list.Ok(), 651u);
    EXPECT_FALSE(list.AddPhrase(L""));
    list.AddPhrase(L"FERRY");
    list.AddPhrase(L"COIN");
    // Modifying replaces the row in place. The saved entries are numbered from 100 in row order,
    // so BOAT takes 100 and COIN 101.
    list.ModifyPhrase(0, L"BOAT");
    ASSERT_EQ(list.Ok(), 0u);
    EXPECT_EQ(Written(detect), Expected({4, 0, 0, 0, -1, {{0, 100, "BOAT"}, {0, 101, "COIN"}}}));

    W8NpcScriptCommand choice{6, 1, 1, 3, 100, {{0, 100, L"yes"}}};
    CNpcPhraseListCommandController jump(choice, context);
    EXPECT_TRUE(jump.ListEnabled());
    // The shown condition is param minus one: the stored 3 appears as 2, and choosing 1 below is
    // saved as param 2.
    EXPECT_EQ(jump.Condition(), 2);
    jump.SetCondition(1); // "Wrong Phrase": the rows are not saved
    EXPECT_FALSE(jump.ListEnabled());
    jump.SetBlock(4);
    ASSERT_EQ(jump.Ok(), 0u);
    EXPECT_EQ(Written(choice), Expected({6, 4, 1, 2, -1, {}}));

    W8NpcScriptCommand empty = PrepareNewNpcScriptCommand(6, context).command;
    CNpcPhraseListCommandController none(empty, context);
    // Condition 2 uses the phrase rows, so an empty list is refused here, while condition 1 above
    // is accepted without any.
    none.SetCondition(2);
    EXPECT_EQ(none.Ok(), 651u);
}

TEST(NpcSimpleCommandController, RowsAndChangesGiveTheirFields) {
    using Steps = std::function<void(CNpcSimpleCommandController&)>;
    struct Case {
        const char* what;
        int code;
        // The dialog rows that must be shown, as an exact bit mask: a row too many fails the case
        // just as a missing one does.
        unsigned rows;
        Steps steps;
        NsfCommand expected;
    };
    using C = CNpcSimpleCommandController;
    // Values outside a row's range are pulled to the nearest limit: 2000000 gold becomes 1000000
    // and an attitude of -150 becomes -100. The change to a bit operation is different and drops
    // the value to 0.
    const Case cases[] = {
        {"a set value turned into a set bit drops a value above 7",
         7,
         C::kRowItem | C::kRowAction | C::kRowModifier,
         [](auto& c) {
             c.SetItem(2);
             c.SetModifier(200);
             // The order matters: 200 is valid while the action is Set value, then action 3 lowers
             // the maximum to 7. The expected flag is 0, not 7, and param is 10 + 3 = 13.
             c.SetAction(3);
             EXPECT_EQ(c.ModifierMax(), 7);
             EXPECT_EQ(c.ModifierEditorKind(), C::ModifierEditor::Bit);
         },
         {7, 2, 0, 13, -1, {}}},
        {"give becomes take",
         9,
         C::kRowItem | C::kRowAction,
         [](auto& c) {
             // The action here selects the command code itself, so 9 becomes 10 without a trace in
             // param. The place phrase case does the same, from 25 to 27.
             c.SetAction(1);
             c.SetItem(4);
         },
         {10, 4, 0, 0, -1, {}}},
        {"remove the picked RPC",
         13,
         C::kRowItem,
         [](auto& c) {
             // The chosen NPC is saved by its script name, RPC_VEY, in an entry. The id stays 0,
             // so the row index is not what reaches the script.
             c.SetItem(1);
             EXPECT_EQ(c.ItemIndex(), 1);
         },
         {13, 0, 0, 0, -1, {{0, 100, "RPC_VEY"}}}},
        {"gold within its range",
         16,
         C::kRowModifier,
         [](auto& c) { c.SetModifier(2000000); },
         {16, 1000000, 0, 0, -1, {}}},
        {"attitude of the picked NPC",
         21,
         C::kRowItem | C::kRowModifier,
         [](auto& c) {
             c.SetItem(2);
             c.SetModifier(-150);
         },
         {21, -100, 0, 0, -1, {{0, 100, "NPC_TANN"}}}},
        {"faction by its identifier",
         22,
         C::kRowAction | C::kRowModifier,
         [](auto& c) { c.SetAction(6); },
         {22, 0, 0, 0, -1, {{0, 100, "FACTION_MOOK"}}}},
        {"place phrase",
         25,
         C::kRowAction | C::kRowPhrase,
         [](auto& c) {
             EXPECT_FALSE(c.OkEnabled());
             c.SetAction(2);
             c.SetPhrase(L"MILL");
             EXPECT_TRUE(c.OkEnabled());
         },
         {27, 0, 0, 0, -1, {{0, 100, "MILL"}}}},
        {"location variable with a 32-bit mask",
         35,
         C::kRowVariable | C::kRowAction | C::kRowModifier,
         [](auto& c) {
             c.SetVariable(L"GATE");
             c.SetAction(6);
             // A mask takes the full 32 bits, so -2, with each bit but the lowest set, is stored
             // unchanged. Action 6 gives param 10 + 6 = 16.
             c.SetModifier(-2);
         },
         {35, 0, -2, 16, -1, {{0, 100, "GATE"}}}},
        {"skill only when activated",
         38,
         C::kRowAction | C::kRowModifier | C::kRowSkillBox,
         [](auto& c) {
             c.SetAction(5);
             // The check box is bit 0x10000 of id, above the skill number, so skill 5 is saved as
             // 0x10005. The modifier of 30 ends at 25.
             c.SetSkillOnlyIfActive(true);
             c.SetModifier(30);
         },
         {38, 0x10005, 25, 0, -1, {{0, 0, ""}}}},
        {"behaviour script",
         39,
         C::kRowItem | C::kRowBehaviour,
         [](auto& c) {
             // The typed name has no extension and the saved entry reads lamp.msf, so the
             // controller adds it.
             c.SetBehaviourScriptFile(L"lamp");
             c.SetItem(1);
         },
         {39, 1, 0, 0, -1, {{0, 100, "lamp.msf"}}}},
        {"PC quote",
         24,
         C::kRowQuote,
         [](auto& c) {
             c.SetQuote(51);
             EXPECT_EQ(c.QuoteText(), L"PC Quote '[51] (Enters the Tower)'");
         },
         {24, 51, 0, 0, -1, {}}},
    };
    for (const Case& c : cases) {
        NpcCommandContext context = FakeContext();
        NpcCommandPlan plan = PrepareNewNpcScriptCommand(c.code, context);
        // The dialog kind is checked first, since running a command meant for another dialog
        // through this controller would say nothing about its rows.
        ASSERT_EQ(plan.dialog, NpcCommandDialog::Simple) << c.what;
        CNpcSimpleCommandController simple(plan.command, context);
        EXPECT_EQ(simple.Rows(), c.rows) << c.what;
        c.steps(simple);
        ASSERT_TRUE(simple.OkEnabled()) << c.what;
        simple.Ok();
        EXPECT_EQ(Written(plan.command), Expected(c.expected)) << c.what;
    }
}

TEST(NpcSimpleCommandController, ModifyingKeepsWhatTheCommandHad) {
    NpcCommandContext context = FakeContext();
    W8NpcScriptCommand fact{7, 3, 20, 9, 0, {}};
    CNpcSimpleCommandController modify(fact, context);
    // Constructing the controller already changes the command: the operation 9 becomes 10 before
    // OK is pressed, while the modifier of 20 is kept.
    EXPECT_EQ(fact.param, 10) << "an operation outside 10..16 becomes Set value";
    EXPECT_EQ(modify.Action(), 0);
    EXPECT_EQ(modify.Modifier(), 20);

    W8NpcScriptCommand skill{38, 0x10005, 2, 0, 100, {{0, 0, L""}}};
    CNpcSimpleCommandController training(skill, context);
    EXPECT_EQ(training.Action(), 5);
    EXPECT_TRUE(training.SkillOnlyIfActive());
    // Clearing the box must remove only bit 0x10000, so 0x10005 becomes 5 and the skill stays
    // chosen.
    training.SetSkillOnlyIfActive(false);
    training.Ok();
    EXPECT_EQ(skill.id, 5);
}

TEST(NpcScriptCommandFlow, PreparingAndCommitting) {
    NpcCommandContext noRecruit = FakeContext(-1);
    // Code 0 in a plan's command means there is nothing to add. Callers have to look at messageId
    // as well, since code 12 below comes back with a message and the error mark.
    NpcCommandPlan remove = PrepareNewNpcScriptCommand(13, noRecruit);
    EXPECT_EQ(remove.command.code, 0) << "no recruitable NPC: nothing added, nothing said";
    EXPECT_EQ(remove.messageId, 0u);
    NpcCommandPlan raw = PrepareNewNpcScriptCommand(12, noRecruit);
    EXPECT_EQ(raw.messageId, 452u);
    EXPECT_TRUE(raw.error);
    // Code 8 has no dialog, so its prepared command can be committed as it is.
    NpcCommandPlan leave = PrepareNewNpcScriptCommand(8, noRecruit);
    EXPECT_EQ(leave.dialog, NpcCommandDialog::None);
    EXPECT_EQ(Written(leave.command), Expected(fixtures::Bare(8)));

    W8NpcScript script;
    ASSERT_TRUE(
        script.LoadBytes(BuildNsf({{{}, {fixtures::Bare(8), fixtures::Bare(31), fixtures::Bare(16, 5)}}})));
    EXPECT_EQ(PrepareEditNpcScriptCommand(script, 0, 0).messageId, 454u);
    EXPECT_EQ(PrepareEditNpcScriptCommand(script, 0, 1).messageId, 455u);
    // The script has three commands, so position 3 is one past the end and yields code 0 instead
    // of reading beyond the list.
    EXPECT_EQ(PrepareEditNpcScriptCommand(script, 0, 3).command.code, 0);
    NpcCommandPlan gold = PrepareEditNpcScriptCommand(script, 0, 2);
    ASSERT_EQ(gold.dialog, NpcCommandDialog::Simple);
    // The plan's command is edited on its own and reaches the script only through the commit,
    // which replaces the command at position 2 and leaves its neighbours as they were.
    gold.command.id = 7;
    unsigned message = 0;
    ASSERT_TRUE(CommitEditedNpcScriptCommand(script, 0, 2, gold.command, message));
    EXPECT_EQ(script.Bytes(),
              BuildNsf({{{}, {fixtures::Bare(8), fixtures::Bare(31), fixtures::Bare(16, 7)}}}));
    // A cancelled dialog leaves code 0: nothing changes.
    fixtures::Bytes before = script.Bytes();
    EXPECT_FALSE(CommitEditedNpcScriptCommand(script, 0, 2, {}, message));
    EXPECT_FALSE(CommitNewNpcScriptCommand(script, 0, -1, {}, message));
    EXPECT_EQ(script.Bytes(), before);
}

TEST(NpcScriptConditionController, TheValueIsOneByte) {
    // The high byte 3 is no valid test and falls back to row 0, but the low byte 7 is still read
    // as the value.
    CNpcScriptConditionController condition({4, 3 << 8 | 7});
    EXPECT_EQ(condition.Test(), 0) << "a test outside 10..17 shows as the first";
    EXPECT_EQ(condition.Value(), 7);
    EXPECT_TRUE(condition.SetValue(255));
    // Refused values leave the accepted 255 in place, as the result at the end shows.
    EXPECT_FALSE(condition.SetValue(256));
    EXPECT_FALSE(condition.SetValue(-1));
    condition.SetTest(6);
    EXPECT_EQ(condition.ValueEditorKind(), CNpcScriptConditionController::ValueEditor::Mask);
    condition.SetFact(9);
    EXPECT_EQ(condition.Result().fact, 9);
    // Row 6 is saved as test 16, so the packed condition is 16 * 256 + 255 = 4351.
    EXPECT_EQ(condition.Result().condition, 16 << 8 | 255);
}

} // namespace
