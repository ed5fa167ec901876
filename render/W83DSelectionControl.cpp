/*
 * Turns left-button gestures into selection calls on the scene and into stepwise drags of its
 * gizmo. BeginDrag stores a reference taken from the cursor (a point for a move, a direction for a
 * rotation, a divisor for a scale), DragTo measures each step against it and sends a record
 * through the scene, and EndDrag clears the state before NotifyDragEnded reports it. The gizmo and
 * cursor rays are handled in device coordinates, whose z is the scene's negated under OpenGL, so
 * signs flip wherever a value crosses over. The rubber band has its own start point and flag,
 * apart from the drag state.
 */
#include "render/W83DSelectionControl.h"

#include "render/W83DScene.h"
#include "w8/geometry/TriangleTests.h"
#include "w8/geometry/VectorHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

void W83DSelectionControl::Select(const std::vector<std::int32_t>& items, int layer,
                                  const std::vector<std::int32_t>& faces) {
    m_scene.SetSelectedLayer(layer);
    m_scene.SetSelectedItems(items);
    m_scene.SetSelectedFaces(faces);
}

// With items {2, 5, 7} and index 5 the selection becomes {2, 6}; a secondary item of 7 becomes 6,
// and one of 5 becomes -1.
void W83DSelectionControl::RemoveSelectedListItem(int index) {
    std::vector<std::int32_t> items = m_scene.SelectedItems();
    items.erase(std::remove(items.begin(), items.end(), index), items.end());
    for (std::int32_t& i : items)
        if (i > index)
            --i;
    if (m_secondaryItem == index)
        m_secondaryItem = -1;
    else if (m_secondaryItem > index)
        --m_secondaryItem;
    // Taken before the move below, because a moved-from vector says nothing reliable about its old
    // contents.
    const bool none = items.empty();
    m_scene.SetSelectedItems(std::move(items));
    if (none) {
        m_scene.SetSelectedLayer(0);
        m_scene.SetSelectedFaces({});
    }
}

void W83DSelectionControl::ItemMoved(int index, vl::Vec3 delta) {
    // Only the first selected item counts, so reporting every item of a multiple selection shifts
    // the gizmo once. The delta is in scene coordinates and the gizmo in device ones, hence the
    // negated z under OpenGL.
    if ((m_scene.Flags() & W83DScene::kFlagGizmo) && !m_scene.SelectedItems().empty() &&
        m_scene.SelectedItems()[0] == index)
        m_scene.Gizmos().position += m_scene.IsOpenGL() ? vl::Vec3{delta.x, delta.y, -delta.z} : delta;
}

// ---- the left button ----

bool W83DSelectionControl::PressOnGizmo(vl::Vec2 point) {
    // PickGizmoAxis stays last because it changes the active axis; the tests before it keep a
    // hidden, empty or modeless selection from doing so.
    return (m_scene.Flags() & W83DScene::kFlagGizmo) && m_scene.IsLayerVisible(m_scene.SelectedLayer()) &&
           !m_scene.SelectedItems().empty() && m_scene.Gizmos().mode != 0 && m_scene.PickGizmoAxis(point);
}

W83DSelectionControl::Drag W83DSelectionControl::GizmoDrag() const {
    const int mode = m_scene.Gizmos().mode;
    if (mode == W83DGizmos::kRotateLocal || mode == W83DGizmos::kRotateWorld)
        return Drag::kRotate;
    if (mode == W83DGizmos::kScaleLocal)
        return Drag::kScale;
    // Mode 0 would land here too, but PressOnGizmo has already turned it down.
    return Drag::kMove;
}

bool W83DSelectionControl::PressStartsRectangle() const {
    const int layer = m_scene.SelectedLayer();
    return m_scene.IsMultiSelectLayer(layer) ||
           (m_scene.IsFaceSelectionLayer(layer) && !m_scene.SelectedItems().empty());
}

void W83DSelectionControl::BeginRectangle(int x, int y) {
    m_rectStartX = x;
    m_rectStartY = y;
    m_rectangleActive = true;
}

bool W83DSelectionControl::RectangleMoved(int x, int y) const {
    // More than 3 pixels along either axis is enough here, while SelectInBand asks for both.
    return std::abs(x - m_rectStartX) > 3 || std::abs(y - m_rectStartY) > 3;
}

void W83DSelectionControl::SelectInBand(int x, int y, bool ctrl, bool shift) {
    // Both sides must exceed 3 pixels: a band 40 wide and 2 high counts as moved but still ends as
    // a pick at its end point.
    if (std::abs(x - m_rectStartX) > 3 && std::abs(y - m_rectStartY) > 3)
        m_scene.SelectInRectangle({float(m_rectStartX), float(m_rectStartY)}, {float(x), float(y)}, ctrl,
                                  shift);
    else
        m_scene.Pick({float(x), float(y)}, ctrl, shift);
}

bool W83DSelectionControl::Rectangle(vl::Vec2 cursor, vl::Vec2& from, vl::Vec2& to) const {
    if (!m_rectangleActive)
        return false;
    // The corners are not sorted: when the cursor went left or up, the second lies left of or
    // above the first.
    from = {float(m_rectStartX), float(m_rectStartY)};
    to = cursor;
    return true;
}

// ---- gizmo drags ----

bool W83DSelectionControl::BeginDrag(Drag kind, vl::Vec2 cursor) {
    if (kind == Drag::kNone || !(m_scene.Flags() & W83DScene::kFlagGizmo) || m_scene.SelectedItems().empty())
        return false;
    W83DGizmos& gizmos = m_scene.Gizmos();
    switch (kind) {
    case Drag::kMove:
        // The point grabbed on the axis, not the gizmo's centre, so the first step does not make
        // the item jump to the cursor.
        m_dragReference = ProjectOnGizmoAxis(cursor, nullptr);
        break;
    case Drag::kRotate:
        m_dragReference = ProjectOnGizmoPlane(cursor);
        break;
    default: {
        // The scale of an axis is the cursor's distance from the gizmo over this reference.
        W83DPickRecord ray;
        CursorRay(cursor, ray);
        const vl::Vec3 p = AxisPoint(ray, GetGizmoAxis());
        // The floor keeps the reference from becoming zero when the gizmo is grabbed at its
        // centre, as DragTo divides by it. Grabbed at distance 10 with a scale of 2, the reference
        // is 5; pulling out to 15 then gives a scale of 3.
        const float d = std::max(vl::Vec3Length(p - gizmos.position), 0.001f);
        switch (gizmos.activeAxis) {
        case 0:
            m_dragReference.x = d / gizmos.scaleValue.x;
            break;
        case 1:
            m_dragReference.y = d / gizmos.scaleValue.y;
            break;
        case 2:
            m_dragReference.z = d / gizmos.scaleValue.z;
            break;
        default:
            break;
        }
        // The uniform handle has no axis to measure along, so it works from this cursor position
        // and the scale saved next.
        m_scaleStart = cursor;
        gizmos.startScale = gizmos.scaleValue;
        break;
    }
    }
    m_drag = kind;
    return true;
}

void W83DSelectionControl::NotifyDragBegun() {
    // Call this only after BeginDrag returned true: the last arm takes whatever is neither a move
    // nor a rotation.
    NotifyDragStep(m_drag == Drag::kMove     ? kNoticeMoveBegun
                   : m_drag == Drag::kRotate ? kNoticeRotateBegun
                                             : kNoticeScaleBegun);
}

bool W83DSelectionControl::DragTo(vl::Vec2 cursor) {
    W83DGizmos& gizmos = m_scene.Gizmos();
    switch (m_drag) {
    case Drag::kNone:
        return false;
    case Drag::kMove: {
        const vl::Vec3 p = ProjectOnGizmoAxis(cursor, nullptr);
        // Each record holds just the step since the last one: grabbed at 10, a cursor going to 12
        // and then 15 sends 2 and 3. The record is a local, so its address is good only until this
        // function returns.
        W83DMoveRecord record{&m_scene.SelectedItems(), m_scene.SelectedLayer(), p - m_dragReference};
        m_dragReference = p;
        Notify(kNoticeMove, &record);
        return true;
    }
    case Drag::kRotate: {
        const vl::Vec3 v = ProjectOnGizmoPlane(cursor);
        W83DRotateRecord record{&m_scene.SelectedItems(), m_scene.SelectedLayer(), {}, 0};
        AxisAngleBetweenVectors(m_dragReference, v, record.axis, record.angle);
        // Mirroring z turns a rotation into one about the mirrored axis by the opposite angle, so
        // both signs must change together.
        if (m_scene.IsOpenGL()) {
            record.axis.z = -record.axis.z;
            record.angle = -record.angle;
        }
        m_dragReference = v;
        Notify(kNoticeRotate, &record);
        return true;
    }
    case Drag::kScale:
        break;
    }
    W83DPickRecord ray;
    CursorRay(cursor, ray);
    const vl::Vec3 axis = GetGizmoAxis();
    const vl::Vec3 p = AxisPoint(ray, axis);
    float d = vl::Vec3Length(p - gizmos.position);
    // Past the gizmo's centre the distance counts as negative, so with a reference of 5, a point 5
    // units behind gives a scale of -1.
    if (vl::Vec3Dot(p - gizmos.position, axis) < 0)
        d = -d;
    // Starts from the current scale so that the two axes not being dragged go out unchanged.
    W83DScaleRecord record{&m_scene.SelectedItems(), m_scene.SelectedLayer(), gizmos.scaleValue};
    switch (gizmos.activeAxis) {
    case 0:
        record.scale.x = d / m_dragReference.x;
        break;
    case 1:
        record.scale.y = d / m_dragReference.y;
        break;
    case 2:
        record.scale.z = d / m_dragReference.z;
        break;
    // Working from the saved start scale keeps steps from compounding: 30 pixels right and 20 up
    // give 1.5 times it, and returning to the start gives it back exactly.
    case 3:
        // The uniform handle: a hundredth more for every pixel right or up from where the drag began.
        record.scale =
            gizmos.startScale * (1.0f + 0.01f * ((cursor.x - m_scaleStart.x) + (m_scaleStart.y - cursor.y)));
        break;
    default:
        break;
    }
    // This class never writes scaleValue; the gizmo is refreshed after the notice so that a scale
    // the owner sets in answer is already in place.
    Notify(kNoticeScale, &record);
    gizmos.UpdateScaleGizmo(m_scene.IsOpenGL());
    return true;
}

W83DSelectionControl::Drag W83DSelectionControl::EndDrag(Drag kind) {
    // Asking to end a move while a rotation runs changes nothing and returns kNone.
    if (m_drag == Drag::kNone || (kind != Drag::kNone && kind != m_drag))
        return Drag::kNone;
    const Drag ended = m_drag;
    m_drag = Drag::kNone;
    return ended;
}

// The kind comes as an argument because EndDrag has already reset m_drag.
void W83DSelectionControl::NotifyDragEnded(Drag ended) {
    switch (ended) {
    case Drag::kNone:
        return;
    case Drag::kMove:
        NotifyDragStep(kNoticeMoveEnded);
        return;
    case Drag::kRotate:
        NotifyDragStep(kNoticeRotateEnded);
        return;
    case Drag::kScale:
        NotifyDragStep(kNoticeScaleEnded);
        m_scene.Gizmos().startScale = m_scene.Gizmos().scaleValue;
        m_scene.Gizmos().UpdateScaleGizmo(m_scene.IsOpenGL());
        return;
    }
}

void W83DSelectionControl::Cancel() {
    m_drag = Drag::kNone;
    m_rectangleActive = false;
}

// ---- the gizmo's axis under the cursor ----

bool W83DSelectionControl::CursorRay(vl::Vec2 cursor, W83DPickRecord& record) const {
    m_scene.GetPickRay(cursor, record, false, false);
    return vl::Vec3LengthSq(record.direction) > 0;
}

// The nearest point of the gizmo's axis line to the cursor ray, in the device's coordinates.
vl::Vec3 W83DSelectionControl::AxisPoint(const W83DPickRecord& ray, vl::Vec3 axis) const {
    vl::Vec3 p;
    ClosestPointOnLine(p, m_scene.Gizmos().position, axis, ray.origin, ray.direction);
    return p;
}

vl::Vec3 W83DSelectionControl::GetGizmoAxis() const {
    const W83DGizmos& gizmos = m_scene.Gizmos();
    vl::Vec3 axis;
    switch (gizmos.activeAxis) {
    case 0:
        axis = {1, 0, 0};
        break;
    case 1:
        axis = {0, 1, 0};
        break;
    case 2:
        // The scene's positive z axis points along negative z in the device under OpenGL.
        axis = {0, 0, m_scene.IsOpenGL() ? -1.0f : 1.0f};
        break;
    default:
        return {};
    }
    const int mode = gizmos.mode;
    // The world modes keep the plain axis. A zero rotation axis means there is nothing to turn
    // about, so the axis stays as it is.
    if ((mode == W83DGizmos::kMoveLocal || mode == W83DGizmos::kRotateLocal ||
         mode == W83DGizmos::kScaleLocal) &&
        vl::Vec3LengthSq(gizmos.axis) > 0)
        RotateVectorAxisAngle(gizmos.axis, gizmos.angle, axis);
    return axis;
}

vl::Vec3 W83DSelectionControl::ProjectOnGizmoAxis(vl::Vec2 cursor, bool* positive) const {
    W83DPickRecord ray;
    CursorRay(cursor, ray);
    const vl::Vec3 axis = GetGizmoAxis();
    vl::Vec3 p = AxisPoint(ray, axis);
    // Decided before z is flipped below, while the point, the gizmo and the axis are all still in
    // device coordinates.
    if (positive)
        *positive = vl::Vec3Dot(p - m_scene.Gizmos().position, axis) > 0;
    if (m_scene.IsOpenGL())
        p.z = -p.z;
    return p;
}

vl::Vec3 W83DSelectionControl::ProjectOnGizmoPlane(vl::Vec2 cursor) const {
    const vl::Vec3 centre = m_scene.Gizmos().position;
    W83DPickRecord ray;
    CursorRay(cursor, ray);
    const vl::Vec3 n = GetGizmoAxis();
    const float denominator = vl::Vec3Dot(n, ray.direction);
    // A ray running along the plane has no single crossing point, and a zero ray direction ends
    // here too. Returning the old reference makes this step a turn from a direction to itself
    // instead of a jump.
    if (std::fabs(denominator) < 1e-6f)
        return m_dragReference;
    const float t = vl::Vec3Dot(n, centre - ray.origin) / denominator;
    // Written as a negation so that a NaN is refused along with a crossing behind the ray's
    // origin.
    if (!(t >= 0))
        return m_dragReference;
    const vl::Vec3 hit = ray.origin + ray.direction * t;
    // A hit exactly on the centre has no direction to normalise.
    if (vl::Vec3LengthSq(hit - centre) <= 0)
        return m_dragReference;
    vl::Vec3 v = vl::Vec3Normalize(hit - centre);
    if (m_scene.IsOpenGL())
        v.z = -v.z;
    return v;
}

void W83DSelectionControl::Notify(int code, const void* argument) {
    m_scene.Notify(code, argument, 0);
}

// Tells the owner that a drag of the selected layer began or ended.
void W83DSelectionControl::NotifyDragStep(int code) {
    // The layer number itself travels in the pointer, so the receiver must convert it back and not
    // dereference it; the step notices pass a record's address instead.
    Notify(code, reinterpret_cast<const void*>(std::intptr_t(m_scene.SelectedLayer())));
}
