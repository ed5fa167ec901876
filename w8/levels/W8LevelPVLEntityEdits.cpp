// Moving, turning and scaling the entities of the PVL level file, and the numbering of its planar
// triggers.

#include "w8/geometry/W8Transform.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/models/W8ModelLayouts.h"

namespace {

namespace P = W8ParticleSystemLayout;
namespace N = W8PvlNamedPointLayout;

// The bytes are parsed as a trigger of their own, and only shape type 2 counts as planar. Size 0
// and bytes that do not parse both answer false, so a broken record gets no number.
bool IsPlanar(const std::uint8_t* data, std::size_t size) {
    W8LocationTrigger view;
    return size != 0 && view.ParseCopy(data, size) != 0 && view.GetShapeType() == 2;
}

} // namespace

// Counts the planar triggers embedded in objects 0 to i, with i included. The count starts at -1,
// so a planar trigger gets its own zero-based number: with planar triggers in objects 0, 2 and 3,
// i = 2 gives 1. For an object without one the result is the number of the last planar trigger
// before it, or -1, so callers must know that object i has a planar trigger.
std::int32_t CW8LevelPVL::GetObjectPlanarTriggerOrdinal(std::int32_t i) const {
    std::int32_t ordinal = -1;
    for (std::size_t k = 0; k < m_objectTriggers.size() && k < m_objects.offsets.size(); ++k) {
        // The stored offset is relative to the start of the object's record, not to the block, so
        // both offsets are added below.
        const auto& [at, size] = m_objectTriggers[k];
        if (size != 0 && IsPlanar(m_objects.bytes.data() + m_objects.offsets[k] + at, size))
            ++ordinal;
        if (std::int32_t(k) == i)
            break;
    }
    return ordinal;
}

// Level triggers continue the numbering where the objects' triggers end. If the objects hold three
// planar triggers the start value is 2, and the first planar level trigger becomes 3. Adding or
// removing a planar trigger in an object therefore shifts the number of every planar level
// trigger.
std::int32_t CW8LevelPVL::GetTriggerPlanarOrdinal(std::int32_t i) const {
    std::int32_t ordinal = GetObjectPlanarTriggerOrdinal(m_objects.count - 1);
    for (std::int32_t k = 0; k < m_triggers.count && k <= i; ++k) {
        std::size_t size = 0;
        const std::uint8_t* record = GetTrigger(k, &size);
        if (record && IsPlanar(record, size))
            ++ordinal;
    }
    return ordinal;
}

namespace {

// Applies edit to a copy of object i and writes it back with its OCT hidden bit.
template <typename Edit>
bool EditObject(CW8LevelPVL& pvl, int kind, std::int32_t i, CW8LevelOCT* oct, Edit edit) {
    // The index i counts within the chosen block. The combined index over objects and halos is
    // needed only for the octree lookup.
    const W8PvlRecordBlock& block = kind == kW8KindHalo ? pvl.Halos() : pvl.Objects();
    std::size_t size = 0;
    W8LocationObject copy;
    // The edit works on the copy, so a bad index or a refused edit leaves the level file
    // untouched.
    if (!CopyObjectRecord(block, i, copy, size) || !edit(copy))
        return false;
    // This has to come before SetObject, which stores the copy. Without an octree the copy keeps
    // the hidden state it already has.
    if (oct)
        copy.SetHidden(oct->IsObjectHidden(pvl.ToCombinedObjectIndex(kind, i)));
    return pvl.SetObject(kind, i, copy, oct, nullptr, nullptr);
}

} // namespace

bool CW8LevelPVL::MoveObject(int kind, std::int32_t i, vl::Vec3 delta, int frame, CW8LevelOCT* oct) {
    return EditObject(*this, kind, i, oct, [&](W8LocationObject& o) { return o.Move(delta, frame); });
}

bool CW8LevelPVL::RotateObject(int kind, std::int32_t i, vl::Vec3 axis, float angle, int frame,
                               CW8LevelOCT* oct) {
    return EditObject(*this, kind, i, oct, [&](W8LocationObject& o) { return o.Rotate(axis, angle, frame); });
}

bool CW8LevelPVL::ScaleObject(int kind, std::int32_t i, vl::Vec3 scale, int frame, CW8LevelOCT* oct) {
    return EditObject(*this, kind, i, oct, [&](W8LocationObject& o) { return o.SetScale(scale, frame); });
}

namespace {

// A view over trigger i in place; empty for a bad index.
W8LocationTrigger TriggerInPlace(W8PvlRecordBlock& block, std::int32_t i) {
    W8LocationTrigger view;
    if (i >= 0 && std::size_t(i) < block.offsets.size()) {
        const std::size_t at = block.offsets[std::size_t(i)];
        // The view is given all bytes up to the end of the block. It points into the block, so the
        // block must not be resized while the view is in use.
        view.Parse(block.bytes.data() + at, block.bytes.size() - at, true);
    }
    return view;
}

} // namespace

bool CW8LevelPVL::MoveTrigger(std::int32_t i, vl::Vec3 delta) {
    W8LocationTrigger view = TriggerInPlace(m_triggers, i);
    if (view.IsEmpty())
        return false;
    // The view writes straight into the block, so nothing is stored back and only the modified
    // mark remains to be set.
    view.Move(delta.x, delta.y, delta.z);
    SetModified();
    return true;
}

bool CW8LevelPVL::RotateTrigger(std::int32_t i, vl::Vec3 axis, float angle) {
    W8LocationTrigger view = TriggerInPlace(m_triggers, i);
    // A refused rotation returns before SetModified, so the level is not marked as changed for
    // nothing.
    if (view.IsEmpty() || !view.Rotate(axis, angle))
        return false;
    SetModified();
    return true;
}

bool CW8LevelPVL::ScaleTrigger(std::int32_t i, vl::Vec3 scale) {
    W8LocationTrigger view = TriggerInPlace(m_triggers, i);
    if (view.IsEmpty() || !view.SetScale(scale))
        return false;
    SetModified();
    return true;
}

// Only works out the new position. SetParticleSystemPosition stores it, marks the level and
// updates the octree.
bool CW8LevelPVL::MoveParticleSystem(std::int32_t i, vl::Vec3 delta, CW8LevelOCT* oct) {
    if (i < 0 || i >= GetVisibleParticleCount())
        return false;
    const RecordView view(m_particles[std::size_t(i)].data(), kParticleSize);
    return SetParticleSystemPosition(i, w8rec::GetVec3(view, P::kShift) + delta, oct);
}

bool CW8LevelPVL::SetParticleSystemPosition(std::int32_t i, vl::Vec3 position, CW8LevelOCT* oct) {
    if (i < 0 || i >= GetVisibleParticleCount())
        return false;
    RecordView view(m_particles[std::size_t(i)].data(), kParticleSize);
    // The position must be in the record before the octree update, because UpdateParticleEntry is
    // handed this level file to work from.
    w8rec::SetVec3(view, P::kShift, position);
    SetModified();
    // The record is stored whether or not the octree's sets had to change.
    if (oct)
        oct->UpdateParticleEntry(i, *this);
    return true;
}

bool CW8LevelPVL::RotateParticleSystem(std::int32_t i, vl::Vec3 axis, float angle) {
    if (i < 0 || i >= GetVisibleParticleCount())
        return false;
    // The position field is also the start of the stored transform, so the whole transform is
    // loaded and stored from that offset.
    std::uint8_t* at = m_particles[std::size_t(i)].data() + P::kShift.offset;
    W8Transform transform = w8rec::LoadTransform(at);
    transform.Rotate(axis, angle, nullptr);
    w8rec::StoreTransform(at, transform);
    SetModified();
    return true;
}

bool CW8LevelPVL::SetParticleSystemBoxSize(std::int32_t i, vl::Vec3 size, CW8LevelOCT* oct) {
    if (i < 0 || i >= GetVisibleParticleCount())
        return false;
    RecordView view(m_particles[std::size_t(i)].data(), kParticleSize);
    // The record keeps the last two sizes swapped: a size of (1, 2, 3) is stored as 1, 3, 2.
    w8rec::SetVec3(view, P::kRectDims, {size.x, size.z, size.y});
    SetModified();
    // The record is stored whether or not the octree's sets had to change.
    if (oct)
        oct->UpdateParticleEntry(i, *this);
    return true;
}

bool CW8LevelPVL::MoveNamedPosPoint(std::int32_t i, vl::Vec3 delta) {
    // The lookup doubles as the range check for the direct access to m_namedPoints below.
    if (!GetNamedPosPoint(i))
        return false;
    std::uint8_t* at = m_namedPoints[std::size_t(i)].data() + N::kPlacement.offset;
    W8Placement placement = w8rec::LoadPlacement(at);
    placement.vPos = placement.vPos + delta;
    w8rec::StorePlacement(at, placement);
    SetModified();
    return true;
}

bool CW8LevelPVL::SetNamedPosPointPosition(std::int32_t i, vl::Vec3 position) {
    if (!GetNamedPosPoint(i))
        return false;
    std::uint8_t* at = m_namedPoints[std::size_t(i)].data() + N::kPlacement.offset;
    // The whole placement is loaded and stored again, so the orientation survives when only the
    // position is replaced.
    W8Placement placement = w8rec::LoadPlacement(at);
    placement.vPos = position;
    w8rec::StorePlacement(at, placement);
    SetModified();
    return true;
}

bool CW8LevelPVL::RotateNamedPosPoint(std::int32_t i, vl::Vec3 axis, float angle) {
    if (!GetNamedPosPoint(i))
        return false;
    std::uint8_t* at = m_namedPoints[std::size_t(i)].data() + N::kPlacement.offset;
    W8Placement placement = w8rec::LoadPlacement(at);
    placement.Rotate(axis, angle, nullptr);
    w8rec::StorePlacement(at, placement);
    SetModified();
    return true;
}

// Moves the light only. Light already baked into the terrain vertices stays as it was until
// RelightTerrain or ApplyLight changes it.
bool CW8LevelPVL::MoveLight(std::int32_t i, vl::Vec3 delta, int frame) {
    if (i < 0 || std::size_t(i) >= m_lights.size())
        return false;
    m_lights[std::size_t(i)].Move(delta, frame);
    SetModified();
    return true;
}

bool CW8LevelPVL::RotateLightFrames(std::int32_t i, vl::Vec3 axis, float angle) {
    if (i < 0 || std::size_t(i) >= m_lights.size())
        return false;
    W8LocationLight& light = m_lights[std::size_t(i)];
    const int count = light.GetFrameCount();
    // With one frame or no real angle there is nothing to turn. That counts as success, but the
    // level is not marked as modified.
    if (IsNoRotationAngle(angle) || count == 1)
        return true;
    // RotatePlacements takes a contiguous range, so the frames are copied out, turned together in
    // one call and written back in the same order.
    std::vector<W8Placement> frames;
    for (int k = 0; k < count; ++k)
        frames.push_back(light.GetFrame(k));
    RotatePlacements(frames.data(), frames.data() + frames.size(), axis, angle);
    for (int k = 0; k < count; ++k)
        light.SetFrame(k, frames[std::size_t(k)]);
    SetModified();
    return true;
}

bool CW8LevelPVL::SetLightRadius(std::int32_t i, float radius) {
    if (i < 0 || std::size_t(i) >= m_lights.size())
        return false;
    m_lights[std::size_t(i)].SetRadius(radius);
    SetModified();
    return true;
}
