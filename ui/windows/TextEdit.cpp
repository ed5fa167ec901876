/*
 * Catches a plain Tab in the char hook, ahead of the dialog's focus navigation, and writes it as
 * text; Shift+Tab and other keys pass on unchanged.
 */
#include "ui/windows/TextEdit.h"

CTextEdit::CTextEdit(wxWindow* parent, int id, const wxString& text, const wxPoint& pos, const wxSize& size)
    : wxTextCtrl(parent, id, text, pos, size, wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER) {
    Bind(wxEVT_CHAR_HOOK, &CTextEdit::OnCharHook, this);
}

void CTextEdit::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_TAB && !event.HasAnyModifiers()) {
        // Replaces the selection, like typing would.
        WriteText("\t");
        return;
    }
    event.Skip();
}
