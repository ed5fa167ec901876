/*
 * Checks the triangle, ray, plane and line routines against small cases whose answers can be
 * worked out by hand. Much of the geometry sits on or around the plane y = 0, where a point's
 * height is its signed distance from the plane. The routines return a code or a bool and hand
 * further results back through reference arguments, so the tests check both, including that some
 * refused calls leave the output alone. Each test builds its own data, so the order in which they
 * run does not matter.
 */
#include "GeomTestUtil.h"

#include "w8/geometry/TriangleTests.h"

#include <gtest/gtest.h>

using geomtest::Near;

// The code names the test that separated the triangles: 1 or -1 when the second lies wholly above
// or below the first's plane, plus or minus 2 for the same with the roles swapped, 3 when both
// planes are crossed but the triangles miss, 4 when they are coplanar and apart. Code 0 means they
// meet.
TEST(TriangleTests, TriangleTriangleCodes) {
    const vl::Vec3 a0{0, 0, 0}, a1{0, 0, 10}, a2{10, 0, 0}; // normal +y
    struct Case {
        const char* what;
        vl::Vec3 u0, u1, u2;
        float tolerance;
        int code;
    } cases[] = {
        {"shares an edge", {0, 0, 0}, {0, 5, 10}, {0, 5, 0}, 0.01f, 0},
        {"floats above", {0, 1, 0}, {0, 1, 5}, {5, 1, 0}, 0.5f, 1},
        {"floats below", {0, -1, 0}, {5, -1, 0}, {0, -1, 5}, 0.5f, -1},
        {"within the tolerance touches", {0, 0.4f, 0}, {0, 0.4f, 5}, {5, 0.4f, 0}, 0.5f, 0},
        {"pierces", {2, -5, 2}, {2, 5, 2}, {3, 5, 3}, 0.01f, 0},
        {"crosses the plane elsewhere", {20, -5, 20}, {20, 5, 20}, {21, 5, 21}, 0.01f, 3},
        {"coplanar apart", {20, 0, 20}, {20, 0, 25}, {25, 0, 20}, 0.01f, 4},
        {"coplanar overlapping", {1, 0, 1}, {1, 0, 30}, {30, 0, 1}, 0.01f, 0},
    };
    // With a tolerance of 0.5 a triangle at height 1 is separate (code 1), but one at 0.4 counts
    // as lying in the plane, overlaps there and gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(TriangleTriangleIntersect(a0, a1, a2, c.u0, c.u1, c.u2, c.tolerance), c.code) << c.what;
    // The first triangle wholly on one side of the second's plane (whose own plane the second crosses).
    EXPECT_EQ(std::abs(TriangleTriangleIntersect({0, 5, 0}, {0, 6, 5}, {5, 6, 0}, {-50, 0, -50}, {-50, 0, 50},
                                                 {50, 0, 0}, 0.01f)),
              2);
    // The same two triangles in the opposite order: now the second is the one wholly on one side,
    // so the code is 1 instead of 2. The absolute value leaves the sign open, as it depends on the
    // winding.
    EXPECT_EQ(std::abs(TriangleTriangleIntersect({-50, 0, -50}, {-50, 0, 50}, {50, 0, 0}, {0, 5, 0},
                                                 {0, 6, 5}, {5, 6, 0}, 0.01f)),
              1);
    // The first triangle's plane is y = 1 + x + z. The point (-5, 0, -5) is above it and the other
    // two are below, so only the second triangle's plane can separate them.
    EXPECT_EQ(std::abs(TriangleTriangleIntersect({0, 1, 0}, {0, 2, 1}, {1, 2, 0}, {-5, 0, -5}, {-5, 0, 5},
                                                 {5, 0, 0}, 0.01f)),
              2);
}

TEST(TriangleTests, RayTriangleModes) {
    const vl::Vec3 v0{0, 0, 0}, v1{0, 0, 1}, v2{1, 0, 0}; // front face seen from +y
    // A marker value that no ray here produces, so a write by a rejected ray would show.
    float d = -7;
    EXPECT_FALSE(RayTriangleIntersect({0.2f, 1, 0.2f}, {1, 0, 0}, v0, v1, v2, 0, d)); // parallel
    EXPECT_FALSE(RayTriangleIntersect({0.2f, 1, 0.2f}, {1, 0, 0}, v0, v1, v2, 1, d));
    EXPECT_FALSE(RayTriangleIntersect({0.2f, 1, 0.2f}, {1, 0, 0}, v0, v1, v2, -1, d));
    EXPECT_EQ(d, -7); // rejected rays write nothing
    // The mode before the distance selects the faces that count: 1 for front, -1 for back, 0 for
    // both.
    EXPECT_TRUE(RayTriangleIntersect({0.2f, 1, 0.2f}, {0, -1, 0}, v0, v1, v2, 1, d));
    EXPECT_FLOAT_EQ(d, 1);
    // From below: only the back-face and two-sided modes hit.
    EXPECT_FALSE(RayTriangleIntersect({0.2f, -2, 0.2f}, {0, 1, 0}, v0, v1, v2, 1, d));
    EXPECT_TRUE(RayTriangleIntersect({0.2f, -2, 0.2f}, {0, 1, 0}, v0, v1, v2, -1, d));
    EXPECT_TRUE(RayTriangleIntersect({0.2f, -2, 0.2f}, {0, 1, 0}, v0, v1, v2, 0, d));
    // Behind the origin: the distance is written but does not count.
    EXPECT_FALSE(RayTriangleIntersect({0.2f, -2, 0.2f}, {0, -1, 0}, v0, v1, v2, 0, d));
    EXPECT_FLOAT_EQ(d, -2);
}

// The result tells how the plane meets the triangle: 0 not at all, 1 along a segment, 2 at a
// single vertex, 3 when it contains the triangle. The code tells how to cut it: 0 and 2 leave it
// whole below or above, 4 to 9 have one vertex alone on its side, and 10 to 15 have one vertex on
// the plane and the opposite edge cut.
TEST(TriangleTests, SplitTriangleByPlaneCodeTable) {
    const vl::Plane plane{0, 1, 0, 0};
    // The height comes first and x second, so the signs in the table are directly the sides of A,
    // B and C.
    auto at = [](float y, float x) { return vl::Vec3{x, y, 0}; };
    struct Case {
        float a, b, c;
        int result, code;
    } cases[] = {
        {1, 2, 3, 0, 2},   {-1, -2, -3, 0, 0}, {0, 1, 2, 2, 2},   {0, -1, -2, 2, 0}, {0, 0, 1, 1, 2},
        {0, 0, 0, 3, 2},   {1, 1, -1, 1, 4},   {-1, -1, 1, 1, 5}, {1, -1, 1, 1, 6},  {-1, 1, -1, 1, 7},
        {1, -1, -1, 1, 8}, {-1, 1, 1, 1, 9},   {0, 1, -1, 1, 10}, {0, -1, 1, 1, 11}, {1, 0, -1, 1, 12},
        {-1, 0, 1, 1, 13}, {1, -1, 0, 1, 14},  {-1, 1, 0, 1, 15},
    };
    for (const auto& c : cases) {
        vl::Vec3 out[3];
        // Reset for each case, so a code left over from the previous one cannot pass.
        int code = -1;
        EXPECT_EQ(SplitTriangleByPlane(at(c.a, 0), at(c.b, 1), at(c.c, 2), plane, 0.001f, out, code),
                  c.result)
            << c.a << c.b << c.c;
        EXPECT_EQ(code, c.code) << c.a << c.b << c.c;
        if (c.code >= 4) { // every cut point lies in the plane
            EXPECT_NEAR(out[0].y, 0, 1e-6f);
            EXPECT_NEAR(out[1].y, 0, 1e-6f);
        }
    }
    vl::Vec3 out[3];
    int code;
    // The edge from (1, 1) to (2, -1) meets y = 0 halfway, at x = 1.5.
    SplitTriangleByPlane(at(0, 0), at(1, 1), at(-1, 2), plane, 0.001f, out, code);
    EXPECT_TRUE(Near(out[0], {1.5f, 0, 0}));
    EXPECT_TRUE(Near(out[1], {0, 0, 0})); // the on-plane vertex comes second
    // Vertices on the plane take the side of the others; with all three on it the answer is 1, in
    // line with code 2 for the all-zero row above.
    EXPECT_EQ(ClassifyTriangleAgainstPlane(at(0, 0), at(0, 1), at(0, 2), plane, 0.001f), 1);
    EXPECT_EQ(ClassifyTriangleAgainstPlane(at(0, 0), at(-1, 1), at(0, 2), plane, 0.001f), -1);
    EXPECT_EQ(ClassifyTriangleAgainstPlane(at(1, 0), at(-1, 1), at(0, 2), plane, 0.001f), 0);
}

// With these corner coordinates, u is the weight of b and v the weight of c, so the midpoint of b
// and c must give (0.5, 0.5).
TEST(TriangleTests, TexCoordAtPointInterpolatesOnThePlane) {
    const vl::Vec3 a{0, 0, 0}, b{4, 1, 0}, c{0, 2, 4};
    const vl::Vec2 ua{0, 0}, ub{1, 0}, uc{0, 1};
    EXPECT_EQ(TexCoordAtPoint(a, b, c, ua, ub, uc, a), ua);
    EXPECT_EQ(TexCoordAtPoint(a, b, c, ua, ub, uc, c), uc);
    const vl::Vec2 mid = TexCoordAtPoint(a, b, c, ua, ub, uc, (b + c) * 0.5f);
    EXPECT_NEAR(mid.x, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.y, 0.5f, 1e-5f);
    // A degenerate triangle falls back to the distance-weighted mean.
    const vl::Vec2 w = TexCoordAtPoint(a, a, a, {0, 0}, {3, 3}, {6, 6}, {1, 0, 0});
    EXPECT_NEAR(w.x, 3, 1e-5f);
    // A point off the plane is taken along the normal, whatever its given length; so is one outside the
    // triangle (extrapolated).
    const vl::Vec3 n = vl::Vec3Cross(b - a, c - a);
    // Both points are off the plane. The first projects inside the triangle, the second outside,
    // with a weight for b of about -0.76.
    for (const vl::Vec3 p : {vl::Vec3{1, 1, 1}, vl::Vec3{-3, 2, 6}}) {
        const vl::Vec2 plain = TexCoordAtPoint(a, b, c, ua, ub, uc, p);
        for (const float scale : {1.0f, 1e-3f, 250.0f, -2.0f}) {
            const vl::Vec2 given = TexCoordAtPoint(a, b, c, ua, ub, uc, p, n * scale);
            EXPECT_NEAR(given.x, plain.x, 1e-5f) << scale;
            EXPECT_NEAR(given.y, plain.y, 1e-5f) << scale;
        }
        // Removing the component along the normal puts the point on the plane, which must not
        // change the answer.
        const vl::Vec2 onPlane =
            TexCoordAtPoint(a, b, c, ua, ub, uc, p - n * (vl::Vec3Dot(p - a, n) / vl::Vec3Dot(n, n)));
        EXPECT_NEAR(onPlane.x, plain.x, 1e-4f);
        EXPECT_NEAR(onPlane.y, plain.y, 1e-4f);
    }
    // A triangle tilted a little out of a coordinate plane interpolates as in that plane.
    const vl::Vec2 thin =
        TexCoordAtPoint({0, 0, 0}, {1, 0, 0}, {0, 1, 0.0005f}, ua, ub, uc, {0.5f, 0.25f, 0});
    EXPECT_NEAR(thin.x, 0.5f, 1e-4f);
    EXPECT_NEAR(thin.y, 0.25f, 1e-4f);
}

TEST(TriangleTests, LinesAndPlanes) {
    vl::Vec3 out{9, 9, 9};
    EXPECT_FALSE(IntersectLinePlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, out)); // inside the plane
    EXPECT_EQ(out, (vl::Vec3{9, 9, 9}));
    // The plane is normal · p + d = 0, so a d of -2 with a +y normal means y = 2.
    ASSERT_TRUE(IntersectLinePlane({0, 5, 0}, {0, -1, 0}, {0, 1, 0}, -2, out));
    EXPECT_TRUE(Near(out, {0, 2, 0}));
    // The result lies on the first line, at the point nearest to the second, not on the second
    // line itself.
    ClosestPointOnLine(out, {0, 0, 0}, {1, 0, 0}, {3, 1, 0}, {0, 0, 1});
    EXPECT_TRUE(Near(out, {3, 0, 0}));
}
