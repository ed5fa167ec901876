#pragma once
// A key track of a 3DS node (position, rotation or scale) as the file stores it, and its evaluation
// through lib3ds's TCB spline code. Rotation keys hold an angle and an axis; each key's rotation is
// relative to the key before it, so the rotations accumulate along the track (lib3ds's convention).

#include "platform/Math3D.h"

#include <cstdint>
#include <memory>
#include <vector>

struct Key3ds {
    std::int32_t frame = 0;
    std::uint16_t flags = 0;
    float tension = 0, continuity = 0, bias = 0, easeTo = 0, easeFrom = 0;
    float value[4] = {0, 0, 0, 0}; // vector x, y, z; rotation axis x, y, z and the angle in [3]
};

class KeyTrack3ds {
public:
    enum Type { kBool = 0, kFloat = 1, kVector = 3, kQuaternion = 4 };

    KeyTrack3ds();
    ~KeyTrack3ds();
    KeyTrack3ds(const KeyTrack3ds& other);
    KeyTrack3ds& operator=(const KeyTrack3ds& other);
    void Swap(KeyTrack3ds& other) noexcept;

    std::uint32_t flags = 0;
    int type = kVector;
    std::vector<Key3ds> keys;

    // Vector tracks: the value at the frame; (0, 0, 0) without keys.
    vl::Vec3 EvaluateVector(float frame) const;
    // Rotation tracks: the rotation at the frame as a quaternion in lib3ds's form (x, y, z, w); the
    // identity without keys.
    vl::Quat EvaluateRotation(float frame) const;

private:
    struct Compiled;
    void Compile() const;
    mutable std::shared_ptr<Compiled> m_compiled;
};

// The local transform of a node: scale, then the rotation, then the position, built with lib3ds's
// matrix functions and returned in the row-vector form of the platform's maths.
vl::Matrix BuildNodeTransform(vl::Vec3 position, vl::Quat rotation, vl::Vec3 scale);
