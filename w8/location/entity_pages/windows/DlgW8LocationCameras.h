#pragma once
// The Camera Routes tab of the location editor: the route list, the points of the selected route, the
// "whole route" check box, and their menus and keys. The rules live in W8LocationCamerasPage.

#include "w8/location/entity_pages/W8LocationCamerasPage.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;
class wxMenu;

class CDlgW8LocationCameras : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 289,
        kIdcRoutes = 2353,
        kIdcPoints = 2354,
        kIdcWholeRoute = 2361,
        kCmdRename = 33000,
        kCmdSpeed = 33001,
        kCmdAddCopy = 33135,
        // The points list's own commands (its menu reuses the add and delete ids).
        kCmdInsertPoints = 1032828,
        kCmdDeletePoints = 1032829,
    };

    CDlgW8LocationCameras(wxWindow* parent, CDlgW8EditLocation& editor, W8LocationCamerasPage& page);

    W8LocationCamerasPage& Cameras() { return m_cameras; }
    CExtListCtrl* GetPointsList() const { return m_points; }
    void RunCommand(int command);
    // The list's context menu as it would open now.
    void BuildListMenu(wxMenu& menu);

protected:
    void OnRowsChanged() override;
    void OnListMenu() override;
    bool OnListKey(int key, bool control) override;

private:
    W8LocationCamerasPage& m_cameras;
    CExtListCtrl* m_points = nullptr;
    bool m_fillingPoints = false;
};
