/*
 * Carries a command from a menu item, a picture button or Enter to the code that runs it. The
 * event handlers turn the widget's id into a command id, RunCommand refuses what is disabled, and
 * the virtual OnCommand does the work. The menu items hold the enabled state, so a command without
 * an item can't run, save excepted. CreateMenuBar and AddButton call virtual functions, so they
 * belong after the base constructor, where a derived window's overrides take part. A close goes
 * through RequestClose, which the user can stop, or straight to DestroyNow; m_destroying keeps
 * either from running twice.
 */
#include "main_windows/windows/MainWindowBase.h"

#include "app/AppObjects.h"
#include "app/DataMaintenance.h"
#include "app/GameData.h"
#include "app/OpenWindowList.h"
#include "app/ProgramVersion.h"
#include "app/StringTable.h"
#include "app/windows/NewVersionCheck.h"
#include "app/windows/SettingsCommand.h"
#include "browsers/windows/DlgItemList.h"
#include "browsers/windows/DlgMonsterList.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DlgAbout.h"
#include "ui/windows/SXButton.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>

CMainWindowBase::CMainWindowBase(const wxString& name, MenuNode layout)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX), name),
      m_layout(std::move(layout)) {
    // Without a loaded game the frame keeps the empty title it was created with.
    if (GetGameData())
        SetTitle(GetGameData()->GetWindowTitle());
    SetIcons(MakeProgramIcons());
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_CLOSE_WINDOW, &CMainWindowBase::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CMainWindowBase::OnCharHook, this);
    Bind(wxEVT_ACTIVATE, &CMainWindowBase::OnActivate, this);
    Bind(wxEVT_MENU, &CMainWindowBase::OnMenu, this);
    Bind(wxEVT_BUTTON, &CMainWindowBase::OnButton, this);
    // While a menu is open its keys are the menu's: Escape closes the menu, not the window.
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        // A count rather than a flag: with two menus open, closing one leaves 1, and Escape still
        // belongs to the menu.
        ++m_openMenus;
        event.Skip();
    });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        // Held at 0 because a close without a matching open would give -1; the next open would
        // then count to 0, and Escape in that menu would close the window.
        m_openMenus = std::max(m_openMenus - 1, 0);
        event.Skip();
    });
    // The main window is always the first of the open windows.
    if (COpenWindowList* list = GetOpenWindowList()) {
        list->Add(static_cast<wxWindow*>(this));
        list->SetCurrent(static_cast<wxWindow*>(this));
    }
}

// The window leaves the list before the callback runs, so the callback finds a list without it. By
// then the derived window's part is already destroyed, while the wxFrame part still exists.
CMainWindowBase::~CMainWindowBase() {
    if (COpenWindowList* list = GetOpenWindowList())
        list->Remove(static_cast<wxWindow*>(this));
    if (m_onDestroyed)
        m_onDestroyed();
}

// ----- Menus and buttons -----

void CMainWindowBase::CreateMenuBar() {
    // The frame takes over the bar, and the bar its menus, so nothing here is deleted by hand.
    auto* bar = new wxMenuBar;
    for (const MenuNode& top : m_layout.items) {
        auto* menu = new wxMenu;
        AppendMenuItems(*menu, top);
        bar->Append(menu, top.text);
    }
    SetMenuBar(bar);
}

// Calls itself for each popup, so the menus can nest to any depth the layout has.
void CMainWindowBase::AppendMenuItems(wxMenu& menu, const MenuNode& node) {
    for (const MenuNode& item : node.items) {
        switch (item.kind) {
        case MenuNode::Kind::Separator:
            menu.AppendSeparator();
            break;
        case MenuNode::Kind::Popup: {
            auto* sub = new wxMenu;
            // The submenu is filled before it is tested. A nested popup that was greyed counts as
            // disabled here, so a popup holding only greyed popups is greyed too.
            AppendMenuItems(*sub, item);
            // A submenu with nothing to choose in it is greyed itself, so it does not open onto a dead end.
            bool anyEnabled = false;
            for (const wxMenuItem* entry : sub->GetMenuItems())
                anyEnabled = anyEnabled || (!entry->IsSeparator() && entry->IsEnabled());
            menu.AppendSubMenu(sub, item.text)->Enable(anyEnabled);
            break;
        }
        case MenuNode::Kind::Command: {
            // A tab starts the accelerator column in a menu text, so a text that holds one shows a blank.
            wxString text = item.text;
            text.Replace(L"\t", L"   ");
            auto* entry = new wxMenuItem(&menu, vl::MenuIdFromCommand(item.id), text);
            // wxWidgets wants the bitmap set before the item is appended, so keep this order.
            entry->SetBitmap(MakeShellIcon(IconOf(item.id)));
            menu.Append(entry);
            entry->Enable(IsCommandAvailable(item.id));
            break;
        }
        }
    }
}

ShellIcon CMainWindowBase::IconOf(int command) const {
    using namespace MainCommand;
    switch (command) {
    case kItemList:
    case kMonsterList:
    case kSpellList:
    case kNpcList:
        return ShellIcon::List;
    case kSettings:
    case k3DSettings:
        return ShellIcon::Gear;
    case kAbout:
        return ShellIcon::Help;
    case kCheckForUpdate:
        return ShellIcon::Globe;
    case kTutorial:
        return ShellIcon::Book;
    case kW7CheckAndFix:
    case kW8CheckAndFix:
        return ShellIcon::Check;
    case kClearGameData:
    case kShrinkPvls:
    case kFindUnusedTextures:
    case kCreateMaze:
    case kPatches:
    case kImport3ds:
    case kImportMilkShape:
    case kImportObj:
    case kModelManager:
        return ShellIcon::Tool;
    default:
        // The image-file commands are recognised by their table, so a new entry there gets the
        // picture icon without a case here. Whatever else has no case gets the editor icon.
        return FindImageFileCommand(command) || command == kPicFilesEditor || command == kEntityViewer
                   ? ShellIcon::Picture
                   : ShellIcon::Editor;
    }
}

// Lists the commands that OnCommand below handles, and the two have to stay in step: an id added
// only here would be enabled and do nothing. Save is absent because IsCommandEnabled and AddButton
// let it through themselves.
bool CMainWindowBase::IsCommandAvailable(int id) const {
    using namespace MainCommand;
    switch (id) {
    case kAbout:
    case kSettings:
    case kCheckForUpdate:
    case kItemList:
    case kMonsterList:
        return true;
    default:
        return false;
    }
}

// The enabled state is set once, from the same test the menu items use. A button id used twice
// would keep only the later command in the map.
CSXButton* CMainWindowBase::AddButton(wxWindow* parent, int id, const wxString& caption, int command) {
    auto* button = new CSXButton(parent, id, caption);
    m_buttonCommands[id] = command;
    button->Enable(command == kIdSave || IsCommandAvailable(command));
    return button;
}

// 0 stands for "no such button", so 0 can't serve as a command id.
int CMainWindowBase::CommandOfButton(int buttonId) const {
    auto found = m_buttonCommands.find(buttonId);
    return found == m_buttonCommands.end() ? 0 : found->second;
}

// Searches the layout and not the menu bar, so it also answers before the bar is built, and says
// true for disabled commands.
bool CMainWindowBase::HasMenuCommand(int id) const {
    return FindMenuCommand(m_layout, id) != nullptr;
}

// Before CreateMenuBar has run there is no bar to ask, and each command except save counts as
// disabled.
bool CMainWindowBase::IsCommandEnabled(int id) const {
    if (id == kIdSave)
        return true;
    wxMenuBar* bar = GetMenuBar();
    wxMenuItem* item = bar ? bar->FindItem(vl::MenuIdFromCommand(id)) : nullptr;
    return item && item->IsEnabled();
}

bool CMainWindowBase::RunCommand(int id) {
    if (!IsCommandEnabled(id))
        return false;
    // True means that the command was recognised, not that it succeeded: save gives true even when
    // no game is loaded and nothing was written.
    return OnCommand(id);
}

// An override should hand the ids it doesn't know to this version, or the shared commands stop
// working. It relies on RunCommand for the enabled test and makes none itself.
bool CMainWindowBase::OnCommand(int id) {
    using namespace MainCommand;
    switch (id) {
    case kIdSave:
        RunSave();
        return true;
    case kItemList:
        // Every use opens another list; each deletes itself when closed.
        (new CDlgItemList(nullptr))->CreateModeless();
        return true;
    case kMonsterList:
        (new CDlgMonsterList(nullptr))->CreateModeless();
        return true;
    case kAbout:
        RunAbout();
        return true;
    case kSettings:
        RunSettings();
        return true;
    case kCheckForUpdate:
        CheckForNewVersion(this);
        return true;
    default:
        return false;
    }
}

void CMainWindowBase::OnMenu(wxCommandEvent& event) {
    // An event that ran no command is skipped, so that other handlers can still get it.
    if (!RunCommand(vl::CommandFromMenuId(event.GetId())))
        event.Skip();
}

void CMainWindowBase::OnButton(wxCommandEvent& event) {
    const int command = CommandOfButton(event.GetId());
    if (!command || !RunCommand(command))
        event.Skip();
}

void CMainWindowBase::OnOK() {
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus)
        return;
    // Only ids in the button map give a command, so Enter does nothing while some other widget has
    // the focus.
    if (int command = CommandOfButton(focus->GetId()); command && focus->IsEnabled())
        RunCommand(command);
}

// ----- Commands both windows run -----

void CMainWindowBase::RunSave() {
    if (GetGameData())
        GetGameData()->SaveAll();
}

void CMainWindowBase::RunAbout() {
    CGameData* data = GetGameData();
    CDlgAbout about(this, data ? int(data->GetGameKind()) : 0, data ? data->GetGameLanguage() : 0,
                    g_szProgramVersion);
    about.DoModal();
}

void CMainWindowBase::RunCheckAndFix() {
    CGameData* data = GetGameData();
    if (!data)
        return;
    vl::ShowMessageBox(LoadResString(kIdsCheckAndFixIntro), vl::kMbIconInformation);
    if (vl::ShowMessageBox(LoadResString(kIdsCloseEditorsFirst), vl::kMbYesNo | vl::kMbIconQuestion) !=
        vl::kIdYes)
        return;
    std::wstring report, notes;
    {
        // The inner block ends the busy cursor before the result box opens.
        wxBusyCursor busy;
        report = data->IsW8() ? CheckAndFixW8Data(*data) : CheckAndFixW7Data(*data);
        // Runs before the test for an empty report because it may add lines to it. Remarks go to
        // notes, so a run that fixed nothing still says so and shows the remarks after it.
        CheckAndFixMore(*data, report, notes);
    }
    if (report.empty())
        report = LoadResString(kIdsNothingToFix);
    vl::ShowMessageBox(report + notes, vl::kMbIconInformation);
}

void CMainWindowBase::RunSettings() {
    bool needsRestart = false;
    if (!ShowSettingsDialog(this, needsRestart) || !needsRestart)
        return;
    vl::ShowMessageBox(LoadResString(kIdsRestart), vl::kMbIconInformation);
    // The restart goes through the ordinary close, so unsaved changes and open editors are asked about
    // first; a stopped close keeps the session, and the new settings apply at the next start.
    RestartAfterSettingsChange(this);
}

// ----- Closing, keys, activation -----

bool CMainWindowBase::RequestClose() {
    // A window already on its way out counts as closed, so a second request asks nothing.
    if (m_destroying)
        return true;
    CGameData* data = GetGameData();
    COpenWindowList* list = GetOpenWindowList();
    // Without a window list the count passed is 1, for this window alone. The question comes
    // before CloseAll, so answering no leaves the editors open.
    if (data && !ConfirmMainWindowClose(*data, list ? int(list->GetWindows().size()) : 1))
        return false;
    if (list && !list->CloseAll())
        return false;
    DestroyNow();
    return true;
}

void CMainWindowBase::DestroyNow() {
    if (m_destroying)
        return;
    // wxWidgets deletes a frame later, when idle, so events can still arrive after Destroy(); the
    // flag tells the handlers.
    m_destroying = true;
    Destroy();
}

void CMainWindowBase::OnClose(wxCloseEvent& event) {
    // A close that can't be vetoed, such as a forced one, skips the questions, since no answer
    // could stop it.
    if (!event.CanVeto()) {
        DestroyNow();
        return;
    }
    // Close() reports whether the window went, so the veto is only for a close the user stopped.
    if (!RequestClose())
        event.Veto();
}

void CMainWindowBase::OnCharHook(wxKeyEvent& event) {
    // The hook sees keys before the focused widget does. Returning without Skip() consumes the
    // key, so a focused button doesn't act on Enter a second time. Combinations such as
    // Shift+Enter pass through.
    if (!event.HasAnyModifiers() && m_openMenus == 0) {
        switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
            RequestClose();
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            OnOK();
            return;
        default:
            break;
        }
    }
    event.Skip();
}

void CMainWindowBase::OnActivate(wxActivateEvent& event) {
    // Ctrl+Tab walks on from the window the user worked in last.
    if (event.GetActive() && !m_destroying)
        if (COpenWindowList* list = GetOpenWindowList())
            list->SetCurrent(static_cast<wxWindow*>(this));
    event.Skip();
}
