// The editor's entry point: the application object with the parts above the data store connected to it.

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/windows/ZEzuzUdoVod.h"
#include "main_windows/windows/FakeMainDlg.h"
#include "main_windows/windows/MainWindowBase.h"
#include "main_windows/windows/StoreConnections.h"

namespace {

class CVorlaneApp : public ZEzuzUdoVod {
protected:
    void ConnectStoreServices() override { m_connections.Connect(*GetGameData()); }

    // The hidden owner makes the main window of the loaded game and ends the program with it.
    wxWindow* CreateMainWindow() override {
        auto* owner = new CFakeMainDlg();
        return owner->CreateMainWindow();
    }

    int OnExit() override {
        m_connections.Disconnect(GetGameData());
        return ZEzuzUdoVod::OnExit();
    }

private:
    CStoreConnections m_connections;
};

} // namespace

wxIMPLEMENT_APP(CVorlaneApp);
