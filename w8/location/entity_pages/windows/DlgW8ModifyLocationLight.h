#pragma once
// "Modify Location's Light Source": edits a copy of one light (its name, switches, position, colour,
// radius, intensity, the animation values and the frames of a moving light). The rules live in
// W8LightEntry; OK writes the controls back into the copy only when its checks pass.

#include "platform/windows/Dialog.h"
#include "w8/levels/W8LocationLight.h"

class CCtrlRGB;
class CExtListCtrl;
class CW8LevelPVL;

class CDlgW8ModifyLocationLight : public CDialog {
public:
    enum : int {
        kIdd = 309,
        kIdcName = 1322,
        kIdcNameButton = 1449,
        kIdcActive = 2493,
        kIdcDynamic = 2495,
        kIdcX = 1158,
        kIdcY = 1159,
        kIdcZ = 1160,
        kIdcIntensity = 2527,
        kIdcColour = 2710,
        kIdcFlag1 = 1566,
        kIdcRadius = 1155,
        kIdcAnimated = 2536,
        kIdcMobile = 2528,
        kIdcFrames = 2380,
        kIdcChangeRate = 1180,
        kIdcN3 = 2426,
        kIdcN4 = 2424,
        kCmdInsertFrames = 33018,
        kCmdDuplicateFrames = 33023,
        kCmdRemoveFrame = 33019,
    };
    // The edits of F1 to F11 and the six animation flag boxes, in order.
    static const int kFloatIds[11];
    static const int kFlagIds[6];

    // light: the copy to edit; index -1 for a new light.
    CDlgW8ModifyLocationLight(wxWindow* parent, W8LocationLight& light, std::int32_t index,
                              const CW8LevelPVL& pvl, bool viewOnly = false);

    // A frame list command on the selected frame (the menu and the keys run these).
    void RunFrameCommand(int command);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void FillAnimation();
    void FillFrames(int select);
    void OnAnimated();
    void OnMobile();
    void OnPositionTyped();
    int SelectedFrame() const;

    W8LocationLight& m_light;
    std::int32_t m_index;
    const CW8LevelPVL& m_pvl;
    bool m_wasSun;
    bool m_viewOnly;
    bool m_initialised = false;
    std::wstring m_name;
    CCtrlRGB* m_colour = nullptr;
    CExtListCtrl* m_frames = nullptr;
};
