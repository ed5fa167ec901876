#pragma once
// A colour swatch: shows one colour, and a click lets the user pick another; the parent then receives
// the private message 0x8017 with the new colour (posted, so it arrives after the click is handled).

#include "ui/ColorValues.h"

#include <wx/window.h>

class CCtrlRGB : public wxWindow {
public:
    CCtrlRGB(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxSize(40, 20));
    // Replaces the dialog's control of that id, taking its place; null when there is none. Starts hidden:
    // the owner shows it after setting its colour.
    static CCtrlRGB* CreateFromPlaceholder(wxWindow* dialog, int id);

    void SetColor(ColorRef color);
    void SetColorFloat(float red, float green, float blue);
    ColorRef GetColor() const { return m_color; }
    void GetColorFloat(float& red, float& green, float& blue) const;
    // What a click does.
    void Pick();

private:
    void OnPaint(wxPaintEvent& event);

    ColorRef m_color = 0;
};
