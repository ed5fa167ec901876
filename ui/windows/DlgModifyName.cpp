/*
 * Lets the user edit a text with a length limit and, if wanted, digits only. SetName and the
 * public options have to be set before OnInitDialog, which applies them to the controls. OnOK
 * checks the typed text again and only then replaces m_strName, so GetEditedName still gives the
 * old name after a cancel.
 */
#include "ui/windows/DlgModifyName.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

CDlgModifyName::CDlgModifyName(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsModifyNameCaption));
}

void CDlgModifyName::SetName(const std::wstring& name, int maxLength) {
    m_strName = name;
    // Keeps the limit from being negative, which the later conversions to unsigned types depend
    // on.
    m_nMaxLength = std::clamp(maxLength, 0, kMaxLength);
}

void CDlgModifyName::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* edit = new wxTextCtrl(this, kIdcName, "", wxDefaultPosition, wxSize(360, -1));
    sizer->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxStaticText(this, kIdcSymbols, LoadResString(kIdsSymbols)), 0,
               wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxStaticText(this, kIdcMaxLength, ""), 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgModifyName::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_strTitle.empty())
        SetTitle(m_strTitle);
    if (m_hint == SymbolHint::kHidden)
        ShowDlgItem(this, kIdcSymbols, false);
    else if (m_hint == SymbolHint::kNewLineOnly)
        SetDlgItemTextStr(this, kIdcSymbols, LoadResString(kIdsNewLineOnly));
    SetDlgItemTextStr(this, kIdcMaxLength, vl::FormatW(LoadResString(kIdsMaxLength).c_str(), m_nMaxLength));
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetDlgItem(kIdcName))) {
        edit->SetMaxLength(static_cast<unsigned long>(m_nMaxLength));
        // A longer starting name is cut to the limit. ChangeValue sets the text without raising a
        // text event.
        edit->ChangeValue(m_strName.substr(0, std::size_t(m_nMaxLength)));
    }
    GetSizer()->SetSizeHints(this);
    FocusDlgItem(this, kIdcName);
    return true;
}

void CDlgModifyName::OnOK() {
    std::wstring name = GetDlgItemTextStr(this, kIdcName);
    // In wxWidgets a maximum length of 0 lifts the control's limit, so for a limit of 0 this cut
    // is what makes the name empty.
    if (name.size() > std::size_t(m_nMaxLength))
        name.resize(std::size_t(m_nMaxLength));
    // An empty name passes, because all_of is true for an empty range.
    if (m_bDigitsOnly &&
        !std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        vl::ShowMessageBox(LoadResString(kIdsDigitsOnly), vl::kMbOk);
        return;
    }
    m_strName = name;
    EndDialog(vl::kIdcOk);
}
