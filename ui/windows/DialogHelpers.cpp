/*
 * Gives dialogs access to their controls by numeric id: most helpers find the control with Item
 * and then test its kind by dynamic_cast. The numeric field helpers sit on GetDlgItemTextStr and
 * SetDlgItemTextStr, and the record selector helpers sit on the combo helpers, with the record
 * number as the link between the two selectors. No state is kept here; whatever lasts lives in the
 * controls. The remaining functions draw check-box images and make the small controls and rows
 * that editors lay out.
 */
#include "ui/windows/DialogHelpers.h"

#include "app/StringTable.h"
#include "app/ValueHelpers.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "resources/StringIds.h"
#include "ui/SpinStep.h"
#include "ui/windows/NumberFields.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/ctrlsub.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Searches the whole tree below the dialog, not just its direct children. A null dialog gives
// null, which callers treat like a missing control.
wxWindow* Item(wxWindow* dialog, int id) {
    return dialog ? dialog->FindWindow(id) : nullptr;
}

// The pointer only carries a number and is never followed or freed. Widening through intptr_t
// keeps the sign, so -1 stored here is read back as -1 by GetComboItemData.
void* AsClientData(std::int32_t value) {
    return reinterpret_cast<void*>(std::intptr_t(value));
}

} // namespace

bool EnableDlgItem(wxWindow* dialog, int id, bool enable) {
    wxWindow* w = Item(dialog, id);
    // Enable returns whether the state changed, so the comma expression replaces that result:
    // enabling a control that is already enabled still returns true, and false means there is no
    // such control.
    return w && (w->Enable(enable), true);
}

void MakeDlgViewOnly(wxWindow* dialog, const std::vector<int>& keep) {
    if (!dialog)
        return;
    // Walks the tree depth first. A kept id skips that child with everything below it, so keeping
    // a panel leaves all the controls on it usable.
    for (wxWindow* child : dialog->GetChildren()) {
        if (std::find(keep.begin(), keep.end(), child->GetId()) != keep.end())
            continue;
        // Read-only rather than disabled, so the text can still be selected, scrolled and copied.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child))
            edit->SetEditable(false);
        else if (dynamic_cast<wxButton*>(child) || dynamic_cast<wxCheckBox*>(child) ||
                 dynamic_cast<wxRadioButton*>(child) || dynamic_cast<wxChoice*>(child) ||
                 dynamic_cast<wxComboBox*>(child) || dynamic_cast<wxSpinButton*>(child) ||
                 dynamic_cast<wxSpinCtrl*>(child) || dynamic_cast<wxSpinCtrlDouble*>(child))
            child->Disable();
        else if (!child->IsTopLevel())
            MakeDlgViewOnly(child, keep);
    }
}

bool IsDlgItemEnabled(wxWindow* dialog, int id) {
    wxWindow* w = Item(dialog, id);
    // Reads the control's own flag: a control enabled in itself counts as enabled even while a
    // disabled parent blocks it.
    return w && w->IsThisEnabled();
}

bool IsDlgItemVisible(wxWindow* dialog, int id) {
    wxWindow* w = Item(dialog, id);
    return w && w->IsShown();
}

bool ShowDlgItem(wxWindow* dialog, int id, bool show) {
    wxWindow* w = Item(dialog, id);
    return w && (w->Show(show), true);
}

bool IsDlgButtonChecked(wxWindow* dialog, int id) {
    wxWindow* w = Item(dialog, id);
    if (auto* box = dynamic_cast<wxCheckBox*>(w))
        return box->GetValue();
    auto* radio = dynamic_cast<wxRadioButton*>(w);
    return radio && radio->GetValue();
}

void CheckDlgButton(wxWindow* dialog, int id, bool checked) {
    wxWindow* w = Item(dialog, id);
    if (auto* box = dynamic_cast<wxCheckBox*>(w))
        box->SetValue(checked);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(w); radio && checked)
        radio->SetValue(true); // a radio button is cleared by checking another of its group
}

bool FocusDlgItem(wxWindow* dialog, int id) {
    wxWindow* w = Item(dialog, id);
    return w && (w->SetFocus(), true);
}

void RedrawDlgItem(wxWindow* dialog, int id) {
    if (wxWindow* w = Item(dialog, id)) {
        w->Refresh();
        w->Update();
    }
}

bool IsPointInDlgItem(wxWindow* dialog, int id, wxPoint point) {
    wxWindow* w = Item(dialog, id);
    if (!w || !w->IsShown())
        return false;
    // GetRect is relative to the control's parent, so the point must be in those coordinates. With
    // x 10 and width 20, a point at x 30 is still inside.
    wxRect r = w->GetRect();
    return point.x >= r.x && point.y >= r.y && point.x <= r.x + r.width && point.y <= r.y + r.height;
}

wxPoint MoveDlgItemGroup(wxWindow* dialog, int anchorId, const std::vector<int>& ids, bool hideWhileMoving) {
    wxWindow* anchor = Item(dialog, anchorId);
    wxWindow* first = ids.empty() ? nullptr : Item(dialog, ids.front());
    if (!anchor || !first)
        return {0, 0};
    // Taken once, before anything moves, so the whole group shifts by the same amount. With the
    // anchor at (100, 40) and the first control at (20, 10) the offset is (80, 30), and another
    // control at (20, 35) lands at (100, 65).
    wxPoint offset = anchor->GetPosition() - first->GetPosition();
    for (int id : ids) {
        wxWindow* w = Item(dialog, id);
        if (!w)
            continue;
        // Remembered so that a control that was hidden before the move is not revealed by it.
        bool shown = w->IsShown();
        if (hideWhileMoving)
            w->Hide();
        w->Move(w->GetPosition() + offset);
        if (hideWhileMoving && shown)
            w->Show();
    }
    return offset;
}

void EnableApplyDiscard(wxWindow* dialog, int applyId, int discardId, bool enable) {
    // The dialog's own buttons: a page inside it may carry buttons of the same ids for its own file, so
    // the control of that id nearest the dialog is meant (a breadth-first search).
    const auto own = [dialog](int id) -> wxWindow* {
        std::vector<wxWindow*> level;
        if (dialog)
            level.push_back(dialog);
        while (!level.empty()) {
            std::vector<wxWindow*> next;
            for (wxWindow* parent : level)
                for (wxWindow* child : parent->GetChildren()) {
                    if (child->GetId() == id)
                        return child;
                    // Top-level children, such as a dialog owned by this one, are not entered, so
                    // a button inside them is not taken for the dialog's own.
                    if (!child->IsTopLevel())
                        next.push_back(child);
                }
            level.swap(next);
        }
        return nullptr;
    };
    for (int id : {applyId, discardId})
        if (wxWindow* button = own(id)) {
            button->Enable(enable);
            button->Refresh();
            button->Update();
        }
}

std::wstring GetDlgItemTextStr(wxWindow* dialog, int id) {
    wxWindow* w = Item(dialog, id);
    if (!w)
        return {};
    if (auto* text = dynamic_cast<wxTextCtrl*>(w))
        return text->GetValue().ToStdWstring();
    if (auto* combo = dynamic_cast<wxComboBox*>(w))
        return combo->GetValue().ToStdWstring();
    // Other controls, such as static texts and buttons, hold their text as a label. GetLabel
    // returns it with any mnemonic ampersands still in it.
    return w->GetLabel().ToStdWstring();
}

bool SetDlgItemTextStr(wxWindow* dialog, int id, const std::wstring& text) {
    wxWindow* w = Item(dialog, id);
    if (!w)
        return false;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w))
        edit->ChangeValue(text); // a program's own text is no edit by the user
    else if (auto* combo = dynamic_cast<wxComboBox*>(w))
        combo->ChangeValue(text);
    else
        w->SetLabel(text);
    return true;
}

// Returns either kind of control as the item interface they share, so the helpers built on this
// need not know which one the dialog uses.
wxItemContainer* GetComboControl(wxWindow* dialog, int id) {
    wxWindow* w = Item(dialog, id);
    if (auto* combo = dynamic_cast<wxComboBox*>(w))
        return combo;
    if (auto* choice = dynamic_cast<wxChoice*>(w))
        return choice;
    return nullptr;
}

wxItemContainer* ClearComboControl(wxWindow* dialog, int id) {
    wxItemContainer* combo = GetComboControl(dialog, id);
    if (combo)
        combo->Clear();
    return combo;
}

int AddComboItem(wxWindow* dialog, int id, const std::wstring& text, std::int32_t data) {
    wxItemContainer* combo = GetComboControl(dialog, id);
    // Append returns the position where the entry landed, which in a sorted combo need not be the
    // end.
    return combo ? combo->Append(wxString(text), AsClientData(data)) : -1;
}

std::int32_t GetComboItemData(wxWindow* dialog, int id, int index) {
    wxItemContainer* combo = GetComboControl(dialog, id);
    // Entries added without client data have nothing to read, hence the last test. The same -1
    // answers a missing combo, a bad index and absent data, so a stored -1 cannot be told from
    // these.
    if (!combo || index < 0 || unsigned(index) >= combo->GetCount() || !combo->HasClientUntypedData())
        return -1;
    return std::int32_t(reinterpret_cast<std::intptr_t>(combo->GetClientData(unsigned(index))));
}

int FindComboItemByData(wxWindow* dialog, int id, std::int32_t value) {
    wxItemContainer* combo = GetComboControl(dialog, id);
    if (!combo)
        return -1;
    // With duplicate values the first entry in display order wins.
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        if (GetComboItemData(dialog, id, int(i)) == value)
            return int(i);
    return -1;
}

std::wstring GetComboItemText(wxWindow* dialog, int id, int index) {
    wxItemContainer* combo = GetComboControl(dialog, id);
    if (!combo)
        return {};
    if (index == -1)
        index = combo->GetSelection();
    if (index < 0 || unsigned(index) >= combo->GetCount())
        return {};
    return combo->GetString(unsigned(index)).ToStdWstring();
}

void ReplaceComboItemText(wxWindow* dialog, int id, std::int32_t key, const std::wstring& text,
                          bool byItemData) {
    wxItemContainer* combo = GetComboControl(dialog, id);
    if (!combo)
        return;
    int index = byItemData ? FindComboItemByData(dialog, id, key) : int(key);
    if (index < 0 || unsigned(index) >= combo->GetCount())
        return;
    // Must be read before Delete, since removing the selected entry also drops the selection.
    bool wasSelected = combo->GetSelection() == index;
    if (byItemData) {
        combo->Delete(unsigned(index));
        // The new position replaces the old one because sorting may move the entry: renamed from
        // "Bear" to "Wolf", it can go from position 1 to 4, and the selection has to follow it
        // there.
        index = combo->Append(wxString(text), AsClientData(key));
    } else {
        // Fetched before Delete, which discards the entry's data with it. This branch inserts at a
        // fixed position, which wxWidgets does not allow in a sorted control, so it is for
        // unsorted combos only.
        void* data = combo->HasClientUntypedData() ? combo->GetClientData(unsigned(index)) : nullptr;
        combo->Delete(unsigned(index));
        index = data ? combo->Insert(wxString(text), unsigned(index), data)
                     : combo->Insert(wxString(text), unsigned(index));
    }
    if (wasSelected)
        combo->SetSelection(index);
}

void UpdateRecordNameInCombos(wxWindow* dialog, int indexComboId, int sortedComboId, int record,
                              const std::wstring& name) {
    // The sorted combo finds the record by its stored number, while the other uses the number
    // directly as a position. The index combo must therefore hold the records in order and without
    // gaps.
    ReplaceComboItemText(dialog, sortedComboId, record, name, true);
    ReplaceComboItemText(dialog, indexComboId, record, name, false);
}

void FillRecordSelectors(wxWindow* dialog, int indexComboId, int sortedComboId,
                         const std::vector<std::wstring>& names) {
    // Entries are appended to whatever is there, so a refill needs both combos emptied first;
    // otherwise positions in the index combo no longer equal record numbers.
    for (int i = 0; i < int(names.size()); ++i) {
        AddComboItem(dialog, indexComboId, names[std::size_t(i)], i);
        AddComboItem(dialog, sortedComboId, names[std::size_t(i)], i);
    }
}

void ShowChangedRecordNames(wxWindow* dialog, int indexComboId, int sortedComboId,
                            const std::vector<std::wstring>& names, const std::vector<int>& changed) {
    // Here the dialog must not be null, and the entry count is known only if the selector is a
    // wxComboBox. Without it, records are treated as renamed, never as added.
    auto* selector = dynamic_cast<wxComboBox*>(dialog->FindWindow(indexComboId));
    for (int record : changed) {
        if (record < 0 || record >= int(names.size()))
            continue;
        const std::wstring& name = names[std::size_t(record)];
        // A record at or past the entry count is new. Each append raises the count, so added
        // records must be listed in ascending order: with 5 entries, changes 5 and 6 are appended
        // in turn, and each lands at the position equal to its number.
        if (selector && record >= int(selector->GetCount())) {
            AddComboItem(dialog, indexComboId, name, record);
            AddComboItem(dialog, sortedComboId, name, record);
        } else {
            UpdateRecordNameInCombos(dialog, indexComboId, sortedComboId, record, name);
        }
    }
}

void SelectRecordInSelectors(wxWindow* dialog, int indexComboId, int sortedComboId, int record) {
    if (auto* combo = dynamic_cast<wxComboBox*>(dialog->FindWindow(indexComboId)))
        combo->SetSelection(record);
    // The sorted position has to be looked up. A record that is not found gives -1, which clears
    // the selection. Selecting from code sends no selection event, so no handler runs for it.
    if (auto* sorted = dynamic_cast<wxComboBox*>(dialog->FindWindow(sortedComboId)))
        sorted->SetSelection(FindComboItemByData(dialog, sortedComboId, record));
}

int RecordPickedInSelector(wxWindow* dialog, int comboId, int indexComboId) {
    auto* combo = dynamic_cast<wxComboBox*>(dialog->FindWindow(comboId));
    if (!combo || combo->GetSelection() < 0)
        return -1;
    // In the index combo the position is the record. In the sorted one it is not: position 0 may
    // hold record 12, so the entry's data is read instead.
    return comboId == indexComboId ? combo->GetSelection()
                                   : GetComboItemData(dialog, comboId, combo->GetSelection());
}

std::int32_t GetDlgItemIntSigned(wxWindow* dialog, int id) {
    return ParseDialogInt(GetDlgItemTextStr(dialog, id));
}

void SetDlgItemIntOrBlank(wxWindow* dialog, int id, int value, bool withSign) {
    SetDlgItemTextStr(dialog, id, FormatIntOrBlank(value, withSign));
}

void SetDlgItemPercent(wxWindow* dialog, int id, int value, bool force) {
    SetDlgItemTextStr(dialog, id, FormatPercent(value, force));
}

void SetDlgItemFloat(wxWindow* dialog, int id, float value) {
    if (!Item(dialog, id))
        return;
    if (FloatTextNeedsRewrite(GetDlgItemTextStr(dialog, id), value))
        SetDlgItemTextStr(dialog, id, FormatDialogFloat(value));
}

float GetDlgItemFloat(wxWindow* dialog, int id) {
    return ParseDialogFloat(GetDlgItemTextStr(dialog, id));
}

void SpinDlgItemInt(wxWindow* dialog, int editId, int delta, int minimum, int maximum, int step) {
    if (!Item(dialog, editId))
        return;
    // A field under the number rule steps only from a number; any other text is refused.
    const std::optional<std::int32_t> typed = SpinStartIntField(dialog, editId);
    if (!typed)
        return;
    int value = *typed;
    // The requested change is step times delta, so delta -1 with step 5 asks for -5. The result is
    // written without a wxEVT_TEXT, so a caller that needs the new value must read it back.
    AddClamped(value, minimum, maximum, step * delta);
    SetDlgItemTextStr(dialog, editId, std::to_wstring(value));
}

void SpinDlgItemFloat(wxWindow* dialog, int editId, int delta, float minimum, float maximum, float step) {
    if (!Item(dialog, editId))
        return;
    const std::optional<float> typed = SpinStartFloatField(dialog, editId);
    if (!typed)
        return;
    float value = *typed;
    SpinStepFloat(delta, minimum, maximum, value, step);
    SetDlgItemFloat(dialog, editId, value);
}

void ClampDlgItemInt(wxWindow* dialog, int editId, int minimum, int maximum) {
    if (!Item(dialog, editId))
        return;
    // A number already within the range leaves the text exactly as typed. With a range of 1 to 10,
    // 15 is rewritten as 10 and 0 as 1.
    int value = GetDlgItemIntSigned(dialog, editId);
    if (value < minimum)
        SetDlgItemTextStr(dialog, editId, std::to_wstring(minimum));
    else if (value > maximum)
        SetDlgItemTextStr(dialog, editId, std::to_wstring(maximum));
}

vl::PixelBuffer DrawCheckStateImage(int state, int size) {
    // Background of each cell. It must stay the same colour that AddCheckStateImages uses for its
    // strip and passes to AddStrip.
    const vl::Rgb magenta{255, 0, 255};
    vl::PixelBuffer cell(size, size, magenta);
    // State 0, like any number outside 1 to 6, gives a cell of background alone.
    if (state <= 0 || state >= 7)
        return cell;
    const bool disabled = state >= 4;
    // Folds the disabled states onto the enabled shapes: state 5 becomes look 2, a ticked box in
    // the disabled colours.
    const int look = disabled ? state - 3 : state; // 1 empty, 2 checked, 3 three-state
    // Integer division centres the box, an odd pixel going to the right and bottom: size 16 gives
    // an offset of 1, leaving 1 pixel on the left and 2 on the right.
    const int box = 13, x0 = (size - box) / 2, y0 = (size - box) / 2;
    const vl::Rgb frame = disabled ? vl::Rgb{160, 160, 160} : vl::Rgb{64, 64, 64};
    const vl::Rgb face = disabled ? vl::Rgb{224, 224, 224} : vl::Rgb{255, 255, 255};
    // Three-state uses the same tick as checked, in grey. Since the disabled mark has one colour,
    // states 5 and 6 look identical.
    const vl::Rgb mark =
        disabled ? vl::Rgb{160, 160, 160} : (look == 3 ? vl::Rgb{128, 128, 128} : vl::Rgb{0, 0, 0});
    cell.FillRect(x0, y0, box, box, frame);
    cell.FillRect(x0 + 1, y0 + 1, box - 2, box - 2, face);
    if (look >= 2) {
        // A tick: down from the left, then up to the right, two pixels thick.
        for (int i = 0; i < 3; ++i)
            for (int t = 0; t < 2; ++t)
                cell.Set(x0 + 3 + i, y0 + 5 + i + t, mark);
        // Measured from the box corner, the first stroke runs from (3, 5) to (5, 7) and this one
        // from (6, 6) up to (10, 2), each pixel doubled by the one below it. All of it stays
        // within the face, which spans 1 to 11.
        for (int i = 0; i < 5; ++i)
            for (int t = 0; t < 2; ++t)
                cell.Set(x0 + 6 + i, y0 + 6 - i + t, mark);
    }
    return cell;
}

bool AddCheckStateImages(CImageList& images, const std::vector<int>& states, int size) {
    std::vector<int> listed;
    // Copies the states up to the end marker, which gets no cell: 0, 1, 2, 7, 3 yields three
    // cells. A list without a marker is used whole.
    for (int state : states) {
        if (state == 7)
            break;
        listed.push_back(state);
    }
    if (listed.empty() || size <= 0 || !images.Create(size, size))
        return false;
    // All cells stand side by side in one row, cell i starting at column i times size, so at size
    // 16 the third begins at column 32.
    vl::PixelBuffer strip(int(listed.size()) * size, size, {255, 0, 255});
    for (std::size_t i = 0; i < listed.size(); ++i) {
        vl::PixelBuffer cell = DrawCheckStateImage(listed[i], size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                strip.Set(int(i) * size + x, y, cell.Get(x, y));
    }
    // Counts as success only when AddStrip's result equals the number of cells handed over.
    return images.AddStrip(strip, {255, 0, 255}) == int(listed.size());
}

wxSizer* CreateOkCancelRow(wxWindow* dialog) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Takes up the spare width and so pushes the buttons to the right. In a vertical sizer this
    // works only if the row is added with wxEXPAND.
    row->AddStretchSpacer();
    auto* ok = new wxButton(dialog, vl::kIdcOk, LoadResString(kIdsOk));
    ok->SetDefault();
    row->Add(ok, 0, wxRIGHT, 6);
    row->Add(new wxButton(dialog, vl::kIdcCancel, LoadResString(kIdsCancel)));
    return row;
}

wxTextCtrl* MakeReadOnlyEdit(wxWindow* parent, int id, int width) {
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1), wxTE_READONLY);
}

wxButton* MakeSmallButton(wxWindow* parent, int id, SmallButtonRole role) {
    // The icon alone shows; the pointer resting on it names what the button does.
    auto* button =
        new wxButton(parent, id, L"", wxDefaultPosition, wxSize(28, -1), wxBU_EXACTFIT | wxBU_NOTEXT);
    button->SetBitmap(GetSmallButtonIcon(role));
    // The role's number picks the part of the tips string, so the order of SmallButtonRole and of
    // those parts must agree.
    button->SetToolTip(LoadResStringPart(kIdsTips, int(role)));
    return button;
}

wxButton* MakeSmallButton(wxWindow* parent, int id, const wchar_t* text) {
    return new wxButton(parent, id, text, wxDefaultPosition, wxSize(28, -1), wxBU_EXACTFIT);
}

wxStaticText* MakeLabel(wxWindow* parent, const std::wstring& text, int id) {
    return new wxStaticText(parent, id, text);
}

wxSpinButton* MakeSpinButton(wxWindow* parent, int id) {
    auto* spin = new wxSpinButton(parent, id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // A spin button starts at 0, and the default range of 0 to 100 would block its down arrow. A
    // range on both sides of 0 lets it move either way.
    spin->SetRange(-1000, 1000);
    return spin;
}

wxSizer* MakeControlRow(std::initializer_list<wxWindow*> controls) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The 3-pixel gap follows each control, the last included. The returned sizer belongs to
    // nobody until the caller adds it to another sizer or sets it on a window.
    for (wxWindow* control : controls)
        row->Add(control, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
    return row;
}
