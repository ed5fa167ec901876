#pragma once
// Gives the windows the loaded W8 game's small pictures: icons are read from the game's ".sti" files
// (loose files first, then the data archive). Each picture that cannot be shown is named once in the log.

class CGameData;

// The store must outlive the icons' use; SetW8GameIconReader(nullptr) drops them.
void InstallW8GameIcons(CGameData& data);
