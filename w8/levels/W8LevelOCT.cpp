/*
 * Turns the bytes of a location's octree file into separate section members and back into bytes.
 * Parse hands the image to ReadSections, which records how far it got; RepairUnreadSections then
 * gives defaults to what was not reached, and FinishRead derives the path scales and drops the raw
 * image. On a save, CanWrite has Write build the whole file and keeps the result in m_built, from
 * which BuildFileBytes takes it; OnWritten then tells the bit sets that they are on disk. The
 * counts in m_header tie the sections together, so code that resizes a section must change its
 * count too, or Write refuses the file.
 */
#include "w8/levels/W8LevelOCT.h"

#include "app/StringTable.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "w8/geometry/UnitScale.h"

#include <cmath>
#include <limits>

namespace {

namespace H = W8OctHeaderLayout;
namespace PH = W8OctPhysHeadLayout;
namespace PF = W8OctPhysFaceLayout;

// The trailer a repaired file gets: word 3 is -1, these words are floats, all others 0.
void DefaultTrailer(W8OctTrailer& t) {
    namespace T = W8OctTrailerLayout;
    t = {};
    // Each pair is a word number and its value, so {5, -187.5f} puts -187.5 into word 5. The
    // trailer is zeroed first because these words are set on top of it.
    const std::pair<int, float> floats[] = {{5, -187.5f},  {7, 0.05f},   {8, 1.0f},  {12, 1000.0f},
                                            {13, 1500.0f}, {14, 112.5f}, {15, 0.3f}, {16, 1.0f}};
    t.SetI32(T::kDefaults, -1, 3);
    for (auto [word, value] : floats)
        t.SetF32(T::kDefaults, value, word);
}

// Reader steps, in file order; a repair gives defaults to every section whose step was not reached.
enum ReadStep : int {
    // The steps are compared with <, so a new one must stand at its section's place in the file.
    // ReadSections raises its step only once the whole section is in, including a separator that
    // is skipped with it.
    kReadNothing,
    kReadTree,  // octree, grid and leaves
    kReadParts, // legacy array and mesh parts
    kReadSubmeshes,
    kReadMeshBits,
    kReadParticles,
    kReadObjects,
    kReadPaths,
    kReadObjectBits,
    kReadPhysical, // head, points, faces, trailer
};

} // namespace

W8OctPhysFace MakeNewPhysFace() {
    W8OctPhysFace face;
    face.SetI32(PF::kIndex, -1);
    // -1 means that no face lies across the edge. It is the one negative neighbour number that
    // ReadSections accepts.
    for (int e = 0; e < 3; ++e)
        face.SetI32(PF::kNeighbours, -1, e);
    face.SetF32(PF::kFf1, 500.0f);
    return face;
}

// Also run by the constructor, so a new object and a cleared one start alike. The refusal counters
// are left as they are, because they count from the making of the object and callers compare them
// before and after an edit.
void CW8LevelOCT::Clear() {
    CW8LevelBase::Clear();
    m_header = {};
    m_tree.Clear();
    m_grid.clear();
    m_leaves.Clear();
    m_meshParts.clear();
    m_submeshes.clear();
    m_meshBits.Clear();
    m_particleIndex.Clear();
    m_objectIndex.Clear();
    m_pathNodes.clear();
    m_pathConditions.Clear();
    m_objectBits.Clear();
    m_physHead = {};
    m_points.clear();
    m_faces.clear();
    m_trailer = {};
    m_physChanged = false;
    m_cellCount = m_planeCellCount = 0;
    m_fixedPointScale = 0;
    m_pathStep = 0;
    m_needsRebuild = false;
    m_objectMarksLossAccepted = false;
    m_edges.clear();
    m_edgesValid = false;
    // Bytes built from the old content must not be handed to a later save.
    m_built.reset();
}

// Needs m_grid filled and the header's grid size set. A grid of 4 x 3 x 5 cells gives 3 * 5 = 15
// cells for a plane across y and z, and 60 cells in all.
void CW8LevelOCT::SetCellCounts() {
    const std::int64_t ny = m_header.I32(H::kGridCells, 1), nz = m_header.I32(H::kGridCells, 2);
    m_planeCellCount = std::int32_t(ny * nz);
    m_cellCount = std::int32_t(m_grid.size());
}

bool CW8LevelOCT::Parse() {
    // Parse starts from a cleared object; the image is what the base has read.
    ClearKeepingImage();

    // The only fault that makes Parse return false: without a full header there are no counts to
    // read or repair by.
    if (m_image.size() < H::kSize) {
        m_error = vl::FormatW(L"OCT file: the file has %u bytes, fewer than its %u-byte header.",
                              unsigned(m_image.size()), unsigned(H::kSize));
        return false;
    }
    vl::ByteCursor in(m_image.data(), m_image.size(), L"OCT file");
    std::wstring why;
    // Damage found past the header still counts as a successful load. By the time ReadSections
    // returns false its repair has run, so the object is complete with defaults, and
    // m_needsRebuild is what blocks the save in CanWrite.
    if (!ReadSections(in, why)) {
        m_needsRebuild = true;
        m_error = why.empty() ? in.Error() : why;
        // The damaged-file warning, then which file and which section were found damaged.
        AskUser(vl::FormatW(LoadResString(kIdFileCorrupted), L"OCT") + L"\n\n" + m_path + L"\n" + m_error,
                vl::kMbIconWarning);
    } else {
        KeepImageAsRead(); // not those of a damaged file: what could be made of it is built when needed
    }
    // Runs for sound and repaired files alike, and has to come after KeepImageAsRead because it
    // overwrites m_image.
    FinishRead();
    return true;
}

bool CW8LevelOCT::ReadSections(vl::ByteCursor& in, std::wstring& error) {
    int step = kReadNothing;
    // The destructor runs the repair on every way out of this function, so no early return can
    // forget it. It holds step by reference and thus sees the last value reached; after a full
    // read RepairUnreadSections returns at once.
    struct Repair {
        CW8LevelOCT& oct;
        int& step;
        ~Repair() { oct.RepairUnreadSections(step); }
    } repair{*this, step};

    // The result needs no check, as Parse has already refused an image shorter than the header.
    in.ReadBytes(m_header.bytes.data(), H::kSize);
    W8Box cube;
    cube.min = m_header.Vec(H::kCubeMin);
    cube.max = m_header.Vec(H::kCubeMax);
    m_tree.SetRootCountAndBox(m_header.I32(H::kRootMeshCount), cube);

    // Sections 2 to 8, all sized by the header; their total is checked before anything is read.
    const std::int64_t nodes = m_header.I32(H::kNodeCount), leaves = m_header.I32(H::kLeafCount);
    const std::int64_t a = m_header.I32(H::kFaceRefPoolSize), t = m_header.I32(H::kFaceRefTableSize);
    const std::int64_t p = m_header.I32(H::kMeshPartPoolSize), d = m_header.I32(H::kPhysFacePoolSize);
    const std::int64_t nx = m_header.I32(H::kGridCells, 0), ny = m_header.I32(H::kGridCells, 1),
                       nz = m_header.I32(H::kGridCells, 2);
    // The counts are 32-bit values held in 64 bits, so nx * ny cannot overflow, and nz is
    // multiplied in only after nx * ny was found to fit 32 bits. A grid of 50000 x 50000 x 1 gives
    // 2500000000, above 2147483647, and is refused.
    if (nodes < 0 || leaves < 0 || a < 0 || t < 0 || p < 0 || d < 0 || nx < 0 || ny < 0 || nz < 0 ||
        nx * ny > std::numeric_limits<std::int32_t>::max() ||
        nx * ny * nz > std::numeric_limits<std::int32_t>::max()) {
        error = vl::FormatW(
            L"OCT file: the header gives %lli nodes, %lli leaves, pools of %lli, %lli, %lli and %lli "
            L"entries and a grid of %lli x %lli x %lli cells.",
            (long long)nodes, (long long)leaves, (long long)a, (long long)t, (long long)p, (long long)d,
            (long long)nx, (long long)ny, (long long)nz);
        return false;
    }
    const std::int64_t cells = nx * ny * nz;
    // Entries of pools a, t, d and of the grid take 4 bytes, those of pool p take 2. With a = 10,
    // 60 cells, t = 5, d = 25 and p = 7 that is 100 * 4 + 7 * 2 = 414 bytes on top of the nodes
    // and leaf records.
    const std::uint64_t end8 = std::uint64_t(nodes) * W8OctNodeLayout::kSize +
                               std::uint64_t(leaves) * W8OctLeafLayout::kSize +
                               std::uint64_t(a + cells + t + d) * 4 + std::uint64_t(p) * 2;
    if (!in.CheckCount(end8 + 4, 1, L"octree, grid and leaf pools"))
        return false;
    if (!m_tree.Read(in, std::int32_t(nodes), std::int32_t(leaves), error)) {
        m_tree.Clear();
        error = L"OCT file: " + error + L".";
        return false;
    }
    // The arrays point into the image and are taken in file order; the grid lies between the face
    // reference lists and their table, so moving one of these Take calls would misread all that
    // follow.
    W8OctLeafArrays arrays;
    arrays.leafCount = std::int32_t(leaves);
    arrays.records = in.Take(std::size_t(leaves) * W8OctLeafLayout::kSize);
    arrays.a = std::int32_t(a);
    arrays.faceRefLists = in.Take(std::size_t(a) * 4);
    const std::uint8_t* grid = in.Take(std::size_t(cells) * 4);
    arrays.t = std::int32_t(t);
    arrays.faceRefTable = in.Take(std::size_t(t) * 4);
    arrays.p = std::int32_t(p);
    arrays.meshPartLists = in.Take(std::size_t(p) * 2);
    arrays.d = std::int32_t(d);
    arrays.physFaceLists = in.Take(std::size_t(d) * 4);
    std::vector<std::int32_t> cellLeaves(static_cast<std::size_t>(cells));
    for (std::size_t c = 0; c < cellLeaves.size(); ++c) {
        cellLeaves[c] = std::int32_t(vl::LoadU32(grid + 4 * c));
        // Each cell must name an existing leaf, since the number is used as an index later. With 8
        // leaves, 0 to 7 pass and 8 is a fault. The tree is cleared on failure, because nodes
        // without their leaves and grid are of no use.
        if (cellLeaves[c] < 0 || cellLeaves[c] >= leaves) {
            error = vl::FormatW(L"OCT file: grid cell %u holds leaf %i of %lli.", unsigned(c), cellLeaves[c],
                                (long long)leaves);
            m_tree.Clear();
            return false;
        }
    }
    if (!m_leaves.Load(arrays, error)) {
        m_tree.Clear();
        m_leaves.Clear();
        error = L"OCT file: " + error + L".";
        return false;
    }
    // The grid is stored only after the leaves have loaded, so tree, leaves and grid are either
    // all present or all empty.
    m_grid = std::move(cellLeaves);
    SetCellCounts();
    step = kReadTree;

    // The array is stepped over, 2 bytes an entry, and not kept. A negative count is taken as no
    // array.
    const std::int64_t legacy = m_header.I32(H::kLegacyCount);
    if (legacy > 0 && !in.Skip(std::size_t(legacy) * 2))
        return false;
    const std::int32_t parts = m_header.I16(H::kMeshPartCount);
    if (parts < 0)
        return in.Fail(vl::FormatW(L"The OCT header gives %i mesh parts.", parts));
    if (!in.CheckCount(std::uint64_t(parts), W8OctMeshPartLayout::kSize, L"mesh parts"))
        return false;
    m_meshParts.resize(std::size_t(parts));
    for (W8OctMeshPart& part : m_meshParts)
        in.ReadBytes(part.bytes.data(), part.kSize);
    if (!in.Skip(4))
        return false;
    step = kReadParts;

    // There is one more record than there are meshes, and that total must still fit 16 bits: 32766
    // meshes give 32767 records, while 32767 meshes are refused. Root meshes are part of the
    // terrain meshes, so they can never outnumber them.
    const std::int64_t meshes = m_header.I32(H::kMeshCount), roots = m_header.I32(H::kRootMeshCount);
    if (meshes < 0 || roots < 0 || roots > meshes || meshes >= kMax16)
        return in.Fail(vl::FormatW(L"The OCT header gives %lli terrain meshes and %lli root meshes.",
                                   (long long)meshes, (long long)roots));
    if (!in.CheckCount(std::uint64_t(meshes) + 1, W8OctSubmeshLayout::kSize, L"submesh records"))
        return false;
    m_submeshes.resize(std::size_t(meshes) + 1);
    for (W8OctSubmesh& s : m_submeshes)
        in.ReadBytes(s.bytes.data(), s.kSize);
    step = kReadSubmeshes;

    if (!in.CheckCount(4, 1, L"root mesh bits") || !m_meshBits.Read(in, std::int32_t(roots), true))
        return false;
    step = kReadMeshBits;
    if (!in.CheckCount(4, 1, L"particle index") ||
        !m_particleIndex.Load(in, std::int32_t(roots), m_header.I32(H::kParticleCount),
                              m_header.U16(H::kParticleIndexWords)))
        return false;
    step = kReadParticles;
    if (!in.CheckCount(4, 1, L"object index") ||
        !m_objectIndex.Load(in, std::int32_t(roots), m_header.I32(H::kObjectCount),
                            m_header.U16(H::kObjectIndexWords)) ||
        !in.Skip(4))
        return false;
    step = kReadObjects;

    const std::int64_t pathNodes = m_header.I32(H::kPathNodeCount);
    if (pathNodes < 0)
        return in.Fail(vl::FormatW(L"The OCT header gives %lli path nodes.", (long long)pathNodes));
    // The condition tables exist only when there are path nodes. With a count of 0 nothing is read
    // here and the step still counts as reached, so no default node is added.
    if (pathNodes > 0) {
        if (!in.CheckCount(std::uint64_t(pathNodes), W8OctPathNodeLayout::kSize, L"path nodes"))
            return false;
        m_pathNodes.resize(std::size_t(pathNodes));
        for (W8OctPathNode& n : m_pathNodes)
            in.ReadBytes(n.bytes.data(), n.kSize);
        // The head is measured first, so that the size of the tables can be checked against the
        // file before Load reads them.
        std::uint64_t tables = 0;
        if (!in.CheckCount(W8OctPathConditionLayout::kHeadSize, 1, L"path-condition head") ||
            !W8OctPathConditions::MeasureTables(in, tables)) {
            m_pathNodes.clear();
            return false;
        }
        if (!in.CheckCount(tables + 4, 1, L"path-condition tables") || !m_pathConditions.Load(in)) {
            m_pathNodes.clear();
            m_pathConditions.Clear();
            return false;
        }
    }
    step = kReadPaths;

    if (!in.CheckCount(4, 1, L"object bits") ||
        !m_objectBits.Read(in, m_header.I32(H::kObjectCount), m_header.U8(H::kObjectBitsPresent) != 0) ||
        !in.Skip(4))
        return false;
    step = kReadObjectBits;

    // Head, points and faces are read into locals and moved to the members only after every face
    // has passed, so a fault halfway leaves no partial physical data behind.
    W8OctPhysHead head;
    if (!in.ReadBytes(head.bytes.data(), head.kSize))
        return false;
    const std::int64_t points = head.I32(PH::kPointCount), faces = head.I32(PH::kFaceCount);
    const std::int64_t walkable = head.I32(PH::kWalkableCount), other = head.I32(PH::kOtherCount);
    // The two face counts must add up to the total: 10 faces with 7 walkable need exactly 3
    // others.
    if (points < 0 || faces < 0 || walkable < 0 || walkable > faces || other != faces - walkable)
        return in.Fail(vl::FormatW(L"The physical head gives %lli points and %lli faces (%lli walkable, %lli "
                                   L"others).",
                                   (long long)points, (long long)faces, (long long)walkable,
                                   (long long)other));
    // A point is three 4-byte floats, hence 12. The separator after the trailer is not asked for,
    // so a file that ends right behind its trailer still loads.
    if (!in.CheckCount(std::uint64_t(points) * 12 + std::uint64_t(faces) * PF::kSize +
                           W8OctTrailerLayout::kSize,
                       1, L"physical points, faces and trailer"))
        return false;
    std::vector<vl::Vec3> pointList(static_cast<std::size_t>(points));
    for (vl::Vec3& v : pointList)
        in.ReadF32(v.x), in.ReadF32(v.y), in.ReadF32(v.z);
    std::vector<W8OctPhysFace> faceList(static_cast<std::size_t>(faces));
    for (std::size_t f = 0; f < faceList.size(); ++f) {
        in.ReadBytes(faceList[f].bytes.data(), PF::kSize);
        for (int e = 0; e < 3; ++e) {
            const std::int64_t pt = faceList[f].I32(PF::kPoints, e), nb = faceList[f].I32(PF::kNeighbours, e);
            // Corner numbers must lie in 0 to points - 1, and neighbours in -1 to faces - 1, as
            // both serve as indexes into these lists.
            if (pt < 0 || pt >= points || nb < -1 || nb >= faces)
                return in.Fail(vl::FormatW(
                    L"Physical face %u names point %lli of %lli and neighbour %lli of %lli.", unsigned(f),
                    (long long)pt, (long long)points, (long long)nb, (long long)faces));
        }
    }
    in.ReadBytes(m_trailer.bytes.data(), m_trailer.kSize);
    m_physHead = head;
    m_points = std::move(pointList);
    m_faces = std::move(faceList);
    step = kReadPhysical;
    return true;
}

// Works on the step last completed: each block below applies when its section comes after that
// step, so one early fault triggers all of them. Header counts are changed together with the
// sections, because Write compares the two. Tree, leaves and grid get no defaults here; they stay
// as ReadSections left them.
void CW8LevelOCT::RepairUnreadSections(int step) {
    if (step >= kReadPhysical)
        return;
    if (step < kReadParts) {
        m_meshParts.clear();
        m_header.SetI16(H::kMeshPartCount, 0);
        m_header.SetI16(H::kPartTotal, 1);
    }
    if (step < kReadSubmeshes) {
        // One plain root mesh is the default. It needs two submesh records, one more than the mesh
        // count, and the tree's root count has to follow the header while its box stays.
        m_header.SetI32(H::kRootMeshCount, 1);
        m_header.SetI32(H::kMeshCount, 1);
        m_header.SetI32(H::kFlag0MeshCount, 0);
        m_header.SetI32(H::kPlainMeshCount, 1);
        m_submeshes.assign(2, W8OctSubmesh{});
        m_tree.SetRootCountAndBox(1, m_tree.RootBox());
    }
    if (step < kReadMeshBits) {
        m_meshBits.Clear();
        m_meshBits.Insert(0, false);
    }
    // A count no index can hold (entity numbers are 16-bit) is damage too: it becomes 0.
    auto entities = [&](const RecordField& f) {
        // A negative count, or one above kMaxEntities, becomes 0; a valid count is kept, so
        // entities whose index was lost still get an entry.
        const std::int32_t n = m_header.I32(f);
        return n >= 0 && n <= W8OctEntityIndex::kMaxEntities ? n : 0;
    };
    const std::int32_t objects = entities(H::kObjectCount), particles = entities(H::kParticleCount);
    if (step < kReadObjectBits && m_header.U8(H::kObjectBitsPresent) != 0) {
        m_objectBits.Clear();
        m_objectBits.Resize(objects);
    }
    // Builds an index with one mesh set and an entry without meshes for each entity. The header's
    // word count must match the new data, and the change mark is cleared last because the
    // insertions are not edits by the user.
    auto defaultIndex = [&](W8OctEntityIndex& index, std::int32_t entities, const RecordField& words) {
        index.Clear();
        index.InsertMeshSet(0);
        for (std::int32_t e = 0; e < entities; ++e)
            index.InsertEntity(e, {});
        m_header.SetI16(words, index.GetDataWordCount());
        index.ClearChanged();
    };
    if (step < kReadObjects) {
        m_header.SetI32(H::kObjectCount, objects);
        defaultIndex(m_objectIndex, objects, H::kObjectIndexWords);
    }
    if (step < kReadParticles) {
        m_header.SetI32(H::kParticleCount, particles);
        defaultIndex(m_particleIndex, particles, H::kParticleIndexWords);
    }
    if (step < kReadPaths) {
        // The count is set to 1 along with the single default node, whatever the file claimed, and
        // conditions read for other nodes are dropped.
        m_header.SetI32(H::kPathNodeCount, 1);
        m_pathNodes.assign(1, W8OctPathNode{});
        m_pathNodes[0].SetU8(W8OctPathNodeLayout::kFlags, 1);
        m_pathConditions.Clear();
    }
    // Reached whenever the physical section was not fully read, so these defaults need no step
    // test of their own.
    m_header.SetI32(H::kPhysFaceCount, 0);
    m_physHead = {};
    m_physHead.SetI32(PH::kKept0, 1);
    m_physHead.SetI32(PH::kKept64, 1);
    m_points.clear();
    m_faces.clear();
    DefaultTrailer(m_trailer);
}

// A cube of size 1024 gives 65536 / 1024 = 64 height units per level unit, and a path unit scale
// of 1.5 then makes a step of 96. Fractions are cut off. The range test comes before the cast
// because converting an infinite, negative or too large float to 16 bits is undefined; such a step
// becomes 0, as with a cube size of 0.
void CW8LevelOCT::RefreshPathScales() {
    const float cube = m_header.F32(H::kCubeSize);
    m_fixedPointScale = 65536.0f / cube;
    const float step = m_fixedPointScale * GetEntityUnitScale(kW8KindPathNode);
    m_pathStep = std::isfinite(step) && step >= 0 && step < 65536.0f ? std::uint16_t(step) : 0;
}

void CW8LevelOCT::FinishRead() {
    RefreshPathScales();
    // The sections hold the data from here on and saving builds its bytes from them, so the image
    // is cut to one placeholder byte instead of being left empty.
    m_image.assign(1, 0);
    m_edgesValid = false;
}

// Recomputed counts and sizes go into copies of the header and the physical head, so writing
// leaves the object's own sections as they were. On failure bytes keeps its old content, since it
// is assigned only at the end.
bool CW8LevelOCT::Write(std::vector<std::uint8_t>& bytes, std::wstring& error, bool& repacked) const {
    W8OctHeader header = m_header;
    header.SetI16(H::kPartTotal, m_tree.CountNumberedNodes(m_header.I16(H::kMeshPartCount)));
    header.SetI32(H::kNodeCount, m_tree.NodeCount());
    W8OctPhysHead head = m_physHead;
    // The bounds that were read stay when the physical data is unchanged, and also when no points
    // are left, as an empty list gives no box.
    if (m_physChanged && !m_points.empty()) {
        W8Box box;
        box.FromPoints(m_points.data(), m_points.data() + m_points.size(), sizeof(vl::Vec3));
        head.SetVec(PH::kBounds, box.min, 0);
        head.SetVec(PH::kBounds, box.max, 1);
    }
    const std::int32_t particles = m_header.I32(H::kParticleCount), objects = m_header.I32(H::kObjectCount);
    const std::int32_t roots = m_header.I32(H::kRootMeshCount);
    // A mismatch would make the reader look for later sections at wrong offsets, so nothing is
    // written. For example, 12 terrain meshes require 13 submesh records, and a 4 x 3 x 5 grid
    // requires 60 cells.
    if (particles != m_particleIndex.EntityCount() || objects != m_objectIndex.EntityCount() ||
        std::int64_t(m_pathNodes.size()) != std::max(m_header.I32(H::kPathNodeCount), 0) ||
        std::int64_t(m_submeshes.size()) != std::int64_t(m_header.I32(H::kMeshCount)) + 1 ||
        std::int64_t(m_meshParts.size()) != m_header.I16(H::kMeshPartCount) ||
        std::int64_t(m_grid.size()) != std::int64_t(m_header.I32(H::kGridCells, 0)) *
                                           m_header.I32(H::kGridCells, 1) * m_header.I32(H::kGridCells, 2) ||
        m_tree.LeafCount() != m_leaves.LeafCount() || m_tree.NodeCount() < 2) {
        error = L"The octree file's sections do not agree with its header; it is not written.";
        return false;
    }
    header.SetI16(H::kParticleIndexWords, m_particleIndex.GetDataWordCount());
    header.SetI16(H::kObjectIndexWords, m_objectIndex.GetDataWordCount());
    header.SetI32(H::kLeafCount, m_tree.LeafCount());
    // The leaf lists are packed anew, so the pool sizes are known only now. They must enter the
    // header before it is written, because ReadSections sizes these sections by it alone.
    const W8OctLeafPools pools = m_leaves.BuildPools();
    header.SetI32(H::kFaceRefPoolSize, std::int32_t(pools.faceRefLists.size()));
    header.SetI32(H::kFaceRefTableSize, std::int32_t(pools.faceRefTable.size()));
    header.SetI32(H::kPhysFacePoolSize, std::int32_t(pools.physFaceLists.size()));
    header.SetI32(H::kMeshPartPoolSize, std::int32_t(pools.meshPartLists.size()));
    // The legacy array is not kept, so the count says there is none and the file reads back aligned.
    header.SetI32(H::kLegacyCount, 0);
    header.SetI32(H::kPhysFaceCount, std::int32_t(m_faces.size()));
    head.SetI32(PH::kFaceCount, std::int32_t(m_faces.size()));
    head.SetI32(PH::kPointCount, std::int32_t(m_points.size()));

    vl::ByteWriter w;
    // Every separator is written as the header's own value, whatever the file read held there.
    const std::uint32_t separator = vl::LoadU32(m_header.At(H::kSeparator, 0));
    // Signed numbers go out with their bits unchanged, so -1 is written as 0xFFFFFFFF and reads
    // back as -1.
    auto i32s = [&](const auto& values) {
        for (auto v : values)
            w.U32(std::uint32_t(v));
    };
    // From here on the order is that of ReadSections and must change only together with it: the
    // sections carry no tags, and their places follow from the header's counts.
    w.Bytes(header.bytes.data(), header.kSize);
    m_tree.Write(w);
    w.Bytes(pools.records);
    i32s(pools.faceRefLists);
    i32s(m_grid);
    i32s(pools.faceRefTable);
    for (std::int16_t v : pools.meshPartLists)
        w.U16(std::uint16_t(v));
    i32s(pools.physFaceLists);
    for (const W8OctMeshPart& part : m_meshParts)
        w.Bytes(part.bytes.data(), part.kSize);
    w.U32(separator);
    for (const W8OctSubmesh& s : m_submeshes)
        w.Bytes(s.bytes.data(), s.kSize);
    if (!m_meshBits.Write(w, roots, error, repacked))
        return false;
    if (particles > 0)
        m_particleIndex.Write(w, roots);
    if (objects > 0)
        m_objectIndex.Write(w, roots);
    w.U32(separator);
    for (const W8OctPathNode& n : m_pathNodes)
        w.Bytes(n.bytes.data(), n.kSize);
    // ReadSections looks for the tables only when there are path nodes, so writing them without
    // any would shift everything behind them.
    if (!m_pathNodes.empty())
        m_pathConditions.Write(w);
    // The header's flag decides whether the set is in the file, and the reader is given the same
    // flag. An absent set takes no bytes.
    if (m_header.U8(H::kObjectBitsPresent) != 0 && !m_objectBits.Write(w, objects, error, repacked))
        return false;
    w.U32(separator);
    w.Bytes(head.bytes.data(), head.kSize);
    for (const vl::Vec3& p : m_points)
        w.F32(p.x), w.F32(p.y), w.F32(p.z);
    for (const W8OctPhysFace& f : m_faces)
        w.Bytes(f.bytes.data(), f.kSize);
    w.Bytes(m_trailer.bytes.data(), m_trailer.kSize);
    w.U32(separator);
    bytes = w.Take();
    return true;
}

bool CW8LevelOCT::CanWrite(std::wstring& error) const {
    // Drops bytes left from an earlier check whose save did not take them, so that a later edit
    // cannot be saved in its old state.
    m_built.reset();
    if (m_needsRebuild) {
        error = vl::FormatW(
            L"'%s' was damaged and has been read with defaults; it is not saved before 'Build' -> "
            L"'Rebuild OCTree' has been run.",
            m_path.c_str());
        return false;
    }
    // The whole file is built as the test, since some faults show only while the bit sets are
    // being packed. Keeping the bytes spares the save a second build and makes sure that it writes
    // exactly what was checked.
    std::vector<std::uint8_t> bytes;
    bool repacked = false;
    if (!Write(bytes, error, repacked)) {
        error = vl::FormatW(L"'%s': %s", m_path.c_str(), error.c_str());
        return false;
    }
    // This only informs the user; the save goes on.
    if (repacked)
        AskUser(vl::FormatW(L"'%s': the game packs the bit sets of this file with a coder of its own. "
                            L"The editor has written the changed sets in its own packing, which the "
                            L"game may not read.",
                            m_path.c_str()),
                vl::kMbIconWarning);
    m_built = std::move(bytes);
    return true;
}

void CW8LevelOCT::OnWritten() {
    // The sets are on disk as written: a set repacked now is in the editor's packing from here on, so the
    // warning about the game's packing is not repeated at the next save.
    m_meshBits.OnWritten();
    m_objectBits.OnWritten();
}

std::vector<std::uint8_t> CW8LevelOCT::BuildFileBytes() const {
    if (m_built) {
        std::vector<std::uint8_t> bytes = std::move(*m_built);
        // Moving the vector out leaves the optional set but with an empty vector, so without this
        // reset the next call would return no bytes at all. The stored bytes thus serve one call,
        // and the next one builds the file again.
        m_built.reset();
        return bytes;
    }
    // Used when no checked bytes are waiting. If Write refuses, the result is empty and the reason
    // is not passed on; a caller that needs it has to ask CanWrite first.
    std::vector<std::uint8_t> bytes;
    std::wstring why;
    bool repacked = false;
    Write(bytes, why, repacked);
    return bytes;
}
