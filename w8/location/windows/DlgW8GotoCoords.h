#pragma once
// "Enter Coordinates": one point typed by the user, shown and returned in the caller's units. X shows
// x, Y shows z and Z shows y (the vertical axis); every value stays within -5000..5000.

#include "platform/Math3D.h"
#include "platform/windows/Dialog.h"

class CDlgW8GotoCoords : public CDialog {
public:
    enum : int { kIdd = 263, kIdcX = 1148, kIdcY = 1149, kIdcZ = 1150 };

    explicit CDlgW8GotoCoords(wxWindow* parent);

    void SetPoint(vl::Vec3 point) { m_point = point; }
    vl::Vec3 GetPoint() const { return m_point; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    vl::Vec3 m_point{};
};
