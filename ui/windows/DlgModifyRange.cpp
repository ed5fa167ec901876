/*
 * Edits two numbers that describe a range, either as start and count or, with m_bMinMax, as
 * minimum and maximum. SetRange and the mode have to be set before OnInitDialog, which picks the
 * labels and fills the fields. Each edit refreshes the displayed range through UpdateCurrentRange,
 * whether or not the numbers would be accepted. OnOK applies the field checks and then IsAccepted
 * before it stores anything.
 */
#include "ui/windows/DlgModifyRange.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"

#include <cstdint>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgModifyRange::CDlgModifyRange(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsModifyRangeCaption));
}

void CDlgModifyRange::SetRange(std::int32_t first, std::int32_t second, std::int32_t allowedMin,
                               std::int32_t allowedMax, unsigned captionId) {
    m_nFirst = first;
    m_nSecond = second;
    m_nAllowedMin = allowedMin;
    m_nAllowedMax = allowedMax;
    m_uCaptionId = captionId;
}

void CDlgModifyRange::CreateControls() {
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, kIdcFirstLabel, LoadResString(kIdsStart)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcFirst, ""), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, kIdcSecondLabel, LoadResString(kIdsCount)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcSecond, ""), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsAllowedLabel)));
    grid->Add(new wxStaticText(this, kIdcAllowed, ""), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsCurrentLabel)));
    grid->Add(new wxStaticText(this, kIdcCurrent, ""), 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcEmpty, LoadResString(kIdsEmptyRange)));
    buttons->Add(CreateOkCancelRow(this), 1, wxEXPAND | wxLEFT, 12);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgModifyRange::OnInitDialog() {
    CDialog::OnInitDialog();
    // CreateControls labels the fields as start and count, so only the other mode needs changes.
    // The Empty button is hidden there, since it works by setting a count of 0.
    if (m_bMinMax) {
        SetDlgItemTextStr(this, kIdcFirstLabel, LoadResString(kIdsMinimum));
        SetDlgItemTextStr(this, kIdcSecondLabel, LoadResString(kIdsMaximum));
        ShowDlgItem(this, kIdcEmpty, false);
    }
    if (m_uCaptionId)
        SetTitle(LoadResString(m_uCaptionId));
    SetDlgItemTextStr(this, kIdcFirst, std::to_wstring(m_nFirst));
    SetDlgItemTextStr(this, kIdcSecond, std::to_wstring(m_nSecond));
    SetDlgItemTextStr(this, kIdcAllowed, vl::FormatW(L"[%i, %i]", m_nAllowedMin, m_nAllowedMax));
    // The first number lies in the allowed range; the second is checked with it on OK.
    GuardIntField(this, kIdcFirst, {m_nAllowedMin, m_nAllowedMax});
    // The second field accepts every 32-bit value, because its real limit depends on the first and
    // is tested in IsAccepted.
    GuardIntField(this, kIdcSecond, {INT32_MIN, INT32_MAX});
    UpdateCurrentRange();
    GetSizer()->SetSizeHints(this);
    FocusDlgItem(this, kIdcFirst);
    return true;
}

void CDlgModifyRange::UpdateCurrentRange() {
    const std::int32_t first = GetDlgItemIntSigned(this, kIdcFirst);
    const std::int32_t second = GetDlgItemIntSigned(this, kIdcSecond);
    if (second == 0) {
        SetDlgItemTextStr(this, kIdcCurrent, LoadResString(kIdsEmpty));
        return;
    }
    // A count is turned into the last index: start 10 with count 5 shows [10, 14]. The sum is
    // 64-bit because start 2147483647 with count 2 would overflow 32 bits.
    const std::int64_t last = m_bMinMax ? second : std::int64_t(first) + second - 1;
    SetDlgItemTextStr(this, kIdcCurrent, vl::FormatW(L"[%i, %lli]", first, static_cast<long long>(last)));
}

// Both ends have to lie in the allowed range. With [0, 99] allowed, start 90 and count 10 end at
// 99 and pass, while count 11 ends at 100 and fails. In minimum and maximum mode equal numbers
// pass, as a range of one value.
bool CDlgModifyRange::IsAccepted(std::int32_t first, std::int32_t second) const {
    if (m_bMinMax) {
        if (second > m_nAllowedMax || second < 0 || second < first)
            return false;
    } else if (second <= 0 || std::int64_t(first) + second - 1 > m_nAllowedMax) {
        return false;
    }
    return first >= m_nAllowedMin && first <= m_nAllowedMax;
}

bool CDlgModifyRange::OnCommand(int id, int code) {
    if ((id == kIdcFirst || id == kIdcSecond) && code == vl::kEnChange) {
        // Change notifications can arrive while the controls are still being created, before the
        // fields and the range text can all be used.
        if (IsWindowCreated())
            UpdateCurrentRange();
        return true;
    }
    if (id == kIdcEmpty && code == vl::kBnClicked) {
        // The only way to return an empty range in count mode, as IsAccepted refuses a count of 0.
        // It therefore ends the dialog directly, ignoring whatever the fields hold, and the caller
        // gets the OK id with the allowed minimum and a count of 0.
        if (!m_bMinMax) {
            m_nFirst = m_nAllowedMin;
            m_nSecond = 0;
            EndDialog(vl::kIdcOk);
        }
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgModifyRange::OnOK() {
    if (!CheckNumberFields(this))
        return;
    // Both fields have passed CheckNumberFields, which the dereferences rely on.
    const std::int32_t first = *TypedIntField(this, kIdcFirst);
    const std::int32_t second = *TypedIntField(this, kIdcSecond);
    // A pair that does not fit leaves the dialog open and the stored range unchanged, without a
    // message from here.
    if (!IsAccepted(first, second))
        return;
    m_nFirst = first;
    m_nSecond = second;
    EndDialog(vl::kIdcOk);
}
