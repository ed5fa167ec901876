/*
 * Turns keys, drags and wheel deltas into new values for the scene's eye, direction and up vector.
 * The moving and turning methods read those vectors from the scene, change copies and write them
 * back at the end. The right vector is a member here and is not derived again on reading, so code
 * that sets the scene's direction by itself must supply a matching right vector too. The key tests
 * are pure functions of their arguments.
 */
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
    // Codes 0x21 to 0x28 come from the number pad as well as from the separate navigation keys,
    // and only the extended flag tells them apart.
    if (extended)
        return false;
    return key == 0x0C || (key >= 0x21 && key <= 0x28) || key == 0x2D || (key >= 0x60 && key <= 0x69) ||
           key == 0x6B || key == 0x6D;
}

bool W83DCameraControl::IsNavigationKey(int key, bool extended) {
    return extended && key >= 0x21 && key <= 0x24;
}

void W83DCameraControl::Init(bool resetPosition) {
    m_right = {1, 0, 0};
    m_scene.SetDirection({0, 0, 1});
    m_scene.SetUp({0, 1, 0});
    if (resetPosition)
        m_scene.SetEye({0, 0, 0});
}

void W83DCameraControl::SetOrientation(vl::Vec3 direction, vl::Vec3 up, vl::Vec3 right) {
    // Lengths from 0.9999 to 1.0001 pass; a direction of length 1.01 is replaced by +z, not
    // scaled. The up and right vectors are stored unchecked.
    m_scene.SetDirection(std::fabs(vl::Vec3Length(direction) - 1.0f) > 0.0001f ? vl::Vec3{0, 0, 1}
                                                                               : direction);
    m_scene.SetUp(up);
    m_right = right;
}

void W83DCameraControl::LookAt(vl::Vec3 point, float radius) {
    // Radius 2 with a near distance of 0.1 gives 6.1, which leaves the near side of the thing 4.1
    // in front of the eye.
    const float distance = (radius == 0 ? 4.0f : 3.0f * radius) + m_scene.NearDistance();
    m_scene.SetEye(point - m_scene.Direction() * distance);
}

void W83DCameraControl::TurnTowards(vl::Vec3 target) {
    vl::Vec3 direction = m_scene.Direction();
    vl::Vec3 up = m_scene.Up();
    const vl::Vec3 d = vl::Vec3Normalize(direction);
    const vl::Vec3 t = vl::Vec3Normalize(target);
    vl::Vec3 axis;
    float angle = 0;
    AxisAngleBetweenVectors(d, t, axis, angle);
    // A zero axis leaves nothing to turn about. Otherwise up takes the same rotation as the
    // direction, which keeps the angle between them.
    if (vl::Vec3LengthSq(axis) > 0) {
        RotateVectorAxisAngle(axis, angle, direction);
        RotateVectorAxisAngle(axis, angle, up);
    }
    direction = vl::Vec3Normalize(direction);
    up = vl::Vec3Normalize(up);
    m_right = vl::Vec3Normalize(vl::Vec3Cross(up, direction));
    // This vector is horizontal and perpendicular to the direction, since x*z - z*x is 0; for +z
    // it is (1, 0, 0). Turning right and up onto it takes out the roll.
    const vl::Vec3 level = vl::Vec3Normalize({direction.z, 0, -direction.x});
    AxisAngleBetweenVectors(m_right, level, axis, angle);
    if (vl::Vec3LengthSq(axis) > 0) {
        RotateVectorAxisAngle(axis, angle, m_right);
        RotateVectorAxisAngle(axis, angle, up);
    }
    m_right = vl::Vec3Normalize(m_right);
    m_scene.SetDirection(direction);
    // Crossing again makes the three vectors perpendicular: +z with right +x gives up +y.
    m_scene.SetUp(vl::Vec3Normalize(vl::Vec3Cross(direction, m_right)));
}

void W83DCameraControl::Turn(int dx, int dy) {
    vl::Vec3 direction = m_scene.Direction();
    vl::Vec3 up = m_scene.Up();
    if (dx != 0) {
        // A drag of 90 pixels turns by 30 degrees. The axis is the world's vertical, not the up
        // vector, so yaw adds no roll.
        const vl::Matrix m = vl::MatrixRotationAxis({0, 1, 0}, float(dx) / 3.0f * kPi / 180.0f);
        direction = Rotated(direction, m);
        m_right = Rotated(m_right, m);
        up = Rotated(up, m);
        // Clearing y removes tilt left by rounding or by a right vector set from outside. It must
        // precede the pitch, which turns about this vector.
        m_right.y = 0;
        m_right = vl::Vec3Normalize(m_right);
    }
    if (dy != 0) {
        const vl::Matrix m = vl::MatrixRotationAxis(m_right, float(dy) / 3.0f * kPi / 180.0f);
        direction = Rotated(direction, m);
        m_right = Rotated(m_right, m);
        up = Rotated(up, m);
    }
    m_scene.SetDirection(direction);
    m_scene.SetUp(up);
}

void W83DCameraControl::MoveByKeys(const KeyHeld& held) {
    vl::Vec3 eye = m_scene.Eye();
    const vl::Vec3 direction = m_scene.Direction();
    const float step = m_speed * (held(W83DKeys::kShift) ? 5.0f : 1.0f);
    // Both keys of a pair held together still count as one step, while opposite keys cancel out.
    auto either = [&](int a, int b) { return held(a) || held(b); };
    if (either(W83DKeys::kUp, 'W'))
        eye += direction * step;
    if (either(W83DKeys::kDown, 'S'))
        eye -= direction * step;
    if (either(W83DKeys::kLeft, 'A'))
        eye -= m_right * step;
    if (either(W83DKeys::kRight, 'D'))
        eye += m_right * step;
    if (either(W83DKeys::kHome, 'E'))
        eye.y += step;
    if (either(W83DKeys::kEnd, 'Q'))
        eye.y -= step;
    m_scene.SetEye(eye);
}

bool W83DCameraControl::Wheel(int delta, bool shift) {
    // High-resolution wheels send parts of a notch; they add up to whole notches.
    m_wheelRest += delta;
    // Division truncates towards zero, so the rest keeps its sign: -150 gives -1 notch and leaves
    // -30. Three deltas of 40 make one notch on the third.
    const int notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    if (notches == 0)
        return false;
    m_scene.SetEye(m_scene.Eye() +
                   m_scene.Direction() * (m_speed * 10.0f * float(notches) * (shift ? 5.0f : 1.0f)));
    return true;
}
