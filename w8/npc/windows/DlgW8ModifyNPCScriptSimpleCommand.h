/*
 * Declares one dialog that serves many command codes by holding controls for all possible rows.
 * The controller decides which rows, labels and limits apply, and the dialog shows them and passes
 * the input back.
 */
#pragma once
// Adds or modifies every other command: only the rows its code uses are shown.

#include "platform/windows/Dialog.h"
#include "w8/npc/NpcSimpleCommandController.h"

class CDlgW8ModifyNPCScriptSimpleCommand : public CDialog {
public:
    // OnInitDialog() groups these ids into rows, and OnCommand() switches on the button ids, so
    // each must be unique within the dialog.
    enum {
        kIdd = 245,
        kIdcItemLabel = 2019,
        kIdcItem = 2020,
        kIdcPickItem = 2021,
        kIdcOpenItem = 2022,
        kIdcActionLabel = 2025,
        kIdcAction = 2026,
        kIdcPhraseLabel = 2015,
        kIdcPhrase = 2014,
        kIdcVariableLabel = 2017,
        kIdcVariable = 2016,
        kIdcVariableLink = 2023,
        kIdcModifierLabel = 2011,
        kIdcModifier = 2010,
        kIdcModifierEdit = 1988,
        kIdcSkillOnlyIfActive = 3066,
        kIdcBehaviourLabel = 3063,
        kIdcBehaviour = 1986,
        kIdcPickBehaviour = 1987,
        kIdcEditBehaviour = 1985,
        kIdcQuoteLabel = 2430,
        kIdcQuote = 2421,
        kIdcPickQuote = 2422,
    };
    CDlgW8ModifyNPCScriptSimpleCommand(W8NpcScriptCommand& command, bool isNew,
                                       const NpcCommandContext& context, wxWindow* parent = nullptr);
    CNpcSimpleCommandController& Rules() { return m_rules; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Show();

    // Both references belong to the caller and must stay valid for as long as the dialog exists.
    W8NpcScriptCommand& m_command;
    const NpcCommandContext& m_context;
    CNpcSimpleCommandController m_rules;
    bool m_new;
    // True while Show() writes to the controls, so that phrase changes in that time are not
    // stored.
    bool m_showing = false;
};
