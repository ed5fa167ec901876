#pragma once
// The Way Points page without its window: the way points of the location's path network and the links of
// the selected one. Way points and links are added, modified and deleted as undo steps, way points move in
// the 3D view, copied way points are pasted with the links among them, and a generated maze gets way
// points at its bends and junctions with links along its corridors.

#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <functional>

// The rules of the way point dialog: its boxes, and its coordinates typed in location units.
namespace WayPointForm {
struct Flags {
    bool flag1 = false, flag2 = false, flag5 = false, flag7 = false;
    bool more5 = false, more6 = false, more7 = false;
};
Flags ReadFlags(const W8WayPoint& point);
// OK: both flag bytes become the seven boxes alone.
void ApplyFlags(W8WayPoint& point, const Flags& flags);
// Axis 0 x, 1 y (up), 2 z: the typed value clamped to +-5000 and stored at 500 times; the kept value.
float SetCoordinate(W8WayPoint& point, int axis, float typed);
} // namespace WayPointForm

// The rules of the link dialog.
namespace WayLinkForm {
struct Flags {
    bool door = false, flag1 = false, flag6 = false;
};
Flags ReadFlags(const W8WayLink& link);
// OK: the three bits follow the boxes, the others stay; "Flag1" makes the length 0.
void ApplyFlags(W8WayLink& link, const Flags& flags);
} // namespace WayLinkForm

class WayPointsPageController : public W8ListPage<kW8KindWayPoint> {
public:
    static constexpr int kRowImage = 21;
    static constexpr int kOutgoingImage = 0, kIncomingImage = 1;
    static constexpr std::int32_t kNewLinkFlags = 0x00FFFFFF;
    static constexpr std::int32_t kDoorFlag = 0x10000000;
    using EditWayPoint = std::function<bool(W8WayPoint& point)>;
    using EditLink = std::function<bool(W8WayLink& link)>;
    // The way point picker of the location; true with one chosen.
    using PickWayPoint = std::function<bool(std::int32_t& wayPoint)>;

    explicit WayPointsPageController(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}
    void SetEditWayPoint(EditWayPoint edit) { m_editPoint = std::move(edit); }
    void SetEditLink(EditLink edit) { m_editLink = std::move(edit); }
    void SetPickWayPoint(PickWayPoint pick) { m_pick = std::move(pick); }

    // ---- the page contract ----
    void UpdateContents() override;
    void SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) override;
    void MoveSelection(vl::Vec3 delta) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override;
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    std::int32_t AddMazeEntities(CW8LocationMazeGen& maze) override;
    void UndoStep(const W8LocationUndoStep& step) override;
    void RedoStep(const W8LocationUndoStep& step) override;
    void OnListSelectionChanged(std::vector<int> rows) override;

    // ---- the links of the selected way point ----
    const std::vector<W8PageRow>& LinkRows() const { return m_linkRows; }
    const std::vector<int>& SelectedLinkRows() const { return m_linkSelected; }
    void OnLinkSelectionChanged(std::vector<int> rows);
    std::int32_t SelectedWayPoint() const;

    // ---- the page's commands ----
    // A new way point at the camera with the flags of the row's, through the dialog.
    std::int32_t AddWayPoint(int row);
    std::int32_t AddWayPointRecord(const W8WayPoint& point);
    // A new way point linked both ways with the row's; refused (-1) without a row.
    std::int32_t AddLinkedWayPoint(int row);
    bool ModifyWayPoint(int row);
    bool DeleteWayPoint(int row, bool ask);
    // A link between two way points (-1: from the selected one to a picked one) through the dialog.
    std::int32_t AddLink(std::int32_t from, std::int32_t to);
    // Appends a link; an 11th link from one way point is refused (with the message when interactive).
    std::int32_t AddLinkRecord(const W8WayLink& link, bool interactive);
    bool ModifyLink(int row);
    bool DeleteLink(int row, bool ask);

    static W8PageRow MakeRow(const CW8LevelWPT& wpt, int index);
    static W8PageRow MakeLinkRow(const CW8LevelWPT& wpt, int link, bool outgoing);

private:
    void Fill() override;
    // The rows after the way point at index was taken out (delta -1) or put back (+1), then the
    // remembered row selected.
    void FillAfterCountChange(std::int32_t index, int delta);
    // Only that way point's row goes or comes and the later rows take their new indices; false when
    // the rows do not follow the file's way points one by one.
    bool ShiftRows(std::int32_t index, int delta);
    void SelectRemembered();
    void FillLinks();
    void Reload();
    void AfterReplay(bool undo, const W8LocationUndoStep& step);

    EditWayPoint m_editPoint;
    EditLink m_editLink;
    PickWayPoint m_pick;
    std::vector<W8PageRow> m_linkRows;
    std::vector<int> m_linkSelected;
    std::int32_t m_remembered = -1;
};
