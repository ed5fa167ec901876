#include "w7/media/PictureDecode.h"

#include "platform/TargaHeader.h"

#include <FreeImage.h>

#include <cstring>
#include <mutex>

namespace {

struct Signature {
    PictureKind kind;
    const char* bytes;
    std::size_t size;
};

// Every JPEG starts with its start-of-image marker followed by the next marker's 0xFF.
constexpr Signature kSignatures[] = {
    {PictureKind::Bmp, "BM", 2},
    {PictureKind::Png, "\x89PNG\r\n\x1A\n", 8},
    {PictureKind::Jpeg, "\xFF\xD8\xFF", 3},
    {PictureKind::Gif, "GIF87a", 6},
    {PictureKind::Gif, "GIF89a", 6},
    {PictureKind::Dds, "DDS ", 4},
    {PictureKind::Psd, "8BPS", 4},
};

FREE_IMAGE_FORMAT LibraryFormat(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bmp:
        return FIF_BMP;
    case PictureKind::Png:
        return FIF_PNG;
    case PictureKind::Jpeg:
        return FIF_JPEG;
    case PictureKind::Gif:
        return FIF_GIF;
    case PictureKind::Dds:
        return FIF_DDS;
    case PictureKind::Psd:
        return FIF_PSD;
    case PictureKind::Targa:
        return FIF_TARGA;
    case PictureKind::Unknown:
        break;
    }
    return FIF_UNKNOWN;
}

bool WithinLimits(FIBITMAP* bitmap, const PictureLimits& limits) {
    const std::uint64_t width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
    return width <= limits.maxSide && height <= limits.maxSide && width * height <= limits.maxPixels;
}

} // namespace

PictureKind DetectPictureKind(const std::uint8_t* bytes, std::size_t size, bool mayBeTarga) {
    if (!bytes)
        return PictureKind::Unknown;
    for (const Signature& s : kSignatures)
        if (size >= s.size && std::memcmp(bytes, s.bytes, s.size) == 0)
            return s.kind;
    return mayBeTarga && vl::IsPlausibleTargaHeader(bytes, size) ? PictureKind::Targa : PictureKind::Unknown;
}

FIBITMAP* DecodePicture(const std::uint8_t* bytes, std::size_t size, bool mayBeTarga,
                        const PictureLimits& limits) {
    const FREE_IMAGE_FORMAT format = LibraryFormat(DetectPictureKind(bytes, size, mayBeTarga));
    if (format == FIF_UNKNOWN || size > 0x7FFFFFFF)
        return nullptr;
    static std::once_flag init;
    std::call_once(init, [] { FreeImage_Initialise(FALSE); });
    FIMEMORY* stream = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), DWORD(size));
    if (!stream)
        return nullptr;
    bool fits = true;
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FIBITMAP* header = FreeImage_LoadFromMemory(format, stream, FIF_LOAD_NOPIXELS);
        fits = header && WithinLimits(header, limits);
        if (header)
            FreeImage_Unload(header);
        FreeImage_SeekMemory(stream, 0, SEEK_SET);
    }
    FIBITMAP* bitmap = fits ? FreeImage_LoadFromMemory(format, stream, 0) : nullptr;
    FreeImage_CloseMemory(stream);
    if (bitmap && !WithinLimits(bitmap, limits)) {
        FreeImage_Unload(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}
