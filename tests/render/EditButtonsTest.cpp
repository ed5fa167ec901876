/*
 * Runs tables of button ids through the edit-button functions and compares rotation angle, axis,
 * direction code and move vector with fixed expected values. A rotation row checks the signed
 * angle in radians and the axis written through the output argument. A move row first checks the
 * id's direction code, then its vector in both modes: along the world axes and relative to the
 * view.
 */
#include "render/EditButtons.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(vl::Vec3 actual, vl::Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

} // namespace

TEST(EditButtons, RotateButtonsTurnAboutTheirAxis) {
    const struct {
        int id;
        vl::Vec3 axis;
        float sign;
    } cases[] = {{2222, {1, 0, 0}, 1}, {2223, {1, 0, 0}, -1}, {2225, {0, 1, 0}, 1}, {2224, {0, 1, 0}, -1},
                 {2226, {0, 0, 1}, 1}, {2227, {0, 0, 1}, -1}, {2212, {0, 0, 0}, 1}};
    for (const auto& c : cases) {
        // Starts off every expected axis, so the last case shows that an id without a rotation
        // axis still gets its output overwritten with zero.
        vl::Vec3 axis{7, 7, 7};
        EXPECT_FLOAT_EQ(RotationFromAxisButton(90, c.id, axis), c.sign * 1.5707963f) << c.id;
        ExpectNear(axis, c.axis, "axis");
    }
}

TEST(EditButtons, MoveButtonsStepAlongTheWorldOrTheView) {
    // One component of a view-relative diagonal of length 2: 0.7071 * 2 = 1.414. The world-axis
    // diagonals instead step the full 2 along both axes.
    const float h = 0.70710677f * 2;
    const struct {
        int id;
        int code;
        vl::Vec3 world;  // axis-aligned, d = 2
        vl::Vec3 viewed; // view direction (1, -5, 0): forward is +x
    } cases[] = {
        {2212, 0, {-2, 0, 0}, {0, 0, 2}},   {2214, 1, {2, 0, 0}, {0, 0, -2}},
        {2213, 2, {0, 0, 2}, {2, 0, 0}},    {2215, 3, {0, 0, -2}, {-2, 0, 0}},
        {2228, 4, {-2, 0, 2}, {h, 0, h}},   {2230, 5, {2, 0, 2}, {h, 0, -h}},
        {2232, 6, {-2, 0, -2}, {-h, 0, h}}, {2229, 7, {2, 0, -2}, {-h, 0, -h}},
        {2216, 8, {0, 2, 0}, {0, 2, 0}},    {2217, 9, {0, -2, 0}, {0, -2, 0}},
        {1, 2, {0, 0, 2}, {2, 0, 0}},
    };
    // The last row's id 1 ends up with the same code and vectors as 2213, which is forward.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetMoveButtonDirection(c.id), c.code);
        ExpectNear(MoveVectorFromButton({1, -5, 0}, 2, c.id, true), c.world, "axis-aligned");
        ExpectNear(MoveVectorFromButton({1, -5, 0}, 2, c.id, false), c.viewed, "view-relative");
    }
    // Forward with the camera looking down z is the same in both modes; straight down falls back to +z.
    ExpectNear(ComputeMoveVector({0, 0, 3}, 2, kMoveLeft, false), {-2, 0, 0}, "left of +z");
    ExpectNear(ComputeMoveVector({0, -1, 0}, 2, kMoveForward, false), {0, 0, 2}, "vertical view");
}
