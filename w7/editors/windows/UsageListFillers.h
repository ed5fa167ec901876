#pragma once
// The lists the usage views share: the map events, script commands, incidents and loot records that refer
// to a record, and what a double-click on one of their rows opens. Rows keep what the opener needs as
// their data: the MapEventRef, the incident (or -1 when no incident runs the command), the loot index.

#include <memory>
#include <string>
#include <vector>

class CExtListCtrl;
class CGameData;
class IW7DescriberContext;
class wxWindow;

// The user's name of a W6/W7 map; empty while no user helper exists.
std::wstring GetUserMapName(int map);
// The user's name of a W6/W7 loot ("12th loot entry" until the user names it).
std::wstring GetUserLootName(int loot);

// Describes events and commands with the loaded game's texts, map and loot names and vocabulary.
std::unique_ptr<IW7DescriberContext> MakeStoreDescriberContext(CGameData& data);

// With setUp the columns "Cell", "Map" and "Event Description" first. One row per MapEventRef:
// "Quadrant q (x, y)" with the picture of the event's kind, "{mm} map name" and the event's sentence.
void FillMapEventUsageList(CExtListCtrl& list, const std::vector<int>& refs, bool setUp);
// With setUp the columns "Incident", "Command description" and "Command" first. One row per
// ScriptCommandRef (block * 8 + command): the first incident whose script slots run the block ("Unknown"
// and data -1 when none does), the command's sentence and the reference.
void FillScriptCommandUsageList(CExtListCtrl& list, const std::vector<int>& refs, bool setUp);
// The same with one row for every incident that runs the block, and with setUp the picture list too.
void FillScriptUsageList(CExtListCtrl& list, const std::vector<int>& refs, bool setUp);
// With setUp one untitled column first. One row per incident: its entity name with the incident picture.
void FillIncidentList(CExtListCtrl& list, const std::vector<int>& incidents, bool setUp);
// One row per loot record: its name (the user's loot name) with the loot icon.
void FillLootList(CExtListCtrl& list, const std::vector<int>& loots);

// The place of a game picture in the picture icon list (W6 keeps picture 33 at 64).
int GetPictureImageIndex(bool w6, int picture);

// Double-clicks on those lists, on the first selected row; nothing when no row is selected.
// Map events open the map editor at the event; script commands the incident editor on the command.
void OpenMapEventUsageRow(const CExtListCtrl& list, wxWindow* parent);
void OpenScriptCommandUsageRow(const CExtListCtrl& list, wxWindow* parent);
