/*
 * Edits a 32-bit value through toggle buttons, either as a mask or as the index of a single bit.
 * SetMask has to come before OnInitDialog, which turns the value into pressed buttons and hides
 * those beyond the bit count. In single-bit mode OnToggle tracks the choice in m_nSelectedBit; in
 * mask mode the buttons themselves hold the state until OnOK collects them.
 */
#include "ui/windows/DlgModifyBitMask.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/sizer.h>
#include <wx/tglbtn.h>

namespace {
const int kBits = 32;
} // namespace

CDlgModifyBitMask::CDlgModifyBitMask(wxWindow* parent) : CDialog(kIdd, parent) {}

void CDlgModifyBitMask::SetMask(std::int32_t value, int bitCount, bool singleBit) {
    m_nValue = value;
    // Limits the count to 0 to 32, which keeps the shifts in OnOK below the width of the type.
    m_nBitCount = bitCount < 0 ? 0 : bitCount > kBits ? kBits : bitCount;
    m_bSingleBit = singleBit;
}

void CDlgModifyBitMask::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (int row = 1; row >= 0; --row) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (int bit = row * 16 + 15; bit >= row * 16; --bit) {
            auto* button = new wxToggleButton(this, BitButtonId(bit), std::to_wstring(bit), wxDefaultPosition,
                                              wxSize(34, -1), wxBU_EXACTFIT);
            line->Add(button, 0, wxRIGHT, 2);
        }
        sizer->Add(line, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    }
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    Bind(wxEVT_TOGGLEBUTTON, &CDlgModifyBitMask::OnToggle, this);
}

bool CDlgModifyBitMask::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTitle(LoadResStringPart(kIdsCaptions, m_bSingleBit ? 1 : 0));
    if (m_bSingleBit) {
        // Here the value is an index, not a mask; one outside the available bits starts with no
        // selection.
        m_nSelectedBit = m_nValue >= 0 && m_nValue < m_nBitCount ? m_nValue : -1;
        if (m_nSelectedBit >= 0)
            CheckBit(m_nSelectedBit, true);
    } else {
        // The unsigned conversion keeps the shift well defined for negative values. A value of 5
        // presses buttons 0 and 2.
        for (int bit = 0; bit < kBits; ++bit)
            CheckBit(bit, (std::uint32_t(m_nValue) >> bit) & 1u);
    }
    for (int bit = m_nBitCount; bit < kBits; ++bit)
        ShowDlgItem(this, BitButtonId(bit), false);
    GetSizer()->SetSizeHints(this);
    return true;
}

bool CDlgModifyBitMask::IsBitChecked(int bit) const {
    auto* button = dynamic_cast<wxToggleButton*>(GetDlgItem(BitButtonId(bit)));
    return button && button->GetValue();
}

void CDlgModifyBitMask::CheckBit(int bit, bool check) {
    if (auto* button = dynamic_cast<wxToggleButton*>(GetDlgItem(BitButtonId(bit))))
        button->SetValue(check);
}

void CDlgModifyBitMask::OnToggle(wxCommandEvent& event) {
    if (!m_bSingleBit)
        return;
    for (int bit = 0; bit < m_nBitCount; ++bit) {
        if (BitButtonId(bit) != event.GetId() || !IsBitChecked(bit))
            continue;
        // Releases the previous button when another one is pressed, so the choice moves.
        if (m_nSelectedBit >= 0 && m_nSelectedBit != bit)
            CheckBit(m_nSelectedBit, false);
        m_nSelectedBit = bit;
    }
}

void CDlgModifyBitMask::OnOK() {
    if (m_bSingleBit) {
        // Without a selection there is no index to return, so the dialog stays open.
        if (m_nSelectedBit < 0)
            return;
        m_nValue = m_nSelectedBit;
    } else {
        // Only visible bits are collected: with a count of 8, a starting value of 0x1FF comes back
        // as at most 0xFF.
        std::uint32_t mask = 0;
        for (int bit = 0; bit < m_nBitCount; ++bit)
            if (IsBitChecked(bit))
                mask |= 1u << bit;
        // Bit 31 becomes the sign, so a mask with it set is returned as a negative number.
        m_nValue = std::int32_t(mask);
    }
    EndDialog(vl::kIdcOk);
}
