/*
 * Holds the application-wide objects in plain global pointers and hands them out through accessors
 * that do no creating of their own, so a caller gets null before CreateAppObjects and after
 * DeleteAppObjects. The game data pointer is hidden in this file, and other code can replace it
 * only through the functions here.
 */
#include "app/AppObjects.h"

#include "app/GameData.h"
#include "app/Mp3Player.h"
#include "app/OpenWindowList.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"

#include <new>

CMP3Player* g_pMP3Player = nullptr;
COpenWindowList* g_pOpenWindowList = nullptr;
CUserHelper* g_pUserHelper = nullptr;
CTextHelper* g_pTextHelper = nullptr;

namespace {
CGameData* g_pGameData = nullptr;
} // namespace

CMP3Player* GetMP3Player() {
    return g_pMP3Player;
}
COpenWindowList* GetOpenWindowList() {
    return g_pOpenWindowList;
}
CUserHelper* GetUserHelper() {
    return g_pUserHelper;
}
CTextHelper* GetTextHelper() {
    return g_pTextHelper;
}
CGameData* GetGameData() {
    return g_pGameData;
}

CW8GameStore* GetW8GameStore() {
    CGameData* data = GetGameData();
    return data ? data->GetW8Store().get() : nullptr;
}

GameDataServices* GetAppServices() {
    CGameData* data = GetGameData();
    return data ? &data->Services() : nullptr;
}

// The previous store is not deleted here. DeleteAppObjects deletes whichever store is set last, so
// a store its caller owns must be taken out again with null before shutdown.
void SetAppGameData(CGameData* data) {
    g_pGameData = data;
    if (data)
        data->ConnectServices();
}

void CreateAppObjects() {
    g_pMP3Player = new (std::nothrow) CMP3Player;
    g_pOpenWindowList = new (std::nothrow) COpenWindowList;
    g_pUserHelper = new (std::nothrow) CUserHelper;
    g_pTextHelper = new (std::nothrow) CTextHelper;
    g_pGameData = new (std::nothrow) CGameData;
}

bool DeleteAppObjects() {
    // Read before the store goes: the settings dialog may have asked for a restart.
    bool restart = g_pGameData && g_pGameData->IsRestartRequested();
    // Each pointer is cleared right after its object goes, so a destructor running later gets null
    // from the accessor instead of a dangling pointer.
    delete g_pUserHelper;
    g_pUserHelper = nullptr;
    delete g_pOpenWindowList;
    g_pOpenWindowList = nullptr;
    delete g_pTextHelper;
    g_pTextHelper = nullptr;
    delete g_pGameData;
    g_pGameData = nullptr;
    delete g_pMP3Player;
    g_pMP3Player = nullptr;
    return restart;
}
