#pragma once
// Small helpers the windows of the program share: keeping windows alive during long operations, menu
// item state and window placement.

#include <wx/gdicmn.h>

class wxMenu;
class wxWindow;

// Handles every waiting event (paints, clicks on a cancel button, queued calls) and returns; long
// operations call it now and then. Does nothing when called from inside itself.
void PumpMessages();

// Greys or ungreys a menu item, given by its command id, or by its position when byPosition is set. Items
// that do not exist are left alone.
void SetMenuItemEnabled(wxMenu* menu, int item, bool enable, bool byPosition = false);

// The child's window rectangle in the parent's client coordinates; an empty rectangle when either is
// missing.
wxRect GetChildRectInParent(wxWindow* parent, wxWindow* child);
// Enlarges the child by the deltas without moving it. The parent is not needed and may be null.
void GrowWindowBy(wxWindow* parent, wxWindow* child, int widthDelta, int heightDelta);
// Moves the window, keeping its size, so that its centre lies on the centre of the dialog's item.
void CenterWindowOnDlgItem(wxWindow* dialog, wxWindow* window, int itemId);
