/*
 * Builds two control rows that record editors share. The dialog becomes the parent of the
 * controls, while the returned sizer belongs to no layout until the caller adds it to one.
 */
#include "ui/windows/DlgRecordEditor.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>

wxSizer* MakeRecordSelectorRow(wxWindow* dialog, int selectorId, int sortedSelectorId, int width, int gap) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxComboBox(dialog, selectorId, "", wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                            wxCB_READONLY),
             1, wxRIGHT, gap);
    // Sorting puts entries in text order, so a row's position here need not equal its record
    // number.
    row->Add(new wxComboBox(dialog, sortedSelectorId, "", wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                            wxCB_READONLY | wxCB_SORT),
             1);
    return row;
}

wxSizer* MakeApplyRow(wxWindow* dialog, int applyId, int discardId, const std::wstring& apply,
                      const std::wstring& discard, const std::wstring& close) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Takes the spare width, which pushes the buttons right.
    row->AddStretchSpacer();
    row->Add(new wxButton(dialog, applyId, apply), 0, wxRIGHT, 4);
    row->Add(new wxButton(dialog, discardId, discard), 0, wxRIGHT, 4);
    row->Add(new wxButton(dialog, vl::kIdcCancel, close));
    return row;
}
