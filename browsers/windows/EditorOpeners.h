#pragma once
// The ways any window jumps to a related record: one opener per editor (each runs its editor modally over
// the parent and returns when it closes), the entity and skill pickers, and the one rename dialog of all
// editors. The editors live above this library, so each opener calls the editor the application put into
// the connected store's services (GameDataServices::editorOpeners, by entity kind or the keys below); an
// opener without an editor there does nothing, and HasEditorOpener tells callers whether to offer the
// command at all. Editors open each other only through these.

#include "app/EntityKinds.h"
#include "app/GameDataServices.h"

#include <functional>
#include <string>
#include <vector>

class CListComboCtrl;
class wxWindow;

// Keys of the openers that are not one entity kind.
enum : int {
    kOpenerW7MapAtEvent = 1000,
    kOpenerW7MapAtCell = 1001,
    kOpenerW8Npc = 1002,
    kOpenerW8EncounterTable = 1003,
    kOpenerW8Location = 1004,
    kOpenerW8Missile = 1005,
    kOpenerW8Spell = 1006,
    kOpenerW8Fact = 1007,
};

bool HasEditorOpener(int key);

void OpenItemEditorModal(int item, wxWindow* parent);
// A double click on a row of a list with drop-down rows: opens the item editor on the item the row
// stands for, its item data plus the alternative chosen in the row. Rows whose item data is
// kNoItemRow stand for no item. False when nothing was opened.
inline constexpr int kNoItemRow = 5000;
bool OpenEntityFromList(wxWindow* parent, const CListComboCtrl& list, int row);
// startValue/startMode pick the W8 attack entry shown first (mode 1 an item, 4 a spell).
void OpenMonsterEditorModal(int monster, wxWindow* parent, int startValue = -1, int startMode = -1);
// startValue: an item to select (W8), or -1.
void OpenLootEditorModal(int loot, wxWindow* parent, int startValue = -1);
// startCommand: a script command (block * 8 + position) to show with its command dialog, or -1.
void OpenIncidentEditorModal(int incident, wxWindow* parent, int startCommand = -1);
void OpenPictureEditorModal(int picture, wxWindow* parent);
void OpenW7SpellEditorModal(int spell, wxWindow* parent);
void OpenW7MapEditorModal(int map, wxWindow* parent, int startEvent = -1);
// cell: the packed cell (quadrant << 16 | x << 8 | y).
void OpenW7MapEditorAtCellModal(int map, wxWindow* parent, int cell);
// startMode 0 opens plainly; 1, 3, 4, 5 and 6 name the list in which startValue is selected.
void OpenW8NpcEditorModal(int npc, wxWindow* parent, int startMode = 0, int startValue = -1);
// startValue: the entry to select, or -1.
void OpenW8EncounterTableEditorModal(int table, wxWindow* parent, int startValue = -1);
// startKind: an EntityKind of the object to select (-1 none), startIndex its index.
void OpenW8LocationEditorModal(int location, wxWindow* parent, int startKind = -1, int startIndex = -1);
void OpenW8MissileEditorModal(int missile, wxWindow* parent);
void OpenW8SpellEditorModal(int spell, wxWindow* parent);
void OpenW8FactEditorModal(int fact, wxWindow* parent);
// The W8 model editor of a resource kind (43 item models) on the named model; true when the model was
// saved, with the name it was saved under. HasW8ModelEditor tells callers whether to offer it.
bool HasW8ModelEditor(int kind);
bool OpenW8ModelEditorModal(int kind, std::wstring& name, wxWindow* parent);
// The image-file editor on the game's icon font at a picture (file, file kind, picture, scale); true when
// it changed the font, false at once when no such editor is there.
bool OpenIconFontEditorModal(wxWindow* parent, const std::wstring& file, int kind, int picture, int scale);

// The modal entity picker: true with the chosen index (-1 for "None") on OK; false and the index
// unchanged on Cancel. cloneTitle formats the title once more into string titleId (0: "%s to clone").
bool SelectEntity(wxWindow* parent, EntityKind kind, bool allowNone, int& index, bool cloneTitle = false,
                  int titleId = 0);

// The skill picker on the given skills (empty: every skill of the game); true only when the user
// confirmed a skill other than the one given.
bool SelectSkill(wxWindow* parent, int& skill, const std::vector<int>& skills = {}, int option = 0);

// What the buffer given to ModifyName holds.
enum class NameForm {
    kGameString = 0, // narrow: W6/W7 game characters, W8 ANSI
    kW8GameText = 1, // 16-bit W8 game text
    kWide = 2,       // wchar_t text
};
// Renames through the name dialog: true with the new text (terminated) in the buffer on OK, false and
// the buffer unchanged otherwise. The buffer holds maxLength characters plus the terminator.
bool ModifyName(wxWindow* parent, void* buffer, int maxLength, NameForm form, int w8TextType = 0,
                bool digitsOnly = false, const wchar_t* title = nullptr);

// ModifyName shows a W6/W7 game string and stores the edited text back through the connected store's
// GameStringCodec, which the text code lends (InstallW7PickerSources). Without one the game's code page
// stands in.
