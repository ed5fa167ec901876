/*
 * Turns the button ids of the 3D editors into signed rotations and step vectors. A move goes in
 * two stages: the id becomes a direction code, and the code becomes a vector, either along the
 * world axes or turned from the view direction. Nothing is kept between calls, so the result
 * depends on the arguments alone.
 */
#include "render/EditButtons.h"

#include <numbers>

float RotationFromAxisButton(float degrees, int buttonId, vl::Vec3& axis) {
    static constexpr struct {
        int id;
        vl::Vec3 axis;
        float sign;
    } kButtons[] = {{kIdcRotateXPlus, {1, 0, 0}, 1}, {kIdcRotateXMinus, {1, 0, 0}, -1},
                    {kIdcRotateYPlus, {0, 1, 0}, 1}, {kIdcRotateYMinus, {0, 1, 0}, -1},
                    {kIdcRotateZPlus, {0, 0, 1}, 1}, {kIdcRotateZMinus, {0, 0, 1}, -1}};
    axis = {};
    // Degrees to radians. For 90 degrees and the Y minus button the angle is 1.5708, the axis
    // becomes (0, 1, 0) and the result is -1.5708.
    const float angle = degrees * 0.017453292f;
    for (const auto& button : kButtons)
        if (button.id == buttonId) {
            axis = button.axis;
            return button.sign * angle;
        }
    return angle;
}

int GetMoveButtonDirection(int buttonId) {
    switch (buttonId) {
    case kIdcMoveLeft:
        return kMoveLeft;
    case kIdcMoveRight:
        return kMoveRight;
    case kIdcMoveBack:
        return kMoveBack;
    case kIdcMoveUp:
        return kMoveUp;
    case kIdcMoveDown:
        return kMoveDown;
    case kIdcMoveForwardLeft:
        return kMoveForwardLeft;
    case kIdcMoveForwardRight:
        return kMoveForwardRight;
    case kIdcMoveBackLeft:
        return kMoveBackLeft;
    case kIdcMoveBackRight:
        return kMoveBackRight;
    default:
        return kMoveForward;
    }
}

vl::Vec3 ComputeMoveVector(vl::Vec3 viewDirection, float d, int code, bool axisAligned) {
    // Up and down are settled before the mode is looked at, so neither switch below has a case for
    // them.
    if (code == kMoveUp)
        return {0, d, 0};
    if (code == kMoveDown)
        return {0, -d, 0};
    if (axisAligned) {
        // A diagonal steps the full d along both axes: forward-left with d = 2 gives (-2, 0, 2).
        switch (code) {
        case kMoveLeft:
            return {-d, 0, 0};
        case kMoveRight:
            return {d, 0, 0};
        case kMoveBack:
            return {0, 0, -d};
        case kMoveForwardLeft:
            return {-d, 0, d};
        case kMoveForwardRight:
            return {d, 0, d};
        case kMoveBackLeft:
            return {-d, 0, -d};
        case kMoveBackRight:
            return {d, 0, -d};
        default:
            return {0, 0, d};
        }
    }
    constexpr float pi = std::numbers::pi_v<float>;
    // Dropping the height here keeps a tilted view from lifting or sinking the step.
    vl::Vec3 forward{viewDirection.x, 0, viewDirection.z};
    if (forward.x == 0 && forward.z == 0)
        forward.z = 1; // looking straight up or down: no horizontal part to follow
    float turn = 0;
    // Positive turns go right: a quarter turn for right, an eighth for forward-right, three
    // eighths for back-right. Forward and back both keep 0, and back is made at the end by
    // negating the forward step.
    switch (code) {
    case kMoveLeft:
        turn = -pi / 2;
        break;
    case kMoveRight:
        turn = pi / 2;
        break;
    case kMoveForwardLeft:
        turn = -pi / 4;
        break;
    case kMoveForwardRight:
        turn = pi / 4;
        break;
    case kMoveBackLeft:
        turn = -3 * pi / 4;
        break;
    case kMoveBackRight:
        turn = 3 * pi / 4;
        break;
    default:
        break;
    }
    if (turn != 0)
        forward = vl::Vec3TransformCoord(forward, vl::MatrixRotationY(turn));
    // Normalising after the height is gone makes the step d long however steep the view is. A view
    // of (0.6, -0.8, 0) flattens to (0.6, 0, 0), becomes (1, 0, 0) and with d = 5 gives (5, 0, 0).
    forward = vl::Vec3Normalize(forward);
    if (code == kMoveBack)
        return {-d * forward.x, 0, -d * forward.z};
    return {d * forward.x, 0, d * forward.z};
}

vl::Vec3 MoveVectorFromButton(vl::Vec3 viewDirection, float d, int buttonId, bool axisAligned) {
    return ComputeMoveVector(viewDirection, d, GetMoveButtonDirection(buttonId), axisAligned);
}
