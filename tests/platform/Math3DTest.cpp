/*
 * Checks vector, quaternion, matrix, plane, ray and bounding-volume functions against values
 * worked out by hand or against a second function that must agree. Vectors are rows, so in a
 * product of matrices the left one applies first. Comparisons are either exact or go through the
 * Near helpers, which allow an absolute error per component. Several failure cases fill the
 * outputs with a marker value beforehand and check that it survives the refused call.
 */
#include "platform/Math3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace vl {

// Readable failure output for the vector types (found by argument-dependent lookup, hence not hidden).
inline void PrintTo(Vec3 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(Quat q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Absolute, not relative. Checks that chain several products or use larger coordinates pass a
// wider 1e-4f or 1e-3f.
constexpr float kEps = 1e-5f;

testing::AssertionResult Near(Vec3 a, Vec3 b, float eps = kEps) {
    // A NaN component makes its comparison false, so it ends in the failure below.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

// Compares signs too, so q and -q count as different here. Use SameRotation where either sign is
// right.
testing::AssertionResult Near(Quat a, Quat b, float eps = kEps) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
        std::fabs(a.w - b.w) <= eps)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// q and -q are the same rotation.
testing::AssertionResult SameRotation(Quat a, Quat b) {
    // A negative dot product means the two lie on opposite sides: for b = -a with unit length it
    // is -1, and negating a first makes them equal.
    return QuaternionDot(a, b) < 0 ? Near(-a, b) : Near(a, b);
}

testing::AssertionResult Near(const Matrix& a, const Matrix& b, float eps = kEps) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(a.m[r][c] - b.m[r][c]) <= eps))
                return testing::AssertionFailure()
                       << "differs at [" << r << "][" << c << "]: " << a.m[r][c] << " vs " << b.m[r][c];
    return testing::AssertionSuccess();
}

// Fills all 16 elements with 42, so that a single element written by a failed call shows up in a
// comparison.
Matrix Sentinel() {
    Matrix m;
    for (auto& row : m.m)
        for (float& f : row)
            f = 42.0f;
    return m;
}

// A general matrix with shear, rotation, translation and a projective column.
const Matrix kGeneral(2, 1, 0, 0.5f, -1, 3, 1, 0, 0.5f, 0, 4, 1, 7, -2, 3, 1);

TEST(Math3D, NormalisesAndCombinesVectors) {
    EXPECT_TRUE(Near(Vec3Normalize({3, 4, 0}), {0.6f, 0.8f, 0}));
    // A zero vector has no direction. It comes back as zero instead of NaN from dividing by its
    // length.
    EXPECT_EQ(Vec3Normalize({}), Vec3{});
    EXPECT_EQ(Vec4Normalize({}), Vec4{});
    EXPECT_EQ(Vec2Normalize({}), Vec2{});
    // sqrt(4 + 9 + 36) = 7.
    EXPECT_FLOAT_EQ(Vec3Length({2, 3, 6}), 7);
    // x cross y = z in either handedness; the handedness shows only in how it is drawn.
    EXPECT_EQ(Vec3Cross({1, 0, 0}, {0, 1, 0}), (Vec3{0, 0, 1}));
    EXPECT_EQ(Vec3Lerp({0, 0, 0}, {2, 4, 8}, 0.25f), (Vec3{0.5f, 1, 2}));
    EXPECT_EQ(Vec3Minimize({1, 5, -2}, {3, -1, 0}), (Vec3{1, -1, -2}));
    EXPECT_EQ(Vec3Maximize({1, 5, -2}, {3, -1, 0}), (Vec3{3, 5, 0}));
}

TEST(Math3D, TransformsPointsAsRowVectors) {
    // Translate then scale: the left matrix applies first.
    const Matrix m = MatrixTranslation(1, 0, 0) * MatrixScaling(2, 2, 2);
    // (1 + 1) * 2 = 4; with scaling applied first it would be 1 * 2 + 1 = 3.
    EXPECT_EQ(Vec3TransformCoord({1, 0, 0}, m), (Vec3{4, 0, 0}));
    // A direction ignores the translation, so only the scale acts: 1 * 2 = 2.
    EXPECT_EQ(Vec3TransformNormal({1, 0, 0}, m), (Vec3{2, 0, 0}));
    // Takes the point with w = 1 and returns all four components without dividing by w.
    const Vec4 h = Vec3Transform({1, 2, 3}, MatrixTranslation(1, 1, 1));
    EXPECT_EQ(h, (Vec4{2, 3, 4, 1}));

    // The w division: a point at depth 4 under a projection whose w is the view depth.
    const Matrix projection = MatrixPerspectiveFovLH(kPi / 2, 1, 1, 100);
    // A 90 degree view with aspect 1 leaves x and y at 4, and w = 4 divides them to 1. Depth
    // depends on view z alone, so the expected z is taken from a point on the axis at the same
    // depth.
    EXPECT_TRUE(
        Near(Vec3TransformCoord({4, 4, 4}, projection), {1, 1, Vec3TransformCoord({0, 0, 4}, projection).z}));
}

struct RotationCase {
    const char* name;
    Matrix m;
    Vec3 in;
    Vec3 expected;
};

TEST(Math3D, RotatesLeftHanded) {
    // With row vectors, the first row of a turn about y is (cos, 0, -sin). At 90 degrees this
    // sends (1, 0, 0) to (0, 0, -1).
    const RotationCase cases[] = {
        {"Y by 90 turns x into -z", MatrixRotationY(kPi / 2), {1, 0, 0}, {0, 0, -1}},
        {"X by 90 turns y into z", MatrixRotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {"Z by 90 turns x into y", MatrixRotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {"axis is normalised", MatrixRotationAxis({0, 5, 0}, kPi / 2), {1, 0, 0}, {0, 0, -1}},
        {"oblique axis keeps points on it", MatrixRotationAxis({1, 1, 1}, 1.3f), {2, 2, 2}, {2, 2, 2}},
        {"oblique axis by 120 cycles the axes",
         MatrixRotationAxis({1, 1, 1}, 2 * kPi / 3),
         {1, 0, 0},
         {0, 1, 0}},
        {"zero axis leaves points alone", MatrixRotationAxis({}, 1.0f), {1, 2, 3}, {1, 2, 3}},
        // Roll about z first: x -> y; then pitch about x: y -> z; yaw 0.
        {"roll, then pitch, then yaw", MatrixRotationYawPitchRoll(0, kPi / 2, kPi / 2), {1, 0, 0}, {0, 0, 1}},
        {"yaw alone is Y", MatrixRotationYawPitchRoll(kPi / 2, 0, 0), {1, 0, 0}, {0, 0, -1}},
        {"quaternion of Y by 90",
         MatrixRotationQuaternion(QuaternionRotationAxis({0, 1, 0}, kPi / 2)),
         {1, 0, 0},
         {0, 0, -1}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(Vec3TransformCoord(c.in, c.m), c.expected)) << c.name;

    // Yaw, pitch and roll compose as roll * pitch * yaw, for matrices and quaternions alike.
    const float angles[][3] = {{0.3f, -1.1f, 2.0f}, {kPi, kPi / 2, -kPi / 4}, {-2.5f, 0.7f, 0.1f}};
    for (const auto& a : angles) {
        // The indexes run backwards because roll, the last angle, is applied first.
        const Matrix expected = MatrixRotationZ(a[2]) * MatrixRotationX(a[1]) * MatrixRotationY(a[0]);
        EXPECT_TRUE(Near(MatrixRotationYawPitchRoll(a[0], a[1], a[2]), expected));
        EXPECT_TRUE(
            Near(MatrixRotationQuaternion(QuaternionRotationYawPitchRoll(a[0], a[1], a[2])), expected));
    }
}

TEST(Math3D, InvertsRegularMatrices) {
    const Matrix cases[] = {
        kGeneral,
        MatrixScaling(2, 0.5f, 4) * MatrixRotationAxis({1, 2, 3}, 0.7f) * MatrixTranslation(10, -20, 30),
        MatrixLookAtLH({3, 4, -5}, {0, 1, 0}, {0, 1, 0}),
        MatrixPerspectiveFovLH(kPi / 3, 4.0f / 3, 0.1f, 1000),
    };
    for (const auto& m : cases) {
        Matrix inverse;
        float det = 0;
        ASSERT_TRUE(MatrixInverse(inverse, &det, m));
        EXPECT_FLOAT_EQ(det, MatrixDeterminant(m));
        // Both orders are checked, with a wider tolerance because the inputs mix large
        // translations and a far plane of 1000 with small factors.
        EXPECT_TRUE(Near(inverse * m, MatrixIdentity(), 1e-4f));
        EXPECT_TRUE(Near(m * inverse, MatrixIdentity(), 1e-4f));
    }
    // 2 * 3 * 4 = 24: the translation adds nothing. The mirror on the next line makes the sign
    // negative.
    EXPECT_FLOAT_EQ(MatrixDeterminant(MatrixScaling(2, 3, 4) * MatrixTranslation(5, 6, 7)), 24);
    EXPECT_FLOAT_EQ(MatrixDeterminant(MatrixScaling(-1, 1, 1)), -1);

    // In place.
    Matrix m = kGeneral;
    // Output and input are the same object, so the source has to be read completely before the
    // result is stored. Null is accepted for the determinant.
    ASSERT_TRUE(MatrixInverse(m, nullptr, m));
    EXPECT_TRUE(Near(m * kGeneral, MatrixIdentity(), 1e-4f));
}

TEST(Math3D, SingularMatrixDoesNotInvert) {
    Matrix twoEqualRows = kGeneral;
    // Copies one row of four floats over another; two equal rows make the determinant zero.
    std::memcpy(twoEqualRows.m[2], twoEqualRows.m[0], sizeof twoEqualRows.m[0]);
    const struct {
        const char* name;
        Matrix m;
        // Separates the two reasons for refusal. 1e-20 cubed is 1e-60, which becomes 0 as a float.
        // 1e-39 is still a nonzero float, but its inverse 1e39 is above the float maximum of about
        // 3.4e38.
        bool zeroDeterminant;
    } cases[] = {
        {"zero", Matrix{}, true},
        {"flattening", MatrixScaling(1, 1, 0), true},
        {"two equal rows", twoEqualRows, true},
        {"determinant below float range", MatrixScaling(1e-20f, 1e-20f, 1e-20f), true},
        {"inverse beyond float range", MatrixScaling(1e-39f, 1, 1), false},
    };
    for (const auto& c : cases) {
        Matrix out = Sentinel();
        float det = 99;
        // A refusal leaves the matrix alone but still reports the determinant, so a caller cannot
        // take a nonzero determinant as proof of success.
        EXPECT_FALSE(MatrixInverse(out, &det, c.m)) << c.name;
        EXPECT_EQ(out, Sentinel()) << c.name;
        EXPECT_EQ(det, MatrixDeterminant(c.m)) << c.name;
        EXPECT_EQ(det == 0, c.zeroDeterminant) << c.name;
    }
}

TEST(Math3D, IsIdentityIsExact) {
    EXPECT_TRUE(MatrixIsIdentity(MatrixIdentity()));
    EXPECT_TRUE(MatrixIsIdentity(MatrixRotationY(0)));
    Matrix almost = MatrixIdentity();
    // Small enough to pass Near with kEps, yet it must fail here, because the test for identity
    // allows no tolerance.
    almost.m[3][1] = 1e-7f;
    EXPECT_FALSE(MatrixIsIdentity(almost));
    // The y translation sits in the bottom row at [3][1], so transposing moves it to [1][3].
    EXPECT_EQ(MatrixTranspose(MatrixTranslation(1, 2, 3)).m[1][3], 2);
}

TEST(Math3D, QuaternionsAndMatricesAgree) {
    // Turns past 120 degrees about axes near x, y and z reach every branch of the matrix-to-quaternion
    // conversion; the exact half turns are its edge cases.
    const struct {
        Vec3 axis;
        float angle;
    } cases[] = {
        {{0, 1, 0}, 0.8f},        {{1, 2, 3}, 2.0f},      {{1, 0.2f, -0.1f}, 2.5f}, {{0.2f, -1, 0.1f}, 2.5f},
        {{-0.2f, 0.1f, 1}, 2.5f}, {{-2, 1, 0.5f}, -2.9f}, {{1, 0, 0}, kPi},         {{0, 1, 0}, kPi},
        {{0, 0, 1}, kPi},         {{1, 1, 0}, kPi},
    };
    for (const auto& c : cases) {
        const Quat q = QuaternionRotationAxis(c.axis, c.angle);
        EXPECT_NEAR(QuaternionLength(q), 1, kEps);
        const Matrix m = MatrixRotationQuaternion(q);
        EXPECT_TRUE(Near(m, MatrixRotationAxis(c.axis, c.angle)));
        // Closes the loop from axis and angle through quaternion and matrix back to a quaternion.
        // At a half turn w is about 0 and the result may come back with either sign, which
        // SameRotation accepts.
        EXPECT_TRUE(SameRotation(QuaternionRotationMatrix(m), q));
    }
}

TEST(Math3D, QuaternionProductAppliesFirstThenSecond) {
    const Quat q1 = QuaternionRotationAxis({0, 0, 1}, kPi / 2);
    const Quat q2 = QuaternionRotationAxis({1, 0, 0}, kPi / 2);
    // The first argument is the rotation applied first, matching the order of matrix products here
    // and not the usual textbook order for quaternions.
    const Quat q = QuaternionMultiply(q1, q2);
    EXPECT_TRUE(
        Near(MatrixRotationQuaternion(q), MatrixRotationQuaternion(q1) * MatrixRotationQuaternion(q2)));
    // z by 90: x -> y; then x by 90: y -> z.
    EXPECT_TRUE(Near(Vec3TransformCoord({1, 0, 0}, MatrixRotationQuaternion(q)), {0, 0, 1}));
    EXPECT_EQ(q1 * q2, q);

    // Length 2 on purpose: the conjugate alone would give a product of 4, so the inverse must also
    // divide by the squared length.
    const Quat r = QuaternionRotationAxis({1, 2, 3}, 0.9f) * 2.0f;
    EXPECT_TRUE(Near(QuaternionMultiply(r, QuaternionInverse(r)), QuaternionIdentity()));
    EXPECT_EQ(QuaternionConjugate({1, 2, 3, 4}), (Quat{-1, -2, -3, 4}));
}

TEST(Math3D, SlerpTakesTheShorterArc) {
    const Quat a = QuaternionIdentity();
    const Quat b = QuaternionRotationAxis({0, 1, 0}, kPi / 2);
    const Quat half = QuaternionRotationAxis({0, 1, 0}, kPi / 4);
    EXPECT_TRUE(Near(QuaternionSlerp(a, b, 0.5f), half));
    // -b is the same rotation as b but has a negative dot product with a. Without flipping one
    // end, the path would go the long way round.
    EXPECT_TRUE(SameRotation(QuaternionSlerp(a, -b, 0.5f), half));
    EXPECT_TRUE(Near(QuaternionSlerp(a, b, 0), a));
    EXPECT_TRUE(Near(QuaternionSlerp(a, b, 1), b));
    // A third of the way at constant speed, not a normalised straight line.
    EXPECT_TRUE(Near(QuaternionSlerp(a, b, 1.0f / 3), QuaternionRotationAxis({0, 1, 0}, kPi / 6)));
    // Equal ends: no division by sin(0).
    EXPECT_TRUE(Near(QuaternionSlerp(b, b, 0.3f), b));
}

TEST(Math3D, DegenerateQuaternionsStayFinite) {
    EXPECT_EQ(QuaternionNormalize({}), Quat{});
    // A zero quaternion has no inverse; zero comes back instead of a division by its squared
    // length.
    EXPECT_EQ(QuaternionInverse({}), Quat{});
    EXPECT_TRUE(Near(QuaternionNormalize({0, 0, 0, 3}), QuaternionIdentity()));
    // A zero axis gives a pure scalar quaternion, which normalises to no rotation.
    EXPECT_TRUE(Near(QuaternionNormalize(QuaternionRotationAxis({}, 1.0f)), QuaternionIdentity()));

    Vec3 axis;
    float angle = -1;
    QuaternionToAxisAngle(QuaternionRotationAxis({0, 2, 0}, 1.2f), axis, angle);
    EXPECT_NEAR(angle, 1.2f, kEps);
    // The returned axis is the vector part as it stands, with length sin(1.2 / 2), about 0.565. A
    // caller that needs a unit axis must normalise it.
    EXPECT_TRUE(Near(axis, {0, std::sin(0.6f), 0}));
    // w a hair above 1 from rounding.
    QuaternionToAxisAngle({0, 0, 0, 1.0000001f}, axis, angle);
    // acos of a value above 1 is NaN, so w has to be limited before the angle is taken.
    EXPECT_EQ(angle, 0);
}

TEST(Math3D, DecomposeUndoesScaleRotateTranslate) {
    const Quat rotation = QuaternionNormalize(QuaternionRotationAxis({1, -2, 0.5f}, 2.2f));
    const Vec3 scales[] = {{2, 3, 4}, {1, 1, 1}, {-2, 3, 4}, {0.5f, -1, 2}};
    for (const Vec3 s : scales) {
        // Scale, then rotate, then translate: the order that MatrixDecompose takes apart.
        const Matrix m =
            MatrixScaling(s.x, s.y, s.z) * MatrixRotationQuaternion(rotation) * MatrixTranslation(5, -6, 7);
        Vec3 scale, translation;
        Quat r;
        ASSERT_TRUE(MatrixDecompose(scale, r, translation, m));
        EXPECT_TRUE(Near(translation, {5, -6, 7}));
        // Rebuilding the matrix is the check that holds for every scale, since the factors
        // themselves may differ when an axis is mirrored.
        EXPECT_TRUE(Near(MatrixScaling(scale.x, scale.y, scale.z) * MatrixRotationQuaternion(r) *
                             MatrixTranslation(translation.x, translation.y, translation.z),
                         m, 1e-4f));
        // With a negative scale the split is not unique: a mirror along x equals a mirror along
        // another axis combined with a half turn. Only the all-positive cases compare the factors
        // directly.
        if (s.x > 0 && s.y > 0) {
            EXPECT_TRUE(Near(scale, s));
            EXPECT_TRUE(SameRotation(r, rotation));
        }
    }

    Vec3 scale{9, 9, 9}, translation{9, 9, 9};
    Quat r{9, 9, 9, 9};
    // A zero y scale wipes out the direction of that axis, so no rotation can be recovered; scale
    // and rotation must keep their 9s.
    EXPECT_FALSE(MatrixDecompose(scale, r, translation, MatrixScaling(1, 0, 1)));
    EXPECT_EQ(scale, (Vec3{9, 9, 9}));
    EXPECT_EQ(r, (Quat{9, 9, 9, 9}));
}

TEST(Math3D, TransformationRotatesAndScalesAboutCentres) {
    const Quat quarterY = QuaternionRotationAxis({0, 1, 0}, kPi / 2);
    const Vec3 pivot{1, 0, 0};
    // The arguments are scaling centre, scaling rotation, scale, rotation centre, rotation and
    // translation, applied in that order. A null leaves its step out.
    const Matrix rotate = MatrixTransformation(nullptr, nullptr, nullptr, &pivot, &quarterY, nullptr);
    // Relative to the pivot the point is (1, 0, 0), which turns into (0, 0, -1); adding the pivot
    // back gives (1, 0, -1).
    EXPECT_TRUE(Near(Vec3TransformCoord({2, 0, 0}, rotate), {1, 0, -1}));
    EXPECT_TRUE(Near(Vec3TransformCoord(pivot, rotate), pivot));

    const Vec3 centre{1, 1, 1}, twice{2, 2, 2}, shift{0, 10, 0};
    const Matrix scale = MatrixTransformation(&centre, nullptr, &twice, nullptr, nullptr, &shift);
    // Each coordinate becomes (2 - 1) * 2 + 1 = 3, and the shift, applied last, lifts y to 13.
    EXPECT_TRUE(Near(Vec3TransformCoord({2, 2, 2}, scale), {3, 13, 3}));

    // Scaling along axes turned by 90 about y: x scale acts on z.
    const Vec3 alongX{3, 1, 1};
    const Matrix turned = MatrixTransformation(nullptr, &quarterY, &alongX, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Near(Vec3TransformCoord({1, 1, 1}, turned), {1, 1, 3}));

    EXPECT_TRUE(MatrixIsIdentity(MatrixTransformation(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)));
}

TEST(Math3D, LookAtPutsTheTargetAheadOfTheCamera) {
    // Camera on +x looking at the origin: view z runs along -x, view x along +z (LH) or -z (RH).
    const Matrix lh = MatrixLookAtLH({5, 0, 0}, {0, 0, 0}, {0, 1, 0});
    // The first three columns hold the view axes x = (0, 0, 1), y = (0, 1, 0) and z = (-1, 0, 0).
    // The bottom row holds minus the dot product of each axis with the eye, hence -(-1 * 5) = 5
    // for z.
    EXPECT_TRUE(Near(lh, Matrix(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1)));
    EXPECT_TRUE(Near(Vec3TransformCoord({0, 0, 1}, lh), {1, 0, 5}));

    const Matrix rh = MatrixLookAtRH({5, 0, 0}, {0, 0, 0}, {0, 1, 0});
    // A right-handed view looks along -z, so the target 5 units ahead lands at -5.
    EXPECT_TRUE(Near(Vec3TransformCoord({0, 0, 0}, rh), {0, 0, -5}));
    EXPECT_TRUE(Near(Vec3TransformCoord({0, 0, -1}, rh), {1, 0, -5}));

    // Eye on target or up along the view: zero axes, no trap.
    const Matrix degenerate = MatrixLookAtLH({1, 1, 1}, {1, 1, 1}, {0, 1, 0});
    // With zero axes and only the corner 1 left, each point maps to the origin, with no NaN in the
    // result.
    EXPECT_TRUE(Near(degenerate, Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)));
}

TEST(Math3D, ProjectionsMapNearAndFarToDepthZeroAndOne) {
    const Matrix lh = MatrixPerspectiveFovLH(kPi / 2, 2, 1, 101);
    // The angle is vertical: the y scale is cot(45 degrees) = 1 and the x scale is 1 / 2 for the
    // aspect. Depth uses 101 / (101 - 1) = 1.01, and -1.01 * near shifts the near plane to 0.
    EXPECT_TRUE(Near(lh, Matrix(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0)));
    EXPECT_TRUE(Near(Vec3TransformCoord({0, 0, 1}, lh), {0, 0, 0}));
    // Before the division this is (202 * 0.5, 101, 101 * 1.01 - 1.01, 101) = (101, 101, 101, 101).
    EXPECT_TRUE(Near(Vec3TransformCoord({202, 101, 101}, lh), {1, 1, 1}));

    const Matrix rh = MatrixPerspectiveFovRH(kPi / 2, 2, 1, 101);
    EXPECT_TRUE(Near(Vec3TransformCoord({0, 0, -1}, rh), {0, 0, 0}));
    // Here w is -z = 101, so points ahead of the camera keep a positive divisor and x keeps its
    // sign.
    EXPECT_TRUE(Near(Vec3TransformCoord({-202, 101, -101}, rh), {-1, 1, 1}));

    // Half the width and half the height reach 1: 4 * 2 / 8 and 3 * 2 / 6. Depth is linear, (1 -
    // 1) / (5 - 1) = 0 at the near plane and 1 at z = 5.
    EXPECT_TRUE(Near(Vec3TransformCoord({4, 3, 1}, MatrixOrthoLH(8, 6, 1, 5)), {1, 1, 0}));
    EXPECT_TRUE(Near(Vec3TransformCoord({4, 3, 5}, MatrixOrthoLH(8, 6, 1, 5)), {1, 1, 1}));
    EXPECT_TRUE(Near(Vec3TransformCoord({-4, 3, -5}, MatrixOrthoRH(8, 6, 1, 5)), {-1, 1, 1}));

    // Window pixels with y down, as a selection rectangle is drawn.
    const Matrix pixels = MatrixOrthoOffCenterLH(0, 640, 480, 0, -1, 1);
    EXPECT_TRUE(Near(Vec3TransformCoord({0, 0, 0}, pixels), {-1, 1, 0.5f}));
    EXPECT_TRUE(Near(Vec3TransformCoord({640, 480, 0}, pixels), {1, -1, 0.5f}));
}

TEST(Math3D, ProjectAndUnprojectAreInverse) {
    const Viewport vp{10, 20, 640, 480, 0, 1};
    const Matrix projection = MatrixPerspectiveFovLH(kPi / 3, 640.0f / 480, 1, 100);
    const Matrix view = MatrixLookAtLH({0, 5, -10}, {0, 0, 0}, {0, 1, 0});
    const Matrix world = MatrixTranslation(1, 2, 3);

    // The target sits in the middle of the viewport.
    const Vec3 centre = Vec3Project({0, 0, 0}, vp, &projection, &view, nullptr);
    // 10 + 640 / 2 = 330, and below 20 + 480 / 2 = 260. The viewport origin has to be added, and
    // the null world matrix counts as identity.
    EXPECT_NEAR(centre.x, 330, 1e-3f);
    EXPECT_NEAR(centre.y, 260, 1e-3f);

    const Vec3 points[] = {{0, 0, 0}, {1, -2, 3}, {-4, 0.5f, 2}};
    for (const Vec3 p : points) {
        const Vec3 screen = Vec3Project(p, vp, &projection, &view, &world);
        Vec3 back;
        // The screen z from Vec3Project is needed to get back to a single point; x and y alone
        // describe a whole line of sight.
        ASSERT_TRUE(Vec3Unproject(back, screen, vp, &projection, &view, &world));
        EXPECT_TRUE(Near(back, p, 1e-3f));
    }

    Vec3 out{7, 7, 7};
    // The zero y scale leaves this matrix without an inverse. The two calls after it fail for
    // another reason: a viewport of width 0, or an empty depth range, would mean dividing by zero.
    const Matrix flat = MatrixScaling(1, 0, 1);
    EXPECT_FALSE(Vec3Unproject(out, {1, 1, 0.5f}, vp, &flat, nullptr, nullptr));
    EXPECT_FALSE(Vec3Unproject(out, {1, 1, 0.5f}, Viewport{0, 0, 0, 480, 0, 1}, nullptr, nullptr, nullptr));
    EXPECT_FALSE(
        Vec3Unproject(out, {1, 1, 0.5f}, Viewport{0, 0, 640, 480, 0.5f, 0.5f}, nullptr, nullptr, nullptr));
    EXPECT_EQ(out, (Vec3{7, 7, 7}));
}

TEST(Math3D, PlaneFromPointsFacesTheClockwiseViewer) {
    // Seen from z = -10 looking along +z (x right, y up), origin -> up -> right runs clockwise:
    // the normal points back at the viewer.
    EXPECT_EQ(PlaneFromPoints({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), (Plane{0, 0, -1, 0}));
    // A clip plane at height h through (0,h,0), (10,h,0), (0,h,10) faces down.
    const Plane clip = PlaneFromPoints({0, 3, 0}, {10, 3, 0}, {0, 3, 10});
    // The plane equation is a*x + b*y + c*z + d = 0; at y = 3 it reads -3 + 3 = 0.
    EXPECT_EQ(clip, (Plane{0, -1, 0, 3}));
    EXPECT_FLOAT_EQ(PlaneDotCoord(clip, {5, 1, 5}), 2);  // below: kept side
    EXPECT_FLOAT_EQ(PlaneDotCoord(clip, {5, 4, 5}), -1); // above: cut away
    // Points on one line span no area, so there is no normal and the whole plane is zero.
    EXPECT_EQ(PlaneFromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), Plane{});

    // The normal is used at its given length: d = -(3 * 2) = -6. Call PlaneNormalize before
    // reading distances from such a plane.
    EXPECT_EQ(PlaneFromPointNormal({0, 2, 0}, {0, 3, 0}), (Plane{0, 3, 0, -6}));
    // All four values are divided by the normal's length 5, so d becomes 10 / 5 = 2 and the plane
    // stays in place.
    EXPECT_EQ(PlaneNormalize({0, 3, 4, 10}), (Plane{0, 0.6f, 0.8f, 2}));
    EXPECT_EQ(PlaneNormalize({0, 0, 0, 5}), Plane{});
    // Adds d * w, 6 + 4 * 0.5 = 8, whereas PlaneDotNormal below leaves d out and gives 6.
    EXPECT_FLOAT_EQ(PlaneDot({1, 2, 3, 4}, {1, 1, 1, 0.5f}), 8);
    EXPECT_FLOAT_EQ(PlaneDotNormal({1, 2, 3, 4}, {1, 1, 1}), 6);
}

TEST(Math3D, PlaneIntersectLineTakesTheWholeLine) {
    const Plane y1{0, 1, 0, -1};
    Vec3 out;
    // y runs from 0 to 2 and meets 1 halfway, which gives (2, 1, 2).
    ASSERT_TRUE(PlaneIntersectLine(out, y1, {2, 0, 0}, {2, 2, 4}));
    EXPECT_TRUE(Near(out, {2, 1, 2}));
    // The crossing lies at t = -1, before the first point: 2 - 1 = 1.
    ASSERT_TRUE(PlaneIntersectLine(out, y1, {0, 2, 0}, {0, 3, 0})); // beyond the segment
    EXPECT_TRUE(Near(out, {0, 1, 0}));

    out = {7, 7, 7};
    EXPECT_FALSE(PlaneIntersectLine(out, y1, {0, 0, 0}, {5, 0, 3}));          // parallel
    EXPECT_FALSE(PlaneIntersectLine(out, y1, {0, 1, 0}, {5, 1, 3}));          // lying in the plane
    EXPECT_FALSE(PlaneIntersectLine(out, y1, {1, 2, 3}, {1, 2, 3}));          // no direction
    // Reaching y = 1 takes t = 1e38, and x = 1e30 * 1e38 is beyond the float range, so the line is
    // refused instead of returning infinity.
    EXPECT_FALSE(PlaneIntersectLine(out, y1, {0, 0, 0}, {1e30f, 1e-38f, 0})); // all but parallel
    EXPECT_EQ(out, (Vec3{7, 7, 7}));
}

TEST(Math3D, PlaneTransformByInverseTranspose) {
    const Matrix move = MatrixRotationZ(kPi / 2) * MatrixTranslation(0, 5, 0);
    Matrix inverse;
    ASSERT_TRUE(MatrixInverse(inverse, nullptr, move));
    // The plane x = 1 turned by 90 about z becomes y = 1, then moves up to y = 6.
    const Plane moved = PlaneTransform({1, 0, 0, -1}, MatrixTranspose(inverse));
    EXPECT_NEAR(moved.a, 0, kEps);
    EXPECT_NEAR(moved.b, 1, kEps);
    EXPECT_NEAR(moved.c, 0, kEps);
    EXPECT_NEAR(moved.d, -6, kEps);
}

struct TriCase {
    const char* name;
    Vec3 origin, dir;
    bool hit;
    // Compared only when hit is true. u is the weight of p1 and v that of p2, so the point (1, 2)
    // in this triangle gives 1 / 4 and 2 / 4.
    float u, v, dist;
};

TEST(Math3D, IntersectTriReportsBarycentricsAndDistance) {
    const Vec3 p0{0, 0, 0}, p1{4, 0, 0}, p2{0, 4, 0};
    // Distance counts in lengths of the direction vector: from z = 3 with direction -2 the
    // triangle is 3 / 2 = 1.5 away. Edges and corners count as hits, and both faces do.
    const TriCase cases[] = {
        {"front", {1, 2, -5}, {0, 0, 1}, true, 0.25f, 0.5f, 5},
        {"back face counts too", {1, 1, 3}, {0, 0, -2}, true, 0.25f, 0.25f, 1.5f},
        {"on an edge", {2, 2, -1}, {0, 0, 1}, true, 0.5f, 0.5f, 1},
        {"at a corner", {0, 0, -1}, {0, 0, 1}, true, 0, 0, 1},
        {"beside the triangle", {3, 3, -5}, {0, 0, 1}, false, 0, 0, 0},
        {"negative u side", {-0.1f, 1, -5}, {0, 0, 1}, false, 0, 0, 0},
        {"behind the origin", {1, 1, 5}, {0, 0, 1}, false, 0, 0, 0},
        {"parallel to the plane", {1, 1, 0}, {1, 0, 0}, false, 0, 0, 0},
        {"no direction", {1, 1, -5}, {0, 0, 0}, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        float u = -9, v = -9, dist = -9;
        ASSERT_EQ(IntersectTri(p0, p1, p2, c.origin, c.dir, &u, &v, &dist), c.hit) << c.name;
        if (!c.hit) {
            // A miss must leave u as it was.
            EXPECT_EQ(u, -9) << c.name;
            continue;
        }
        EXPECT_NEAR(u, c.u, kEps) << c.name;
        EXPECT_NEAR(v, c.v, kEps) << c.name;
        EXPECT_NEAR(dist, c.dist, kEps) << c.name;
    }
    // Two equal corners leave no area to hit. The outputs may be null.
    EXPECT_FALSE(IntersectTri(p0, p0, p2, {0, 1, -1}, {0, 0, 1}, nullptr, nullptr, nullptr)); // degenerate
}

struct ProbeCase {
    const char* name;
    Vec3 origin, dir;
    // Kept apart because the bounds differ: the ray at y = z = 0.95 stays within 1 on each axis,
    // but its distance from the centre line is sqrt(2 * 0.9025), about 1.34.
    bool box, sphere;
};

TEST(Math3D, BoundProbesFollowTheRayForwardOnly) {
    // Box -1..1 and the sphere of radius 1 about the origin.
    const ProbeCase cases[] = {
        {"straight at it", {-5, 0, 0}, {1, 0, 0}, true, true},
        {"away from it", {-5, 0, 0}, {-1, 0, 0}, false, false},
        {"from inside", {0.2f, 0.3f, 0}, {0, 1, 0}, true, true},
        {"passing by", {-5, 3, 0}, {1, 0, 0}, false, false},
        {"box corner, outside the sphere", {-5, 0.95f, 0.95f}, {1, 0, 0}, true, false},
        {"diagonal, unnormalised", {-4, -4, -4}, {3, 3, 3}, true, true},
        {"grazing the faces", {-5, 1, 0}, {1, 0, 0}, true, true},
        {"no direction, outside", {-5, 0, 0}, {0, 0, 0}, false, false},
        {"no direction, inside", {0, 0, 0}, {0, 0, 0}, true, true},
    };
    for (const auto& c : cases) {
        // Touching a face counts as a hit. With a zero direction the answer is whether the origin
        // itself is inside.
        EXPECT_EQ(BoxBoundProbe({-1, -1, -1}, {1, 1, 1}, c.origin, c.dir), c.box) << c.name;
        EXPECT_EQ(SphereBoundProbe({0, 0, 0}, 1, c.origin, c.dir), c.sphere) << c.name;
    }
}

// A vertex record as a mesh stores it: position, then other data, 20 bytes apart.
struct Vertex {
    float pos[3];
    float uv[2];
};

Vec3 Position(const Vertex& v) {
    return {v.pos[0], v.pos[1], v.pos[2]};
}

// Only a view: the vector must outlive the span and must not reallocate while it is used.
std::span<const std::uint8_t> Bytes(const std::vector<Vertex>& v) {
    return {reinterpret_cast<const std::uint8_t*>(v.data()), v.size() * sizeof(Vertex)};
}

TEST(Math3D, BoundsOverStridedVertices) {
    // The 9s lie above all the positions, so reading uv as a position through a wrong stride would
    // show in hi.
    const std::vector<Vertex> vertices = {{{1, 2, 3}, {9, 9}}, {{-1, 0, 5}, {9, 9}}, {{3, -2, 1}, {9, 9}}};
    Vec3 lo, hi;
    ASSERT_TRUE(ComputeBoundingBox(Bytes(vertices), 3, sizeof(Vertex), lo, hi));
    EXPECT_EQ(lo, (Vec3{-1, -2, 1}));
    EXPECT_EQ(hi, (Vec3{3, 2, 5}));

    Vec3 centre;
    float radius = 0;
    ASSERT_TRUE(ComputeBoundingSphere(Bytes(vertices), 3, sizeof(Vertex), centre, radius));
    // For these vertices the mean of the positions and the middle of the box are both (1, 0, 3).
    EXPECT_TRUE(Near(centre, {1, 0, 3}));
    // (3, -2, 1) - (1, 0, 3) = (2, -2, -2), whose squared length is 12; the others give 4 and 8.
    EXPECT_NEAR(radius, std::sqrt(12.0f), kEps); // the farthest is (3, -2, 1)

    // Too few bytes for the count, or no vertices: nothing is read or written.
    lo = hi = centre = {7, 7, 7};
    const auto bytes = Bytes(vertices);
    // The last vertex needs only its 12 position bytes and not a full stride, so 2 * 20 + 12 = 52
    // bytes are enough and 51 are not.
    EXPECT_TRUE(ComputeBoundingBox(bytes.first(2 * sizeof(Vertex) + 12), 3, sizeof(Vertex), lo, hi));
    EXPECT_FALSE(ComputeBoundingBox(bytes.first(2 * sizeof(Vertex) + 11), 3, sizeof(Vertex), lo, hi));
    EXPECT_FALSE(ComputeBoundingBox(bytes, 0, sizeof(Vertex), lo, hi));
    EXPECT_FALSE(ComputeBoundingSphere(bytes, 4, sizeof(Vertex), centre, radius));
    // The check must not multiply count by stride unguarded, or a wrapped product could look small
    // enough to fit.
    EXPECT_FALSE(ComputeBoundingBox(bytes, SIZE_MAX, SIZE_MAX / 2, lo, hi)); // size arithmetic overflows
    EXPECT_EQ(centre, (Vec3{7, 7, 7}));
}

TEST(Math3D, TransformCoordArrayWorksInPlaceWithStride) {
    std::vector<Vertex> vertices = {{{1, 0, 0}, {5, 6}}, {{0, 0, 2}, {7, 8}}};
    auto* data = reinterpret_cast<std::uint8_t*>(vertices.data());
    const std::span<std::uint8_t> bytes(data, vertices.size() * sizeof(Vertex));
    // Source and target are the same bytes with the same stride. The first point turns from (1, 0,
    // 0) to (0, 0, -1) and then moves up to (0, 1, -1).
    ASSERT_TRUE(Vec3TransformCoordArray(bytes, sizeof(Vertex), bytes, sizeof(Vertex),
                                        MatrixRotationY(kPi / 2) * MatrixTranslation(0, 1, 0), 2));
    EXPECT_TRUE(Near(Position(vertices[0]), {0, 1, -1}));
    EXPECT_TRUE(Near(Position(vertices[1]), {2, 1, 0}));
    EXPECT_EQ(vertices[1].uv[1], 8); // the rest of the record is left alone

    // Packed output from the strided input; an output too short fails before writing anything.
    std::vector<Vec3> packed(2, Vec3{7, 7, 7});
    std::span<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(packed.data()), packed.size() * sizeof(Vec3));
    // Two packed positions need 24 bytes. At 23 the first would still fit, so the length has to be
    // checked before the loop starts for nothing to be written.
    EXPECT_FALSE(
        Vec3TransformCoordArray(out.first(23), sizeof(Vec3), bytes, sizeof(Vertex), MatrixIdentity(), 2));
    EXPECT_EQ(packed[0], (Vec3{7, 7, 7}));
    ASSERT_TRUE(Vec3TransformCoordArray(out, sizeof(Vec3), bytes, sizeof(Vertex), MatrixIdentity(), 2));
    EXPECT_EQ(packed[1], Position(vertices[1]));
}

} // namespace
} // namespace vl
