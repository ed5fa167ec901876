#pragma once
// One height-band texturing rule (236 bytes in ".vlti" files): a band of heights and a range of slopes
// that a face must lie in, the material it then gets, and how its texture coordinates are made.
//
//   0 version (2; version 1 stored tiles per edit unit instead of edit units per tile)
//   4 name, 66 UTF-16 units   136 height from, to   144 slope from, to (degrees)   152 material
// 156 method (0 slope-based, 1 up-down transition, 2 floor, 3 wall)   160 u, v shift   168 u, v tiling
// 176 rotation (degrees), its sine and cosine   188 wall u, v (work values)   196 40 reserved bytes
// Heights and tilings are edit units.

#include "platform/Math3D.h"

#include <array>
#include <cstdint>
#include <string>

namespace vl {
class ByteCursor;
class ByteWriter;
} // namespace vl

struct W8TexturingCondition {
    static constexpr std::size_t kSize = 236;
    enum Method : std::int32_t { kSlopeBased, kUpDownTransition, kFloor, kWall };

    std::int32_t nVersion = 2;
    std::array<char16_t, 66> szName{};
    float fHeightFrom = 0, fHeightTo = 0;
    float fSlopeFrom = 0, fSlopeTo = 0;
    std::int32_t nMaterial = 0;
    std::int32_t nMethod = 0;
    float fUShift = 0, fVShift = 0;
    float fUTiling = 0, fVTiling = 0;
    float fRotation = 0, fRotationSin = 0, fRotationCos = 0;
    float fWallU = 0, fWallV = 0;
    std::array<std::uint8_t, 40> reserved{};

    W8TexturingCondition() = default;
    W8TexturingCondition(const std::u16string& name, float heightFrom, float heightTo, float slopeFrom,
                         float slopeTo, std::int32_t material, std::int32_t method, float uShift = 0,
                         float vShift = 0, float uTiling = 1, float vTiling = 1, float rotation = 0);

    std::u16string GetName() const;
    void SetName(const std::u16string& name);
    // Sets the angle with its sine and cosine, which the texture coordinates are turned with.
    void SetRotation(float degrees);

    // Version 2 is taken as it is, version 1 is converted; false for any other version, nothing read.
    bool Read(vl::ByteCursor& cursor);
    void Write(vl::ByteWriter& writer) const;

    float GetAreaInRange(vl::Vec3 p, vl::Vec3 q, vl::Vec3 r) const;
    void GetBandTexCoordV(vl::Vec2& uv, vl::Vec3 position) const;
    void GetPlanarTexCoords(vl::Vec2& uv, vl::Vec3 position) const;
    void RotateShiftTexCoords(vl::Vec2& uv) const;
};
