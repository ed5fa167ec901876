/*
 * Files point indices under the grid cell they fall in. CellOf turns a position into three cell
 * numbers, Key packs these into one map key, and InRange unpacks a key again, so both must agree
 * on the bit layout.
 */
#include "w8/geometry/VertexGrid.h"

#include <algorithm>
#include <cmath>

bool VertexGrid::CellOf(vl::Vec3 p, std::int64_t c[3]) const {
    const float v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(v[k]))
            return false;
        // Far-away coordinates share the outermost cells; the distance test still decides.
        const double cell = std::floor(double(v[k]) / double(m_cell));
        // Clamped while still a double, because a value too large for the integer type must not be
        // converted.
        c[k] = std::int64_t(std::clamp(cell, -1.0e6, 1.0e6));
    }
    return true;
}

std::uint64_t VertexGrid::Key(std::int64_t x, std::int64_t y, std::int64_t z) {
    const auto h = [](std::int64_t v) { return std::uint64_t(v + (1 << 21)) & 0x1FFFFF; };
    return (h(x) << 42) | (h(y) << 21) | h(z);
}

bool VertexGrid::InRange(std::uint64_t key, const std::int64_t a[3], const std::int64_t b[3]) {
    for (int k = 0; k < 3; ++k) {
        // Key keeps 21 bits of each coordinate; cells lie within +-1e6, below 2^20.
        auto c = std::int64_t((key >> (42 - 21 * k)) & 0x1FFFFF);
        // Restores the sign: cell -1 is packed as 0x1FFFFF, and subtracting 2^21 gives -1 again.
        if (c >= (1 << 20))
            c -= 1 << 21;
        if (c < a[k] || c > b[k])
            return false;
    }
    return true;
}

void VertexGrid::Insert(vl::Vec3 p, std::int32_t index) {
    std::int64_t c[3];
    if (CellOf(p, c))
        m_cells[Key(c[0], c[1], c[2])].push_back(index);
}
