#pragma once
// The Named Position Points tab of the location editor: the list of points, its menu and keys. The rules
// live in NamedPointsPageController.

#include "platform/windows/Dialog.h"
#include "w8/location/entity_pages/NamedPointsPageController.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;

class CDlgW8LocationNamedPosPoints : public CDlgW8LocationBase {
public:
    enum : int { kIdd = 294, kCmdPaste = 33186 };

    CDlgW8LocationNamedPosPoints(wxWindow* parent, CDlgW8EditLocation& editor,
                                 NamedPointsPageController& page);

    NamedPointsPageController& Points() { return m_points; }
    void RunCommand(int command);

private:
    NamedPointsPageController& m_points;
};

// "Modify Location's Named Position Point": the name (through the name dialog) and the position of a copy
// of one point. OK refuses an empty name or one another point carries.
class CDlgW8ModifyLocationNPP : public CDialog {
public:
    enum : int {
        kIdd = 253,
        kIdcName = 1322,
        kIdcNameButton = 1449,
        kIdcX = 1148,
        kIdcY = 1149,
        kIdcZ = 1150
    };

    CDlgW8ModifyLocationNPP(wxWindow* parent, NamedPointsPageController::Record& record, std::int32_t index,
                            const CW8LevelPVL& pvl);
    void SetViewOnly(bool viewOnly) { m_viewOnly = viewOnly; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    NamedPointsPageController::Record& m_record;
    std::int32_t m_index;
    const CW8LevelPVL& m_pvl;
    bool m_viewOnly = false;
    bool m_initialised = false;
};
