#pragma once
// The five application-wide objects. Start-up creates them in this order and shutdown deletes them in
// another fixed order; every part of the program reaches them through the accessors, which are valid for
// the whole message loop.

class CMP3Player;
class COpenWindowList;
class CUserHelper;
class CTextHelper;
class CGameData;
class CW8GameStore;
struct GameDataServices;

extern CMP3Player* g_pMP3Player;
extern COpenWindowList* g_pOpenWindowList;
extern CUserHelper* g_pUserHelper;
extern CTextHelper* g_pTextHelper;

CMP3Player* GetMP3Player();
COpenWindowList* GetOpenWindowList();
CUserHelper* GetUserHelper();
CTextHelper* GetTextHelper();
CGameData* GetGameData();
// The W8 store of the application's game data; null without game data or W8 store.
CW8GameStore* GetW8GameStore();
// The services of the application's store, where the code above the store keeps what it holds of the
// loaded game; null without game data.
GameDataServices* GetAppServices();
// Makes data the application's store (what GetGameData() returns) and connects its services, as the
// main window does for the store it opens; null leaves the application without a store. For a store
// made elsewhere: the tests' games.
void SetAppGameData(CGameData* data);

// Creates the player, the open-window list, the user helper, the text helper and the data store, in
// this order.
void CreateAppObjects();
// Deletes the user helper, the open-window list, the text helper, the data store and the player, in this
// order; returns whether the data store asked for a restart.
bool DeleteAppObjects();
