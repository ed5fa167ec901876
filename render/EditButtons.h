#pragma once
// The rotate and move buttons of the W8 3D editors: which axis and sign a rotate button turns by, which
// direction a move button steps in, and the step itself (along the world axes or relative to the view).

#include "platform/Math3D.h"

// Button ids shared by the 3D editors' dialogs.
inline constexpr int kIdcMoveLeft = 2212;
inline constexpr int kIdcMoveForward = 2213;
inline constexpr int kIdcMoveRight = 2214;
inline constexpr int kIdcMoveBack = 2215;
inline constexpr int kIdcMoveUp = 2216;
inline constexpr int kIdcMoveDown = 2217;
inline constexpr int kIdcMoveForwardLeft = 2228;
inline constexpr int kIdcMoveBackRight = 2229;
inline constexpr int kIdcMoveForwardRight = 2230;
inline constexpr int kIdcMoveBackLeft = 2232;
inline constexpr int kIdcRotateXPlus = 2222;
inline constexpr int kIdcRotateXMinus = 2223;
inline constexpr int kIdcRotateYMinus = 2224;
inline constexpr int kIdcRotateYPlus = 2225;
inline constexpr int kIdcRotateZPlus = 2226;
inline constexpr int kIdcRotateZMinus = 2227;

// Move direction codes: 0 left, 1 right, 2 forward, 3 back, 4 forward-left, 5 forward-right, 6 back-left,
// 7 back-right, 8 up, 9 down.
enum MoveDirection {
    kMoveLeft,
    kMoveRight,
    kMoveForward,
    kMoveBack,
    kMoveForwardLeft,
    kMoveForwardRight,
    kMoveBackLeft,
    kMoveBackRight,
    kMoveUp,
    kMoveDown
};

// The angle in radians of a rotate button (negative for the minus buttons) and its axis; any other id
// leaves the axis zero and gives the positive angle.
float RotationFromAxisButton(float degrees, int buttonId, vl::Vec3& axis);
// The direction code of a move button; any id that is not a move button moves forward.
int GetMoveButtonDirection(int buttonId);
// A step of length d. Along the world axes when axisAligned; otherwise in the horizontal plane relative to
// the view direction (forward is the view direction without its height; a view straight up or down takes
// +z as forward), up and down always along y.
vl::Vec3 ComputeMoveVector(vl::Vec3 viewDirection, float d, int code, bool axisAligned);
vl::Vec3 MoveVectorFromButton(vl::Vec3 viewDirection, float d, int buttonId, bool axisAligned);
