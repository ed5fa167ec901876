#include "w8/geometry/UnitScale.h"

#include <bit>

namespace {

constexpr float kStoredPerEdit = 500.0f;
constexpr float kEditPerStored = 0.002f;

bool IsScaledKind(std::uint32_t kind) {
    switch (kind) {
    case 1:
    case 11:
    case 12:
    case 13:
    case 15:
    case 18:
    case 23:
    case 27:
    case 29:
    case 30:
    case 31:
    case 44:
        return true;
    default:
        return false;
    }
}

void ScaleRange(vl::Vec3* first, vl::Vec3* end, float factor) {
    if (factor == 1.0f)
        return;
    for (vl::Vec3* p = first; p < end; ++p)
        *p *= factor;
}

} // namespace

float GetEntityUnitScale(std::uint32_t kind) {
    return IsScaledKind(kind) ? kStoredPerEdit : 1.0f;
}

float GetEntityUnitScaleInverse(std::uint32_t kind) {
    return IsScaledKind(kind) ? kEditPerStored : 1.0f;
}

void ScalePointToEditUnits(vl::Vec3& point, std::uint32_t kind) {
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
