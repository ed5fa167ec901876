#pragma once
// Pictures for the render tests.

#include "tests/fixtures/ByteBuilder.h"

#include <cstdint>
#include <vector>

namespace fixtures {

// An uncompressed Targa picture, rows from the bottom, one colour (and alpha when bpp is 32).
inline std::vector<std::uint8_t> Tga(int w, int h, int bpp, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                     std::uint8_t a = 255) {
    ByteBuilder t;
    t.u8(0).u8(0).u8(2).u16(0).u16(0).u8(0).u16(0).u16(0).u16(std::uint16_t(w)).u16(std::uint16_t(h));
    t.u8(std::uint8_t(bpp)).u8(bpp == 32 ? 8 : 0);
    for (int i = 0; i < w * h; ++i) {
        t.u8(b).u8(g).u8(r);
        if (bpp == 32)
            t.u8(a);
    }
    return t.take();
}

} // namespace fixtures
