#pragma once
// The Triggers tab of the location editor: the trigger list, its menu and keys. The rules live in
// W8LocationTriggersPage.

#include "w8/location/entity_pages/W8LocationTriggersPage.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;
class wxMenu;

class CDlgW8LocationTriggers : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 294,
        kCmdAddSound = 32996,
        kCmdAddCommon = 32997,
        kCmdAddPlanar = 33207,
        kCmdSetPlanar = 33208,
        kCmdCopy = 33185,
        kCmdPaste = 33186,
    };

    CDlgW8LocationTriggers(wxWindow* parent, CDlgW8EditLocation& editor, W8LocationTriggersPage& page);

    W8LocationTriggersPage& Triggers() { return m_triggers; }
    void RunCommand(int command);
    void BuildListMenu(wxMenu& menu);

protected:
    void OnListMenu() override;

private:
    CDlgW8EditLocation& m_editor;
    W8LocationTriggersPage& m_triggers;
};
