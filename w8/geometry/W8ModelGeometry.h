#pragma once
// The neutral model geometry between the 3D file formats and the W8 formats, as far as the level mesh
// and the face-count reducer use it: frames of vertex positions, an optional material per vertex, and
// faces with their own texture coordinates per corner.

#include "platform/Math3D.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class BitArray;

// A model face (41 bytes in the files): three vertex indices, one (u, v) per corner, a material, and one
// byte the geometry code does not interpret.
struct W8MeshFace {
    std::array<std::int32_t, 3> v{};
    std::array<vl::Vec2, 3> uv{};
    std::int32_t material = 0;
    std::uint8_t extra = 0;
};

struct W8ModelGeometry {
    using ProgressCallback = void (*)(float percent, void* user);

    std::int32_t nVertexCount = 0; // V, vertices per frame
    std::int32_t nFrameCount = 1;
    std::vector<vl::Vec3> positions;           // frame after frame, nFrameCount x V
    std::vector<std::int32_t> vertexMaterials; // empty, or one per vertex
    std::int32_t nMaterial = -1;
    std::vector<W8MeshFace> faces;
    ProgressCallback progress = nullptr;
    void* progressUser = nullptr;
    float fProgress = 0;

    void Clear();
    // One frame of the given points.
    void SetPoints(const vl::Vec3* first, const vl::Vec3* end);
    void SetVertexMaterials(const std::int32_t* first, const std::int32_t* end);
    // Gives back-to-back faces (normals opposed within 10 degrees) vertices of their own. True when V grew.
    bool SeparateOpposedFaces();
    // Keeps the live faces; rewrite, when given, is called on each kept face with its index before.
    void RemoveDeadFaces(const BitArray& alive,
                         const std::function<void(std::size_t, W8MeshFace&)>& rewrite = nullptr);
    // Keeps the live vertices, their points read from positions when given (frame after frame, as this
    // geometry's own), else from its own.
    void RemoveDeadVertices(const BitArray& alive, const vl::Vec3* positions = nullptr);
};
