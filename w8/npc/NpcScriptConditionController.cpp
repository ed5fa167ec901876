#include "w8/npc/NpcScriptConditionController.h"

CNpcScriptConditionController::CNpcScriptConditionController(NpcFactCondition condition)
    : mFact(condition.fact), mValue(condition.condition & 0xFF) {
    int test = (condition.condition >> 8) & 0xFF;
    mTest = test >= 10 && test <= 17 ? test - 10 : 0;
}

void CNpcScriptConditionController::SetTest(int test) {
    if (test >= 0 && test <= 7)
        mTest = test;
}

bool CNpcScriptConditionController::SetValue(int value) {
    if (value < 0 || value > 255)
        return false;
    mValue = value;
    return true;
}

CNpcScriptConditionController::ValueEditor CNpcScriptConditionController::ValueEditorKind() const {
    if (mTest == 4 || mTest == 5)
        return ValueEditor::Bit;
    if (mTest == 6 || mTest == 7)
        return ValueEditor::Mask;
    return ValueEditor::Number;
}
