#pragma once
// The rule set the "Texturing Landscape" dialog edits before a terrain mesh is textured by height bands:
// its conditions as list rows, the edits the dialog's buttons make, loading and saving ".vlti" files, and
// whether the set on screen is the one in its file (the clean flag, which decides the question on
// Cancel).

#include "w8/geometry/W8TexturingInfo.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CW8GameStore;
class CW8LevelPVL;
class FreeImageBitmap;

class W8LandscapeTexturingModel {
public:
    // pvl (may be null) names the materials. An empty path means the default rule file.
    W8LandscapeTexturingModel(const CW8LevelPVL* pvl, const std::wstring& lastPath);

    // "DefaultTexturingInfo.vlti" in the folder of the user's settings (the program folder when there is
    // none).
    static std::filesystem::path DefaultRuleFile();

    W8TexturingInfo& Rules() { return m_rules; }
    bool IsClean() const { return m_clean; }

    // The 12 cells of a condition's row.
    std::vector<std::wstring> RowCells(std::int32_t index) const;
    std::wstring MaterialTextureName(std::int32_t material) const;
    // The first texture of a condition's material, looked up in the location's bitmaps folder and the
    // levels archive; false, with the bitmap emptied, when there is none to show.
    bool LoadConditionTexture(std::int32_t index, FreeImageBitmap& bitmap, CW8GameStore* store) const;

    // The new condition's index: a copy of the selected one, or the default one when none is selected.
    std::int32_t AddNew(std::int32_t selected);
    bool Modify(std::int32_t index, const W8TexturingCondition& condition);
    bool Delete(std::int32_t index);
    void Elevate(float dy);
    void CreateDefault();
    void SetShiftVertices(bool on);
    // Loading replaces the set (the defaults when the file cannot be read); the clean flag is the result.
    bool Load(const std::wstring& path);
    bool SaveAs(const std::wstring& path);
    // OK: the maximum distance stored and the set saved to its file; false (with the reason in
    // Rules().strError) when it could not be written.
    bool Accept(float maxDistance);

    // The condition a new one starts from when none is selected.
    static W8TexturingCondition DefaultCondition();

private:
    const CW8LevelPVL* m_pvl = nullptr;
    W8TexturingInfo m_rules;
    bool m_clean = false;
};
