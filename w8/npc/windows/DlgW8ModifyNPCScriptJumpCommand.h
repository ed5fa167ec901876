#pragma once
// Adds or modifies a jump command (codes 1, 2, 3 and 40): the action, the script and its blocks, the
// "Flag" option, the fact conditions of a Fact Jump and the variable test of a Location Var Jump.

#include "platform/windows/Dialog.h"
#include "w8/npc/NpcJumpCommandController.h"

class wxListEvent;
class wxListView;

class CDlgW8ModifyNPCScriptJumpCommand : public CDialog {
public:
    enum {
        kIdd = 248,
        kIdcBlock = 2024,
        kIdcAction = 2025,
        kIdcScript = 2026,
        kIdcBlockTo = 2028,
        kIdcVariableLink = 2023,
        kIdcFlag = 2428,
        kIdcVariable = 3120,
        kIdcValue = 3122,
        kIdcValueEdit = 3125,
        kIdcTest = 3127,
        kIdcConditions = 2034,
        kIdcScriptLabel = 3118,
        kIdcBlockToLabel = 3117,
        kIdcVariableLabel = 3121,
        kIdcTestLabel = 3124,
        kIdcValueLabel = 3123,
        kIdcConditionsLabel = 2035,
        kIdcActionLabel = 3119,
        kCmdModifyCondition = 33100,
        kCmdAddCondition = 33101,
        kCmdDeleteCondition = 33102,
    };
    CDlgW8ModifyNPCScriptJumpCommand(W8NpcScriptCommand& command, bool isNew,
                                     const NpcCommandContext& context, wxWindow* parent = nullptr);
    CNpcJumpCommandController& Rules() { return m_rules; }
    // Runs the condition dialog on a row (-1: a new row).
    void EditConditionRow(int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Show();
    void FillConditions();
    void OnConditionMenu(wxListEvent& event);

    W8NpcScriptCommand& m_command;
    CNpcJumpCommandController m_rules;
    bool m_new;
    wxListView* m_conditions = nullptr;
};
