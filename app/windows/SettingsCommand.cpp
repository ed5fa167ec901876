#include "app/windows/SettingsCommand.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/LanguageManager.h"
#include "app/windows/DlgSettings.h"
#include "app/windows/ZEzuzUdoVod.h"

#include <wx/app.h>

bool ShowSettingsDialog(wxWindow* parent, bool& needsRestart) {
    needsRestart = false;
    CGameData* data = GetGameData();
    if (!data)
        return false;
    static CLanguageManager standalone;
    auto* app = dynamic_cast<ZEzuzUdoVod*>(wxTheApp);
    CDlgSettings dialog(*data, app ? app->GetLanguageManager() : standalone, parent);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    needsRestart = dialog.IsRestartNeeded();
    return true;
}

bool RestartAfterSettingsChange(wxWindow* mainWindow) {
    CGameData* data = GetGameData();
    if (!mainWindow || !data)
        return false;
    // The close handler asks about unsaved changes and may be cancelled; only a close that goes ahead
    // leads to a restart.
    if (!mainWindow->Close(false))
        return false;
    data->RequestRestart();
    return true;
}
