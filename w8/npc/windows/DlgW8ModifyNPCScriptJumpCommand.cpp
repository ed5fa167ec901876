/*
 * Shows one jump command in a dialog and passes each edit to m_rules, the controller that holds
 * the choices and decides which controls are visible or enabled. CreateControls() must run before
 * OnInitDialog(), which fills the parts that stay fixed and then calls Show() for those that
 * change with the action, script, variable or value. OnCommand() sends a change to the controller
 * first and calls Show() where other controls depend on it. Fact conditions take a separate path:
 * the list's own events lead to EditConditionRow() or a delete, and FillConditions() rebuilds the
 * list.
 */
#include "w8/npc/windows/DlgW8ModifyNPCScriptJumpCommand.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/npc/windows/DlgW8ModifyScriptCondition.h"
#include "w8/npc/windows/NpcCommandDialogs.h"
#include "w8/npc/windows/VariableLinkMenu.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

wxChoice* MakeChoice(wxWindow* parent, int id, int width = 260) {
    return new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1));
}

// Replaces the whole item list, so it can be called again whenever the choices change. An index
// outside the list selects nothing: with 3 items, 0 to 2 are selected, while 3 or -1 becomes
// wxNOT_FOUND. A missing control, or one that is not a choice, is skipped.
void FillChoice(wxWindow* dialog, int id, const std::vector<std::wstring>& items, int selection) {
    auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id));
    if (!choice)
        return;
    choice->Clear();
    for (const std::wstring& item : items)
        choice->Append(item);
    choice->SetSelection(selection >= 0 && selection < int(items.size()) ? selection : wxNOT_FOUND);
}

// Returns -1 both when nothing is selected and when the control is missing, since wxNOT_FOUND is
// also -1. The controller's setters receive that value unchanged.
int Selection(wxWindow* dialog, int id) {
    auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id));
    return choice ? choice->GetSelection() : -1;
}

} // namespace

// Both m_command and m_rules are built from the caller's command, and m_command is a reference, so
// the command has to outlive the dialog. The title is taken from the code once, here; Show() does
// not renew it.
CDlgW8ModifyNPCScriptJumpCommand::CDlgW8ModifyNPCScriptJumpCommand(W8NpcScriptCommand& command, bool isNew,
                                                                   const NpcCommandContext& context,
                                                                   wxWindow* parent)
    : CDialog(kIdd, parent), m_command(command), m_rules(command, context), m_new(isNew) {
    SetTitle(NpcCommandDialogTitle(command.code, isNew));
}

void CDlgW8ModifyNPCScriptJumpCommand::CreateControls() {
    // The part number picks one text out of the shared label string. Labels that are later hidden
    // or disabled with their control need an id; the block label keeps -1 because its row stays
    // visible.
    auto label = [&](int part, int id = -1) {
        return MakeLabel(this, LoadResStringPart(kIdsJumpLabels, part), id);
    };
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1, 1);
    grid->Add(label(0, kIdcActionLabel), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeChoice(this, kIdcAction), 1, wxEXPAND);
    grid->Add(label(1, kIdcScriptLabel), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeChoice(this, kIdcScript), 1, wxEXPAND);
    grid->Add(label(3), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeChoice(this, kIdcBlock), 1, wxEXPAND);
    grid->Add(label(4, kIdcBlockToLabel), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeChoice(this, kIdcBlockTo), 1, wxEXPAND);
    grid->Add(label(5, kIdcVariableLabel), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(
        MakeControlRow({MakeReadOnlyEdit(this, kIdcVariable, 220), MakeSmallButton(this, kIdcVariableLink)}));
    grid->Add(label(6, kIdcTestLabel), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeChoice(this, kIdcTest), 1, wxEXPAND);
    grid->Add(label(7, kIdcValueLabel), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcValue, 120), MakeSmallButton(this, kIdcValueEdit)}));
    // The grid fills cell by cell, two to a row, so an empty cell is needed to put the check box
    // in the second column.
    grid->AddSpacer(0);
    grid->Add(new wxCheckBox(this, kIdcFlag, LoadResStringPart(kIdsJumpLabels, 2)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(label(8, kIdcConditionsLabel), 0, wxLEFT | wxRIGHT, 10);
    m_conditions = new wxListView(this, kIdcConditions, wxDefaultPosition, wxSize(420, 140),
                                  wxLC_REPORT | wxLC_SINGLE_SEL);
    sizer->Add(m_conditions, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    m_conditions->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CDlgW8ModifyNPCScriptJumpCommand::OnConditionMenu, this);
    m_conditions->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                       [this](wxListEvent& e) { EditConditionRow(int(e.GetIndex())); });
    // A context menu request carries no list row, so it is passed on as row -1. The menu then
    // offers only the add command.
    m_conditions->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        wxListEvent none;
        none.m_itemIndex = -1;
        OnConditionMenu(none);
    });
}

bool CDlgW8ModifyNPCScriptJumpCommand::OnInitDialog() {
    CDialog::OnInitDialog();
    FillChoice(this, kIdcAction, m_rules.Actions(), m_rules.Action());
    EnableDlgItem(this, kIdcAction, m_rules.ActionEnabled());
    EnableDlgItem(this, kIdcActionLabel, m_rules.ActionEnabled());
    std::vector<std::wstring> tests;
    // The choice lists tests 10 to 17 in order, so a list index is the test number minus 10: index
    // 0 is test 10 and index 7 is test 17. The value editor in OnCommand() adds the 10 back, so a
    // change to this range must be made there too.
    for (int test = 10; test <= 17; ++test)
        tests.push_back(GetConditionTestText(test));
    FillChoice(this, kIdcTest, tests, m_rules.Test());
    // The columns must exist before FillConditions() runs, because it writes text into column 1.
    m_conditions->AppendColumn(GetEntityKindName(kEntityFact, false), wxLIST_FORMAT_LEFT, 220);
    m_conditions->AppendColumn(LoadResString(kIdsStatus), wxLIST_FORMAT_LEFT, 180);
    for (int id : {int(kIdcConditions), int(kIdcConditionsLabel)})
        ShowDlgItem(this, id, m_rules.ConditionsShown());
    for (int id : {int(kIdcVariableLabel), int(kIdcVariable), int(kIdcVariableLink), int(kIdcTestLabel),
                   int(kIdcTest), int(kIdcValueLabel), int(kIdcValue), int(kIdcValueEdit)})
        ShowDlgItem(this, id, m_rules.VariableShown());
    FillConditions();
    Show();
    // The minimum size is worked out last, after the unused rows are hidden, because sizers leave
    // no room for hidden windows.
    GetSizer()->SetSizeHints(this);
    return true;
}

// Rereads everything that an action, script, variable or value change can affect. The script and
// block lists are refilled, not just reselected, because their contents come from the controller's
// current state. It runs inside OnCommand(), which works because wxChoice::SetSelection() sends no
// selection event.
void CDlgW8ModifyNPCScriptJumpCommand::Show() {
    FillChoice(this, kIdcScript, m_rules.Scripts(), m_rules.Script());
    FillChoice(this, kIdcBlock, m_rules.Blocks(), m_rules.Block());
    FillChoice(this, kIdcBlockTo, m_rules.BlocksTo(), m_rules.BlockTo());
    ShowDlgItem(this, kIdcScript, m_rules.ScriptShown());
    ShowDlgItem(this, kIdcScriptLabel, m_rules.ScriptShown());
    EnableDlgItem(this, kIdcScript, m_rules.ScriptEnabled());
    EnableDlgItem(this, kIdcScriptLabel, m_rules.ScriptEnabled());
    ShowDlgItem(this, kIdcBlockTo, m_rules.BlockToShown());
    ShowDlgItem(this, kIdcBlockToLabel, m_rules.BlockToShown());
    ShowDlgItem(this, kIdcFlag, m_rules.FlagShown());
    CheckDlgButton(this, kIdcFlag, m_rules.FlagChecked());
    SetDlgItemTextStr(this, kIdcVariable, m_rules.Variable());
    SetDlgItemTextStr(this, kIdcValue, std::to_wstring(m_rules.Value()));
    EnableDlgItem(this, vl::kIdcOk, m_rules.OkEnabled());
    Layout();
}

// Rebuilds the list in controller order, so that a list row number is also the index into
// m_rules.Conditions(). Editing and deleting rely on that match, so the list must not be sorted on
// its own.
void CDlgW8ModifyNPCScriptJumpCommand::FillConditions() {
    m_conditions->DeleteAllItems();
    const auto& rows = m_rules.Conditions();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        long item = m_conditions->InsertItem(long(row), GetEntityName(rows[row].fact, kEntityFact));
        m_conditions->SetItem(item, 1, m_rules.ConditionText(row));
        // Packs both numbers into one value, with the fact above bit 16 and the condition below
        // it. Fact 3 with condition 2560 gives 3 * 65536 + 2560 = 199168. The shift binds tighter
        // than the bitwise or.
        m_conditions->SetItemData(item, long(rows[row].condition | rows[row].fact << 16));
    }
}

void CDlgW8ModifyNPCScriptJumpCommand::EditConditionRow(int row) {
    // Used for a new row or a row number out of range: 0 and 10 << 8 = 2560, which is the number
    // 10 in the second byte.
    NpcFactCondition start{0, 10 << 8};
    if (row >= 0 && std::size_t(row) < m_rules.Conditions().size())
        start = m_rules.Conditions()[std::size_t(row)];
    CDlgW8ModifyScriptCondition dialog(start, this);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    // The original row number is passed on, so -1 reaches the controller as a request for a new
    // row. Cancelling returns earlier and changes nothing.
    m_rules.SetConditionRow(row, dialog.GetCondition());
    FillConditions();
}

void CDlgW8ModifyNPCScriptJumpCommand::OnConditionMenu(wxListEvent& event) {
    int row = int(event.GetIndex());
    wxMenu menu;
    menu.Append(vl::MenuIdFromCommand(kCmdModifyCondition), LoadResStringPart(kIdsConditionMenu, 0))
        ->Enable(row >= 0);
    menu.Append(vl::MenuIdFromCommand(kCmdAddCondition), LoadResStringPart(kIdsConditionMenu, 1));
    menu.Append(vl::MenuIdFromCommand(kCmdDeleteCondition), LoadResStringPart(kIdsConditionMenu, 2))
        ->Enable(row >= 0);
    // Waits for the user's choice and gives wxID_NONE when the menu is closed without one.
    // Commands were turned into menu ids when appended, so the result has to be converted back
    // before the switch.
    int chosen = m_conditions->GetPopupMenuSelectionFromUser(menu);
    if (chosen == wxID_NONE)
        return;
    switch (vl::CommandFromMenuId(chosen)) {
    case kCmdModifyCondition:
        EditConditionRow(row);
        break;
    case kCmdAddCondition:
        EditConditionRow(-1);
        break;
    case kCmdDeleteCondition:
        m_rules.DeleteConditionRow(row);
        FillConditions();
        break;
    default:
        break;
    }
}

bool CDlgW8ModifyNPCScriptJumpCommand::OnCommand(int id, int code) {
    if (code == vl::kCbnSelEndOk) {
        switch (id) {
        case kIdcAction:
            // A new action or script can change the block lists and the visible controls, so these
            // two cases refresh the dialog. The block and test cases only store the index.
            m_rules.SetAction(Selection(this, id));
            Show();
            return true;
        case kIdcScript:
            m_rules.SetScript(Selection(this, id));
            Show();
            return true;
        case kIdcBlock:
            m_rules.SetBlock(Selection(this, id));
            return true;
        case kIdcBlockTo:
            m_rules.SetBlockTo(Selection(this, id));
            return true;
        case kIdcTest:
            m_rules.SetTest(Selection(this, id));
            return true;
        default:
            break;
        }
    }
    if (code == vl::kBnClicked) {
        switch (id) {
        case kIdcFlag:
            m_rules.SetFlagChecked(IsDlgButtonChecked(this, kIdcFlag));
            return true;
        case kIdcVariableLink: {
            std::wstring name = m_rules.Variable();
            if (PickLinkedVariable(FindWindow(kIdcVariableLink), name)) {
                m_rules.SetVariable(name);
                Show();
            }
            return true;
        }
        case kIdcValueEdit: {
            std::int32_t value = m_rules.Value();
            // Turns the list index back into a test number to choose the editor. Index 4 gives
            // test 14 and a 32-bit editor for a single bit, index 6 gives 16 and a 32-bit mask
            // editor, and index 0 gives 10 and a plain number from 0 to 2147483647, the largest
            // 32-bit signed value.
            int test = m_rules.Test() + 10;
            bool picked = test == 14 || test == 15   ? EditBitMask(this, value, 32, true)
                          : test == 16 || test == 17 ? EditBitMask(this, value, 32, false)
                                                     : EditNumberInt(this, value, 0, 2147483647);
            if (picked) {
                m_rules.SetValue(value);
                Show();
            }
            return true;
        }
        default:
            break;
        }
    }
    return CDialog::OnCommand(id, code);
}

// A nonzero result from Ok() is the string id of a warning; the dialog then stays open so the
// input can be corrected.
void CDlgW8ModifyNPCScriptJumpCommand::OnOK() {
    if (unsigned message = m_rules.Ok()) {
        vl::ShowMessageBox(LoadResString(message), vl::kMbIconWarning);
        return;
    }
    EndDialog(vl::kIdcOk);
}

// Marks the command as cancelled by writing code 0 through the reference, so the caller's own
// object changes.
void CDlgW8ModifyNPCScriptJumpCommand::OnCancel() {
    m_command.code = 0;
    EndDialog(vl::kIdcCancel);
}
