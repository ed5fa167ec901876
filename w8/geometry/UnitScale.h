#pragma once
// The unit rule of the W8 side and the named tolerances of its geometry code. Some entity kinds store
// their coordinates at 500 times the value the user edits; terrain meshes always convert with kind 15.

#include "platform/Math3D.h"
#include "w8/geometry/W8EntityKind.h"

#include <cstdint>

// Stored units per edited unit of the scaled kinds (GetEntityUnitScale of such a kind).
inline constexpr float kStoredScale = 500.0f;

float GetEntityUnitScale(std::uint32_t kind);
float GetEntityUnitScaleInverse(std::uint32_t kind);

void ScalePointToEditUnits(vl::Vec3& point, std::uint32_t kind);
void ScalePointToStoredUnits(vl::Vec3& point, std::uint32_t kind);
void ScalePointsToEditUnits(vl::Vec3* first, vl::Vec3* end, std::uint32_t kind);
void ScalePointsToStoredUnits(vl::Vec3* first, vl::Vec3* end, std::uint32_t kind);

float GeomEpsilon();         // 0.001: welding, matching, cutting (times 500 in stored terrain units)
float GeomEpsilonLarge();    // 0.01: mesh-against-mesh contact (times 500)
float GeomEpsilonMedium();   // 0.005: height-band texturing
float GeomEpsilonSmall();    // 0.0001: colour comparison, near-parallel tests
float UnitLengthTolerance(); // 2^-11 + 2^-21: accepting a direction as unit length

// The vertex merge distance of terrain meshes in stored units (GeomEpsilon x 500 = 0.5).
inline float TerrainMergeTolerance() {
    return GeomEpsilon() * GetEntityUnitScale(kW8KindTerrainMesh);
}
