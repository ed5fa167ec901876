/*
 * Builds a text box with a button that inserts game symbols, as a base for dialogs that edit a
 * text. A click on that button reaches OnCommand, where InsertMetaSymbol runs the popup menu and
 * MetaSymbolText turns the chosen command into text for ReplaceSelection. Along this path an empty
 * string stands for a dismissed menu or a cancelled number, and it leaves the box as it was.
 * LayOut has to run before the text methods can have an effect, because they look the box up by
 * its id on each call.
 */
#include "w7/editors/windows/DlgW7TextContentDialog.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w7/editors/TextDatabaseCommands.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7TextContentDialogTexts, n);
}

} // namespace

std::wstring MetaSymbolText(wxWindow* parent, int command) {
    for (const MetaSymbolEntry& entry : GetMetaSymbolMenu()) {
        // Separators carry command 0, so a request for 0 must match nothing instead of the first
        // separator.
        if (entry.command != command || command == 0)
            continue;
        if (entry.inserted)
            return entry.inserted;
        // An entry without a fixed text builds one from a number between 0 and 255 that the user
        // is asked for.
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
    // The menu drops from the lower left corner of the control; if the control is not found, the
    // default position opens it at the mouse pointer.
    wxPoint at = wxDefaultPosition;
    if (wxWindow* control = parent->FindWindow(controlId)) {
        const wxRect rect = control->GetRect();
        at = wxPoint(rect.GetLeft(), rect.GetBottom());
    }
    const int chosen = parent->GetPopupMenuSelectionFromUser(menu, at);
    return chosen == wxID_NONE ? std::wstring() : MetaSymbolText(parent, chosen);
}

CDlgW7TextContentDialog::CDlgW7TextContentDialog(unsigned templateId, wxWindow* parent,
                                                 CTextDatabaseCommands& commands, bool addMode)
    : CDialog(templateId, parent), m_commands(commands), m_bAddMode(addMode) {}

void CDlgW7TextContentDialog::LayOut(std::initializer_list<std::pair<int, std::wstring>> buttons) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxTextCtrl(this, kIdcText, "", wxDefaultPosition, wxSize(420, 160), wxTE_MULTILINE), 1,
             wxEXPAND | wxALL, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, label] : buttons)
        row->Add(new wxButton(this, id, label), 0, wxRIGHT, 4);
    row->Add(new wxButton(this, kIdcInsertSymbol, Text(0)), 0, wxRIGHT, 4);
    row->AddStretchSpacer();
    row->Add(new wxButton(this, vl::kIdcOk, Text(1)), 0, wxRIGHT, 4);
    row->Add(new wxButton(this, vl::kIdcCancel, Text(2)), 0);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizerAndFit(top);
}

std::wstring CDlgW7TextContentDialog::BoxText() const {
    auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcText));
    return box ? box->GetValue().ToStdWstring() : std::wstring();
}

void CDlgW7TextContentDialog::SetBoxText(const std::wstring& text) {
    // ChangeValue, unlike SetValue, sends no text event, so handlers do not take a fill from code
    // for typing.
    if (auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcText)))
        box->ChangeValue(text);
}

void CDlgW7TextContentDialog::ReplaceSelection(const std::wstring& text) {
    auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcText));
    // An empty text has to stop here, or a dismissed menu could wipe out the selected text.
    if (!box || text.empty())
        return;
    box->WriteText(text);
    box->SetFocus();
}

bool CDlgW7TextContentDialog::OnCommand(int id, int code) {
    if (id == kIdcInsertSymbol) {
        ReplaceSelection(InsertMetaSymbol(this, kIdcInsertSymbol));
        return true;
    }
    return CDialog::OnCommand(id, code);
}
