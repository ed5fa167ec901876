#pragma once
// The map view of the map editor and its managers: a scrollable picture of a W6/W7 map drawn quadrant by
// quadrant, one rendered bitmap per quadrant, so an edit inside a quadrant renders that quadrant again and a
// moved quadrant only moves its bitmap. By its options the view picks and drags quadrants, reports clicked
// and hovered cells, or paints on cells with either button, and tells its parent through private messages
// (each but the quadrant pick carries a W7MapCellPos*). A right click the owner acted on (it answers
// non-zero) shows no picture menu.

#include "ui/windows/ImageViewer.h"
#include "w7/maps/MapViewGeometry.h"
#include "w7/maps/W7MapPainter.h"
#include "w7/maps/W7MapTileSet.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vl {
enum MapViewMessage : unsigned {
    kWmMapQuadrantPicked = 0x8009, // wParam: the quadrant
    kWmMapCellHovered = 0x800A,
    kWmMapCellClicked = 0x800B,
    kWmMapCellPainted = 0x800C, // lParam 1 left button, 0 right button
    kWmMapCellRightClicked = 0x8018,
};
} // namespace vl

class CW7MapViewer : public CImageViewer {
public:
    CW7MapViewer(wxWindow* parent, int id, MediaGame game);
    // Takes the place of the dialog's control of that id; null when there is none.
    static CW7MapViewer* CreateFromPlaceholder(wxWindow* dialog, int id, MediaGame game);

    // Renders every quadrant and shows the quadrant (-1: none); a null map changes nothing.
    void SetMap(W7Map* map, int quadrant);
    void SetOptions(unsigned set, unsigned clear);
    void SetFilter(std::uint32_t kindMaskLow, std::uint32_t kindMaskHigh, unsigned drawFlags);
    void RedrawQuadrant(int q);
    void ScrollQuadrantIntoView(int q);
    void ScrollCellIntoView(const W7MapCellPos& cell);
    wxPoint GetCellScreenCenter(const W7MapCellPos& cell) const;
    wxPoint GetQuadrantOrigin(int q) const;
    W7MapCellPos HitTestCell(wxPoint client) const;
    void SetMarkedCell(const W7MapCellPos& cell) { mMarkedCell = cell; }
    // The outlined cell of the active-cell mode.
    void SetActiveCell(const W7MapCellPos& cell) {
        mActiveCell = cell;
        Refresh();
    }

    unsigned GetOptions() const { return mOptions; }
    int GetSelectedQuadrant() const { return mSelectedQuadrant; }
    const W7MapCellPos& GetActiveCell() const { return mActiveCell; }
    const MapViewGeometry& Geometry() const { return mGeometry; }
    W7MapTileSet& Tiles() { return mTiles; }
    // How often each quadrant was rendered since the last full rebuild (for the paint log and tests).
    const std::array<int, 16>& RenderCounts() const { return mRenderCounts; }

    bool SaveImageToFile(const std::wstring& path) override;
    void CopyImageToClipboard() override;
    // The whole map picture as drawn, without scrolling.
    wxBitmap ComposePicture() const;

protected:
    void DrawView(wxDC& dc) override;
    void OnViewLButtonDown(wxMouseEvent& event) override;
    void OnViewLButtonUp(wxMouseEvent& event) override;
    void OnViewRButtonDown(wxMouseEvent& event) override;
    void OnViewRButtonUp(wxMouseEvent& event) override;
    void OnViewMouseMove(wxMouseEvent& event) override;
    void OnViewCaptureChanged() override;
    void OnViewContextMenu(wxPoint screenPoint) override;
    void OnMouseWheel(wxMouseEvent& event);

private:
    MapViewPoint Scroll() const;
    void ScrollIntoView(const MapViewRect& rect);
    void RenderQuadrant(W7MapPainter& painter, int q);
    W7MapPainter MakePainter() const;
    void DrawQuadrants(wxDC& dc, MapViewPoint scroll) const;
    void DrawCellOutline(wxDC& dc, MapViewPoint origin, const W7MapCellPos& cell) const;
    std::intptr_t Send(unsigned message, const W7MapCellPos& cell, std::intptr_t lParam = 0);
    void PickQuadrantAt(wxPoint point);
    void PaintPress(wxPoint point, bool left);
    void ReleaseButtons();
    void RefreshQuadrant(int q);

    W7MapTileSet mTiles;
    W7Map* mMap = nullptr;
    MapViewGeometry mGeometry;
    std::array<wxBitmap, 16> mBitmaps;
    std::array<int, 16> mRenderCounts{};
    std::uint32_t mKindMaskLow = 0, mKindMaskHigh = 0;
    unsigned mDrawFlags = 0;
    unsigned mOptions = 0;
    int mSelectedQuadrant = -1;
    bool mDragging = false;
    MapViewPoint mDragOffset;
    bool mLeftPainting = false;
    bool mRightPainting = false;
    W7MapCellPos mActiveCell;
    W7MapCellPos mMarkedCell;
    bool mSkipContextMenu = false;
};
