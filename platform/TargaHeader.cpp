#include "platform/TargaHeader.h"

#include "platform/ByteOrder.h"

#include <cstring>
#include <initializer_list>

namespace vl {

namespace {
// Header fields by offset.
constexpr unsigned kRunLength = 8; // image type bit of run-length packing
constexpr std::size_t kIdLength = 0, kColorMapType = 1, kImageType = 2, kMapLength = 5, kMapEntryBits = 7,
                      kWidth = 12, kHeight = 14, kPixelBits = 16;

bool OneOf(unsigned value, std::initializer_list<unsigned> allowed) {
    for (unsigned a : allowed)
        if (value == a)
            return true;
    return false;
}
// Where the pixels start: behind the header, the identifier and the colour map.
std::size_t PixelStart(const std::uint8_t* bytes) {
    const std::size_t mapBytes = bytes[kColorMapType] == 1 ? std::size_t(LoadU16(bytes + kMapLength)) *
                                                                 ((bytes[kMapEntryBits] + 7u) / 8u)
                                                           : 0;
    return kTargaHeaderSize + bytes[kIdLength] + mapBytes;
}

// count copies of one pixel of a fixed size: copies of a known size are plain moves, where a copy of a size
// known only at run time is a library call for every pixel.
template <std::size_t N> void RepeatPixelOf(std::uint8_t* out, const std::uint8_t* pixel, std::size_t count) {
    std::uint8_t value[N];
    std::memcpy(value, pixel, N);
    for (std::size_t k = 0; k < count; ++k, out += N)
        std::memcpy(out, value, N);
}

void RepeatPixel(std::uint8_t* out, const std::uint8_t* pixel, std::size_t pixelBytes, std::size_t count) {
    switch (pixelBytes) {
    case 1:
        std::memset(out, pixel[0], count);
        break;
    case 2:
        RepeatPixelOf<2>(out, pixel, count);
        break;
    case 3:
        RepeatPixelOf<3>(out, pixel, count);
        break;
    case 4:
        RepeatPixelOf<4>(out, pixel, count);
        break;
    default:
        for (std::size_t k = 0; k < count; ++k)
            std::memcpy(out + k * pixelBytes, pixel, pixelBytes);
        break;
    }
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
    if (mapType == 1 && (!OneOf(bytes[kMapEntryBits], {15, 16, 24, 32}) || LoadU16(bytes + kMapLength) == 0))
        return false;
    const std::size_t pixelStart = PixelStart(bytes);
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

std::vector<std::uint8_t> UnpackTargaRunLength(const std::uint8_t* bytes, std::size_t size) {
    if (!IsPlausibleTargaHeader(bytes, size) || !(bytes[kImageType] & kRunLength))
        return {};
    const std::size_t start = PixelStart(bytes);
    const std::size_t pixelBytes = (bytes[kPixelBits] + 7u) / 8u;
    const std::size_t pixels = std::size_t(LoadU16(bytes + kWidth)) * LoadU16(bytes + kHeight);
    std::vector<std::uint8_t> out(start + pixels * pixelBytes);
    std::memcpy(out.data(), bytes, start);
    out[kImageType] = std::uint8_t(bytes[kImageType] & ~kRunLength);
    std::uint8_t* pixel = out.data() + start;
    std::size_t at = start, done = 0;
    while (done < pixels) {
        // A packet: a count byte (bit 7: one pixel repeated, else that many pixels as they are).
        if (at >= size)
            return {};
        const std::uint8_t head = bytes[at++];
        const std::size_t count = (head & 0x7Fu) + 1u;
        const std::size_t stored = (head & 0x80u) ? pixelBytes : count * pixelBytes;
        if (count > pixels - done || stored > size - at)
            return {};
        if (head & 0x80u) {
            RepeatPixel(pixel, bytes + at, pixelBytes, count);
            pixel += count * pixelBytes;
        } else {
            std::memcpy(pixel, bytes + at, stored);
            pixel += stored;
        }
        at += stored;
        done += count;
    }
    return out;
}

} // namespace vl
