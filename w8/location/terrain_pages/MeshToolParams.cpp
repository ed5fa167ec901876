/*
 * Checks a figure before a mesh is built from it and does the arithmetic for its side length and
 * spin button, without keeping state.
 */
#include "w8/location/terrain_pages/MeshToolParams.h"

#include <algorithm>
#include <cmath>

W8FigureCheck CheckGeometricFigure(const W8GeometricFigure& figure) {
    const bool solid = figure.nType != W8GeometricFigure::kBox && figure.nType != W8GeometricFigure::kSurface;
    // The lower bound is tested first, so the modulo never divides by zero.
    if (solid && (figure.nSides < 3 || 360 % figure.nSides != 0 ||
                  (figure.nType == W8GeometricFigure::kSphere && figure.nStacks < 3)))
        return W8FigureCheck::kBadSides;
    std::int32_t points = 0, texCoords = 0, firstCap = 0, faces = 0;
    figure.GetCounts(points, texCoords, firstCap, faces);
    return faces > kMaxTerrainMeshFaces ? W8FigureCheck::kTooManyFaces : W8FigureCheck::kOk;
}

float RadiusFromSideLength(float side, std::int32_t sides) {
    if (sides < 3)
        return side;
    // Law of cosines between two radii: six sides of length 2 give radius 2.
    return std::sqrt(side * side / (2.0f * (1.0f - std::cos(2.0f * 3.14159265f / float(sides)))));
}

std::int32_t SpinFigureSides(std::int32_t type, std::int32_t sides, int direction) {
    const int step = direction < 0 ? -1 : 1;
    if (type == W8GeometricFigure::kSurface)
        return std::clamp(sides + step, 1, 360);
    std::int32_t n = std::clamp(sides + step, 3, 360);
    // Going up from 12, 13 and 14 are passed over and 15 stays.
    while (360 % n != 0 && n > 3 && n < 360)
        n += step;
    return n;
}
