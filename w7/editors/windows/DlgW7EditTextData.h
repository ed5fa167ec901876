#pragma once
// Edits or adds a whole W6/W7 message text as one piece of editor text with "{^^^}" between its strings.

#include "w7/editors/windows/DlgW7TextContentDialog.h"

#include <cstdint>

class CDlgW7EditTextData : public CDlgW7TextContentDialog {
public:
    enum { kIdd = 199, kIdcInsertSeparator = 2148, kIdcRemoveSeparators = 2150 };

    // Add mode: code names the text the new one follows; after OK it is the new text's code.
    CDlgW7EditTextData(wxWindow* parent, CTextDatabaseCommands& commands, bool addMode, std::uint16_t code);
    std::uint16_t GetCode() const { return m_nCode; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    std::uint16_t m_nCode;
};
