#pragma once
// The application object: start-up, the message loop's shortcuts, shutdown and restart.

#include "app/LanguageManager.h"

#include <wx/app.h>

#include <string>
#include <vector>

class ZEzuzUdoVod : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    // The interface languages; the language of the profile is loaded before the first window is built.
    CLanguageManager& GetLanguageManager() { return m_languages; }

protected:
    // The real message box; tests put a recorder in its place.
    virtual void InstallMessageBoxes();
    // Connects the parts of the program above the data store to it, once the game is loaded.
    virtual void ConnectStoreServices() {}
    // Creates and shows the program's main window once the game has loaded; returns it (nullptr ends the
    // start). The plain application shows an empty frame with the game's title.
    virtual wxWindow* CreateMainWindow();
    // Starts the program again once it has ended, with the same command line (the same profile).
    virtual void StartAgain(const std::vector<std::string>& arguments);

private:
    void ApplyInterfaceLanguage();
    bool ShowMainWindow();
    void ScheduleScreenshot(wxWindow* window, const wxString& path);

    std::vector<std::string> m_arguments;
    CLanguageManager m_languages;
};
