/*
 * Writes RGB pictures as uncompressed bitmap files and reads picture files back into RGB pictures.
 * Saving builds the whole file in memory with EncodeBmp and then hands the bytes to an atomic
 * write. Loading reads the whole file, lets DecodePicture produce a FreeImage bitmap, converts
 * that to 24 bits and copies it row by row, turning the bottom-up rows over.
 */
#include "w7/media/BmpFile.h"

#include "media/PictureDecode.h"
#include "platform/AtomicFile.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"

#include <FreeImage.h>

#include <cwctype>

namespace {
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
} // namespace

std::vector<std::uint8_t> EncodeBmp(const RgbImage& image, int bitsPerPixel) {
    const int bits = bitsPerPixel == 24 ? 24 : 32;
    const std::uint32_t width = std::uint32_t(image.Width()), height = std::uint32_t(image.Height());
    // Rounds the bits of a row up to a multiple of 32, then turns them into bytes. Five pixels at
    // 24 bits are 120 bits, rounded to 128, so a row takes 16 bytes, of which 15 are pixels.
    const std::uint32_t stride = ((bits * width + 31) & ~31u) / 8;
    const std::uint32_t imageSize = stride * height;
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;

    vl::ByteWriter out;
    // The letters "BM" that open a bitmap file, low byte first.
    out.U16(0x4D42);
    out.U32(pixelOffset + imageSize);
    out.U16(0);
    out.U16(0);
    out.U32(pixelOffset);
    out.U32(kInfoHeaderSize);
    out.U32(width);
    // A positive height tells readers that the bottom row comes first, which the loop below must
    // match.
    out.U32(height);
    out.U16(1);
    out.U16(std::uint16_t(bits));
    out.U32(0); // no compression
    out.U32(imageSize);
    out.Zeros(16); // resolution, colours used and important: none
    for (int y = image.Height() - 1; y >= 0; --y) {
        std::size_t rowStart = out.Size();
        for (int x = 0; x < image.Width(); ++x) {
            Colour c = image.At(x, y);
            out.U8(c.b);
            out.U8(c.g);
            out.U8(c.r);
            if (bits == 32)
                out.U8(0);
        }
        // Padding is worked out from the bytes really written, so it fits both depths; at 32 bits
        // it is zero.
        out.Zeros(stride - (out.Size() - rowStart));
    }
    return out.Take();
}

bool SaveBitmapToBmpFile(const std::filesystem::path& path, const RgbImage& image, std::wstring* error,
                         int bitsPerPixel) {
    std::vector<std::uint8_t> bytes = EncodeBmp(image, bitsPerPixel);
    return vl::WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}

// The precision sets a minimum of two digits: frame 7 gives "_frm07" and frame 123 gives
// "_frm123".
std::wstring MakeFrameExportName(const std::wstring& base, int frame, const std::wstring& extension) {
    return vl::FormatW(L"%s_frm%.2i%s", base.c_str(), frame, extension.c_str());
}

namespace {
// The largest picture side the editor loads; anything larger is damage, not a game picture.
constexpr int kMaxBitmapSide = 16384;
} // namespace

bool LoadBitmapFile(const std::filesystem::path& path, RgbImage& image) {
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadWholeFile(path, bytes) || bytes.empty())
        return false;
    // Targa files have no leading signature to go by, so the name decides; lower case makes ".TGA"
    // count too.
    std::wstring extension = path.extension().wstring();
    for (wchar_t& c : extension)
        c = wchar_t(std::towlower(c));
    constexpr std::uint64_t kSide = kMaxBitmapSide;
    FIBITMAP* loaded =
        DecodePicture(bytes.data(), bytes.size(), extension == L".tga", {kSide, kSide * kSide});
    if (!loaded)
        return false;
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(loaded);
    // The conversion returns a separate bitmap, so the decoded one is released at once, before the
    // null test, and does not leak if the conversion failed.
    FreeImage_Unload(loaded);
    if (!rgb)
        return false;
    const int width = int(FreeImage_GetWidth(rgb));
    const int height = int(FreeImage_GetHeight(rgb));
    // Checked before the copy, so image keeps its old content on every failure. The converted
    // bitmap is released whether or not the size is accepted.
    const bool ok = width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide;
    if (ok) {
        image = RgbImage(width, height);
        for (int y = 0; y < height; ++y) {
            // FreeImage keeps rows from the bottom, each pixel blue, green, red on little-endian machines.
            const BYTE* row = FreeImage_GetScanLine(rgb, height - 1 - y);
            for (int x = 0; x < width; ++x)
                image.Set(
                    x, y,
                    Colour{row[3 * x + FI_RGBA_RED], row[3 * x + FI_RGBA_GREEN], row[3 * x + FI_RGBA_BLUE]});
        }
    }
    FreeImage_Unload(rgb);
    return ok;
}
