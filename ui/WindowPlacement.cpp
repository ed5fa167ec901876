#include "ui/WindowPlacement.h"

#include "platform/ByteOrder.h"
#include "ui/RegistryBinary.h"

#include <algorithm>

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
    // The strip along the top edge that a user grabs to move the window: enough of it must show.
    const int kGrabWidth = 40, kGrabHeight = 20;
    for (const PlacementRect& area : workAreas) {
        int left = std::max(rect.left, area.left), right = std::min(rect.right, area.right);
        int top = std::max(rect.top, area.top), bottom = std::min(rect.top + kGrabHeight, area.bottom);
        if (right - left >= std::min(kGrabWidth, rect.Width()) &&
            bottom - top >= std::min(kGrabHeight, rect.Height()) && rect.top >= area.top) {
            // The buttons along the bottom edge must show too: a window running past the bottom of the
            // screen its caption is on moves up, and shrinks to that screen's height when taller.
            const int height = std::min(rect.Height(), area.Height());
            const int top = std::min(rect.top, area.bottom - height);
            return {rect.left, top, rect.right, top + height};
        }
    }
    const PlacementRect& area = workAreas.front();
    int width = std::min(rect.Width(), area.Width());
    int height = std::min(rect.Height(), area.Height());
    int left = std::clamp(rect.left, area.left, area.right - width);
    int top = std::clamp(rect.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}
