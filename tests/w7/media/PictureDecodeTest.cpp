/*
 * Checks how picture bytes are recognised and which of them are decoded. One test feeds
 * hand-written signatures to DetectPictureKind; the other lets FreeImage save small pictures in
 * several formats and hands the bytes to DecodePicture, together with the limits on size.
 */
#include "w7/media/PictureDecode.h"
#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/BmpFile.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// N counts the literal's closing null, which is left out. Taking the length from the array keeps
// zeros inside the text, as in "II*\0....", where a C string would stop.
template <std::size_t N> std::vector<std::uint8_t> Bytes(const char (&text)[N]) {
    return {text, text + N - 1};
}

// A 2 x 2 true-colour picture saved by the image library in the format asked.
std::vector<std::uint8_t> SavedByTheLibrary(FREE_IMAGE_FORMAT format) {
    FIBITMAP* bitmap = FreeImage_Allocate(2, 2, 24);
    FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
    std::vector<std::uint8_t> bytes;
    BYTE* data = nullptr;
    DWORD size = 0;
    // If saving or acquiring fails, the result stays empty and the caller's assertion reports it.
    if (FreeImage_SaveToMemory(format, bitmap, memory, 0) && FreeImage_AcquireMemory(memory, &data, &size))
        bytes.assign(data, data + size);
    // The acquired data belongs to the memory stream, so it has to be copied before the stream is
    // closed.
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(bitmap);
    return bytes;
}

TEST(PictureDecode, TheKindComesFromTheSignatureAndTargaOnlyFromTheName) {
    // An 18-byte header and four pixels of 3 bytes make 30 bytes. The stray bytes case has the
    // same length, so it must be refused for its content and not for its size.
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
    // The flag only allows Targa and does not force it: GIF 89a with the flag set is still a GIF,
    // and a PNG signature cut short is not taken for a Targa.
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
    // The two Targa rows hold the same kind of file and differ only in the flag. TIFF and PPM are
    // written by the library without trouble, so a null result means DecodePicture refused them.
    const Case cases[] = {{FIF_BMP, false, true},    {FIF_PNG, false, true},   {FIF_TARGA, true, true},
                          {FIF_TARGA, false, false}, {FIF_TIFF, false, false}, {FIF_PPM, false, false}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = SavedByTheLibrary(c.format);
        ASSERT_FALSE(bytes.empty()) << c.format;
        FIBITMAP* bitmap = DecodePicture(bytes.data(), bytes.size(), c.mayBeTarga, limits);
        EXPECT_EQ(bitmap != nullptr, c.decoded) << c.format;
        if (bitmap) {
            EXPECT_EQ(FreeImage_GetWidth(bitmap), 2u);
            // A bitmap returned by DecodePicture is the caller's to unload.
            FreeImage_Unload(bitmap);
        }
    }
    // A picture larger than the limits is refused, whether the header says so or only the pixels do.
    RgbImage wide(65, 1);
    // 65 x 1 is far below 64 * 64 pixels, so it is the width that goes past a limit.
    const std::vector<std::uint8_t> bmp = EncodeBmp(wide, 24);
    EXPECT_EQ(DecodePicture(bmp.data(), bmp.size(), false, limits), nullptr);
}

} // namespace
