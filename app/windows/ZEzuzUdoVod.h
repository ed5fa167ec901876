#pragma once
// The application object: start-up, the message loop's shortcuts, shutdown and restart.

#include <wx/app.h>

#include <string>
#include <vector>

class ZEzuzUdoVod : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

protected:
    // The real message box; tests put a recorder in its place.
    virtual void InstallMessageBoxes();
    // Connects the parts of the program above the data store to it, once the game is loaded.
    virtual void ConnectStoreServices() {}

private:
    void ShowMainWindow();
    void ScheduleScreenshot(wxWindow* window, const wxString& path);

    std::vector<std::string> mArguments;
};
