#pragma once
// The ways of asking the user that several record editors take as their default pickers.

#include "app/EntityKinds.h"

#include <string>

class wxWindow;

// A record of the kind from the entity chooser, without "none" (the source of Create New and Recreate).
bool PickRecordOfKind(wxWindow* parent, EntityKind kind, int& index, bool cloneTitle);
// A record name in the game's character set, of at most maxLength characters.
bool PickGameStringName(wxWindow* parent, std::string& name, int maxLength);
// A whole number from minimum to maximum.
bool PickNumberInRange(wxWindow* parent, int& value, int minimum, int maximum);
