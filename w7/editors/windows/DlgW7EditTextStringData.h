#pragma once
// Edits or adds one string of a W6/W7 message text; a text that would make two strings is refused.

#include "w7/editors/windows/DlgW7TextContentDialog.h"

#include <cstdint>

class CDlgW7EditTextStringData : public CDlgW7TextContentDialog {
public:
    enum { kIdd = 269 };

    // Add mode: the new string goes to position index; modify mode: string index changes.
    CDlgW7EditTextStringData(wxWindow* parent, CTextDatabaseCommands& commands, bool addMode,
                             std::uint16_t first, int index);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::uint16_t m_nFirst;
    int m_nIndex;
};
