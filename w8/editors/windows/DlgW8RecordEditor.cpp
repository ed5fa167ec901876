/*
 * Finds controls by id to read or set them, and builds the sizers that record forms are laid out
 * with. The control helpers check the type they find, so an id that is missing or belongs to
 * another kind of control is passed over. A form takes its grid from Grid, adds rows with AddRow
 * or AddIconRow, fills the row sizers they return through AddTo, and hands the finished columns to
 * SetColumns.
 */
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include "browsers/windows/EditorOpeners.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/ListHelpers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

bool ModifyWideName(wxWindow* parent, std::wstring& name, int maxLength) {
    // One element more than maxLength, all zero, so a name cut to fit still ends in a null: with
    // maxLength 3, "Sword" goes in as "Swo".
    std::vector<wchar_t> buffer(std::size_t(maxLength) + 1, L'\0');
    std::copy_n(name.begin(), std::min(name.size(), std::size_t(maxLength)), buffer.begin());
    if (!ModifyName(parent, buffer.data(), maxLength, NameForm::kWide))
        return false;
    // Reads up to the first null. On Cancel this is not reached and the caller's name stays as it
    // was.
    name = buffer.data();
    return true;
}

namespace w8form {

void SetCheck(wxWindow* dialog, int id, bool checked) {
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id)))
        box->SetValue(checked);
}

bool IsChecked(wxWindow* dialog, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return box && box->GetValue();
}

void SelectChoice(wxWindow* dialog, int id, int index) {
    // wxItemContainer is the base that choice and combo boxes share, so one cast serves both. The
    // range check turns index 3 of a three-entry list into no selection.
    if (auto* list = dynamic_cast<wxItemContainer*>(dialog->FindWindow(id)))
        list->SetSelection(index >= 0 && index < int(list->GetCount()) ? index : wxNOT_FOUND);
}

int ChoiceSelection(wxWindow* dialog, int id) {
    auto* list = dynamic_cast<wxItemContainer*>(dialog->FindWindow(id));
    // A missing control gives -1, the same value as wxNOT_FOUND, so callers need one test for both
    // cases.
    return list ? list->GetSelection() : -1;
}

void Colour(wxWindow* dialog, int id, const wxColour& colour) {
    if (wxWindow* control = dialog->FindWindow(id)) {
        control->SetForegroundColour(colour);
        control->Refresh();
    }
}

wxFlexGridSizer* Grid() {
    auto* grid = new wxFlexGridSizer(2, 3, 4);
    grid->AddGrowableCol(1, 1);
    return grid;
}

wxBoxSizer* AddRow(wxWindow* parent, wxFlexGridSizer* grid, const std::wstring& label, int labelId) {
    // The grid fills its cells in the order of adding, so each row must add exactly two items: the
    // label, then the row sizer.
    grid->Add(new wxStaticText(parent, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    return row;
}

wxWindow* LabelIcon(wxWindow* parent, int id, const wchar_t* file, W8IconRecolour recolour) {
    constexpr int kSide = 15;
    auto* holder = new CImageHolder(parent, id, wxDefaultPosition, wxSize(kSide, kSide), false, false);
    holder->SetBackColor(ColorRef(parent->GetBackgroundColour().GetRGB()));
    holder->SetIcon(
        LoadW8StiIcon({std::wstring(L"icons\\") + file + L".sti", 0, L"?"}, kSide, kSide, recolour), true);
    return holder;
}

wxBoxSizer* AddIconRow(wxWindow* parent, wxFlexGridSizer* grid, wxWindow* icon, const std::wstring& label,
                       int labelId) {
    // Icon and text share one cell; added separately they would take both columns and push the
    // row's controls onto the next line.
    auto* cell = new wxBoxSizer(wxHORIZONTAL);
    cell->Add(icon, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
    cell->Add(new wxStaticText(parent, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(cell, 0, wxALIGN_CENTER_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    return row;
}

void SetWindowIconFrom(wxWindow* window, const CImageList& images, int image) {
    auto* frame = dynamic_cast<wxTopLevelWindow*>(window);
    if (!frame || image < 0 || image >= images.GetImageCount())
        return;
    wxIcon icon;
    icon.CopyFromBitmap(images.GetBitmap(image));
    frame->SetIcon(icon);
}

void AddTo(wxBoxSizer* row, wxWindow* control, int proportion) {
    row->Add(control, proportion, wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
}

wxChoice* Choice(wxWindow* parent, int id, int width) {
    return new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1));
}

wxTextCtrl* Edit(wxWindow* parent, int id, int width) {
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
}

CExtListCtrl* List(wxWindow* parent, int id, wxSize minSize, bool singleSelection, bool withHeader) {
    return MakeList(parent, id, minSize.x, minSize.y, singleSelection, withHeader);
}

void SetColumns(wxWindow* dialog, std::initializer_list<wxSizer*> columns) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxSizer* column : columns) {
        const bool first = row->IsEmpty();
        // A single column is both first and last, so it gets the full border and also grows.
        const bool last = column == *(columns.end() - 1);
        // Columns after the first have no left border; the right border of their neighbour makes
        // the gap, which keeps it at 6 instead of 12.
        row->Add(column, last ? 1 : 0, wxEXPAND | (first ? wxALL : wxTOP | wxBOTTOM | wxRIGHT), 6);
    }
    dialog->SetSizer(row);
}

} // namespace w8form
