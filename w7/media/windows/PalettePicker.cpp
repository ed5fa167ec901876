/*
 * Draws the palette as a scrollable grid of coloured cells and turns clicks into messages to the
 * owning dialog. Layout computes m_grid from the control's size and the palette's colour count;
 * drawing, hit testing and cell rectangles all read that grid, so it has to be redone when either
 * changes, as SetPalette and OnViewSize do.
 */
#include "w7/media/windows/PalettePicker.h"

#include "platform/windows/Dialog.h"
#include "w7/media/windows/PicEditor.h"
#include "w7/media/windows/W7PictureSource.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

// The search starts at the control's parent, so the control never answers itself. With no
// answering ancestor, or a null control, the result is 0.
std::intptr_t SendToOwnerDialog(wxWindow* control, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
    for (wxWindow* window = control ? control->GetParent() : nullptr; window; window = window->GetParent())
        if (dynamic_cast<vl::AppMessageTarget*>(window))
            return vl::SendAppMessage(window, message, wParam, lParam);
    return 0;
}

CPalettePicker::CPalettePicker(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CImageViewer(parent, id, pos, size) {}

CPalettePicker* CPalettePicker::CreateFromPlaceholder(wxWindow* dialog, int id) {
    return CreateOverPlaceholder<CPalettePicker>(dialog, id);
}

void CPalettePicker::SetPalette(const Palette& palette) {
    m_pal = palette;
    Layout(0, 0);
}

void CPalettePicker::Layout(int width, int height) {
    if (width == 0 && height == 0) {
        const wxSize client = GetClientSize();
        // The layout takes two pixels off for a border; the client area has none.
        width = client.x + 2;
        height = client.y + 2;
    }
    m_grid = LayoutPaletteGrid(width, height, m_pal.Count());
    // One scroll step moves by one whole cell.
    m_nLineStepX = m_grid.cellWidth;
    m_nLineStepY = m_grid.cellHeight;
    SetPictureSize(wxSize(m_grid.cellWidth * m_grid.columns, m_grid.cellHeight * m_grid.rows));
    Refresh();
}

void CPalettePicker::OnViewSize(int, int) {
    Layout(0, 0);
}

// Cells run row by row: with 16 columns of 12 x 10 pixels, index 35 is column 3, row 2, at (36,
// 20), or (36, 10) once scrolled down by 10. A negative index or a grid not yet laid out gives an
// empty rectangle.
wxRect CPalettePicker::CellRect(int index) const {
    if (index < 0 || m_grid.columns <= 0)
        return {};
    const wxPoint scroll = GetScrollPosition();
    return wxRect(index % m_grid.columns * m_grid.cellWidth - scroll.x,
                  index / m_grid.columns * m_grid.cellHeight - scroll.y, m_grid.cellWidth, m_grid.cellHeight);
}

int CPalettePicker::HitTest(int x, int y) const {
    const wxPoint scroll = GetScrollPosition();
    return PaletteHitTest(m_grid, x, y, scroll.x, scroll.y);
}

void CPalettePicker::SetHighlight(int index) {
    // Called again with the same index it repaints nothing; otherwise just the old and new cells
    // are redrawn, the old one to remove its frame.
    if (index == m_highlight)
        return;
    if (m_highlight >= 0)
        RefreshRect(CellRect(m_highlight), false);
    m_highlight = index;
    if (m_highlight >= 0)
        RefreshRect(CellRect(m_highlight), false);
}

void CPalettePicker::Pick(wxMouseEvent& event, int button) {
    const int index = HitTest(event.GetX(), event.GetY());
    // A click beside the cells sends nothing.
    if (index >= 0)
        SendToOwnerDialog(this, CPicEditor::kWmPicPickColor, std::uintptr_t(index), button);
}

void CPalettePicker::DrawView(wxDC& dc) {
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, client.x, client.y);
    for (int i = 0; i < m_grid.count; ++i) {
        const wxRect cell = CellRect(i);
        // Cells scrolled out of view are skipped.
        if (!cell.Intersects(wxRect(client)))
            continue;
        const Colour c = m_pal.At(i);
        dc.SetBrush(wxBrush(wxColour(c.r, c.g, c.b)));
        dc.DrawRectangle(cell);
    }
    if (m_highlight >= 0 && m_highlight < m_grid.count) {
        // An etched frame: a dark line with a light one inside it.
        wxRect cell = CellRect(m_highlight);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawRectangle(cell);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
        dc.DrawRectangle(cell.Deflate(1));
    }
}
