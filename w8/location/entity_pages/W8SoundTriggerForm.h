#pragma once
// What the sound trigger dialog shows of a sound trigger and writes back on OK: name, sound, volume and
// period ranges, 3D, the sphere (centre, radius) or the box (position, dimensions standing on the position,
// scaling).

#include "platform/Math3D.h"

#include <cstdint>
#include <string>

class W8LocationTrigger;

struct W8SoundTriggerForm {
    static constexpr float kCoordinateLimit = 5000.0f;

    std::string name;
    std::string sound;
    std::int32_t volumeMin = 0, volumeMax = 0;
    bool threeD = true;
    bool periodical = false;
    std::int32_t periodMin = -1, periodMax = -1;
    bool box = false;
    vl::Vec3 position{};
    float radius = 0;
    // Width (x), height (y) and depth (z) of the box.
    vl::Vec3 dimensions{};
    vl::Vec3 scale{1, 1, 1};

    static W8SoundTriggerForm Read(const W8LocationTrigger& trigger);
    // Writes every field: a maximum below its minimum becomes the minimum, a sound that is not periodical
    // gets the periods -1, the box stands on the position centred on it, the rotation's shift is the
    // position; n1 and n2 -1, bt2 1.
    void Apply(W8LocationTrigger& trigger) const;
    // A typed coordinate kept within -5000 .. 5000.
    static float ClampCoordinate(float value);
};
