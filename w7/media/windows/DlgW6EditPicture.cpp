/*
 * Adds the W6 record's own fields to the shared picture editor: three single unknown bytes in edit
 * boxes, and a grid of unknown bytes changed through one button per column. CreateRecordControls
 * builds them, ShowRecordControls fills them from the working copy, and OnRecordCommand takes the
 * user's changes back. A change goes into the working copy through Edit() first, and Touch then
 * lets the Apply button follow the modified flag.
 */
#include "w7/media/windows/DlgW6EditPicture.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/NumberFields.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

constexpr int kUnknownRows = 8;
constexpr int kUnknownColumns = 5;
constexpr int kUnknownCellMaximum = 250;

struct UnknownEdit {
    int id;
    const W7Field* field;
};
// The boxes are built, filled and read back by walking this table, so its order is also their
// order on screen.
const UnknownEdit kUnknownEdits[] = {{CDlgW6EditPicture::kIdcUnknownA, &W7Picture::kUnknownA},
                                     {CDlgW6EditPicture::kIdcUnknownB, &W7Picture::kUnknownB},
                                     {CDlgW6EditPicture::kIdcUnknownC, &W7Picture::kUnknownC}};
} // namespace

CDlgW6EditPicture::CDlgW6EditPicture(wxWindow* parent)
    : CDlgPictureEditorBase(kIdd, L"Game6EditPicture", parent) {}

wxSizer* CDlgW6EditPicture::CreateRecordControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeLabel(this, LoadResStringPart(kIdsW6EditPictureTexts, 0)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    for (const UnknownEdit& edit : kUnknownEdits)
        row->Add(new wxTextCtrl(this, edit.id, "", wxDefaultPosition, wxSize(44, -1)), 0, wxRIGHT, 4);
    column->Add(row, 0);
    CExtListCtrl* unknowns =
        MakeList(this, kIdcUnknownColumns, LoadResString(kIdsUnknownColumns), kUnknownRows, 236);
    column->Add(unknowns, 0, wxTOP, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Cell columns count from 1, so column 3 has the button id 2955 + 3 - 1 = 2957;
    // OnRecordCommand turns that back into 3.
    for (int c = 1; c <= kUnknownColumns; ++c)
        buttons->Add(new wxButton(this, kIdcFirstColumnButton + c - 1, vl::FormatW(L"%i...", c),
                                  wxDefaultPosition, wxSize(48, -1)),
                     0, wxRIGHT, 4);
    column->Add(buttons, 0, wxTOP, 4);
    return column;
}

void CDlgW6EditPicture::ShowRecordControls() {
    for (const UnknownEdit& edit : kUnknownEdits)
        ShowByte(edit.id, *edit.field, 0, true);
    for (int r = 0; r < kUnknownRows; ++r)
        ShowUnknownRow(r);
}

void CDlgW6EditPicture::ShowUnknownRow(int row) {
    if (auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(kIdcUnknownColumns)))
        for (int c = 1; c <= kUnknownColumns; ++c)
            list->SetItemText(row, c, std::to_wstring(Edit().GetUnknownCell(row, c)));
}

void CDlgW6EditPicture::EditUnknownColumn(int column) {
    auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(kIdcUnknownColumns));
    const int row = list ? list->GetFirstSelectedItem() : -1;
    // The button names only the column; without a selected row there is no cell to edit.
    if (row < 0)
        return;
    int value = Edit().GetUnknownCell(row, column);
    // A cancelled picker or a value the controller refuses leaves the list and the Apply button as
    // they were.
    if (!AskNumber(value, 0, kUnknownCellMaximum) || !Edit().SetUnknownCell(row, column, value))
        return;
    ShowUnknownRow(row);
    Touch();
}

bool CDlgW6EditPicture::OnRecordCommand(int id, int code) {
    if (code == vl::kBnClicked && id >= kIdcFirstColumnButton &&
        id < kIdcFirstColumnButton + kUnknownColumns) {
        if (m_bLoaded)
            EditUnknownColumn(id - kIdcFirstColumnButton + 1);
        return true;
    }
    for (const UnknownEdit& edit : kUnknownEdits)
        if (code == vl::kEnChange && id == edit.id) {
            // While the record is being shown, a change in a box comes from the program and must
            // not count as an edit. Text that gives no number is ignored, but the command still
            // counts as handled.
            if (m_bLoaded && !m_bShowingRecord) {
                if (const auto typed = TypedIntField(this, id)) {
                    Edit().Set(*edit.field, 0, *typed);
                    Touch();
                }
            }
            return true;
        }
    return false;
}
