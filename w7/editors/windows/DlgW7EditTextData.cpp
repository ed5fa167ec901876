#include "w7/editors/windows/DlgW7EditTextData.h"

#include "app/StringTable.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w7/editors/TextDatabaseCommands.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {
constexpr unsigned kIdsModifyText = 322;
constexpr unsigned kIdsAddText = 324;
constexpr unsigned kIdsModifyString = 340;
constexpr unsigned kIdsAddString = 341;

wxTextCtrl* TextBox(wxWindow* dialog) {
    return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(1148));
}

void ReplaceBoxSelection(wxWindow* dialog, const std::wstring& text) {
    wxTextCtrl* box = TextBox(dialog);
    if (!box || text.empty())
        return;
    box->WriteText(text);
    box->SetFocus();
}

std::wstring BoxText(wxWindow* dialog) {
    wxTextCtrl* box = TextBox(dialog);
    return box ? box->GetValue().ToStdWstring() : std::wstring();
}

// The box, and the buttons in a row under it.
void LayOutTextDialog(CDialog* dialog, std::initializer_list<std::pair<int, const wchar_t*>> buttons) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxTextCtrl(dialog, 1148, "", wxDefaultPosition, wxSize(420, 160), wxTE_MULTILINE), 1,
             wxEXPAND | wxALL, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, label] : buttons)
        row->Add(new wxButton(dialog, id, label), 0, wxRIGHT, 4);
    row->AddStretchSpacer();
    row->Add(new wxButton(dialog, vl::kIdcOk, L"OK"), 0, wxRIGHT, 4);
    row->Add(new wxButton(dialog, vl::kIdcCancel, L"Cancel"), 0);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    dialog->SetSizerAndFit(top);
}
} // namespace

std::wstring MetaSymbolText(wxWindow* parent, int command) {
    for (const MetaSymbolEntry& entry : GetMetaSymbolMenu()) {
        if (entry.command != command || command == 0)
            continue;
        if (entry.inserted)
            return entry.inserted;
        std::uint8_t number = 0;
        return EditNumberByte(parent, number, 0, 255) ? FormatNumberBasedSymbol(number) : std::wstring();
    }
    return {};
}

std::wstring InsertMetaSymbol(wxWindow* parent, int controlId) {
    wxMenu menu;
    for (const MetaSymbolEntry& entry : GetMetaSymbolMenu()) {
        if (entry.command == 0)
            menu.AppendSeparator();
        else
            menu.Append(entry.command, entry.menuText);
    }
    wxPoint at = wxDefaultPosition;
    if (wxWindow* control = parent->FindWindow(controlId)) {
        const wxRect rect = control->GetRect();
        at = wxPoint(rect.GetLeft(), rect.GetBottom());
    }
    const int chosen = parent->GetPopupMenuSelectionFromUser(menu, at);
    return chosen == wxID_NONE ? std::wstring() : MetaSymbolText(parent, chosen);
}

// ---- A whole text ----

CDlgW7EditTextData::CDlgW7EditTextData(wxWindow* parent, CTextDatabaseCommands& commands, bool addMode,
                                       std::uint16_t code)
    : CDialog(kIdd, parent), m_commands(commands), m_bAddMode(addMode), m_nCode(code) {
    SetTitle(LoadResString(addMode ? kIdsAddText : kIdsModifyText));
}

void CDlgW7EditTextData::CreateControls() {
    LayOutTextDialog(this, {{kIdcInsertSeparator, L"Insert &String Separator"},
                            {kIdcRemoveSeparators, L"&Remove All String Separators"},
                            {kIdcInsertSymbol, L"Insert &Meta-Symbol..."}});
}

bool CDlgW7EditTextData::OnInitDialog() {
    if (!m_bAddMode)
        if (wxTextCtrl* box = TextBox(this))
            box->ChangeValue(m_commands.TextForEditing(m_nCode));
    return true;
}

void CDlgW7EditTextData::ReplaceSelection(const std::wstring& text) {
    ReplaceBoxSelection(this, text);
}

bool CDlgW7EditTextData::OnCommand(int id, int code) {
    switch (id) {
    case kIdcInsertSeparator:
        ReplaceSelection(kStringSeparator);
        return true;
    case kIdcRemoveSeparators:
        if (wxTextCtrl* box = TextBox(this))
            box->SetValue(RemoveStringSeparators(box->GetValue().ToStdWstring()));
        return true;
    case kIdcInsertSymbol:
        ReplaceSelection(InsertMetaSymbol(this, kIdcInsertSymbol));
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW7EditTextData::OnOK() {
    if (m_bAddMode) {
        const std::uint16_t added = m_commands.AddText(m_nCode, BoxText(this));
        if (added == 0)
            return;
        m_nCode = added;
    } else if (!m_commands.ModifyText(m_nCode, BoxText(this))) {
        return;
    }
    EndDialog(vl::kIdcOk);
}

// ---- One string ----

CDlgW7EditTextStringData::CDlgW7EditTextStringData(wxWindow* parent, CTextDatabaseCommands& commands,
                                                   bool addMode, std::uint16_t first, int index)
    : CDialog(kIdd, parent), m_commands(commands), m_bAddMode(addMode), m_nFirst(first), m_nIndex(index) {
    SetTitle(LoadResString(addMode ? kIdsAddString : kIdsModifyString));
}

void CDlgW7EditTextStringData::CreateControls() {
    LayOutTextDialog(this, {{kIdcInsertSymbol, L"Insert &Meta-Symbol..."}});
}

bool CDlgW7EditTextStringData::OnInitDialog() {
    if (!m_bAddMode)
        if (wxTextCtrl* box = TextBox(this))
            box->ChangeValue(m_commands.StringForEditing(std::uint16_t(m_nFirst + m_nIndex)));
    return true;
}

void CDlgW7EditTextStringData::ReplaceSelection(const std::wstring& text) {
    ReplaceBoxSelection(this, text);
}

bool CDlgW7EditTextStringData::OnCommand(int id, int code) {
    if (id == kIdcInsertSymbol) {
        ReplaceSelection(InsertMetaSymbol(this, kIdcInsertSymbol));
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW7EditTextStringData::OnOK() {
    const std::wstring text = BoxText(this);
    const bool done = m_bAddMode ? m_commands.AddString(m_nFirst, m_nIndex, text)
                                 : m_commands.ModifyString(m_nFirst, m_nIndex, text);
    if (done)
        EndDialog(vl::kIdcOk);
}
