/*
 * Builds 16- and 32-bit values from single bytes with shifts and splits them the same way, so
 * neither the host's byte order nor the alignment of p matters. Floats travel as the 32-bit
 * integer with the same bits. Nothing here checks a length: the caller must provide 2 or 4 bytes
 * at p.
 */
#pragma once
// Little- and big-endian loads and stores over raw bytes. Record accessors and the cursor use these; no
// reader casts a byte pointer to a wider type.

#include <cstdint>
#include <cstring>

namespace vl {

inline std::uint16_t LoadU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadU32(const std::uint8_t* p) {
    // Each byte is widened before its shift, as p[3] << 24 in int could reach the sign bit. Bytes
    // 78 56 34 12 give 0x12345678.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t LoadU16BE(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}
inline std::uint32_t LoadU32BE(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
inline float LoadF32(const std::uint8_t* p) {
    std::uint32_t bits = LoadU32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline void StoreU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void StoreU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}
inline void StoreU16BE(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}
inline void StoreU32BE(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * (3 - i)));
}
inline void StoreF32(std::uint8_t* p, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    StoreU32(p, bits);
}

} // namespace vl
