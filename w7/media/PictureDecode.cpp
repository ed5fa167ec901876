#include "w7/media/PictureDecode.h"

#include "platform/ByteCursor.h"
#include "platform/TargaHeader.h"

#include <FreeImage.h>

#include <algorithm>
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

bool WithinLimits(std::uint64_t width, std::uint64_t height, const PictureLimits& limits) {
    return width <= limits.maxSide && height <= limits.maxSide && width * height <= limits.maxPixels;
}

bool WithinLimits(FIBITMAP* bitmap, const PictureLimits& limits) {
    return WithinLimits(FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap), limits);
}

// DDS: the magic, then the header's own size, its flags, the height and the width.
constexpr std::size_t kDdsHeightOffset = 12;

// GIF: the signature, then the screen width and height, its flags (bit 7: a global colour table of
// 3 << (bits 0-2 + 1) bytes follows the two bytes after the flags) and then blocks up to the first frame.
constexpr std::size_t kGifScreenOffset = 6;
constexpr std::uint8_t kGifGlobalTable = 0x80, kGifTableBits = 0x07;
constexpr std::uint8_t kGifExtension = 0x21, kGifFrame = 0x2C;

bool GifSize(vl::ByteCursor& in, std::uint64_t& width, std::uint64_t& height) {
    std::uint16_t screenWidth = 0, screenHeight = 0;
    std::uint8_t flags = 0;
    if (!in.Seek(kGifScreenOffset) || !in.ReadU16(screenWidth) || !in.ReadU16(screenHeight) ||
        !in.ReadU8(flags) || !in.Skip(2))
        return false;
    if ((flags & kGifGlobalTable) && !in.Skip(std::size_t(3) << ((flags & kGifTableBits) + 1)))
        return false;
    // Extensions are a label and data blocks each led by its length, up to an empty one.
    std::uint8_t block = 0;
    while (in.ReadU8(block) && block == kGifExtension) {
        std::uint8_t length = 0;
        if (!in.Skip(1))
            return false;
        while (in.ReadU8(length) && length > 0)
            if (!in.Skip(length))
                return false;
    }
    std::uint16_t frameWidth = 0, frameHeight = 0;
    if (block != kGifFrame || !in.Skip(4) || !in.ReadU16(frameWidth) || !in.ReadU16(frameHeight))
        return false;
    width = std::max(screenWidth, frameWidth);
    height = std::max(screenHeight, frameHeight);
    return true;
}

// The size a picture announces, for the kinds whose decoder cannot read its header alone (it allocates
// the whole picture before it reads a pixel). False when the bytes end before the size.
bool AnnouncedSize(PictureKind kind, const std::uint8_t* bytes, std::size_t size, std::uint64_t& width,
                   std::uint64_t& height) {
    vl::ByteCursor in(bytes, size);
    if (kind == PictureKind::Gif)
        return GifSize(in, width, height);
    std::uint32_t ddsHeight = 0, ddsWidth = 0;
    if (kind != PictureKind::Dds || !in.Seek(kDdsHeightOffset) || !in.ReadU32(ddsHeight) ||
        !in.ReadU32(ddsWidth))
        return false;
    width = ddsWidth;
    height = ddsHeight;
    return true;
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
    const PictureKind kind = DetectPictureKind(bytes, size, mayBeTarga);
    const FREE_IMAGE_FORMAT format = LibraryFormat(kind);
    if (format == FIF_UNKNOWN || size > 0x7FFFFFFF)
        return nullptr;
    static std::once_flag init;
    std::call_once(init, [] { FreeImage_Initialise(FALSE); });
    FIMEMORY* stream = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), DWORD(size));
    if (!stream)
        return nullptr;
    bool fits = true;
    std::uint64_t width = 0, height = 0;
    if (!FreeImage_FIFSupportsNoPixels(format)) {
        fits = AnnouncedSize(kind, bytes, size, width, height) && WithinLimits(width, height, limits);
    } else {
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
