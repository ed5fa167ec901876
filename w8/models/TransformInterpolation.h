#pragma once
// In-between frames of a transform track: shift and scale linear, rotation by spherical interpolation of
// normalised quaternions, written back as a normalised axis and an angle.

#include "w8/geometry/W8Transform.h"

#include <vector>

// The count transforms that divide the way from a to b into count + 1 equal steps.
std::vector<W8Transform> InterpolateTransforms(const W8Transform& a, const W8Transform& b, int count);
