/*
 * Edits a command through one fixed set of rows, of which only those the controller asks for are
 * visible. OnInitDialog() sets the visibility and the values that are written once, and Show()
 * refreshes the labels, the remaining values and the OK button. Each button in OnCommand() follows
 * the same pattern: copy the current value, run a picker or editor, and store the result and
 * refresh only if it was accepted. The phrase is the exception, as it is typed directly and stored
 * on each change.
 */
#include "w8/npc/windows/DlgW8ModifyNPCScriptSimpleCommand.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8NpcLookups.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/EditorOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/npc/windows/DlgW8SelectPCQuote.h"
#include "w8/npc/windows/NpcCommandDialogs.h"
#include "w8/npc/windows/VariableLinkMenu.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

using Rules = CNpcSimpleCommandController;

} // namespace

CDlgW8ModifyNPCScriptSimpleCommand::CDlgW8ModifyNPCScriptSimpleCommand(W8NpcScriptCommand& command,
                                                                       bool isNew,
                                                                       const NpcCommandContext& context,
                                                                       wxWindow* parent)
    : CDialog(kIdd, parent), m_command(command), m_context(context), m_rules(command, context), m_new(isNew) {
}

// Builds all the rows whatever the command is. Labels start empty because some texts depend on the
// command; Show() fills them in.
void CDlgW8ModifyNPCScriptSimpleCommand::CreateControls() {
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1, 1);
    auto row = [&](int labelId, wxWindow* control) {
        grid->Add(MakeLabel(this, L"", labelId), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    auto rowOf = [&](int labelId, std::initializer_list<wxWindow*> controls) {
        grid->Add(MakeLabel(this, L"", labelId), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(MakeControlRow(controls), 1, wxEXPAND);
    };
    rowOf(kIdcItemLabel,
          {MakeReadOnlyEdit(this, kIdcItem, 240), MakeSmallButton(this, kIdcPickItem, L"\u00BB"),
           MakeSmallButton(this, kIdcOpenItem)});
    row(kIdcActionLabel, new wxChoice(this, kIdcAction, wxDefaultPosition, wxSize(280, -1)));
    row(kIdcPhraseLabel, new wxTextCtrl(this, kIdcPhrase, wxEmptyString, wxDefaultPosition, wxSize(280, -1)));
    rowOf(kIdcVariableLabel,
          {MakeReadOnlyEdit(this, kIdcVariable, 240), MakeSmallButton(this, kIdcVariableLink)});
    rowOf(kIdcModifierLabel,
          {MakeReadOnlyEdit(this, kIdcModifier, 120), MakeSmallButton(this, kIdcModifierEdit)});
    // Fills the label cell, so that the check box lands in the second column.
    grid->AddSpacer(0);
    grid->Add(new wxCheckBox(this, kIdcSkillOnlyIfActive,
                             LoadResStringPart(kIdsW8ModifyNPCScriptSimpleCommandLabels, 3)));
    rowOf(kIdcBehaviourLabel,
          {MakeReadOnlyEdit(this, kIdcBehaviour, 200), MakeSmallButton(this, kIdcPickBehaviour, L"\u00BB"),
           MakeSmallButton(this, kIdcEditBehaviour)});
    rowOf(kIdcQuoteLabel,
          {MakeReadOnlyEdit(this, kIdcQuote, 240), MakeSmallButton(this, kIdcPickQuote, L"\u00BB")});
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgW8ModifyNPCScriptSimpleCommand::OnInitDialog() {
    CDialog::OnInitDialog();
    struct RowIds {
        Rules::Row row;
        std::vector<int> ids;
    };
    // Ties each row to all its controls, so a label and its buttons appear and vanish together. A
    // control added to a row must be listed here too, or it stays visible when the row is hidden.
    const RowIds rows[] = {
        {Rules::kRowItem, {kIdcItemLabel, kIdcItem, kIdcPickItem, kIdcOpenItem}},
        {Rules::kRowAction, {kIdcActionLabel, kIdcAction}},
        {Rules::kRowPhrase, {kIdcPhraseLabel, kIdcPhrase}},
        {Rules::kRowVariable, {kIdcVariableLabel, kIdcVariable, kIdcVariableLink}},
        {Rules::kRowModifier, {kIdcModifierLabel, kIdcModifier, kIdcModifierEdit}},
        {Rules::kRowSkillBox, {kIdcSkillOnlyIfActive}},
        {Rules::kRowBehaviour, {kIdcBehaviourLabel, kIdcBehaviour, kIdcPickBehaviour, kIdcEditBehaviour}},
        {Rules::kRowQuote, {kIdcQuoteLabel, kIdcQuote, kIdcPickQuote}},
    };
    for (const RowIds& r : rows)
        for (int id : r.ids)
            ShowDlgItem(this, id, m_rules.Shows(r.row));
    // Editing a behaviour script depends on a service that may not be connected; without it the
    // button is disabled.
    EnableDlgItem(this, kIdcEditBehaviour, bool(ConnectedServices().w8TextScriptEditor));
    auto* action = dynamic_cast<wxChoice*>(FindWindow(kIdcAction));
    for (const std::wstring& text : m_rules.Actions())
        action->Append(text);
    action->SetSelection(m_rules.Action());
    // The phrase and the check box are written here and not in Show(), so a later refresh does not
    // overwrite the box while the user is typing.
    SetDlgItemTextStr(this, kIdcPhrase, m_rules.Phrase());
    CheckDlgButton(this, kIdcSkillOnlyIfActive, m_rules.SkillOnlyIfActive());
    Show();
    GetSizer()->SetSizeHints(this);
    return true;
}

// Brings the dialog in line with the controller after a change. While m_showing is true,
// OnCommand() ignores change messages from the phrase box, so text set by the program is not
// stored as user input.
void CDlgW8ModifyNPCScriptSimpleCommand::Show() {
    m_showing = true;
    // The title is rebuilt from the current code at each refresh, not fixed at construction.
    SetTitle(NpcCommandDialogTitle(m_command.code, m_new));
    SetDlgItemTextStr(this, kIdcItemLabel, m_rules.ItemLabel());
    SetDlgItemTextStr(this, kIdcItem, m_rules.ItemText());
    std::wstring actionLabel = m_rules.ActionLabel();
    // The controller may return no label for this row; the general text from part 0 is then used.
    SetDlgItemTextStr(this, kIdcActionLabel,
                      actionLabel.empty() ? LoadResStringPart(kIdsW8ModifyNPCScriptSimpleCommandLabels, 0)
                                          : actionLabel);
    SetDlgItemTextStr(this, kIdcPhraseLabel, m_rules.PhraseLabel());
    SetDlgItemTextStr(this, kIdcVariableLabel,
                      LoadResStringPart(kIdsW8ModifyNPCScriptSimpleCommandLabels, 1));
    SetDlgItemTextStr(this, kIdcVariable, m_rules.Variable());
    SetDlgItemTextStr(this, kIdcModifierLabel, m_rules.ModifierLabel());
    SetDlgItemTextStr(this, kIdcModifier, std::to_wstring(m_rules.Modifier()));
    SetDlgItemTextStr(this, kIdcBehaviourLabel,
                      LoadResStringPart(kIdsW8ModifyNPCScriptSimpleCommandLabels, 2));
    SetDlgItemTextStr(this, kIdcBehaviour, m_rules.Behaviour());
    SetDlgItemTextStr(this, kIdcQuoteLabel, LoadResString(kIdsQuote) + L":");
    SetDlgItemTextStr(this, kIdcQuote, m_rules.QuoteText());
    EnableDlgItem(this, vl::kIdcOk, m_rules.OkEnabled());
    m_showing = false;
    // New label texts can have other widths, so the rows are arranged again.
    Layout();
}

bool CDlgW8ModifyNPCScriptSimpleCommand::OnCommand(int id, int code) {
    if (code == vl::kCbnSelEndOk && id == kIdcAction) {
        m_rules.SetAction(dynamic_cast<wxChoice*>(FindWindow(id))->GetSelection());
        Show();
        return true;
    }
    if (code == vl::kEnChange && id == kIdcPhrase) {
        if (!m_showing) {
            m_rules.SetPhrase(GetDlgItemTextStr(this, kIdcPhrase));
            // Typing can make the command valid or invalid, so OK is updated at once, without a
            // full refresh.
            EnableDlgItem(this, vl::kIdcOk, m_rules.OkEnabled());
        }
        return true;
    }
    // From here on only clicks are handled; other messages go to the base class.
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case kIdcPickItem: {
        // A negative index means no item is chosen yet, so the picker starts at entry 0.
        int index = std::max(m_rules.ItemIndex(), 0);
        CDlgSelectEntity picker(this, false);
        // The RPC kind has no list of its own here: the picker shows NPCs, and the filter below
        // keeps just the recruitable ones. Without a store the filter is left out and the NPC list
        // is not narrowed.
        picker.SetKind(index, m_rules.ItemKind() == kEntityRpc ? kEntityNpc : m_rules.ItemKind());
        CW8GameStore* store = GetGameData() ? GetGameData()->GetW8Store().get() : nullptr;
        if (m_rules.ItemKind() == kEntityRpc && store)
            picker.m_pfnFilter = [store](const std::uint8_t*, int npc, const std::wstring&, EntityKind) {
                return IsRecruitableNpcFilter(*store, npc);
            };
        if (picker.DoModal() == vl::kIdcOk && picker.GetSelectedIndex() >= 0) {
            m_rules.SetItem(picker.GetSelectedIndex());
            Show();
        }
        return true;
    }
    case kIdcOpenItem: {
        int index = m_rules.ItemIndex();
        switch (m_rules.ItemKind()) {
        case kEntityItem:
            OpenItemEditorModal(index, this);
            break;
        case kEntityMonster:
            OpenMonsterEditorModal(index, this);
            break;
        case kEntityFact:
            OpenW8FactEditorModal(index, this);
            break;
        // Kinds other than item, monster and fact, the RPC kind among them, open the NPC editor.
        default:
            OpenW8NpcEditorModal(index, this);
            break;
        }
        // The editor may have changed the entry's name, so the item text is read again.
        Show();
        return true;
    }
    case kIdcVariableLink: {
        std::wstring name = m_rules.Variable();
        if (PickLinkedVariable(FindWindow(kIdcVariableLink), name)) {
            m_rules.SetVariable(name);
            Show();
        }
        return true;
    }
    case kIdcModifierEdit: {
        std::int32_t value = m_rules.Modifier();
        bool picked = false;
        // The controller decides how the number is edited: one bit, a mask of several bits, or a
        // plain number within its limits. The last argument of EditBitMask() separates the first
        // two, true for a single bit and false for a mask.
        switch (m_rules.ModifierEditorKind()) {
        case Rules::ModifierEditor::Bit:
            picked = EditBitMask(this, value, m_rules.ModifierBits(), true);
            break;
        case Rules::ModifierEditor::Mask:
            picked = EditBitMask(this, value, m_rules.ModifierBits(), false);
            break;
        default:
            picked = EditNumberInt(this, value, m_rules.ModifierMin(), m_rules.ModifierMax());
            break;
        }
        if (picked) {
            m_rules.SetModifier(value);
            Show();
        }
        return true;
    }
    case kIdcSkillOnlyIfActive:
        m_rules.SetSkillOnlyIfActive(IsDlgButtonChecked(this, id));
        return true;
    case kIdcPickBehaviour: {
        int index = -1;
        if (SelectEntity(this, kW8KindBehaviourScript, false, index) && index >= 0) {
            // Scripts are stored without their extension. "guard.msf" has 9 characters and becomes
            // "guard"; a name that is just ".msf" fails the test size() > 4 and is kept whole, so
            // the result is never cut down to nothing.
            std::wstring name = GetEntityName(index, kW8KindBehaviourScript);
            m_rules.SetBehaviourScriptFile(
                name.size() > 4 && name.ends_with(L".msf") ? name.substr(0, name.size() - 4) : name);
            Show();
        }
        return true;
    }
    case kIdcEditBehaviour: {
        // The script is named without its extension; an edited or newly named one becomes the command's.
        std::wstring current = m_rules.Behaviour();
        if (current.size() > 4 && current.ends_with(L".msf"))
            current.resize(current.size() - 4);
        const auto& editor = ConnectedServices().w8TextScriptEditor;
        // Without a connected editor or a script name there is nothing to open, and the click
        // counts as handled.
        if (!editor || current.empty())
            return true;
        const std::wstring name = editor(this, current, kW8KindBehaviourScript, LoadResString(kIdsCommand));
        // An empty name from the editor means no script was chosen, so the command keeps its
        // present one.
        if (!name.empty()) {
            m_rules.SetBehaviourScriptFile(name);
            Show();
        }
        return true;
    }
    case kIdcPickQuote: {
        CDlgW8SelectPCQuote picker(this);
        picker.SetQuote(m_rules.Quote());
        // The picker starts from the current quote, and its choice is stored only on OK.
        if (picker.DoModal() == vl::kIdcOk) {
            m_rules.SetQuote(picker.GetQuote());
            Show();
        }
        return true;
    }
    default:
        return CDialog::OnCommand(id, code);
    }
}

// Tests the controller's state again before closing, and stays open without a message if the
// command is not complete. Ok() has to run before EndDialog(), while the dialog and its controller
// still exist.
void CDlgW8ModifyNPCScriptSimpleCommand::OnOK() {
    if (!m_rules.OkEnabled())
        return;
    m_rules.Ok();
    EndDialog(vl::kIdcOk);
}

// The code is cleared through the reference, so the caller sees 0 after a cancel.
void CDlgW8ModifyNPCScriptSimpleCommand::OnCancel() {
    m_command.code = 0;
    EndDialog(vl::kIdcCancel);
}
