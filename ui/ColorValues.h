#pragma once
// Colours as the program stores them: 0x00BBGGRR.

#include <cstdint>

using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}
constexpr std::uint8_t ColorRed(ColorRef c) {
    return std::uint8_t(c & 0xFF);
}
constexpr std::uint8_t ColorGreen(ColorRef c) {
    return std::uint8_t((c >> 8) & 0xFF);
}
constexpr std::uint8_t ColorBlue(ColorRef c) {
    return std::uint8_t((c >> 16) & 0xFF);
}

// Each component times 255, truncated toward zero, its low 8 bits kept (1.5 gives 126).
ColorRef ColorFromFloats(float red, float green, float blue);
void ColorToFloats(ColorRef color, float& red, float& green, float& blue);
