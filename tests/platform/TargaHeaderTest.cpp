#include "platform/TargaHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> Header(std::uint8_t mapType, std::uint8_t imageType, std::uint8_t pixelBits,
                                 std::uint16_t mapLength = 0, std::uint8_t entryBits = 0,
                                 std::uint8_t idLength = 0) {
    std::vector<std::uint8_t> h(18, 0);
    h[0] = idLength;
    h[1] = mapType;
    h[2] = imageType;
    h[5] = std::uint8_t(mapLength);
    h[6] = std::uint8_t(mapLength >> 8);
    h[7] = entryBits;
    h[12] = 4; // 4 x 2 pixels
    h[14] = 2;
    h[16] = pixelBits;
    return h;
}

// The header with n bytes of picture data behind it.
std::vector<std::uint8_t> WithData(std::vector<std::uint8_t> h, std::size_t n) {
    h.resize(h.size() + n, 0);
    return h;
}

TEST(TargaHeader, OnlyHeadersARealPictureCanHavePass) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool plausible;
    };
    const std::vector<std::uint8_t> mapped = WithData(Header(1, 1, 8, 256, 24), 256 * 3 + 8);
    std::vector<std::uint8_t> zeroWidth = WithData(Header(0, 2, 24), 64);
    zeroWidth[12] = 0;
    // Stray bytes a fuzzer found to crash the image library's decoder: a colour-map type of 0x20.
    const std::vector<std::uint8_t> stray = {0x20, 0x20, 0x0a, 0x20, 0x20, 0x20, 0x61, 0x00, 0x20, 0x01,
                                             0x00, 0x20, 0x01, 0x00, 0x0a, 0x00, 0x20, 0x20, 0x20, 0x20};
    const Case cases[] = {
        {"true colour 24", WithData(Header(0, 2, 24), 8 * 3), true},
        {"true colour 24, pixels cut short", WithData(Header(0, 2, 24), 8 * 3 - 1), false},
        {"run-length true colour 32, one packet", WithData(Header(0, 10, 32), 5), true},
        {"run-length without a whole packet", WithData(Header(0, 10, 32), 4), false},
        {"grey", WithData(Header(0, 3, 8), 8), true},
        {"colour-mapped with its map", mapped, true},
        {"colour-mapped, map cut short", Header(1, 1, 8, 256, 24), false},
        {"colour map entries of 0 bits", Header(1, 1, 8, 4, 0), false},
        {"colour-mapped without a map", Header(0, 1, 8), false},
        {"colour-map type 0x20", stray, false},
        {"no image data", Header(0, 0, 24), false},
        {"image type 4", Header(0, 4, 24), false},
        {"true colour of 7 bits", Header(0, 2, 7), false},
        {"zero width", zeroWidth, false},
        {"identifier past the end", Header(0, 2, 24, 0, 0, 5), false},
        {"shorter than a header", std::vector<std::uint8_t>(17, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vl::IsPlausibleTargaHeader(c.bytes.data(), c.bytes.size()), c.plausible) << c.what;
    EXPECT_FALSE(vl::IsPlausibleTargaHeader(nullptr, 18));
}

// The 4 x 2 header of 16-bit run-length true colour, then the packets.
std::vector<std::uint8_t> Packed(std::vector<std::uint8_t> packets) {
    std::vector<std::uint8_t> bytes = Header(0, 10, 16);
    bytes.insert(bytes.end(), packets.begin(), packets.end());
    return bytes;
}

TEST(TargaHeader, RunLengthPixelsAreUnpackedOnlyWhenThePacketsFitThePicture) {
    // A run of 3 pixels, 4 pixels as they are, one more run: the 8 pixels of the picture.
    const std::vector<std::uint8_t> pixels = {1, 2, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<std::uint8_t> unpacked = Header(0, 2, 16);
    unpacked.insert(unpacked.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(
        vl::UnpackTargaRunLength(Packed({0x82, 1, 2, 0x03, 3, 4, 5, 6, 7, 8, 9, 10, 0x80, 11, 12}).data(),
                                 Packed({0x82, 1, 2, 0x03, 3, 4, 5, 6, 7, 8, 9, 10, 0x80, 11, 12}).size()),
        unpacked);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // What the image library's own unpacking wrote past the picture for: packets beyond the last pixel.
    const Case refused[] = {
        {"a run past the last pixel", Packed({0x81, 1, 2, 0x86, 3, 4, 0x00, 5})},
        {"pixels past the last pixel",
         Packed({0x08, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})},
        {"packets cut short", Packed({0x83, 1, 2, 0x03, 3, 4, 5, 6, 7, 8, 9})},
        {"not run-length packed", unpacked},
    };
    for (const Case& c : refused)
        EXPECT_TRUE(vl::UnpackTargaRunLength(c.bytes.data(), c.bytes.size()).empty()) << c.what;
}

} // namespace

namespace {

// Runs of one pixel and pixels as they are, for each pixel size: grey (1 byte), 16, 24 and 32 bits.
TEST(TargaHeader, RunsOfEachPixelSizeUnpackToThePixelRepeated) {
    struct Case {
        std::uint8_t imageType, pixelBits;
    };
    for (const Case c : {Case{11, 8}, Case{10, 16}, Case{10, 24}, Case{10, 32}}) {
        const std::size_t size = (c.pixelBits + 7u) / 8u;
        std::vector<std::uint8_t> pixel(size), other(size);
        for (std::size_t k = 0; k < size; ++k) {
            pixel[k] = std::uint8_t(10 + k);
            other[k] = std::uint8_t(50 + k);
        }
        // Five copies of pixel, one of other as it is, two more of pixel: the 4 x 2 picture.
        std::vector<std::uint8_t> packed = Header(0, c.imageType, c.pixelBits);
        packed.push_back(0x84);
        packed.insert(packed.end(), pixel.begin(), pixel.end());
        packed.push_back(0x00);
        packed.insert(packed.end(), other.begin(), other.end());
        packed.push_back(0x81);
        packed.insert(packed.end(), pixel.begin(), pixel.end());
        std::vector<std::uint8_t> unpacked = Header(0, std::uint8_t(c.imageType & ~8u), c.pixelBits);
        for (int i = 0; i < 8; ++i) {
            const std::vector<std::uint8_t>& p = i == 5 ? other : pixel;
            unpacked.insert(unpacked.end(), p.begin(), p.end());
        }
        EXPECT_EQ(vl::UnpackTargaRunLength(packed.data(), packed.size()), unpacked) << int(c.pixelBits);
    }
}

} // namespace
