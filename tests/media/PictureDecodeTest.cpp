#include "media/PictureDecode.h"
#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/BmpFile.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

template <std::size_t N> std::vector<std::uint8_t> Bytes(const char (&text)[N]) {
    return {text, text + N - 1};
}

// A true-colour picture (palette for GIF) saved by the image library in the format asked.
std::vector<std::uint8_t> SavedByTheLibrary(FREE_IMAGE_FORMAT format, int width = 2, int height = 2,
                                            int flags = 0) {
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, format == FIF_GIF ? 8 : 24);
    FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
    std::vector<std::uint8_t> bytes;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (FreeImage_SaveToMemory(format, bitmap, memory, flags) &&
        FreeImage_AcquireMemory(memory, &data, &size))
        bytes.assign(data, data + size);
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(bitmap);
    return bytes;
}

// An uncompressed 32-bit DDS picture (the library reads DDS but does not write it).
std::vector<std::uint8_t> Dds(std::uint32_t width, std::uint32_t height, std::size_t pixelBytes) {
    fixtures::ByteBuilder dds;
    dds.text("DDS ", 4).u32(124).u32(0x100F).u32(height).u32(width).u32(width * 4).u32(0).u32(1).fill(44);
    dds.u32(32).u32(0x41).u32(0).u32(32).u32(0xFF0000).u32(0xFF00).u32(0xFF).u32(0xFF000000);
    dds.u32(0x1000).fill(16);
    return dds.fill(pixelBytes).take();
}

TEST(PictureDecode, TheKindComesFromTheSignatureAndTargaOnlyFromTheName) {
    std::vector<std::uint8_t> targa(18 + 4 * 3, 0);
    targa[2] = 2;  // true colour
    targa[12] = 2; // 2 x 2 pixels
    targa[14] = 2;
    targa[16] = 24; // bits per pixel
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool mayBeTarga;
        PictureKind kind;
    };
    const Case cases[] = {
        {"bitmap", Bytes("BM...."), false, PictureKind::Bmp},
        {"PNG", Bytes("\x89PNG\r\n\x1A\n...."), false, PictureKind::Png},
        {"JPEG", Bytes("\xFF\xD8\xFF\xE0...."), false, PictureKind::Jpeg},
        {"GIF 87a", Bytes("GIF87a...."), false, PictureKind::Gif},
        {"GIF 89a", Bytes("GIF89a...."), true, PictureKind::Gif},
        {"DDS", Bytes("DDS ...."), false, PictureKind::Dds},
        {"Photoshop", Bytes("8BPS...."), false, PictureKind::Psd},
        {"PNG signature cut short", Bytes("\x89PNG\r\n"), true, PictureKind::Unknown},
        {"JPEG start without a marker", Bytes("\xFF\xD8\x00\x00"), false, PictureKind::Unknown},
        {"TIFF", Bytes("II*\0...."), false, PictureKind::Unknown},
        {"Targa by its name", targa, true, PictureKind::Targa},
        {"Targa without its name", targa, false, PictureKind::Unknown},
        {"stray bytes named Targa", std::vector<std::uint8_t>(30, 0x20), true, PictureKind::Unknown},
        {"nothing", {}, true, PictureKind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectPictureKind(c.bytes.data(), c.bytes.size(), c.mayBeTarga), c.kind) << c.what;
}

TEST(PictureDecode, OnlyTheKindsTheEditorReadsReachADecoder) {
    // Formats the library could read are refused unless the editor reads them: their bytes never go
    // to the library's own detection, which tries every decoder it has.
    FreeImage_Initialise(FALSE);
    const PictureLimits limits{64, 64 * 64};
    struct Case {
        FREE_IMAGE_FORMAT format;
        bool mayBeTarga;
        bool decoded;
    };
    const Case cases[] = {{FIF_BMP, false, true},  {FIF_PNG, false, true},    {FIF_GIF, false, true},
                          {FIF_TARGA, true, true}, {FIF_TARGA, false, false}, {FIF_TIFF, false, false},
                          {FIF_PPM, false, false}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = SavedByTheLibrary(c.format);
        ASSERT_FALSE(bytes.empty()) << c.format;
        FIBITMAP* bitmap = DecodePicture(bytes.data(), bytes.size(), c.mayBeTarga, limits);
        EXPECT_EQ(bitmap != nullptr, c.decoded) << c.format;
        if (bitmap) {
            EXPECT_EQ(FreeImage_GetWidth(bitmap), 2u);
            FreeImage_Unload(bitmap);
        }
    }
    // Run-length Targa pixels are unpacked before the library reads them.
    const std::vector<std::uint8_t> packed = SavedByTheLibrary(FIF_TARGA, 40, 3, TARGA_SAVE_RLE);
    ASSERT_EQ(packed[2], 10);
    FIBITMAP* unpacked = DecodePicture(packed.data(), packed.size(), true, limits);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(unpacked), 40u);
    FreeImage_Unload(unpacked);

    const std::vector<std::uint8_t> dds = Dds(2, 2, 16);
    FIBITMAP* bitmap = DecodePicture(dds.data(), dds.size(), false, limits);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(FreeImage_GetHeight(bitmap), 2u);
    FreeImage_Unload(bitmap);

    // Pictures larger than the limits are refused; DDS and GIF, whose decoders allocate the whole picture
    // before reading any pixel, by the size their own header announces. A DDS picture must hold the
    // pixels its header needs.
    std::vector<std::uint8_t> odd = Dds(2, 2, 16);
    odd[88] = 12; // 12 bits per pixel
    const std::vector<std::uint8_t> refused[] = {EncodeBmp(RgbImage(65, 1), 24),
                                                 SavedByTheLibrary(FIF_GIF, 65, 1),
                                                 SavedByTheLibrary(FIF_PNG, 64, 65),
                                                 Dds(65, 1, 65 * 4),
                                                 Dds(2, 2, 15),
                                                 odd};
    for (const std::vector<std::uint8_t>& bytes : refused)
        EXPECT_EQ(DecodePicture(bytes.data(), bytes.size(), false, limits), nullptr) << bytes.size();
    // What a fuzzer found: a DDS header of 256 x 65,551 pixels without them, within the editor's own
    // limits (30 s to decode under the fuzzer).
    const std::vector<std::uint8_t> empty = Dds(256, 65551, 0);
    EXPECT_EQ(DecodePicture(empty.data(), empty.size(), false, {0xFFFFFFFFu, 8192u * 8192u}), nullptr);
}

} // namespace
