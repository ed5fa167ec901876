#include "ui/windows/PlacementWindow.h"

#include <wx/display.h>
#include <wx/toplevel.h>

WindowPlacement ReadWindowPlacement(const wxTopLevelWindow& window, const wxRect& normal) {
    WindowPlacement placement;
    wxRect r = (window.IsMaximized() || window.IsIconized()) ? normal : window.GetRect();
    placement.normal = {r.x, r.y, r.x + r.width, r.y + r.height};
    placement.showCommand =
        window.IsMaximized() ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
    return placement;
}

void ApplyWindowPlacement(wxTopLevelWindow& window, const WindowPlacement& placement, bool keepSize,
                          wxSize minSize) {
    PlacementRect rect = placement.normal;
    if (keepSize) {
        wxSize size = window.GetSize();
        rect.right = rect.left + size.x;
        rect.bottom = rect.top + size.y;
    }
    std::vector<PlacementRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        wxRect a = wxDisplay(i).GetClientArea();
        areas.push_back({a.x, a.y, a.x + a.width, a.y + a.height});
    }
    rect = MovePlacementOnScreen(rect, areas);
    wxSize size(rect.Width(), rect.Height());
    size.IncTo(minSize);
    window.SetSize(rect.left, rect.top, size.x, size.y);
    if (placement.showCommand == WindowPlacement::kShowMaximized)
        window.Maximize(true);
}
