#include "ui/windows/Dragger.h"

#include "ui/windows/DlgResizing.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

CDragger::CDragger(wxWindow* dialog)
    : wxWindow(dialog, wxID_ANY, wxDefaultPosition, wxSize(kSize, kSize), wxBORDER_NONE) {
    SetCursor(wxCursor(wxCURSOR_SIZENWSE));
    Bind(wxEVT_PAINT, &CDragger::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CDragger::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CDragger::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CDragger::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDragger::OnCaptureLost, this);
    // The grip keeps to the dialog's corner however its size changed: under a window manager the client
    // area can change (the frame becoming known) with the dialog laid out again later by other calls,
    // which left the grip where the old corner was, over the controls.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        const wxSize client = GetParent()->GetClientSize();
        const wxPoint corner(client.x - kSize, client.y - kSize);
        if (GetPosition() != corner)
            Move(corner);
    });
}

// Three groups of diagonal lines, each one highlight line followed by shadow lines, like the grips of
// native status bars.
void CDragger::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int a = size.x / 3;
    const int n = a > 4 ? a - 3 : a - 2;
    wxPen light(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    int left = 0, top = 0;
    const int right = size.x, bottom = size.y;
    for (int group = 0; group < 3; ++group) {
        dc.SetPen(light);
        dc.DrawLine(left, bottom, right, top);
        dc.SetPen(shadow);
        for (int i = 0; i < n; ++i) {
            ++left;
            ++top;
            dc.DrawLine(left, bottom, right, top);
        }
        left += a - n;
        top += a - n;
    }
}

void CDragger::OnLeftDown(wxMouseEvent& event) {
    m_dragging = true;
    m_startMouse = ClientToScreen(event.GetPosition());
    m_startSize = GetParent()->GetSize();
    CaptureMouse();
}

void CDragger::OnMotion(wxMouseEvent& event) {
    if (!m_dragging)
        return;
    wxPoint now = ClientToScreen(event.GetPosition());
    wxSize size = m_startSize + wxSize(now.x - m_startMouse.x, now.y - m_startMouse.y);
    size.IncTo(GetParent()->GetMinSize());
    GetParent()->SetSize(size);
}

void CDragger::EndDrag() {
    if (!m_dragging)
        return;
    m_dragging = false;
    if (auto* dialog = dynamic_cast<CDlgResizing*>(GetParent()))
        dialog->ScheduleFinalSize();
}

void CDragger::OnLeftUp(wxMouseEvent&) {
    if (HasCapture())
        ReleaseMouse();
    EndDrag();
}

void CDragger::OnCaptureLost(wxMouseCaptureLostEvent&) {
    EndDrag();
}
