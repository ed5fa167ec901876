#pragma once
// The parameter records and checks of the mesh tools' small dialogs: a geometric figure to build a mesh
// from, the carving of one mesh with another, and the editor's face limit they share.

#include "w8/geometry/W8GeometricFigure.h"

#include <cstdint>

// The editor keeps no mesh of more faces (string 1313 says so); the game itself takes 10000.
constexpr std::int32_t kMaxTerrainMeshFaces = 30000;

// What is wrong with a figure, in the order the dialog checks it.
enum class W8FigureCheck { kOk, kBadSides, kTooManyFaces };

// Sides (and for a sphere stacks) must be 3 or more and divide 360 for every type but box and surface;
// then the figure's face count must not pass the limit.
W8FigureCheck CheckGeometricFigure(const W8GeometricFigure& figure);
// The circumradius of a regular polygon of the given sides and side length.
float RadiusFromSideLength(float side, std::int32_t sides);
// The sides count after one spin click: a surface steps plainly within 1..360; the other types step on
// in the click's direction until the count divides 360, within 3..360.
std::int32_t SpinFigureSides(std::int32_t type, std::int32_t sides, int direction);

// The six remembered values of a carve, in their order, with the starting values.
struct W8CarvingParams {
    std::int32_t nCarvingMesh = 0;
    std::int32_t bKeepTargetInside = 0;
    std::int32_t bMutual = 1;
    std::int32_t bKeepCarvingInside = 1;
    std::int32_t bTargetTexture = 1;
    std::int32_t bReduce = 1;
};

// A carving mesh is another mesh of the location.
inline bool IsValidCarvingMesh(std::int32_t carving, std::int32_t target, std::int32_t meshCount) {
    return carving >= 0 && carving < meshCount && carving != target;
}
