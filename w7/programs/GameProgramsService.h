#pragma once
// Connects the game programs of a W6/W7 game to the data store: the patcher of the game, the rule tables
// that the store owns (read from the programs once here, written back by the store's save), and the
// store's hooks for the table save, the automatic patches and the question whether a patch is applied.
// Report lines of the program code go into the data-file report.

#include "w7/programs/ProgramGame.h"

#include <functional>
#include <string>
#include <vector>

class CGameData;

// The game as the program code sees it, with the store's records and report attached.
W7ProgramGame MakeProgramGame(CGameData& data);
// False (and nothing connected) for a W8 game or before a game is recognised. Tables the programs do not
// hold in a readable form are named in one warning and stay read-only.
bool ConnectGamePrograms(CGameData& data);
// How a patch renames a game text of the store (the text database lives outside this library); set by
// the application before the programs are connected.
void SetProgramGameTextWriter(std::function<bool(CGameData&, int code, const std::wstring& text)> writer);
// The warning for the read failures among the lines (one line per program and its tables), or empty.
std::wstring FormatUnreadTables(const std::vector<ProgramFileReport>& lines);
// Drops the hooks, the tables and the patcher again (at exit, or before another game is connected).
void DisconnectGamePrograms(CGameData& data);
