/*
 * Edits m_strText in a multi-line edit that takes the spare height. The string is read back only
 * in OnOK, so closing in another way leaves it as the caller set it.
 */
#include "ui/windows/DlgW8ModifyText.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgW8ModifyText::CDlgW8ModifyText(wxWindow* parent) : CDialog(kIdd, parent, true) {
    SetTitle(LoadResString(kIdsW8ModifyTextCaption));
}

void CDlgW8ModifyText::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(
        new wxTextCtrl(this, kIdcText, "", wxDefaultPosition, wxSize(420, 220), wxTE_MULTILINE | wxVSCROLL),
        1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
}

bool CDlgW8ModifyText::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemTextStr(this, kIdcText, m_strText);
    // The fitted size also becomes the smallest size of the dialog.
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW8ModifyText::OnOK() {
    m_strText = GetDlgItemTextStr(this, kIdcText);
    EndDialog(vl::kIdcOk);
}
