#pragma once
// Small pieces the spell and missile editors share: their record rows, their script, and the model
// preview with its model list, which the item and monster editors use too.

#include "w8/editors/W8SpellMissileScripts.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CRenderWindow;
class CGameData;
class wxBoxSizer;
class wxWindow;

// The rows on top of the spell and missile editors: the two record selectors, the record's name with
// Rename and its number with a picker, and Create New beside Recreate From.
struct RecordRowIds {
    int selector, sortedSelector, name, rename, recordId, pickId, createNew, recreate;
};
struct RecordRowLabels {
    std::wstring rename, id, createNew, recreate;
};
void AddRecordRows(wxWindow* dialog, wxBoxSizer* column, const RecordRowIds& ids,
                   const RecordRowLabels& labels);

// The row above the spell and missile previews: the Show model box, the model list, and the buttons of the
// model editor and of the view's help.
struct ModelRowIds {
    int showModel, model, editModel, help;
};
wxBoxSizer* MakeModelRow(wxWindow* dialog, const ModelRowIds& ids, const std::wstring& showModelLabel);

// The model preview made in place of its placeholder window, which it takes (the pointer is cleared):
// it draws from the game's store with the render flags, and onEvent hears the view's events. Null when no
// view could be made.
std::unique_ptr<CRenderWindow> CreateModelPreview(wxWindow* dialog, wxWindow*& placeholder, CGameData& data,
                                                  int flags, std::function<void(int code)> onEvent);
// Fills the model list with the models and selects the chosen one (enabled with two or more).
void ShowModelList(wxWindow* dialog, int comboId, const std::vector<std::string>& models, int chosen);
// Empties the preview's layer and, when showing, shows the model selected in the list.
void ShowChosenModel(wxWindow* dialog, CRenderWindow* render, int capacity, int layer, bool show, int comboId,
                     const std::vector<std::string>& models, const W8AnimationDescriptor& descriptor);
// The preview above for the models of a spell's or missile's script.
void ShowScriptModelPreview(wxWindow* dialog, CRenderWindow* render, int modelKind, bool show, int comboId,
                            const W8ScriptModels& models);
// Opens the model editor of the kind on the chosen entry of the model list (nothing without one or without
// an editor); true when the editor saved the model. The monster editor uses it too.
bool EditChosenModel(wxWindow* parent, int modelKind, int chosen, const std::vector<std::string>& models);
// Shows the script's name in lower case ("None" without one), offers its text editor when the program
// lends one and there is a script, and fills the model list with the models the script names, which it
// returns.
W8ScriptModels ShowScriptAndModels(wxWindow* dialog, CGameData& data, const std::string& script, int kind,
                                   int nameId, int editTextId, int comboId,
                                   const std::string& preferredRole = {});
// Opens the program's script text editor on the script; the name the user saved it under, or "" when
// nothing was saved (or there is no editor or no script).
std::string EditScriptText(wxWindow* parent, const std::string& script, int kind, const std::wstring& word);
// The render window's control help with the kind's name filled in, in an information box.
void ShowPreviewHelp(CRenderWindow* render, const std::wstring& kindName);
