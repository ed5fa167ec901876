#pragma once
// The parameters of automatic texture-coordinate generation that the terrain-mesh page and the model
// dialogs keep and edit: tiling and shift per axis, the anchor, the general orientation of the faces
// and the texture rotation. The generation itself belongs to the shared geometry code.

#include "platform/Math3D.h"

#include <cstdint>

struct W8TCAutogenInput;

struct W8TCAutogenParams {
    float fUnitScale = 1.0f;
    float fUTiling = 1.0f, fVTiling = 1.0f;
    float fUShift = 0.0f, fVShift = 0.0f;
    std::int32_t nAnchor = 0; // 0 world, 1 this mesh's vertex, 2 another mesh's vertex
    std::int32_t nOrientation =
        2; // 0 south-north wall, 1 west-east wall, 2 ground, 3 a face, 4 another mesh's face
    std::int32_t nRotation = 0; // 0 none, 1 angle, 2 along an edge
    std::int32_t nAnchorVertex = 0, nAnchorMesh = 0, nAnchorMeshVertex = 0;
    std::int32_t nOrientationFace = 0, nOrientationMesh = 0, nOrientationMeshFace = 0;
    float fAngle = 0.0f; // degrees
    std::int32_t nEdgeVertex1 = 0, nEdgeVertex2 = 1;
    std::int32_t bUseAverageGradient = 1;
    float fAppliedRotation = 0.0f; // degrees, written by the generation

    // Runs the generation with these values over the geometry the caller resolved, and keeps the
    // rotation it applied.
    void Generate(const W8TCAutogenInput& input);
};

// The coordinates of a point that become u and v for the wall and ground orientations; 0 otherwise.
float TexProjectionU(std::int32_t orientation, vl::Vec3 p);
float TexProjectionV(std::int32_t orientation, vl::Vec3 p);
