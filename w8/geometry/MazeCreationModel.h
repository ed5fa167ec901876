#pragma once
// The rules of the Maze Creation dialog, without a window: a working copy of the maze settings edited
// control by control, each number kept within its field's range; the structure-changed state that blocks
// clicks, saving and creating until the maze is generated again; the option pages with their controls and
// the feature kind a Ctrl+click marks; the enabling rules; the part list texts; and applying the copy to
// the builder with its checks and repairs. The dialog only maps its controls to these calls.

#include "w8/geometry/W8LocationMazeGen.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// A check box and the controls it enables.
struct MazeEnablingRule {
    int check;
    std::span<const int> dependents;
};

class MazeCreationModel {
public:
    static constexpr int kPageCount = 7;
    // Message ids: a material beyond the location's list, and a structure edited but not generated.

    // materialNames: the location's materials, in order.
    MazeCreationModel(CW8LocationMazeGen& gen, std::vector<std::wstring> materialNames);

    // ---- controls ----
    bool IsNumber(int id) const;
    bool IsFloat(int id) const;
    bool IsCheck(int id) const;
    // The range a number control keeps; a value outside it is brought to the nearest end.
    std::pair<long long, long long> NumberRange(int id) const;
    long long GetNumber(int id) const;
    void SetNumber(int id, long long value);
    float GetFloat(int id) const;
    // Values that are not finite are ignored.
    void SetFloat(int id, float value);
    bool GetCheck(int id) const;
    void SetCheck(int id, bool checked);
    std::wstring GetChestPath(bool lid) const;
    void SetChestPath(bool lid, const std::wstring& path);
    std::array<float, 3> GetLightColor() const { return m_loc.fLightColor; }
    // The door object: a dynamic object of a location, (-1, -1) for none.
    std::pair<std::int32_t, std::int32_t> GetDoor() const { return {m_loc.nDoorLocation, m_loc.nDoorObject}; }
    void SetDoor(std::int32_t location, std::int32_t object);
    // The working copy of the 3D settings (sizes, door, chests) as the controls hold them.
    const W8LocMazeGenInfo& LocationSettings() const { return m_loc; }
    void SetLightColor(const std::array<float, 3>& colour);
    // Whether a control is enabled by the check boxes it depends on.
    bool IsEnabled(int id) const;
    static std::span<const MazeEnablingRule> EnablingRules();

    // ---- pages ----
    static std::span<const int> PageControls(int page);
    // The feature kind a Ctrl+click marks on a page, or -1.
    static int PageFeatureKind(int page);
    int Page() const { return m_page; }
    void SetPage(int page);

    // ---- structure and preview ----
    bool StructureChanged() const { return m_structureChanged; }
    // Generates from the structure controls; the seed used shows in its control afterwards.
    void Regenerate();
    vl::PixelBuffer Preview();
    // A click on the preview in picture pixels: 55 while the structure changed (nothing happens), else 0;
    // with Ctrl the cell is marked for the page's kind (pages without one ignore it), else its wall cycles.
    unsigned Click(int x, int y, bool ctrl);

    // ---- parts ----
    const MazePartTexturing& Part(int index) const { return m_loc.parts[std::size_t(index)]; }
    void SetPart(int index, const MazePartTexturing& part);
    // The six cells of a part's row: name, three materials with chances, two multipliers.
    std::vector<std::wstring> PartRow(int index) const;
    std::wstring MaterialName(std::int32_t index) const;
    const std::vector<std::wstring>& MaterialNames() const { return m_materialNames; }

    // ---- operations ----
    // Applies the working copy to the builder: 54 (nothing applied) when a part names a material the
    // location lacks, else 0. Sizes are repaired: passages and walls at least 1 high and wide, walls not
    // thinner than 0, doorways within the passage, prices from 0 with the maximum at least the minimum.
    unsigned ApplyControls();
    // Create: 55 or 54 when refused, else 0 and the builder holds every setting.
    unsigned Create();
    // Saving applies the controls first; a refusal (55, 54) gives its id, a failed write its text.
    unsigned Save(const std::filesystem::path& path, std::wstring& error);
    // Loads into the builder and refreshes the working copy; on failure nothing changes.
    bool Load(const std::filesystem::path& path, std::wstring& error);
    // Refills the working copy from the builder.
    void Reload();

private:
    std::int32_t* Int32Field(int id);
    std::int16_t* Int16Field(int id);
    std::uint8_t* ByteField(int id);
    float* FloatField(int id);
    const std::int32_t* Int32Field(int id) const {
        return const_cast<MazeCreationModel*>(this)->Int32Field(id);
    }
    const std::int16_t* Int16Field(int id) const {
        return const_cast<MazeCreationModel*>(this)->Int16Field(id);
    }
    const std::uint8_t* ByteField(int id) const {
        return const_cast<MazeCreationModel*>(this)->ByteField(id);
    }
    const float* FloatField(int id) const { return const_cast<MazeCreationModel*>(this)->FloatField(id); }
    void ApplyStructure();

    CW8LocationMazeGen& m_gen;
    std::vector<std::wstring> m_materialNames;
    MazeGenInfo m_info;
    W8LocMazeGenInfo m_loc;
    std::wstring m_chestBody;
    std::wstring m_chestLid;
    bool m_structureChanged = false;
    int m_page = 0;
};
