/*
 * Converts points between stored and edited units, and supplies the fixed tolerances of the
 * geometry code. One switch over the entity kind decides whether a point is scaled at all; the
 * public functions turn that answer into a factor and hand it to a shared range loop. Nothing here
 * keeps state.
 */
#include "w8/geometry/UnitScale.h"

#include "app/EntityKinds.h"

#include <bit>

namespace {

// The inverse of kStoredScale, 1 / 500, so the two must change together: a stored 250 becomes 0.5,
// and 0.5 goes back to 250.
constexpr float kEditPerStored = 0.002f;

bool IsScaledKind(std::uint32_t kind) {
    switch (kind) {
    case kEntityItem:
    case kW8KindLocationMonster:
    case kW8KindMonsterGroup:
    case kW8KindMonsterGenerator:
    case kW8KindTerrainMesh:
    case kW8KindPhysicalWalls:
    case kW8KindCube:
    case kW8KindWayPoint:
    case kW8KindWorldBox:
    case kW8KindPathNode:
    case 31: // a kind without a name of its own
    case kW8KindMonsterModel:
        return true;
    default:
        return false;
    }
}

void ScaleRange(vl::Vec3* first, vl::Vec3* end, float factor) {
    // Kinds without scaling get exactly 1, so their points are not written at all.
    if (factor == 1.0f)
        return;
    for (vl::Vec3* p = first; p < end; ++p)
        *p *= factor;
}

} // namespace

float GetEntityUnitScale(std::uint32_t kind) {
    return IsScaledKind(kind) ? kStoredScale : 1.0f;
}

float GetEntityUnitScaleInverse(std::uint32_t kind) {
    return IsScaledKind(kind) ? kEditPerStored : 1.0f;
}

void ScalePointToEditUnits(vl::Vec3& point, std::uint32_t kind) {
    // A single point is passed as a range of one, with the end just past it.
    ScaleRange(&point, &point + 1, GetEntityUnitScaleInverse(kind));
}

void ScalePointToStoredUnits(vl::Vec3& point, std::uint32_t kind) {
    ScaleRange(&point, &point + 1, GetEntityUnitScale(kind));
}

void ScalePointsToEditUnits(vl::Vec3* first, vl::Vec3* end, std::uint32_t kind) {
    ScaleRange(first, end, GetEntityUnitScaleInverse(kind));
}

void ScalePointsToStoredUnits(vl::Vec3* first, vl::Vec3* end, std::uint32_t kind) {
    ScaleRange(first, end, GetEntityUnitScale(kind));
}

float GeomEpsilon() {
    return 0.001f;
}
float GeomEpsilonLarge() {
    return 0.01f;
}
float GeomEpsilonMedium() {
    return 0.005f;
}
float GeomEpsilonSmall() {
    return 0.0001f;
}
float UnitLengthTolerance() {
    return std::bit_cast<float>(0x3A002000u);
}
