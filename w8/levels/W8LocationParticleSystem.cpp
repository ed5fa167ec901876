/*
 * Reads and edits one particle system record in place, at the byte offsets its layout gives. Each
 * getter decodes straight from the record bytes, so a value written by a setter shows up in the
 * next read. Sizes are stored with the second and third components swapped against edit order, and
 * the methods that handle them swap these back.
 */
#include "w8/levels/W8LocationParticleSystem.h"

#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/FixedTextField.h"
#include "w8/levels/LevelRecordBytes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace P = W8ParticleSystemLayout;

namespace {
// The transform block starts at the shift field, so storing a transform also changes the position
// that the shift readers report.
constexpr std::size_t kTransform = P::kShift.offset;
} // namespace

std::string W8LocationParticleSystem::GetName() const {
    return View().GetNarrow(P::kName);
}

W8Transform W8LocationParticleSystem::GetTransform() const {
    return w8rec::LoadTransform(m_record + kTransform);
}

void W8LocationParticleSystem::SetTransform(const W8Transform& t) {
    w8rec::StoreTransform(m_record + kTransform, t);
}

std::wstring W8LocationParticleSystem::FormatPosition() const {
    vl::Vec3 p = w8rec::GetVec3(View(), P::kShift);
    ScalePointToEditUnits(p, kW8KindParticleSystem);
    return w8rec::FormatVec(p);
}

W8Box W8LocationParticleSystem::GetLocalBox(bool placed) const {
    // Stored as x extent, z extent, vertical extent.
    const vl::Vec3 dims = w8rec::GetVec3(View(), P::kRectDims);
    // Stored dims (4, 6, 2) give half extents (2, 1, 3), so the unplaced box is centred on the
    // origin.
    const vl::Vec3 half{dims.x * 0.5f, dims.z * 0.5f, dims.y * 0.5f};
    W8Box box;
    box.min = vl::Vec3{0, 0, 0} - half;
    box.max = half;
    if (placed) {
        vl::Vec3 centre = w8rec::GetVec3(View(), P::kShift);
        ScalePointToEditUnits(centre, kW8KindParticleSystem);
        box.min += centre;
        box.max += centre;
    }
    return box;
}

vl::Vec3 W8LocationParticleSystem::GetEditDimensions() const {
    const vl::Vec3 dims = w8rec::GetVec3(View(), P::kRectDims);
    vl::Vec3 edit{dims.x, dims.z, dims.y};
    ScalePointToEditUnits(edit, kW8KindParticleSystem);
    return edit;
}

// Mirrors GetEditDimensions: units are converted while still in edit order, then y and z trade
// places for storage.
void W8LocationParticleSystem::SetEditDimensions(float x, float y, float z) {
    vl::Vec3 stored{x, y, z};
    ScalePointToStoredUnits(stored, kW8KindParticleSystem);
    RecordView record(m_record, P::kSize);
    w8rec::SetVec3(record, P::kRectDims, vl::Vec3{stored.x, stored.z, stored.y});
}

void W8LocationParticleSystem::CollectTextureNames(std::set<std::string>& names) const {
    const RecordView material(m_record + P::kMaterial.offset, P::kMaterial.size);
    for (int slot = 0; slot < W8MaterialLayout::kTextures.count; ++slot) {
        std::string name = material.GetNarrow(W8MaterialLayout::kTextures, slot);
        // Lower case makes spellings that differ only in case one set entry; the cast matters
        // because tolower is undefined for negative char values.
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty())
            names.insert(name);
    }
}

std::int32_t W8LocationParticleSystem::GetBirthArea() const {
    return std::int32_t(View().GetInt(P::kBirthArea));
}

W8Material W8LocationParticleSystem::GetMaterial() const {
    W8Material material;
    // The result is a separate copy, so editing it leaves the record unchanged.
    std::copy_n(m_record + P::kMaterial.offset, W8Material::kSize, material.Bytes().begin());
    return material;
}
