#pragma once
// "Create Camera Route's Points": the start and finish of a new route and how many points it gets (at
// least 2). X is x, Y is z and Z is y (up), as everywhere in the location pages.

#include "platform/Math3D.h"
#include "platform/windows/Dialog.h"

class CDlgW8CreateLocationCameraPoints : public CDialog {
public:
    enum : int {
        kIdd = 290,
        kIdcStartX = 1148,
        kIdcStartY = 1149,
        kIdcStartZ = 1150,
        kIdcFinishX = 1154,
        kIdcFinishY = 1155,
        kIdcFinishZ = 1156,
        kIdcAmount = 1098,
    };

    CDlgW8CreateLocationCameraPoints(wxWindow* parent, vl::Vec3 start, vl::Vec3 finish, int amount);

    vl::Vec3 start;
    vl::Vec3 finish;
    int amount;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
};
