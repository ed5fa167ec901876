#pragma once
// The 550-byte particle-system record of a location's ".pvl" file, used in place. The emitter box
// (vRectDims) is stored as the extent along x, then along z, then the vertical extent; the placement is a
// W8Transform at offset 65.

#include "platform/Math3D.h"
#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8Material.h"
#include "w8/geometry/W8Transform.h"
#include "w8/models/W8ModelLayouts.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// The record's fields are W8ParticleSystemLayout's (the same record as in ".mon" models).
namespace W8ParticleLayout {
inline constexpr std::size_t kSize = W8ParticleSystemLayout::kSize;
inline constexpr std::int32_t kBoxBirthArea = 2;
// The placement is a transform (W8TransformLayout) from the shift on.
static_assert(W8ParticleSystemLayout::kScale.End() - W8ParticleSystemLayout::kShift.offset ==
              W8TransformLayout::kSize);
} // namespace W8ParticleLayout

class W8LocationParticleSystem {
public:
    // record: the 550 bytes of one record, owned by the caller.
    explicit W8LocationParticleSystem(std::uint8_t* record) : m_record(record) {}

    std::string GetName() const;
    W8Transform GetTransform() const;
    void SetTransform(const W8Transform& transform);
    // vShift in edit units as "{x, z, y}".
    std::wstring FormatPosition() const;
    // The emitter box centred at the origin, or at vShift in edit units when placed.
    W8Box GetLocalBox(bool placed) const;
    vl::Vec3 GetEditDimensions() const;
    void SetEditDimensions(float x, float y, float z);
    void CollectTextureNames(std::set<std::string>& names) const;
    // nParticleBirthArea (W8ParticleLayout::kBoxBirthArea: born anywhere in the emitter box).
    std::int32_t GetBirthArea() const;
    W8Material GetMaterial() const;
    const std::uint8_t* Record() const { return m_record; }

private:
    RecordView View() const {
        return RecordView(static_cast<const std::uint8_t*>(m_record), W8ParticleSystemLayout::kSize);
    }

    std::uint8_t* m_record;
};
