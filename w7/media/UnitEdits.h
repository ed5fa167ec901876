#pragma once
// Checks and edits shared by the formats that store fixed-size units (glyphs, portraits, icons) one after
// another.

#include "media/MediaFiles.h"
#include "platform/FormatW.h"
#include "w7/media/IndexedImage.h"

#include <string>

namespace media_units {

// A picture handed in for a unit must have the unit's size.
inline bool CheckSize(const IndexedImage& pixels, int width, int height, std::wstring* error) {
    if (pixels.Width() != width || pixels.Height() != height)
        return MediaFail(error, vl::FormatW(L"a picture of %ix%i pixels was given where %ix%i are stored",
                                            pixels.Width(), pixels.Height(), width, height));
    return true;
}

// Swaps units `unit` and `unit + 1` through their own load and save; the file changes only when all four
// steps succeeded.
template <class Load, class Save>
bool SwapUnits(MediaBytes& file, int unit, Load load, Save save, std::wstring* error) {
    IndexedImage first, second;
    MediaBytes result = file;
    if (!load(file, unit, first, error) || !load(file, unit + 1, second, error) ||
        !save(result, unit, second, error) || !save(result, unit + 1, first, error))
        return false;
    file = std::move(result);
    return true;
}

} // namespace media_units
