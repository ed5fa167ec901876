#pragma once
// The rules of the condition dialog of a Fact Jump: a fact, one of the eight tests (10..17) and a
// compared value of one byte.

#include "w8/npc/NpcJumpCommandController.h"

class CNpcScriptConditionController {
public:
    enum class ValueEditor { Number, Bit, Mask };

    explicit CNpcScriptConditionController(NpcFactCondition condition);

    int Fact() const { return mFact; }
    void SetFact(int fact) { mFact = fact; }
    int Test() const { return mTest; } // 0..7 for tests 10..17
    void SetTest(int test);
    int Value() const { return mValue; }
    // The value is one byte: false, and nothing changed, outside 0..255.
    bool SetValue(int value);
    ValueEditor ValueEditorKind() const;
    NpcFactCondition Result() const { return {mFact, (mTest + 10) << 8 | mValue}; }

private:
    int mFact = 0;
    int mTest = 0;
    int mValue = 0;
};
