#pragma once
// A set of height-band texturing rules and its ".vlti" file: int32 rule count, int32 shift-vertices flag,
// float maximum shift distance, 40 reserved bytes, then the 236-byte rules in order. Rule order decides
// ties. "DefaultTexturingInfo.vlti" in the program folder is used when no file is named.

#include "platform/Math3D.h"
#include "w8/geometry/W8TexturingCondition.h"

#include <cstdint>
#include <string>
#include <vector>

struct W8TexturingInfo {
    static constexpr std::size_t kHeaderSize = 52;

    std::int32_t bShiftVertices = 1;
    float fMaxShiftDistance = 0.3f;
    std::wstring strPath;
    std::vector<W8TexturingCondition> conditions;
    // Why the last Load or Save failed, for the caller to show.
    std::wstring strError;

    // 1 when the file was read; 0 when it is missing or damaged, and the default rules were set.
    std::int32_t Load(const std::wstring& path);
    // 1 on success, 0 (with strError) when the file could not be written.
    std::int32_t Save(const std::wstring& path);
    void SetDefaults();
    void ShiftHeights(float dy);
    // The rule with the largest area of the triangle in its range, the earlier on ties; -1 when none.
    std::int32_t FindBestCondition(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c) const;

    // The file image. Parse refuses a file whose rules do not fit its length (the cursor says why); a rule
    // of an unknown version keeps the defaults from there on.
    bool Parse(vl::ByteCursor& cursor);
    std::vector<std::uint8_t> ToBytes() const;

private:
    void ApplyPathRule(const std::wstring& path);
};
