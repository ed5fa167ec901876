/*
 * Edits or adds a single string of a message text, addressed by the code of the text's first
 * string and an index, and closes only when the command succeeds.
 */
#include "w7/editors/windows/DlgW7EditTextStringData.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "w7/editors/TextDatabaseCommands.h"

CDlgW7EditTextStringData::CDlgW7EditTextStringData(wxWindow* parent, CTextDatabaseCommands& commands,
                                                   bool addMode, std::uint16_t first, int index)
    : CDlgW7TextContentDialog(kIdd, parent, commands, addMode), m_nFirst(first), m_nIndex(index) {
    SetTitle(LoadResString(addMode ? kIdsAddString : kIdsModifyString));
}

void CDlgW7EditTextStringData::CreateControls() {
    LayOut({});
}

bool CDlgW7EditTextStringData::OnInitDialog() {
    // The strings of a text have consecutive codes: with first 500 and index 2 the box is filled
    // from string 502.
    if (!m_bAddMode)
        SetBoxText(m_commands.StringForEditing(std::uint16_t(m_nFirst + m_nIndex)));
    return true;
}

void CDlgW7EditTextStringData::OnOK() {
    const std::wstring text = BoxText();
    const bool done = m_bAddMode ? m_commands.AddString(m_nFirst, m_nIndex, text)
                                 : m_commands.ModifyString(m_nFirst, m_nIndex, text);
    if (done)
        EndDialog(vl::kIdcOk);
}
