#pragma once
// The 18-byte header of a Targa picture, checked before the picture goes to the image library. Targa
// files carry no signature, and the library's decoder trusts the header's colour-map and pixel sizes: a
// few stray bytes taken for a Targa header can make it allocate or read far outside the picture. Only
// headers a real Targa file can have pass.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vl {

inline constexpr std::size_t kTargaHeaderSize = 18;

// True when the header is one of the uncompressed or run-length colour-mapped, true-colour or grey
// pictures, its sizes are not zero, its colour-map entries have a real width, and the picture identifier,
// the colour map and the least pixel data its size needs lie inside the size bytes.
bool IsPlausibleTargaHeader(const std::uint8_t* bytes, std::size_t size);

// A run-length packed picture of a plausible header, unpacked here rather than by the image library
// (whose unpacking writes past the picture for packets that run past its last pixel, and reads past its
// buffer for pictures of few bytes): the header with the unpacked image type, the identifier and colour
// map as they were, then every pixel. Empty when the packets need more bytes than the file holds or run
// past the last pixel, and for pictures that are not run-length packed.
std::vector<std::uint8_t> UnpackTargaRunLength(const std::uint8_t* bytes, std::size_t size);

} // namespace vl
