#pragma once
// Spin buttons beside the numeric fields of a dialog. The field (or the record behind it) holds the value;
// the button is given the field's range and the value as its position, so each arrow works exactly while
// a step that way is possible, and Up and Down pressed in the field step it as the arrows do.
//
// A dialog steps its field in its own spin handler (by its own step, which need not be one). It does not
// veto the event, so the toolkit keeps no stale position of its own.

class wxWindow;

// Gives spin button `spinId` the field's range and moves it to `value` (clamped into the range). Safe to
// call from the button's own event handler: the move is made again once that event is over.
void SetSpinButton(wxWindow* dialog, int spinId, int minimum, int maximum, int value);
// For a value held in the edit `editId`: the button gets the range and follows the edit's number after
// every step and every change typed, and Up and Down in the edit step it. Called again, it only takes
// the new range.
void LinkSpinToEdit(wxWindow* dialog, int spinId, int editId, int minimum, int maximum);
// For a value held elsewhere: Up and Down in the edit `editId` step the button `spinId`.
void LinkSpinKeys(wxWindow* dialog, int spinId, int editId);
