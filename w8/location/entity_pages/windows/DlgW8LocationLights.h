#pragma once
// The Light Sources tab of the location editor: the light list, its menu and keys, and the frame
// selector of a moving light. The rules live in W8LocationLightsPage.

#include "w8/location/entity_pages/W8LocationLightsPage.h"
#include "w8/location/entity_pages/windows/EntityPageControls.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;
class wxMenu;

class CDlgW8LocationLights : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 310,
        kIdcFrameLabel = FrameSelector::kIdcLabel,
        kIdcFrame = FrameSelector::kIdcFrame,
        kIdcFrameSpin = FrameSelector::kIdcSpin,
    };

    CDlgW8LocationLights(wxWindow* parent, CDlgW8EditLocation& editor, W8LocationLightsPage& page);

    W8LocationLightsPage& Lights() { return m_lights; }
    // A command of the list's menu.
    void RunCommand(int command);
    // The list's context menu as it would open now.
    void BuildListMenu(wxMenu& menu);

protected:
    void OnRowsChanged() override;
    void OnListMenu() override;

private:
    void UpdateFrameSelector();

    CDlgW8EditLocation& m_editor;
    W8LocationLightsPage& m_lights;
};
