#pragma once
// "Modify Model's Version N Light Source": one light source record of a monster, spell or missile model,
// in the layout of its version (1 plain, 2 with the animation values, 3 with six lighting steps). The
// caller copies the record back after OK.

#include "platform/windows/Dialog.h"

#include <cstdint>
#include <vector>

class CW8GameStore;

class CDlgW8ModifyMONModelLight : public CDialog {
public:
    enum : int {
        kIddVersion1 = 321,
        kIddVersion2 = 320,
        kIddVersion3 = 318,
        kIdcX = 1158, // holds x
        kIdcY = 1159, // holds z
        kIdcZ = 1160, // holds y
        kIdcIntensity = 2527,
        kIdcColour = 2710,
        kIdcRadius = 1155,
        kIdcChangeRate = 1180,
        kIdcN3 = 2426,
        kIdcN4 = 2424,
        kIdcBt1 = 1177,
        kIdcF1 = 1181,
        kIdcF2 = 2298,
        kIdcSynchronize = 2720,
        kIdcFirstStepColour = 2711,
    };
    // Version 2: F1 to F11 and the six flag boxes (bits 0, 1, 2, 3, 5, 6).
    static constexpr int kFloatIds[11] = {1181, 2298, 2299, 2300, 2302, 1172, 2304, 1176, 1177, 1178, 1179};
    static constexpr int kFlagIds[6] = {2530, 2531, 2532, 2533, 2534, 2535};
    // Version 3: the frame and intensity edits of steps 1 to 6.
    static constexpr int kStepFrameIds[6] = {2529, 2530, 2532, 2534, 2536, 2538};
    static constexpr int kStepIntensityIds[6] = {2528, 2531, 2533, 2535, 2537, 2539};

    // version 1, 2 or 3; the record starts zeroed with its version byte set.
    CDlgW8ModifyMONModelLight(int version, wxWindow* parent);
    // Copies the record (of this dialog's version); nothing for an empty one.
    void SetLight(const std::vector<std::uint8_t>& record);
    const std::vector<std::uint8_t>& GetLight() const { return m_record; }

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    // Puts every number field under the number rule, once it is filled.
    void GuardNumberFields();
    void ReadPositionEdit(int id);

    int m_version;
    std::vector<std::uint8_t> m_record;
    bool m_initialised = false;
};
