#include "w8/geometry/VertexGrid.h"

#include <algorithm>
#include <cmath>

bool VertexGrid::CellOf(vl::Vec3 p, std::int64_t c[3]) const {
    const float v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(v[k]))
            return false;
        // Far-away coordinates share the outermost cells; the distance test still decides.
        const double cell = std::floor(double(v[k]) / double(mCell));
        c[k] = std::int64_t(std::clamp(cell, -1.0e6, 1.0e6));
    }
    return true;
}

std::uint64_t VertexGrid::Key(std::int64_t x, std::int64_t y, std::int64_t z) {
    const auto h = [](std::int64_t v) { return std::uint64_t(v + (1 << 21)) & 0x1FFFFF; };
    return (h(x) << 42) | (h(y) << 21) | h(z);
}

void VertexGrid::Insert(vl::Vec3 p, std::int32_t index) {
    std::int64_t c[3];
    if (CellOf(p, c))
        mCells[Key(c[0], c[1], c[2])].push_back(index);
}
