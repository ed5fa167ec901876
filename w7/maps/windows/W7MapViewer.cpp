/*
 * Shows a map as a scrollable picture and turns mouse input into quadrant moves or messages to the
 * top-level window. SetMap renders the quadrants into bitmaps and sets up the geometry; painting
 * then only copies those bitmaps and draws outlines over them. The option bits choose what a press
 * or a move does, and hit tests, scrolling and drags go through the same geometry. The viewer
 * keeps a plain pointer to the map, which must therefore outlive its use here.
 */
#include "w7/maps/windows/W7MapViewer.h"

#include "platform/windows/Bitmaps.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Dialog.h"
#include "ui/windows/Placeholder.h"
#include "w7/maps/windows/GameMapTiles.h"

#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>

namespace {

const wxColour kSelectionColour(128, 248, 248);
const wxColour kW6EdgeColour(250, 0, 0);
const wxColour kW7EdgeColour(230, 230, 0);

} // namespace

CW7MapViewer::CW7MapViewer(wxWindow* parent, int id, MediaGame game)
    : CImageViewer(parent, id), m_tiles(game) {
    LoadGameMapTiles(m_tiles);
    // A quick second press is one more press here (a feature turns, a quadrant is grabbed again).
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnViewLButtonDown(e); });
    Bind(wxEVT_RIGHT_DCLICK, [this](wxMouseEvent& e) { OnViewRButtonDown(e); });
    Bind(wxEVT_MOUSEWHEEL, &CW7MapViewer::OnMouseWheel, this);
}

// The wheel scrolls the map as the arrows of its bars do, a few steps a notch: up and down, or across
// with Shift held or a sideways wheel.
void CW7MapViewer::OnMouseWheel(wxMouseEvent& e) {
    const bool across = e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || e.ShiftDown();
    // The signs differ by axis: a positive turn means right on a sideways wheel but up on a normal
    // one.
    const bool forward =
        e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? e.GetWheelRotation() > 0 : e.GetWheelRotation() < 0;
    // A turn of 240 with a delta of 120 is 2 notches, and at 3 lines each gives 6 steps. The lower
    // limits keep a fine wheel's small turns moving and avoid a division by zero.
    const int notches = std::max(1, std::abs(e.GetWheelRotation()) / std::max(1, e.GetWheelDelta()));
    const int steps = notches * std::max(1, e.GetLinesPerAction());
    for (int i = 0; i < steps; ++i)
        CImageViewer::Scroll(across ? wxHORIZONTAL : wxVERTICAL,
                             forward ? wxEVT_SCROLL_LINEDOWN : wxEVT_SCROLL_LINEUP);
}

CW7MapViewer* CW7MapViewer::CreateFromPlaceholder(wxWindow* dialog, int id, MediaGame game) {
    wxWindow* old = dialog ? dialog->FindWindow(id) : nullptr;
    if (!old)
        return nullptr;
    // Created without the id, since the old control still has it; ReplacePlaceholder receives the
    // id for the swap.
    auto* viewer = new CW7MapViewer(old->GetParent(), wxID_ANY, game);
    viewer->SetSize(old->GetRect());
    ReplacePlaceholder(old, viewer, id);
    return viewer;
}

MapViewPoint CW7MapViewer::Scroll() const {
    const wxPoint p = GetScrollPosition();
    return {p.x, p.y};
}

// Needs a map, so callers check m_map first. A fresh painter for each job picks up the current
// options and filter.
W7MapPainter CW7MapViewer::MakePainter() const {
    W7MapPainter painter(m_tiles);
    painter.SetMap(m_map, m_map->MapIndex());
    painter.SetStyle(MapViewStyle(m_options));
    painter.showQuadrantNumbers = (m_options & kViewNumbers) != 0;
    painter.SetOptions(m_kindMaskLow, m_kindMaskHigh, m_drawFlags);
    return painter;
}

void CW7MapViewer::RenderQuadrant(W7MapPainter& painter, int q) {
    // The range excludes its end, so this selects just quadrant q.
    painter.SetQuadrantRange(q, q + 1);
    RgbImage picture;
    // A failed render leaves an invalid bitmap, which DrawQuadrants skips, so the quadrant shows
    // black.
    m_bitmaps[std::size_t(q)] =
        painter.Render(picture) ? vl::MakeBitmap(picture.ToPixelBuffer()) : wxBitmap();
    ++m_renderCounts[std::size_t(q)];
}

// The full rebuild, also used when options or filters change. The map is stored before MakePainter
// needs it, and the geometry is set up last because it takes the cell pitch from the painter.
void CW7MapViewer::SetMap(W7Map* map, int quadrant) {
    if (!map)
        return;
    wxBusyCursor wait;
    // Clears all 16 places, so a smaller map does not keep pictures of the previous one.
    for (wxBitmap& bitmap : m_bitmaps)
        bitmap = wxBitmap();
    m_renderCounts.fill(0);
    m_map = map;
    m_selectedQuadrant = quadrant;
    W7MapPainter painter = MakePainter();
    for (int q = 0; q < map->Dims().quadrants && q < 16; ++q)
        RenderQuadrant(painter, q);
    m_geometry.Setup(*map, m_options, painter.CellPitch());
    // One step of a scroll bar arrow, and so of the wheel, moves by one pitch.
    m_nLineStepX = m_nLineStepY = m_geometry.Pitch();
    SetPictureSize(wxSize(m_geometry.PictureWidth(), m_geometry.PictureHeight()));
    if (m_selectedQuadrant >= 0 && m_selectedQuadrant < map->Dims().quadrants) {
        const wxSize client = GetClientSize();
        const MapViewPoint shown = m_geometry.ScrollToShow(
            m_geometry.QuadrantOrigin(*map, m_selectedQuadrant, Scroll()), Scroll(), client.x, client.y);
        if (!(shown == Scroll()))
            SetScrollPosition(wxPoint(shown.x, shown.y));
    }
    Refresh();
}

void CW7MapViewer::SetOptions(unsigned set, unsigned clear) {
    // Clearing comes after setting, so a bit in both ends up off: options 3 with set 4 and clear 5
    // give 2.
    m_options = (m_options | set) & ~clear;
    // Asking for this mode again also moves the outline back to the first cell.
    if (set & kViewActiveCell)
        m_activeCell = {0, 0, 0};
    // Without a map only the flags are kept; they take effect at the next SetMap.
    SetMap(m_map, m_selectedQuadrant);
}

void CW7MapViewer::SetFilter(std::uint32_t kindMaskLow, std::uint32_t kindMaskHigh, unsigned drawFlags) {
    m_kindMaskLow = kindMaskLow;
    m_kindMaskHigh = kindMaskHigh;
    m_drawFlags = drawFlags;
    SetMap(m_map, m_selectedQuadrant);
}

// For edits inside one quadrant: the other bitmaps, the geometry and the scroll position stay.
void CW7MapViewer::RedrawQuadrant(int q) {
    if (!m_map || q < 0 || q >= m_map->Dims().quadrants || q >= 16)
        return;
    W7MapPainter painter = MakePainter();
    RenderQuadrant(painter, q);
    RefreshQuadrant(q);
}

void CW7MapViewer::RefreshQuadrant(int q) {
    if (!m_map)
        return;
    const MapViewRect r = m_geometry.QuadrantRect(*m_map, q, Scroll());
    // The margin of 2 pixels covers outlines drawn on the border: left 100 and right 180 become 98
    // and a width of 84. No erase is needed, as DrawQuadrants fills the background.
    RefreshRect(wxRect(r.left - 2, r.top - 2, r.right - r.left + 4, r.bottom - r.top + 4), false);
}

void CW7MapViewer::ScrollIntoView(const MapViewRect& rect) {
    // The visible area is the client less the scroll bars that show.
    const ScrollLayout& layout = GetScrollLayout();
    const wxSize client = GetClientSize();
    const int barW = layout.vertical ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) : 0;
    const int barH = layout.horizontal ? wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this) : 0;
    // The result is a distance to add to the current position, not a new position.
    const MapViewPoint d = ScrollRectIntoView(rect, {0, 0, client.x - barW, client.y - barH});
    if (d.x != 0 || d.y != 0)
        SetScrollPosition(wxPoint(Scroll().x + d.x, Scroll().y + d.y));
}

void CW7MapViewer::ScrollQuadrantIntoView(int q) {
    if (m_map && q >= 0 && q < m_map->Dims().quadrants)
        ScrollIntoView(m_geometry.QuadrantRect(*m_map, q, Scroll()));
}

void CW7MapViewer::ScrollCellIntoView(const W7MapCellPos& cell) {
    if (m_map && cell.quadrant >= 0 && cell.quadrant < m_map->Dims().quadrants)
        ScrollIntoView(m_geometry.CellRect(*m_map, cell, Scroll()));
}

wxPoint CW7MapViewer::GetQuadrantOrigin(int q) const {
    if (!m_map)
        return {0, 0};
    const MapViewPoint o = m_geometry.QuadrantOrigin(*m_map, q, Scroll());
    return {o.x, o.y};
}

// The quadrant of the cell is not checked here, so the caller passes a valid one.
wxPoint CW7MapViewer::GetCellScreenCenter(const W7MapCellPos& cell) const {
    if (!m_map)
        return ClientToScreen(wxPoint(0, 0));
    const MapViewPoint c =
        m_geometry.CellCentre(m_geometry.QuadrantOrigin(*m_map, cell.quadrant, Scroll()), cell);
    return ClientToScreen(wxPoint(c.x, c.y));
}

W7MapCellPos CW7MapViewer::HitTestCell(wxPoint client) const {
    if (!m_map)
        return {};
    return m_geometry.HitTestCell(*m_map, {client.x, client.y}, Scroll());
}

// ---- drawing ----

void CW7MapViewer::DrawCellOutline(wxDC& dc, MapViewPoint origin, const W7MapCellPos& cell) const {
    const MapViewRect r = m_geometry.CellOutline(origin, cell);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The outline's right and bottom belong to it, hence the 1: left 10 and right 18 give a width
    // of 9. The pen is the caller's.
    dc.DrawRectangle(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
}

// Takes the scroll position as a parameter so that the window and the unscrolled whole picture
// share one drawing path.
void CW7MapViewer::DrawQuadrants(wxDC& dc, MapViewPoint scroll) const {
    const wxSize client = dc.GetSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, 0, client.x, client.y);
    if (!m_map)
        return;
    dc.SetBrush(*wxBLACK_BRUSH);
    // Black lies under the whole map area, so gaps between quadrants show black. A scroll of 50
    // puts its left edge at -50.
    dc.DrawRectangle(-scroll.x, -scroll.y, m_geometry.PictureWidth(), m_geometry.PictureHeight());
    const wxPen selection(kSelectionColour, (m_options & kViewLarge) ? 2 : 1);
    const wxPen edge(m_map->Layout() == W7Layout::W6 ? kW6EdgeColour : kW7EdgeColour, 1);
    const int size = m_geometry.QuadrantSize();
    for (int q = 0; q < m_map->Dims().quadrants && q < 16; ++q) {
        const MapViewPoint o = m_geometry.QuadrantOrigin(*m_map, q, scroll);
        const wxBitmap& bitmap = m_bitmaps[std::size_t(q)];
        if (bitmap.IsOk()) {
            wxMemoryDC source;
            source.SelectObjectAsSource(bitmap);
            // Copying starts at pixel 1,1 of the bitmap, so one column and one row fewer are
            // available: a bitmap 90 wide yields at most 89.
            dc.Blit(o.x, o.y, std::min(size, bitmap.GetWidth() - 1), std::min(size, bitmap.GetHeight() - 1),
                    &source, 1, 1);
        }
        // Set again for each quadrant, because the edge lines below leave their own pen behind.
        dc.SetPen(selection);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        if ((m_options & kViewQuadrantMode) && q == m_selectedQuadrant)
            dc.DrawRectangle(o.x, o.y, size, size);
        if ((m_options & kViewActiveCell) && m_activeCell.quadrant == q)
            DrawCellOutline(dc, o, m_activeCell);
        if ((m_options & kViewMarkedCell) && m_markedCell.quadrant == q)
            DrawCellOutline(dc, o, m_markedCell);
        if (m_options & kViewQuadrantEdges) {
            // Only the left and top sides are drawn, over any outline already there.
            dc.SetPen(edge);
            dc.DrawLine(o.x, o.y + size, o.x, o.y);
            dc.DrawLine(o.x, o.y, o.x + size, o.y);
        }
    }
}

void CW7MapViewer::DrawView(wxDC& dc) {
    DrawQuadrants(dc, Scroll());
}

wxBitmap CW7MapViewer::ComposePicture() const {
    if (!m_map || m_geometry.PictureWidth() <= 0 || m_geometry.PictureHeight() <= 0)
        return wxBitmap();
    wxBitmap picture(m_geometry.PictureWidth(), m_geometry.PictureHeight(), 24);
    {
        // The inner block destroys the DC, which releases the bitmap before it is returned.
        wxMemoryDC dc(picture);
        DrawQuadrants(dc, {0, 0});
    }
    return picture;
}

bool CW7MapViewer::SaveImageToFile(const std::wstring& path) {
    const wxBitmap picture = ComposePicture();
    return picture.IsOk() && SaveBitmapToFile(path, picture);
}

void CW7MapViewer::CopyImageToClipboard() {
    const wxBitmap picture = ComposePicture();
    if (picture.IsOk())
        vl::SetClipboardBitmap(picture);
}

// ---- mouse ----

std::intptr_t CW7MapViewer::Send(unsigned message, const W7MapCellPos& cell, std::intptr_t lParam) {
    // The receiver gets a pointer to this local copy. It is valid only during the call, and
    // changes made through it do not reach the viewer.
    W7MapCellPos copy = cell;
    return vl::SendAppMessage(wxGetTopLevelParent(this), message, reinterpret_cast<std::uintptr_t>(&copy),
                              lParam);
}

void CW7MapViewer::PickQuadrantAt(wxPoint point) {
    const W7MapCellPos hit = HitTestCell(point);
    if (hit.quadrant < 0)
        return;
    const bool changed = hit.quadrant != m_selectedQuadrant;
    if (changed)
        Refresh();
    m_selectedQuadrant = hit.quadrant;
    const MapViewPoint o = m_geometry.QuadrantOrigin(*m_map, hit.quadrant, Scroll());
    // The two parts have opposite signs: with the origin at 100,40 and a press at 130,60 this
    // holds -30,20. DragStep is given it in this form.
    m_dragOffset = {o.x - point.x, point.y - o.y};
    if (!HasCapture())
        CaptureMouse();
    m_dragging = true;
    // Sent last, so the receiver already sees the new selection. Pressing the selected quadrant
    // again starts a drag without a message.
    if (changed)
        vl::SendAppMessage(wxGetTopLevelParent(this), vl::kWmMapQuadrantPicked, std::uintptr_t(hit.quadrant),
                           0);
}

void CW7MapViewer::PaintPress(wxPoint point, bool left) {
    // With the capture, the release arrives even when the pointer has left the view.
    if (!HasCapture())
        CaptureMouse();
    m_leftPainting = left;
    m_rightPainting = !left;
    const W7MapCellPos hit = HitTestCell(point);
    if (hit.quadrant >= 0) {
        // Remembers the last painted cell, so moving within it does not paint it again.
        m_activeCell = hit;
        Send(vl::kWmMapCellPainted, hit, left ? 1 : 0);
    }
}

void CW7MapViewer::OnViewLButtonDown(wxMouseEvent& event) {
    event.Skip();
    SetFocus();
    if (!m_map)
        return;
    const wxPoint point = event.GetPosition();
    // The modes are tested in this order, and the first one set takes the press.
    if (m_options & kViewQuadrantMode) {
        PickQuadrantAt(point);
    } else if (m_options & kViewActiveCell) {
        const W7MapCellPos hit = HitTestCell(point);
        if (hit.quadrant >= 0 && !(hit == m_activeCell)) {
            // Sent before the change, so the receiver can still read the previous cell from
            // GetActiveCell. A cell it sets itself is overwritten on the next line.
            Send(vl::kWmMapCellClicked, hit);
            m_activeCell = hit;
            Refresh();
        }
    } else if (m_options & kViewClickMode) {
        // Sent even when no cell was hit, so the receiver has to check the quadrant.
        Send(vl::kWmMapCellClicked, HitTestCell(point));
    } else if (m_options & kViewPaintMode) {
        PaintPress(point, true);
    }
}

void CW7MapViewer::OnViewRButtonDown(wxMouseEvent& event) {
    event.Skip();
    if (!m_map)
        return;
    const wxPoint point = event.GetPosition();
    // The right button drags quadrants just as the left one does.
    if (m_options & kViewQuadrantMode)
        PickQuadrantAt(point);
    else if (m_options & kViewPaintMode)
        PaintPress(point, false);
    else
        // An owner that acted on the click (it followed a link) answers non-zero: no picture menu then.
        m_skipContextMenu = Send(vl::kWmMapCellRightClicked, HitTestCell(point)) != 0;
}

void CW7MapViewer::ReleaseButtons() {
    // The flags show that the capture was taken by this class's own drag or painting.
    if ((m_dragging || m_leftPainting || m_rightPainting) && HasCapture())
        ReleaseMouse();
    m_dragging = m_leftPainting = m_rightPainting = false;
    // Outside the active-cell mode this is only the last painted cell. Resetting it lets the next
    // stroke start on the same cell.
    if (!(m_options & kViewActiveCell))
        m_activeCell.quadrant = -1;
}

void CW7MapViewer::OnViewLButtonUp(wxMouseEvent& event) {
    event.Skip();
    ReleaseButtons();
}

void CW7MapViewer::OnViewRButtonUp(wxMouseEvent& event) {
    event.Skip();
    ReleaseButtons();
}

void CW7MapViewer::OnViewMouseMove(wxMouseEvent& event) {
    event.Skip();
    if (!m_map)
        return;
    const wxPoint point = event.GetPosition();
    if (m_options & kViewClickMode) {
        Send(vl::kWmMapCellHovered, HitTestCell(point));
    } else if (m_options & kViewPaintMode) {
        const W7MapCellPos hit = HitTestCell(point);
        // One message per cell entered, however many moves happen inside it.
        if ((m_leftPainting || m_rightPainting) && hit.quadrant >= 0 && !(hit == m_activeCell)) {
            Send(vl::kWmMapCellPainted, hit, m_leftPainting ? 1 : 0);
            m_activeCell = hit;
        }
        Send(vl::kWmMapCellHovered, hit);
    } else if (m_dragging) {
        const int q = m_selectedQuadrant;
        int x = 0, y = 0;
        if (m_geometry.DragStep(*m_map, q, {point.x, point.y}, m_dragOffset, Scroll(), x, y)) {
            // RefreshQuadrant takes the rectangle from the map's current position, so it runs
            // before the move for the old place and after it for the new one. The bitmap is reused
            // without rendering.
            RefreshQuadrant(q);
            m_map->SetQuadrantPosition(q, x, y);
            RefreshQuadrant(q);
        }
    }
}

// Once the capture is gone, further moves must not shift the quadrant.
void CW7MapViewer::OnViewCaptureChanged() {
    m_dragging = false;
}

void CW7MapViewer::OnViewContextMenu(wxPoint screenPoint) {
    const bool skip = m_skipContextMenu;
    // Cleared before any return, so one handled click suppresses one menu only.
    m_skipContextMenu = false;
    if (skip || (m_options & (kViewQuadrantMode | kViewPaintMode)))
        return;
    CImageViewer::OnViewContextMenu(screenPoint);
}
