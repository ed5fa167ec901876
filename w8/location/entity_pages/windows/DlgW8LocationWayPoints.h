#pragma once
// The Way Points tab of the location editor: the way points above, the links of the selected one below,
// their menus and keys; and the way point and link dialogs. The rules live in WayPointsPageController.

#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "w8/location/entity_pages/WayPointsPageController.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;

class CDlgW8LocationWayPoints : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 304,
        kIdcWayPoints = 2454,
        kIdcLinks = 2455,
        kCmdAddLinked = 33182,
        kCmdPaste = 33186,
    };

    CDlgW8LocationWayPoints(wxWindow* parent, CDlgW8EditLocation& editor, WayPointsPageController& page);

    WayPointsPageController& WayPoints() { return m_wayPoints; }
    CExtListCtrl* GetLinkList() const { return m_linkList; }
    void RunCommand(int command);
    void RunLinkCommand(int command);

protected:
    void OnRowsChanged() override;
    void OnListMenu() override;

private:
    int SelectedLinkRow() const;

    WayPointsPageController& m_wayPoints;
    CExtListCtrl* m_linkList = nullptr;
    bool m_fillingLinks = false;
    CImageList m_linkImages;  // outgoing, incoming
    CImageList m_pointImages; // the shared W8 pictures; every way point row shows one of them
};

// "Modify Location's Way Point": the flags and the position of a copy of one way point.
class CDlgW8ModifyLocationWayPoint : public CDialog {
public:
    enum : int {
        kIdd = 306,
        kIdcX = 1148,
        kIdcY = 1149,
        kIdcZ = 1150,
        kIdcFlag1 = 1566,
        kIdcFlag2 = 1567,
        kIdcFlag5 = 1570,
        kIdcFlag7 = 1572,
        kIdcMore5 = 2486,
        kIdcMore6 = 2487,
        kIdcMore7 = 2488,
    };
    CDlgW8ModifyLocationWayPoint(wxWindow* parent, W8WayPoint& point);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    W8WayPoint& m_point;
    W8WayPoint m_copy;
    bool m_initialised = false;
};

// "Modify Location's Way Point Link": three flags of a copy of one link.
class CDlgW8ModifyLocationWayPointLink : public CDialog {
public:
    enum : int { kIdd = 305, kIdcDoor = 2491, kIdcFlag1 = 1566, kIdcFlag6 = 1571 };
    CDlgW8ModifyLocationWayPointLink(wxWindow* parent, W8WayLink& link);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    W8WayLink& m_link;
};
