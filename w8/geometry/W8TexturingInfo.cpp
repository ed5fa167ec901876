/*
 * Keeps an ordered list of texturing rules with its shift settings, moves it to and from a file,
 * and picks the rule that suits a triangle best. Loading and saving both settle the path first and
 * remember it for later calls. When a load fails the built-in rules take over, so there is a
 * usable list even though the result is 0.
 */
#include "w8/geometry/W8TexturingInfo.h"

#include "app/FilePaths.h"
#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"

#include <filesystem>

void W8TexturingInfo::ApplyPathRule(const std::wstring& path) {
    // A given path replaces the remembered one; an empty path reuses it, and the default file
    // beside the module serves only when none was ever set.
    if (!path.empty())
        strPath = path;
    if (strPath.empty())
        strPath = GetModuleFolder() + L"DefaultTexturingInfo.vlti";
}

void W8TexturingInfo::SetDefaults() {
    // The bands meet edge to edge from -100 to 100, so heights in that range leave no gap.
    conditions = {
        W8TexturingCondition(u"Walls", 4, 100, 0, 90, 1, W8TexturingCondition::kSlopeBased),
        W8TexturingCondition(u"Transition", 2, 4, 0, 90, 2, W8TexturingCondition::kUpDownTransition),
        W8TexturingCondition(u"Ground", -2, 2, 0, 90, 3, W8TexturingCondition::kFloor),
        W8TexturingCondition(u"TransitionDown", -4, -2, 0, 90, 4, W8TexturingCondition::kUpDownTransition),
        W8TexturingCondition(u"Bottom", -100, -4, 0, 90, 5, W8TexturingCondition::kSlopeBased),
    };
}

bool W8TexturingInfo::Parse(vl::ByteCursor& c) {
    std::int32_t count = 0, shift = 0;
    float distance = 0;
    if (!c.ReadI32(count) || !c.ReadI32(shift) || !c.ReadF32(distance) || !c.Skip(40))
        return false;
    if (count < 0)
        return c.Fail(L"negative texturing rule count " + std::to_wstring(count));
    // Checked before the vector is sized, so a damaged count cannot cause a huge allocation.
    if (!c.CheckCount(std::uint64_t(count), W8TexturingCondition::kSize, L"texturing rules"))
        return false;
    std::vector<W8TexturingCondition> rules(static_cast<std::size_t>(count));
    for (auto& rule : rules) {
        rule = W8TexturingCondition();
        if (!rule.Read(c))
            break; // an unknown version: this and the later rules stay empty, as the editor always did
    }
    // Members change only after the last check that can fail.
    bShiftVertices = shift;
    fMaxShiftDistance = distance;
    conditions = std::move(rules);
    return true;
}

std::int32_t W8TexturingInfo::Load(const std::wstring& path) {
    ApplyPathRule(path);
    strError.clear();
    const std::filesystem::path file(strPath);
    std::error_code ec;
    // A missing file is not reported as an error: the result is 0 but strError stays empty.
    if (!std::filesystem::is_regular_file(file, ec)) {
        SetDefaults();
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadWholeFile(file, bytes, &strError)) {
        SetDefaults();
        return 0;
    }
    vl::ByteCursor cursor(bytes.data(), bytes.size(), strPath);
    if (!Parse(cursor)) {
        strError = cursor.Error();
        SetDefaults();
        return 0;
    }
    return 1;
}

std::vector<std::uint8_t> W8TexturingInfo::ToBytes() const {
    vl::ByteWriter w;
    // Must mirror Parse: a 52-byte header, then 236 bytes per rule, so the five default rules take
    // 1232 bytes.
    w.U32(std::uint32_t(conditions.size()));
    w.U32(std::uint32_t(bShiftVertices));
    w.F32(fMaxShiftDistance);
    w.Zeros(40);
    for (const auto& rule : conditions)
        rule.Write(w);
    return w.Take();
}

std::int32_t W8TexturingInfo::Save(const std::wstring& path) {
    ApplyPathRule(path);
    strError.clear();
    const std::vector<std::uint8_t> bytes = ToBytes();
    return vl::WriteFileAtomic(std::filesystem::path(strPath), bytes.data(), bytes.size(), &strError) ? 1 : 0;
}

void W8TexturingInfo::ShiftHeights(float dy) {
    for (auto& rule : conditions) {
        rule.fHeightFrom += dy;
        rule.fHeightTo += dy;
    }
}

std::int32_t W8TexturingInfo::FindBestCondition(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c) const {
    std::int32_t best = -1;
    float bestArea = 0;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const float area = conditions[i].GetAreaInRange(a, b, c);
        // Strictly greater, so the earlier rule wins a tie: areas 3, 5, 5 give index 1. If no rule
        // covers a positive area, the result stays -1.
        if (area > bestArea) {
            bestArea = area;
            best = std::int32_t(i);
        }
    }
    return best;
}
