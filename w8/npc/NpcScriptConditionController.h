#pragma once
// The rules of the condition dialog of a Fact Jump: a fact, one of the eight tests (10..17) and a
// compared value of one byte.

#include "w8/npc/NpcJumpCommandController.h"

class CNpcScriptConditionController {
public:
    enum class ValueEditor { Number, Bit, Mask };

    explicit CNpcScriptConditionController(NpcFactCondition condition);

    int Fact() const { return m_fact; }
    void SetFact(int fact) { m_fact = fact; }
    int Test() const { return m_test; } // 0..7 for tests 10..17
    void SetTest(int test);
    int Value() const { return m_value; }
    // The value is one byte: false, and nothing changed, outside 0..255.
    bool SetValue(int value);
    ValueEditor ValueEditorKind() const;
    NpcFactCondition Result() const { return {m_fact, (m_test + 10) << 8 | m_value}; }

private:
    int m_fact = 0;
    int m_test = 0;
    int m_value = 0;
};
