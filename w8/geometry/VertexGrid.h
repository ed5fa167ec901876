#pragma once
// A uniform grid over points for finding close neighbours: the cell side is the search radius, so every
// point within the radius lies in one of the 27 cells around the query. Non-finite points are not
// stored and find nothing (their distances compare false anyway). With a larger cell side it also finds
// the points in a box.

#include "platform/Math3D.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

class VertexGrid {
public:
    explicit VertexGrid(float radius) : m_cell(radius > 0 ? radius : 1.0f) {}

    void Insert(vl::Vec3 p, std::int32_t index);
    // Calls visit(index) for every stored point in the cells around p (a superset of those in range).
    template <class Visit> void ForNear(vl::Vec3 p, Visit visit) const {
        std::int64_t c[3];
        if (!CellOf(p, c))
            return;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = m_cells.find(Key(c[0] + dx, c[1] + dy, c[2] + dz));
                    if (it == m_cells.end())
                        continue;
                    for (std::int32_t i : it->second)
                        visit(i);
                }
    }

    // Calls visit(index) for every stored point in the cells the box lo..hi touches (a superset of those
    // inside it), in no particular order. A box wider than the occupied cells looks at every point once.
    template <class Visit> void ForBox(vl::Vec3 lo, vl::Vec3 hi, Visit visit) const {
        std::int64_t a[3], b[3];
        if (!CellOf(lo, a) || !CellOf(hi, b))
            return;
        double cells = 1;
        for (int k = 0; k < 3; ++k)
            cells *= double(std::max<std::int64_t>(b[k] - a[k] + 1, 0));
        if (cells > double(m_cells.size())) {
            for (const auto& [key, points] : m_cells)
                if (InRange(key, a, b))
                    for (std::int32_t i : points)
                        visit(i);
            return;
        }
        for (std::int64_t x = a[0]; x <= b[0]; ++x)
            for (std::int64_t y = a[1]; y <= b[1]; ++y)
                for (std::int64_t z = a[2]; z <= b[2]; ++z) {
                    auto it = m_cells.find(Key(x, y, z));
                    if (it == m_cells.end())
                        continue;
                    for (std::int32_t i : it->second)
                        visit(i);
                }
    }

private:
    static bool InRange(std::uint64_t key, const std::int64_t a[3], const std::int64_t b[3]);
    bool CellOf(vl::Vec3 p, std::int64_t c[3]) const;
    static std::uint64_t Key(std::int64_t x, std::int64_t y, std::int64_t z);

    float m_cell;
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> m_cells;
};
