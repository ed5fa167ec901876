/*
 * Builds column titles from string ids, and a frame selector whose spin clicks go to the page's
 * step function.
 */
#include "w8/location/entity_pages/windows/EntityPageControls.h"

#include "app/StringTable.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

std::vector<std::wstring> ColumnTitles(std::initializer_list<unsigned> ids) {
    std::vector<std::wstring> titles;
    for (unsigned id : ids)
        titles.push_back(LoadResString(id));
    return titles;
}

void FrameSelector::Add(wxWindow* page, wxBoxSizer* sizer, unsigned labelId, std::function<void(int)> step) {
    wxStaticText* label = MakeLabel(page, LoadResString(labelId), kIdcLabel);
    label->Wrap(280);
    sizer->Add(label, 0, wxLEFT | wxRIGHT, 4);
    auto* frames = new wxBoxSizer(wxHORIZONTAL);
    frames->Add(MakeReadOnlyEdit(page, kIdcFrame, 90), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    wxSpinButton* spin = MakeSpinButton(page, kIdcSpin);
    // The spin's number is not read here, only the direction of a click; the wide range leaves
    // room to step either way.
    spin->SetRange(-1000000, 1000000);
    frames->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(frames, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    // Each handler holds its own copy of step, so whatever step refers to must live as long as the
    // spin.
    spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(1); });
    spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(-1); });
}

// The text is replaced even when the controls are greyed, so pass an empty one to clear an old
// frame.
void FrameSelector::Show(wxWindow* page, bool enabled, const std::wstring& text) {
    for (int id : {int(kIdcLabel), int(kIdcFrame), int(kIdcSpin)})
        EnableDlgItem(page, id, enabled);
    SetDlgItemTextStr(page, kIdcFrame, text);
}
