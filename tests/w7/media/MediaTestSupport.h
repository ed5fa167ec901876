#pragma once
// Small helpers shared by the media tests.

#include "media/Palette.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "w7/media/IndexedImage.h"

#include <string>

inline IndexedImage ToImage(const fixtures::PixelFrame& frame) {
    return IndexedImage(frame.width, frame.height, frame.pixels);
}

// Entry i is (i, 255 - i, i / 2): every entry distinct, so a colour names its index.
inline Palette TestPalette() {
    std::vector<Colour> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(MakeColour(i, 255 - i, i / 2));
    return Palette(colours);
}

inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}
