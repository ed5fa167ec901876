/*
 * Reads and edits a material directly in its packed bytes: the accessors go through a RecordView
 * over m_bytes, so there is no second copy to keep in step. The version byte decides whether the
 * last four floats belong to the record. The comparisons build on each other, IsEqual adding
 * version, texture names and the remaining floats to HasEqualProperties.
 */
#include "w8/geometry/W8Material.h"

#include "platform/ByteCursor.h"
#include "w8/geometry/UnitScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace L = W8MaterialLayout;

namespace {

void SetTrailingFloats(RecordView record) {
    for (int k = 0; k < L::kF3.count; ++k)
        record.SetFloat(L::kF3, -1.0f, k);
}

} // namespace

// A new material is a version 3 record raised to version 4, so both start from the same defaults.
W8Material::W8Material() {
    InitVersion3();
    Edit().SetInt(L::kVersion, L::kVersion4);
    SetTrailingFloats(Edit());
}

// Resets only the first 282 bytes. On a version 4 record the 16 bytes behind them keep their
// values, but no longer count towards GetRecordSize.
void W8Material::InitVersion3() {
    std::memset(m_bytes.data(), 0, kOldSize);
    RecordView record = Edit();
    record.SetInt(L::kVersion, 3);
    record.SetFloat(L::kAlpha, 1.0f);
    record.SetFloat(L::kF01, 1.0f);
    record.SetFloat(L::kF02, 1.0f);
}

// The version is set after the copy, which brings in the old version byte. oldRecord must hold at
// least 282 bytes.
void W8Material::Upgrade(const std::uint8_t* oldRecord) {
    std::memcpy(m_bytes.data(), oldRecord, kOldSize);
    Edit().SetInt(L::kVersion, L::kVersion4);
    SetTrailingFloats(Edit());
}

void W8Material::CopyTextureNames(const W8Material& other) {
    std::memcpy(m_bytes.data() + L::kTextures.offset, other.m_bytes.data() + L::kTextures.offset,
                L::kTextures.End() - L::kTextures.offset);
}

// Slots count from 1, and a slot is used when its name's first byte is not zero. The result is -1
// if none is.
int W8Material::FirstTextureSlot() const {
    for (int k = 0; k < L::kTextures.count; ++k)
        if (m_bytes[L::kTextures.At(k)] != 0)
            return k + 1;
    return -1;
}

// Slots 1 and 3 in use give "#_#_".
std::wstring W8Material::GetTextureSlotMask() const {
    std::wstring mask = L"____";
    for (int k = 0; k < L::kTextures.count; ++k)
        if (m_bytes[L::kTextures.At(k)] != 0)
            mask[std::size_t(k)] = L'#';
    return mask;
}

// Leaves out the name, version, textures, change frequency and f3.
bool W8Material::HasEqualProperties(const W8Material& o) const {
    const RecordView a = View(), b = o.View();
    if (a.GetInt(L::kBt) != b.GetInt(L::kBt) || a.GetInt(L::kN) != b.GetInt(L::kN) ||
        a.GetInt(L::kFlags) != b.GetInt(L::kFlags))
        return false;
    // The negated <= also makes a NaN count as different.
    for (const RecordField& field : L::kSurfaceFloats)
        for (int e = 0; e < field.count; ++e)
            if (!(std::fabs(a.GetFloat(field, e) - b.GetFloat(field, e)) <= GeomEpsilonSmall()))
                return false;
    return true;
}

// The material's own name is not compared, so two materials differing only in name are equal.
// Texture names are compared without regard to case.
bool W8Material::IsEqual(const W8Material& o) const {
    const RecordView a = View(), b = o.View();
    if (a.GetInt(L::kVersion) != b.GetInt(L::kVersion) ||
        !(a.GetFloat(L::kTexChangeFrequency) == b.GetFloat(L::kTexChangeFrequency)) || !HasEqualProperties(o))
        return false;
    // Both versions are equal here, so testing one is enough.
    if (a.GetInt(L::kVersion) == L::kVersion4)
        for (int e = 0; e < L::kF3.count; ++e)
            if (!(std::fabs(a.GetFloat(L::kF3, e) - b.GetFloat(L::kF3, e)) <= GeomEpsilonSmall()))
                return false;
    for (int k = 0; k < L::kTextures.count; ++k)
        if (strcasecmp(a.GetNarrow(L::kTextures, k).c_str(), b.GetNarrow(L::kTextures, k).c_str()) != 0)
            return false;
    return true;
}

float W8Material::GetFloat(const RecordField& field, int element) const {
    return View().GetFloat(field, element);
}

void W8Material::SetFloat(const RecordField& field, float value, int element) {
    Edit().SetFloat(field, value, element);
}

std::int64_t W8Material::GetInt(const RecordField& field) const {
    return View().GetInt(field);
}

void W8Material::SetInt(const RecordField& field, std::int64_t value) {
    Edit().SetInt(field, value);
}

vl::Vec3 W8Material::GetColour(const RecordField& field) const {
    const RecordView view = View();
    return {view.GetFloat(field, 0), view.GetFloat(field, 1), view.GetFloat(field, 2)};
}

void W8Material::SetColour(const RecordField& field, vl::Vec3 c) {
    RecordView view = Edit();
    view.SetFloat(field, c.x, 0);
    view.SetFloat(field, c.y, 1);
    view.SetFloat(field, c.z, 2);
}

std::string W8Material::GetText(const RecordField& field, int element) const {
    return View().GetNarrow(field, element);
}

void W8Material::SetText(const RecordField& field, int element, const std::string& text) {
    Edit().SetNarrow(field, text, element);
}

bool ReadOldMaterials(std::vector<W8Material>& list, vl::ByteCursor& cursor, std::size_t count) {
    if (!cursor.CheckCount(count, W8Material::kOldSize, L"materials"))
        return false;
    const std::size_t kept = std::min(list.size(), count);
    list.resize(count);
    // The constructor has set version 4 and -1 floats in the new records; this clears them to zero
    // before reading.
    for (std::size_t i = kept; i < count; ++i)
        list[i].Bytes().fill(0);
    for (auto& m : list)
        cursor.ReadBytes(m.Bytes().data(), W8Material::kOldSize);
    return cursor.Ok();
}
