#pragma once
// The event tree of one map cell: the cell's events, below each the event IDs it switches, and below an
// expanded effect the events carrying that ID (listed when first expanded). The content lives in an
// EventTreeModel; this window shows it, opens the event dialogs and asks for the target of a move or copy.

#include "w7/maps/EventTreeModel.h"

#include <wx/treectrl.h>

#include <functional>
#include <unordered_map>

class CEventTreeCtrl : public wxTreeCtrl {
public:
    CEventTreeCtrl(wxWindow* parent, int id);

    // The model shown (not owned) and the game whose pictures the items show.
    void SetModel(EventTreeModel* model, W7Layout layout);
    EventTreeModel* GetModel() const { return m_model; }
    // Shows the model anew, keeping the open effects open and the model's selection.
    void Rebuild();

    // Opens the selected event's dialog and shows the event anew after OK; false when no dialog was shown.
    bool ModifySelected();
    // Asks for the cell the selected event (or the whole cell) goes to; false on Cancel or without a
    // selected event.
    bool AskMoveOrCopyTarget(bool copy, W7MapCellPos& target, bool& wholeCell);

    wxTreeItemId ItemOf(int node) const;
    int NodeOf(const wxTreeItemId& item) const;

    // The owner hears of selection changes and of a confirmed Wall Inverter event.
    std::function<void()> onSelectionChanged;
    std::function<void()> onWallInverterChanged;

private:
    void AddNode(const wxTreeItemId& parent, int node);
    void OnExpanding(wxTreeEvent& event);
    void OnExpandedOrCollapsed(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnActivated(wxTreeEvent& event);
    void OnKeyDown(wxTreeEvent& event);

    EventTreeModel* m_model = nullptr;
    std::unordered_map<int, wxTreeItemId> m_items;
    bool m_rebuilding = false;
};
