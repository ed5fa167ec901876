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
    void SetMarkedCell(const W7MapCellPos& cell) { m_markedCell = cell; }
    // The outlined cell of the active-cell mode.
    void SetActiveCell(const W7MapCellPos& cell) {
        m_activeCell = cell;
        Refresh();
    }

    unsigned GetOptions() const { return m_options; }
    int GetSelectedQuadrant() const { return m_selectedQuadrant; }
    const W7MapCellPos& GetActiveCell() const { return m_activeCell; }
    const MapViewGeometry& Geometry() const { return m_geometry; }
    W7MapTileSet& Tiles() { return m_tiles; }
    // How often each quadrant was rendered since the last full rebuild (for the paint log and tests).
    const std::array<int, 16>& RenderCounts() const { return m_renderCounts; }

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

    W7MapTileSet m_tiles;
    W7Map* m_map = nullptr;
    MapViewGeometry m_geometry;
    std::array<wxBitmap, 16> m_bitmaps;
    std::array<int, 16> m_renderCounts{};
    std::uint32_t m_kindMaskLow = 0, m_kindMaskHigh = 0;
    unsigned m_drawFlags = 0;
    unsigned m_options = 0;
    int m_selectedQuadrant = -1;
    bool m_dragging = false;
    MapViewPoint m_dragOffset;
    bool m_leftPainting = false;
    bool m_rightPainting = false;
    W7MapCellPos m_activeCell;
    W7MapCellPos m_markedCell;
    bool m_skipContextMenu = false;
};
