#pragma once
// The system colour chooser with the sixteen custom colours every call shares for the life of the
// process. Tests put a scripted chooser in its place.

#include "ui/ColorValues.h"

#include <functional>

class wxWindow;

using ColorPickerHandler = std::function<bool(wxWindow* owner, ColorRef& color)>;

// True, with the new colour, when the user confirmed.
bool PickColor(wxWindow* owner, ColorRef& color);
// Returns the previous handler; an empty handler brings back the system chooser.
ColorPickerHandler SetColorPickerHandler(ColorPickerHandler handler);
