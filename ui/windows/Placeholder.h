#pragma once
// The program's own controls take the place of a placeholder control that a dialog's layout reserved:
// same parent, position, size, sizer slot and id.

class wxWindow;

// Destroys the placeholder; the replacement takes its id and its slot in the sizer.
void ReplacePlaceholder(wxWindow* placeholder, wxWindow* replacement, int id);
