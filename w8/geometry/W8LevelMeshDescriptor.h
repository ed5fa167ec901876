#pragma once
// The placement of a terrain mesh: its vertex positions as local points around their centroid, a
// principal horizontal direction along which the mesh is scaled, and a W8Transform that places it.
// World position = shift + R(transform) R(direction) S R(direction)^-1 local point.
//
// Stream form: kind byte (1), direction (3 floats), W8Transform (40 bytes), int32 n, n local points.

#include "platform/Math3D.h"
#include "w8/geometry/W8Transform.h"

#include <cstdint>
#include <vector>

namespace vl {
class ByteCursor;
class ByteWriter;
} // namespace vl

// True when the vector's length is within UnitLengthTolerance of 1; otherwise it becomes (1, 0, 0).
bool CheckUnitVector(vl::Vec3& v);

struct W8LevelMeshDescriptor {
    static constexpr std::size_t kFixedStreamSize = 57;

    std::uint8_t btKind = 1;
    vl::Vec3 vDirection{1, 0, 0};
    W8Transform sTransform;
    std::vector<vl::Vec3> localPoints;
    std::int32_t bValid = 0;

    std::int32_t PointCount() const { return std::int32_t(localPoints.size()); }

    // Kind 1, no points, identity transform, not valid; the direction stays.
    void Reset();
    void Free() { Reset(); }
    void Assign(const W8LevelMeshDescriptor& other) { *this = other; }

    // False with the descriptor reset when the kind is not 1 (the cursor stays after the kind byte) or
    // when the stream is damaged (the cursor then holds the message).
    bool Read(vl::ByteCursor& cursor);
    // Writes nothing and returns false when the descriptor is not valid.
    bool Write(vl::ByteWriter& writer) const;

    // Regenerates count world positions from the local points.
    void ApplyToPositions(vl::Vec3* positions) const;
    // The exact inverse of ApplyToPositions. False, point unchanged, when a scale component is 0.
    bool WorldToLocal(vl::Vec3& point) const;
    void AddPoint(vl::Vec3 point, bool isLocal);
    // Ignored for an index outside the points.
    void SetPoint(std::int32_t index, vl::Vec3 worldPoint);
    void RemovePoint(std::int32_t index);
    // One index per given point: the first local point within the merge tolerance on every axis, else
    // the next new index. Returns the number of new indices.
    std::int32_t MatchPoints(const vl::Vec3* first, const vl::Vec3* end,
                             std::vector<std::int32_t>& out) const;
    void SetDirectionFromPoints(std::int32_t i, std::int32_t j);
    void GetOrientedAxes(vl::Vec3 axes[3]) const;

private:
    vl::Matrix PlacementMatrix() const;
};
