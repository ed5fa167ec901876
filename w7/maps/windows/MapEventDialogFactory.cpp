#include "w7/maps/windows/MapEventDialogFactory.h"

#include <wx/defs.h>

bool CreateMapEventDialog(wxWindow* /*parent*/, W7Map& /*map*/, int /*slot*/, bool /*editable*/,
                          int& modalResult) {
    // The event dialogs are not built yet: every slot opens nothing.
    modalResult = wxID_CANCEL;
    return false;
}
