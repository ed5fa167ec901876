#pragma once
// Opens the dialog of any event slot of a map: the slot's kind picks the dialog, which edits the given
// working map in place. The event tree is its caller.

#include "w7/maps/W7Map.h"

#include <memory>

class CDlgW7ModifyMapEventBase;
class wxWindow;

// The dialog class of a kind in the game (kind 33 is the question in W6 and the time check in W7); null for
// a kind without a dialog or one the game does not have.
std::unique_ptr<CDlgW7ModifyMapEventBase> MakeMapEventDialog(wxWindow* parent, int kind, W7Layout layout);

// Runs the dialog of the slot modally. Returns false when the slot's kind has no dialog (modalResult is
// then wxID_CANCEL and the map is untouched); otherwise true, with modalResult wxID_OK or wxID_CANCEL.
// Read-only dialogs (editable false) show the event without letting it change.
bool CreateMapEventDialog(wxWindow* parent, W7Map& map, int slot, bool editable, int& modalResult);
