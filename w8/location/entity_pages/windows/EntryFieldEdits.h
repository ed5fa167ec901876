#pragma once
// The edits of an entry dialog's number fields, in the units and limits the page gives (EntryFields.h):
// each shows its stored value as typed and takes only what its field allows (the number rule of
// ui/windows/NumberFields.h), and hands back what the record stores.

#include "w8/location/entity_pages/EntryFields.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

class RecordView;
struct RecordField;
class wxSizer;
class wxTextCtrl;
class wxWindow;

// One number: the edit shows the stored value and is guarded by the field's rule.
void ShowNumberEdit(wxWindow* dialog, int id, const W8EntryNumber& field, float stored);
// What the record stores of the typed number; nothing while the edit holds a text the field refuses.
std::optional<float> TypedNumberEdit(wxWindow* dialog, int id, const W8EntryNumber& field);

// A point in the three edits first, first + 1 and first + 2.
void ShowPointEdits(wxWindow* dialog, int first, const W8EntryPoint& point, const vl::Vec3& stored);
void GuardPointEdits(wxWindow* dialog, int first, const W8EntryPoint& point);
// A change of edit `id`: the element of the point it edits and what the record stores there. Nothing
// when the id is none of the point's edits or its text is refused (the element then stays as it was,
// and leaving the field or OK says why). Only the edited element changes, so the others keep their bytes.
struct W8TypedElement {
    int element;
    float stored;
};
std::optional<W8TypedElement> TypedPointEdit(wxWindow* dialog, int id, int first, const W8EntryPoint& point);
// The same applied to a stored point; true when it changed.
bool StorePointEdit(wxWindow* dialog, int id, int first, const W8EntryPoint& point, vl::Vec3& stored);
// The same for the three elements of a record's field.
void ShowPointEdits(wxWindow* dialog, int first, const W8EntryPoint& point, const RecordView& record,
                    const RecordField& field);
bool StorePointEdit(wxWindow* dialog, int id, int first, const W8EntryPoint& point, RecordView& record,
                    const RecordField& field);

// The parts of the entry dialogs' layouts.
wxTextCtrl* MakeEntryEdit(wxWindow* dialog, int id, int width = 80);
// A row of controls, each after its label (none for an empty text), gap pixels apart.
wxSizer* MakeEntryRow(wxWindow* dialog, std::initializer_list<std::pair<std::wstring, wxWindow*>> items,
                      int gap = 8);
// The three edits of a point, first to first + 2, after their labels "&X:", "&Y:" and "&Z:".
wxSizer* MakePointRow(wxWindow* dialog, int first, int width = 90);
// The name button: the name dialog on the name edit's text, at most maxLength characters; the edit
// takes the name on OK.
void EditEntryName(wxWindow* dialog, int nameId, int maxLength);
