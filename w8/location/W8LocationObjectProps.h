#pragma once
// What the Properties page of the location object dialog shows and writes back, without a window: name,
// position, the sunlit, blocking and movement flags, footsteps and segments of a dynamic object, halo,
// sky object or celestial body.

#include "platform/Math3D.h"
#include "w8/location/W8ObjectSegments.h"

#include <cstdint>
#include <string>

class W8LocationObject;

struct W8LocationObjectProps {
    std::uint32_t kind = 0;
    std::string name;
    vl::Vec3 position{}; // stored units
    bool sunlit = false;
    // Dynamic objects only.
    bool blocksPassage = false;
    bool blocksPassageAllowed = false; // only one model with its head flag set can block passage
    bool unknownFlag = false;
    bool startOnActivation = false;
    bool stopAfterCycle = false;
    bool hasFootstepsPart = false;
    bool footsteps = false;
    std::uint8_t surface = 0;
    std::uint8_t environment = 0;
    W8ObjectSegments segments{{}, 1};

    bool IsDynamic() const;
    bool HasSunlit() const;

    // frameLimit: the last frame a segment may end on.
    static W8LocationObjectProps Read(const W8LocationObject& object, std::int32_t frameLimit);
    // Writes everything back. The position moves the object only when it changed, and the flag bits
    // this page does not show are kept.
    void Collect(W8LocationObject& object) const;
    // The two movement bytes of the object's model.
    void CollectMovement(W8LocationObject& object) const;
};
