#pragma once
// The location variable button of the NPC script command dialogs: a small menu that links the command
// either to a variable some location already uses (picked from the locations) or to a new one (typed).

#include <string>

class wxWindow;

enum class VariableLinkChoice { None, Existing, New };

// Runs the menu under the button and then the chosen way of naming the variable; true with a non-empty
// name (at most 127 characters). A test answers the menu in the connected store's services
// (GameDataServices::testAnswers).
bool PickLinkedVariable(wxWindow* button, std::wstring& name);
