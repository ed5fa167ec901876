/*
 * Edits or adds one whole message text through CTextDatabaseCommands, with buttons that insert or
 * strip the string separators in the box. The constructor's mode decides whether the box starts
 * filled and whether OK calls AddText or ModifyText. A refused command leaves the dialog open with
 * the typed text.
 */
#include "w7/editors/windows/DlgW7EditTextData.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "w7/editors/TextDatabaseCommands.h"

CDlgW7EditTextData::CDlgW7EditTextData(wxWindow* parent, CTextDatabaseCommands& commands, bool addMode,
                                       std::uint16_t code)
    : CDlgW7TextContentDialog(kIdd, parent, commands, addMode), m_nCode(code) {
    SetTitle(LoadResString(addMode ? kIdsAddText : kIdsModifyText));
}

void CDlgW7EditTextData::CreateControls() {
    LayOut({{kIdcInsertSeparator, LoadResStringPart(kIdsW7EditTextDataButtons, 0)},
            {kIdcRemoveSeparators, LoadResStringPart(kIdsW7EditTextDataButtons, 1)}});
}

bool CDlgW7EditTextData::OnInitDialog() {
    if (!m_bAddMode)
        SetBoxText(m_commands.TextForEditing(m_nCode));
    return true;
}

bool CDlgW7EditTextData::OnCommand(int id, int code) {
    switch (id) {
    case kIdcInsertSeparator:
        ReplaceSelection(kStringSeparator);
        return true;
    case kIdcRemoveSeparators:
        SetBoxText(RemoveStringSeparators(BoxText()));
        return true;
    default:
        return CDlgW7TextContentDialog::OnCommand(id, code);
    }
}

void CDlgW7EditTextData::OnOK() {
    if (m_bAddMode) {
        // Code 0 means that nothing was added; any other result replaces m_nCode, so GetCode names
        // the new text once the dialog has closed.
        const std::uint16_t added = m_commands.AddText(m_nCode, BoxText());
        if (added == 0)
            return;
        m_nCode = added;
    } else if (!m_commands.ModifyText(m_nCode, BoxText())) {
        return;
    }
    EndDialog(vl::kIdcOk);
}
