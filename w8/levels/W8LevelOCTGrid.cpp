// The grid of an OCT level and what hangs on it: cells, their leaves, the registration of terrain faces,
// the mesh parts, the world box display and the path nodes.

#include "w8/levels/W8LevelOCT.h"

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8ConvexHull.h"
#include "w8/levels/W8LevelPVL.h"

#include <algorithm>
#include <cmath>

namespace {

namespace H = W8OctHeaderLayout;
namespace MP = W8OctMeshPartLayout;
namespace SM = W8OctSubmeshLayout;
namespace PN = W8OctPathNodeLayout;

// Added on both sides of each axis, so the longest side grows by 1000. RebuildGrid takes the same
// 1000 off again for the inner cell size, and the two numbers have to change together.
constexpr float kLevelMargin = 500.0f;
// The width of a path cell in x and z, in the stored units of the octree. A path node keeps whole
// cell numbers on these axes.
constexpr float kPathCellStep = 500.0f;
constexpr std::uint16_t kTriangleEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};

// A cell number along one axis for a distance from the origin, clamped to 0 ... n - 1.
std::int32_t ClampCell(float v, std::int32_t n) {
    // Written as a negated comparison so that a NaN lands here too. An axis without cells also
    // gives 0, which is not a valid cell then, so callers test for an empty grid first.
    if (!(v >= 0.0f) || n <= 0)
        return 0;
    // The comparison is done in float before the cast, because converting a float beyond the int
    // range is undefined. With n = 65, both 64.0 and 1e12 give 64.
    if (v >= float(n - 1))
        return n - 1;
    return std::int32_t(v);
}

// A box field holds two vectors in a row, the minimum at index 0 and the maximum at index 1;
// SetHeaderBox writes the same order.
W8Box HeaderBox(const W8OctHeader& h, const RecordField& f) {
    W8Box box;
    box.min = h.Vec(f, 0);
    box.max = h.Vec(f, 1);
    return box;
}

void SetHeaderBox(W8OctHeader& h, const RecordField& f, const W8Box& box) {
    h.SetVec(f, box.min, 0);
    h.SetVec(f, box.max, 1);
}

// The box of cell (i, j, k) of a grid from origin with cells of the given size.
W8Box CellBox(vl::Vec3 origin, float cell, std::int32_t i, std::int32_t j, std::int32_t k) {
    W8Box box;
    box.min = origin + vl::Vec3{float(i) * cell, float(j) * cell, float(k) * cell};
    box.max = box.min + vl::Vec3{cell, cell, cell};
    return box;
}

// The plane list of a mesh may be empty or shorter than its face list; a face beyond its end gets
// its plane from the corners.
vl::Plane FacePlane(const W8LevelMesh& mesh, std::int32_t f, const vl::Vec3* corners) {
    if (std::size_t(f) < mesh.facePlanes.size())
        return mesh.facePlanes[std::size_t(f)];
    return vl::PlaneNormalize(vl::PlaneFromPoints(corners[0], corners[1], corners[2]));
}

} // namespace

// The level box with its margin, in stored units. Its minimum is the origin of both the cell
// numbering and the path node coordinates, so a change to this header field moves both.
W8Box CW8LevelOCT::ExpandedBox() const {
    return HeaderBox(m_header, H::kExpandedBox);
}

W8Box CW8LevelOCT::GetWorldBox() const {
    W8Box box = ExpandedBox();
    ScalePointToEditUnits(box.min, kW8KindWorldBox);
    ScalePointToEditUnits(box.max, kW8KindWorldBox);
    return box;
}

// Lays an empty grid over the level box and resets the tree, the leaves and the mesh parts to
// match. Both checks that can fail come before the first write, so a false return leaves the
// octree as it was; RebuildFromTerrain relies on that and does not restore after it.
bool CW8LevelOCT::RebuildGrid(const W8Box& levelBox) {
    W8Box expanded = levelBox;
    expanded.min = expanded.min - vl::Vec3{kLevelMargin, kLevelMargin, kLevelMargin};
    expanded.max = expanded.max + vl::Vec3{kLevelMargin, kLevelMargin, kLevelMargin};
    const vl::Vec3 extent = expanded.GetSize();
    float cube = extent.x;
    if (extent.y > cube)
        cube = extent.y;
    if (extent.z > cube)
        cube = extent.z;
    // Adding the three coordinates lets one test catch an infinity or NaN in any of them. A box
    // with no positive extent is refused as well, since the cell size would be zero or negative.
    if (!std::isfinite(cube) || !(cube > 0.0f) ||
        !std::isfinite(expanded.min.x + expanded.min.y + expanded.min.z))
        return false; // a box the grid cannot be laid over
    // The longest side is cut into 64 cells. A level box of 5400 x 2200 x 3000 expands to 6400 x
    // 3200 x 4000, so the cube is 6400 and a cell 100 wide.
    const float cell = cube / 64.0f;
    std::array<std::int32_t, 3> n{};
    const float extents[3] = {extent.x, extent.y, extent.z};
    // The added 1 gives a cell to a point lying exactly on the far side, which is why the longest
    // axis ends at 65 and not 64. The example above gives 65, 33 and 41 cells.
    for (int a = 0; a < 3; ++a)
        n[std::size_t(a)] = std::int32_t(std::clamp(extents[a] / cell + 1.0f, 0.0f, 65.0f));
    SetHeaderBox(m_header, H::kLevelBox, levelBox);
    SetHeaderBox(m_header, H::kExpandedBox, expanded);
    m_header.SetF32(H::kCubeSize, cube);
    RefreshPathScales();
    m_header.SetVec(H::kCubeMin, expanded.min);
    m_header.SetVec(H::kCubeMax, expanded.min + vl::Vec3{cube, cube, cube});
    m_header.SetF32(H::kCellSize, cell);
    m_header.SetF32(H::kInnerCellSize, (cube - 1000.0f) / 64.0f);
    for (int a = 0; a < 3; ++a)
        m_header.SetI32(H::kGridCells, n[std::size_t(a)], a);
    // Zero in a grid entry means that the cell has no leaf, so real leaf numbers start at 1.
    m_grid.assign(std::size_t(n[0]) * std::size_t(n[1]) * std::size_t(n[2]), 0);
    SetCellCounts();
    W8Box cubeBox;
    cubeBox.min = expanded.min;
    cubeBox.max = expanded.min + vl::Vec3{cube, cube, cube};
    m_tree.Reset(cubeBox);
    m_header.SetI32(H::kNodeCount, 2);
    m_header.SetI32(H::kLeafCount, 1);
    m_leaves.Reset();
    for (const RecordField* f :
         {&H::kFaceRefPoolSize, &H::kFaceRefTableSize, &H::kPhysFacePoolSize, &H::kMeshPartPoolSize})
        m_header.SetI32(*f, 1);
    m_header.SetF32(H::kFaceTolerance, cell + cell);
    // Parts go from the last to the first because DeleteMeshPart refuses record 0 while others
    // follow it. Deleting the last real part clears record 0 with it, which ends the loop.
    while (!m_meshParts.empty())
        DeleteMeshPart(std::int32_t(m_meshParts.size()) - 1);
    // The deletions have counted this total down from its old value, which also covered numbers
    // given to root nodes, so it is set outright afterwards.
    m_header.SetI16(H::kPartTotal, 0);
    // An octree made from nothing still has the leading submesh record the file always holds.
    if (m_submeshes.empty())
        m_submeshes.assign(std::size_t(std::max(TerrainMeshCount(), 0)) + 1, W8OctSubmesh{});
    m_needsRebuild = false;
    return true;
}

// Undoes position = i * m_planeCellCount + j * nz + k. With 1353 cells to a plane and nz = 41,
// position 2800 gives i = 2 with 94 left over, j = 2 and k = 12. Taking k straight from the
// position works because a plane is a whole number of rows of nz. Without cell counts the result
// is 0, 0, 0.
void CW8LevelOCT::CellIndexToXYZ(std::int32_t position, std::int32_t& i, std::int32_t& j,
                                 std::int32_t& k) const {
    const std::int32_t nz = m_header.I32(H::kGridCells, 2);
    i = j = k = 0;
    if (m_planeCellCount <= 0 || nz <= 0)
        return;
    i = position / m_planeCellCount;
    j = (position % m_planeCellCount) / nz;
    k = position % nz;
}

W8Box CW8LevelOCT::GetCellBox(std::int32_t i, std::int32_t j, std::int32_t k) const {
    return CellBox(ExpandedBox().min, m_header.F32(H::kCellSize), i, j, k);
}

W8Box CW8LevelOCT::GetCellBoxByIndex(std::int32_t position) const {
    std::int32_t i = 0, j = 0, k = 0;
    CellIndexToXYZ(position, i, j, k);
    return GetCellBox(i, j, k);
}

// Gives inclusive cell bounds that are deliberately generous: the upper one is a cell further than
// the box reaches. With cells of 100, a span from 250 to 480 gives 2 to 5 although it ends in cell
// 4. A box outside the grid is clamped to the border cells, so the range is not empty even then
// and callers must test the cells one by one.
void CW8LevelOCT::CellRange(const W8Box& box, std::array<std::int32_t, 3>& lo,
                            std::array<std::int32_t, 3>& hi) const {
    const vl::Vec3 origin = ExpandedBox().min;
    const float cell = m_header.F32(H::kCellSize);
    const float mins[3] = {box.min.x - origin.x, box.min.y - origin.y, box.min.z - origin.z};
    const float maxs[3] = {box.max.x - origin.x, box.max.y - origin.y, box.max.z - origin.z};
    for (int a = 0; a < 3; ++a) {
        const std::int32_t n = m_header.I32(H::kGridCells, a);
        lo[std::size_t(a)] = ClampCell(std::trunc(mins[a] / cell), n);
        hi[std::size_t(a)] = ClampCell(std::trunc(maxs[a] / cell) + 1.0f, n);
    }
}

// This overload also creates leaves for the cells it finds, unless m_collectOnly is set. The const
// overload below leaves the grid alone.
void CW8LevelOCT::TriangleCells(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, const vl::Plane& plane,
                                std::set<std::int32_t>& out) {
    const vl::Vec3 points[3] = {a, b, c};
    CollectPolygonCells(points, 3, &plane, 1, kTriangleEdges, 3, out);
}

void CW8LevelOCT::TriangleCells(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, const vl::Plane& plane,
                                std::vector<std::int32_t>& out) const {
    const vl::Vec3 points[3] = {a, b, c};
    PolygonCells(points, 3, &plane, 1, kTriangleEdges, 3, out);
}

// Appends the positions of the cells that the convex shape touches, in ascending order within one
// call. The list is not cleared, so calls for neighbouring polygons can add the same cell again.
// The bounding box narrows the search and the hull makes the decision, which keeps out cells that
// a slanted triangle passes by.
void CW8LevelOCT::PolygonCells(const vl::Vec3* points, std::size_t pointCount, const vl::Plane* planes,
                               std::size_t planeCount, const std::uint16_t (*edges)[2], std::size_t edgeCount,
                               std::vector<std::int32_t>& outCells) const {
    if (pointCount == 0 || m_grid.empty())
        return;
    W8Box box;
    box.FromPoints(points, points + pointCount, sizeof(vl::Vec3));
    std::array<std::int32_t, 3> lo{}, hi{};
    CellRange(box, lo, hi);
    const W8ConvexHull hull(points, pointCount, planes, planeCount, edges, edgeCount);
    const std::int32_t nz = m_header.I32(H::kGridCells, 2);
    const vl::Vec3 origin = ExpandedBox().min;
    const float cell = m_header.F32(H::kCellSize);
    for (std::int32_t i = lo[0]; i <= hi[0]; ++i)
        for (std::int32_t j = lo[1]; j <= hi[1]; ++j)
            for (std::int32_t k = lo[2]; k <= hi[2]; ++k)
                if (hull.Overlaps(CellBox(origin, cell, i, j, k)))
                    outCells.push_back(i * m_planeCellCount + j * nz + k);
}

// The cells are gathered completely before the first leaf is made. A cell the tree refuses stays
// in outCells without a leaf; EnsureCellLeaf counts it and no error is returned here.
void CW8LevelOCT::CollectPolygonCells(const vl::Vec3* points, std::size_t pointCount, const vl::Plane* planes,
                                      std::size_t planeCount, const std::uint16_t (*edges)[2],
                                      std::size_t edgeCount, std::set<std::int32_t>& outCells) {
    std::vector<std::int32_t> cells;
    PolygonCells(points, pointCount, planes, planeCount, edges, edgeCount, cells);
    outCells.insert(cells.begin(), cells.end());
    if (!m_collectOnly)
        for (std::int32_t cell : cells)
            EnsureCellLeaf(cell);
}

void CW8LevelOCT::CollectLeavesInBox(const W8Box& box, std::set<std::int32_t>& outLeaves) const {
    if (m_grid.empty())
        return;
    std::array<std::int32_t, 3> lo{}, hi{};
    CellRange(box, lo, hi);
    const std::int32_t nz = m_header.I32(H::kGridCells, 2);
    for (std::int32_t i = lo[0]; i <= hi[0]; ++i)
        for (std::int32_t j = lo[1]; j <= hi[1]; ++j)
            for (std::int32_t k = lo[2]; k <= hi[2]; ++k) {
                const std::int32_t leaf = m_grid[std::size_t(i * m_planeCellCount + j * nz + k)];
                // The range from CellRange reaches past the box, so the cell itself is tested
                // again. Cells without a leaf are passed over, and the result therefore does not
                // contain 0.
                if (leaf != 0 && GetCellBox(i, j, k).Intersects(box))
                    outLeaves.insert(leaf);
            }
}

// Returns the leaf number of the cell, making the leaf if needed, or 0 for a position outside the
// grid or when the tree refuses. Numbers handed out earlier may be out of date after this call,
// because a new leaf can push later ones up.
std::int32_t CW8LevelOCT::EnsureCellLeaf(std::int32_t position) {
    if (position < 0 || position >= std::int32_t(m_grid.size()))
        return 0;
    if (m_grid[std::size_t(position)] != 0)
        return m_grid[std::size_t(position)];
    // InsertLeaf can answer with a leaf that exists already. Comparing the count before and after
    // tells the two cases apart, and the renumbering below must happen for a new leaf alone.
    const std::int32_t leavesBefore = m_tree.LeafCount();
    const std::int32_t n = m_tree.InsertLeaf(GetCellBoxByIndex(position).GetCenter());
    if (n == 0) {
        ++m_cellsRefusedLeaves;
        return 0;
    }
    if (m_tree.LeafCount() != leavesBefore) {
        m_leaves.InsertLeaf(n);
        // The new leaf takes its place in the order, so numbers from n upwards move by one, as
        // they do in m_leaves. If the grid holds 1, 2, 3 and the new leaf is 2, the old 2 and 3
        // become 3 and 4.
        for (std::int32_t& v : m_grid)
            if (v >= n)
                ++v;
    }
    // Written after the shift; before it, the loop would raise this entry to n + 1 as well.
    m_grid[std::size_t(position)] = n;
    m_header.SetI32(H::kLeafCount, m_tree.LeafCount());
    m_header.SetI32(H::kNodeCount, m_tree.NodeCount());
    SetModified();
    return n;
}

// Makes leaves for the cells that lack one in a single step, all or none. On failure fresh still
// lists those cells, and both callers use it: one retries them singly, the other counts them.
// Having nothing to add counts as success.
bool CW8LevelOCT::InsertCellLeaves(const std::set<std::int32_t>& cells, std::vector<std::int32_t>& fresh) {
    fresh.clear();
    std::vector<vl::Vec3> centres;
    for (std::int32_t c : cells)
        if (c >= 0 && c < std::int32_t(m_grid.size()) && m_grid[std::size_t(c)] == 0) {
            fresh.push_back(c);
            centres.push_back(GetCellBoxByIndex(c).GetCenter());
        }
    if (fresh.empty())
        return true;
    std::vector<std::int32_t> numbers, oldToNew;
    if (!m_tree.InsertLeaves(centres, numbers, oldToNew))
        return false;
    PlaceNewLeaves(fresh, numbers, oldToNew);
    return true;
}

bool CW8LevelOCT::EnsureCellLeaves(const std::set<std::int32_t>& cells) {
    std::vector<std::int32_t> fresh;
    if (InsertCellLeaves(cells, fresh))
        return true;
    // The octree would outgrow its 16-bit indices and took none of them: go cell by cell as far as it
    // will, each leaf numbered into the grid and the leaves as it comes.
    bool all = true;
    // The call stands on the left of the && so that it runs for the remaining cells after a
    // refusal; the other way round the loop would stop making leaves at the first failure.
    for (std::int32_t c : fresh)
        all = EnsureCellLeaf(c) != 0 && all;
    return all;
}

// Puts the whole object back but keeps the refusal counters, since LimitReachedSince compares them
// afterwards to tell which limit stopped the work. They are saved first because the assignment
// overwrites them.
void CW8LevelOCT::RestoreFrom(const CW8LevelOCT& copy) {
    const std::int64_t cells = m_cellsRefusedLeaves, meshes = m_meshesRefused, faces = m_meshFacesRefused,
                       parts = m_meshPartsRefused;
    *this = copy;
    m_cellsRefusedLeaves = cells;
    m_meshesRefused = meshes;
    m_meshFacesRefused = faces;
    m_meshPartsRefused = parts;
}

// Takes the counters as they stood before an operation and names the first that has moved. If
// several moved, the order of the tests decides, with the tree nodes first.
CW8LevelOCT::Limit CW8LevelOCT::LimitReachedSince(const Refusals& before) const {
    if (m_cellsRefusedLeaves != before.cells)
        return Limit::kNodes;
    if (m_meshesRefused != before.meshes)
        return Limit::kTerrainMeshes;
    if (m_meshFacesRefused != before.faces)
        return Limit::kMeshFaces;
    return m_meshPartsRefused != before.parts ? Limit::kMeshParts : Limit::kNone;
}

// The strict form of EnsureCellLeaves: no cell-by-cell retry, so a refusal leaves the tree and
// grid without a partial result. The counter grows by the number of cells, so 12 refused cells add
// 12.
bool CW8LevelOCT::EnsureAllCellLeaves(const std::set<std::int32_t>& cells) {
    std::vector<std::int32_t> fresh;
    if (InsertCellLeaves(cells, fresh))
        return true;
    m_cellsRefusedLeaves += std::int64_t(fresh.size());
    return false;
}

// Trusts its list: the positions must lie inside the grid and have no leaf yet, as PlaceNewLeaves
// writes to them unchecked. A refusal by the tree leaves grid and leaf records alone and does not
// raise a counter here.
bool CW8LevelOCT::MergeCellLeaves(const std::vector<std::int32_t>& fresh) {
    if (fresh.empty())
        return true;
    std::vector<vl::Vec3> centres;
    centres.reserve(fresh.size());
    for (std::int32_t c : fresh)
        centres.push_back(GetCellBoxByIndex(c).GetCenter());
    std::vector<std::int32_t> numbers, oldToNew;
    if (!m_tree.MergeLeaves(centres, numbers, oldToNew))
        return false;
    PlaceNewLeaves(fresh, numbers, oldToNew);
    return true;
}

// Carries a batch insertion from the tree over to the leaf records, the grid and the header. All
// three must follow the tree's numbering before anything looks up a leaf again.
void CW8LevelOCT::PlaceNewLeaves(const std::vector<std::int32_t>& fresh,
                                 const std::vector<std::int32_t>& numbers,
                                 const std::vector<std::int32_t>& oldToNew) {
    m_leaves.RenumberLeaves(oldToNew, m_tree.LeafCount());
    // Old entries are translated before the new ones are written, because numbers already uses the
    // new numbering. With oldToNew = {0, 1, 3} and a new leaf 2, the cell holding 2 becomes 3 and
    // the fresh cell gets 2; in the other order the fresh cell would be turned into 3 too.
    for (std::int32_t& v : m_grid)
        if (v > 0 && std::size_t(v) < oldToNew.size())
            v = oldToNew[std::size_t(v)];
    for (std::size_t k = 0; k < fresh.size(); ++k)
        m_grid[std::size_t(fresh[k])] = numbers[k];
    m_header.SetI32(H::kLeafCount, m_tree.LeafCount());
    m_header.SetI32(H::kNodeCount, m_tree.NodeCount());
    SetModified();
}

// Not a pure query: unless m_collectOnly is set, the cells found are given leaves on the way.
void CW8LevelOCT::CollectMeshCells(const W8LevelMesh& mesh, std::set<std::int32_t>& outCells) {
    outCells.clear();
    for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
        vl::Vec3 c[3];
        mesh.GetFaceCorners(f, c, false);
        TriangleCells(c[0], c[1], c[2], FacePlane(mesh, f, c), outCells);
    }
}

// A cell without a leaf puts 0 into the result, so a caller that wants real leaves has to erase
// it, as RegisterMeshFaces does.
void CW8LevelOCT::CellsToLeaves(const std::set<std::int32_t>& cells,
                                std::set<std::int32_t>& outLeaves) const {
    outLeaves.clear();
    for (std::int32_t c : cells)
        if (c >= 0 && c < std::int32_t(m_grid.size()))
            outLeaves.insert(m_grid[std::size_t(c)]);
}

// Scans the whole grid, as no table leads from a leaf back to its cells. Several cells can share
// one leaf. The list is appended to, and leaf 0 would yield the cells that have none.
void CW8LevelOCT::FindCellsOfLeaf(std::int32_t leaf, std::vector<std::int32_t>& outCells) const {
    for (std::size_t c = 0; c < m_grid.size(); ++c)
        if (m_grid[c] == leaf)
            outCells.push_back(std::int32_t(c));
}

// Enters the faces of mesh m in the leaves of the cells they touch. Everything that can refuse
// comes before the first face is entered, so a false return leaves no face of this mesh behind.
bool CW8LevelOCT::RegisterMeshFaces(std::int32_t m, const W8LevelMesh& mesh) {
    if (m < 0 || m > W8OctLeafStore::kMaxRefIndex)
        return false;
    if (mesh.FaceCount() > kMaxMeshFaces) {
        ++m_meshFacesRefused;
        return false;
    }
    // Cells first, leaves for all new cells in one batch, then the faces in order.
    std::vector<std::set<std::int32_t>> faceCells(std::size_t(mesh.FaceCount()));
    std::set<std::int32_t> all;
    // Keeps TriangleCells from making leaves one at a time. Each new leaf would walk the whole
    // grid to renumber it, while the batch walks it once. The flag must be cleared again, or later
    // calls would silently make no leaves.
    m_collectOnly = true;
    for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
        vl::Vec3 c[3];
        mesh.GetFaceCorners(f, c, false);
        TriangleCells(c[0], c[1], c[2], FacePlane(mesh, f, c), faceCells[std::size_t(f)]);
        all.insert(faceCells[std::size_t(f)].begin(), faceCells[std::size_t(f)].end());
    }
    m_collectOnly = false;
    // A mesh the octree cannot give all its leaves is not entered at all, rather than missing from some
    // of its cells.
    if (!EnsureAllCellLeaves(all))
        return false;
    // Leaf numbers are looked up in a second pass because the batch above may have renumbered the
    // old ones; a number read during the first pass could point to a different leaf.
    for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
        std::set<std::int32_t> leaves;
        CellsToLeaves(faceCells[std::size_t(f)], leaves);
        leaves.erase(0);
        m_leaves.AddMeshFace(m, f, leaves);
    }
    if (mesh.FaceCount() > 0)
        SetModified();
    return true;
}

// The pointer goes into m_meshParts and is good until parts are added or deleted. Index 0 returns
// the leading record, which describes no part.
const W8OctMeshPart* CW8LevelOCT::GetMeshPart(std::int32_t i) const {
    return i >= 0 && std::size_t(i) < m_meshParts.size() ? &m_meshParts[std::size_t(i)] : nullptr;
}

// Gives each listed node a mesh part of its own for this root: the node's box cut to the mesh,
// with corners, planes and centre, entered in the leaves it meets. The limits are tested before
// anything is changed, so a refusal touches nothing but its counter.
bool CW8LevelOCT::AddMeshParts(std::int32_t root, const std::vector<std::int32_t>& nodes, CW8LevelPVL& pvl) {
    if (root < 0 || root >= RootMeshCount() || nodes.empty())
        return false;
    const std::int64_t added = std::int64_t(nodes.size());
    std::int32_t highest = 0;
    for (const W8OctTreeNode& n : m_tree.Nodes())
        highest = std::max<std::int32_t>(highest, n.part);
    // Record 0 is a placeholder and counts even while the table is empty. Three nodes for an empty
    // table make count = 4, that is records 0 to 3 with parts 1, 2 and 3.
    const std::int64_t count = std::max<std::int64_t>(std::int64_t(m_meshParts.size()), 1) + added;
    if (count - 1 > kMax16 || m_header.I16(H::kPartTotal) + added > kMax16 || highest + added > kMax16) {
        ++m_meshPartsRefused; // the 16-bit part numbers cannot hold more
        return false;
    }
    if (m_meshParts.empty()) {
        m_meshParts.emplace_back();
        m_header.SetI16(H::kMeshPartCount, 1);
    }
    m_header.SetI16(H::kMeshPartCount, std::int32_t(count));
    m_header.SetI16(H::kPartTotal, std::int32_t(m_header.I16(H::kPartTotal) + added));
    W8Box meshBox;
    if (std::size_t(root) < pvl.GetMeshBounds().size())
        meshBox = pvl.GetMeshBounds()[std::size_t(root)];
    // The bounds come from the terrain in edit units, while the node boxes of the tree are in
    // stored units; they must agree before the two are intersected.
    ScalePointToStoredUnits(meshBox.min, kW8KindTerrainMesh);
    ScalePointToStoredUnits(meshBox.max, kW8KindTerrainMesh);
    const std::int32_t chainFaces = pvl.GetMeshChainFaceCount(root);
    // Three corners for each side, in the order min z, max z, min y, max y, min x, max x. The
    // order within a triple sets the direction of the normal, and swapping two corners would turn
    // it round.
    static constexpr int kPlaneCorners[6][3] = {{4, 5, 1}, {7, 6, 2}, {0, 1, 3},
                                                {6, 7, 5}, {6, 4, 0}, {5, 7, 3}};
    for (std::int32_t node : nodes) {
        const std::int32_t i = std::int32_t(m_meshParts.size());
        W8OctMeshPart part;
        part.SetI32(MP::kIndex, i);
        // Stored one higher than the root's index, like the submesh records, which start after a
        // leading one: root 4 is written as 5.
        part.SetI32(MP::kRootMesh, root + 1);
        part.SetI32(MP::kChainFaceCount, chainFaces);
        W8Box box;
        m_tree.GetNodeBox(node, box);
        box.IntersectWith(meshBox);
        vl::Vec3 corners[8];
        // Bit 0 of the corner number selects max x, bit 1 max z and bit 2 max y, so corner 5 has
        // max x, max y and min z. kPlaneCorners depends on this order. BuildWorldBoxMesh numbers
        // its corners differently.
        for (int c = 0; c < 8; ++c) {
            corners[c] = {c & 1 ? box.max.x : box.min.x, c & 4 ? box.max.y : box.min.y,
                          c & 2 ? box.max.z : box.min.z};
            part.SetVec(MP::kCorners, corners[c], c);
        }
        for (int p = 0; p < 6; ++p) {
            const vl::Plane plane = vl::PlaneNormalize(vl::PlaneFromPoints(
                corners[kPlaneCorners[p][0]], corners[kPlaneCorners[p][1]], corners[kPlaneCorners[p][2]]));
            const float values[4] = {plane.a, plane.b, plane.c, plane.d};
            // The planes lie one after another, four floats each: plane 2 fills values 8 to 11.
            for (int v = 0; v < 4; ++v)
                part.SetF32(MP::kPlanes, values[v], 4 * p + v);
        }
        part.SetVec(MP::kCentre, box.GetCenter());
        m_meshParts.push_back(part);
        std::set<std::int32_t> leaves;
        CollectLeavesInBox(box, leaves);
        m_leaves.AddMeshPart(std::int16_t(i), leaves);
    }
    m_tree.ShiftNumbers(std::int32_t(added));
    SetModified();
    return true;
}

// Removes part i and closes the gap in the table, the leaf records and the tree numbers. Record 0
// can go only when it is alone, since real parts are counted from 1.
bool CW8LevelOCT::DeleteMeshPart(std::int32_t i) {
    const std::int32_t count = std::int32_t(m_meshParts.size());
    if (i < 0 || i >= count || (i == 0 && count > 1))
        return false;
    m_leaves.RemoveMeshPart(i);
    // The stored index has to match the position in the table. After deleting 2 out of 0 to 3, the
    // record that was 3 moves to position 2 and must say 2.
    for (std::int32_t k = i + 1; k < count; ++k)
        m_meshParts[std::size_t(k)].SetI32(MP::kIndex, m_meshParts[std::size_t(k)].I32(MP::kIndex) - 1);
    m_meshParts.erase(m_meshParts.begin() + i);
    m_tree.OnNumberRemoved(i);
    m_header.SetI16(H::kPartTotal, m_header.I16(H::kPartTotal) - 1);
    // The leading record does not stay by itself: the table is either empty or holds it together
    // with at least one part.
    if (m_meshParts.size() == 1) {
        m_meshParts.clear();
        m_header.SetI16(H::kPartTotal, m_header.I16(H::kPartTotal) - 1);
    }
    m_header.SetI16(H::kMeshPartCount, std::int32_t(m_meshParts.size()));
    SetModified();
    return true;
}

// The root's node takes the current total as its number and the total then moves on: with a total
// of 7 the node becomes 7 and the total 8.
void CW8LevelOCT::LinkRootNode(std::int32_t root) {
    m_tree.SetOwnedNodeNumber(root, m_header.I16(H::kPartTotal));
    m_header.SetI16(H::kPartTotal, m_header.I16(H::kPartTotal) + 1);
    SetModified();
}

void CW8LevelOCT::CollectNodesOfLeaves(const std::set<std::int32_t>& leaves,
                                       std::vector<std::int32_t>& outNodes) const {
    outNodes.clear();
    m_tree.CollectLeafNodes(leaves, outNodes);
}

// The list is passed on by reference and changed by the claim. What RebuildFromTerrain finds in it
// afterwards is what it makes mesh parts for.
void CW8LevelOCT::AttachMeshNodes(std::int32_t root, std::vector<std::int32_t>& nodes) {
    if (!nodes.empty()) {
        m_tree.ClaimNodes(root, nodes);
        SetModified();
    }
}

// The total is counted afresh from the nodes that still carry a number, so this has to follow the
// clearing of ownership.
void CW8LevelOCT::ClearTerrainLinks() {
    m_tree.ClearOwnership();
    m_leaves.ClearTerrain();
    m_header.SetI16(H::kPartTotal, m_tree.CountNumberedNodes(m_header.I16(H::kMeshPartCount)));
    SetModified();
}

// One bit for each root mesh, set if either of the two lowest flag bits is set: flags 1, 2 and 3
// set it, 0 and 4 clear it. The level is marked modified only if a bit is reported as changed.
void CW8LevelOCT::RebuildMeshBits(const CW8LevelPVL& pvl) {
    const std::int32_t roots = RootMeshCount();
    m_meshBits.Resize(roots);
    for (std::int32_t r = 0; r < roots && std::size_t(r) < pvl.Meshes().size(); ++r)
        if (m_meshBits.Set(r, (pvl.Meshes()[std::size_t(r)].header.nFlags & 3) != 0))
            SetModified();
}

// Call this before changing single bits, so that bits held unread are first replaced by ones
// worked out from the terrain.
void CW8LevelOCT::PrepareMeshBitsChange(const CW8LevelPVL& pvl) {
    if (m_meshBits.HoldsUnreadBits())
        RebuildMeshBits(pvl);
}

// Builds the octree anew from the terrain in a fixed order: grid, submesh records and faces, then
// ownership of nodes, which needs the faces already in the leaves. A refusal in the later steps
// restores the copy taken at the start, apart from the refusal counters.
bool CW8LevelOCT::RebuildFromTerrain(CW8LevelPVL& pvl) {
    const auto& meshes = pvl.Meshes();
    const std::int32_t count = std::int32_t(meshes.size()), roots = std::min(pvl.GetRootMeshCount(), count);
    if (count >= kMax16 || roots < 0)
        return false;
    // A terrain the octree cannot hold whole puts the file back as it was.
    const CW8LevelOCT before = *this;
    if (!RebuildGrid(pvl.GetTerrainBounds()))
        return false;
    m_header.SetI32(H::kMeshCount, count);
    m_header.SetI32(H::kRootMeshCount, roots);
    m_tree.SetRootCountAndBox(roots, m_tree.RootBox());
    m_submeshes.assign(std::size_t(count) + 1, W8OctSubmesh{});
    std::int32_t plain = 0, flag0 = 0;
    for (std::int32_t m = 0; m < count; ++m) {
        const W8LevelMesh& mesh = meshes[std::size_t(m)];
        W8OctSubmesh& s = m_submeshes[std::size_t(m) + 1];
        s.SetI32(SM::kMeshIndex, m);
        // Links use the numbering of the records, one above the mesh index, which frees 0 to mean
        // the end of the chain: child 7 is stored as 8 and a negative child as 0.
        s.SetI32(SM::kNextMesh, mesh.header.nChildMesh >= 0 ? mesh.header.nChildMesh + 1 : 0);
        s.SetI32(SM::kFaceCount, mesh.FaceCount());
        // The two counts do not add up to the total: a mesh with flags 2 is neither plain nor
        // counted for bit 0.
        plain += (mesh.header.nFlags & 3) == 0 ? 1 : 0;
        flag0 += (mesh.header.nFlags & 1) != 0 ? 1 : 0;
        if (!RegisterMeshFaces(m, mesh)) {
            RestoreFrom(before);
            return false;
        }
    }
    m_header.SetI32(H::kPlainMeshCount, plain);
    m_header.SetI32(H::kFlag0MeshCount, flag0);
    // Both indexes need one mesh set per root. Sets are added and removed at the end, so the
    // remaining ones keep their numbers.
    for (W8OctEntityIndex* index : {&m_particleIndex, &m_objectIndex}) {
        while (index->MeshSetCount() < roots)
            index->InsertMeshSet(index->MeshSetCount());
        while (index->MeshSetCount() > roots)
            index->RemoveMeshSet(index->MeshSetCount() - 1);
    }
    // Each root owns the deepest nodes of its chain's leaves; nodes another root owns already get mesh
    // parts of their own, and a root without such nodes numbers its first node.
    for (std::int32_t r = 0; r < roots; ++r) {
        std::set<std::int32_t> leaves;
        // Leaf 0 is skipped because it stands for no leaf. A face reference names its own mesh, so
        // RootOf is needed to credit the faces of child meshes to the root of their chain.
        for (std::size_t l = 1; l < m_leaves.Leaves().size(); ++l)
            for (std::int32_t ref : m_leaves.Leaves()[l].faceRefs)
                if (RootOf(W8OctLeafStore::RefMesh(ref), pvl) == r)
                    leaves.insert(std::int32_t(l));
        std::vector<std::int32_t> nodes;
        CollectNodesOfLeaves(leaves, nodes);
        AttachMeshNodes(r, nodes);
        if (nodes.empty()) {
            LinkRootNode(r);
        } else if (!AddMeshParts(r, nodes, pvl)) {
            RestoreFrom(before);
            return false;
        }
    }
    RebuildMeshBits(pvl);
    SetModified();
    return true;
}

// ---- display ----

void CW8LevelOCT::BuildWorldBoxMesh(W8RenderMesh& mesh, std::vector<W8Material>& materials) const {
    materials.assign(2, W8Material{});
    materials[1].SetText(W8MaterialLayout::kTextures, "itemsglass.tga");
    materials[1].SetColour(W8MaterialLayout::kDiffuse, {30.0f / 255.0f, 100.0f / 255.0f, 100.0f / 255.0f});
    materials[1].SetFloat(W8MaterialLayout::kAlpha, 0.1f);
    W8Box box = ExpandedBox();
    ScalePointToEditUnits(box.min, kW8KindWorldBox);
    ScalePointToEditUnits(box.max, kW8KindWorldBox);
    mesh = {};
    // Two triangles on each of the six sides, seen from inside and out.
    static constexpr int kSides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Bit 2 of the corner number selects max x, bit 1 max y and bit 0 max z; the sides listed
    // above are min x, max x, min y, max y, min z and max z in this numbering.
    auto corner = [&](int c) {
        return vl::Vec3{c & 4 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y,
                        c & 1 ? box.max.z : box.min.z};
    };
    for (const auto& side : kSides) {
        // Splits each side along the diagonal from its first to its third corner: {0, 1, 3, 2}
        // becomes 0, 1, 3 and 0, 3, 2. Vertices are not shared, which makes 36 of them, and each
        // triangle gets an attribute entry of its own.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int v = 0; v < 6; ++v) {
            W8RenderVertex vertex;
            vertex.position = corner(side[order[v]]);
            vertex.colour = 0xFFFFFFFFu;
            mesh.vertices.push_back(vertex);
        }
        mesh.attributes.push_back({1, 1});
        mesh.attributes.push_back({1, 1});
    }
    mesh.bounds = box;
}

// ---- path nodes ----

vl::Vec3 CW8LevelOCT::PathNodeToWorld(const W8OctPathNode& node) const {
    const vl::Vec3 origin = ExpandedBox().min;
    const float h = 65536.0f / m_header.F32(H::kCubeSize);
    // The half puts the node in the middle of its cell: cell 3 lies 1750 from the origin. Height
    // is a 16-bit fraction of the cube's side, so with a cube of 6400 there are 10.24 steps to a
    // unit and a height of 1024 means 100. The result is in stored units.
    return {(float(node.U16(PN::kCellX)) + 0.5f) * kPathCellStep + origin.x,
            float(node.U16(PN::kHeight)) / h + origin.y,
            (float(node.U16(PN::kCellZ)) + 0.5f) * kPathCellStep + origin.z};
}

W8OctPathNode CW8LevelOCT::WorldToPathNode(vl::Vec3 point) const {
    const vl::Vec3 origin = ExpandedBox().min;
    const float h = 65536.0f / m_header.F32(H::kCubeSize);
    // Clamped before the cast, since a float outside the int range must not be converted;
    // infinities and NaN become 0.
    auto toInt = [](float v) {
        return std::isfinite(v) ? std::int32_t(std::clamp(v, -65536.0f, 65536.0f)) : 0;
    };
    W8OctPathNode node;
    node.SetI16(PN::kCellX, toInt((point.x - origin.x) / kPathCellStep - 0.5f));
    node.SetI16(PN::kCellZ, toInt((point.z - origin.z) / kPathCellStep - 0.5f));
    node.SetI16(PN::kHeight, toInt((point.y - origin.y) * h));
    return node;
}

// The last record closes the list and is no node, so it cannot be set or deleted. On an empty list
// the bound is -1 and every index is refused.
bool CW8LevelOCT::SetPathNode(std::int32_t i, const W8OctPathNode& node) {
    if (i < 0 || i >= PathNodeCount() - 1)
        return false;
    m_pathNodes[std::size_t(i)] = node;
    SetModified();
    return true;
}

bool CW8LevelOCT::DeletePathNode(std::int32_t i) {
    if (i < 0 || i >= PathNodeCount() - 1)
        return false;
    m_pathNodes.erase(m_pathNodes.begin() + i);
    m_header.SetI32(H::kPathNodeCount, PathNodeCount());
    SetModified();
    return true;
}

// The node goes in front of the closing record, and the header count includes that record. The
// first node added to an empty list gives a count of 2 and the index 0.
std::int32_t CW8LevelOCT::AddPathNode(const W8OctPathNode& node) {
    if (m_pathNodes.empty())
        m_pathNodes.emplace_back(); // the closing record
    m_pathNodes.insert(m_pathNodes.end() - 1, node);
    m_header.SetI32(H::kPathNodeCount, PathNodeCount());
    SetModified();
    return PathNodeCount() - 2;
}

// The box stands above the point and not around it: it is 500 wide, as wide as a path cell, and
// reaches from 500 to 1000 over p.
W8Box CW8LevelOCT::GetPathNodeBodyBox(vl::Vec3 p) {
    W8Box box;
    box.min = {p.x - 250.0f, p.y + 500.0f, p.z - 250.0f};
    box.max = {p.x + 250.0f, p.y + 1000.0f, p.z + 250.0f};
    return box;
}

bool CW8LevelOCT::ImportPathCondition(const std::string& name, const std::vector<std::uint8_t>& block,
                                      const std::wstring& source, std::wstring* error) {
    if (!m_pathConditions.Import(name, block, source, error))
        return false;
    SetModified();
    return true;
}

bool CW8LevelOCT::DeletePathCondition(const std::string& name, std::int32_t frame, std::int32_t node) {
    const bool changed = m_pathConditions.Delete(name, frame, node);
    if (changed)
        SetModified();
    return changed;
}

std::int32_t CW8LevelOCT::CopyPathCondition(const std::string& source, const std::string& name) {
    SetModified();
    return m_pathConditions.Copy(source, name);
}

bool CW8LevelOCT::RenamePathCondition(const std::string& name, const std::string& newName) {
    const bool changed = m_pathConditions.Rename(name, newName);
    if (changed)
        SetModified();
    return changed;
}

std::int32_t CW8LevelOCT::AddPathConditionFrame(const std::string& name, std::int32_t copyFrom) {
    const W8PathConditionFrame* source = m_pathConditions.GetFrame(name, copyFrom);
    // The conditional yields a copy of the source frame, so AddFrame does not work from a
    // reference into the list it is extending. If there is no frame to copy, a default one is
    // added.
    const std::int32_t added = m_pathConditions.AddFrame(name, source ? *source : W8PathConditionFrame{});
    if (added >= 0)
        SetModified();
    return added;
}

std::int32_t CW8LevelOCT::AddPathConditionNode(const std::string& name, std::int32_t frame,
                                               std::int32_t copyFrom) {
    const std::int32_t added = m_pathConditions.AddFrameNode(name, frame, copyFrom);
    if (added >= 0)
        SetModified();
    return added;
}

bool CW8LevelOCT::SetPathConditionFrameValue(const std::string& name, std::int32_t frame,
                                             std::int32_t value) {
    const bool changed = m_pathConditions.SetFrameValue(name, frame, value);
    if (changed)
        SetModified();
    return changed;
}

bool CW8LevelOCT::SetPathConditionNode(const std::string& name, std::int32_t frame, std::int32_t node,
                                       std::int32_t position, std::int32_t state, std::wstring* error) {
    // A refused position keeps the entry's state too.
    const bool a = m_pathConditions.SetNodePosition(name, frame, node, position, error);
    // Only a list end position that was not accepted stops here. With any other position the state
    // is still set, and either change alone is enough for a true result.
    if (!a && W8OctPathConditions::IsListEnd(position))
        return false;
    const bool b = m_pathConditions.SetNodeState(name, frame, node, state);
    if (a || b)
        SetModified();
    return a || b;
}

bool CW8LevelOCT::GetPathNode(std::int32_t i, vl::Vec3& point, std::uint8_t& links) const {
    if (i < 0 || i >= PathNodeCount() - 1)
        return false;
    const W8OctPathNode& node = m_pathNodes[std::size_t(i)];
    point = PathNodeToWorld(node);
    ScalePointToEditUnits(point, kW8KindPathNode);
    // The lift comes after the scaling, so it is half an edit unit whatever the scale of the path
    // nodes.
    point.y += 0.5f;
    // Only an edge node lists its links; an inner node keeps its spacing in the same byte.
    links = (node.U8(PN::kFlags) & PN::kEdgeNode) ? node.U8(PN::kLinks) : PN::kAllLinks;
    return true;
}

// For an index that is not a node the grey default is returned, and position, links and texture
// are left as the caller passed them.
std::array<float, 4> CW8LevelOCT::GetPathNodeMarker(std::int32_t i, vl::Vec3& position, std::uint8_t& links,
                                                    std::string& texture) const {
    std::array<float, 4> colour{0.8f, 0.8f, 0.8f, 1.0f};
    if (!GetPathNode(i, position, links))
        return colour;
    const W8OctPathNode& node = m_pathNodes[std::size_t(i)];
    texture = "glow.tga";
    const std::uint8_t flags = node.U8(PN::kFlags);
    // Use by a condition is tested first, so an edge node that a condition uses is shown red and
    // not green.
    if (flags & PN::kUsedByCondition)
        colour = {0.8f, 0.0f, 0.0f, 1.0f};
    else if (flags & PN::kEdgeNode)
        colour = {0.0f, 0.8f, 0.0f, 1.0f};
    return colour;
}
