/*
 * Turns attitudes, cube types and cube positions of the monster file into display text.
 */
#include "w8/levels/StsTexts.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/W8LevelSTS.h"

// The three strings have consecutive ids, so attitude 2 loads kIdsNeutral + 2.
std::wstring GetAttitudeName(int attitude) {
    return attitude >= 0 && attitude <= 2 ? LoadResString(kIdsNeutral + unsigned(attitude)) : std::wstring();
}

// The fallback text carries the type number, so types without a name can still be told apart.
std::wstring GetCubeTypeName(int type) {
    std::wstring name = LoadResStringValueByKey(kIdsCubeTypes, type);
    return name.empty() ? vl::FormatW(LoadResString(kIdsUnknownCubeType), type) : name;
}

std::wstring GetCubePositionText(const CW8LevelSTS& sts, int cube) {
    if (sts.IsEmpty() || cube < 0 || cube >= sts.CubeCount())
        return {};
    const vl::Vec3 p = sts.GetVec3(sts.CubeOffset(cube), W8StsCubeLayout::kPosition);
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(p.x / kStoredScale), double(p.z / kStoredScale),
                       double(p.y / kStoredScale));
}
