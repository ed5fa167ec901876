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

    int Code() const { return mCommand.code; }
    const std::vector<std::wstring>& Actions() const { return mActions; }
    bool ActionEnabled() const { return Code() != 40; }
    int Action() const { return mAction; } // -1: none
    void SetAction(int action);

    const std::vector<std::wstring>& Scripts() const { return mScripts; } // "<This Script>" first
    int Script() const { return mScript; }
    bool ScriptEnabled() const { return mAction == kAnotherScript; }
    bool ScriptShown() const { return Code() != 40; }
    void SetScript(int index);

    const std::vector<std::wstring>& Blocks() const { return mBlocks; }
    int Block() const { return mBlock; }
    void SetBlock(int index) { mBlock = index; }
    const std::vector<std::wstring>& BlocksTo() const { return mBlocksTo; }
    int BlockTo() const { return mBlockTo; }
    void SetBlockTo(int index) { mBlockTo = index; }
    bool BlockToShown() const { return mAction == kRandom; }

    bool FlagShown() const { return mAction == kThisScript && Code() != 1; }
    bool FlagChecked() const { return mFlagChecked; }
    void SetFlagChecked(bool checked) { mFlagChecked = checked; }

    // Code 40.
    bool VariableShown() const { return Code() == 40; }
    const std::wstring& Variable() const { return mVariable; }
    void SetVariable(const std::wstring& name) { mVariable = name; }
    int Test() const { return mTest; } // 0..7 for tests 10..17
    void SetTest(int test) { mTest = test; }
    int Value() const { return mValue; }
    void SetValue(int value) { mValue = value < 0 ? 0 : value; }
    bool OkEnabled() const { return Code() != 40 || !mVariable.empty(); }

    // Code 3.
    bool ConditionsShown() const { return Code() == 3; }
    const std::vector<NpcFactCondition>& Conditions() const { return mConditions; }
    std::wstring ConditionText(std::size_t row) const;
    void SetConditionRow(int row, NpcFactCondition condition); // -1 appends
    void DeleteConditionRow(int row);

    // Writes the command; a non-zero message id (1447, 649) keeps the dialog open.
    unsigned Ok();

private:
    void FillBlocks();

    W8NpcScriptCommand& mCommand;
    const NpcCommandContext& mContext;
    std::vector<std::wstring> mActions;
    int mAction = -1;
    std::vector<std::wstring> mScripts;
    int mScript = 0;
    std::vector<std::wstring> mBlocks;
    int mBlock = -1;
    std::vector<std::wstring> mBlocksTo;
    int mBlockTo = -1;
    bool mFlagChecked = false;
    std::wstring mVariable;
    int mTest = 0;
    int mValue = 0;
    std::vector<NpcFactCondition> mConditions;
};
