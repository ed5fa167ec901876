/*
 * Shows m_strPhrase in an edit, copies every change of the edit back into it and enables OK only
 * while it holds text. The caller fills the string beforehand. While typing it is kept as typed;
 * the upper-casing happens in OnOK, just before the dialog closes.
 */
#include "ui/windows/DlgW8ModifyPhrase.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgW8ModifyPhrase::CDlgW8ModifyPhrase(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW8ModifyPhraseCaption));
}

void CDlgW8ModifyPhrase::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(this, kIdcPhrase, "", wxDefaultPosition, wxSize(300, -1)), 0,
               wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
}

bool CDlgW8ModifyPhrase::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemTextStr(this, kIdcPhrase, m_strPhrase);
    EnableDlgItem(this, vl::kIdcOk, !m_strPhrase.empty());
    GetSizer()->SetSizeHints(this);
    FocusDlgItem(this, kIdcPhrase);
    return true;
}

bool CDlgW8ModifyPhrase::OnCommand(int id, int code) {
    if (id == kIdcPhrase && code == vl::kEnChange) {
        m_strPhrase = GetDlgItemTextStr(this, kIdcPhrase);
        EnableDlgItem(this, vl::kIdcOk, !m_strPhrase.empty());
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8ModifyPhrase::OnOK() {
    m_strPhrase = GetDlgItemTextStr(this, kIdcPhrase);
    // The text was read anew above, so an empty phrase keeps the dialog open however OK was
    // triggered.
    if (m_strPhrase.empty())
        return;
    m_strPhrase = wxString(m_strPhrase).Upper().ToStdWstring();
    EndDialog(vl::kIdcOk);
}
