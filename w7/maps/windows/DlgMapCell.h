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
    void SetEditable(bool editable) { mEditable = editable; }

    CEventTreeCtrl* GetTree() const { return mTree; }
    EventTreeModel* GetModel() const { return mModel.get(); }
    // The ground tile shown; -1 for none.
    int GetShownTile() const { return mTile; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    W7Map* mMap = nullptr;
    int mQuadrant = -1;
    int mX = 0;
    int mY = 0;
    int mTile = -1;
    bool mEditable = true;
    std::unique_ptr<IW7DescriberContext> mContext;
    std::unique_ptr<GameDataMapSource> mMaps;
    std::unique_ptr<EventTreeModel> mModel;
    CEventTreeCtrl* mTree = nullptr;
    wxStaticBitmap* mPicture = nullptr;
};
