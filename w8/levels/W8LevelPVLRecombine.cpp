// Rebuilding the whole terrain list of the PVL level file: every mesh is taken out, the faces are regrouped
// (by connected texture and material, or by octree node and material kind) or kept as they are, and the
// new meshes go back roots first, with their chains and the OCT's terrain records made again.

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/TriangleTests.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/VertexGrid.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8ProgressCallbacks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr unsigned kIdRecombining = 1399;
constexpr unsigned kIdSavingMeshes = 1400;
constexpr unsigned kIdJoining = 1401;
constexpr unsigned kIdInserting = 1402;
constexpr unsigned kIdSorting = 1403;
constexpr unsigned kIdClearingLinks = 1405;
constexpr unsigned kIdSplitting = 1406;
constexpr unsigned kIdCreatingOct = 1444;
constexpr float kMaxMeshSize = 100.0f; // edit units
constexpr int kMaxSplitPasses = 64;    // each pass halves the longest sides; far more than any level needs
// Corner index pairs of a triangle's three sides, handed to OverlapsConvexHull as the edge list of
// a three-point hull.
constexpr std::uint16_t kTriangleEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};

// One progress line of a step: added at 0 %, then raised as the step goes on, never lowered.
class StepProgress {
public:
    // format holds "%i%%" where the percentage goes.
    StepProgress(const W8ProgressCallbacks* progress, std::wstring format)
        : m_progress(progress), m_format(std::move(format)) {
        // A null progress is allowed: the constructor, Report and the destructor each test it, so
        // callers need no test of their own.
        if (m_progress)
            m_progress->AddLine(vl::FormatW(m_format, 0));
    }
    // m_last starts at 0, so a report of 0 is dropped, as the line already shows it. After 40 has
    // been shown, a report of 30 is ignored as well; loops whose total grows while they run rely
    // on that.
    void Report(std::int64_t percent) {
        if (percent <= m_last)
            return;
        m_last = percent;
        if (m_progress)
            m_progress->SetPercentText(int(percent), m_format);
    }
    // Leaving the scope puts the line at 100 %, also on an early return. A step that must end
    // before the next one starts is therefore given a block of its own.
    ~StepProgress() {
        if (m_progress)
            m_progress->SetPercentText(100, m_format);
    }

private:
    const W8ProgressCallbacks* m_progress;
    std::wstring m_format;
    std::int64_t m_last = 0;
};

// A progress format of the string table: the count (when the text has one) and the percentage placeholder.
std::wstring StepFormat(unsigned id) {
    // The placeholder goes in as an argument and so comes out as text. The result is itself a
    // format: filling it with 40 later gives "40%".
    return vl::FormatW(LoadResString(id), L"%i%%");
}
std::wstring StepFormat(unsigned id, std::int64_t count) {
    return vl::FormatW(LoadResString(id), count, L"%i%%");
}

void AddLine(const W8ProgressCallbacks* progress, unsigned id) {
    if (progress)
        progress->AddLine(LoadResString(id));
}

// Works on its own copy of the box. Mesh boxes are kept in edit units while octree node boxes are
// in stored units, so a mesh box passes through here before the two are compared.
W8Box ToStoredUnits(W8Box box) {
    ScalePointToStoredUnits(box.min, kW8KindTerrainMesh);
    ScalePointToStoredUnits(box.max, kW8KindTerrainMesh);
    return box;
}

// The box is in edit units, the unit of W8TerrainMeshEntry::box; it has to be taken again whenever
// the faces of the mesh change.
W8Box MeshBox(const W8LevelMesh& mesh) {
    W8Box box;
    mesh.GetBounds(box, true);
    return box;
}

// On each axis at most one of the two differences is positive, and the 0 covers a point between
// the sides. With x from 0 to 10 and p.x = 13, dx is 3; with dy = 4 and dz = 0 the distance is 5.
// A point inside or on the surface gives exactly 0, which GroupByOctree tests for.
float DistanceToBox(const W8Box& box, vl::Vec3 p) {
    const float dx = std::max({box.min.x - p.x, 0.0f, p.x - box.max.x});
    const float dy = std::max({box.min.y - p.y, 0.0f, p.y - box.max.y});
    const float dz = std::max({box.min.z - p.z, 0.0f, p.z - box.max.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The corners are read in stored units, so box must be in stored units too. The triangle is tested
// as a flat hull: three points, one plane and three edges.
bool FaceOverlapsBox(const W8LevelMesh& mesh, std::int32_t f, const W8Box& box) {
    vl::Vec3 c[3];
    mesh.GetFaceCorners(f, c, false);
    const vl::Plane plane = vl::PlaneNormalize(vl::PlaneFromPoints(c[0], c[1], c[2]));
    return box.OverlapsConvexHull(c, 3, &plane, 1, kTriangleEdges, 3);
}

} // namespace

// ---- whole-terrain steps ----

std::int64_t CW8LevelPVL::TakeOutTerrainMeshes(std::vector<W8TerrainMeshEntry>& work, CW8LevelOCT& oct,
                                               const W8ProgressCallbacks* progress) {
    // Copies every mesh with its box into work, then empties the list down to mesh 0.
    // DeleteTerrainMesh refuses to remove the last mesh, so that one stays as a leftover until
    // InsertTerrainMeshes has put a new mesh beside it. The returned face total only scales the
    // progress of GroupByMaterial.
    AddLine(progress, kIdSavingMeshes);
    const std::vector<W8Box> bounds = GetMeshBounds();
    std::int64_t total = 0;
    for (std::size_t i = 0; i < m_meshes.size(); ++i) {
        total += m_meshes[i].FaceCount();
        work.push_back({m_meshes[i], bounds[i]});
    }
    AddLine(progress, kIdClearingLinks);
    oct.ClearTerrainLinks();
    StepProgress step(progress,
                      vl::FormatW(LoadResString(kIdsDeletingEntities),
                                  GetEntityKindName(EntityKind(kW8KindTerrainMesh), true), L"%i%%"));
    const auto n = std::int64_t(m_meshes.size());
    // Deleting from the back means the mesh removed is the last one each time, so no remaining
    // mesh changes its number. With four meshes, the steps for 3, 2 and 1 report 25, 50 and 75 %.
    for (auto i = std::int32_t(n) - 1; i >= 1; --i) {
        DeleteTerrainMesh(i, nullptr, oct);
        step.Report((n - i) * 100 / n);
    }
    return total;
}

// Grows one region at a time: the first face left is the seed, and faces with the same material
// and texture key join as long as they share a corner position with the region. One common corner
// is enough; a common edge is not needed. Each region becomes one entry of result, and work ends
// up empty. Both branches aim at the same regions; the second finds neighbours through a grid
// instead of repeated scans.
void CW8LevelPVL::GroupByMaterial(std::vector<W8TerrainMeshEntry>& work, std::int64_t totalFaces,
                                  std::vector<W8TerrainMeshEntry>& result,
                                  const W8ProgressCallbacks* progress, bool useIndex) const {
    StepProgress step(progress, StepFormat(kIdRecombining, std::int64_t(work.size())));
    const float tol = TerrainMergeTolerance();
    // At least 1, because the progress reports divide by it.
    const std::int64_t total = std::max<std::int64_t>(totalFaces, 1);
    std::int64_t moved = 0;
    // Whether face f of a mesh may join a region of this material and texture key.
    auto matches = [](const W8LevelMesh& mesh, std::int32_t f, std::int32_t material, std::int32_t key) {
        if (mesh.faceTextures[std::size_t(f)] != key)
            return false;
        // Without vertex materials the header's material holds for the whole mesh. With them,
        // every corner of the face has to carry the wanted material, so a face with mixed corners
        // joins no region and can only be a seed.
        if (!mesh.HasVertexMaterials())
            return mesh.header.nMaterial == material;
        for (std::int32_t v : mesh.faceVertices[std::size_t(f)])
            if (mesh.vertexMaterials[std::size_t(v)] != material)
                return false;
        return true;
    };

    if (!useIndex) {
        // Passes over every remaining face until one adds nothing.
        while (!work.empty()) {
            W8TerrainMeshEntry& source = work.front();
            result.emplace_back();
            W8LevelMesh& growing = result.back().mesh;
            growing.CopyFaceFrom(source.mesh, 0);
            ++moved;
            // Material and key are read before the seed face leaves its mesh, because the erase or
            // DeleteFaces below changes what source refers to.
            const std::int32_t material = source.mesh.GetFaceMaterial(0);
            const std::int32_t key = source.mesh.faceTextures[0];
            if (source.mesh.FaceCount() == 1)
                work.erase(work.begin());
            else
                source.mesh.DeleteFaces({0});
            // A face that was skipped can touch the region once a later face has joined, so the
            // scan starts over until a whole pass takes nothing.
            for (bool added = true; added;) {
                added = false;
                for (std::size_t e = 0; e < work.size();) {
                    W8LevelMesh& mesh = work[e].mesh;
                    std::vector<std::int32_t> taken;
                    // A mesh with a single material is ruled out here at once, without looking at
                    // its faces.
                    if (mesh.HasVertexMaterials() || mesh.header.nMaterial == material)
                        for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
                            if (!matches(mesh, f, material, key))
                                continue;
                            vl::Vec3 c[3];
                            mesh.GetFaceCorners(f, c, false);
                            std::vector<std::int32_t> idx;
                            // A result of 3 means that all three corners would be new vertices, so
                            // the face does not touch the region yet and waits for a later pass.
                            if (growing.FindOrAssignVertices(c, nullptr, nullptr, idx) >= 3)
                                continue;
                            growing.CopyFaceFrom(mesh, f);
                            ++moved;
                            taken.push_back(f);
                            step.Report(moved * 100 / total);
                        }
                    added = added || !taken.empty();
                    // A mesh that gave up all its faces is dropped whole. The next entry then
                    // moves into position e, which is why e is not raised.
                    if (std::int32_t(taken.size()) == mesh.FaceCount()) {
                        work.erase(work.begin() + std::ptrdiff_t(e));
                        continue;
                    }
                    // Faces are deleted only after the scan of this mesh, so that the face numbers
                    // in taken stay valid while it runs.
                    if (!taken.empty())
                        mesh.DeleteFaces(taken);
                    ++e;
                }
            }
            result.back().box = MeshBox(growing);
        }
        return;
    }

    // The same regions found through a spatial hash of every face corner: a face becomes a candidate when
    // a vertex within reach of one of its corners joins the region, and candidates are taken in the order
    // the passes would meet them (a candidate behind the current face waits for the next pass).
    std::vector<std::int32_t> first(work.size() + 1, 0); // first global face number of each entry
    // Running sums give every face one global number. With entries of 3 and 2 faces, first is 0,
    // 3, 5, and global face 4 is face 1 of entry 1. The meshes in work are not changed in this
    // branch, so the numbers hold until the end.
    for (std::size_t e = 0; e < work.size(); ++e)
        first[e + 1] = first[e] + work[e].mesh.FaceCount();
    const std::int32_t faceTotal = first.back();
    std::vector<std::int32_t> owner(static_cast<std::size_t>(faceTotal));
    VertexGrid corners(tol);
    for (std::size_t e = 0; e < work.size(); ++e) {
        const W8LevelMesh& mesh = work[e].mesh;
        for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
            const std::int32_t g = first[e] + f;
            owner[std::size_t(g)] = std::int32_t(e);
            // A face is entered once for each corner and can be met several times in one search;
            // queuedFor keeps it from being queued twice.
            for (std::int32_t v : mesh.faceVertices[std::size_t(f)])
                corners.Insert(mesh.positions[std::size_t(v)], g);
        }
    }
    std::vector<char> alive(std::size_t(faceTotal), 1);
    // Holds the number of the region a face was last queued for. Comparing with the current region
    // makes a reset between regions unnecessary.
    std::vector<std::int32_t> queuedFor(std::size_t(faceTotal), -1);
    std::int32_t seed = 0, region = 0;
    while (true) {
        // The seed only moves forward, since a face that was taken never becomes alive again.
        while (seed < faceTotal && !alive[std::size_t(seed)])
            ++seed;
        if (seed >= faceTotal)
            break;
        auto meshOf = [&](std::int32_t g) -> const W8LevelMesh& {
            return work[std::size_t(owner[std::size_t(g)])].mesh;
        };
        auto faceOf = [&](std::int32_t g) { return g - first[std::size_t(owner[std::size_t(g)])]; };
        const std::int32_t material = meshOf(seed).GetFaceMaterial(faceOf(seed));
        const std::int32_t key = meshOf(seed).faceTextures[std::size_t(faceOf(seed))];
        result.emplace_back();
        W8LevelMesh& growing = result.back().mesh;
        VertexGrid vertices(tol);
        // Both sets are ordered by global face number. current holds the candidates of the running
        // pass, next those of the following one, and cursor is the face taken last.
        std::set<std::int32_t> current, next;
        std::int32_t cursor = -1;
        // Copies face g into the region and queues the faces it brings within reach. Only the
        // vertices this copy has added are searched around, since the neighbours of earlier
        // vertices were looked up when those were added. The face is marked dead first, so the
        // search cannot queue it again.
        auto add = [&](std::int32_t g) {
            const std::int32_t before = growing.VertexCount();
            growing.CopyFaceFrom(meshOf(g), faceOf(g), &vertices);
            alive[std::size_t(g)] = 0;
            ++moved;
            step.Report(moved * 100 / total);
            for (std::int32_t v = before; v < growing.VertexCount(); ++v) {
                const vl::Vec3 p = growing.positions[std::size_t(v)];
                corners.ForNear(p, [&](std::int32_t h) {
                    if (!alive[std::size_t(h)] || queuedFor[std::size_t(h)] == region)
                        return;
                    const W8LevelMesh& mesh = meshOf(h);
                    const std::int32_t f = faceOf(h);
                    if (!matches(mesh, f, material, key))
                        return;
                    // Being returned by the grid is not enough: one corner of the face has to lie
                    // within tol of the new vertex.
                    bool reached = false;
                    for (std::int32_t c : mesh.faceVertices[std::size_t(f)])
                        reached = reached || PointDistance(mesh.positions[std::size_t(c)], p) <= tol;
                    if (!reached)
                        return;
                    // With cursor at 7, face 9 still lies ahead and goes into current, while face
                    // 4 has been passed and goes into next. While the seed is added cursor is -1,
                    // so everything goes into current.
                    queuedFor[std::size_t(h)] = region;
                    (h > cursor ? current : next).insert(h);
                });
            }
        };
        add(seed);
        while (true) {
            // The pass is over: the waiting faces become the new pass, and cursor goes back to -1
            // so that the lowest numbers are ahead again. When both sets are empty the region is
            // complete.
            if (current.empty()) {
                if (next.empty())
                    break;
                std::swap(current, next);
                cursor = -1;
            }
            // The face is taken out of the set before add runs, because add inserts into both
            // sets.
            cursor = *current.begin();
            current.erase(current.begin());
            add(cursor);
        }
        result.back().box = MeshBox(growing);
        ++region;
    }
    work.clear();
}

// Sorts every face into one of 4 * c result meshes, c being the number of octree nodes at depth 5,
// by the node holding its centre and the kind of its material. Long faces are split first, so that
// a face does not reach far beyond the node it is given to. Faces of different materials and
// textures can share a result mesh as long as the kind agrees.
void CW8LevelPVL::GroupByOctree(CW8LevelOCT& oct, std::vector<W8TerrainMeshEntry>& work,
                                std::vector<W8TerrainMeshEntry>& result,
                                const W8ProgressCallbacks* progress) const {
    const auto n = std::int64_t(work.size());
    {
        StepProgress step(progress, StepFormat(kIdCreatingOct));
        std::set<std::int32_t> scratch;
        for (std::int64_t k = 0; k < n; ++k) {
            oct.CollectMeshCells(work[std::size_t(k)].mesh, scratch);
            step.Report((k + 1) * 100 / std::max<std::int64_t>(n, 1));
        }
    }
    const std::vector<W8Box> boxes = oct.GetNodeBoxesAtDepth(5);
    const std::size_t c = boxes.size();
    StepProgress step(progress, StepFormat(kIdRecombining, n));
    if (c == 0) {
        // No node to sort the faces into (an empty octree): the meshes stay as they were.
        result = std::move(work);
        work.clear();
        return;
    }
    result.assign(4 * c, W8TerrainMeshEntry{});
    // One vertex grid per result mesh, made when its first face arrives, so slots that stay empty
    // cost only a null pointer.
    std::vector<std::unique_ptr<VertexGrid>> indexes(4 * c);
    // The edge of a depth-6 node in edit units: no face stays as long.
    const float maxEdge = oct.Header().F32(W8OctHeaderLayout::kFaceTolerance) * 0.002f;
    std::map<std::int32_t, std::int32_t> kinds;
    for (std::int64_t k = 0; k < n; ++k) {
        W8TerrainMeshEntry& entry = work[std::size_t(k)];
        W8LevelMesh& mesh = entry.mesh;
        std::vector<std::int32_t> all;
        // Only faces at least that long are split: the splitting's own tolerance (half a stored unit) is
        // larger than the limit in small levels and would have every face split again in every pass.
        for (int pass = 0; pass < kMaxSplitPasses && maxEdge > 0; ++pass) {
            // Face numbers change with each split, so the list of long faces is built afresh in
            // every pass. The loop ends when no face is too long, when SplitFaces splits nothing,
            // or at the pass limit.
            all.clear();
            for (std::int32_t f = 0; f < mesh.FaceCount(); ++f)
                if (mesh.GetLongestEdge(f) >= maxEdge)
                    all.push_back(f);
            if (all.empty() || mesh.SplitFaces(all, 0.0f, 2) == 0)
                break;
        }
        // The box is taken after the splitting and brought to stored units, to narrow the nodes
        // down once per mesh instead of testing all of them for every face.
        const W8Box box = ToStoredUnits(MeshBox(mesh));
        std::vector<std::size_t> candidates;
        for (std::size_t s = 0; s < c; ++s)
            if (boxes[s].Intersects(box))
                candidates.push_back(s);
        for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
            vl::Vec3 corner[3];
            mesh.GetFaceCorners(f, corner, false);
            // The corners were read in stored units, so the centre can be compared with the node
            // boxes directly. It alone decides the node, and a face goes to exactly one even if
            // its corners lie in several.
            const vl::Vec3 centroid = (corner[0] + corner[1] + corner[2]) / 3.0f;
            std::size_t target = c;
            for (std::size_t s : candidates)
                if (boxes[s].ContainsPointStrict(centroid)) {
                    target = s;
                    break;
                }
            if (target == c) {
                // On a boundary between nodes or outside them all: the nearest node takes the face.
                float best = 0;
                // A distance of 0 means the centre lies on the surface of a node that the mesh
                // reaches; the first such node wins. Failing that, the loop below looks through
                // all nodes for the smallest distance, and the lower index wins a tie.
                for (std::size_t s : candidates)
                    if (DistanceToBox(boxes[s], centroid) == 0) {
                        target = s;
                        break;
                    }
                for (std::size_t s = 0; target == c && s < c; ++s) {
                    const float d = DistanceToBox(boxes[s], centroid);
                    if (s == 0 || d < best) {
                        best = d;
                        target = s;
                    }
                }
                if (target == c)
                    target = 0;
            }
            const std::int32_t material = mesh.GetFaceMaterial(f);
            // Many faces share a material, so its kind is worked out once and remembered, which
            // spares the material lookup and the texture alpha query for each face.
            auto known = kinds.find(material);
            if (known == kinds.end())
                known = kinds.emplace(material, GetMaterialKind(material)).first;
            // The slots lie in four blocks of c, one for each kind from 0 to 3. With c = 10, node
            // 3 and kind 2 give slot 23.
            const std::size_t t = target + std::size_t(known->second) * c;
            if (!indexes[t])
                indexes[t] = std::make_unique<VertexGrid>(TerrainMergeTolerance());
            W8LevelMesh& out = result[t].mesh;
            out.CopyFaceFrom(mesh, f, indexes[t].get());
            // The sun-value bit follows the sections the mesh was built with.
            out.header.nFlags = known->second | (out.header.nFlags & W8LevelMesh::kSunLightFlag);
        }
        step.Report(k * 100 / std::max<std::int64_t>(n, 1));
    }
    work.clear();
    // Slots that received no face have no block and are dropped before the boxes are taken.
    result.erase(std::remove_if(result.begin(), result.end(),
                                [](const W8TerrainMeshEntry& e) { return !e.mesh.HasBlock(); }),
                 result.end());
    for (W8TerrainMeshEntry& e : result)
        e.box = MeshBox(e.mesh);
}

// Joins entries whose header material and first texture key agree and whose meshes really meet.
// Entry i is merged into the later entry j, not the other way round, so the grown mesh is looked
// at again when the loop gets there. If A meets B and B meets C, A goes into B and then B into C,
// leaving one mesh.
void CW8LevelPVL::JoinOverlappingTerrainMeshes(std::vector<W8TerrainMeshEntry>& entries,
                                               const W8ProgressCallbacks* progress) {
    const std::size_t n = std::max<std::size_t>(entries.size(), 1);
    StepProgress step(progress, StepFormat(kIdJoining, std::int64_t(entries.size())));
    for (std::size_t i = 0; i < entries.size();) {
        step.Report(std::int64_t(i * 100 / n));
        bool joined = false;
        for (std::size_t j = i + 1; j < entries.size() && !joined; ++j) {
            W8TerrainMeshEntry& a = entries[i];
            W8TerrainMeshEntry& b = entries[j];
            // Only the key of the first face is compared, which is enough for the regions of
            // GroupByMaterial, where all faces share one key. The cheap tests stand before
            // IntersectsMesh, which compares the meshes themselves.
            if (a.mesh.header.nMaterial != b.mesh.header.nMaterial || a.mesh.faceTextures.empty() ||
                b.mesh.faceTextures.empty() || a.mesh.faceTextures[0] != b.mesh.faceTextures[0] ||
                !a.box.Intersects(b.box) || !a.mesh.IntersectsMesh(b.mesh, a.box, b.box))
                continue;
            b.mesh.Append(a.mesh);
            b.box = MeshBox(b.mesh);
            // The erase moves the following entries, so a and b must not be used after it. Setting
            // joined ends the inner loop, and i stays put because the next entry has moved into
            // its place.
            entries.erase(entries.begin() + std::ptrdiff_t(i));
            joined = true;
        }
        if (!joined)
            ++i;
    }
}

// Takes pieces off each mesh until SplitBySize finds nothing more to cut. The pieces go to the end
// of entries, and since the outer loop reads the size anew each time, they are examined and cut
// further in their turn.
void CW8LevelPVL::SplitOversizedTerrainMeshes(std::vector<W8TerrainMeshEntry>& entries,
                                              const W8ProgressCallbacks* progress) {
    StepProgress step(progress, StepFormat(kIdSplitting, std::int64_t(entries.size())));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::vector<W8TerrainMeshEntry> pieces;
        while (true) {
            W8TerrainMeshEntry piece;
            if (!entries[i].mesh.SplitBySize(entries[i].box, kMaxMeshSize, piece.mesh))
                break;
            piece.box = MeshBox(piece.mesh);
            pieces.push_back(std::move(piece));
        }
        for (W8TerrainMeshEntry& piece : pieces)
            entries.push_back(std::move(piece));
        // The size can grow between two reports and make the percentage fall, as from 5 of 10 to 6
        // of 20; StepProgress ignores the lower value.
        step.Report(std::int64_t(i * 100 / entries.size()));
    }
}

// Opaque meshes (kind 0 in the two low flag bits) come first, then larger boxes before smaller
// ones; equal entries keep their order. InsertTerrainMeshes goes through the list in this order
// and links a mesh only below a root already inserted, so the large meshes get the chance to
// become roots first.
void CW8LevelPVL::SortTerrainMeshes(std::vector<W8TerrainMeshEntry>& entries) {
    std::stable_sort(
        entries.begin(), entries.end(), [](const W8TerrainMeshEntry& a, const W8TerrainMeshEntry& b) {
            const bool opaqueA = (a.mesh.header.nFlags & 3) == 0, opaqueB = (b.mesh.header.nFlags & 3) == 0;
            if (opaqueA != opaqueB)
                return opaqueA;
            return a.box.GetVolume() > b.box.GetVolume();
        });
}

// Returns the first root whose box meets the given one and whose octree nodes include all the
// given nodes, or -1. rootNodes is indexed by root number and each of its lists must be sorted, as
// std::includes requires; the wanted nodes are sorted here in a copy. An empty node list is
// included in every root, so then the box alone decides.
std::int32_t CW8LevelPVL::FindCoveringRootMesh(const W8Box& box, const std::vector<std::int32_t>& nodes,
                                               const std::vector<std::vector<std::int32_t>>& rootNodes) {
    const std::vector<W8Box>& bounds = GetMeshBounds();
    std::vector<std::int32_t> wanted(nodes);
    std::sort(wanted.begin(), wanted.end());
    for (std::int32_t i = 0;
         i < m_rootMeshCount && std::size_t(i) < rootNodes.size() && std::size_t(i) < bounds.size(); ++i) {
        if (!bounds[std::size_t(i)].Intersects(box) || nodes.size() > rootNodes[std::size_t(i)].size())
            continue;
        if (std::includes(rootNodes[std::size_t(i)].begin(), rootNodes[std::size_t(i)].end(), wanted.begin(),
                          wanted.end()))
            return i;
    }
    return -1;
}

// Drops the nodes that no part of the mesh reaches. A node stays if the mesh's box contains it
// whole or if a face overlaps its box enlarged by the tolerance. The containment test has to come
// before Inflate, which changes nodeBox.
void CW8LevelPVL::TrimMeshOctreeNodes(const W8LevelMesh& mesh, const W8Box& editBox,
                                      std::vector<std::int32_t>& nodes, const CW8LevelOCT& oct) {
    const std::vector<std::int32_t> kept = nodes;
    const W8Box box = ToStoredUnits(editBox);
    const float tol = oct.Header().F32(W8OctHeaderLayout::kFaceTolerance);
    std::vector<std::int32_t> out;
    for (std::int32_t node : nodes) {
        W8Box nodeBox;
        oct.Tree().GetNodeBox(node, nodeBox);
        bool stays = box.Contains(nodeBox);
        nodeBox.Inflate(tol);
        for (std::int32_t f = 0; !stays && f < mesh.FaceCount(); ++f)
            stays = FaceOverlapsBox(mesh, f, nodeBox);
        if (stays)
            out.push_back(node);
    }
    // If every node would go, the list stays as it came, so trimming never leaves a mesh without
    // nodes that had some.
    nodes = out.empty() ? kept : out;
}

// Expects the state TakeOutTerrainMeshes leaves: one old mesh, still a root. On false the list and
// the OCT may be half rebuilt, so both callers keep copies and put them back.
bool CW8LevelPVL::InsertTerrainMeshes(std::vector<W8TerrainMeshEntry>& entries, CW8LevelOCT& oct,
                                      const W8ProgressCallbacks* progress) {
    // An entry without a block has nothing to insert; every other one goes in, or the whole list is
    // refused (a mesh left out would be lost).
    std::erase_if(entries, [](const W8TerrainMeshEntry& e) { return !e.mesh.HasBlock(); });
    // A list longer than the OCT's 16-bit records hold is refused before the first mesh goes in.
    if (!oct.CheckTerrainMeshCount(std::int64_t(entries.size())))
        return false;
    // The kinds are set before sorting, so that opaque meshes do come first.
    for (W8TerrainMeshEntry& e : entries) {
        // The kind replaces the two low flag bits and leaves the others alone. The old links are
        // cleared because they refer to mesh numbers that no longer exist; new ones are chosen
        // during the insertion.
        e.mesh.header.nFlags = (e.mesh.header.nFlags & ~3) | GetMeshMaterialKind(e.mesh);
        e.mesh.header.nParentMesh = -1;
        e.mesh.header.nChildMesh = -1;
    }
    AddLine(progress, kIdSorting);
    SortTerrainMeshes(entries);
    if (entries.empty())
        return true;
    // The first new mesh goes in behind the leftover old one, and only then is the old one
    // deleted, because the list may not become empty. The new mesh then has number 0.
    if (InsertTerrainMesh(1, entries[0].mesh, true, oct) != 1)
        return false;
    DeleteTerrainMesh(0, nullptr, oct);
    // Called for its effect on the stored boxes, not for its result. InsertTerrainMesh may have
    // put in an empty box for the new mesh, which UpdateMeshBounds then fills.
    GetMeshBounds();
    UpdateMeshBounds(0);
    UpdateMaterialKind(0, oct);
    // Part 1 is tried before part 0, and the loop gives up when neither can be deleted, so it
    // cannot run forever.
    while (!oct.GetMeshParts().empty())
        if (!oct.DeleteMeshPart(1) && !oct.DeleteMeshPart(0))
            break;
    const auto n = std::int64_t(entries.size());
    // Runs parallel to entries: cells[k] belongs to entries[k] and is turned into nodes by
    // nodesOf(k).
    std::vector<std::set<std::int32_t>> cells(entries.size());
    {
        StepProgress step(progress, StepFormat(kIdCreatingOct));
        for (std::int64_t k = 0; k < n; ++k) {
            oct.CollectMeshCells(entries[std::size_t(k)].mesh, cells[std::size_t(k)]);
            step.Report((k + 1) * 100 / n);
        }
    }
    StepProgress step(progress, StepFormat(kIdInserting, n));
    // Both are indexed by root number. rootNodes keeps sorted lists for FindCoveringRootMesh,
    // footprints the same nodes in their original order for AddMeshParts.
    std::vector<std::vector<std::int32_t>> rootNodes, footprints;
    auto nodesOf = [&](std::size_t k) {
        std::set<std::int32_t> leaves;
        oct.CellsToLeaves(cells[k], leaves);
        std::vector<std::int32_t> nodes;
        oct.CollectNodesOfLeaves(leaves, nodes);
        TrimMeshOctreeNodes(entries[k].mesh, entries[k].box, nodes, oct);
        return nodes;
    };
    // Must be called once per root, in the order of the root numbers, since the lists are only
    // appended to. The nodes are moved into footprints last, after the sorted copy and
    // AttachMeshNodes have used them.
    auto attachRoot = [&](std::int32_t idx, std::vector<std::int32_t> nodes) {
        std::vector<std::int32_t> sorted = nodes;
        std::sort(sorted.begin(), sorted.end());
        rootNodes.push_back(std::move(sorted));
        oct.AttachMeshNodes(idx, nodes);
        footprints.push_back(std::move(nodes));
    };
    if (!oct.RegisterMeshFaces(0, m_meshes[0]))
        return false;
    attachRoot(0, nodesOf(0));
    for (std::size_t k = 1; k < entries.size(); ++k) {
        std::vector<std::int32_t> nodes = nodesOf(k);
        const std::int32_t r = FindCoveringRootMesh(entries[k].box, nodes, rootNodes);
        // InsertTerrainMesh reads this link from the entry and does the linking itself. For a root
        // it is -1, and nothing is linked.
        entries[k].mesh.header.nParentMesh = r;
        const bool isRoot = r < 0;
        // A new root goes behind the existing roots and a linked mesh to the very end, so root
        // numbers already handed out never change. With two roots and three linked meshes, a new
        // root gets number 2 and the linked ones move to 3, 4 and 5.
        const std::int32_t idx =
            InsertTerrainMesh(isRoot ? m_rootMeshCount : GetMeshCount(), entries[k].mesh, isRoot, oct);
        if (idx < 0)
            return false; // the OCT's 16-bit counts are full
        UpdateMeshBounds(idx);
        UpdateMaterialKind(idx, oct);
        if (!oct.RegisterMeshFaces(idx, m_meshes[std::size_t(idx)]))
            return false;
        if (isRoot)
            attachRoot(idx, std::move(nodes));
        step.Report(std::int64_t(GetMeshCount()) * 100 / n);
    }
    // Parts are made only now, when the whole mesh list and its chains are in place, because
    // AddMeshParts is given the list as well. A root without nodes is linked through LinkRootNode
    // instead.
    for (std::int32_t j = 0; j < m_rootMeshCount && std::size_t(j) < footprints.size(); ++j) {
        if (footprints[std::size_t(j)].empty())
            oct.LinkRootNode(j);
        else if (!oct.AddMeshParts(j, footprints[std::size_t(j)], *this))
            return false; // the OCT's 16-bit part numbers are used up
    }
    oct.RebuildMeshBits(*this);
    RecalculateVertexNormals(progress);
    return true;
}

// ---- the commands ----

bool CW8LevelPVL::RecombineTerrainMeshes(CW8LevelOCT& oct, bool octreeWise,
                                         const W8ProgressCallbacks* progress) {
    // The work starts only if the OCT and this list agree on the number of meshes; otherwise their
    // records could not be kept in step.
    if (m_meshes.empty() || m_rootMeshCount < 1 || oct.TerrainMeshCount() != GetMeshCount())
        return false;
    // Meshes the octree cannot take whole would stand in some of their cells only: then nothing changes.
    const CW8LevelPVL pvlBefore = *this;
    const CW8LevelOCT octBefore = oct;
    std::vector<W8TerrainMeshEntry> work, result;
    const std::int64_t total = TakeOutTerrainMeshes(work, oct, progress);
    if (octreeWise) {
        GroupByOctree(oct, work, result, progress);
    } else {
        // Joining comes before splitting, so that meshes which grew too large by joining are cut
        // again. The octree way needs neither, as its nodes already limit the meshes.
        GroupByMaterial(work, total, result, progress);
        JoinOverlappingTerrainMeshes(result, progress);
        SplitOversizedTerrainMeshes(result, progress);
    }
    if (!InsertTerrainMeshes(result, oct, progress)) {
        *this = pvlBefore;
        oct.RestoreFrom(octBefore);
        return false;
    }
    SetModified();
    return true;
}

// Takes the same meshes out and puts them back without regrouping their faces; order, chains and
// octree records are new. Unlike RecombineTerrainMeshes, it returns true when there is nothing it
// can work on, and false only after a failed insertion has been undone.
bool CW8LevelPVL::RebuildTerrainOctree(CW8LevelOCT& oct, const W8ProgressCallbacks* progress) {
    if (m_meshes.empty() || m_rootMeshCount < 1 || oct.TerrainMeshCount() != GetMeshCount())
        return true;
    const CW8LevelPVL pvlBefore = *this;
    const CW8LevelOCT octBefore = oct;
    std::vector<W8TerrainMeshEntry> work;
    TakeOutTerrainMeshes(work, oct, progress);
    if (InsertTerrainMeshes(work, oct, progress))
        return true;
    *this = pvlBefore;
    oct.RestoreFrom(octBefore);
    return false;
}

// Adds up what both clean-ups removed over all meshes, and marks the level as modified only if
// that is more than nothing.
std::int32_t CW8LevelPVL::DeleteRedundantVertices() {
    std::int32_t removed = 0;
    for (W8LevelMesh& mesh : m_meshes) {
        removed += mesh.WeldVertices();
        removed += mesh.RemoveUnusedVertices();
    }
    if (removed > 0)
        SetModified();
    return removed;
}

// Each mesh gets its normals computed together with the meshes whose boxes meet its own, so that
// neighbours can count along a shared border. Every pair of boxes is compared, so the time grows
// with the square of the mesh count.
void CW8LevelPVL::RecalculateVertexNormals(const W8ProgressCallbacks* progress) {
    if (progress)
        progress->AddLine(vl::FormatW(LoadResString(kIdsNormals), 0));
    const std::vector<W8Box> bounds = GetMeshBounds();
    const std::size_t count = m_meshes.size();
    int last = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<const W8LevelMesh*> neighbours;
        for (std::size_t j = 0; j < count; ++j)
            if (j != i && bounds[j].Intersects(bounds[i]))
                neighbours.push_back(&m_meshes[j]);
        m_meshes[i].ComputeVertexNormals(&neighbours);
        const int percent = int(i * 100 / count);
        if (percent > last && progress) {
            last = percent;
            progress->SetPercent(percent, kIdsNormals);
        }
    }
    if (progress)
        progress->SetPercent(100, kIdsNormals);
}
