// Placement of terrain meshes: computing the descriptor and the whole-mesh and vertex transforms.

#include "w8/geometry/W8LevelMesh.h"

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// Accumulates horizontal edge directions, treating parallel and anti-parallel directions within
// |1 - |a . b|| < 1e-6 as one. Directions are bucketed by their angle in the horizontal plane (modulo pi,
// which folds anti-parallel ones together), so a lookup compares only with neighbouring buckets: unlike
// a tolerance comparator in an ordered map, this is a valid ordering and finds every equivalent key.
class DirectionMap {
public:
    // One group of near-parallel directions. The sum adds its members after turning them to one
    // side, and the key is that sum normalized, so the key drifts as members join.
    struct Entry {
        vl::Vec3 key;
        std::int32_t count = 0;
        float total = 0;
        vl::Vec3 sum;
    };

    // Expects d to be a unit vector, since Equivalent reads the dot product as a cosine. A
    // direction that matches no entry starts one, with itself as key and sum.
    void Add(vl::Vec3 d, float length) {
        const std::int32_t found = Find(d);
        if (found < 0) {
            Insert({d, 1, length, d});
            return;
        }
        Entry e = m_entries[std::size_t(found)];
        // The entry leaves its bucket while the old key is still stored, because Unlink derives
        // the bucket from that key. The new key may belong to another bucket, so Link runs after
        // the write.
        Unlink(found);
        e.count += 1;
        e.total += length;
        // Without the turn, opposite directions would cancel: with sum (1, 0, 0), d = (-1, 0, 0)
        // is added as (1, 0, 0) and gives (2, 0, 0), not zero.
        if (vl::Vec3Dot(d, e.sum) < 0)
            d = -d;
        e.sum += d;
        e.key = vl::Vec3Normalize(e.sum / float(e.count));
        m_entries[std::size_t(found)] = e;
        Link(found);
    }

    bool Empty() const { return m_entries.empty(); }

    // The key with the largest total; among equal totals the one first in byte order of the key.
    vl::Vec3 Best() const {
        std::vector<std::size_t> order(m_entries.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return ByteLess(m_entries[a].key, m_entries[b].key);
        });
        // An empty map would leave this null at the return, so the caller checks Empty() first.
        // The strict comparison below keeps the earlier key on a tie.
        const Entry* best = nullptr;
        for (std::size_t i : order)
            if (!best || m_entries[i].total > best->total)
                best = &m_entries[i];
        return best->key;
    }

private:
    static constexpr float kTolerance = 0.000001f;
    static constexpr std::int32_t kBuckets = 1 << 12; // wider than the tolerance's angle (about 0.0014)

    // Raw bytes give no numeric order, but they rank any two different bit patterns, NaN included,
    // which is enough to settle ties repeatably.
    static bool ByteLess(vl::Vec3 a, vl::Vec3 b) { return std::memcmp(&a, &b, sizeof a) < 0; }
    static bool Equivalent(vl::Vec3 a, vl::Vec3 b) {
        return std::fabs(1.0f - std::fabs(vl::Vec3Dot(a, b))) < kTolerance;
    }
    // Spreads the angles from 0 to pi over 4096 buckets: (0, 0, 1) has the angle pi / 2 and goes
    // to bucket 2048.
    static std::int32_t BucketOf(vl::Vec3 d) {
        double angle = std::atan2(double(d.z), double(d.x));
        // Converting a NaN to an integer is undefined, so such directions go to bucket 0 instead.
        if (!std::isfinite(angle))
            return 0;
        if (angle < 0)
            angle += std::numbers::pi;
        auto b = std::int32_t(angle / std::numbers::pi * kBuckets);
        // An angle of exactly pi, as for (-1, 0, 0), computes to 4096 and is pulled back to 4095.
        return std::clamp(b, 0, kBuckets - 1);
    }
    std::int32_t Find(vl::Vec3 d) const {
        const std::int32_t b = BucketOf(d);
        std::int32_t found = -1;
        for (std::int32_t db = -1; db <= 1; ++db) {
            // The index wraps, so from bucket 0 the scan covers 4095, 0 and 1: angles just above 0
            // and just below pi describe nearly the same line.
            auto it = m_buckets.find((b + db + kBuckets) % kBuckets);
            if (it == m_buckets.end())
                continue;
            for (std::int32_t i : it->second)
                if (Equivalent(m_entries[std::size_t(i)].key, d) &&
                    (found < 0 || ByteLess(m_entries[std::size_t(i)].key, m_entries[std::size_t(found)].key)))
                    found = i;
        }
        return found;
    }
    void Insert(const Entry& e) {
        m_entries.push_back(e);
        Link(std::int32_t(m_entries.size() - 1));
    }
    void Link(std::int32_t i) { m_buckets[BucketOf(m_entries[std::size_t(i)].key)].push_back(i); }
    // The entry must still have the key it was linked under. In another bucket the search would
    // miss it, and erasing the end iterator is undefined.
    void Unlink(std::int32_t i) {
        auto& list = m_buckets[BucketOf(m_entries[std::size_t(i)].key)];
        list.erase(std::find(list.begin(), list.end(), i));
    }

    std::vector<Entry> m_entries;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> m_buckets;
};

// Adds the heading of edge a-b to the map, weighted by its length in the horizontal plane; a
// vertex pair already in edges is not added again.
void AccumulateEdgeDirection(std::int32_t a, std::int32_t b, const std::vector<vl::Vec3>& positions,
                             DirectionMap& map, std::set<std::pair<std::int32_t, std::int32_t>>& edges) {
    vl::Vec3 d = positions[std::size_t(a)] - positions[std::size_t(b)];
    d.y = 0;
    const float length = vl::Vec3Length(d);
    // Vertical or tiny edges have no usable heading to normalize. The negated test also turns away
    // a NaN length.
    if (!(length >= 0.0001f))
        return;
    d = d / length;
    // Neighbouring faces walk their shared edge in opposite directions. When z is not 0, turning d
    // and swapping the indices together makes 5-2 and 2-5 the same pair, so the edge counts once.
    if (d.z < 0) {
        d = -d;
        std::swap(a, b);
    }
    if (!edges.insert({a, b}).second)
        return;
    map.Add(d, length);
}

} // namespace

// Takes the current positions as local points. With bKeepDescriptor the existing transform and
// direction stay and are applied to those points; otherwise the shift becomes the mean position
// and the direction the heading with the greatest total edge length.
void W8LevelMesh::ComputeDescriptor() {
    W8LevelMeshDescriptor& d = sDescriptor;
    if (bKeepDescriptor)
        d.localPoints.clear();
    else
        d.Free();
    d.localPoints = positions;
    if (!bKeepDescriptor) {
        vl::Vec3 sum{};
        for (const auto& p : positions)
            sum += p;
        // Local points are stored relative to the mean: x values 2 and 4 give a shift of 3 and
        // local values -1 and 1. An empty mesh gets a zero shift instead of a division by zero.
        const vl::Vec3 shift = positions.empty() ? vl::Vec3{} : sum * (1.0f / float(positions.size()));
        d.sTransform.vShift = shift;
        for (auto& p : d.localPoints)
            p -= shift;
        DirectionMap map;
        std::set<std::pair<std::int32_t, std::int32_t>> edges;
        for (const auto& f : faceVertices)
            for (int k = 0; k < 3; ++k)
                AccumulateEdgeDirection(f[std::size_t(k)], f[std::size_t((k + 1) % 3)], positions, map,
                                        edges);
        // The x axis stands in when no edge has a horizontal extent.
        vl::Vec3 direction{1, 0, 0};
        if (!map.Empty())
            direction = map.Best();
        CheckUnitVector(direction);
        d.vDirection = direction;
        d.bValid = 1;
    }
    RegeneratePositions();
}

// The edits below call this before they change the descriptor: a recomputation afterwards could
// replace the transform and lose the change.
void W8LevelMesh::EnsureDescriptor() {
    if (!sDescriptor.bValid || sDescriptor.localPoints.size() != positions.size())
        ComputeDescriptor();
}

const W8LevelMeshDescriptor& W8LevelMesh::GetDescriptor() {
    // A descriptor read with another mesh's point count cannot place this one; it is computed afresh.
    EnsureDescriptor();
    return sDescriptor;
}

// Local points and transform are the source, positions the result. The counts must agree because
// ApplyToPositions gets only a bare pointer; on a mismatch the positions stay as they are.
void W8LevelMesh::RegeneratePositions() {
    if (sDescriptor.localPoints.size() == positions.size())
        sDescriptor.ApplyToPositions(positions.data());
}

void W8LevelMesh::GetBounds(W8Box& box, bool editUnits) const {
    box = W8Box{};
    if (positions.empty())
        return;
    box.FromPoints(positions.data(), positions.data() + positions.size(), sizeof(vl::Vec3));
    if (editUnits) {
        ScalePointToEditUnits(box.min, kW8KindTerrainMesh);
        ScalePointToEditUnits(box.max, kW8KindTerrainMesh);
    }
}

void W8LevelMesh::SetTransform(const W8Transform& t) {
    EnsureDescriptor();
    sDescriptor.sTransform = t;
    RegeneratePositions();
}

void W8LevelMesh::Translate(vl::Vec3 offset) {
    EnsureDescriptor();
    sDescriptor.sTransform.vShift += offset;
    RegeneratePositions();
}

void W8LevelMesh::SetScale(float x, float y, float z) {
    EnsureDescriptor();
    sDescriptor.sTransform.vScale = {x, y, z};
    RegeneratePositions();
}

// Scales the whole mesh so that vertices i and j end up length apart. Returns 0 when an index is
// out of range or there is nothing to scale, 1 after a change.
std::int32_t W8LevelMesh::ScaleToEdgeLength(std::int32_t i, std::int32_t j, float length) {
    if (i < 0 || j < 0 || i >= VertexCount() || j >= VertexCount())
        return 0;
    EnsureDescriptor();
    const float current = PointDistance(positions[std::size_t(i)], positions[std::size_t(j)]);
    // Two vertices at one place give no length to scale from.
    if (current == length || current == 0)
        return 0;
    // One factor for all axes keeps their proportions: a current length of 4 and a target of 6
    // turn the scale (1, 1, 2) into (1.5, 1.5, 3).
    sDescriptor.sTransform.vScale *= length / current;
    RegeneratePositions();
    return 1;
}

void W8LevelMesh::Rotate(vl::Vec3 axis, float angle) {
    EnsureDescriptor();
    sDescriptor.sTransform.Rotate(axis, angle, nullptr);
    RegeneratePositions();
}

void W8LevelMesh::RotateAboutPoint(vl::Vec3 pivot, vl::Vec3 axis, float angle) {
    EnsureDescriptor();
    vl::Vec3 p = pivot;
    // The pivot has to be taken to local space under the old transform, before the rotation
    // changes it.
    sDescriptor.WorldToLocal(p);
    sDescriptor.sTransform.Rotate(axis, angle, nullptr);
    // Where the pivot's local point lands now; shifting by the difference keeps the pivot in place.
    const W8LevelMeshDescriptor& d = sDescriptor;
    // A one-point descriptor with the same direction and the new transform places just the pivot,
    // without touching the mesh. If it lands at (0, 0, 10) instead of (10, 0, 0), the mesh is
    // shifted by (10, 0, -10).
    W8LevelMeshDescriptor probe;
    probe.vDirection = d.vDirection;
    probe.sTransform = d.sTransform;
    probe.localPoints = {p};
    vl::Vec3 q;
    probe.ApplyToPositions(&q);
    Translate(pivot - q);
}

// Works on positions directly and writes each result back through SetPoint, so a later
// RegeneratePositions does not undo it. Indices out of range are skipped, and an index listed
// twice is rotated twice.
void W8LevelMesh::RotateVertices(vl::Vec3 axis, float angle, vl::Vec3 pivot,
                                 const std::vector<std::int32_t>& list) {
    EnsureDescriptor();
    const vl::Quat q = vl::QuaternionNormalize(vl::QuaternionRotationAxis(axis, angle));
    const vl::Matrix m = vl::MatrixTransformation(nullptr, nullptr, nullptr, &pivot, &q, nullptr);
    for (std::int32_t i : list) {
        if (i < 0 || i >= VertexCount())
            continue;
        positions[std::size_t(i)] = vl::Vec3TransformCoord(positions[std::size_t(i)], m);
        sDescriptor.SetPoint(i, positions[std::size_t(i)]);
    }
}

// The offset is in the space of positions, not of the local points. An index listed twice moves
// twice.
void W8LevelMesh::MoveVertices(vl::Vec3 offset, const std::vector<std::int32_t>& list) {
    EnsureDescriptor();
    for (std::int32_t i : list) {
        if (i < 0 || i >= VertexCount())
            continue;
        positions[std::size_t(i)] += offset;
        sDescriptor.SetPoint(i, positions[std::size_t(i)]);
    }
}

void W8LevelMesh::SetVertexPosition(std::int32_t i, vl::Vec3 position) {
    if (i < 0 || i >= VertexCount())
        return;
    EnsureDescriptor();
    positions[std::size_t(i)] = position;
    sDescriptor.SetPoint(i, position);
}

// Pairs list[k] with points[k] and stops at the shorter of the two. The points are local, so
// positions are rebuilt once at the end.
void W8LevelMesh::SetLocalPoints(const std::vector<std::int32_t>& list, const std::vector<vl::Vec3>& points) {
    EnsureDescriptor();
    for (std::size_t k = 0; k < list.size() && k < points.size(); ++k)
        if (list[k] >= 0 && list[k] < sDescriptor.PointCount())
            sDescriptor.localPoints[std::size_t(list[k])] = points[k];
    RegeneratePositions();
}

// The axis is 1 for x, 2 for y and 3 for z, and the sign change happens in local space, before the
// transform.
void W8LevelMesh::Mirror(int axis) {
    if (axis < 1 || axis > 3)
        return;
    EnsureDescriptor();
    for (auto& p : sDescriptor.localPoints)
        (axis == 1 ? p.x : axis == 2 ? p.y : p.z) *= -1.0f;
    RegeneratePositions();
    // Negating one coordinate turns every face inside out. Swapping the first and third corner,
    // (4, 7, 9) to (9, 7, 4), restores the winding, and the texture corners follow their vertices.
    for (auto& t : faceVertices)
        std::swap(t[0], t[2]);
    for (auto& t : faceTexCoords)
        std::swap(t[0], t[2]);
}

void W8LevelMesh::SetDirectionFromEdge(std::int32_t i, std::int32_t j) {
    EnsureDescriptor();
    sDescriptor.SetDirectionFromPoints(i, j);
    RegeneratePositions();
}

// Returns the mesh's transform with the turn from the x axis to vDirection folded into its
// rotation. Shift and scale are copied as they are, and the descriptor keeps its own rotation.
W8Transform W8LevelMesh::GetAlignedTransform() {
    const W8LevelMeshDescriptor& d = GetDescriptor();
    W8Transform t = d.sTransform;
    vl::Vec3 axis;
    float angle = 0;
    AxisAngleBetweenVectors({1, 0, 0}, d.vDirection, axis, angle);
    ComposeAxisAngleRotation(axis, angle, d.sTransform.vRAxis, d.sTransform.fRAngle);
    t.vRAxis = axis;
    t.fRAngle = angle;
    return t;
}
