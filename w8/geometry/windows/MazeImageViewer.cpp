#include "w8/geometry/windows/MazeImageViewer.h"

CMazeImageViewer::CMazeImageViewer(wxWindow* parent, int id, ClickHandler onClick)
    : CImageViewer(parent, id), m_onClick(std::move(onClick)) {
    // Clicks stay in picture pixels only while the picture sits at the top left.
    m_uFlags = IVF_KEEPSCROLL;
}

void CMazeImageViewer::OnViewLButtonDown(wxMouseEvent& event) {
    const wxPoint scroll = GetScrollPosition();
    if (m_onClick)
        m_onClick(event.GetX() + scroll.x, event.GetY() + scroll.y, event.ControlDown());
}
