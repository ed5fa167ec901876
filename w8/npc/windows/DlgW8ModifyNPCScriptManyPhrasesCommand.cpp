/*
 * Edits a command's list of phrases, with a condition and a block choice when the controller asks
 * for them. The list box only mirrors m_rules.Phrases(): the context menu and a double click both
 * go through OnCommand(), which changes the controller and then calls Show() to rebuild the box.
 * The phrase text itself is asked for through m_editPhrase, which starts out as AskPhrase().
 * OnInitDialog() needs the controls from CreateControls() and fills the two choices once.
 */
#include "w8/npc/windows/DlgW8ModifyNPCScriptManyPhrasesCommand.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgW8ModifyPhrase.h"
#include "w8/npc/windows/NpcCommandDialogs.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>

namespace {

// The text is both input and result: it prefills the dialog and is overwritten only on OK, so a
// cancelled edit leaves it as it was.
bool AskPhrase(wxWindow* parent, std::wstring& text) {
    CDlgW8ModifyPhrase dialog(parent);
    dialog.m_strPhrase = text;
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    text = dialog.m_strPhrase;
    return true;
}
} // namespace

CDlgW8ModifyNPCScriptManyPhrasesCommand::CDlgW8ModifyNPCScriptManyPhrasesCommand(
    W8NpcScriptCommand& command, bool isNew, const NpcCommandContext& context, wxWindow* parent)
    : CDialog(kIdd, parent), m_command(command), m_rules(command, context), m_new(isNew),
      m_editPhrase(AskPhrase) {
    SetTitle(NpcCommandDialogTitle(command.code, isNew));
}

void CDlgW8ModifyNPCScriptManyPhrasesCommand::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(MakeLabel(this, LoadResStringPart(kIdsPhraseLabels, 0)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_phrases = new wxListBox(this, kIdcPhrases, wxDefaultPosition, wxSize(380, 180));
    sizer->Add(m_phrases, 1, wxEXPAND | wxALL, 10);
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1, 1);
    grid->Add(MakeLabel(this, LoadResStringPart(kIdsPhraseLabels, 1), kIdcConditionLabel), 0,
              wxALIGN_CENTER_VERTICAL);
    // Both choices start empty; OnInitDialog() adds their items.
    grid->Add(new wxChoice(this, kIdcCondition), 1, wxEXPAND);
    grid->Add(MakeLabel(this, LoadResStringPart(kIdsPhraseLabels, 2), kIdcBlockLabel), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdcBlock), 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    m_phrases->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        int row = m_phrases->GetSelection();
        wxMenu menu;
        menu.Append(vl::MenuIdFromCommand(kCmdModifyPhrase), LoadResStringPart(kIdsPhraseMenu, 0))
            ->Enable(row >= 0);
        menu.Append(vl::MenuIdFromCommand(kCmdAddPhrase), LoadResStringPart(kIdsPhraseMenu, 1));
        menu.Append(vl::MenuIdFromCommand(kCmdDeletePhrase), LoadResStringPart(kIdsPhraseMenu, 2))
            ->Enable(row >= 0);
        int chosen = m_phrases->GetPopupMenuSelectionFromUser(menu);
        // Menu commands are sent on as button clicks, so the menu and the double click share one
        // handler. A dismissed menu sends nothing.
        if (chosen != wxID_NONE)
            OnCommand(vl::CommandFromMenuId(chosen), vl::kBnClicked);
    });
    m_phrases->Bind(wxEVT_LISTBOX_DCLICK,
                    [this](wxCommandEvent&) { OnCommand(kCmdModifyPhrase, vl::kBnClicked); });
}

bool CDlgW8ModifyNPCScriptManyPhrasesCommand::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : {int(kIdcCondition), int(kIdcConditionLabel), int(kIdcBlock), int(kIdcBlockLabel)})
        ShowDlgItem(this, id, m_rules.ChoiceShown());
    auto* condition = dynamic_cast<wxChoice*>(FindWindow(kIdcCondition));
    auto* block = dynamic_cast<wxChoice*>(FindWindow(kIdcBlock));
    for (const std::wstring& text : m_rules.Conditions())
        condition->Append(text);
    // The index is used without a range check, unlike in the jump dialog, so the controller has to
    // give a position in the list just filled or wxNOT_FOUND.
    condition->SetSelection(m_rules.Condition());
    for (const std::wstring& text : m_rules.Blocks())
        block->Append(text);
    block->SetSelection(m_rules.Block());
    Show();
    GetSizer()->SetSizeHints(this);
    return true;
}

// Clearing the box drops the selection, so the row number is saved first and restored if it still
// exists. When 4 phrases shrink to 3, row 1 stays selected and now shows the phrase that moved up,
// while row 3 fails the test 3 < 3 and nothing is selected.
void CDlgW8ModifyNPCScriptManyPhrasesCommand::Show() {
    int selection = m_phrases->GetSelection();
    m_phrases->Clear();
    for (const std::wstring& phrase : m_rules.Phrases())
        m_phrases->Append(phrase);
    if (selection >= 0 && selection < int(m_phrases->GetCount()))
        m_phrases->SetSelection(selection);
    EnableDlgItem(this, kIdcPhrases, m_rules.ListEnabled());
}

bool CDlgW8ModifyNPCScriptManyPhrasesCommand::OnCommand(int id, int code) {
    if (code == vl::kCbnSelEndOk && id == kIdcCondition) {
        m_rules.SetCondition(dynamic_cast<wxChoice*>(FindWindow(id))->GetSelection());
        // The condition can switch the phrase list on or off through ListEnabled(), so the dialog
        // is refreshed; a block change needs no refresh.
        Show();
        return true;
    }
    if (code == vl::kCbnSelEndOk && id == kIdcBlock) {
        m_rules.SetBlock(dynamic_cast<wxChoice*>(FindWindow(id))->GetSelection());
        return true;
    }
    if (code == vl::kBnClicked && (id == kCmdModifyPhrase || id == kCmdAddPhrase || id == kCmdDeletePhrase)) {
        int row = m_phrases->GetSelection();
        std::wstring text;
        // A cancelled add falls through to the last test, which fails for that id, so nothing is
        // stored. The row check for modify is needed because a double click arrives without the
        // check the menu makes, and -1 as an index would lie far outside the vector.
        if (id == kCmdDeletePhrase)
            m_rules.DeletePhrase(row);
        else if (id == kCmdAddPhrase && m_editPhrase(this, text))
            m_rules.AddPhrase(text);
        else if (id == kCmdModifyPhrase && row >= 0) {
            // Works on a copy, so the stored phrase changes only through ModifyPhrase() after the
            // editor returns true.
            text = m_rules.Phrases()[std::size_t(row)];
            if (m_editPhrase(this, text))
                m_rules.ModifyPhrase(row, text);
        }
        Show();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// The controller has the last word: a nonzero result is a warning's string id and keeps the dialog
// open.
void CDlgW8ModifyNPCScriptManyPhrasesCommand::OnOK() {
    if (unsigned message = m_rules.Ok()) {
        vl::ShowMessageBox(LoadResString(message), vl::kMbIconWarning);
        return;
    }
    EndDialog(vl::kIdcOk);
}

// Code 0 is written into the caller's command, which tells a cancelled dialog from an accepted
// one.
void CDlgW8ModifyNPCScriptManyPhrasesCommand::OnCancel() {
    m_command.code = 0;
    EndDialog(vl::kIdcCancel);
}
