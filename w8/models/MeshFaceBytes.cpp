#include "w8/models/MeshFaceBytes.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

using vl::LoadF32;
using vl::LoadU16;
using vl::LoadU32;
using vl::StoreF32;
using vl::StoreU16;
using vl::StoreU32;

W8MeshFace LoadFullFace(const std::uint8_t* p) {
    W8MeshFace f;
    for (int k = 0; k < 3; ++k) {
        f.v[k] = std::int32_t(LoadU32(p + 4 * k));
        f.uv[k] = {LoadF32(p + 12 + 8 * k), LoadF32(p + 16 + 8 * k)};
    }
    f.material = std::int32_t(LoadU32(p + 36));
    f.extra = p[40];
    return f;
}

void StoreFullFace(std::uint8_t* p, const W8MeshFace& f) {
    for (int k = 0; k < 3; ++k) {
        StoreU32(p + 4 * k, std::uint32_t(f.v[k]));
        StoreF32(p + 12 + 8 * k, f.uv[k].x);
        StoreF32(p + 16 + 8 * k, f.uv[k].y);
    }
    StoreU32(p + 36, std::uint32_t(f.material));
    p[40] = 0;
}

W8MeshFace LoadCompactFace(const std::uint8_t* p) {
    W8MeshFace f;
    for (int k = 0; k < 3; ++k) {
        f.v[k] = std::int16_t(LoadU16(p + 2 * k));
        f.uv[k] = {LoadF32(p + 6 + 8 * k), LoadF32(p + 10 + 8 * k)};
    }
    f.material = p[30];
    f.extra = 0;
    return f;
}

void StoreCompactFace(std::uint8_t* p, const W8MeshFace& f) {
    for (int k = 0; k < 3; ++k) {
        StoreU16(p + 2 * k, std::uint16_t(f.v[k]));
        StoreF32(p + 6 + 8 * k, f.uv[k].x);
        StoreF32(p + 10 + 8 * k, f.uv[k].y);
    }
    p[30] = std::uint8_t(f.material);
    p[31] = 0;
    p[32] = 0;
}

void FlipStoredFace(std::uint8_t* p, bool compact) {
    const std::size_t index = compact ? 2 : 4;
    const std::size_t uv = compact ? 6 : 12;
    std::swap_ranges(p, p + index, p + 2 * index);
    std::swap_ranges(p + uv, p + uv + 8, p + uv + 16);
}
