/*
 * Copies the settings of one location object into a plain struct and writes them back later. Read
 * fills the struct and Collect applies it, while CollectMovement separately sets the two movement
 * bytes of the model, so a caller of Collect that also wants the movement stored must call both.
 * Name, position and sunlit are read for any kind; the rest is read and written for dynamic
 * objects alone.
 */
#include "w8/location/W8LocationObjectProps.h"

#include "w8/levels/W8LocationObject.h"

namespace {

constexpr std::int32_t kBlocksPassage = 0x1;
constexpr std::int32_t kUnknownFlag = 0x2;
constexpr std::uint8_t kStartOnActivation = 2, kStartAtOnce = 1;
constexpr std::uint8_t kStopAfterCycle = 1, kStopAnywhere = 3;
constexpr int kSingleModelWithFlag = 2;

} // namespace

bool W8LocationObjectProps::IsDynamic() const {
    return kind == kW8KindDynamicObject;
}

bool W8LocationObjectProps::HasSunlit() const {
    return kind == kW8KindDynamicObject || kind == kW8KindHalo;
}

W8LocationObjectProps W8LocationObjectProps::Read(const W8LocationObject& object, std::int32_t frameLimit) {
    W8LocationObjectProps props;
    props.kind = object.GetKind();
    props.name = object.GetName();
    props.position = object.GetPosition();
    props.sunlit = object.IsSunlit();
    // Other kinds keep the defaults of the fields below, and Collect returns at the matching
    // point, so those defaults never reach the object.
    if (!props.IsDynamic())
        return props;
    const std::int32_t flags = object.GetFlags();
    props.blocksPassage = (flags & kBlocksPassage) != 0;
    props.unknownFlag = (flags & kUnknownFlag) != 0;
    props.blocksPassageAllowed = object.Model().LayoutNumber() == kSingleModelWithFlag;
    props.startOnActivation = object.Model().GetMovementStart() == kStartOnActivation;
    props.stopAfterCycle = object.Model().GetMovementStop() == kStopAfterCycle;
    props.hasFootstepsPart = object.HasFootstepsPart();
    props.footsteps = object.HasFootsteps();
    if (props.footsteps) {
        props.surface = object.GetSurfaceType();
        props.environment = object.GetAcousticEnvironment();
    }
    // An object without entries has no segments of its own (the game then runs the whole cycle).
    props.segments = W8ObjectSegments(
        object.GetSegmentCount() > 0 ? object.GetSegmentFrames() : std::vector<std::uint16_t>{}, frameLimit);
    return props;
}

void W8LocationObjectProps::Collect(W8LocationObject& object) const {
    object.MakeOwned();
    const vl::Vec3 now = object.GetPosition();
    // An untouched position comes back exactly as Read took it, so an exact comparison is enough
    // to tell an edit.
    if (position.x != now.x || position.y != now.y || position.z != now.z)
        object.MoveTo(position.x, position.y, position.z);
    if (name != object.GetName())
        object.SetNameBytes(name);
    if (HasSunlit())
        object.SetSunlit(sunlit);
    if (!IsDynamic())
        return;
    // Bits other than these two are the game's; they stay as they were.
    std::int32_t flags = object.GetFlags() & ~(kBlocksPassage | kUnknownFlag);
    // With stored flags 0x7, blocksPassage off and unknownFlag on, the mask leaves 0x4 and the
    // result is 0x6.
    if (blocksPassage)
        flags |= kBlocksPassage;
    if (unknownFlag)
        flags |= kUnknownFlag;
    object.SetFlags(flags);
    if (hasFootstepsPart) {
        object.SetFootsteps(footsteps);
        if (footsteps)
            object.SetFootstepsBytes(environment, surface);
    }
    const std::vector<std::uint16_t> entries = segments.ToEntries();
    // An emptied list is still written when the object had entries, so that removed segments go
    // away.
    const bool hadEntries = object.GetSegmentCount() > 0;
    if (hadEntries || !entries.empty())
        object.SetSegmentFrames(entries);
}

// Start becomes 2 or 1 and stop 1 or 3; Read kept just a yes or no, so another stored value is not
// preserved.
void W8LocationObjectProps::CollectMovement(W8LocationObject& object) const {
    if (IsDynamic())
        object.Model().SetMovement(startOnActivation ? kStartOnActivation : kStartAtOnce,
                                   stopAfterCycle ? kStopAfterCycle : kStopAnywhere);
}
