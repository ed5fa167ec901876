#pragma once
// The Physical Walls tab of the location editor: the face count and the selection's summary, the
// selection commands, Reverse / Modify / Delete, the optional list of the selected faces, the corners of a
// single selected face, what 3D transforms act on, and the vertex set new faces are built from. The rules
// live in PhysicalWallsController.

#include "w8/location/entity_pages/PhysicalWallsController.h"
#include "w8/location/windows/DlgW8LocationBase.h"

#include <memory>

class CDlgW8EditLocation;
class CImageList;
class wxMenu;
class wxScrolledWindow;

class CDlgW8LocationPhysicalWalls : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 303,
        kIdcFaceList = 2512,
        kIdcCorners = 2513,
        kIdcVertexSet = 2516,
        kIdcSelectionText = 2757,
        kIdcSiblings = 2519,
        kIdcBySubstance = 2520,
        kIdcByEnvironment = 2521,
        kIdcSelectAll = 2752,
        kIdcSelectNone = 2753,
        kIdcCustomSelection = 2756,
        kIdcReverse = 2768,
        kIdcModify = 2769,
        kIdcDelete = 2770,
        kIdcShowList = 2765,
        kIdcApplyFaces = 2761,
        kIdcApplyVertices = 2763,
        kIdcAddVertex = 2641,
        // Menu commands.
        kCmdAddFace = 32828,
        kCmdUnselectHighlighted = 33041,
        kCmdClearVertexSet = 33043,
        kCmdReverse = 33075,
        kCmdSelectByIndex = 33140,
        kCmdSelectSameAsFirst = 33147,
        kCmdSelectWalkable = 33143,
        kCmdSelectNonWalkable = 33144,
        kCmdSelectPathfinding = 33145,
        kCmdSelectFlag6 = 33146,
    };

    CDlgW8LocationPhysicalWalls(wxWindow* parent, CDlgW8EditLocation& editor, PhysicalWallsController& page);
    ~CDlgW8LocationPhysicalWalls() override;

    PhysicalWallsController& Walls() { return m_walls; }
    // The scrolled area that holds every control of the page.
    wxScrolledWindow* Scroller() const { return m_scroller; }
    // A button or menu command of the page.
    void RunCommand(int command);
    // A command of the vertex set's menu (32828 add a face, 32829 remove the highlighted vertex, 33043
    // clear).
    void RunVertexSetCommand(int command);
    // The menus as they would open now: the face list's, the Custom Selection button's, the vertex set's.
    void BuildFaceListMenu(wxMenu& menu);
    void BuildCustomSelectionMenu(wxMenu& menu);
    void BuildVertexSetMenu(wxMenu& menu);

protected:
    void OnRowsChanged() override;
    std::wstring CountText() const override { return m_walls.CountText(); }
    void OnListMenu() override;

private:
    void CreateControls();
    void ChooseSurfaceValue(int button);
    void ShowButtonMenu(int button, wxMenu& menu);

    CDlgW8EditLocation& m_editor;
    PhysicalWallsController& m_walls;
    wxScrolledWindow* m_scroller = nullptr;
    std::unique_ptr<CImageList> m_jewels;
    CExtListCtrl* m_corners = nullptr;
    CExtListCtrl* m_vertexSet = nullptr;
    bool m_fillingLists = false;
};
