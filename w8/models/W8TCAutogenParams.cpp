/*
 * Hands the kept tiling, shift and rotation values to a generator that lives for one run, and
 * picks by orientation which coordinates of a point serve as u and v.
 */
#include "w8/models/W8TCAutogenParams.h"

#include "w8/geometry/W8TCAutogenGenerator.h"

void W8TCAutogenParams::Generate(const W8TCAutogenInput& input) {
    W8TCAutogenGenerator generator;
    generator.fTileUnit = fUnitScale;
    generator.fUTiling = fUTiling;
    generator.fVTiling = fVTiling;
    generator.fUShift = fUShift;
    generator.fVShift = fVShift;
    generator.nRotationKind = nRotation;
    generator.fRotationAngle = fAngle;
    generator.bUseAverageGradient = bUseAverageGradient;
    generator.GenerateTexCoords(input);
    fAppliedRotation = generator.fAppliedRotation;
}

// Orientations 3 and 4 fall to the default and yield 0. For the point (3, 5, 7), orientation 0
// gives u = 7 and v = 5.
float TexProjectionU(std::int32_t orientation, vl::Vec3 p) {
    switch (orientation) {
    case 0:
        return p.z;
    case 1:
        return p.x;
    case 2:
        return p.x;
    default:
        return 0.0f;
    }
}

float TexProjectionV(std::int32_t orientation, vl::Vec3 p) {
    switch (orientation) {
    case 0:
        return p.y;
    case 1:
        return p.y;
    case 2:
        return p.z;
    default:
        return 0.0f;
    }
}
