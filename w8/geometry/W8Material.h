#pragma once
// The game's material record: 298 bytes in version 4, 282 bytes (without the last four floats) below.
//
//   0 version byte      1 name (40 ANSI)     41, 81, 121, 161 texture slots 1-4 (40 ANSI each)
// 201 diffuse rgb     213 ambient rgb       225 emissive rgb    237 specular rgb   249 f0
// 253 alpha           257 shininess         261 F01             265 F02            269 bt (byte)
// 270 n (int32)       274 texture changes per second            278 flags (int32)  ... 282 four floats
//
// The record keeps its bytes, so fields the editor does not interpret are written back as read.

#include "platform/Math3D.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vl {
class ByteCursor;
}

class W8Material {
public:
    static constexpr std::size_t kSize = 298;
    static constexpr std::size_t kOldSize = 282;
    enum Offset : std::size_t {
        offVersion = 0,
        offName = 1,
        offTexture1 = 41,
        offDiffuse = 201,
        offAmbient = 213,
        offEmissive = 225,
        offSpecular = 237,
        offF0 = 249,
        offAlpha = 253,
        offShininess = 257,
        offF01 = 261,
        offF02 = 265,
        offBt = 269,
        offN = 270,
        offTexChangeFrequency = 274,
        offFlags = 278,
        offF3 = 282
    };
    static constexpr std::size_t kTextureNameSize = 40;

    W8Material();
    void InitVersion3();
    bool IsOldFormat() const { return mBytes[offVersion] < 4; }
    int GetRecordSize() const { return IsOldFormat() ? int(kOldSize) : int(kSize); }
    // Copies a 282-byte record and makes it version 4.
    void Upgrade(const std::uint8_t* oldRecord);
    void CopyTextureNames(const W8Material& other);
    bool HasAnyTexture() const { return FirstTextureSlot() > 0; }
    int FirstTextureSlot() const;
    std::wstring GetTextureSlotMask() const;
    bool HasEqualProperties(const W8Material& other) const;
    bool IsEqual(const W8Material& other) const;

    float GetFloat(std::size_t offset) const;
    void SetFloat(std::size_t offset, float value);
    std::int32_t GetInt(std::size_t offset) const;
    vl::Vec3 GetColour(std::size_t offset) const;
    void SetColour(std::size_t offset, vl::Vec3 colour);
    std::string GetText(std::size_t offset) const;
    void SetText(std::size_t offset, const std::string& text);

    // Where record i of a packed array starts, the array's first record having this version byte (all
    // records of an array have the size of the first).
    static std::size_t ArrayRecordOffset(std::uint8_t firstVersion, std::size_t index) {
        return index * (firstVersion < 4 ? kOldSize : kSize);
    }

    std::array<std::uint8_t, kSize>& Bytes() { return mBytes; }
    const std::array<std::uint8_t, kSize>& Bytes() const { return mBytes; }

private:
    std::array<std::uint8_t, kSize> mBytes{};
};

// Resizes the list to count (new records zero-filled, existing ones kept) and copies count packed 282-byte
// records into the first 282 bytes of each; their version bytes stay as read. False, list unchanged, when
// the cursor does not hold them all.
bool ReadOldMaterials(std::vector<W8Material>& list, vl::ByteCursor& cursor, std::size_t count);
