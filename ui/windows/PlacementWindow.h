#pragma once
// Reading and applying the stored placement of a top-level window.

#include "ui/WindowPlacement.h"

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// normal: the window's rectangle when it was last neither maximized nor minimized.
WindowPlacement ReadWindowPlacement(const wxTopLevelWindow& window, const wxRect& normal);
// keepSize: only the position is taken; the window keeps its current size. A rectangle out of reach of
// every screen is moved onto the first one.
void ApplyWindowPlacement(wxTopLevelWindow& window, const WindowPlacement& placement, bool keepSize,
                          wxSize minSize);
