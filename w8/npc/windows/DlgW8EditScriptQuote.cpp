/*
 * Edits one script phrase as a kind plus a text. OnInitDialog derives the kind from m_strText,
 * UpdateTextState locks the text for the marker kinds, and OnOK has AcceptScriptQuote turn both
 * into the phrase stored back in m_strText.
 */
#include "w8/npc/windows/DlgW8EditScriptQuote.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "w8/npc/ScriptQuoteKinds.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgW8EditScriptQuote::CDlgW8EditScriptQuote(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW8EditScriptQuoteCaption));
}

void CDlgW8EditScriptQuote::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxChoice(this, kIdcKind), 0, wxEXPAND | wxALL, 7);
    top->Add(
        new wxTextCtrl(this, kIdcText, wxEmptyString, wxDefaultPosition, wxSize(420, 120), wxTE_MULTILINE), 1,
        wxEXPAND | wxLEFT | wxRIGHT, 7);
    top->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 7);
    SetSizerAndFit(top);
}

bool CDlgW8EditScriptQuote::OnInitDialog() {
    CDialog::OnInitDialog();
    // Kinds are added in numeric order, so a list position is also the kind; SelectedKind and the
    // selection set below rely on this.
    for (int kind = 0; kind < kScriptQuoteKindCount; ++kind)
        AddComboItem(this, kIdcKind, LoadResStringPart(kIdsW8EditScriptQuoteKinds, kind), kind);
    static_cast<wxTextCtrl*>(FindWindow(kIdcText))->ChangeValue(m_strText);
    static_cast<wxChoice*>(FindWindow(kIdcKind))->SetSelection(ScriptQuoteKindOf(m_strText));
    UpdateTextState();
    return true;
}

// No selection counts as kind 0, the normal phrase with editable text.
int CDlgW8EditScriptQuote::SelectedKind() const {
    const int selection = static_cast<wxChoice*>(FindWindow(kIdcKind))->GetSelection();
    return selection < 0 ? 0 : selection;
}

// Only editing is switched off for a marker kind; the typed text stays and can be edited again
// after a return to kind 0.
void CDlgW8EditScriptQuote::UpdateTextState() {
    static_cast<wxTextCtrl*>(FindWindow(kIdcText))->SetEditable(SelectedKind() == 0);
}

bool CDlgW8EditScriptQuote::OnCommand(int id, int code) {
    if (id == kIdcKind) {
        UpdateTextState();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8EditScriptQuote::OnOK() {
    auto* text = static_cast<wxTextCtrl*>(FindWindow(kIdcText));
    std::wstring phrase;
    // Zero means accepted; any other result is the string id of the refusal message. A refusal
    // keeps the dialog open and m_strText unchanged.
    if (const unsigned refusal = AcceptScriptQuote(SelectedKind(), text->GetValue().ToStdWstring(), phrase)) {
        vl::ShowMessageBox(LoadResString(refusal), vl::kMbIconWarning);
        text->SetFocus();
        return;
    }
    m_strText = phrase;
    EndDialog(vl::kIdcOk);
}
