/*
 * Turns the shared text database dialog into a standalone modeless editor by hiding the picker
 * buttons and relabelling Close.
 */
#include "w7/editors/windows/DlgW7EditText.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

#include <wx/button.h>

CDlgW7EditText::CDlgW7EditText(wxWindow* parent) : CDlgW7TextBase(parent, false) {
    SetTitle(LoadResString(kIdsTextEditor));
}

bool CDlgW7EditText::OnInitDialog() {
    CDlgW7TextBase::OnInitDialog();
    GetDialogButton(kIdcSelect)->Hide();
    GetDialogButton(kIdcNone)->Hide();
    GetDialogButton(kIdcClose)->SetLabel(LoadResString(kIdsW7EditTextClose));
    Layout();
    return true;
}

CDlgW7EditText* OpenTextEditor(wxWindow* parent) {
    auto* editor = new CDlgW7EditText(parent);
    // A window that was never made cannot be closed, so it is deleted by hand here.
    if (!editor->CreateModeless()) {
        delete editor;
        return nullptr;
    }
    return editor;
}
