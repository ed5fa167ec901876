#pragma once
// Vector and rotation helpers of the W8 geometry code. Vectors are three single-precision floats, angles
// radians unless said otherwise.

#include "platform/Math3D.h"

#include <array>
#include <cstdint>
#include <vector>

// angle = acos(a . b) of the normalised vectors, clamped; axis = normalised a x b (zero when parallel).
void AxisAngleBetweenVectors(vl::Vec3 a, vl::Vec3 b, vl::Vec3& axis, float& angle);
// The rotation (axis, angle) followed by (axis2, angle2), written back as a normalised axis and an angle.
void ComposeAxisAngleRotation(vl::Vec3& axis, float& angle, vl::Vec3 axis2, float angle2);
void RotateVectorAxisAngle(vl::Vec3 axis, float angle, vl::Vec3& v);
// The rotation taking from onto to, about centre.
vl::Matrix RotationBetweenVectors(vl::Vec3 from, vl::Vec3 to, vl::Vec3 centre);
vl::Vec3 TrianglePlaneNormal(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2);
// Heron's formula: the area, or the squared area when area is false.
float TriangleArea(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, bool area = true);
// The unit normal's dot product with the up axis (its absolute value when absolute is set).
float FaceSlope(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, bool absolute);
// The point of the line PQ at height h.
vl::Vec3 PointAtHeight(vl::Vec3 p, vl::Vec3 q, float h);
// Whether Q lies on the segment AB within the tolerance and away from both ends; fraction = |AQ| / |AB|.
bool PointOnSegment(vl::Vec3 a, vl::Vec3 b, vl::Vec3 q, float tolerance, float& fraction);
float RadiansToDegrees(float angle);
float PointDistance(vl::Vec3 p, vl::Vec3 q);
// Sorts the list, then appends in ascending order every face that shares an edge, running the other way,
// with a listed face.
void AddEdgeNeighbourFaces(std::vector<std::int32_t>& faces,
                           const std::vector<std::array<std::int32_t, 3>>& triples);
