#pragma once
// Small free helpers through which dialogs talk to their controls by id. Every helper quietly does
// nothing (returning 0, false, -1 or an empty text) when the dialog has no control of that id.
//
// Combo boxes and choices carry a 32-bit value with each entry (the record index, usually), stored as
// the entry's client data.

#include "platform/PixelBuffer.h"
#include "ui/windows/SmallButtonIcons.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class wxWindow;
class wxSizer;
class wxButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;
class wxItemContainer;
class wxSpinEvent;
class CImageList;

bool EnableDlgItem(wxWindow* dialog, int id, bool enable);
bool IsDlgItemEnabled(wxWindow* dialog, int id);
bool IsDlgItemVisible(wxWindow* dialog, int id);
bool ShowDlgItem(wxWindow* dialog, int id, bool show);
bool FocusDlgItem(wxWindow* dialog, int id);
// Check boxes by id; false for an id that is no check box.
bool IsDlgButtonChecked(wxWindow* dialog, int id);
void CheckDlgButton(wxWindow* dialog, int id, bool checked);
void RedrawDlgItem(wxWindow* dialog, int id);
// The right and bottom edges count as inside; a hidden control contains no point.
bool IsPointInDlgItem(wxWindow* dialog, int id, wxPoint point);
// Moves the listed controls together so that the first lands on the anchor control's top-left corner;
// returns the offset.
wxPoint MoveDlgItemGroup(wxWindow* dialog, int anchorId, const std::vector<int>& ids, bool hideWhileMoving);
void EnableApplyDiscard(wxWindow* dialog, int applyId, int discardId, bool enable);
// Makes a dialog show its values without letting them change: every edit below it becomes read-only and
// every button, check box, radio button, list of choices and spin control is disabled, except the
// controls of the listed ids, which keep their state. Lists and labels stay as they are.
void MakeDlgViewOnly(wxWindow* dialog, const std::vector<int>& keep);

std::wstring GetDlgItemTextStr(wxWindow* dialog, int id);
bool SetDlgItemTextStr(wxWindow* dialog, int id, const std::wstring& text);

// Combo boxes and choices.
wxItemContainer* GetComboControl(wxWindow* dialog, int id);
// Empties the combo of that id; null when the dialog has none.
wxItemContainer* ClearComboControl(wxWindow* dialog, int id);
int AddComboItem(wxWindow* dialog, int id, const std::wstring& text, std::int32_t data);
std::int32_t GetComboItemData(wxWindow* dialog, int id, int index);
int FindComboItemByData(wxWindow* dialog, int id, std::int32_t value);
// Index -1 reads the selection.
std::wstring GetComboItemText(wxWindow* dialog, int id, int index);
// By item data: the entry is removed and added again (a sorted combo puts it in its place) with its data;
// otherwise the key is the position and the text replaced there. A selected entry stays selected.
void ReplaceComboItemText(wxWindow* dialog, int id, std::int32_t key, const std::wstring& text,
                          bool byItemData);
// After a rename: the sorted selector re-sorts the record's entry, the index-ordered one renames its
// entry at the record's position.
void UpdateRecordNameInCombos(wxWindow* dialog, int indexComboId, int sortedComboId, int record,
                              const std::wstring& name);
// A record editor's two selectors, one in record order and one sorted by name, each entry carrying its
// record number: filled with every name; names changed since (records added at the end, renamed ones)
// shown; the record selected in both; the record picked in either (-1 when nothing is picked).
void FillRecordSelectors(wxWindow* dialog, int indexComboId, int sortedComboId,
                         const std::vector<std::wstring>& names);
void ShowChangedRecordNames(wxWindow* dialog, int indexComboId, int sortedComboId,
                            const std::vector<std::wstring>& names, const std::vector<int>& changed);
void SelectRecordInSelectors(wxWindow* dialog, int indexComboId, int sortedComboId, int record);
int RecordPickedInSelector(wxWindow* dialog, int comboId, int indexComboId);

// Numeric fields.
std::int32_t GetDlgItemIntSigned(wxWindow* dialog, int id);
void SetDlgItemIntOrBlank(wxWindow* dialog, int id, int value, bool withSign);
void SetDlgItemPercent(wxWindow* dialog, int id, int value, bool force);
// Leaves a text that already reads as the value, so the user's own spelling and caret survive.
void SetDlgItemFloat(wxWindow* dialog, int id, float value);
float GetDlgItemFloat(wxWindow* dialog, int id);
// One spin step of an edit: delta is the spin button's position change; the value stays within the
// range. An edit under the number rule (NumberFields) holding no number at all is not stepped: the
// refusal is shown instead.
void SpinDlgItemInt(wxWindow* dialog, int editId, int delta, int minimum, int maximum, int step);
void SpinDlgItemFloat(wxWindow* dialog, int editId, int delta, float minimum, float maximum, float step);
void ClampDlgItemInt(wxWindow* dialog, int editId, int minimum, int maximum);

// Check-box state images for lists, one per state before the end marker 7 (0 nothing, 1 empty,
// 2 checked, 3 three-state, 4-6 their disabled looks), each cell size x size. False when no state is
// listed.
bool AddCheckStateImages(CImageList& images, const std::vector<int>& states, int size);
// The picture of one check-box state, for the image list and for tests.
vl::PixelBuffer DrawCheckStateImage(int state, int size);

// The usual row at the foot of a small dialog: "OK" (the default button) and "Cancel", to the right.
wxSizer* CreateOkCancelRow(wxWindow* dialog);

// The small pieces the record editors lay out: a read-only edit of a width, a narrow button beside a
// value, a label, a vertical spin button (the editor steps the value itself) and a row of controls.
wxTextCtrl* MakeReadOnlyEdit(wxWindow* parent, int id, int width);
// A small button showing the shared icon of its role (SmallButtonIcons); its tooltip names the role.
wxButton* MakeSmallButton(wxWindow* parent, int id, SmallButtonRole role = SmallButtonRole::Edit);
// A small button with a text of its own (the picture buttons of a preview).
wxButton* MakeSmallButton(wxWindow* parent, int id, const wchar_t* text);
wxStaticText* MakeLabel(wxWindow* parent, const std::wstring& text, int id = -1);
wxSpinButton* MakeSpinButton(wxWindow* parent, int id);
wxSizer* MakeControlRow(std::initializer_list<wxWindow*> controls);
