#include "w8/editors/windows/DlgW8RecordEditor.h"

#include "browsers/windows/EditorOpeners.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>

#include <algorithm>

bool ModifyWideName(wxWindow* parent, std::wstring& name, int maxLength) {
    std::vector<wchar_t> buffer(std::size_t(maxLength) + 1, L'\0');
    std::copy_n(name.begin(), std::min(name.size(), std::size_t(maxLength)), buffer.begin());
    if (!ModifyName(parent, buffer.data(), maxLength, NameForm::kWide))
        return false;
    name = buffer.data();
    return true;
}

wxSizer* MakeRecordSelectorRow(wxWindow* dialog, int selectorId, int sortedSelectorId, int width) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxComboBox(dialog, selectorId, "", wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                            wxCB_READONLY),
             1, wxRIGHT, 4);
    row->Add(new wxComboBox(dialog, sortedSelectorId, "", wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                            wxCB_READONLY | wxCB_SORT),
             1);
    return row;
}

wxSizer* MakeApplyRow(wxWindow* dialog, int applyId, int discardId, const std::wstring& apply,
                      const std::wstring& discard, const std::wstring& close) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(dialog, applyId, apply), 0, wxRIGHT, 4);
    row->Add(new wxButton(dialog, discardId, discard), 0, wxRIGHT, 4);
    row->Add(new wxButton(dialog, vl::kIdcCancel, close));
    return row;
}
