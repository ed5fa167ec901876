/*
 * Converts a sound trigger's stored fields into the values a dialog edits and back. Read fills a
 * form from a trigger, the caller changes it, and Apply writes it to that trigger or another. A
 * value added to one of the two has to be added to the other. The form holds the box as a size,
 * while the trigger holds it as two corners.
 */
#include "w8/location/entity_pages/W8SoundTriggerForm.h"

#include "w8/geometry/W8Transform.h"
#include "w8/levels/W8LocationTrigger.h"

#include <algorithm>

namespace {

namespace T = W8TriggerLayout;
// The shift and scale of the sound box's rotation transform.
constexpr RecordField kRotationShift{
    "rotationShift", T::kSndRotation.offset + W8TransformLayout::kShift.offset, 4, 3, RecordFieldKind::F32};
constexpr RecordField kRotationScale{
    "rotationScale", T::kSndRotation.offset + W8TransformLayout::kScale.offset, 4, 3, RecordFieldKind::F32};

} // namespace

W8SoundTriggerForm W8SoundTriggerForm::Read(const W8LocationTrigger& trigger) {
    W8SoundTriggerForm form;
    form.name = trigger.GetText(T::kSndName);
    form.sound = trigger.GetText(T::kSndFileName);
    form.volumeMin = trigger.GetI32(T::kSndVolumeMin);
    form.volumeMax = trigger.GetI32(T::kSndVolumeMax);
    form.threeD = trigger.GetU8(T::kSndNon3D) == 0;
    form.periodical = trigger.GetI32(T::kSndPeriodical) != 0;
    form.periodMin = trigger.GetI32(T::kSndPeriodMin);
    form.periodMax = trigger.GetI32(T::kSndPeriodMax);
    form.box = trigger.GetU8(T::kSndRectangle) != 0;
    form.position = trigger.GetVec3(T::kSndPos);
    form.radius = trigger.GetF32(T::kSndRadius);
    form.dimensions = trigger.GetVec3(T::kSndBoxMax) - trigger.GetVec3(T::kSndBoxMin);
    form.scale = trigger.GetVec3(kRotationScale);
    return form;
}

void W8SoundTriggerForm::Apply(W8LocationTrigger& trigger) const {
    trigger.SetText(T::kSndName, name);
    trigger.SetText(T::kSndFileName, sound);
    trigger.SetF32(T::kSndRadius, radius);
    trigger.SetI32(T::kSndN1, -1);
    trigger.SetI32(T::kSndN2, -1);
    trigger.SetI32(T::kSndVolumeMin, volumeMin);
    trigger.SetI32(T::kSndVolumeMax, std::max(volumeMax, volumeMin));
    trigger.SetI32(T::kSndPeriodical, periodical ? 1 : 0);
    trigger.SetI32(T::kSndPeriodMin, periodical ? periodMin : -1);
    trigger.SetI32(T::kSndPeriodMax, periodical ? std::max(periodMax, periodMin) : -1);
    trigger.SetU8(T::kSndRectangle, box ? 1 : 0);
    trigger.SetU8(T::kSndBt2, 1);
    trigger.SetU8(T::kSndNon3D, threeD ? 0 : 1);
    trigger.SetVec3(T::kSndPos, position);
    // The corners are centred in x and z and start at y 0: dimensions {4, 3, 6} give {-2, 0, -3}
    // and {2, 3, 3}, and Read's subtraction returns {4, 3, 6}. A box stored off centre is
    // recentred here with its size kept.
    trigger.SetVec3(T::kSndBoxMin, {-dimensions.x / 2, 0, -dimensions.z / 2});
    trigger.SetVec3(T::kSndBoxMax, {dimensions.x / 2, dimensions.y, dimensions.z / 2});
    trigger.SetVec3(kRotationScale, scale);
    // The rotation's shift repeats kSndPos, so the two have to be written together.
    trigger.SetVec3(kRotationShift, position);
}

float W8SoundTriggerForm::ClampCoordinate(float value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}
