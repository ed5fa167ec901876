#pragma once
// The owner of the program's main window. It is never shown: it makes the main window of the loaded
// game family, gives every window of the program the keys Ctrl+S, Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+M,
// brings the window the user worked in last forward when the program is activated again, and ends the
// program when the main window is gone.

#include <wx/frame.h>

#include <memory>

class CMainWindowBase;
class wxEventFilter;

class CFakeMainDlg : public wxFrame {
public:
    CFakeMainDlg();
    ~CFakeMainDlg() override;

    // Creates the W6/W7 or the W8 main window, titles this window after it, centres and shows it.
    CMainWindowBase* CreateMainWindow();
    CMainWindowBase* GetMainWindow() const { return m_mainWindow; }

private:
    void OnActivateApp(wxActivateEvent& event);

    std::unique_ptr<wxEventFilter> m_keys;
    CMainWindowBase* m_mainWindow = nullptr;
};
