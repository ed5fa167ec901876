#pragma once
// The camera of a 3D view and how input moves it, without the window: the eye, the view direction and
// the up vector are the scene's (picking reads them), the right vector, the speed and the part of a
// wheel notch not yet turned are kept here. Keys held move the eye along the camera's own axes, a drag
// with the right button turns it (yaw about the vertical, pitch about its right vector, which stays
// level), the wheel moves it along the view direction.

#include "platform/Math3D.h"

#include <functional>

class W83DScene;

// Virtual-key numbers the bindings use.
namespace W83DKeys {
inline constexpr int kShift = 0x10, kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25,
                     kUp = 0x26, kRight = 0x27, kDown = 0x28, kDelete = 0x2E;
}

class W83DCameraControl {
public:
    // Whether a key (virtual-key number; letters as upper-case characters) is held now.
    using KeyHeld = std::function<bool(int virtualKey)>;

    explicit W83DCameraControl(W83DScene& scene) : m_scene(scene) {}

    // Keys the camera answers to: Shift and End to Down (the arrows, Home and End).
    static bool IsCameraKey(int key);
    // A key of the number pad with Num Lock off (not an extended key), and the extended Page Up to Home.
    static bool IsNumpadKey(int key, bool extended);
    static bool IsNavigationKey(int key, bool extended);

    // Looks along +z with y up; resetPosition also puts the eye at the origin.
    void Init(bool resetPosition);
    // A direction that is not of unit length looks along +z instead.
    void SetOrientation(vl::Vec3 direction, vl::Vec3 up, vl::Vec3 right);
    // Steps back from a point along the view direction so that a thing of that radius is in sight (0: a
    // thing of no known size).
    void LookAt(vl::Vec3 point, float radius);
    // Turns, without moving, towards a point seen from the origin (a sky item), with the right vector
    // level again.
    void TurnTowards(vl::Vec3 target);
    // The cursor moved by (dx, dy) pixels during a look drag: a third of a degree a pixel.
    void Turn(int dx, int dy);
    // One step along the camera's axes for every key held (W/Up, S/Down, A/Left, D/Right, E/Home, Q/End),
    // five with Shift.
    void MoveByKeys(const KeyHeld& held);
    // A raw wheel delta (120 a notch): parts of a notch add up until a whole one moves the eye ten steps
    // (fifty with shift). False while nothing moved.
    bool Wheel(int delta, bool shift);

    // The drag with the right button that turns the camera.
    void BeginLook() { m_looking = true; }
    void EndLook() { m_looking = false; }
    bool IsLooking() const { return m_looking; }

    vl::Vec3 Right() const { return m_right; }
    void SetRight(vl::Vec3 right) { m_right = right; }
    // The length of a step, in scene units (the value dialog edits it in place).
    float& Speed() { return m_speed; }
    float Speed() const { return m_speed; }

private:
    W83DScene& m_scene;
    vl::Vec3 m_right{1, 0, 0};
    float m_speed = 0.5f;
    int m_wheelRest = 0;
    bool m_looking = false;
};
