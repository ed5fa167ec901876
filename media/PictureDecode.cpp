#include "media/PictureDecode.h"

#include "app/RecordLayout.h"
#include "platform/ByteCursor.h"
#include "platform/TargaHeader.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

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

// Targa: the image type (bit 3: run-length packed) and the picture's width and height.
constexpr std::size_t kTargaImageType = 2;
constexpr std::uint8_t kTargaRunLength = 0x08;
constexpr RecordField kTargaWidth{"width", 12, 2, 1, RecordFieldKind::U16};
constexpr RecordField kTargaHeight{"height", 14, 2, 1, RecordFieldKind::U16};

// DDS: the magic and a 124-byte header (its own size, flags, height, width, pitch, ...) holding the
// 32-byte pixel format at 76 (its size, flags, compression code, bits per pixel); the pixels follow.
namespace DdsLayout {
inline constexpr std::size_t kSize = 128;
inline constexpr RecordField kMagic{"magic", 0, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kHeaderSize{"headerSize", 4, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kFlags{"flags", 8, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kHeight{"height", 12, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kWidth{"width", 16, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kKept{"kept", 20, 4, 14, RecordFieldKind::Raw};
inline constexpr RecordField kFormatSize{"formatSize", 76, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kFormatFlags{"formatFlags", 80, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kCompression{"compression", 84, 4, 1, RecordFieldKind::Raw};
inline constexpr RecordField kPixelBits{"pixelBits", 88, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kRest{"rest", 92, 4, 9, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kMagic,      kHeaderSize,  kFlags,       kHeight,    kWidth, kKept,
                                          kFormatSize, kFormatFlags, kCompression, kPixelBits, kRest};
static_assert(RecordFieldsFit(kFields, kSize) && kRest.End() == kSize);
inline constexpr std::uint32_t kHeaderBytes = 124, kFormatBytes = 32;
inline constexpr std::uint32_t kCompressed = 0x4, kUncompressed = 0x40; // format flags
} // namespace DdsLayout

// The smallest pixel data a DDS picture of its header can have, the decoder's forms only: uncompressed
// 16-, 24- or 32-bit pixels, or whole 4 x 4 blocks of 8 (DXT1) or 16 bytes (DXT3, DXT5). The game's
// compressed textures are whole blocks; the library rounds other sizes down, and is not given them.
// 0 for any other header.
std::uint64_t LeastDdsPixelBytes(const RecordView& dds) {
    namespace L = DdsLayout;
    const std::uint64_t width = std::uint64_t(dds.GetInt(L::kWidth)),
                        height = std::uint64_t(dds.GetInt(L::kHeight));
    if (dds.GetInt(L::kHeaderSize) != L::kHeaderBytes || dds.GetInt(L::kFormatSize) != L::kFormatBytes ||
        width == 0 || height == 0)
        return 0;
    const std::uint64_t flags = std::uint64_t(dds.GetInt(L::kFormatFlags));
    if (flags & L::kUncompressed) {
        const std::uint64_t bits = std::uint64_t(dds.GetInt(L::kPixelBits));
        return bits == 16 || bits == 24 || bits == 32 ? height * ((width * bits + 7) / 8) : 0;
    }
    if (!(flags & L::kCompressed) || width % 4 != 0 || height % 4 != 0)
        return 0;
    const std::uint8_t* code = dds.GetBytes(L::kCompression);
    const std::uint64_t blocks = width / 4 * (height / 4);
    if (std::memcmp(code, "DXT1", 4) == 0)
        return blocks * 8;
    return std::memcmp(code, "DXT3", 4) == 0 || std::memcmp(code, "DXT5", 4) == 0 ? blocks * 16 : 0;
}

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
// the whole picture before it reads a pixel). False when the bytes end before the size, or when a DDS
// file is of a form the decoder does not read or cannot hold the pixels its header needs.
bool AnnouncedSize(PictureKind kind, const std::uint8_t* bytes, std::size_t size, std::uint64_t& width,
                   std::uint64_t& height) {
    vl::ByteCursor in(bytes, size);
    if (kind == PictureKind::Gif)
        return GifSize(in, width, height);
    // A DDS header is refused unless the pixels it needs lie in the file.
    const RecordView dds(bytes, size);
    if (kind != PictureKind::Dds || size < DdsLayout::kSize)
        return false;
    const std::uint64_t least = LeastDdsPixelBytes(dds);
    width = std::uint64_t(dds.GetInt(DdsLayout::kWidth));
    height = std::uint64_t(dds.GetInt(DdsLayout::kHeight));
    return least > 0 && least <= size - DdsLayout::kSize;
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
    // Run-length Targa pixels are unpacked here, within the limits, and the library reads them unpacked.
    std::vector<std::uint8_t> unpacked;
    if (kind == PictureKind::Targa && (bytes[kTargaImageType] & kTargaRunLength)) {
        const RecordView header(bytes, size);
        if (!WithinLimits(std::uint64_t(header.GetInt(kTargaWidth)),
                          std::uint64_t(header.GetInt(kTargaHeight)), limits))
            return nullptr;
        unpacked = vl::UnpackTargaRunLength(bytes, size);
        if (unpacked.empty())
            return nullptr;
        bytes = unpacked.data();
        size = unpacked.size();
    }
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
