/*
 * Draws the tool cursors in memory and caches them. DrawCursor paints a cross in the upper left
 * and a badge in the lower right of a transparent image; GetTerrainCursor calls it once per
 * resource number.
 */
#include "w7/maps/windows/TerrainCursors.h"

#include "platform/windows/Bitmaps.h"
#include "ui/windows/SharedImageLists.h"

#include <wx/cursor.h>
#include <wx/image.h>

#include <map>

namespace {

constexpr int kSize = 32;
// The arms reach 7 pixels each way, so the cross covers pixels 0 to 14.
constexpr int kHotSpot = 7;
constexpr int kBadge = 16;

wxCursor DrawCursor(int resource, const std::wstring& label) {
    wxImage image(kSize, kSize);
    image.InitAlpha();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            image.SetAlpha(x, y, 0);
    auto put = [&](int x, int y, unsigned char value) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize)
            return;
        image.SetRGB(x, y, value, value, value);
        image.SetAlpha(x, y, 255);
    };
    // A black cross with a white rim, readable on every ground.
    for (int d = -kHotSpot; d <= kHotSpot; ++d) {
        for (int w : {-1, 1}) {
            put(kHotSpot + d, kHotSpot + w, 255);
            put(kHotSpot + w, kHotSpot + d, 255);
        }
    }
    // Drawn after the rim, which crosses the centre lines near the hot spot and would otherwise
    // cut the black arms.
    for (int d = -kHotSpot; d <= kHotSpot; ++d) {
        put(kHotSpot + d, kHotSpot, 0);
        put(kHotSpot, kHotSpot + d, 0);
    }
    const vl::PixelBuffer badge = DrawBadgeIcon(label, resource, kBadge);
    for (int y = 0; y < badge.height; ++y)
        for (int x = 0; x < badge.width; ++x) {
            const std::uint8_t* p = &badge.rgb[std::size_t(y * badge.width + x) * 3];
            // Magenta is the badge's background and stays transparent.
            if (p[0] == 255 && p[1] == 0 && p[2] == 255)
                continue;
            // The badge starts at 32 - 16 = 16, just clear of the cross.
            const int tx = kSize - kBadge + x, ty = kSize - kBadge + y;
            image.SetRGB(tx, ty, p[0], p[1], p[2]);
            image.SetAlpha(tx, ty, 255);
        }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kHotSpot);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kHotSpot);
    return wxCursor(image);
}

} // namespace

// The cache looks only at the resource, so the label of the first call stays. The reference
// remains valid as further cursors are added.
const wxCursor& GetTerrainCursor(int resource, const std::wstring& label) {
    static std::map<int, wxCursor>* cursors = new std::map<int, wxCursor>();
    auto found = cursors->find(resource);
    if (found == cursors->end())
        found = cursors->emplace(resource, DrawCursor(resource, label)).first;
    return found->second;
}
