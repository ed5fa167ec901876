#pragma once
// Planar texture-coordinate generation for selected faces ("TCs Generation Parameters"): the faces are
// projected onto an orientation plane, U and V run along two perpendicular directions of that plane from
// an anchor, one tile covers a given number of edit units, and the result can be turned and shifted.
// The dialogs keep their parameters in the model code's W8TCAutogenParams and hand the values that the
// generation reads to this generator.

#include "platform/Math3D.h"

#include <cstdint>
#include <utility>
#include <vector>

// The geometry the caller resolves from the dialog's choices.
struct W8TCAutogenInput {
    const vl::Plane* plane = nullptr; // unit normal (a, b, c)
    vl::Vec3 anchor;
    vl::Vec3 uFrom, uTo;               // U runs from the projection of uFrom to that of uTo
    vl::Vec3 edgeFirst, edgeSecond;    // for the rotation along an edge
    std::vector<vl::Plane> facePlanes; // of the selected faces; only the normals are used
    std::vector<std::pair<const vl::Vec3*, vl::Vec2*>> targets;
};

struct W8TCAutogenGenerator {
    enum RotationKind : std::int32_t { kNoRotation, kAngle, kAlongEdge };

    float fTileUnit = 1.0f;
    float fUTiling = 1.0f;
    float fVTiling = 1.0f;
    float fUShift = 0;
    float fVShift = 0;
    std::int32_t nRotationKind = kNoRotation;
    float fRotationAngle = 0;
    std::int32_t bUseAverageGradient = 1;
    float fAppliedRotation = 0; // written: the rotation (degrees) the last generation used

    void GenerateTexCoords(const W8TCAutogenInput& input);
};
