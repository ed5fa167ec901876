#pragma once
// The 40-byte transform the W8 files store: shift, rotation angle (radians) about an axis, per-axis
// scale. Applied to points as scale, then rotation, then translation.

#include "app/RecordLayout.h"
#include "platform/Math3D.h"

#include <cstddef>
#include <cstdint>

// The transform's bytes as the model and level records store them.
namespace W8TransformLayout {
inline constexpr std::size_t kSize = 40;
inline constexpr RecordField kShift{"shift", 0, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kAngle{"angle", 12, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kAxis{"axis", 16, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kScale{"scale", 28, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kShift, kAngle, kAxis, kScale};
static_assert(RecordFieldsFit(kFields, kSize) && kScale.End() == kSize);
} // namespace W8TransformLayout

namespace vl {
class ByteCursor;
class ByteWriter;
} // namespace vl

struct W8Transform {
    static constexpr std::size_t kSize = W8TransformLayout::kSize;

    vl::Vec3 vShift{};
    float fRAngle = 0;
    vl::Vec3 vRAxis{};
    vl::Vec3 vScale{1, 1, 1};

    // The inverse parts (negated shift and angle, reciprocal scale), meant to be applied as translation,
    // rotation, scale. A transform with a zero scale component has no inverse: false, nothing changes.
    bool Invert();
    // Composes a rotation into this transform, turning the shift about the pivot when one is given.
    void Rotate(vl::Vec3 axis, float angle, const vl::Vec3* pivot);

    bool Read(vl::ByteCursor& cursor);
    void Write(vl::ByteWriter& writer) const;
};

// Flags of TransformVertices: which parts of the transform are applied.
enum : unsigned { kApplyScale = 2, kApplyRotation = 4, kApplyShift = 8 };

// Transforms points in place by the selected parts of the transform, composed scale, rotation, shift.
void TransformVertices(vl::Vec3* first, vl::Vec3* end, const W8Transform& transform, unsigned flags);
