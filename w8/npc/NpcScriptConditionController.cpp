/*
 * Splits a packed fact condition into a test index and a one-byte value for editing, and packs
 * them again on request.
 */
#include "w8/npc/NpcScriptConditionController.h"

CNpcScriptConditionController::CNpcScriptConditionController(NpcFactCondition condition)
    : m_fact(condition.fact), m_value(condition.condition & 0xFF) {
    int test = (condition.condition >> 8) & 0xFF;
    // 0x0C05 holds test 12, giving index 2 and value 5; a test outside 10..17 falls back to index
    // 0.
    m_test = test >= 10 && test <= 17 ? test - 10 : 0;
}

void CNpcScriptConditionController::SetTest(int test) {
    if (test >= 0 && test <= 7)
        m_test = test;
}

bool CNpcScriptConditionController::SetValue(int value) {
    if (value < 0 || value > 255)
        return false;
    m_value = value;
    return true;
}

CNpcScriptConditionController::ValueEditor CNpcScriptConditionController::ValueEditorKind() const {
    if (m_test == 4 || m_test == 5)
        return ValueEditor::Bit;
    if (m_test == 6 || m_test == 7)
        return ValueEditor::Mask;
    return ValueEditor::Number;
}
