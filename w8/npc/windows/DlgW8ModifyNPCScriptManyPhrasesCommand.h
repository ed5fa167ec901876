/*
 * Declares a dialog that keeps its rules in a controller and its phrase prompt in a replaceable
 * function, so the list handling can run without opening the prompt. Show() brings the list box in
 * line with the controller after a change.
 */
#pragma once
// Adds or modifies a command with a list of phrases (codes 4, 5, 6 and 19).

#include "platform/windows/Dialog.h"
#include "w8/npc/NpcPhraseListCommandController.h"

#include <functional>

class wxListBox;

class CDlgW8ModifyNPCScriptManyPhrasesCommand : public CDialog {
public:
    enum {
        kIdd = 246,
        kIdcPhrases = 2023,
        kIdcBlock = 2024,
        kIdcBlockLabel = 2025,
        kIdcConditionLabel = 2026,
        kIdcCondition = 2027,
        // These share the id parameter of OnCommand() with the controls above, so their numbers
        // must not overlap.
        kCmdModifyPhrase = 33110,
        kCmdAddPhrase = 33111,
        kCmdDeletePhrase = 33112,
    };
    CDlgW8ModifyNPCScriptManyPhrasesCommand(W8NpcScriptCommand& command, bool isNew,
                                            const NpcCommandContext& context, wxWindow* parent = nullptr);
    CNpcPhraseListCommandController& Rules() { return m_rules; }
    // Asks for a phrase; replaceable by tests.
    void SetPhraseEditor(std::function<bool(wxWindow*, std::wstring&)> editor) {
        m_editPhrase = std::move(editor);
    }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Show();

    W8NpcScriptCommand& m_command;
    CNpcPhraseListCommandController m_rules;
    bool m_new;
    wxListBox* m_phrases = nullptr;
    // Returns true when the text was accepted. It is called without a check, so it must not be
    // empty.
    std::function<bool(wxWindow*, std::wstring&)> m_editPhrase;
};
