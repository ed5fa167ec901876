#include "w8/npc/windows/NpcPictureCtrl.h"

#include <wx/dcbuffer.h>

CNpcPictureCtrl::CNpcPictureCtrl(wxWindow* parent, int id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size) {
    SetMinSize(size);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CNpcPictureCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DCLICK, &CNpcPictureCtrl::OnLeftDoubleClick, this);
}

void CNpcPictureCtrl::SetPicture(const wxBitmap& bitmap) {
    m_bitmap = bitmap;
    Refresh();
}

void CNpcPictureCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 0, 0);
}

void CNpcPictureCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
    if (m_onDoubleClick)
        m_onDoubleClick(event.GetX(), event.GetY());
}
