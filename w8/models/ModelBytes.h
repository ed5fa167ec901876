#pragma once
// Small pieces every model reader shares: the failure text out-parameter, the transform and frame-box
// records, the material section that ends mesh blocks and item models, and the place of a cursor for
// messages.

#include "platform/ByteCursor.h"
#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8Material.h"
#include "w8/geometry/W8Transform.h"
#include "w8/models/W8ModelLayouts.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace w8model {

inline bool Fail(std::wstring* error, const std::wstring& text) {
    if (error)
        *error = text;
    return false;
}

// The cursor's first failure, as the reader's own message.
inline bool Fail(std::wstring* error, const vl::ByteCursor& cursor) {
    return Fail(error, cursor.Error());
}

// "0x1A2B": where the cursor stands (or stood back bytes ago) in the outermost data.
std::wstring Place(const vl::ByteCursor& cursor, std::size_t back = 0);

inline W8Transform LoadTransform(const std::uint8_t* p) {
    namespace L = W8TransformLayout;
    const RecordView v(p, L::kSize);
    W8Transform t;
    t.vShift = GetVec3(v, L::kShift);
    t.fRAngle = v.GetFloat(L::kAngle);
    t.vRAxis = GetVec3(v, L::kAxis);
    t.vScale = GetVec3(v, L::kScale);
    return t;
}

inline void StoreTransform(std::uint8_t* p, const W8Transform& t) {
    namespace L = W8TransformLayout;
    RecordView v(p, L::kSize);
    SetVec3(v, L::kShift, t.vShift);
    v.SetFloat(L::kAngle, t.fRAngle);
    SetVec3(v, L::kAxis, t.vRAxis);
    SetVec3(v, L::kScale, t.vScale);
}

inline W8Box LoadFrameBox(const std::uint8_t* p) {
    const RecordView v(p, W8FrameBoxLayout::kSize);
    W8Box box;
    box.min = GetVec3(v, W8FrameBoxLayout::kMin);
    box.max = GetVec3(v, W8FrameBoxLayout::kMax);
    return box;
}

inline void StoreFrameBox(std::uint8_t* p, const W8Box& box) {
    RecordView v(p, W8FrameBoxLayout::kSize);
    SetVec3(v, W8FrameBoxLayout::kMin, box.min);
    SetVec3(v, W8FrameBoxLayout::kMax, box.max);
}

// The editors ask to undo the stored rotation by passing an angle whose 32 bits are all set.
inline bool IsInverseRequest(float angle) {
    std::uint32_t bits;
    std::memcpy(&bits, &angle, 4);
    return bits == 0xFFFFFFFFu;
}

// Material records of a section all have the size the first record's version byte gives.
inline std::size_t MaterialRecordSize(std::uint8_t version) {
    return version < 4 ? W8Material::kOldSize : W8Material::kSize;
}

// Makes a record's version byte agree with the record size of the section it goes into.
inline void MatchMaterialVersion(std::uint8_t* record, std::size_t recordSize) {
    std::uint8_t& version = record[W8MaterialLayout::kVersion.offset];
    if (recordSize == W8Material::kOldSize && version >= 4)
        version = 3;
    else if (recordSize == W8Material::kSize && version < 4)
        version = 4;
}

// Where the runs of fixed records of a vertex, face and material section lie.
struct RecordRun {
    std::size_t at = 0;
    std::int64_t count = 0;
};

// Steps over count records of size bytes, named what in a message when they do not fit.
bool ReadRun(vl::ByteCursor& cursor, std::int64_t count, std::size_t size, const wchar_t* what,
             RecordRun& run);

// One byte or a 16-bit value in a sub-cursor of its own, named what in a message when it is missing.
bool ReadByte(vl::ByteCursor& cursor, const wchar_t* what, std::uint8_t& value);
bool ReadI16(vl::ByteCursor& cursor, const wchar_t* what, std::int16_t& value);

struct MaterialSection {
    std::size_t countAt = 0; // the int16 count before the records
    RecordRun records;
    std::size_t recordSize = W8Material::kSize;
};

// The int16 material count and the records behind it.
bool ReadMaterials(vl::ByteCursor& cursor, MaterialSection& section);

} // namespace w8model
