/*
 * Paints a bitmap centred on a black ground and turns double clicks into picture coordinates,
 * using the same offset for both.
 */
#include "w8/npc/windows/NpcPictureCtrl.h"

#include <wx/dcbuffer.h>

CNpcPictureCtrl::CNpcPictureCtrl(wxWindow* parent, int id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size) {
    SetMinSize(size);
    // wxAutoBufferedPaintDC needs this style, which leaves the background to OnPaint.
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
        dc.DrawBitmap(m_bitmap, Offset());
}

wxPoint CNpcPictureCtrl::Offset() const {
    // Halved towards minus infinity, so a picture larger than the control is centred too.
    const auto half = [](int room) { return room >= 0 ? room / 2 : -((-room + 1) / 2); };
    if (!m_bitmap.IsOk())
        return {0, 0};
    // In a control 40 wide, a picture of 30 gives 5 and one of 45 gives -3, where plain division
    // would give -2.
    const wxSize room = GetClientSize() - m_bitmap.GetSize();
    return {half(room.x), half(room.y)};
}

void CNpcPictureCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
    // Double clicks on the black border are reported too, as negative values or values past the
    // picture's size, so the handler has to check the range.
    if (m_onDoubleClick)
        m_onDoubleClick(event.GetX() - Offset().x, event.GetY() - Offset().y);
}
