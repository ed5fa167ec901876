/*
 * Feeds MilkShape files built in memory to CMilkShapeModel and checks what comes out. Parse reads
 * the bytes and keeps joints, keys and settings; ToGeometry then poses the joints for each frame
 * and writes the moved vertices into a W8Model. The remaining tests cover default values, refusal
 * of damaged files and the rotation helpers that posing relies on.
 */
#include "w8/models/MilkShapeModel.h"

#include "tests/fixtures/W8ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MilkShapeModel, SkinsTheAnimationIntoFrames) {
    CMilkShapeModel ms;
    std::wstring error;
    ASSERT_TRUE(ms.Parse(fixtures::Ms3dBytes(2.0f, 2, true), &error));
    EXPECT_FLOAT_EQ(ms.Joints()[0].positionKeys[1].time, 2.0f); // seconds times the rate
    W8Model model;
    ms.ToGeometry(model);
    // The file's 2 frames follow frame 0, the unposed model, which makes 3. With 3 vertices to a
    // frame, vertex n of frame f is at 3 * f + n, so index 3 below opens frame 1 and index 6 opens
    // frame 2.
    ASSERT_EQ(model.nFrameCount, 3);
    ASSERT_EQ(model.nVertexCount, 3);
    // Frame 0 is the model as modelled.
    EXPECT_EQ(model.positions[0], (vl::Vec3{1, 0, 0}));
    // Frame 1, halfway: Hermite without tangents puts the joint at 5, the slerp turns 45 degrees about z.
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(model.positions[3].x, 5 + h, 1e-5);
    EXPECT_NEAR(model.positions[3].y, h, 1e-5);
    // Frame 2 is past the last key: the last key's place and a quarter turn.
    EXPECT_NEAR(model.positions[6].x, 10, 1e-5);
    EXPECT_NEAR(model.positions[6].y, 1, 1e-5);
    // Vertex 1 has no joint and stays put.
    EXPECT_EQ(model.positions[6 + 1], (vl::Vec3{0, 1, 0}));
    ASSERT_EQ(model.faces.size(), 1u);
    EXPECT_EQ(model.faces[0].material, 1);
    EXPECT_EQ(model.faces[0].uv[1], (vl::Vec2{1, 0}));
    // Material 0 precedes the file's own single material, which is why the face refers to 1.
    ASSERT_EQ(model.materials.size(), 2u);
    EXPECT_FLOAT_EQ(model.materials[1].GetFloat(W8MaterialLayout::kAlpha), 0.75f);
    EXPECT_FLOAT_EQ(model.materials[1].GetFloat(W8MaterialLayout::kF0), 0.75f);
    EXPECT_FLOAT_EQ(ms.JointSize(), 2.5f);
}

TEST(MilkShapeModel, DefaultsAndRefusals) {
    CMilkShapeModel ms;
    ASSERT_TRUE(ms.Parse(fixtures::Ms3dBytes(0.0f, 0, false)));
    // A rate of 0 is replaced by 1, as key times are multiplied by it and would otherwise all fall
    // on 0.
    EXPECT_EQ(ms.FramesPerSecond(), 1.0f);
    EXPECT_EQ(ms.JointSize(), 1.0f);
    EXPECT_EQ(ms.AlphaRef(), 0.5f);
    W8Model model;
    ms.ToGeometry(model);
    EXPECT_EQ(model.nFrameCount, 1); // no frames: static

    auto version3 = fixtures::Ms3dBytes(24, 1, false);
    // Byte 10 is the low byte of the version number, right after the ten characters of the opening
    // mark.
    version3[10] = 3;
    EXPECT_FALSE(ms.Parse(version3));
    const auto good = fixtures::Ms3dBytes(24, 1, true);
    std::wstring error;
    EXPECT_FALSE(ms.Parse(std::vector<std::uint8_t>(good.begin(), good.begin() + 100), &error));
    // The triangles start at 0x3F, which is 63, and 100 - 63 leaves the 37 bytes the message
    // reports.
    EXPECT_EQ(error, L"MilkShape model: 1 triangles at 0x3F need at least 70 bytes, but only 37 remain");
    // Cuts at 0, 11, 22 and so on up to 495 must each be refused. The fixture's file has to be
    // longer than that, or the end iterator would pass its end. A fresh object for each cut keeps
    // earlier results out.
    for (std::size_t cut = 0; cut < 500; cut += 11) {
        CMilkShapeModel part;
        EXPECT_FALSE(part.Parse(std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut))))
            << cut;
    }
}

TEST(MilkShapeModel, WeightsAndSlerp) {
    CMilkShapeModel ms;
    ASSERT_TRUE(ms.Parse(fixtures::Ms3dBytes(1, 1, false)));
    std::array<int, 4> joints, weights;
    ms.GetVertexBoneWeights(0, joints, weights);
    // Weights are percentages: the first slot has the full 100 and the other three nothing.
    EXPECT_EQ(weights, (std::array<int, 4>{100, 0, 0, 0}));
    const MsQuat a = EulerToQuaternion({0, 0, 0});
    const MsQuat b = EulerToQuaternion({0, 0, 3.1415927f / 2});
    const MsQuat half = SlerpQuaternions(a, b, 0.5f);
    // Quaternions are stored x, y, z, w and hold half the angle. Halfway through a quarter turn is
    // 45 degrees, so z and w are the sine and cosine of 22.5 degrees, or pi / 8.
    EXPECT_NEAR(half[2], std::sin(3.1415927f / 8), 1e-6);
    EXPECT_NEAR(half[3], std::cos(3.1415927f / 8), 1e-6);
    const MsMatrix m = EulerToMatrix({0, 0, 3.1415927f / 2});
    // The quarter turn about z takes (1, 0, 0) to (0, 1, 0), and the inverse must bring it back
    // with the same matrix.
    const MsVec p = TransformPoint({1, 0, 0}, m);
    EXPECT_NEAR(p[1], 1, 1e-6);
    const MsVec back = InverseTransformPoint(p, m);
    EXPECT_NEAR(back[0], 1, 1e-6);
}
