#include "ui/ColorValues.h"

namespace {
std::uint8_t Component(float value) {
    // The stored byte keeps the low bits of the product, as colours from files have always been read.
    long long whole = (long long)(value * 255.0f);
    return std::uint8_t(std::uint64_t(whole) & 0xFF);
}
} // namespace

ColorRef ColorFromFloats(float red, float green, float blue) {
    return MakeColorRef(Component(red), Component(green), Component(blue));
}

void ColorToFloats(ColorRef color, float& red, float& green, float& blue) {
    red = float(ColorRed(color) / 255.0);
    green = float(ColorGreen(color) / 255.0);
    blue = float(ColorBlue(color) / 255.0);
}
