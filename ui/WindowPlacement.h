#pragma once
// The stored placement of a dialog: 44 bytes, little-endian, as the profile store has always kept it
// (length, flags, show command, minimized and maximized positions, normal rectangle).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PlacementRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PlacementRect&) const = default;
};

struct WindowPlacement {
    static constexpr std::size_t kSize = 44;
    static constexpr std::uint32_t kShowNormal = 1;
    static constexpr std::uint32_t kShowMaximized = 3;

    std::uint32_t flags = 0;
    std::uint32_t showCommand = kShowNormal;
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    PlacementRect normal;

    std::array<std::uint8_t, kSize> Encode() const;
    // False for a record whose length field is not 44.
    bool Decode(const std::uint8_t* bytes, std::size_t size);
    bool operator==(const WindowPlacement&) const = default;
};

// Registry subkey of a dialog's placement.
std::wstring PlacementKey(const std::wstring& dialogName);
bool SaveWindowPlacement(const std::wstring& dialogName, const WindowPlacement& placement);
bool LoadWindowPlacement(const std::wstring& dialogName, WindowPlacement& placement);

// A normal rectangle whose caption strip cannot be reached on any work area (a screen that was removed,
// a resolution that shrank) is moved onto the first work area, and shrunk to it when larger. A rectangle
// that can still be grabbed keeps its place, but is moved up (and shrunk to the height of its work area)
// when its bottom edge runs past that work area's bottom.
PlacementRect MovePlacementOnScreen(const PlacementRect& rect, const std::vector<PlacementRect>& workAreas);
