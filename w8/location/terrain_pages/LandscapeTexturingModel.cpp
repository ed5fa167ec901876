/*
 * Holds one set of texturing conditions in m_rules, edits it by row index and records in m_clean
 * whether the set matches its file. The constructor loads a set at once, so the object holds rules
 * from the start. The methods that edit conditions refuse an index outside the set or, in AddNew,
 * fall back to a default, and each successful edit clears the flag. Load and SaveAs set the flag
 * from the result of the file operation, and Accept ends the editing by way of SaveAs.
 */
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

// Rounds for display alone: 12.3456 shows as 12.35 while the condition keeps its full value.
std::wstring Number(float value) {
    return vl::FormatW(L"%.2f", double(value));
}

// The upper end is exclusive: with 3 conditions the indices 0 to 2 pass, while 3 and negatives are
// refused.
bool InRange(std::int32_t i, std::size_t count) {
    return i >= 0 && std::size_t(i) < count;
}
} // namespace

std::filesystem::path W8LandscapeTexturingModel::DefaultRuleFile() {
    const std::filesystem::path settings = vl::Registry::DefaultFile();
    // With no settings file the result is empty, and Load then hands that empty path to the rule
    // set.
    if (settings.empty())
        return {};
    return settings.parent_path() / kDefaultFileName;
}

W8LandscapeTexturingModel::W8LandscapeTexturingModel(const CW8LevelPVL* pvl, const std::wstring& lastPath)
    : m_pvl(pvl) {
    Load(lastPath);
}

W8TexturingCondition W8LandscapeTexturingModel::DefaultCondition() {
    return W8TexturingCondition(u"", 0, 10, 0, 90, 1, W8TexturingCondition::kFloor, 0, 0, 1, 1, 0);
}

bool W8LandscapeTexturingModel::Load(const std::wstring& path) {
    std::wstring file = path;
    if (file.empty())
        file = DefaultRuleFile().wstring();
    // A failed load leaves the flag false, so the set counts as unsaved though nobody has edited
    // it.
    m_clean = m_rules.Load(file) != 0;
    return m_clean;
}

bool W8LandscapeTexturingModel::SaveAs(const std::wstring& path) {
    // A failed save clears the flag even if the set was clean before the call.
    m_clean = m_rules.Save(path) != 0;
    return m_clean;
}

bool W8LandscapeTexturingModel::Accept(float maxDistance) {
    // The distance goes in before SaveAs runs, so that the save sees the new value.
    m_rules.fMaxShiftDistance = maxDistance;
    return SaveAs(m_rules.strPath.empty() ? DefaultRuleFile().wstring() : m_rules.strPath);
}

std::wstring W8LandscapeTexturingModel::MaterialTextureName(std::int32_t material) const {
    const W8Material* m = m_pvl ? m_pvl->GetMaterial(material) : nullptr;
    if (!m || !m->HasAnyTexture())
        return {};
    // The slot number is lowered by one to index the texture texts, so slot 1 reads text 0.
    return vl::AnsiToWide(m->GetText(W8MaterialLayout::kTextures, m->FirstTextureSlot() - 1));
}

std::vector<std::wstring> W8LandscapeTexturingModel::RowCells(std::int32_t index) const {
    if (!InRange(index, m_rules.conditions.size()))
        return {};
    const W8TexturingCondition& c = m_rules.conditions[std::size_t(index)];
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
    // One arm is a returned value, so the conditional makes a temporary copy before the container
    // grows. With 3 conditions and selected 1, a copy of condition 1 is appended and 3 is
    // returned.
    m_rules.conditions.push_back(InRange(selected, m_rules.conditions.size())
                                     ? m_rules.conditions[std::size_t(selected)]
                                     : DefaultCondition());
    m_clean = false;
    return std::int32_t(m_rules.conditions.size()) - 1;
}

bool W8LandscapeTexturingModel::Modify(std::int32_t index, const W8TexturingCondition& condition) {
    if (!InRange(index, m_rules.conditions.size()))
        return false;
    m_rules.conditions[std::size_t(index)] = condition;
    m_clean = false;
    return true;
}

bool W8LandscapeTexturingModel::Delete(std::int32_t index) {
    if (!InRange(index, m_rules.conditions.size()))
        return false;
    // Later conditions move down by one, so indices held from before the call no longer fit.
    m_rules.conditions.erase(m_rules.conditions.begin() + index);
    m_clean = false;
    return true;
}

void W8LandscapeTexturingModel::Elevate(float dy) {
    m_rules.ShiftHeights(dy);
    m_clean = false;
}

void W8LandscapeTexturingModel::CreateDefault() {
    m_rules.SetDefaults();
    m_clean = false;
}

void W8LandscapeTexturingModel::SetShiftVertices(bool on) {
    m_rules.bShiftVertices = on ? 1 : 0;
    m_clean = false;
}

bool W8LandscapeTexturingModel::LoadConditionTexture(std::int32_t index, FreeImageBitmap& bitmap,
                                                     CW8GameStore* store) const {
    const W8Material* material = m_pvl && InRange(index, m_rules.conditions.size())
                                     ? m_pvl->GetMaterial(m_rules.conditions[std::size_t(index)].nMaterial)
                                     : nullptr;
    if (!store || !material || !material->HasAnyTexture()) {
        // Emptying the bitmap keeps the picture of an earlier condition from staying on show.
        bitmap.Unload();
        return false;
    }
    // m_pvl cannot be null here, because a material was found through it.
    return LoadMaterialTexture(bitmap, store, kW8KindTerrainMesh, *material,
                               BuildLevelBitmapsPath(m_pvl->GetLevelId()));
}
