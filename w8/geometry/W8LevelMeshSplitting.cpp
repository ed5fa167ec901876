// Subdividing terrain faces: into 4, 3 or 2 pieces, and at vertices lying on their edges.

#include "w8/geometry/W8LevelMesh.h"

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/VertexGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The attributes of a point made by splitting, averaged from the corners of the face it lies on.
struct NewPoint {
    vl::Vec3 position;
    vl::Vec2 tc;
    vl::Vec3 light;
    float sun = 0;
};

// The box around face f's corners grown by margin on every side; false when a corner is not finite.
bool FaceBox(const W8LevelMesh& mesh, std::int32_t f, float margin, vl::Vec3& lo, vl::Vec3& hi) {
    // The caller checks f. After a false return lo and hi may cover only some of the corners and
    // must not be used.
    const IndexTriple c = mesh.faceVertices[std::size_t(f)];
    lo = hi = mesh.positions[std::size_t(c[0])];
    for (int k = 0; k < 3; ++k) {
        const vl::Vec3 p = mesh.positions[std::size_t(c[std::size_t(k)])];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    lo = lo - vl::Vec3{margin, margin, margin};
    hi = hi + vl::Vec3{margin, margin, margin};
    return true;
}

// The median of the listed faces' longest box sides (0 without a finite face).
float TypicalFaceSize(const W8LevelMesh& mesh, const std::vector<std::int32_t>& faces) {
    std::vector<float> sizes;
    sizes.reserve(faces.size());
    for (std::int32_t f : faces) {
        vl::Vec3 lo, hi;
        if (f >= 0 && f < mesh.FaceCount() && FaceBox(mesh, f, 0, lo, hi))
            sizes.push_back(std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}));
    }
    if (sizes.empty())
        return 0;
    // With an even count this is the upper of the two middle values: sizes 1, 2, 3 and 10 give 3.
    // A few huge faces hardly move it, as they would a mean.
    const auto middle = sizes.begin() + std::ptrdiff_t(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    return *middle;
}

} // namespace

// Cuts f in two at vertex n on the given edge, where edge e runs from corner e to corner (e + 1) %
// 3. One piece stays in f, the other goes to the already grown face g, both with the old winding.
// Only indices are written; planes, textures and the attributes of n and t are left to the caller.
void W8LevelMesh::SplitFaceAtEdge(std::int32_t f, std::int32_t g, int edge, std::int32_t n, std::int32_t t) {
    // Copies, because f is overwritten below and g is built from the same corners.
    const IndexTriple c = faceVertices[std::size_t(f)], a = faceTexCoords[std::size_t(f)];
    IndexTriple fv, ft, gv, gt;
    switch (edge) {
    case 0:
        fv = {c[0], n, c[2]}, ft = {a[0], t, a[2]}, gv = {n, c[1], c[2]}, gt = {t, a[1], a[2]};
        break;
    case 1:
        fv = {c[0], c[1], n}, ft = {a[0], a[1], t}, gv = {c[0], n, c[2]}, gt = {a[0], t, a[2]};
        break;
    default:
        fv = {c[0], c[1], n}, ft = {a[0], a[1], t}, gv = {n, c[1], c[2]}, gt = {t, a[1], a[2]};
        break;
    }
    faceVertices[std::size_t(f)] = fv;
    faceTexCoords[std::size_t(f)] = ft;
    faceVertices[std::size_t(g)] = gv;
    faceTexCoords[std::size_t(g)] = gt;
}

// Kind 0 cuts a face at its three edge midpoints into 4 pieces, kind 1 at its centre into 3, kind
// 2 at the middle of its longest edge into 2. A positive threshold is a least edge length for kind
// 2 and a least area otherwise. Returns the number of faces added.
std::int32_t W8LevelMesh::SplitFaces(const std::vector<std::int32_t>& list, float threshold, int kind) {
    if (kind < 0 || kind > 2)
        return 0;
    const float tol = TerrainMergeTolerance();
    const std::int32_t v0 = VertexCount(), f0 = FaceCount();
    std::set<std::int32_t> touched;
    const std::int32_t newFaces = kind == 0 ? 3 : kind == 1 ? 2 : 1;
    for (std::int32_t f : list) {
        // The bound is the face count at the start. Since f keeps one of its pieces, a face listed
        // twice has that piece tested and split again.
        if (f < 0 || f >= f0)
            continue;
        int edge = 0;
        if (kind == 2) {
            const float s = GetLongestEdge(f, &edge);
            // The tolerance lets near misses through: with a threshold of 2 and a tolerance of
            // 0.01, a length of 1.995 still qualifies. The negated test skips a NaN.
            if (threshold > 0 && !(s >= threshold - tol))
                continue;
        } else if (threshold > 0 && !(GetFaceArea(f) >= threshold - tol)) {
            continue;
        }
        // Indices and corner values are copied before the arrays grow, since growth can move their
        // elements.
        const IndexTriple c = faceVertices[std::size_t(f)], a = faceTexCoords[std::size_t(f)];
        NewPoint corner[3];
        for (int k = 0; k < 3; ++k) {
            const auto vi = std::size_t(c[std::size_t(k)]);
            corner[k] = {positions[vi], texCoords[std::size_t(a[std::size_t(k)])], vertexLights[vi],
                         HasSunLight() ? sunLight[vi] : 0.0f};
        }
        const std::int32_t material = HasVertexMaterials() ? vertexMaterials[std::size_t(c[0])] : 0;
        std::vector<NewPoint> points;
        auto mid = [](const NewPoint& p, const NewPoint& q) {
            return NewPoint{(p.position + q.position) * 0.5f, (p.tc + q.tc) / 2.0f,
                            (p.light + q.light) * 0.5f, (p.sun + q.sun) / 2.0f};
        };
        if (kind == 0) {
            points = {mid(corner[0], corner[1]), mid(corner[1], corner[2]), mid(corner[2], corner[0])};
        } else if (kind == 1) {
            points = {{(corner[0].position + corner[1].position + corner[2].position) * 0.33333334f,
                       (corner[0].tc + corner[1].tc + corner[2].tc) / 3.0f,
                       (corner[0].light + corner[1].light + corner[2].light) * 0.33333334f,
                       (corner[0].sun + corner[1].sun + corner[2].sun) / 3.0f}};
        } else {
            points = {mid(corner[edge], corner[(edge + 1) % 3])};
        }
        std::vector<vl::Vec3> where;
        for (const auto& p : points)
            where.push_back(p.position);
        std::vector<std::int32_t> d;
        // The indices received in d may name vertices that already existed, so d[k] need not be a
        // new vertex.
        AddVertices(where, nullptr, d, true);
        const std::int32_t g = GrowFaces(newFaces);
        // Texture coordinates get new entries for each split face, even where a vertex is reused.
        const std::int32_t t = GrowTexCoords(std::int32_t(points.size()));
        auto set = [this](std::int32_t face, IndexTriple fv, IndexTriple ft) {
            faceVertices[std::size_t(face)] = fv;
            faceTexCoords[std::size_t(face)] = ft;
        };
        // d[0], d[1] and d[2] lie on edges 0, 1 and 2. Three pieces keep one old corner each, and
        // g + 2 is the middle one; every piece keeps the winding of the original.
        if (kind == 0) {
            set(f, {c[0], d[0], d[2]}, {a[0], t, t + 2});
            set(g, {d[0], c[1], d[1]}, {t, a[1], t + 1});
            set(g + 1, {d[2], d[1], c[2]}, {t + 2, t + 1, a[2]});
            set(g + 2, {d[0], d[1], d[2]}, {t, t + 1, t + 2});
        } else if (kind == 1) {
            set(f, {c[0], c[1], d[0]}, {a[0], a[1], t});
            set(g, {d[0], c[1], c[2]}, {t, a[1], a[2]});
            set(g + 1, {c[0], d[0], c[2]}, {a[0], t, a[2]});
        } else {
            SplitFaceAtEdge(f, g, edge, d[0], t);
        }
        for (std::size_t k = 0; k < points.size(); ++k) {
            texCoords[std::size_t(t) + k] = points[k].tc;
            const std::int32_t n = d[k];
            touched.insert(n);
            // A vertex from before this call keeps its own light, sun and material; only those
            // added since get the averaged values.
            if (n >= v0) {
                vertexLights[std::size_t(n)] = points[k].light;
                if (HasSunLight())
                    sunLight[std::size_t(n)] = points[k].sun;
                if (HasVertexMaterials())
                    vertexMaterials[std::size_t(n)] = material;
            }
        }
        ComputeFacePlane(f);
        for (std::int32_t i = 0; i < newFaces; ++i) {
            faceTextures[std::size_t(g + i)] = faceTextures[std::size_t(f)];
            ComputeFacePlane(g + i);
        }
    }
    // Done once after the loop, when all faces around the touched vertices have their final
    // planes.
    AccumulateVertexNormals(touched);
    return FaceCount() - f0;
}

// Splits the listed faces wherever a vertex of one of the meshes, this one included, lies on their
// edges. New pieces are appended to faces, so they are examined in turn and the caller gets them
// back.
void W8LevelMesh::SplitFacesAtForeignVertices(std::vector<std::int32_t>& faces, std::int32_t selfIndex,
                                              const std::vector<const W8LevelMesh*>& meshes) {
    // The game loads at most this many faces in one mesh: splitting stops there. A mesh already past it
    // has to be split or reduced before the game can use it anyway, so it is split everywhere: reducing
    // a closed surface keeps it closed.
    constexpr std::int32_t kMaxFaces = 10000;
    // Each split adds one face, so a mesh of 9998 faces can take two more. One that starts with
    // 10000 or more has no practical limit.
    const std::int32_t limit = FaceCount() < kMaxFaces ? kMaxFaces : std::numeric_limits<std::int32_t>::max();
    const float tol = TerrainMergeTolerance();
    W8Box box;
    GetBounds(box, false);
    // Meshes whose bounds miss this box are skipped. The margin keeps those that touch the mesh
    // only within the tolerance.
    box.Inflate(tol);
    std::set<std::int32_t> touched;
    // Welding looks only at this mesh's vertices close to the point.
    VertexGrid own(tol);
    for (std::int32_t i = 0; i < VertexCount(); ++i)
        own.Insert(positions[std::size_t(i)], i);
    // Only the vertices within tol of a face's box can lie on its edges; twice that allows for rounding.
    const float reach = 2 * tol;
    // A cell about the size of a face keeps each query to a few cells. The floor is 8 * tol, so
    // with no finite face to measure and a tolerance of 0.01 the cell is 0.08.
    const float cell = std::max(TypicalFaceSize(*this, faces), 4 * reach);
    std::vector<std::int32_t> near;
    // The pieces of each face as it is split, by their corners: in a near-flat face a vertex within tol of
    // one edge can be the end of another, and splitting there can give back a piece the face had before,
    // and so on without end. A split that would bring back such a piece is not made.
    std::vector<std::int32_t> origin(static_cast<std::size_t>(FaceCount()));
    for (std::size_t i = 0; i < origin.size(); ++i)
        origin[i] = std::int32_t(i);
    std::set<std::pair<std::int32_t, IndexTriple>> pieces;
    // Sorting makes the key independent of corner order. The original face is part of it, so
    // pieces of different faces never block each other.
    auto piece = [&](std::int32_t f, IndexTriple c) {
        std::sort(c.begin(), c.end());
        return std::pair{origin[std::size_t(f)], c};
    };
    for (std::size_t mi = 0; mi < meshes.size(); ++mi) {
        const W8LevelMesh* m = meshes[mi];
        if (!m || !m->HasBlock() || m->positions.empty())
            continue;
        const bool self = std::int32_t(mi) == selfIndex || m == this;
        W8Box bounds;
        m->GetBounds(bounds, false);
        if (!bounds.Intersects(box))
            continue;
        if (FaceCount() >= limit)
            break;
        // This mesh's own vertices are read afresh each time: splitting grows its arrays.
        const std::vector<vl::Vec3>& candidates = self ? positions : m->positions;
        VertexGrid grid(cell);
        for (std::size_t q = 0; q < candidates.size(); ++q)
            grid.Insert(candidates[q], std::int32_t(q));
        // The candidates of face f after vertex `after`, in index order.
        auto gather = [&](std::int32_t f, std::int32_t after) {
            near.clear();
            vl::Vec3 lo, hi;
            if (!FaceBox(*this, f, reach, lo, hi))
                return;
            grid.ForBox(lo, hi, [&](std::int32_t q) {
                const vl::Vec3 p = candidates[std::size_t(q)];
                // The grid works by cells and can offer points outside the box, so each one is
                // tested against the box itself.
                if (q > after && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
                    p.z <= hi.z)
                    near.push_back(q);
            });
            std::sort(near.begin(), near.end());
        };
        for (std::size_t j = 0; j < faces.size() && FaceCount() < limit; ++j) {
            const std::int32_t f = faces[j];
            if (f < 0 || f >= FaceCount())
                continue;
            gather(f, -1);
            for (std::size_t k = 0; k < near.size() && FaceCount() < limit; ++k) {
                const std::int32_t q = near[k];
                const IndexTriple c = faceVertices[std::size_t(f)];
                // A copy, because AddVertices may move the elements of positions while it still
                // reads the point.
                const vl::Vec3 point = candidates[std::size_t(q)];
                if (self && (c[0] == q || c[1] == q || c[2] == q))
                    continue;
                int edge = -1;
                float s = 0;
                // The first edge that holds the point wins, and s keeps the point's place along it
                // for InterpolateEdgeAttributes.
                for (int e = 0; e < 3 && edge < 0; ++e)
                    if (PointOnSegment(positions[std::size_t(c[std::size_t(e)])],
                                       positions[std::size_t(c[std::size_t((e + 1) % 3)])], point, tol, s))
                        edge = e;
                if (edge < 0)
                    continue;
                std::vector<std::int32_t> idx;
                const bool isNew =
                    AddVertices(std::span<const vl::Vec3>(&point, 1), nullptr, idx, true, &own) > 0;
                const std::int32_t n = idx[0];
                // The point was welded to a corner of f, so a split would only give a face with
                // that corner twice.
                if (!isNew && (n == c[0] || n == c[1] || n == c[2]))
                    continue;
                // The same two corner sets that SplitFaceAtEdge will make, worked out in advance.
                // For edge 1 they are c1, n, c0 and n, c2, c0.
                const auto first = piece(f, {c[std::size_t(edge)], n, c[std::size_t((edge + 2) % 3)]});
                const auto second =
                    piece(f, {n, c[std::size_t((edge + 1) % 3)], c[std::size_t((edge + 2) % 3)]});
                // A newly added vertex cannot occur in a recorded piece, so this never leaves one
                // behind unused.
                if (pieces.count(first) || pieces.count(second))
                    continue;
                // The unsplit face is recorded too, so that later splits cannot bring it back.
                pieces.insert(piece(f, c));
                pieces.insert(first);
                pieces.insert(second);
                const std::int32_t g = GrowFaces(1);
                if (std::size_t(g) >= origin.size())
                    origin.resize(std::size_t(g) + 1);
                origin[std::size_t(g)] = origin[std::size_t(f)];
                faces.push_back(g);
                const std::int32_t t = GrowTexCoords(1);
                // Has to come before SplitFaceAtEdge: f and edge name the old end corners only
                // until f is rewritten.
                InterpolateEdgeAttributes(f, edge, n, t, s, isNew);
                faceTextures[std::size_t(g)] = faceTextures[std::size_t(f)];
                SplitFaceAtEdge(f, g, edge, n, t);
                ComputeFacePlane(f);
                ComputeFacePlane(g);
                for (auto v : faceVertices[std::size_t(f)])
                    touched.insert(v);
                for (auto v : faceVertices[std::size_t(g)])
                    touched.insert(v);
                // f changed shape (and a new vertex of this mesh is a candidate too): look again.
                if (self && isNew)
                    grid.Insert(point, n);
                gather(f, q);
                // The increment wraps this to 0, so the scan restarts on the fresh list. That list
                // holds only candidates after q, so f does not try earlier ones again, while g is
                // checked against all of them on its own turn.
                k = std::size_t(-1);
            }
        }
    }
    AccumulateVertexNormals(touched);
}
