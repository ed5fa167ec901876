#pragma once
// Asks for a bit mask of up to 32 bits, or for one bit, with a push button per bit: bits 16 to 31 in the
// upper row, 0 to 15 in the lower one, the highest at the left.

#include "platform/windows/Dialog.h"

#include <cstdint>

class wxCommandEvent;

class CDlgModifyBitMask : public CDialog {
public:
    enum { kIdd = 322 };
    // The button of bit i (3134 is not used).
    static int BitButtonId(int bit) { return bit < 8 ? 3126 + bit : 3127 + bit; }

    explicit CDlgModifyBitMask(wxWindow* parent = nullptr);

    void SetMask(std::int32_t value, int bitCount, bool singleBit);

    // The mask, or in single-bit mode the bit index.
    std::int32_t m_nValue = 0;
    int m_nSelectedBit = -1;
    int m_nBitCount = 32;
    bool m_bSingleBit = false;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnToggle(wxCommandEvent& event);
    bool IsBitChecked(int bit) const;
    void CheckBit(int bit, bool check);
};
