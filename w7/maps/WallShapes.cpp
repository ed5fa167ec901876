#include "w7/maps/WallShapes.h"

#include <array>

namespace {

// The sides clockwise from north, so that neighbours are next to each other (and the last meets the first).
std::array<int, 4> Clockwise(const W7MapCellWalls& w) {
    return {w.north, w.east, w.south, w.west};
}

} // namespace

bool IsWallShapeOneSide(const W7MapCellWalls& walls, int a, int b) {
    const std::array<int, 4> s = Clockwise(walls);
    for (int odd = 0; odd < 4; ++odd) {
        bool match = true;
        for (int i = 0; i < 4 && match; ++i)
            match = s[std::size_t(i)] == (i == odd ? a : b);
        if (match)
            return true;
    }
    return false;
}

bool IsWallShapeCorner(const W7MapCellWalls& walls, int a, int b) {
    const std::array<int, 4> s = Clockwise(walls);
    for (int first = 0; first < 4; ++first) {
        int second = (first + 1) % 4;
        bool match = true;
        for (int i = 0; i < 4 && match; ++i)
            match = s[std::size_t(i)] == (i == first || i == second ? a : b);
        if (match)
            return true;
    }
    return false;
}
