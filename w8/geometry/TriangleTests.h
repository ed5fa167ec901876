#pragma once
// Stateless triangle and plane tests on 12-byte points and (a, b, c, d) planes, single precision.

#include "platform/Math3D.h"

// Interval test of two triangles. 0: they intersect (touching within the tolerance counts); -1/+1: the
// second triangle lies wholly behind/in front of the first's plane; -2/+2: the first wholly behind/in
// front of the second's plane; 3: the intervals on the intersection line are apart; 4: coplanar and apart.
int TriangleTriangleIntersect(vl::Vec3 v0, vl::Vec3 v1, vl::Vec3 v2, vl::Vec3 u0, vl::Vec3 u1, vl::Vec3 u2,
                              float tolerance);
// Moller-Trumbore; mode 0 both sides, > 0 front faces only, < 0 back faces only. The distance is written
// for every ray that is not rejected; the result is true only for hits at distance >= 0.
bool RayTriangleIntersect(vl::Vec3 origin, vl::Vec3 direction, vl::Vec3 v0, vl::Vec3 v1, vl::Vec3 v2,
                          int mode, float& distance);
// 1 when all corners are on or in front of the plane, -1 when all on or behind, else 0.
int ClassifyTriangleAgainstPlane(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, const vl::Plane& plane, float tolerance);
// Result 1 with a code 4..15 is a real cut (the cut points in out); other results only report contact.
int SplitTriangleByPlane(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, const vl::Plane& plane, float tolerance,
                         vl::Vec3 out[3], int& code);
// Linear interpolation (and extrapolation) of texture coordinates over the triangle's plane.
vl::Vec2 TexCoordAtPoint(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, vl::Vec2 uvA, vl::Vec2 uvB, vl::Vec2 uvC,
                         vl::Vec3 p);
// The same with the triangle's normal (b - a) x (c - a) given, of any length.
vl::Vec2 TexCoordAtPoint(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, vl::Vec2 uvA, vl::Vec2 uvB, vl::Vec2 uvC,
                         vl::Vec3 p, vl::Vec3 n);
bool IntersectLinePlane(vl::Vec3 p, vl::Vec3 d, vl::Vec3 n, float planeD, vl::Vec3& out);
vl::Vec3 ClosestPointOnLine(vl::Vec3& out, vl::Vec3 p1, vl::Vec3 d1, vl::Vec3 p2, vl::Vec3 d2);
bool IsPointInsidePlanes(vl::Vec3 p, const vl::Plane planes[6], float tolerance);
// Tests the triangle against one triangle of each side face of a selection volume (corners 0..7).
bool TriangleCrossesFrustumSides(vl::Vec3 v0, vl::Vec3 v1, vl::Vec3 v2, const vl::Vec3 corners[8],
                                 float tolerance);
