#include "w8/location/terrain_pages/LandscapeTexturingModel.h"

#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/Registry.h"
#include "render/TextureLookup.h"
#include "resources/StringIds.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"

namespace {
constexpr wchar_t kDefaultFileName[] = L"DefaultTexturingInfo.vlti";

std::wstring Number(float value) {
    return vl::FormatW(L"%.2f", double(value));
}

bool InRange(std::int32_t i, std::size_t count) {
    return i >= 0 && std::size_t(i) < count;
}
} // namespace

std::filesystem::path W8LandscapeTexturingModel::DefaultRuleFile() {
    const std::filesystem::path settings = vl::Registry::DefaultFile();
    if (settings.empty())
        return {};
    return settings.parent_path() / kDefaultFileName;
}

W8LandscapeTexturingModel::W8LandscapeTexturingModel(const CW8LevelPVL* pvl, const std::wstring& lastPath)
    : mPvl(pvl) {
    Load(lastPath);
}

W8TexturingCondition W8LandscapeTexturingModel::DefaultCondition() {
    return W8TexturingCondition(u"", 0, 10, 0, 90, 1, W8TexturingCondition::kFloor, 0, 0, 1, 1, 0);
}

bool W8LandscapeTexturingModel::Load(const std::wstring& path) {
    std::wstring file = path;
    if (file.empty())
        file = DefaultRuleFile().wstring();
    mClean = mRules.Load(file) != 0;
    return mClean;
}

bool W8LandscapeTexturingModel::SaveAs(const std::wstring& path) {
    mClean = mRules.Save(path) != 0;
    return mClean;
}

bool W8LandscapeTexturingModel::Accept(float maxDistance) {
    mRules.fMaxShiftDistance = maxDistance;
    return SaveAs(mRules.strPath.empty() ? DefaultRuleFile().wstring() : mRules.strPath);
}

std::wstring W8LandscapeTexturingModel::MaterialTextureName(std::int32_t material) const {
    const W8Material* m = mPvl ? mPvl->GetMaterial(material) : nullptr;
    if (!m || !m->HasAnyTexture())
        return {};
    return vl::AnsiToWide(m->GetText(W8MaterialLayout::kTextures, m->FirstTextureSlot() - 1));
}

std::vector<std::wstring> W8LandscapeTexturingModel::RowCells(std::int32_t index) const {
    if (!InRange(index, mRules.conditions.size()))
        return {};
    const W8TexturingCondition& c = mRules.conditions[std::size_t(index)];
    const std::u16string name = c.GetName();
    return {vl::Utf16ToWide(name),
            Number(c.fHeightFrom),
            Number(c.fHeightTo),
            Number(c.fSlopeFrom),
            Number(c.fSlopeTo),
            MaterialTextureName(c.nMaterial),
            LoadResStringPart(kIdsLandscapeTexturingModelMethods, c.nMethod),
            Number(c.fUShift),
            Number(c.fVShift),
            Number(c.fUTiling),
            Number(c.fVTiling),
            Number(c.fRotation)};
}

std::int32_t W8LandscapeTexturingModel::AddNew(std::int32_t selected) {
    mRules.conditions.push_back(InRange(selected, mRules.conditions.size())
                                    ? mRules.conditions[std::size_t(selected)]
                                    : DefaultCondition());
    mClean = false;
    return std::int32_t(mRules.conditions.size()) - 1;
}

bool W8LandscapeTexturingModel::Modify(std::int32_t index, const W8TexturingCondition& condition) {
    if (!InRange(index, mRules.conditions.size()))
        return false;
    mRules.conditions[std::size_t(index)] = condition;
    mClean = false;
    return true;
}

bool W8LandscapeTexturingModel::Delete(std::int32_t index) {
    if (!InRange(index, mRules.conditions.size()))
        return false;
    mRules.conditions.erase(mRules.conditions.begin() + index);
    mClean = false;
    return true;
}

void W8LandscapeTexturingModel::Elevate(float dy) {
    mRules.ShiftHeights(dy);
    mClean = false;
}

void W8LandscapeTexturingModel::CreateDefault() {
    mRules.SetDefaults();
    mClean = false;
}

void W8LandscapeTexturingModel::SetShiftVertices(bool on) {
    mRules.bShiftVertices = on ? 1 : 0;
    mClean = false;
}

bool W8LandscapeTexturingModel::LoadConditionTexture(std::int32_t index, FreeImageBitmap& bitmap,
                                                     CW8GameStore* store) const {
    const W8Material* material = mPvl && InRange(index, mRules.conditions.size())
                                     ? mPvl->GetMaterial(mRules.conditions[std::size_t(index)].nMaterial)
                                     : nullptr;
    if (!store || !material || !material->HasAnyTexture()) {
        bitmap.Unload();
        return false;
    }
    return LoadMaterialTexture(bitmap, store, kW8KindTerrainMesh, *material,
                               BuildLevelBitmapsPath(mPvl->GetLevelId()));
}
