#pragma once
// Asks for one number within bounds, whole or with a fraction. A text that is no number of the bounds is
// refused on OK with a message naming them, and the dialog stays open; a count of tenths (a weight in
// pounds) also refuses more than one decimal.

#include "platform/windows/Dialog.h"

#include <cstdint>

class CDlgModifyNumber : public CDialog {
public:
    enum { kIdd = 156, kIdcValue = 1219, kIdcRangeText = 2097 };

    explicit CDlgModifyNumber(wxWindow* parent = nullptr);

    // captionId 0 keeps the dialog's own caption.
    void Init(std::int32_t value, std::int32_t minimum, std::int32_t maximum, unsigned captionId = 0);
    void InitFloat(float value, float minimum, float maximum, unsigned captionId = 0);
    // A count of tenths shown and typed with one decimal ("1.5" is 15). A text with more decimals, no
    // number or one outside the bounds is refused with a message and the dialog stays open.
    void InitTenths(std::int32_t tenths, std::int32_t minimum, std::int32_t maximum, unsigned captionId = 0);

    std::int32_t m_nValue = 0;
    std::int32_t m_nMin = 0;
    std::int32_t m_nMax = 0;
    bool m_bFloat = false;
    bool m_bTenths = false;
    float m_fValue = 0;
    float m_fMin = 0;
    float m_fMax = 0;
    unsigned m_uCaptionId = 0;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
};
