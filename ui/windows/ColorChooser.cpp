/*
 * Gets a colour from an installed handler or, when there is none, from the wxWidgets colour
 * dialog. The dialog starts from shared colour data holding the caller's colour, and its data is
 * copied back on confirmation, which carries the custom colours to the next call.
 */
#include "ui/windows/ColorChooser.h"

#include <wx/colordlg.h>

namespace {

// A local static is built on first use, so the handler can be set even during static
// initialisation.
ColorPickerHandler& Handler() {
    static ColorPickerHandler handler;
    return handler;
}

// Black at start, kept for the life of the process.
wxColourData& SharedColourData() {
    static wxColourData data = [] {
        wxColourData d;
        for (int i = 0; i < wxColourData::NUM_CUSTOM; ++i)
            d.SetCustomColour(i, *wxBLACK);
        d.SetChooseFull(true);
        return d;
    }();
    return data;
}

} // namespace

ColorPickerHandler SetColorPickerHandler(ColorPickerHandler handler) {
    ColorPickerHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

bool PickColor(wxWindow* owner, ColorRef& color) {
    if (Handler())
        return Handler()(owner, color);
    wxColourData& data = SharedColourData();
    data.SetColour(wxColour(ColorRed(color), ColorGreen(color), ColorBlue(color)));
    wxColourDialog dialog(owner, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    data = dialog.GetColourData();
    wxColour picked = data.GetColour();
    color = MakeColorRef(picked.Red(), picked.Green(), picked.Blue());
    return true;
}
