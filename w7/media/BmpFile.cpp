#include "w7/media/BmpFile.h"

#include "platform/AtomicFile.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"

namespace {
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
} // namespace

std::vector<std::uint8_t> EncodeBmp(const RgbImage& image, int bitsPerPixel) {
    const int bits = bitsPerPixel == 24 ? 24 : 32;
    const std::uint32_t width = std::uint32_t(image.Width()), height = std::uint32_t(image.Height());
    const std::uint32_t stride = ((bits * width + 31) & ~31u) / 8;
    const std::uint32_t imageSize = stride * height;
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;

    vl::ByteWriter out;
    out.U16(0x4D42);
    out.U32(pixelOffset + imageSize);
    out.U16(0);
    out.U16(0);
    out.U32(pixelOffset);
    out.U32(kInfoHeaderSize);
    out.U32(width);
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
        out.Zeros(stride - (out.Size() - rowStart));
    }
    return out.Take();
}

bool SaveBitmapToBmpFile(const std::filesystem::path& path, const RgbImage& image, std::wstring* error,
                         int bitsPerPixel) {
    std::vector<std::uint8_t> bytes = EncodeBmp(image, bitsPerPixel);
    return vl::WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}

std::wstring MakeFrameExportName(const std::wstring& base, int frame, const std::wstring& extension) {
    return vl::FormatW(L"%s_frm%.2i%s", base.c_str(), frame, extension.c_str());
}
