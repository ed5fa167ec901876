/*
 * Keeps the vertices of a terrain mesh as local points and converts them to world positions and
 * back. ApplyToPositions sends the points through the matrix from PlacementMatrix, and
 * WorldToLocal undoes the same steps, which is how AddPoint and SetPoint take world points. Point
 * indices are meant to equal the mesh's vertex indices, so points have to be added and removed in
 * step with the mesh arrays. Read and Write use the same field order, and bValid is set only once
 * a stream has been read completely.
 */
#include "w8/geometry/W8LevelMeshDescriptor.h"

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"

#include <cmath>

bool CheckUnitVector(vl::Vec3& v) {
    if (std::fabs(1.0f - vl::Vec3Length(v)) <= UnitLengthTolerance())
        return true;
    // This fallback is the reference axis of PlacementMatrix, so it stands for no turn at all. A
    // length that is not a number fails the comparison and ends here too.
    v = {1, 0, 0};
    return false;
}

void W8LevelMeshDescriptor::Reset() {
    btKind = 1;
    localPoints.clear();
    sTransform = W8Transform{};
    bValid = 0;
}

bool W8LevelMeshDescriptor::Read(vl::ByteCursor& c) {
    Reset();
    std::uint8_t kind = 0;
    if (!c.ReadU8(kind))
        return false;
    btKind = kind;
    if (kind != 1)
        return false;
    // Values are read into locals and stored only at the end, so a stream that breaks off leaves
    // no half-filled placement.
    vl::Vec3 direction;
    W8Transform transform;
    std::int32_t count = 0;
    if (!c.ReadF32(direction.x) || !c.ReadF32(direction.y) || !c.ReadF32(direction.z) || !transform.Read(c) ||
        !c.ReadI32(count))
        return false;
    if (count < 0)
        return c.Fail(L"negative local point count " + std::to_wstring(count) + L" in a mesh descriptor");
    // Checked before the vector is sized, so that a damaged count does not lead to a huge
    // allocation. A count of 1000 needs 12000 bytes.
    if (!c.CheckCount(std::uint64_t(count), 12, L"local points of a mesh descriptor"))
        return false;
    std::vector<vl::Vec3> points(static_cast<std::size_t>(count));
    for (auto& p : points)
        if (!c.ReadF32(p.x) || !c.ReadF32(p.y) || !c.ReadF32(p.z))
            return false;
    // A direction off unit length is replaced and does not make the read fail.
    CheckUnitVector(direction);
    vDirection = direction;
    sTransform = transform;
    localPoints = std::move(points);
    bValid = 1;
    return true;
}

bool W8LevelMeshDescriptor::Write(vl::ByteWriter& w) const {
    if (!bValid)
        return false;
    // The fixed part takes 1 + 12 + 40 + 4 = 57 bytes, so a descriptor with 100 points takes 1257.
    w.U8(btKind);
    w.F32(vDirection.x);
    w.F32(vDirection.y);
    w.F32(vDirection.z);
    sTransform.Write(w);
    w.U32(std::uint32_t(localPoints.size()));
    for (const auto& p : localPoints) {
        w.F32(p.x);
        w.F32(p.y);
        w.F32(p.z);
    }
    return true;
}

namespace {

vl::Matrix AxisRotation(vl::Vec3 axis, float angle) {
    // A quaternion off unit length would bring a scale into the matrix, hence the normalisation.
    return vl::MatrixRotationQuaternion(vl::QuaternionNormalize(vl::QuaternionRotationAxis(axis, angle)));
}

} // namespace

vl::Matrix W8LevelMeshDescriptor::PlacementMatrix() const {
    vl::Vec3 axis;
    float angle = 0;
    AxisAngleBetweenVectors({1, 0, 0}, vDirection, axis, angle);
    const W8Transform& t = sTransform;
    // The leftmost factor acts first: turn the direction onto the x axis, scale, turn back, then
    // rotate and shift. With direction (0, 0, 1) and scale (2, 1, 1), the point (0, 0, 3) becomes
    // (3, 0, 0), then (6, 0, 0), then (0, 0, 6).
    return AxisRotation(axis, -angle) * vl::MatrixScaling(t.vScale.x, t.vScale.y, t.vScale.z) *
           AxisRotation(axis, angle) * AxisRotation(t.vRAxis, t.fRAngle) *
           vl::MatrixTranslation(t.vShift.x, t.vShift.y, t.vShift.z);
}

void W8LevelMeshDescriptor::ApplyToPositions(vl::Vec3* positions) const {
    const vl::Matrix m = PlacementMatrix();
    // The target array needs room for PointCount() entries.
    for (std::size_t i = 0; i < localPoints.size(); ++i)
        positions[i] = vl::Vec3TransformCoord(localPoints[i], m);
}

bool W8LevelMeshDescriptor::WorldToLocal(vl::Vec3& point) const {
    // Undo the placement step by step in reverse order: shift, own rotation, then the scale along the
    // principal direction. Unlike a plain inverted transform this also holds for a non-uniform scale
    // with a turned principal direction.
    W8Transform inverse = sTransform;
    if (!inverse.Invert())
        return false;
    vl::Vec3 axis;
    float angle = 0;
    AxisAngleBetweenVectors({1, 0, 0}, vDirection, axis, angle);
    const vl::Matrix m = vl::MatrixTranslation(inverse.vShift.x, inverse.vShift.y, inverse.vShift.z) *
                         AxisRotation(sTransform.vRAxis, inverse.fRAngle) * AxisRotation(axis, -angle) *
                         vl::MatrixScaling(inverse.vScale.x, inverse.vScale.y, inverse.vScale.z) *
                         AxisRotation(axis, angle);
    point = vl::Vec3TransformCoord(point, m);
    return true;
}

void W8LevelMeshDescriptor::AddPoint(vl::Vec3 point, bool isLocal) {
    if (!isLocal)
        WorldToLocal(point);
    localPoints.push_back(point);
}

void W8LevelMeshDescriptor::SetPoint(std::int32_t index, vl::Vec3 worldPoint) {
    if (index < 0 || index >= PointCount())
        return;
    WorldToLocal(worldPoint);
    localPoints[std::size_t(index)] = worldPoint;
}

void W8LevelMeshDescriptor::RemovePoint(std::int32_t index) {
    if (index < 0 || index >= PointCount())
        return;
    // All later points move down by one index.
    localPoints.erase(localPoints.begin() + index);
}

// Expects points in local space and only hands out indices; adding the points is left to the
// caller. With 5 points stored, one match at 2 and two misses give 2, 5, 6 and a return value of
// 2. Given points are not compared with one another.
std::int32_t W8LevelMeshDescriptor::MatchPoints(const vl::Vec3* first, const vl::Vec3* end,
                                                std::vector<std::int32_t>& out) const {
    const float t = TerrainMergeTolerance();
    std::int32_t next = PointCount();
    out.clear();
    for (const vl::Vec3* p = first; p < end; ++p) {
        std::int32_t found = -1;
        for (std::size_t i = 0; i < localPoints.size(); ++i) {
            const vl::Vec3 q = localPoints[i];
            if (std::fabs(q.x - p->x) <= t && std::fabs(q.y - p->y) <= t && std::fabs(q.z - p->z) <= t) {
                found = std::int32_t(i);
                break;
            }
        }
        out.push_back(found >= 0 ? found : next++);
    }
    return next - PointCount();
}

void W8LevelMeshDescriptor::SetDirectionFromPoints(std::int32_t i, std::int32_t j) {
    if (i < 0 || j < 0 || i >= PointCount() || j >= PointCount())
        return;
    vl::Vec3 v = localPoints[std::size_t(j)] - localPoints[std::size_t(i)];
    // Dropping the height keeps the direction horizontal. Two points that differ only in height
    // leave a zero vector, which the check below replaces.
    v.y = 0;
    vDirection = vl::Vec3Normalize(v);
    CheckUnitVector(vDirection);
}

void W8LevelMeshDescriptor::GetOrientedAxes(vl::Vec3 axes[3]) const {
    const vl::Vec3 d = vDirection;
    axes[0] = d;
    axes[1] = {0, 1, 0};
    // The cross product of the up axis and d, which is horizontal and at right angles to d.
    axes[2] = {d.z, 0, -d.x};
    for (int k = 0; k < 3; ++k)
        RotateVectorAxisAngle(sTransform.vRAxis, sTransform.fRAngle, axes[k]);
}
