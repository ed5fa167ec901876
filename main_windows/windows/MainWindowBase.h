#pragma once
// What the two main windows share: a launcher frame with a menu bar and picture buttons whose commands
// open the editors, the commands both windows run themselves (save, about, settings with restart, check
// and fix, update check), the close path and the place in the open-window list.
//
// A command whose window or tool is not part of the program yet stays in its menu, disabled, and so does
// its button.

#include "app/MainMenuLayout.h"
#include "main_windows/windows/ShellIcons.h"
#include "platform/windows/Dialog.h"

#include <wx/frame.h>

#include <functional>
#include <map>

class CSXButton;
class CImageViewer;
class wxMenu;

class CGameData;

class CMainWindowBase : public wxFrame, public vl::AppMessageTarget {
public:
    static constexpr int kIdSave = 1169;
    static constexpr int kIdAbout = 1222;

    ~CMainWindowBase() override;

    // Runs a command as its menu item or button would; false when it is unknown or disabled.
    bool RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool HasMenuCommand(int id) const;
    // The close box, Esc and Alt+F4: asks about unsaved changes and open editors; true when the window
    // was destroyed.
    bool RequestClose();
    // Called once the window is gone (the owner ends the program then).
    void SetOnDestroyed(std::function<void()> callback) { m_onDestroyed = std::move(callback); }

protected:
    CMainWindowBase(const wxString& name, MenuNode layout);

    // Builds the menu bar from the layout; each command gets its icon and is enabled when available.
    void CreateMenuBar();
    virtual ShellIcon IconOf(int command) const;
    // True when the program can run the command now (its window or tool exists).
    virtual bool IsCommandAvailable(int id) const;
    virtual bool OnCommand(int id);
    // Enter: the command of the focused button.
    void OnOK();

    CSXButton* AddButton(wxWindow* parent, int id, const wxString& caption, int command);
    int CommandOfButton(int buttonId) const;
    void RunAbout();
    void RunSettings();
    void RunCheckAndFix();
    // Check And Fix steps of one game beyond the store's records: report lines are added to report,
    // remarks that are shown whatever was fixed to notes.
    virtual void CheckAndFixMore(CGameData& data, std::wstring& report, std::wstring& notes) {
        (void)data;
        (void)report;
        (void)notes;
    }
    void RunSave();
    // The window goes without asking (a restart, or the program is ending).
    void DestroyNow();

private:
    void AppendMenuItems(wxMenu& menu, const MenuNode& node);
    void UpdateButtonStates();
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);

    MenuNode m_layout;
    std::map<int, int> m_buttonCommands; // button id -> command id
    std::function<void()> m_onDestroyed;
    bool m_destroying = false;
    int m_openMenus = 0;
};
