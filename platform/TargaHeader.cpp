#include "platform/TargaHeader.h"

#include "platform/ByteOrder.h"

#include <initializer_list>

namespace vl {

namespace {
// Header fields by offset.
constexpr std::size_t kIdLength = 0, kColorMapType = 1, kImageType = 2, kMapLength = 5, kMapEntryBits = 7,
                      kWidth = 12, kHeight = 14, kPixelBits = 16;

bool OneOf(unsigned value, std::initializer_list<unsigned> allowed) {
    for (unsigned a : allowed)
        if (value == a)
            return true;
    return false;
}
} // namespace

bool IsPlausibleTargaHeader(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < kTargaHeaderSize)
        return false;
    const unsigned mapType = bytes[kColorMapType];
    const unsigned imageType = bytes[kImageType];
    const unsigned pixelBits = bytes[kPixelBits];
    if (mapType > 1 || LoadU16(bytes + kWidth) == 0 || LoadU16(bytes + kHeight) == 0)
        return false;
    switch (imageType & ~8u) { // bit 3 marks run-length packing
    case 1:                    // colour-mapped
        if (mapType != 1 || !OneOf(pixelBits, {8, 16}))
            return false;
        break;
    case 2: // true colour
        if (!OneOf(pixelBits, {15, 16, 24, 32}))
            return false;
        break;
    case 3: // grey
        if (!OneOf(pixelBits, {8, 16}))
            return false;
        break;
    default:
        return false;
    }
    std::size_t mapBytes = 0;
    if (mapType == 1) {
        const unsigned entryBits = bytes[kMapEntryBits];
        if (!OneOf(entryBits, {15, 16, 24, 32}) || LoadU16(bytes + kMapLength) == 0)
            return false;
        mapBytes = std::size_t(LoadU16(bytes + kMapLength)) * ((entryBits + 7) / 8);
    }
    const std::size_t pixelStart = kTargaHeaderSize + bytes[kIdLength] + mapBytes;
    if (pixelStart > size)
        return false;
    // The pixels must be able to lie in the rest of the file: a few bytes that announce a huge picture
    // would otherwise have the library allocate and fill all of it. Run-length data holds at most 128
    // pixels per packet, each packet a count byte and at least one pixel.
    const std::size_t pixels = std::size_t(LoadU16(bytes + kWidth)) * LoadU16(bytes + kHeight);
    const std::size_t pixelBytes = (pixelBits + 7) / 8;
    const std::size_t least =
        (imageType & 8u) ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    return least <= size - pixelStart;
}

} // namespace vl
