#include "render/W83DCameraControl.h"

#include "render/W83DScene.h"
#include "w8/geometry/VectorHelpers.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

vl::Vec3 Rotated(vl::Vec3 v, const vl::Matrix& m) {
    return vl::Vec3TransformNormal(v, m);
}

} // namespace

bool W83DCameraControl::IsCameraKey(int key) {
    return key == W83DKeys::kShift || (key >= W83DKeys::kEnd && key <= W83DKeys::kDown);
}

bool W83DCameraControl::IsNumpadKey(int key, bool extended) {
    if (extended)
        return false;
    return key == 0x0C || (key >= 0x21 && key <= 0x28) || key == 0x2D || (key >= 0x60 && key <= 0x69) ||
           key == 0x6B || key == 0x6D;
}

bool W83DCameraControl::IsNavigationKey(int key, bool extended) {
    return extended && key >= 0x21 && key <= 0x24;
}

void W83DCameraControl::Init(bool resetPosition) {
    mRight = {1, 0, 0};
    mScene.SetDirection({0, 0, 1});
    mScene.SetUp({0, 1, 0});
    if (resetPosition)
        mScene.SetEye({0, 0, 0});
}

void W83DCameraControl::SetOrientation(vl::Vec3 direction, vl::Vec3 up, vl::Vec3 right) {
    mScene.SetDirection(std::fabs(vl::Vec3Length(direction) - 1.0f) > 0.0001f ? vl::Vec3{0, 0, 1}
                                                                              : direction);
    mScene.SetUp(up);
    mRight = right;
}

void W83DCameraControl::LookAt(vl::Vec3 point, float radius) {
    const float distance = (radius == 0 ? 4.0f : 3.0f * radius) + mScene.NearDistance();
    mScene.SetEye(point - mScene.Direction() * distance);
}

void W83DCameraControl::TurnTowards(vl::Vec3 target) {
    vl::Vec3 direction = mScene.Direction();
    vl::Vec3 up = mScene.Up();
    const vl::Vec3 d = vl::Vec3Normalize(direction);
    const vl::Vec3 t = vl::Vec3Normalize(target);
    vl::Vec3 axis;
    float angle = 0;
    AxisAngleBetweenVectors(d, t, axis, angle);
    if (vl::Vec3LengthSq(axis) > 0) {
        RotateVectorAxisAngle(axis, angle, direction);
        RotateVectorAxisAngle(axis, angle, up);
    }
    direction = vl::Vec3Normalize(direction);
    up = vl::Vec3Normalize(up);
    mRight = vl::Vec3Normalize(vl::Vec3Cross(up, direction));
    const vl::Vec3 level = vl::Vec3Normalize({direction.z, 0, -direction.x});
    AxisAngleBetweenVectors(mRight, level, axis, angle);
    if (vl::Vec3LengthSq(axis) > 0) {
        RotateVectorAxisAngle(axis, angle, mRight);
        RotateVectorAxisAngle(axis, angle, up);
    }
    mRight = vl::Vec3Normalize(mRight);
    mScene.SetDirection(direction);
    mScene.SetUp(vl::Vec3Normalize(vl::Vec3Cross(direction, mRight)));
}

void W83DCameraControl::Turn(int dx, int dy) {
    vl::Vec3 direction = mScene.Direction();
    vl::Vec3 up = mScene.Up();
    if (dx != 0) {
        const vl::Matrix m = vl::MatrixRotationAxis({0, 1, 0}, float(dx) / 3.0f * kPi / 180.0f);
        direction = Rotated(direction, m);
        mRight = Rotated(mRight, m);
        up = Rotated(up, m);
        mRight.y = 0;
        mRight = vl::Vec3Normalize(mRight);
    }
    if (dy != 0) {
        const vl::Matrix m = vl::MatrixRotationAxis(mRight, float(dy) / 3.0f * kPi / 180.0f);
        direction = Rotated(direction, m);
        mRight = Rotated(mRight, m);
        up = Rotated(up, m);
    }
    mScene.SetDirection(direction);
    mScene.SetUp(up);
}

void W83DCameraControl::MoveByKeys(const KeyHeld& held) {
    vl::Vec3 eye = mScene.Eye();
    const vl::Vec3 direction = mScene.Direction();
    const float step = mSpeed * (held(W83DKeys::kShift) ? 5.0f : 1.0f);
    auto either = [&](int a, int b) { return held(a) || held(b); };
    if (either(W83DKeys::kUp, 'W'))
        eye += direction * step;
    if (either(W83DKeys::kDown, 'S'))
        eye -= direction * step;
    if (either(W83DKeys::kLeft, 'A'))
        eye -= mRight * step;
    if (either(W83DKeys::kRight, 'D'))
        eye += mRight * step;
    if (either(W83DKeys::kHome, 'E'))
        eye.y += step;
    if (either(W83DKeys::kEnd, 'Q'))
        eye.y -= step;
    mScene.SetEye(eye);
}

bool W83DCameraControl::Wheel(int delta, bool shift) {
    // High-resolution wheels send parts of a notch; they add up to whole notches.
    mWheelRest += delta;
    const int notches = mWheelRest / 120;
    mWheelRest -= notches * 120;
    if (notches == 0)
        return false;
    mScene.SetEye(mScene.Eye() +
                  mScene.Direction() * (mSpeed * 10.0f * float(notches) * (shift ? 5.0f : 1.0f)));
    return true;
}
