#include "render/W83DCameraControl.h"
#include "render/W83DScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

void ExpectNear(vl::Vec3 a, vl::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

W83DCameraControl::KeyHeld Holding(std::set<int> keys) {
    return [keys](int key) { return keys.count(key) != 0; };
}

} // namespace

TEST(W83DCameraControl, HeldKeysMoveAlongTheCamerasOwnAxes) {
    W83DScene scene;
    W83DCameraControl camera(scene);
    // Turned a quarter to the right: ahead is +x, the camera's right is -z.
    camera.SetOrientation({1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    struct Case {
        std::set<int> keys;
        vl::Vec3 moved;
    };
    const Case cases[] = {
        {{'W'}, {0.5f, 0, 0}},
        {{W83DKeys::kUp}, {0.5f, 0, 0}},
        {{'S'}, {-0.5f, 0, 0}},
        {{W83DKeys::kDown}, {-0.5f, 0, 0}},
        {{'A'}, {0, 0, 0.5f}},
        {{W83DKeys::kLeft}, {0, 0, 0.5f}},
        {{'D'}, {0, 0, -0.5f}},
        {{W83DKeys::kRight}, {0, 0, -0.5f}},
        {{'E'}, {0, 0.5f, 0}},
        {{W83DKeys::kHome}, {0, 0.5f, 0}},
        {{'Q'}, {0, -0.5f, 0}},
        {{W83DKeys::kEnd}, {0, -0.5f, 0}},
        {{'W', 'D'}, {0.5f, 0, -0.5f}},
        {{'W', W83DKeys::kUp}, {0.5f, 0, 0}},    // one step a key pair
        {{'W', 'S'}, {0, 0, 0}},                 // opposite keys cancel
        {{'W', W83DKeys::kShift}, {2.5f, 0, 0}}, // Shift: five steps
        {{W83DKeys::kShift}, {0, 0, 0}},
        {{'X', W83DKeys::kPageUp}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        scene.SetEye({1, 2, 3});
        camera.MoveByKeys(Holding(c.keys));
        ExpectNear(scene.Eye() - vl::Vec3{1, 2, 3}, c.moved, "keys");
    }
    camera.Speed() = 2;
    scene.SetEye({});
    camera.MoveByKeys(Holding({'E'}));
    EXPECT_FLOAT_EQ(scene.Eye().y, 2);
}

TEST(W83DCameraControl, WheelNotchesAddUpAndTurnsKeepTheCameraLevel) {
    W83DScene scene;
    W83DCameraControl camera(scene);
    camera.Init(true);
    // Parts of a notch add up; a whole notch is ten steps along the view, fifty with shift.
    const std::pair<int, float> wheels[] = {{60, 0}, {60, 5}, {-240, -5}, {-60, -5}, {180, 0}};
    for (auto [delta, z] : wheels) {
        camera.Wheel(delta, false);
        EXPECT_FLOAT_EQ(scene.Eye().z, z) << delta;
    }
    EXPECT_FALSE(camera.Wheel(119, true));
    EXPECT_TRUE(camera.Wheel(1, true));
    EXPECT_FLOAT_EQ(scene.Eye().z, 25);

    // 270 pixels to the right turn a quarter about the vertical.
    camera.Init(true);
    camera.Turn(270, 0);
    ExpectNear(scene.Direction(), {1, 0, 0}, "yaw");
    ExpectNear(camera.Right(), {0, 0, -1}, "yaw");
    // Pitching, then turning, leaves the right vector level and the frame square.
    camera.Turn(0, 90);
    camera.Turn(45, 0);
    EXPECT_NEAR(camera.Right().y, 0, 1e-6);
    EXPECT_NEAR(vl::Vec3Length(camera.Right()), 1, 1e-5);
    EXPECT_NEAR(vl::Vec3Dot(camera.Right(), scene.Direction()), 0, 1e-5);
    EXPECT_NEAR(vl::Vec3Dot(scene.Up(), scene.Direction()), 0, 1e-5);
    EXPECT_EQ(scene.Eye(), vl::Vec3{}) << "turning never moves the eye";
    // A tilted right vector is levelled by the next turn about the vertical.
    camera.SetRight(vl::Vec3Normalize({1, 0.5f, 0}));
    camera.Turn(3, 0);
    EXPECT_NEAR(camera.Right().y, 0, 1e-6);
    EXPECT_NEAR(vl::Vec3Length(camera.Right()), 1, 1e-5);

    // Turning towards a sky point from a tilted view ends level, facing it, in place.
    camera.TurnTowards({0, 0, -10});
    ExpectNear(scene.Direction(), {0, 0, -1}, "towards");
    ExpectNear(scene.Up(), {0, 1, 0}, "towards");
    ExpectNear(camera.Right(), {-1, 0, 0}, "towards");
    EXPECT_EQ(scene.Eye(), vl::Vec3{});
}

TEST(W83DCameraControl, LookAtStepsBackAlongTheViewAndOddDirectionsAreRefused) {
    W83DScene scene;
    scene.SetNearDistance(0.5f);
    W83DCameraControl camera(scene);
    camera.Init(true);
    camera.LookAt({1, 2, 3}, 2);
    ExpectNear(scene.Eye(), {1, 2, 3 - 6.5f}, "radius 2");
    camera.LookAt({1, 2, 3}, 0);
    ExpectNear(scene.Eye(), {1, 2, 3 - 4.5f}, "no size");

    camera.SetOrientation({0, 0, 2}, {0, 1, 0}, {1, 0, 0});
    EXPECT_EQ(scene.Direction(), (vl::Vec3{0, 0, 1}));
    camera.SetOrientation({0, -1, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(scene.Direction(), (vl::Vec3{0, -1, 0}));
    EXPECT_EQ(scene.Up(), (vl::Vec3{0, 0, 1}));

    // The keys the camera answers to.
    for (int key : {W83DKeys::kShift, W83DKeys::kEnd, W83DKeys::kHome, W83DKeys::kLeft, W83DKeys::kDown})
        EXPECT_TRUE(W83DCameraControl::IsCameraKey(key)) << key;
    for (int key : {W83DKeys::kPageDown, 0x29, int('W'), W83DKeys::kDelete})
        EXPECT_FALSE(W83DCameraControl::IsCameraKey(key)) << key;
}
