#pragma once
// The Named Position Points page without its window: named places with a position and an orientation,
// added (as copies of the highlighted point), modified, deleted, pasted, moved and turned as undo steps.
// Names are unique within the location without regard to case.

#include "w8/geometry/W8EntityKind.h"
#include "w8/location/entity_pages/EntryFields.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <array>
#include <functional>
#include <string>

class CW8LevelPVL;

class NamedPointsPageController : public W8ListPage<kW8KindNamedPoint> {
public:
    static constexpr int kRowImage = 9;
    using Record = std::array<std::uint8_t, 157>;
    // The point dialog on a copy of a record (index -1 for a new point); true on OK.
    using EditPoint = std::function<bool(Record& record, std::int32_t index)>;
    // The point dialog's position, stored as typed.
    static constexpr W8EntryPoint kPositionField = kEntryPosition;

    // initialName: the point to highlight after every fill (empty for the first row).
    explicit NamedPointsPageController(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}
    void SetEditPoint(EditPoint edit) { m_edit = std::move(edit); }
    void SetInitialName(std::string name) { m_initialName = std::move(name); }

    // ---- the page contract ----
    void UpdateContents() override;
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override { return GetEntityPosition(FirstSelectedData()); }
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    W8Transform GetEntityTransform(std::int32_t index) const override;

    // ---- the page's commands ----
    // The dialog on a copy of the row's point (a blank point without a row), then AddPoint.
    std::int32_t AddNewPoint(int row);
    // Appends a point with its name made unique, as one step; -1 when the name cannot be made unique
    // (refused with a message) or the file refuses it.
    std::int32_t AddPoint(Record record);
    bool ModifyPoint(int row);
    bool DeletePoint(int row, bool ask);

    // A point made from nothing: the leading byte 1, an empty name, at the origin.
    static Record BlankRecord();
    static W8PageRow MakeRow(const CW8LevelPVL& pvl, int index);
    // A non-empty name no other point carries, ignoring case (index is the point's own).
    static bool CheckName(const CW8LevelPVL& pvl, const std::wstring& name, std::int32_t index);
    static std::wstring NameMessage();

private:
    void Fill() override;
    void RefreshRow(std::int32_t index) override;

    EditPoint m_edit;
    std::string m_initialName;
};
