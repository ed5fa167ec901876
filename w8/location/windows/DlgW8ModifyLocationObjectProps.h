#pragma once
// The Properties page of the location object dialog: name, position, sunlit and blocking flags, the
// movement of a dynamic object, its footsteps sound and its segments. The page shows and collects; the
// rules of the segments live in W8ObjectSegments.

#include "w8/location/W8LocationObjectProps.h"

#include <wx/panel.h>

#include <memory>

class CExtListCtrl;
class CImageList;
class W8LocationObject;
class wxDataViewEvent;

class CDlgW8ModifyLocationObjectProps : public wxPanel {
public:
    enum : int {
        kIdd = 292,
        kIdcName = 1322,
        kIdcRename = 1449,
        kIdcX = 1148,
        kIdcZ = 1149,
        kIdcY = 1150,
        kIdcSunlit = 2350,
        kIdcBlocksPassage = 2416,
        kIdcUnknown = 2417,
        kIdcStartOnActivation = 2473,
        kIdcStopAfterCycle = 2474,
        kIdcMovementGroup = 2480,
        kIdcSegmentsLabel = 2482,
        kIdcSegments = 2483,
        kIdcFootsteps = 2365,
        kIdcSurfaceLabel = 2565,
        kIdcSurface = 2523,
        kIdcEnvironmentLabel = 2566,
        kIdcEnvironment = 2524,
    };
    // The segments menu.
    enum : int {
        kCmdModifySegment = 32827,
        kCmdInsertSegmentAfter = 32828,
        kCmdInsertSegmentFirst = 33036,
        kCmdDeleteSegment = 32829,
    };

    // frameLimit: the last frame a segment may end on.
    CDlgW8ModifyLocationObjectProps(wxWindow* parent, W8LocationObject& object, std::int32_t frameLimit);
    ~CDlgW8ModifyLocationObjectProps() override;

    // Commands of the page's controls, routed by the owner dialog; true when handled.
    bool OnCommand(int id, int code);
    // A command of the segments menu on the selected row.
    void RunSegmentCommand(int command);
    void Collect();
    // The name as the name box shows it (at most 63 characters).
    std::string GetTypedName() const;
    void CollectMovement();

    CExtListCtrl* GetSegmentList() const { return m_segments; }
    const W8LocationObjectProps& Props() const { return m_props; }

private:
    void CreateControls();
    void Initialize();
    void ShowSegments(int selectRow);
    void ShowSegmentMenu(wxDataViewEvent& event);
    void EnableFootsteps();
    void Rename();

    W8LocationObject& m_object;
    W8LocationObjectProps m_props;
    CExtListCtrl* m_segments = nullptr;
    std::unique_ptr<CImageList> m_images;
    std::unique_ptr<CImageList> m_menuImages;
    bool m_initialized = false;
};
