#pragma once
// Compass texts of directions, as the 3D window's title and the location pages show them:
// "NORTH-EAST (+18), Pitch 0". +x is east, +z north, +y up.

#include "platform/Math3D.h"

#include <string>

std::wstring DirectionToFacingText(vl::Vec3 direction);
// The direction turned by the axis-angle rotation first.
std::wstring DirectionToYawPitch(vl::Vec3 axis, float angle, vl::Vec3 direction);
