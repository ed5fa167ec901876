#pragma once
// "Edit Script Quote": one phrase of an NPC script, either a text or one of the marker words the game
// treats specially, chosen in the list of kinds; the text is editable only for a normal phrase.

#include "platform/windows/Dialog.h"

#include <string>

class CDlgW8EditScriptQuote : public CDialog {
public:
    enum { kIdd = 244, kIdcText = 1148, kIdcKind = 2009 };

    explicit CDlgW8EditScriptQuote(wxWindow* parent = nullptr);

    // In before DoModal, out after OK: the phrase or marker word.
    std::wstring m_strText;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    int SelectedKind() const;
    void UpdateTextState();
};
