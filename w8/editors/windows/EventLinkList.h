#pragma once
// The list of the location triggers and dynamic objects whose events refer to a record (an NPC, a loot
// table): one row each with its kind's picture and "'name' at location", level << 16 | entity index as
// item data; a double click opens the location editor at that trigger or object.

#include <cstdint>

class CExtListCtrl;
class wxWindow;

// Refills the list from the program's event link index (empty without a W8 game).
void FillEventLinkList(CExtListCtrl& list, std::int32_t id, int kind);
// Opens the location editor at the trigger or object of a row; nothing for no row.
void OpenEventLinkRow(wxWindow* parent, const CExtListCtrl& list, int row);
