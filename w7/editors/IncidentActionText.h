#pragma once
// The line of text of one of the eight actions an incident reacts to, as the incident editor and the item
// usage view list them.

#include "app/W7Records.h"

#include <string>

// "<none>" for an action type without a name; "Action '...' calls Script Slot n" for the types without an
// item (6, 7, 10); "Action '...' of item Name {id n} calls Script Slot n" for the item types (1, 3, 4, 9);
// empty for the other types. Action names come from the game vocabulary of the text helper.
std::wstring DescribeIncidentAction(const W7RecordRef& incident, int action);
