#include "w8/levels/W8LocationParticleSystem.h"

#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/FixedTextField.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace W8ParticleLayout;
using vl::LoadF32;
using vl::StoreF32;

namespace {

vl::Vec3 LoadVec3(const std::uint8_t* p) {
    return {LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)};
}

void StoreVec3(std::uint8_t* p, vl::Vec3 v) {
    StoreF32(p, v.x);
    StoreF32(p + 4, v.y);
    StoreF32(p + 8, v.z);
}

} // namespace

std::string W8LocationParticleSystem::GetName() const {
    return ReadFixedText(mRecord + kName, kNameSize);
}

W8Transform W8LocationParticleSystem::GetTransform() const {
    W8Transform t;
    t.vShift = LoadVec3(mRecord + kTransform);
    t.fRAngle = LoadF32(mRecord + kTransform + 12);
    t.vRAxis = LoadVec3(mRecord + kTransform + 16);
    t.vScale = LoadVec3(mRecord + kTransform + 28);
    return t;
}

void W8LocationParticleSystem::SetTransform(const W8Transform& t) {
    StoreVec3(mRecord + kTransform, t.vShift);
    StoreF32(mRecord + kTransform + 12, t.fRAngle);
    StoreVec3(mRecord + kTransform + 16, t.vRAxis);
    StoreVec3(mRecord + kTransform + 28, t.vScale);
}

std::wstring W8LocationParticleSystem::FormatPosition() const {
    vl::Vec3 p = LoadVec3(mRecord + kTransform);
    ScalePointToEditUnits(p, kW8KindParticleSystem);
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(p.x), double(p.z), double(p.y));
}

W8Box W8LocationParticleSystem::GetLocalBox(bool placed) const {
    // Stored as x extent, z extent, vertical extent.
    const vl::Vec3 dims = LoadVec3(mRecord + kRectDims);
    const vl::Vec3 half{dims.x * 0.5f, dims.z * 0.5f, dims.y * 0.5f};
    W8Box box;
    box.min = vl::Vec3{0, 0, 0} - half;
    box.max = half;
    if (placed) {
        vl::Vec3 centre = LoadVec3(mRecord + kTransform);
        ScalePointToEditUnits(centre, kW8KindParticleSystem);
        box.min += centre;
        box.max += centre;
    }
    return box;
}

vl::Vec3 W8LocationParticleSystem::GetEditDimensions() const {
    const vl::Vec3 dims = LoadVec3(mRecord + kRectDims);
    vl::Vec3 edit{dims.x, dims.z, dims.y};
    ScalePointToEditUnits(edit, kW8KindParticleSystem);
    return edit;
}

void W8LocationParticleSystem::SetEditDimensions(float x, float y, float z) {
    vl::Vec3 stored{x, y, z};
    ScalePointToStoredUnits(stored, kW8KindParticleSystem);
    StoreVec3(mRecord + kRectDims, vl::Vec3{stored.x, stored.z, stored.y});
}

void W8LocationParticleSystem::CollectTextureNames(std::set<std::string>& names) const {
    for (int slot = 0; slot < 4; ++slot) {
        std::string name = ReadFixedText(mRecord + kMaterial + W8Material::offTexture1 +
                                             std::size_t(slot) * W8Material::kTextureNameSize,
                                         W8Material::kTextureNameSize);
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty())
            names.insert(name);
    }
}
