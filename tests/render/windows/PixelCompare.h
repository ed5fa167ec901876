#pragma once
// Comparing the frames of 3D views read back as RGB rows: a pixel near a colour, and how many pixels two
// frames of the same size differ in.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace rendertest {

struct Pixel {
    int r, g, b;
};

inline bool Near(Pixel p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// The pixels whose channels differ by more than 8 between two frames of the same size.
inline std::size_t DifferentPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                                   int tolerance = 8) {
    std::size_t different = 0;
    for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance ||
            std::abs(int(a[i + 1]) - int(b[i + 1])) > tolerance ||
            std::abs(int(a[i + 2]) - int(b[i + 2])) > tolerance)
            ++different;
    return different;
}

// The pixels of a frame within a tolerance of a colour (the background, say).
inline std::size_t PixelsNear(const std::vector<std::uint8_t>& frame, int r, int g, int b, int tolerance) {
    std::size_t near = 0;
    for (std::size_t i = 0; i + 2 < frame.size(); i += 3)
        near += Near({frame[i], frame[i + 1], frame[i + 2]}, r, g, b, tolerance) ? 1 : 0;
    return near;
}

inline std::string Describe(Pixel p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

} // namespace rendertest
