#pragma once
// The rules of the jump command dialog (codes 1, 2, 3 and 40): the action (a jump in this script, in
// another script, or a random jump), the script and its blocks, the "Flag" option, the fact conditions
// of a Fact Jump and the variable test of a Location Var Jump. OK writes the working command.

#include "w8/npc/NpcCommandContext.h"

#include <string>
#include <vector>

struct NpcFactCondition {
    int fact = 0;
    int condition = 0; // test << 8 | compared value (one byte)
};

class CNpcJumpCommandController {
public:
    enum Action : int { kThisScript = 0, kAnotherScript = 1, kRandom = 2 };

    CNpcJumpCommandController(W8NpcScriptCommand& command, const NpcCommandContext& context);

    int Code() const { return m_command.code; }
    const std::vector<std::wstring>& Actions() const { return m_actions; }
    bool ActionEnabled() const { return Code() != 40; }
    int Action() const { return m_action; } // -1: none
    void SetAction(int action);

    const std::vector<std::wstring>& Scripts() const { return m_scripts; } // "<This Script>" first
    int Script() const { return m_script; }
    bool ScriptEnabled() const { return m_action == kAnotherScript; }
    bool ScriptShown() const { return Code() != 40; }
    void SetScript(int index);

    const std::vector<std::wstring>& Blocks() const { return m_blocks; }
    int Block() const { return m_block; }
    void SetBlock(int index) { m_block = index; }
    const std::vector<std::wstring>& BlocksTo() const { return m_blocksTo; }
    int BlockTo() const { return m_blockTo; }
    void SetBlockTo(int index) { m_blockTo = index; }
    bool BlockToShown() const { return m_action == kRandom; }

    bool FlagShown() const { return m_action == kThisScript && Code() != 1; }
    bool FlagChecked() const { return m_flagChecked; }
    void SetFlagChecked(bool checked) { m_flagChecked = checked; }

    // Code 40.
    bool VariableShown() const { return Code() == 40; }
    const std::wstring& Variable() const { return m_variable; }
    void SetVariable(const std::wstring& name) { m_variable = name; }
    int Test() const { return m_test; } // 0..7 for tests 10..17
    void SetTest(int test) { m_test = test; }
    int Value() const { return m_value; }
    void SetValue(int value) { m_value = value < 0 ? 0 : value; }
    bool OkEnabled() const { return Code() != 40 || !m_variable.empty(); }

    // Code 3.
    bool ConditionsShown() const { return Code() == 3; }
    const std::vector<NpcFactCondition>& Conditions() const { return m_conditions; }
    std::wstring ConditionText(std::size_t row) const;
    void SetConditionRow(int row, NpcFactCondition condition); // -1 appends
    void DeleteConditionRow(int row);

    // Writes the command; a non-zero message id (1447, 649) keeps the dialog open.
    unsigned Ok();

private:
    void FillBlocks();

    W8NpcScriptCommand& m_command;
    const NpcCommandContext& m_context;
    std::vector<std::wstring> m_actions;
    int m_action = -1;
    std::vector<std::wstring> m_scripts;
    int m_script = 0;
    std::vector<std::wstring> m_blocks;
    int m_block = -1;
    std::vector<std::wstring> m_blocksTo;
    int m_blockTo = -1;
    bool m_flagChecked = false;
    std::wstring m_variable;
    int m_test = 0;
    int m_value = 0;
    std::vector<NpcFactCondition> m_conditions;
};
