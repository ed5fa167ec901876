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
    mScene.SetSelectedLayer(layer);
    mScene.SetSelectedItems(items);
    mScene.SetSelectedFaces(faces);
}

void W83DSelectionControl::RemoveSelectedListItem(int index) {
    std::vector<std::int32_t> items = mScene.SelectedItems();
    items.erase(std::remove(items.begin(), items.end(), index), items.end());
    for (std::int32_t& i : items)
        if (i > index)
            --i;
    if (mSecondaryItem == index)
        mSecondaryItem = -1;
    else if (mSecondaryItem > index)
        --mSecondaryItem;
    const bool none = items.empty();
    mScene.SetSelectedItems(std::move(items));
    if (none) {
        mScene.SetSelectedLayer(0);
        mScene.SetSelectedFaces({});
    }
}

void W83DSelectionControl::ItemMoved(int index, vl::Vec3 delta) {
    if ((mScene.Flags() & W83DScene::kFlagGizmo) && !mScene.SelectedItems().empty() &&
        mScene.SelectedItems()[0] == index)
        mScene.Gizmos().position += mScene.IsOpenGL() ? vl::Vec3{delta.x, delta.y, -delta.z} : delta;
}

// ---- the left button ----

bool W83DSelectionControl::PressOnGizmo(vl::Vec2 point) {
    return (mScene.Flags() & W83DScene::kFlagGizmo) && mScene.IsLayerVisible(mScene.SelectedLayer()) &&
           !mScene.SelectedItems().empty() && mScene.Gizmos().mode != 0 && mScene.PickGizmoAxis(point);
}

W83DSelectionControl::Drag W83DSelectionControl::GizmoDrag() const {
    const int mode = mScene.Gizmos().mode;
    if (mode == W83DGizmos::kRotateLocal || mode == W83DGizmos::kRotateWorld)
        return Drag::kRotate;
    if (mode == W83DGizmos::kScaleLocal)
        return Drag::kScale;
    return Drag::kMove;
}

bool W83DSelectionControl::PressStartsRectangle() const {
    const int layer = mScene.SelectedLayer();
    return mScene.IsMultiSelectLayer(layer) ||
           (mScene.IsFaceSelectionLayer(layer) && !mScene.SelectedItems().empty());
}

void W83DSelectionControl::BeginRectangle(int x, int y) {
    mRectStartX = x;
    mRectStartY = y;
    mRectangleActive = true;
}

bool W83DSelectionControl::RectangleMoved(int x, int y) const {
    return std::abs(x - mRectStartX) > 3 || std::abs(y - mRectStartY) > 3;
}

void W83DSelectionControl::SelectInBand(int x, int y, bool ctrl, bool shift) {
    if (std::abs(x - mRectStartX) > 3 && std::abs(y - mRectStartY) > 3)
        mScene.SelectInRectangle({float(mRectStartX), float(mRectStartY)}, {float(x), float(y)}, ctrl, shift);
    else
        mScene.Pick({float(x), float(y)}, ctrl, shift);
}

bool W83DSelectionControl::Rectangle(vl::Vec2 cursor, vl::Vec2& from, vl::Vec2& to) const {
    if (!mRectangleActive)
        return false;
    from = {float(mRectStartX), float(mRectStartY)};
    to = cursor;
    return true;
}

// ---- gizmo drags ----

bool W83DSelectionControl::BeginDrag(Drag kind, vl::Vec2 cursor) {
    if (kind == Drag::kNone || !(mScene.Flags() & W83DScene::kFlagGizmo) || mScene.SelectedItems().empty())
        return false;
    W83DGizmos& gizmos = mScene.Gizmos();
    switch (kind) {
    case Drag::kMove:
        mDragReference = ProjectOnGizmoAxis(cursor, nullptr);
        break;
    case Drag::kRotate:
        mDragReference = ProjectOnGizmoPlane(cursor);
        break;
    default: {
        // The scale of an axis is the cursor's distance from the gizmo over this reference.
        W83DPickRecord ray;
        CursorRay(cursor, ray);
        const vl::Vec3 p = AxisPoint(ray, GetGizmoAxis());
        const float d = std::max(vl::Vec3Length(p - gizmos.position), 0.001f);
        switch (gizmos.activeAxis) {
        case 0:
            mDragReference.x = d / gizmos.scaleValue.x;
            break;
        case 1:
            mDragReference.y = d / gizmos.scaleValue.y;
            break;
        case 2:
            mDragReference.z = d / gizmos.scaleValue.z;
            break;
        default:
            break;
        }
        mScaleStart = cursor;
        gizmos.startScale = gizmos.scaleValue;
        break;
    }
    }
    mDrag = kind;
    return true;
}

void W83DSelectionControl::NotifyDragBegun() {
    NotifyDragStep(mDrag == Drag::kMove     ? kNoticeMoveBegun
                   : mDrag == Drag::kRotate ? kNoticeRotateBegun
                                            : kNoticeScaleBegun);
}

bool W83DSelectionControl::DragTo(vl::Vec2 cursor) {
    W83DGizmos& gizmos = mScene.Gizmos();
    switch (mDrag) {
    case Drag::kNone:
        return false;
    case Drag::kMove: {
        const vl::Vec3 p = ProjectOnGizmoAxis(cursor, nullptr);
        W83DMoveRecord record{&mScene.SelectedItems(), mScene.SelectedLayer(), p - mDragReference};
        mDragReference = p;
        Notify(kNoticeMove, &record);
        return true;
    }
    case Drag::kRotate: {
        const vl::Vec3 v = ProjectOnGizmoPlane(cursor);
        W83DRotateRecord record{&mScene.SelectedItems(), mScene.SelectedLayer(), {}, 0};
        AxisAngleBetweenVectors(mDragReference, v, record.axis, record.angle);
        if (mScene.IsOpenGL()) {
            record.axis.z = -record.axis.z;
            record.angle = -record.angle;
        }
        mDragReference = v;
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
    if (vl::Vec3Dot(p - gizmos.position, axis) < 0)
        d = -d;
    W83DScaleRecord record{&mScene.SelectedItems(), mScene.SelectedLayer(), gizmos.scaleValue};
    switch (gizmos.activeAxis) {
    case 0:
        record.scale.x = d / mDragReference.x;
        break;
    case 1:
        record.scale.y = d / mDragReference.y;
        break;
    case 2:
        record.scale.z = d / mDragReference.z;
        break;
    case 3:
        // The uniform handle: a hundredth more for every pixel right or up from where the drag began.
        record.scale =
            gizmos.startScale * (1.0f + 0.01f * ((cursor.x - mScaleStart.x) + (mScaleStart.y - cursor.y)));
        break;
    default:
        break;
    }
    Notify(kNoticeScale, &record);
    gizmos.UpdateScaleGizmo(mScene.IsOpenGL());
    return true;
}

W83DSelectionControl::Drag W83DSelectionControl::EndDrag(Drag kind) {
    if (mDrag == Drag::kNone || (kind != Drag::kNone && kind != mDrag))
        return Drag::kNone;
    const Drag ended = mDrag;
    mDrag = Drag::kNone;
    return ended;
}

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
        mScene.Gizmos().startScale = mScene.Gizmos().scaleValue;
        mScene.Gizmos().UpdateScaleGizmo(mScene.IsOpenGL());
        return;
    }
}

void W83DSelectionControl::Cancel() {
    mDrag = Drag::kNone;
    mRectangleActive = false;
}

// ---- the gizmo's axis under the cursor ----

bool W83DSelectionControl::CursorRay(vl::Vec2 cursor, W83DPickRecord& record) const {
    mScene.GetPickRay(cursor, record, false, false);
    return vl::Vec3LengthSq(record.direction) > 0;
}

// The nearest point of the gizmo's axis line to the cursor ray, in the device's coordinates.
vl::Vec3 W83DSelectionControl::AxisPoint(const W83DPickRecord& ray, vl::Vec3 axis) const {
    vl::Vec3 p;
    ClosestPointOnLine(p, mScene.Gizmos().position, axis, ray.origin, ray.direction);
    return p;
}

vl::Vec3 W83DSelectionControl::GetGizmoAxis() const {
    const W83DGizmos& gizmos = mScene.Gizmos();
    vl::Vec3 axis;
    switch (gizmos.activeAxis) {
    case 0:
        axis = {1, 0, 0};
        break;
    case 1:
        axis = {0, 1, 0};
        break;
    case 2:
        axis = {0, 0, mScene.IsOpenGL() ? -1.0f : 1.0f};
        break;
    default:
        return {};
    }
    const int mode = gizmos.mode;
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
    if (positive)
        *positive = vl::Vec3Dot(p - mScene.Gizmos().position, axis) > 0;
    if (mScene.IsOpenGL())
        p.z = -p.z;
    return p;
}

vl::Vec3 W83DSelectionControl::ProjectOnGizmoPlane(vl::Vec2 cursor) const {
    const vl::Vec3 centre = mScene.Gizmos().position;
    W83DPickRecord ray;
    CursorRay(cursor, ray);
    const vl::Vec3 n = GetGizmoAxis();
    const float denominator = vl::Vec3Dot(n, ray.direction);
    if (std::fabs(denominator) < 1e-6f)
        return mDragReference;
    const float t = vl::Vec3Dot(n, centre - ray.origin) / denominator;
    if (!(t >= 0))
        return mDragReference;
    const vl::Vec3 hit = ray.origin + ray.direction * t;
    if (vl::Vec3LengthSq(hit - centre) <= 0)
        return mDragReference;
    vl::Vec3 v = vl::Vec3Normalize(hit - centre);
    if (mScene.IsOpenGL())
        v.z = -v.z;
    return v;
}

void W83DSelectionControl::Notify(int code, const void* argument) {
    mScene.Notify(code, argument, 0);
}

// Tells the owner that a drag of the selected layer began or ended.
void W83DSelectionControl::NotifyDragStep(int code) {
    Notify(code, reinterpret_cast<const void*>(std::intptr_t(mScene.SelectedLayer())));
}
