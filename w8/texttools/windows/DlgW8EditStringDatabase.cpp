/*
 * Shows the game's interface strings as list rows of index, text and role, finds strings by
 * pattern, and changes single strings or the string a role points to. Strings are looked up in the
 * data store each time, through two callbacks given to the model, and an edit is written to the
 * store before its cell is filled again from the model. The code uses one number as list row, item
 * data and string index, so a row can be handed straight to the store or the model. Buttons, the
 * row menu and Enter in the search field meet in OnCommand, while double-click and Ctrl+N act
 * directly.
 */
#include "w8/texttools/windows/DlgW8EditStringDatabase.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DlgW8ModifyText.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/ToolTipCtrlExt.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8EditStringDatabaseTexts, n);
}

// The fallback table is static because a reference to it is returned and has to outlive the call.
// It serves when no game data exists.
W8StringRoleTable& Roles() {
    static W8StringRoleTable none = DefaultW8StringRoleStarts();
    CGameData* data = GetGameData();
    return data ? data->Services().w8StringRoles : none;
}

// Null when there is no game data or no W8 store. The list is looked up anew on each call, so
// callers test the result instead of keeping the pointer.
W8TextList* Strings() {
    CGameData* data = GetGameData();
    return data && data->GetW8Store() ? &data->GetW8Store()->GetW8Strings() : nullptr;
}

} // namespace

CDlgW8EditStringDatabase::CDlgW8EditStringDatabase(wxWindow* parent)
    : CDlgTextToolFrame(kIdd, L"GameW8StringEditor", parent) {
    // Without a store the callbacks report 0 strings and empty text, so the window opens with an
    // empty list. Unlike the strings, the role table is picked once, here.
    m_model = std::make_unique<InterfaceStringsModel>(
        [] { return Strings() ? Strings()->size() : 0; },
        [](std::size_t i) { return Strings() ? Strings()->GetText(i) : std::wstring(); }, Roles());
    SetTitle(LoadResString(kIdsW8EditStringDatabaseTitle));
}

CDlgW8EditStringDatabase::~CDlgW8EditStringDatabase() = default;

void CDlgW8EditStringDatabase::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* search = new wxBoxSizer(wxHORIZONTAL);
    search->Add(new wxStaticText(this, wxID_ANY, Text(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // wxTE_PROCESS_ENTER is needed for the Enter binding below: without it the control does not
    // send wxEVT_TEXT_ENTER.
    m_pSearch =
        new wxTextCtrl(this, kIdcSearch, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    // Enter in the search text finds, as the Find button does.
    m_pSearch->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnCommand(kIdcFind, vl::kBnClicked); });
    search->Add(m_pSearch, 1, wxALIGN_CENTER_VERTICAL);
    search->Add(new wxButton(this, kIdcFindPrev, Text(1)), 0, wxLEFT, 4);
    search->Add(new wxButton(this, kIdcFind, Text(2)), 0, wxLEFT, 4);
    search->Add(new wxButton(this, kIdcFindNext, Text(3)), 0, wxLEFT, 4);
    search->Add(new wxButton(this, kIdcHelp, L"?", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                wxLEFT, 4);
    top->Add(search, 0, wxEXPAND | wxALL, 7);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    m_pMatchCase = new wxCheckBox(this, kIdcMatchCase, Text(4));
    m_pWholeWords = new wxCheckBox(this, kIdcWholeWords, Text(5));
    checks->Add(m_pMatchCase, 0, wxRIGHT, 12);
    checks->Add(m_pWholeWords, 0);
    top->Add(checks, 0, wxLEFT | wxRIGHT | wxBOTTOM, 7);
    m_pList = new CExtListCtrl(this, kIdcList);
    // The minimum size has to be set before SetSizerAndFit, which derives the window's smallest
    // size from it.
    m_pList->SetMinSize(wxSize(560, 380));
    // Below the list, room for the size grip's corner.
    top->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7 + CDragger::kSize);
    SetSizerAndFit(top);
}

bool CDlgW8EditStringDatabase::OnInitDialog() {
    CDlgTextToolFrame::OnInitDialog();
    m_pToolTips = std::make_unique<CToolTipCtrlExt>();
    m_pToolTips->HookWindow(this, 0);
    m_pToolTips->AddHelpTip(this, kIdcHelp, LoadResString(kIdsW8EditStringDatabaseHelpTitle),
                            LoadResString(kIdsHelp), 20000);
    m_pList->InsertColumn(0, LoadResString(kIdsIndex));
    m_pList->InsertColumn(1, LoadResString(kIdsString));
    m_pList->InsertColumn(2, LoadResString(kIdsRole));
    m_pList->SetListName(L"GameW8StringEditor", true);
    // Runs after the columns and the list name are set: it writes into columns 0 to 2 and asks
    // whether saved widths were restored.
    FillRows();
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CDlgW8EditStringDatabase::OnContextMenu, this);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
                  [this](wxDataViewEvent&) { ModifyRow(m_pList->GetFirstSelectedItem()); });
    // The char hook sees the key before the list's own key handling, so Ctrl+N can be taken out
    // there.
    m_pList->Bind(wxEVT_CHAR_HOOK, &CDlgW8EditStringDatabase::OnListKey, this);
    return true;
}

// Fills the list in one SetRows call with the role column blank, then visits only the rows that
// roles point to. That takes one step per role instead of a role lookup for each string.
void CDlgW8EditStringDatabase::FillRows() {
    wxBusyCursor busy;
    // Rows stay in string order: the row position is the string index.
    const std::size_t count = m_model->Count();
    std::vector<std::vector<std::wstring>> cells(count);
    std::vector<std::int32_t> data(count);
    for (std::size_t row = 0; row < count; ++row) {
        // Row 12, for example, gets the cells "12", the text of string 12 and an empty role, with
        // 12 as its item data.
        cells[row] = {std::to_wstring(row), m_model->RowText(row), std::wstring()};
        data[row] = std::int32_t(row);
    }
    m_pList->SetRows(cells, data);
    for (int role = 0; role < kW8StringRoleCount; ++role)
        ShowRoleText(Roles()[std::size_t(role)]);
    if (!m_pList->WidthsRestored())
        m_pList->AutoSizeColumns();
}

// Rewrites the role cell from the model. Rows outside the list are ignored, because a role may
// point past the loaded strings: with no store the list has 0 rows while the role table still
// holds its starts. It also lets callers pass on a negative row untested.
void CDlgW8EditStringDatabase::ShowRoleText(int row) {
    if (row >= 0 && row < m_pList->GetItemCount())
        m_pList->SetItemText(row, 2, m_model->RoleText(row));
}

// The selected rows are collected first and deselected afterwards, so the selection is not changed
// while it is being read.
void CDlgW8EditStringDatabase::SelectOnly(int row) {
    std::vector<std::int32_t> selected;
    m_pList->GetSelectedItems(selected);
    for (std::int32_t r : selected)
        m_pList->DeselectItem(r);
    m_pList->SelectItem(row); // also brings it into view
}

// The options are read from the controls on each call, so a changed pattern or check box counts at
// once, for Next and Prev too. The list's selection is not passed to the model, and a search
// without a hit leaves it as it was.
int CDlgW8EditStringDatabase::FindString(InterfaceStringsModel::SearchStep step) {
    InterfaceStringsModel::SearchOptions options;
    options.pattern = m_pSearch->GetValue().ToStdWstring();
    options.matchCase = m_pMatchCase->GetValue();
    options.wholeWords = m_pWholeWords->GetValue();
    const int row = m_model->Search(step, options);
    if (row < 0)
        vl::ShowMessageBox(LoadResString(kIdsW8EditStringDatabaseNotFound), vl::kMbIconInformation);
    else
        SelectOnly(row);
    return row;
}

void CDlgW8EditStringDatabase::ModifyRow(int row) {
    W8TextList* strings = Strings();
    CGameData* data = GetGameData();
    // The row is negative when nothing is selected. A non-null Strings() also means that the store
    // exists, which is why GetW8Store() is not tested again before the write.
    if (row < 0 || !strings || !data || std::size_t(row) >= strings->size())
        return;
    CDlgW8ModifyText dialog(this);
    dialog.m_strText = strings->GetText(std::size_t(row));
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    data->GetW8Store()->SetW8String(row, dialog.m_strText);
    // Reads the text back through the model, so the cell shows what the store now holds and not
    // simply what was typed.
    m_pList->SetItemText(row, 1, m_model->RowText(std::size_t(row)));
}

void CDlgW8EditStringDatabase::SelectNextRole() {
    const int selected = m_pList->GetFirstSelectedItem();
    SelectOnly(m_model->NextRoleRow(selected));
}

void CDlgW8EditStringDatabase::OnListKey(wxKeyEvent& event) {
    // The modifiers are compared for equality, so Ctrl+Shift+N does not match and goes on to the
    // list.
    if (event.GetKeyCode() == 'N' && event.GetModifiers() == wxMOD_CONTROL) {
        SelectNextRole();
        return;
    }
    // Skip passes every other key on; without it the arrow keys and the like would stop working in
    // the list.
    event.Skip();
}

void CDlgW8EditStringDatabase::OnContextMenu(wxDataViewEvent&) {
    if (m_pList->GetFirstSelectedItem() < 0)
        return;
    wxMenu menu;
    menu.Append(vl::MenuIdFromCommand(kIdModify), Text(6));
    // AppendSubMenu hands this menu to the parent menu, which deletes it, so it is made with new
    // and not freed here.
    auto* roles = new wxMenu;
    for (int role = 0; role < kW8StringRoleCount; ++role)
        roles->Append(vl::MenuIdFromCommand(kIdAssignRoleFirst + role),
                      vl::FormatW(LoadResString(kIdsAssignRoleItem), GetW8StringRoleName(role).c_str()));
    menu.AppendSubMenu(roles, LoadResString(kIdsAssignRoles));
    // A result of 0 means that nothing was picked. Otherwise the command takes the same path as a
    // button click.
    if (const int command = TrackPopupMenuAt(this, menu))
        OnCommand(command, vl::kBnClicked);
}

bool CDlgW8EditStringDatabase::OnCommand(int id, int code) {
    using Step = InterfaceStringsModel::SearchStep;
    switch (id) {
    case kIdcFind:
        FindString(Step::Find);
        return true;
    case kIdcFindNext:
        FindString(Step::Next);
        return true;
    case kIdcFindPrev:
        FindString(Step::Prev);
        return true;
    case kIdModify:
        ModifyRow(m_pList->GetFirstSelectedItem());
        return true;
    default:
        break;
    }
    // Role commands form a block starting at kIdAssignRoleFirst: 33003 is role 3. The block ends
    // after kW8StringRoleCount ids, so other commands must stay out of it.
    if (id >= kIdAssignRoleFirst && id < kIdAssignRoleFirst + kW8StringRoleCount) {
        const int row = m_pList->GetFirstSelectedItem();
        if (row >= 0) {
            // Two cells can change: the row that AssignRole returns and the row that now has the
            // role. ShowRoleText skips the first if it is not in the list.
            ShowRoleText(m_model->AssignRole(id - kIdAssignRoleFirst, row));
            ShowRoleText(row);
        }
        return true;
    }
    return CDlgTextToolFrame::OnCommand(id, code);
}
