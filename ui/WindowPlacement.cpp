#include "ui/WindowPlacement.h"

#include "platform/ByteOrder.h"
#include "ui/RegistryBinary.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

void PutInt(std::array<std::uint8_t, WindowPlacement::kSize>& out, std::size_t offset, std::int32_t value) {
    vl::StoreU32(out.data() + offset, std::uint32_t(value));
}

std::int32_t GetInt(const std::uint8_t* bytes, std::size_t offset) {
    return std::int32_t(vl::LoadU32(bytes + offset));
}

} // namespace

std::array<std::uint8_t, WindowPlacement::kSize> WindowPlacement::Encode() const {
    std::array<std::uint8_t, kSize> out{};
    PutInt(out, 0, kSize);
    PutInt(out, 4, std::int32_t(flags));
    PutInt(out, 8, std::int32_t(showCommand));
    PutInt(out, 12, minX);
    PutInt(out, 16, minY);
    PutInt(out, 20, maxX);
    PutInt(out, 24, maxY);
    PutInt(out, 28, normal.left);
    PutInt(out, 32, normal.top);
    PutInt(out, 36, normal.right);
    PutInt(out, 40, normal.bottom);
    return out;
}

bool WindowPlacement::Decode(const std::uint8_t* bytes, std::size_t size) {
    if (size != kSize || GetInt(bytes, 0) != std::int32_t(kSize))
        return false;
    flags = std::uint32_t(GetInt(bytes, 4));
    showCommand = std::uint32_t(GetInt(bytes, 8));
    minX = GetInt(bytes, 12);
    minY = GetInt(bytes, 16);
    maxX = GetInt(bytes, 20);
    maxY = GetInt(bytes, 24);
    normal = {GetInt(bytes, 28), GetInt(bytes, 32), GetInt(bytes, 36), GetInt(bytes, 40)};
    return true;
}

std::wstring PlacementKey(const std::wstring& dialogName) {
    return L"DialogsData\\" + dialogName;
}

bool SaveWindowPlacement(const std::wstring& dialogName, const WindowPlacement& placement) {
    auto bytes = placement.Encode();
    return WriteRegBinary(PlacementKey(dialogName), L"Placement", bytes.data(), bytes.size());
}

bool LoadWindowPlacement(const std::wstring& dialogName, WindowPlacement& placement) {
    std::array<std::uint8_t, WindowPlacement::kSize> bytes{};
    if (!ReadRegBinary(PlacementKey(dialogName), L"Placement", bytes.data(), bytes.size()))
        return false;
    return placement.Decode(bytes.data(), bytes.size());
}

PlacementRect MovePlacementOnScreen(const PlacementRect& rect, const std::vector<PlacementRect>& workAreas) {
    if (workAreas.empty())
        return rect;
    // Worked out in 64 bits: a stored rectangle (a damaged profile) may span more than an int holds; one
    // whose size an int cannot hold is moved and shrunk like one out of reach.
    using Wide = std::int64_t;
    const Wide width = Wide(rect.right) - rect.left, height = Wide(rect.bottom) - rect.top;
    const Wide kLargest = std::numeric_limits<int>::max();
    // The strip along the top edge that a user grabs to move the window: enough of it must show.
    const Wide kGrabWidth = 40, kGrabHeight = 20;
    // A window may span several screens side by side, but never more than all of them.
    Wide desktopLeft = workAreas.front().left, desktopRight = workAreas.front().right;
    for (const PlacementRect& area : workAreas) {
        desktopLeft = std::min<Wide>(desktopLeft, area.left);
        desktopRight = std::max<Wide>(desktopRight, area.right);
    }
    for (const PlacementRect& area : workAreas) {
        if (width > kLargest || height > kLargest)
            break;
        const Wide left = std::max(rect.left, area.left), right = std::min(rect.right, area.right);
        const Wide top = std::max(rect.top, area.top),
                   bottom = std::min(rect.top + kGrabHeight, Wide(area.bottom));
        if (right - left >= std::min(kGrabWidth, width) && bottom - top >= std::min(kGrabHeight, height) &&
            rect.top >= area.top) {
            // The buttons along the bottom edge must show too: a window running past the bottom of the
            // screen its caption is on moves up, and shrinks to that screen's height when taller.
            const Wide h = std::min(height, std::max<Wide>(Wide(area.bottom) - area.top, 0));
            const Wide t = std::min(Wide(rect.top), Wide(area.bottom) - h);
            // Wider than every screen together (a damaged profile): as wide as this screen, from its left.
            if (width > desktopRight - desktopLeft)
                return {area.left, int(t), area.right, int(t + h)};
            return {rect.left, int(t), rect.right, int(t + h)};
        }
    }
    const PlacementRect& area = workAreas.front();
    const Wide areaWidth = std::max<Wide>(Wide(area.right) - area.left, 0);
    const Wide areaHeight = std::max<Wide>(Wide(area.bottom) - area.top, 0);
    const Wide w = std::clamp<Wide>(width, 0, areaWidth), h = std::clamp<Wide>(height, 0, areaHeight);
    const Wide left = std::clamp<Wide>(rect.left, area.left, area.left + areaWidth - w);
    const Wide top = std::clamp<Wide>(rect.top, area.top, area.top + areaHeight - h);
    return {int(left), int(top), int(left + w), int(top + h)};
}
