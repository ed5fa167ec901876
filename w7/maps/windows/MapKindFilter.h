#pragma once
// The filter list of the map windows: one row with a check box per kind the map view may draw, the
// display features 0..20 (when firstKind is 0) and the event kinds the game has up to 48.

#include "app/W7Records.h"

#include <cstdint>
#include <functional>

class CExtListCtrl;
class wxEvtHandler;

// Fills the list: its column, check boxes, the rows with the kind as item data, checks set silently from
// the mask (bit k for kind k).
void FillMapKindFilter(CExtListCtrl& list, W7Layout layout, int firstKind, std::uint64_t mask);
// Routes the list's check changes: set(kind, checked) for every row, then redraw once after the last row
// of a change spread over several selected rows. Nothing happens while ready() is false.
void HandleMapKindChecks(CExtListCtrl& list, wxEvtHandler& owner, std::function<bool()> ready,
                         std::function<void(int kind, bool checked)> set, std::function<void()> redraw);
