#pragma once
// The Dynamic Objects and Halos tabs of the location editor (one class, made once per kind): the object
// list, its menu and keys, and the frame selector of the selected dynamic objects. The rules live in
// W8LocationObjectsPage.

#include "w8/location/entity_pages/W8LocationObjectsPage.h"
#include "w8/location/entity_pages/windows/EntityPageControls.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;
class wxMenu;

class CDlgW8LocationObjects : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 260,
        kIdcFrameLabel = FrameSelector::kIdcLabel,
        kIdcFrame = FrameSelector::kIdcFrame,
        kIdcFrameSpin = FrameSelector::kIdcSpin,
        kCmdRecreate = 32998,
        kCmdCopy = 33185,
        kCmdPaste = 33186,
        kCmdExport = 33191,
        kCmdImport = 33192,
        kCmdCreatePathCondition = 33089,
        kCmdDeletePathCondition = 33090,
        kCmdFromMonsterModel = 33020,
        kCmdFromItemModel = 33021,
        kCmdFromSpellModel = 33056,
        kCmdFromMissileModel = 33057,
        kCmdCreateMesh = 33059,
    };

    CDlgW8LocationObjects(wxWindow* parent, CDlgW8EditLocation& editor, W8LocationObjectsPage& page);

    W8LocationObjectsPage& Objects() { return m_objects; }
    // A command of the list's menu.
    void RunCommand(int command);
    // The list's context menu as it would open now.
    void BuildListMenu(wxMenu& menu);

protected:
    void OnRowsChanged() override;
    void OnListMenu() override;
    void OnListActivated(int row) override;
    bool OnListKey(int key, bool control) override;

private:
    bool IsDynamic() const { return m_objects.GetEntityKind() == kW8KindDynamicObject; }
    void UpdateFrameControls();
    void Export();
    void Import();

    CDlgW8EditLocation& m_editor;
    W8LocationObjectsPage& m_objects;
};
