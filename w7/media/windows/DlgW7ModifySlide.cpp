/*
 * Edits a private copy of one slide's four bytes, in the order frame, delay, flags, unknown.
 * SetSlide must come before DoModal, since OnInitDialog fills the fields from that copy; OnOK
 * checks them and rebuilds it, and EditPictureSlide hands it back after OK.
 */
#include "w7/media/windows/DlgW7ModifySlide.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "w7/media/PictureRecordEdits.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7ModifySlideTexts, n);
}
} // namespace

CDlgW7ModifySlide::CDlgW7ModifySlide(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW7ModifySlideCaption));
}

void CDlgW7ModifySlide::SetSlide(const PictureSlide& slide, int frameCount) {
    m_slide = slide;
    m_nFrameCount = frameCount;
}

void CDlgW7ModifySlide::CreateControls() {
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    // Adds one row of the three-column grid. A row without a note still needs its third cell
    // filled, or the next label would slide into it.
    auto row = [&](const std::wstring& label, int id, wxWindow* note) {
        grid->Add(MakeLabel(this, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(60, -1)), 0, wxEXPAND);
        if (note)
            grid->Add(note, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
    };
    // The limit text is provisional; OnInitDialog replaces it with the real frame count.
    row(Text(0), kIdcFrame, MakeLabel(this, L"[0, 0]", kIdcFrameLimit));
    row(Text(1), kIdcDelay, MakeLabel(this, Text(2)));
    row(Text(3), kIdcUnknown, nullptr);
    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    for (int bit = 0; bit < 3; ++bit)
        flags->Add(new wxCheckBox(this, kIdcFlag1 + bit, vl::FormatW(Text(4).c_str(), bit + 1)), 0, wxRIGHT,
                   10);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(flags, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
}

bool CDlgW7ModifySlide::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemTextStr(this, kIdcFrameLimit, vl::FormatW(L"[0, %i]", m_nFrameCount));
    SetDlgItemTextStr(this, kIdcFrame, std::to_wstring(m_slide[0]));
    SetDlgItemTextStr(this, kIdcDelay, std::to_wstring(m_slide[1]));
    SetDlgItemTextStr(this, kIdcUnknown, std::to_wstring(m_slide[3]));
    for (int bit = 0; bit < 3; ++bit)
        CheckDlgButton(this, kIdcFlag1 + bit, (m_slide[2] >> bit) & 1);
    // Each of these values is stored in one byte, hence the range 0 to 255.
    for (int id : {kIdcFrame, kIdcDelay, kIdcUnknown})
        GuardIntField(this, id, {0, 255});
    return true;
}

void CDlgW7ModifySlide::OnOK() {
    if (!CheckNumberFields(this))
        return;
    // The dereference relies on CheckNumberFields having passed just before.
    auto byte = [this](int id) { return *TypedIntField(this, id); };
    int frame = byte(kIdcFrame);
    int delay = byte(kIdcDelay);
    // On a failed check the adjusted numbers go back into the fields and the dialog stays open, so
    // the user sees them before pressing OK again.
    if (!CheckSlideLimits(frame, delay, m_nFrameCount)) {
        SetDlgItemTextStr(this, kIdcFrame, std::to_wstring(frame));
        SetDlgItemTextStr(this, kIdcDelay, std::to_wstring(delay));
        return;
    }
    // The five upper bits have no box and must survive: flags 13 with just the second box ticked
    // becomes 8 + 2 = 10.
    int flags = m_slide[2] & ~7;
    for (int bit = 0; bit < 3; ++bit)
        if (IsDlgButtonChecked(this, kIdcFlag1 + bit))
            flags |= 1 << bit;
    m_slide = {std::uint8_t(frame), std::uint8_t(delay), std::uint8_t(flags),
               std::uint8_t(byte(kIdcUnknown))};
    EndDialog(vl::kIdcOk);
}

bool EditPictureSlide(wxWindow* parent, PictureSlide& slide, int frameCount) {
    CDlgW7ModifySlide dialog(parent);
    dialog.SetSlide(slide, frameCount);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    slide = dialog.GetSlide();
    return true;
}
