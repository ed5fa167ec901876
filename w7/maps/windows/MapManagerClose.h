#pragma once
// How the map editor's managers end: each works on its own copy of the editor's map, hands it back on OK
// when it changed, and asks before Cancel drops a change.

class W7Map;

// The modal result for OK: OK after handing the changed copy back, Cancel when nothing changed.
int FinishMapManager(W7Map* source, const W7Map& copy);
// The modal result for Cancel, or 0 when the user chose to stay: a changed copy asks string 142 (Yes hands
// it back, No drops it).
int CancelMapManager(W7Map* source, const W7Map& copy);
