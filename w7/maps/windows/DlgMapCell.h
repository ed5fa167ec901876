#pragma once
// "Map Cell Properties": one cell of a W6/W7 map with its ground tile and the tree of its events, opened by
// a click on a cell of the Map Editor. The tree's event dialogs edit the editor's working copy itself.

#include "ui/windows/DlgResizing.h"
#include "w7/maps/DescriberContext.h"
#include "w7/maps/EventTreeModel.h"
#include "w7/maps/MapEditController.h"

#include <memory>

class CEventTreeCtrl;
class wxStaticBitmap;

class CDlgMapCell : public CDlgResizing {
public:
    enum { kIdd = 143, kIdcTile = 1210, kIdcTree = 1610, kIdcCaption = 1611 };

    explicit CDlgMapCell(wxWindow* parent);
    ~CDlgMapCell() override;

    // Before DoModal.
    void SetCell(W7Map* map, int quadrant, int x, int y);
    // A map shown read-only opens its events read-only too.
    void SetEditable(bool editable) { m_editable = editable; }

    CEventTreeCtrl* GetTree() const { return m_tree; }
    EventTreeModel* GetModel() const { return m_model.get(); }
    // The ground tile shown; -1 for none.
    int GetShownTile() const { return m_tile; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    W7Map* m_map = nullptr;
    int m_quadrant = -1;
    int m_nX = 0;
    int m_nY = 0;
    int m_tile = -1;
    bool m_editable = true;
    std::unique_ptr<IW7DescriberContext> m_context;
    std::unique_ptr<GameDataMapSource> m_maps;
    std::unique_ptr<EventTreeModel> m_model;
    CEventTreeCtrl* m_tree = nullptr;
    wxStaticBitmap* m_picture = nullptr;
};
