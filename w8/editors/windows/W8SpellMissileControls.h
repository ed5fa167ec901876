#pragma once
// Small pieces the spell and missile editors share: reading and setting their check boxes and choice
// lists, the model list of their preview, and the picker of a W8 resource file by name.

#include "w8/editors/W8SpellMissileScripts.h"

#include <string>
#include <vector>

class CRenderWindow;
class CGameData;
class wxWindow;

void SetCheckBox(wxWindow* dialog, int id, bool checked);
bool IsCheckBoxChecked(wxWindow* dialog, int id);
// Selects an entry of a choice or combo box; an index outside the list selects nothing.
void SelectListEntry(wxWindow* dialog, int id, int index);
int GetListSelection(wxWindow* dialog, int id);

// Fills the model list from the script's models (enabled with two or more).
void ShowScriptModels(wxWindow* dialog, int comboId, const W8ScriptModels& models);
// Empties the preview's layer of the kind and, when showing, shows the chosen model of the list.
void ShowScriptModelPreview(wxWindow* dialog, CRenderWindow* render, int modelKind, bool show, int comboId,
                            const W8ScriptModels& models);
// Opens the model editor of the kind on the chosen entry of the model list (nothing without one or without
// an editor); true when the editor saved the model. The monster editor uses it too.
bool EditChosenModel(wxWindow* parent, int modelKind, int chosen, const std::vector<std::string>& models);
// The render window's control help with the kind's name filled in, in an information box.
void ShowPreviewHelp(CRenderWindow* render, const std::wstring& kindName);

// The resource picker of the program: a W8 resource of a kind by name ("" for "None" when allowed).
