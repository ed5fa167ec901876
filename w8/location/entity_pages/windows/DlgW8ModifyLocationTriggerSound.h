#pragma once
// "Modify Location's Sound Trigger": edits the caller's copy of a sound trigger (name, sound, volume and
// period ranges, 3D, a sphere or a box). OK checks the name against the location's triggers and writes the
// fields; the rules live in W8SoundTriggerForm.

#include "platform/windows/Dialog.h"

#include <cstdint>

class CW8LevelPVL;
class W8LocationTrigger;

class CDlgW8ModifyLocationTriggerSound : public CDialog {
public:
    enum : int {
        kIdd = 284,
        kIdcName = 1322,
        kIdcRename = 1449,
        kIdcSound = 1172,
        kIdcPickSound = 2331,
        kIdcPlay = 1760,
        kIdcVolumeMin = 2254,
        kIdcVolumeMax = 2255,
        kIdc3D = 2334,
        kIdcPeriodical = 2337,
        kIdcPeriodMin = 2338,
        kIdcPeriodMax = 2253,
        kIdcSphere = 2335,
        kIdcBox = 2336,
        kIdcCentreX = 1148,
        kIdcCentreY = 1149,
        kIdcCentreZ = 1150,
        kIdcRadius = 1151,
        kIdcPositionX = 1158,
        kIdcPositionY = 1159,
        kIdcPositionZ = 1160,
        kIdcWidth = 2303,
        kIdcDepth = 1173,
        kIdcHeight = 1174,
        kIdcScaleX = 1165,
        kIdcScaleY = 1166,
        kIdcScaleZ = 1167,
    };

    // index: the trigger's own place in the PVL's table (-1 for a new one), left out of the name check.
    CDlgW8ModifyLocationTriggerSound(wxWindow* parent, W8LocationTrigger& trigger, std::int32_t index,
                                     const CW8LevelPVL& pvl);

    // Shows the trigger without letting it change: every control read-only but the sound player, OK
    // disabled and nothing written back.
    void SetViewOnly(bool viewOnly) { m_viewOnly = viewOnly; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void Enable();

    W8LocationTrigger& m_trigger;
    std::int32_t m_index;
    const CW8LevelPVL& m_pvl;
    bool m_viewOnly = false;
};
