#pragma once
// Generated figures for terrain meshes: regular prism, pyramid and truncated pyramid around the vertical
// axis, a UV sphere, a box, and a grid surface whose heights come from a height-map picture. Lengths are
// edit units; a tiling is the number of edit units one texture tile covers.

#include "platform/Math3D.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct W8FigureArrays {
    std::vector<vl::Vec3> positions;
    std::vector<vl::Vec2> texCoords;
    std::vector<std::array<std::int32_t, 3>> faceVertices;
    std::vector<std::array<std::int32_t, 3>> faceTexCoords;
};

struct W8GeometricFigure {
    enum Type : std::int32_t { kPrism, kPyramid, kTruncatedPyramid, kSphere, kBox, kSurface };
    enum Method : std::int32_t { kRoof, kCircle };
    static constexpr std::int32_t kMaxSides = 360;

    std::int32_t nType = kPrism;
    float fSphereRadius = 1.0f;
    float fBaseRadius = 1.0f;
    float fTopRadius = 0.5f;
    float fHeight = 2.0f;
    std::int32_t nSides = 10;
    std::int32_t nStacks = 10;
    float fWidth = 2.0f;
    float fDepth = 2.0f;
    float fUTiling = 1.0f;
    float fVTiling = 1.0f;
    std::int32_t nTexturingMethod = kRoof;
    float fBaseSideLength = 1.0f;
    float fTopSideLength = 0.5f;
    std::int32_t bUseSideLength = 1;
    std::wstring strHeightMap;

    // Point, TC and face counts and the first cap TC; all 0 for an unknown type.
    void GetCounts(std::int32_t& points, std::int32_t& texCoords, std::int32_t& firstCapTexCoord,
                   std::int32_t& faces) const;
    // Fills the arrays. False, arrays empty, when the counts give nothing or the side and stack counts are
    // outside what the figure can be built from (1..360, at least 3 sides for the solids).
    bool Generate(W8FigureArrays& out) const;
    // The surface's points and TCs, heights from the height map when it loads.
    void LoadHeightBitmap(W8FigureArrays& out) const;
};

// Reads a picture's red channel, rows top-down. False when the file cannot be loaded.
bool LoadHeightMapRed(const std::wstring& path, std::vector<std::uint8_t>& red, std::int32_t& width,
                      std::int32_t& height);
