/*
 * Translates between a live top-level window and its stored placement, which holds four edges
 * where wxRect holds a corner and a size. Applying works on the edges first, fits them to the
 * client areas of the connected displays, and only then sizes the window and maximizes it if
 * asked.
 */
#include "ui/windows/PlacementWindow.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdint>
#include <limits>

WindowPlacement ReadWindowPlacement(const wxTopLevelWindow& window, const wxRect& normal) {
    WindowPlacement placement;
    wxRect r = (window.IsMaximized() || window.IsIconized()) ? normal : window.GetRect();
    placement.normal = {r.x, r.y, r.x + r.width, r.y + r.height};
    // A window that is only minimized is stored as normal, so it does not come back minimized.
    placement.showCommand =
        window.IsMaximized() ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
    return placement;
}

void ApplyWindowPlacement(wxTopLevelWindow& window, const WindowPlacement& placement, bool keepSize,
                          wxSize minSize) {
    PlacementRect rect = placement.normal;
    if (keepSize) {
        // A stored corner near the end of the int range gives the far sides there.
        wxSize size = window.GetSize();
        // Summing in 64 bits avoids int overflow: left 2147483600 plus width 800 is capped at
        // 2147483647.
        const std::int64_t kLargest = std::numeric_limits<int>::max();
        rect.right = int(std::min<std::int64_t>(std::int64_t(rect.left) + size.x, kLargest));
        rect.bottom = int(std::min<std::int64_t>(std::int64_t(rect.top) + size.y, kLargest));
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
