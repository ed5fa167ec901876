#pragma once
// Combo boxes filled from a '#'-separated name list of the string table: each non-empty name with its
// position in the list as its value (so a leading "<None>" has the value 0).

class wxWindow;

void FillNameListCombo(wxWindow* dialog, int id, unsigned stringId);
// The W8 footstep surfaces (string 1178) and acoustic environments (string 1179).
void FillSurfaceTypeCombo(wxWindow* dialog, int id);
void FillAcousticsCombo(wxWindow* dialog, int id);
