/*
 * Keeps one packed colour and fills the client area with it. Each change goes through SetColor,
 * which stores the colour and repaints; the float versions only convert. A click runs Pick, which
 * edits a copy, so a cancelled choice leaves the swatch untouched.
 */
#include "ui/windows/CtrlRGB.h"

#include "platform/windows/Dialog.h"
#include "ui/windows/ColorChooser.h"
#include "ui/windows/Placeholder.h"

#include <wx/dcclient.h>

CCtrlRGB::CCtrlRGB(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_STATIC) {
    Bind(wxEVT_PAINT, &CCtrlRGB::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Pick(); });
}

CCtrlRGB* CCtrlRGB::CreateFromPlaceholder(wxWindow* dialog, int id) {
    wxWindow* old = dialog ? dialog->FindWindow(id) : nullptr;
    if (!old)
        return nullptr;
    // Made under wxID_ANY because the old control still holds the id at this point.
    auto* swatch = new CCtrlRGB(dialog, wxID_ANY, old->GetPosition(), old->GetSize());
    ReplacePlaceholder(old, swatch, id);
    swatch->Hide();
    return swatch;
}

void CCtrlRGB::SetColor(ColorRef color) {
    m_color = color;
    Refresh();
    // Paints now instead of when the queue is next empty.
    Update();
}

void CCtrlRGB::SetColorFloat(float red, float green, float blue) {
    SetColor(ColorFromFloats(red, green, blue));
}

void CCtrlRGB::GetColorFloat(float& red, float& green, float& blue) const {
    ColorToFloats(m_color, red, green, blue);
}

void CCtrlRGB::Pick() {
    ColorRef color = m_color;
    if (!PickColor(this, color))
        return;
    SetColor(color);
    // Only a user's pick is posted. SetColor itself tells the parent nothing.
    vl::PostAppMessage(GetParent(), vl::kWmAppColorPicked, color, 0);
}

void CCtrlRGB::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBrush(wxBrush(wxColour(ColorRed(m_color), ColorGreen(m_color), ColorBlue(m_color))));
    dc.SetPen(*wxTRANSPARENT_PEN);
    wxSize size = GetClientSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
}
