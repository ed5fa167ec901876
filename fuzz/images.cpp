// Feeds arbitrary bytes to the picture readers that go through FreeImage: the bitmap reader and the
// height-map reader (from a file, as the editor opens them), the Targa conversion of the texture copy,
// and the ".ifl" picture lists of the texture copy and of the file import. The first byte picks the file
// name extension, which FreeImage falls back on when the bytes do not tell the format.

#include "app/ImageFileList.h"
#include "fuzz/FuzzSupport.h"
#include "media/RgbImage.h"
#include "w7/media/BmpFile.h"
#include "w8/geometry/W8GeometricFigure.h"
#include "w8/models/TextureFileCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static const char* const kExtensions[] = {".bmp", ".tga", ".png", ".jpg", ".dds", ".gif", ".psd", ".pcx"};
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const auto path = fuzz::TempFolder() / (std::string("picture") + kExtensions[data[0] % 8]);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    RgbImage image;
    if (LoadBitmapFile(path, image) && (image.Width() <= 0 || image.Height() <= 0))
        __builtin_trap();
    std::vector<std::uint8_t> red;
    std::int32_t width = 0, height = 0;
    if (LoadHeightMapRed(path.wstring(), red, width, height) &&
        red.size() != std::size_t(width) * std::size_t(height))
        __builtin_trap();
    std::remove(path.c_str());

    std::vector<std::uint8_t> targa;
    ConvertToTarga(bytes, targa);
    for (bool firstOnly : {false, true})
        ParseIflList(bytes, firstOnly);
    ParseImageFileList(bytes);
    return 0;
}
