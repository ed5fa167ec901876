#pragma once
// Asks for a range of numbers, either as start and count (with "Empty Range" giving a count of 0) or as
// minimum and maximum. A range outside the allowed one keeps the dialog open.

#include "platform/windows/Dialog.h"

#include <cstdint>

class CDlgModifyRange : public CDialog {
public:
    enum {
        kIdd = 347,
        kIdcFirstLabel = 3165,
        kIdcFirst = 2967,
        kIdcSecondLabel = 1879,
        kIdcSecond = 1149,
        kIdcAllowed = 2097,
        kIdcCurrent = 2098,
        kIdcEmpty = 3,
    };

    explicit CDlgModifyRange(wxWindow* parent = nullptr);

    void SetRange(std::int32_t first, std::int32_t second, std::int32_t allowedMin, std::int32_t allowedMax,
                  unsigned captionId = 0);

    std::int32_t m_nFirst = 0;
    std::int32_t m_nSecond = 0;
    std::int32_t m_nAllowedMin = 0;
    std::int32_t m_nAllowedMax = 0;
    unsigned m_uCaptionId = 0;
    // False: start and count.
    bool m_bMinMax = false;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateCurrentRange();
    bool IsAccepted(std::int32_t first, std::int32_t second) const;
};
