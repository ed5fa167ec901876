/*
 * Draws one picture, a bitmap or an icon, over a plain background in a window that can resize
 * itself to fit. The setters drop the old picture first, so at most one of the two is valid, then
 * record its size, fit the window and repaint at once. Painting works only from that stored state:
 * the valid picture, its recorded size and the background colour.
 */
#include "ui/windows/ImageHolder.h"

#include "ui/windows/Placeholder.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {
wxColour ToColour(ColorRef c) {
    return wxColour(ColorRed(c), ColorGreen(c), ColorBlue(c));
}
// Halving toward minus infinity, so a picture larger than the box is centred at a negative offset.
int HalfFloor(int v) {
    // Plain division would round toward zero: for -5 this gives -((5 + 1) / 2) = -3, where -5 / 2
    // gives -2.
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}
} // namespace

CImageHolder::CImageHolder(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, bool fitWindow,
                           bool staticEdge)
    : wxWindow(parent, id, pos, size, staticEdge ? wxBORDER_STATIC : wxBORDER_NONE), m_fit(fitWindow) {
    // wxAutoBufferedPaintDC in OnPaint needs this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CImageHolder::OnPaint, this);
}

CImageHolder* CImageHolder::CreateFromPlaceholder(wxWindow* dialog, int id, bool fitWindow, bool staticEdge) {
    wxWindow* old = dialog ? dialog->FindWindow(id) : nullptr;
    if (!old)
        return nullptr;
    // Made with wxID_ANY because the old control still holds the id at this point; its position
    // and size are read before it is replaced.
    auto* holder =
        new CImageHolder(dialog, wxID_ANY, old->GetPosition(), old->GetSize(), fitWindow, staticEdge);
    ReplacePlaceholder(old, holder, id);
    holder->Hide();
    return holder;
}

void CImageHolder::ClearImage() {
    m_bitmap = wxBitmap();
    m_icon = wxBitmap();
}

void CImageHolder::SetBitmap(const wxBitmap& bitmap, bool show) {
    ClearImage();
    m_bitmap = bitmap;
    if (show)
        Show(bitmap.IsOk());
    // An invalid bitmap leaves the previous size in place, so the window keeps its fitted size
    // when the picture is cleared.
    if (bitmap.IsOk())
        m_imageSize = bitmap.GetSize();
    FitToImage();
    Refresh();
    Update();
}

void CImageHolder::SetIcon(const wxBitmap& icon, bool show) {
    ClearImage();
    m_icon = icon;
    if (show)
        Show(icon.IsOk());
    if (icon.IsOk())
        m_imageSize = icon.GetSize();
    FitToImage();
    Refresh();
    Update();
}

void CImageHolder::SetBackColorAndShow(ColorRef color) {
    m_back = color;
    m_backSet = true;
    Show();
    Refresh();
    Update();
}

void CImageHolder::FitToImage() {
    if (!m_fit || m_imageSize == wxSize())
        return;
    // SetSize takes the outer size, so the border's share is added: a 64-pixel picture with 2
    // pixels of border in total makes a 66-pixel window.
    wxSize border = GetSize() - GetClientSize();
    SetSize(m_imageSize + border);
}

void CImageHolder::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxSize client = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // An empty box takes the system's button face colour until SetBackColorAndShow has been
    // called; behind a picture m_back is used either way.
    if (!m_bitmap.IsOk() && !m_icon.IsOk()) {
        dc.SetBrush(wxBrush(m_backSet ? ToColour(m_back) : face));
        dc.DrawRectangle(0, 0, client.x, client.y);
        return;
    }
    dc.SetBrush(wxBrush(ToColour(m_back)));
    dc.DrawRectangle(0, 0, client.x, client.y);
    const wxBitmap& picture = m_bitmap.IsOk() ? m_bitmap : m_icon;
    int x = 0, y = 0;
    if (m_bitmap.IsOk()) {
        // A smaller bitmap is centred; a larger one is clipped at its right and bottom.
        if (m_imageSize.x < client.x)
            x = (client.x - m_imageSize.x) / 2;
        if (m_imageSize.y < client.y)
            y = (client.y - m_imageSize.y) / 2;
    } else if (m_imageSize != client) {
        // An icon larger than the box loses both edges: 32 pixels in a 20-pixel box start at -6.
        x = HalfFloor(client.x - m_imageSize.x);
        y = HalfFloor(client.y - m_imageSize.y);
    }
    dc.DrawBitmap(picture, x, y, true);
}
