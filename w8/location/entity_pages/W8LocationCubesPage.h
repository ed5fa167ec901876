#pragma once
// The Cubes page without its window: the cubes of the location's state file (boxes that show a level
// message or a character's quote, or mark an area), added, modified, deleted and pasted as undo steps, and
// moved and resized from the 3D view.

#include "w8/geometry/W8EntityKind.h"
#include "w8/location/entity_pages/EntryFields.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <functional>

class CW8LevelSTS;

class W8LocationCubesPage : public W8ListPage<kW8KindCube> {
public:
    static constexpr int kRowImage = 35;
    static constexpr int kQuoteType = 8;
    using Record = std::vector<std::uint8_t>;
    // The entry dialog on a copy of a cube's record (index -1 for a new one); true on OK.
    using EditCube = std::function<bool(Record& record, std::int32_t index)>;
    // The entry dialog's position, and its width, height and depth as RecordExtent gives them.
    static constexpr W8EntryPoint kPositionField = kScaledEntryPosition;
    static constexpr W8EntryNumber kDimensionField = kEntryLength;

    explicit W8LocationCubesPage(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}
    void SetEditCube(EditCube edit) { m_editCube = std::move(edit); }

    // ---- the page contract ----
    void MoveSelection(vl::Vec3 delta) override;
    void ScaleSelection(vl::Vec3 scale) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override { return GetEntityPosition(FirstSelectedData()); }
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    vl::Vec3 GetEntityScale(std::int32_t index) const override;

    // ---- the page's commands ----
    // Appends a cube as one "Addition" step under a name no other cube has; -1 when refused.
    std::int32_t AddCube(Record record);
    // A new cube at the 3D camera, 4 wide, 1 high and 4 deep, through the entry dialog.
    std::int32_t AddNewCube();
    bool ModifyCube(int row);
    bool DeleteCube(int row, bool ask);

    // The record of a new cube at a position (stored units).
    static Record NewCubeRecord(vl::Vec3 position);
    // The list's cells of one cube.
    static W8PageRow MakeRow(const CW8LevelSTS& sts, int index);
    // Width, height and depth of a record, and setting them: the box stands on the position, centred.
    static vl::Vec3 RecordExtent(const Record& record);
    static void SetRecordExtent(Record& record, vl::Vec3 size);
    // OK of the entry dialog: a non-empty name no other cube has (otherwise false, and error holds string
    // 1117 for the dialog to show).
    static bool CheckName(const CW8LevelSTS& sts, const std::wstring& name, std::int32_t index,
                          std::wstring& error);
    // "PC Quote '%s'" for a quote cube, else the level message's number.
    static std::wstring MessageText(int type, std::int32_t number);

private:
    void Fill() override;
    void RefreshRow(std::int32_t index) override;

    EditCube m_editCube;
};
