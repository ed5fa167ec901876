#pragma once
// The game's material record: 298 bytes in version 4, 282 bytes (without the last four floats) below.
// The record keeps its bytes, so fields the editor does not interpret are written back as read.

#include "app/RecordLayout.h"
#include "platform/Math3D.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vl {
class ByteCursor;
}

namespace W8MaterialLayout {
inline constexpr std::size_t kSize = 298;
inline constexpr std::size_t kOldSize = 282; // below version 4
inline constexpr std::uint8_t kVersion4 = 4;
inline constexpr RecordField kVersion{"version", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kName{"name", 1, 40, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kTextures{"textures", 41, 40, 4, RecordFieldKind::Narrow}; // slots 1 to 4
inline constexpr RecordField kDiffuse{"diffuse", 201, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kAmbient{"ambient", 213, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kEmissive{"emissive", 225, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kSpecular{"specular", 237, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kF0{"f0", 249, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kAlpha{"alpha", 253, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kShininess{"shininess", 257, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kF01{"f01", 261, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kF02{"f02", 265, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kBt{"bt", 269, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kN{"n", 270, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kTexChangeFrequency{"texChangeFrequency", 274, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kFlags{"flags", 278, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kF3{"f3", 282, 4, 4, RecordFieldKind::F32}; // version 4 only
inline constexpr RecordField kFields[] = {
    kVersion,   kName, kTextures, kDiffuse, kAmbient, kEmissive,           kSpecular, kF0, kAlpha,
    kShininess, kF01,  kF02,      kBt,      kN,       kTexChangeFrequency, kFlags,    kF3};
static_assert(RecordFieldsFit(kFields, kSize) && kFlags.End() == kOldSize && kF3.End() == kSize);
// The surface's floats: the colours and factors from the diffuse colour to f02, one after the other.
inline constexpr RecordField kSurfaceFloats[] = {kDiffuse, kAmbient,   kEmissive, kSpecular, kF0,
                                                 kAlpha,   kShininess, kF01,      kF02};
static_assert(kSurfaceFloats[8].End() == kBt.offset);
} // namespace W8MaterialLayout

class W8Material {
public:
    static constexpr std::size_t kSize = W8MaterialLayout::kSize;
    static constexpr std::size_t kOldSize = W8MaterialLayout::kOldSize;
    static constexpr std::size_t kTextureNameSize = W8MaterialLayout::kTextures.size;

    W8Material();
    void InitVersion3();
    bool IsOldFormat() const {
        return m_bytes[W8MaterialLayout::kVersion.offset] < W8MaterialLayout::kVersion4;
    }
    int GetRecordSize() const { return IsOldFormat() ? int(kOldSize) : int(kSize); }
    // Copies a 282-byte record and makes it version 4.
    void Upgrade(const std::uint8_t* oldRecord);
    void CopyTextureNames(const W8Material& other);
    bool HasAnyTexture() const { return FirstTextureSlot() > 0; }
    int FirstTextureSlot() const;
    std::wstring GetTextureSlotMask() const;
    bool HasEqualProperties(const W8Material& other) const;
    bool IsEqual(const W8Material& other) const;

    // The fields of W8MaterialLayout; element picks one of the f3 values or a texture slot (slot - 1).
    float GetFloat(const RecordField& field, int element = 0) const;
    void SetFloat(const RecordField& field, float value, int element = 0);
    std::int64_t GetInt(const RecordField& field) const;
    void SetInt(const RecordField& field, std::int64_t value);
    // The three floats of a colour field (diffuse, ambient, emissive, specular).
    vl::Vec3 GetColour(const RecordField& field) const;
    void SetColour(const RecordField& field, vl::Vec3 colour);
    // A name or texture field, cut to 39 characters on writing.
    std::string GetText(const RecordField& field, int element = 0) const;
    void SetText(const RecordField& field, const std::string& text) { SetText(field, 0, text); }
    void SetText(const RecordField& field, int element, const std::string& text);

    // Where record i of a packed array starts, the array's first record having this version byte (all
    // records of an array have the size of the first).
    static std::size_t ArrayRecordOffset(std::uint8_t firstVersion, std::size_t index) {
        return index * (firstVersion < W8MaterialLayout::kVersion4 ? kOldSize : kSize);
    }

    std::array<std::uint8_t, kSize>& Bytes() { return m_bytes; }
    const std::array<std::uint8_t, kSize>& Bytes() const { return m_bytes; }

private:
    RecordView View() const { return RecordView(m_bytes.data(), m_bytes.size()); }
    RecordView Edit() { return RecordView(m_bytes.data(), m_bytes.size()); }

    std::array<std::uint8_t, kSize> m_bytes{};
};

// Resizes the list to count (new records zero-filled, existing ones kept) and copies count packed 282-byte
// records into the first 282 bytes of each; their version bytes stay as read. False, list unchanged, when
// the cursor does not hold them all.
bool ReadOldMaterials(std::vector<W8Material>& list, vl::ByteCursor& cursor, std::size_t count);
