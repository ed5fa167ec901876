#pragma once
// One fact condition of a Fact Jump: the fact, the test and a compared value of one byte.

#include "platform/windows/Dialog.h"
#include "w8/npc/NpcScriptConditionController.h"

class CDlgW8ModifyScriptCondition : public CDialog {
public:
    enum {
        kIdd = 249,
        kIdcPickFact = 2004,
        kIdcOpenFact = 2005,
        kIdcFact = 2036,
        kIdcValue = 2411,
        kIdcValueEdit = 3125,
        kIdcTest = 3127,
    };
    explicit CDlgW8ModifyScriptCondition(NpcFactCondition condition, wxWindow* parent = nullptr);
    NpcFactCondition GetCondition() const { return m_rules.Result(); }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void Show();

    CNpcScriptConditionController m_rules;
};
