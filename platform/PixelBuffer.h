#pragma once
// A picture held in our own memory, independent of any window system: rows from the top, three bytes
// (red, green, blue) per pixel. The window layer turns it into bitmaps and image lists.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vl {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes

    PixelBuffer() = default;
    PixelBuffer(int w, int h, Rgb fill = {}) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * 3;
        if (fill.r == fill.g && fill.g == fill.b) {
            rgb.assign(bytes, fill.r);
            return;
        }
        rgb.resize(bytes);
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = fill.r;
            rgb[i + 1] = fill.g;
            rgb[i + 2] = fill.b;
        }
    }

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Out-of-range pixels are ignored on writing and read as black.
    void Set(int x, int y, Rgb c) {
        if (!Contains(x, y))
            return;
        std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    Rgb Get(int x, int y) const {
        if (!Contains(x, y))
            return {};
        const std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    // Clipped to the picture first, so each row is one run of writes.
    void FillRect(int x, int y, int w, int h, Rgb c) {
        const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
        const long long x1 = std::min<long long>(static_cast<long long>(x) + w, width);
        const long long y1 = std::min<long long>(static_cast<long long>(y) + h, height);
        for (long long yy = y0; yy < y1; ++yy) {
            std::uint8_t* p = &rgb[(std::size_t(yy) * std::size_t(width) + std::size_t(x0)) * 3];
            for (long long xx = x0; xx < x1; ++xx, p += 3) {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
    }
};

} // namespace vl
