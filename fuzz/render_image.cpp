// Feeds arbitrary bytes to the picture wrapper: decoding (the name hint taken from the first byte),
// display conversion, the upload layout and Targa saving.

#include "w8/geometry/FreeImageBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static const wchar_t* const kNames[] = {L"a.tga", L"a.jpg", L"a.dds", L"a.bmp",
                                            L"a.gif", L"a.png", L"a.psd", L""};
    FreeImageBitmap bitmap;
    if (!bitmap.LoadFromMemory(data + 1, size - 1, kNames[data[0] % 8]))
        return 0;
    bitmap.ConvertForDisplay(data[0] & 0x80, {80, 96, 128});
    bitmap.GetDisplayPixels();
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    bitmap.GetRgba(w, h, rgba);
    std::vector<std::uint8_t> targa;
    bitmap.SaveToMemory(targa, FreeImageBitmap::kSaveTarga);
    return 0;
}
