#include "w8/geometry/W8Material.h"

#include "platform/ByteCursor.h"
#include "w8/geometry/UnitScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

W8Material::W8Material() {
    InitVersion3();
    mBytes[offVersion] = 4;
    for (int k = 0; k < 4; ++k)
        SetFloat(offF3 + std::size_t(4 * k), -1.0f);
}

void W8Material::InitVersion3() {
    std::memset(mBytes.data(), 0, kOldSize);
    mBytes[offVersion] = 3;
    SetFloat(offAlpha, 1.0f);
    SetFloat(offF01, 1.0f);
    SetFloat(offF02, 1.0f);
}

void W8Material::Upgrade(const std::uint8_t* oldRecord) {
    std::memcpy(mBytes.data(), oldRecord, kOldSize);
    mBytes[offVersion] = 4;
    for (int k = 0; k < 4; ++k)
        SetFloat(offF3 + std::size_t(4 * k), -1.0f);
}

void W8Material::CopyTextureNames(const W8Material& other) {
    std::memcpy(mBytes.data() + offTexture1, other.mBytes.data() + offTexture1, 4 * kTextureNameSize);
}

int W8Material::FirstTextureSlot() const {
    for (int k = 0; k < 4; ++k)
        if (mBytes[offTexture1 + std::size_t(k) * kTextureNameSize] != 0)
            return k + 1;
    return -1;
}

std::wstring W8Material::GetTextureSlotMask() const {
    std::wstring mask = L"____";
    for (int k = 0; k < 4; ++k)
        if (mBytes[offTexture1 + std::size_t(k) * kTextureNameSize] != 0)
            mask[std::size_t(k)] = L'#';
    return mask;
}

bool W8Material::HasEqualProperties(const W8Material& o) const {
    if (mBytes[offBt] != o.mBytes[offBt] || GetInt(offN) != o.GetInt(offN) ||
        GetInt(offFlags) != o.GetInt(offFlags))
        return false;
    for (std::size_t off = offDiffuse; off <= offF02; off += 4)
        if (!(std::fabs(GetFloat(off) - o.GetFloat(off)) <= GeomEpsilonSmall()))
            return false;
    return true;
}

bool W8Material::IsEqual(const W8Material& o) const {
    if (mBytes[offVersion] != o.mBytes[offVersion] ||
        !(GetFloat(offTexChangeFrequency) == o.GetFloat(offTexChangeFrequency)) || !HasEqualProperties(o))
        return false;
    if (mBytes[offVersion] == 4)
        for (std::size_t off = offF3; off < kSize; off += 4)
            if (!(std::fabs(GetFloat(off) - o.GetFloat(off)) <= GeomEpsilonSmall()))
                return false;
    for (int k = 0; k < 4; ++k) {
        const std::size_t off = offTexture1 + std::size_t(k) * kTextureNameSize;
        if (strcasecmp(GetText(off).c_str(), o.GetText(off).c_str()) != 0)
            return false;
    }
    return true;
}

float W8Material::GetFloat(std::size_t offset) const {
    float v;
    std::memcpy(&v, mBytes.data() + offset, 4);
    return v;
}

void W8Material::SetFloat(std::size_t offset, float value) {
    std::memcpy(mBytes.data() + offset, &value, 4);
}

std::int32_t W8Material::GetInt(std::size_t offset) const {
    std::int32_t v;
    std::memcpy(&v, mBytes.data() + offset, 4);
    return v;
}

vl::Vec3 W8Material::GetColour(std::size_t offset) const {
    return {GetFloat(offset), GetFloat(offset + 4), GetFloat(offset + 8)};
}

void W8Material::SetColour(std::size_t offset, vl::Vec3 c) {
    SetFloat(offset, c.x);
    SetFloat(offset + 4, c.y);
    SetFloat(offset + 8, c.z);
}

std::string W8Material::GetText(std::size_t offset) const {
    const char* p = reinterpret_cast<const char*>(mBytes.data() + offset);
    return std::string(p, strnlen(p, kTextureNameSize));
}

void W8Material::SetText(std::size_t offset, const std::string& text) {
    std::memset(mBytes.data() + offset, 0, kTextureNameSize);
    std::memcpy(mBytes.data() + offset, text.data(), std::min(text.size(), kTextureNameSize - 1));
}

bool ReadOldMaterials(std::vector<W8Material>& list, vl::ByteCursor& cursor, std::size_t count) {
    if (!cursor.CheckCount(count, W8Material::kOldSize, L"materials"))
        return false;
    const std::size_t kept = std::min(list.size(), count);
    list.resize(count);
    for (std::size_t i = kept; i < count; ++i)
        list[i].Bytes().fill(0);
    for (auto& m : list)
        cursor.ReadBytes(m.Bytes().data(), W8Material::kOldSize);
    return cursor.Ok();
}
