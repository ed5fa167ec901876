#pragma once
// The events manager of the Map Editor: a click on the map view makes a cell active, the event tree below
// lists its events with what they switch, and the buttons create, open, delete, reorder, move and copy
// events and open the event IDs. It works on its own copy of the editor's map (EventsManager) and hands
// it back on OK when it changed.

#include "ui/windows/DlgResizing.h"
#include "w7/maps/DescriberContext.h"
#include "w7/maps/EventsManager.h"
#include "w7/maps/MapEditController.h"

#include <cstdint>
#include <memory>

class CEventTreeCtrl;
class CExtListCtrl;
class CToolTipCtrlExt;
class CW7MapViewer;

class CDlgW7ModifyMapEvents : public CDlgResizing {
public:
    enum {
        kIdd = 171,
        kIdcUp = 1180,
        kIdcDown = 1181,
        kIdcMapView = 1182,
        kIdcDelete = 1183,
        kIdcNew = 1184,
        kIdcModify = 1185,
        kIdcMove = 1186,
        kIdcCopy = 1187,
        kIdcLinksAsNumbers = 1221,
        kIdcEventIds = 1222,
        kIdcFilter = 1445,
        kIdcCell = 1536,
        kIdcCellCount = 1538,
        kIdcFreeSlots = 1540,
        kIdcTree = 1610,
        kIdcHelpMap = 2810,
        kIdcHelpLinks = 2811,
    };
    static constexpr unsigned kDisplayLarge = 0x80;
    static constexpr unsigned kDisplayQuadrantEdges = 0x100;
    static constexpr unsigned kDisplayLinksAsNumbers = 0x40;

    explicit CDlgW7ModifyMapEvents(wxWindow* parent);
    ~CDlgW7ModifyMapEvents() override;

    // Before DoModal: the editor's map (copied), the kinds drawn (display features never are) and the
    // editor's display flags.
    void SetMap(W7Map* map, std::uint32_t maskLow, std::uint32_t maskHigh, unsigned flags);
    // Before DoModal: open on the slot's cell with the slot selected and its dialog open.
    void SetStartSlot(int slot);

    EventsManager& Manager() { return *m_manager; }
    CW7MapViewer* GetViewer() const { return m_viewer; }
    CEventTreeCtrl* GetTree() const { return m_tree; }
    CExtListCtrl* GetFilter() const { return m_filter; }
    std::uint64_t KindMask() const { return m_mask; }
    unsigned DrawFlags() const { return m_flags; }

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnFirstShow() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowActiveCell(int selectSlot);
    void ShowFreeSlots();
    void UpdateButtons();
    void RedrawAfterChange(int otherQuadrant);
    void HandFilterToView();
    void OnNew();
    void OnModify();
    void OnDelete();
    void OnUpOrDown(bool up);
    void OnMoveOrCopy(bool copy);
    void OnEventIds();
    void OnCellClicked(const W7MapCellPos& cell);
    bool OnCellRightClicked(const W7MapCellPos& cell);
    void FocusTree();
    void HandBackLinks();

    W7Map* m_source = nullptr;
    std::unique_ptr<IW7DescriberContext> m_context;
    std::unique_ptr<GameDataMapSource> m_maps;
    std::unique_ptr<EventsManager> m_manager;
    std::uint64_t m_mask = 0;
    unsigned m_flags = 0;
    int m_startSlot = -1;
    bool m_startPending = false;
    bool m_otherLinksChanged = false;
    bool m_initialised = false;
    CW7MapViewer* m_viewer = nullptr;
    CEventTreeCtrl* m_tree = nullptr;
    CExtListCtrl* m_filter = nullptr;
    std::unique_ptr<CToolTipCtrlExt> m_toolTips;
};
