#pragma once
// The W6/W7 Map Editor: one map of the game in the map view, the kinds of features and events drawn chosen
// in a filter list, the events of the cell and the monsters of the quadrant under the mouse, teleporter and
// ladder links followed by a right click, and the managers of quadrants, terrain and events. The rules live
// in MapEditController; this window maps its controls onto it. The main window opens it modeless; other
// windows open it modally at a map and an event or a map and a cell.

#include "ui/windows/DlgResizableSimpleEditor.h"
#include "w7/maps/MapEditController.h"
#include "w7/maps/MapViewData.h"

#include <memory>
#include <string>

class CExtListCtrl;
class CGameData;
class CToolTipCtrlExt;
class CW7MapViewer;

class CDlgW7EditMap : public CDlgResizableSimpleEditor {
public:
    enum {
        kIdd = 142,
        kIdcMapView = 1182,
        kIdcMap = 1183,
        kIdcStatus = 1184,
        kIdcFilterToggle = 1177,
        kIdcShowBattleMask = 1219,
        kIdcSmall = 1220,
        kIdcLinksAsNumbers = 1221,
        kIdcApply = 1222,
        kIdcLarge = 1223,
        kIdcDiscard = 1224,
        kIdcOutlineQuadrants = 1225,
        kIdcTransparentFeatures = 1226,
        kIdcFilter = 1445,
        kIdcEncountersFirst = 1851,
        kIdcEncountersSecond = 1852,
        kIdcPlaceName = 2327,
        kIdcAssignName = 2721,
        kIdcHelpMap = 2810,
        kIdcHelpLinks = 2811,
        kIdcHelpEncounters = 2812,
        kIdcChangePlace = 3167,
        // The buttons that stand for the menu commands (a control id stays below 32767).
        kIdcManageQuadrants = 2901,
        kIdcManageTerrain = 2902,
        kIdcManageEvents = 2903,
        kCmdManageQuadrants = 32772,
        kCmdManageTerrain = 32773,
        kCmdManageEvents = 32774,
    };
    // Private messages the editor posts itself.
    static constexpr unsigned kWmOpenEventsManager = 0x8003;
    static constexpr unsigned kWmPointAtStartCell = 0x8019;

    explicit CDlgW7EditMap(wxWindow* parent);
    ~CDlgW7EditMap() override;

    // Before the window is created: open at this map, and the events manager at the slot.
    void SetStartMap(int map, int eventSlot);
    // Before the window is created: open at this map with the cell marked and pointed at.
    void SetStartCell(int map, const W7MapCellPos& cell);

    MapEditController* GetController() { return m_edit.get(); }
    CW7MapViewer* GetViewer() const { return m_viewer; }
    const W7MapViewData& GetViewData() const { return m_viewData; }
    CToolTipCtrlExt* GetToolTips() const { return m_toolTips.get(); }
    // Shift+letter on the encounter lists; true when a row was opened.
    bool OpenEncounterByLetter(wchar_t letter);

    bool SaveRecord() override;
    void LoadRecord(bool reload) override;
    bool CanClose() override;
    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDestroy() override;

private:
    void FillFilterList();
    void HandFilterToView();
    void OnMapChosen();
    void ToggleFilter(bool invert);
    void OnDisplayCheck(int id);
    void AssignName();
    void ChangePlaceName();
    void RefreshUnapplied();
    void RunManager(int command);
    void ShowPlaceName();
    void OnCellHovered(const W7MapCellPos& cell);
    void FillEncounters(int quadrant);
    // True when a link was followed.
    bool OnCellRightClicked(const W7MapCellPos& cell);
    void OnCellClicked(const W7MapCellPos& cell);
    void PointAt(const W7MapCellPos& cell, bool quadrantOnly);
    void OnEncounterActivated(int id);
    void OnCharHook(wxKeyEvent& event);
    bool AskToLeave();

    CGameData* m_data;
    std::unique_ptr<MapEditController> m_edit;
    W7MapViewData m_viewData;
    CW7MapViewer* m_viewer = nullptr;
    CExtListCtrl* m_filter = nullptr;
    CExtListCtrl* m_encounters[2] = {nullptr, nullptr};
    std::unique_ptr<CToolTipCtrlExt> m_toolTips;
    int m_hoveredQuadrant = -2;
    int m_startEvent = -1;
    bool m_startEventPending = false;
    W7MapCellPos m_startCell;
    bool m_initialised = false;
    bool m_loadErrorShown = false;
};

// The main window's "Map Editor": a modeless editor at the map last chosen; null when it cannot open.
CDlgW7EditMap* OpenMapEditor(wxWindow* parent);
// Modal editors for the openers of other windows; a map the game does not have opens nothing.
void RunMapEditorAtEventModal(int map, int eventSlot, wxWindow* parent);
void RunMapEditorAtCellModal(int map, const W7MapCellPos& cell, wxWindow* parent);
