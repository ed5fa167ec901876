#pragma once
// What a 3D view's left button does with the selection, without the window: a click picks (the scene's
// Ctrl and Shift rules), a drag over a layer of many items or over a model's faces draws a rubber band
// that selects what it encloses, and a press on an axis of the selection's gizmo drags the gizmo as its
// mode says (move, rotate, scale), telling the owner each step. The selection lists and the gizmo stay
// the scene's, since picking and drawing read them; the control keeps what a drag needs and the item
// outlined as secondary. The window hands it the cursor and holds the mouse while a drag runs.

#include "platform/Math3D.h"

#include <cstdint>
#include <vector>

class W83DScene;
struct W83DPickRecord;

// The arguments of kNoticeMove, kNoticeRotate and kNoticeScale.
struct W83DMoveRecord {
    const std::vector<std::int32_t>* items = nullptr;
    std::int32_t layer = 0;
    vl::Vec3 delta;
};
struct W83DRotateRecord {
    const std::vector<std::int32_t>* items = nullptr;
    std::int32_t layer = 0;
    vl::Vec3 axis;
    float angle = 0;
};
struct W83DScaleRecord {
    const std::vector<std::int32_t>* items = nullptr;
    std::int32_t layer = 0;
    vl::Vec3 scale;
};

class W83DSelectionControl {
public:
    enum class Drag { kNone, kMove, kRotate, kScale };

    explicit W83DSelectionControl(W83DScene& scene) : m_scene(scene) {}

    // ---- the selection ----
    void Select(const std::vector<std::int32_t>& items, int layer, const std::vector<std::int32_t>& faces);
    // The item of the selected layer's list at index went away: later items, and their selection, move
    // down one place; the layer is unselected when nothing of it stays selected.
    void RemoveSelectedListItem(int index);
    // An item moved by delta (scene coordinates): the gizmo moves with the first selected item.
    void ItemMoved(int index, vl::Vec3 delta);
    // The item of the selected layer outlined in the secondary colour (-1 none).
    int SecondaryItem() const { return m_secondaryItem; }
    void SetSecondaryItem(int item) { m_secondaryItem = item; }

    // ---- the left button ----
    // Whether a press at point hits an axis of the gizmo of a visible selection (the axis becomes the
    // gizmo's active one), and the drag the gizmo's mode makes of it.
    bool PressOnGizmo(vl::Vec2 point);
    Drag GizmoDrag() const;
    // Whether a press away from the gizmo begins a rubber band: on a layer of many items, or on the faces
    // of a selected item.
    bool PressStartsRectangle() const;
    void BeginRectangle(int x, int y);
    bool IsRectangleActive() const { return m_rectangleActive; }
    // Whether the cursor at (x, y) drew the band out of its starting place (a redraw shows it).
    bool RectangleMoved(int x, int y) const;
    void EndRectangle() { m_rectangleActive = false; }
    // The band that ended at (x, y) selects what it encloses, or picks at (x, y) when it is too small to
    // tell from a click.
    void SelectInBand(int x, int y, bool ctrl, bool shift);
    // The band from where it began to the cursor; false when none runs.
    bool Rectangle(vl::Vec2 cursor, vl::Vec2& from, vl::Vec2& to) const;

    // ---- gizmo drags ----
    // Begins a drag of the gizmo with the cursor at a point; false (nothing begun) without the gizmo flag
    // or a selection. The owner hears of it by NotifyDragBegun, once the window holds the mouse.
    bool BeginDrag(Drag kind, vl::Vec2 cursor);
    void NotifyDragBegun();
    // One step of the drag running, to the cursor at a point: the owner hears the move, turn or scale
    // since the last step (kNoticeMove, kNoticeRotate, kNoticeScale). False when no drag runs.
    bool DragTo(vl::Vec2 cursor);
    // Ends a drag of that kind if it runs (Drag::kNone: any); the drag it ended. The owner hears of it by
    // NotifyDragEnded once the window let the mouse go.
    Drag EndDrag(Drag kind);
    void NotifyDragEnded(Drag ended);
    Drag Dragging() const { return m_drag; }
    // Drops the band and any drag without a word to the owner (the window went away).
    void Cancel();

    // The gizmo's active axis in the device's coordinates (turned with the item in the local modes).
    vl::Vec3 GetGizmoAxis() const;
    // The point of the active axis nearest the cursor ray through a point, in the scene's coordinates;
    // positive tells whether it lies on the positive side of the gizmo.
    vl::Vec3 ProjectOnGizmoAxis(vl::Vec2 cursor, bool* positive) const;
    // The direction from the gizmo to where the cursor ray meets the plane through the gizmo across the
    // active axis (the last reference when the ray misses it).
    vl::Vec3 ProjectOnGizmoPlane(vl::Vec2 cursor) const;

private:
    bool CursorRay(vl::Vec2 cursor, W83DPickRecord& record) const;
    vl::Vec3 AxisPoint(const W83DPickRecord& ray, vl::Vec3 axis) const;
    void Notify(int code, const void* argument);
    void NotifyDragStep(int code);

    W83DScene& m_scene;
    int m_rectStartX = 0, m_rectStartY = 0;
    bool m_rectangleActive = false;
    Drag m_drag = Drag::kNone;
    vl::Vec3 m_dragReference;
    vl::Vec2 m_scaleStart;
    int m_secondaryItem = -1;
};
