#pragma once
// The ".oct" file of a Durereda 8 location: its spatial database. A 249-byte header (W8OctHeaderLayout)
// and then, in this order: the octree nodes, the leaf records, pool A, the grid (nx ny nz int32 leaf
// numbers), table T, pool P, pool D, the legacy int16 array (only when header 138 is above 0; read past),
// the mesh parts, a separator, the submesh records, packed bit set 1 (root meshes), the particle index and
// the object index, a separator, the path node records, the path-condition tables (only with path
// nodes), packed bit set 2 (objects), a separator, the physical head, points and faces, the 68-byte
// trailer and a last separator. Every separator is written as the header's value at offset 245; bytes
// after the last one are ignored.
//
// Reading checks every count, offset and size against the file in 64 bits. A file shorter than its
// header is refused. A file that ends early, or whose sections do not hold together, loads with what was
// read before the fault and defaults for the rest, after the warning that asks for "Rebuild OCTree"; such
// an object refuses to be saved until its grid was rebuilt, so the damaged original is never replaced by
// defaults. Writing recomputes the part total, the node count, the pool sizes and the index word counts,
// writes no legacy array and header 138 as 0, and refreshes the physical bounds when the points changed.

#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/W8LevelBase.h"
#include "w8/levels/W8OctEntityIndex.h"
#include "w8/levels/W8OctLayouts.h"
#include "w8/levels/W8OctLeafStore.h"
#include "w8/levels/W8OctPackedBits.h"
#include "w8/levels/W8OctPathConditions.h"
#include "w8/levels/W8OctTree.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CW8LevelPVL;
class W8LocationTrigger;
struct W8ProgressCallbacks;

// Where the pathfinding generator looks for the physical faces a box or a link may touch: in the leaves
// the box overlaps, or (to check the leaves against) among all faces.
enum class W8PathFaceSearch { Leaves, AllFaces };

class CW8LevelOCT : public CW8LevelBase {
public:
    static constexpr std::int32_t kMax16 = 32767;
    // The most terrain meshes the file holds: their records are counted and numbered in 16 bits.
    static constexpr std::int32_t kMaxTerrainMeshes = kMax16 - 1;
    // The most faces one terrain mesh may have: the leaves number them in 16 bits.
    static constexpr std::int32_t kMaxMeshFaces = W8OctLeafStore::kMaxRefIndex + 1;
    static constexpr unsigned kIdFileCorrupted = 1121;
    static constexpr unsigned kIdCheckingPhysFaces = 1261;

    CW8LevelOCT() { Clear(); }

    int GetKind() const override { return kW8LevelOct; }
    const wchar_t* GetExtension() const override { return L".oct"; }
    void Clear() override;
    std::vector<std::uint8_t> BuildFileBytes() const override;
    // The whole file; false, with the reason, when a section cannot be written (the save then fails and
    // the old file stays). repacked is set when a bit set read in another packing is written in ours.
    bool Write(std::vector<std::uint8_t>& out, std::wstring& error, bool& repacked) const;
    // Whether the last read had to repair the file; cleared by RebuildGrid.
    bool NeedsRebuild() const { return m_needsRebuild; }

    // ---- sections ----
    const W8OctHeader& Header() const { return m_header; }
    const W8OctTree& Tree() const { return m_tree; }
    const std::vector<std::int32_t>& Grid() const { return m_grid; }
    const W8OctLeafStore& Leaves() const { return m_leaves; }
    const std::vector<W8OctSubmesh>& Submeshes() const { return m_submeshes; }
    W8OctPackedBits& MeshBits() { return m_meshBits; }
    const W8OctPackedBits& MeshBits() const { return m_meshBits; }
    W8OctPackedBits& ObjectBits() { return m_objectBits; }
    const W8OctPackedBits& ObjectBits() const { return m_objectBits; }
    W8OctEntityIndex& ParticleIndex() { return m_particleIndex; }
    W8OctEntityIndex& ObjectIndex() { return m_objectIndex; }
    const W8OctEntityIndex& ParticleIndex() const { return m_particleIndex; }
    const W8OctEntityIndex& ObjectIndex() const { return m_objectIndex; }
    const std::vector<W8OctPathNode>& PathNodes() const { return m_pathNodes; }
    W8OctPathConditions& PathConditions() { return m_pathConditions; }
    const W8OctPhysHead& PhysHead() const { return m_physHead; }
    const std::vector<vl::Vec3>& PhysPoints() const { return m_points; }
    const W8OctTrailer& Trailer() const { return m_trailer; }
    float GetFixedPointScale() const { return m_fixedPointScale; }
    std::uint16_t GetPathStep() const { return m_pathStep; }
    bool IsPhysDataChanged() const { return m_physChanged; }
    std::int32_t RootMeshCount() const { return m_header.I32(W8OctHeaderLayout::kRootMeshCount); }
    std::int32_t TerrainMeshCount() const { return m_header.I32(W8OctHeaderLayout::kMeshCount); }

    // ---- grid, cells and mesh parts ----
    bool RebuildGrid(const W8Box& levelBox);
    void CellIndexToXYZ(std::int32_t position, std::int32_t& i, std::int32_t& j, std::int32_t& k) const;
    W8Box GetCellBox(std::int32_t i, std::int32_t j, std::int32_t k) const;
    // The level's box as the world box layer shows it, in the edit units of terrain.
    W8Box GetWorldBox() const;
    W8Box GetCellBoxByIndex(std::int32_t position) const;
    // Cells whose boxes a convex polygon touches; cells without a leaf get one.
    void CollectPolygonCells(const vl::Vec3* points, std::size_t pointCount, const vl::Plane* planes,
                             std::size_t planeCount, const std::uint16_t (*edges)[2], std::size_t edgeCount,
                             std::set<std::int32_t>& outCells);
    void CollectLeavesInBox(const W8Box& box, std::set<std::int32_t>& outLeaves) const;
    // The leaf of a cell, created when missing; 0 when the octree cannot grow.
    std::int32_t EnsureCellLeaf(std::int32_t position);
    // Leaves for many cells at once, with the same result as EnsureCellLeaf on each in turn.
    bool EnsureCellLeaves(const std::set<std::int32_t>& cells);
    // Cells that were to get a leaf but found the octree at its last node index, counted since the object
    // was made: an edit that raises it left cells without the leaves it needed.
    std::int64_t CellsRefusedLeaves() const { return m_cellsRefusedLeaves; }
    // Terrain meshes refused because the file holds kMaxTerrainMeshes already (or its 16-bit root numbers
    // are used up), counted since the object was made: an edit that raises it could not add a mesh.
    std::int64_t MeshesRefused() const { return m_meshesRefused; }
    // Terrain meshes refused because they hold more faces than the 16-bit face numbers of the leaves'
    // references reach (kMaxMeshFaces), counted since the object was made.
    std::int64_t MeshFacesRefused() const { return m_meshFacesRefused; }
    // Mesh parts refused because the file's 16-bit part numbers are used up, counted since the object was
    // made.
    std::int64_t MeshPartsRefused() const { return m_meshPartsRefused; }
    // The refusal counts together, taken before an edit; LimitReachedSince names the limit whose count
    // rose since (the first of them when more did, kNone when none did).
    struct Refusals {
        std::int64_t cells = 0, meshes = 0, faces = 0, parts = 0;
    };
    enum class Limit { kNone, kNodes, kTerrainMeshes, kMeshFaces, kMeshParts };
    Refusals CountRefusals() const {
        return {m_cellsRefusedLeaves, m_meshesRefused, m_meshFacesRefused, m_meshPartsRefused};
    }
    Limit LimitReachedSince(const Refusals& before) const;
    // False, counted in MeshesRefused, when the file cannot hold count terrain meshes.
    bool CheckTerrainMeshCount(std::int64_t count);
    // Puts back a copy of this file taken before an edit that was refused; the counts of refused cells
    // and meshes stay as the edit left them.
    void RestoreFrom(const CW8LevelOCT& copy);
    void CollectMeshCells(const W8LevelMesh& mesh, std::set<std::int32_t>& outCells);
    void CellsToLeaves(const std::set<std::int32_t>& cells, std::set<std::int32_t>& outLeaves) const;
    void FindCellsOfLeaf(std::int32_t leaf, std::vector<std::int32_t>& outCells) const;
    // Registers every face of terrain mesh m in the leaves of the cells it touches (leaves for new cells
    // are made in one batch first). False, with nothing changed, when a face or the octree outgrows the
    // file's 16-bit fields (a mesh of more than kMaxMeshFaces faces is counted in MeshFacesRefused).
    bool RegisterMeshFaces(std::int32_t m, const W8LevelMesh& mesh);
    const std::vector<W8OctMeshPart>& GetMeshParts() const { return m_meshParts; }
    const W8OctMeshPart* GetMeshPart(std::int32_t i) const;
    bool AddMeshParts(std::int32_t root, const std::vector<std::int32_t>& nodes, CW8LevelPVL& pvl);
    bool DeleteMeshPart(std::int32_t i);
    void LinkRootNode(std::int32_t root);
    std::vector<W8Box> GetNodeBoxesAtDepth(int depth) const { return m_tree.CollectNodeBoxes(depth); }
    void CollectNodesOfLeaves(const std::set<std::int32_t>& leaves,
                              std::vector<std::int32_t>& outNodes) const;
    void AttachMeshNodes(std::int32_t root, std::vector<std::int32_t>& nodes);
    void ClearTerrainLinks();
    // Registers a PVL's whole terrain as a fresh grid does it: grid rebuilt around the terrain, every mesh's
    // faces registered, each root mesh given the depth-6 nodes of its chain's leaves as mesh parts, and the
    // mesh bit set taken from the root meshes' material kinds. False, with the file as it was, when the
    // terrain does not fit the grid or the octree.
    bool RebuildFromTerrain(CW8LevelPVL& pvl);
    // Bit set 1 from the material kinds of the PVL's root meshes (a bit is set for kinds other than 0).
    void RebuildMeshBits(const CW8LevelPVL& pvl);
    // Called before set 1 changes, while the PVL's root meshes still match this file's: bits still in
    // the game's packing, which cannot be read here, are rebuilt from the meshes so that the change keeps
    // them.
    void PrepareMeshBitsChange(const CW8LevelPVL& pvl);

    // ---- terrain mesh records ----
    // False, with nothing changed, when the records cannot take one more mesh.
    bool OnMeshInserted(std::int32_t m, const W8LevelMesh& mesh, bool isRoot);
    void OnMeshDeleted(std::int32_t m, const W8LevelMesh& mesh, std::int32_t root);
    void OnMeshFacesRemoved(std::int32_t m, const std::vector<std::int32_t>& faces, const CW8LevelPVL& pvl);
    void OnMeshFacesAdded(std::int32_t m, std::int32_t n, const CW8LevelPVL& pvl);
    void OnMeshFlagsChanged(std::int32_t oldFlags, std::int32_t newFlags);
    // Mesh m moves from behind oldPrevious to behind newPrevious (below m); roots are taken from the PVL
    // before it changes its own links.
    void OnMeshRelinked(std::int32_t m, const W8LevelMesh& mesh, std::int32_t oldPrevious,
                        std::int32_t newPrevious, const CW8LevelPVL& pvl);
    // First fault of the submesh records as text; empty when they are sound.
    std::wstring FindSubmeshFault() const;

    // ---- entity indexes and object bits ----
    bool OnObjectInserted(std::int32_t combined, const std::vector<std::int32_t>& meshes, bool hidden);
    std::int32_t OnObjectDeleted(std::int32_t combined, const std::string& name);
    bool OnParticleInserted(std::int32_t index, const std::vector<std::int32_t>& meshes);
    // The same for an entity the PVL holds already (kind 16 halo or 17 dynamic object; 20 particle
    // system), placed in the meshes its boxes reach.
    bool OnObjectInserted(int kind, std::int32_t index, bool hidden, const CW8LevelPVL& pvl);
    bool OnParticleInserted(std::int32_t index, const CW8LevelPVL& pvl);
    void OnParticleDeleted(std::int32_t index);
    bool SetObjectHidden(std::int32_t combined, bool hidden);
    // The root meshes whose leaves an entity's boxes reach (kind 16 halo, 17 dynamic object, 20 particle
    // system; index within its PVL list), ascending.
    void CollectEntityMeshes(int kind, std::int32_t index, std::vector<std::int32_t>& outMeshes,
                             const CW8LevelPVL& pvl) const;
    bool UpdateObjectEntry(int kind, std::int32_t index, const std::string* oldName,
                           const std::string* newName, bool hidden, bool doMeshes, bool doBit,
                           const CW8LevelPVL& pvl);
    bool UpdateParticleEntry(std::int32_t index, const CW8LevelPVL& pvl);
    // Every object and particle system placed anew in the indexes; the number of stale object entries.
    std::int32_t RebuildEntityIndexes(const CW8LevelPVL& pvl);
    bool IsObjectHidden(std::int32_t combined) const { return m_objectBits.Test(combined); }
    // Set 2 cannot be rebuilt from other data. While it holds the game's packing, which cannot be read
    // here, any change of it clears the marks it holds: the text says which (empty when a change loses
    // nothing). ConfirmObjectMarksLoss asks the user with it (OK goes on, Cancel refuses) and is true when
    // set 2 may change; the answer OK holds until the file is read again.
    std::wstring ObjectMarksLostByChange() const;
    bool ConfirmObjectMarksLoss();

    // ---- physical faces ----
    std::int32_t PhysFaceCount() const { return std::int32_t(m_faces.size()); }
    const std::vector<W8OctPhysFace>& GetPhysFaces() const { return m_faces; }
    void AppendPhysFaces(const W8OctPhysFace* first, const W8OctPhysFace* last,
                         std::vector<std::int32_t>* outIndices);
    void DeletePhysFaces(const std::vector<std::int32_t>& indices, std::vector<W8OctPhysFace>* outFaces);
    std::int32_t SetPhysFace(std::int32_t i, const W8OctPhysFace& face);
    void SwapPhysFaces(std::int32_t i, std::int32_t j);
    // Between these two, SwapPhysFaces (and SetPhysFace, which swaps a face whose walkable flag changes)
    // only swaps the two faces; the neighbour links and the leaves' face numbers, which a swap renumbers in
    // a pass over all faces and leaves, are renumbered once by EndFaceSwaps, as the swaps one by one would
    // have left them. The faces' count must not change in between, and links and leaves are not to be read.
    void BeginFaceSwaps();
    void EndFaceSwaps();
    void ReversePhysFaces(const std::vector<std::int32_t>& indices);
    void LinkNeighbours(std::int32_t i);
    void RestoreNeighbourLinks(const W8OctPhysFace& face);
    void ComputeFacePlane(std::int32_t i);
    void ComputeFaceSlope(std::int32_t i);
    bool ClassifyFaceFacing(std::int32_t i);
    bool RegisterPhysFace(std::int32_t i);
    bool IsFaceOutsideWorld(std::int32_t i) const;
    // Enters every face in the leaves of the cells it touches and refreshes its facing flags. False, with
    // nothing changed and the counts 0, when the octree cannot take the leaves of all those cells.
    bool CheckPhysFaces(std::int32_t& outside, std::int32_t& newLeaves, std::int32_t& inconsistencies,
                        std::int32_t& facingFixes, const W8ProgressCallbacks* progress);
    // The faces whose leaves in the grid as it stands are not the leaves of the cells their triangles
    // touch (missing from one, listed in one they do not reach, or touching a cell without a leaf).
    // Changes nothing; a grid rebuild forgets what it would find, so ask before one.
    std::int32_t CountMisregisteredPhysFaces();
    void ClearPhysicalData();
    W8Box GetFaceBox(std::int32_t i) const;
    std::int32_t FindFaceByPoints(std::int32_t a, std::int32_t b, std::int32_t c) const;
    std::int32_t FindFaceByPositions(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2) const;
    // Every face, trigger planes left out, whose corners lie on a triangle's corners (in its winding,
    // from any corner), whichever points carry them; the faces of each triangle in turn.
    void FindFacesByTriangles(const std::vector<std::array<vl::Vec3, 3>>& triangles,
                              std::vector<std::int32_t>& outFaces) const;
    void SelectFaceSiblings(std::vector<std::int32_t>& indices) const;
    void CollectFacePoints(const std::vector<std::int32_t>& faces,
                           std::vector<std::int32_t>& outPoints) const;
    void CollectFacesOfPoints(const std::vector<std::int32_t>& points,
                              std::vector<std::int32_t>& outFaces) const;
    // The planes, slopes, facing flags and leaves of the faces on the points, after the points moved. False,
    // with the faces and the octree as they were (the points stay where they were put), when the octree
    // cannot take the leaves the faces now need.
    bool RefreshFacesOfPoints(const std::vector<std::int32_t>& points, std::vector<std::int32_t>& outFaces);

    // ---- physical points ----
    std::int32_t FindPhysPoint(vl::Vec3 position) const;
    // Every point at the position (points of a file may share a place), ascending.
    void FindPhysPoints(vl::Vec3 position, std::vector<std::int32_t>& out) const;
    std::int32_t AddPhysPoint(vl::Vec3 position, bool reuse);
    void SetPhysPoint(std::int32_t i, vl::Vec3 position);
    void ReservePendingPoints(std::int32_t n);
    std::int32_t AddPendingPoint(vl::Vec3 position, bool reuse);
    void CommitPendingPoints();
    std::int32_t RemoveUnusedPoints();
    void MovePhysPoints(const std::vector<std::int32_t>& indices, vl::Vec3 offset);
    void RotatePhysPoints(const std::vector<std::int32_t>& indices, vl::Vec3 centre, vl::Vec3 axis,
                          float angle);
    void ScalePhysPoints(const std::vector<std::int32_t>& indices, vl::Vec3 origin, vl::Vec3 targetSize);
    W8Box GetPointsBox(const std::vector<std::int32_t>& indices) const;

    // ---- trigger-plane faces and the display ----
    void AddPlanarTriggerFaces(const W8LocationTrigger& trigger, std::int32_t owner);
    // Moves the two faces of a planar trigger to its plane. False when the trigger has no plane or no
    // faces, and when the octree cannot take the leaves the moved faces need (CellsRefusedLeaves then
    // rises, and the points, the faces and the octree stay as they were).
    bool UpdatePlanarTriggerFaces(const W8LocationTrigger& trigger, std::int32_t owner);
    void RemoveEntityFaces(std::int32_t owner, std::vector<W8OctPhysFace>* outFaces);
    void InsertPhysFace(const W8OctPhysFace* pair);
    void FindTriggerFacePair(std::int32_t owner, std::int32_t& first, std::int32_t& second) const;
    void CopyTriggerFaces(std::int32_t owner, std::vector<W8OctPhysFace>& outFaces) const;
    void BuildPhysFacesMesh(W8RenderMesh& mesh, std::vector<W8Material>& materials) const;
    void BuildWorldBoxMesh(W8RenderMesh& mesh, std::vector<W8Material>& materials) const;

    // ---- path nodes ----
    std::int32_t PathNodeCount() const { return std::int32_t(m_pathNodes.size()); }
    vl::Vec3 PathNodeToWorld(const W8OctPathNode& node) const;
    W8OctPathNode WorldToPathNode(vl::Vec3 point) const;
    bool SetPathNode(std::int32_t i, const W8OctPathNode& node);
    bool DeletePathNode(std::int32_t i);
    std::int32_t AddPathNode(const W8OctPathNode& node);
    vl::Vec3 GetPathGridOrigin() const { return ExpandedBox().min; }
    static W8Box GetPathNodeBodyBox(vl::Vec3 point);
    // Path node i as the 3D view draws it: its point in edit units, half a unit above the ground, and its
    // links as bits in W8OctPathNodeLayout::kLinkSteps order. False for an index outside the nodes.
    bool GetPathNode(std::int32_t i, vl::Vec3& point, std::uint8_t& links) const;
    // The path conditions through the file: each change marks it modified.
    bool ExportPathCondition(const std::string& name, std::vector<std::uint8_t>& block) const {
        return m_pathConditions.Export(name, block);
    }
    // Refused blocks (see W8OctPathConditions::Import) change nothing, the file stays unmodified.
    bool ImportPathCondition(const std::string& name, const std::vector<std::uint8_t>& block,
                             const std::wstring& source = {}, std::wstring* error = nullptr);
    bool DeletePathCondition(const std::string& name, std::int32_t frame, std::int32_t node);
    std::int32_t CopyPathCondition(const std::string& source, const std::string& name);
    bool RenamePathCondition(const std::string& name, const std::string& newName);
    bool HasPathCondition(const std::string& name) const { return m_pathConditions.Find(name) >= 0; }
    std::int32_t AddPathConditionFrame(const std::string& name, std::int32_t copyFrom);
    std::int32_t AddPathConditionNode(const std::string& name, std::int32_t frame, std::int32_t copyFrom);
    bool SetPathConditionFrameValue(const std::string& name, std::int32_t frame, std::int32_t value);
    bool SetPathConditionNode(const std::string& name, std::int32_t frame, std::int32_t node,
                              std::int32_t position, std::int32_t state, std::wstring* error = nullptr);
    std::int32_t GetPathConditionNodeSerial(const std::string& name, std::int32_t frame,
                                            std::int32_t node) const {
        return m_pathConditions.GetNodeSerial(name, frame, node);
    }
    // ---- pathfinding database ----
    // Replaces every path node by nodes sampled from the walkable physical faces and the surfaces of the
    // PVL's dynamic objects that list path-condition frames, links them and refreshes the frames of every
    // path condition (conditions of objects no longer there are deleted). Progress lines and the summary
    // go to the sink. Always completes; marks the file modified.
    bool GeneratePathfindingDatabase(const CW8LevelPVL& pvl, const W8ProgressCallbacks* progress,
                                     W8PathFaceSearch search = W8PathFaceSearch::Leaves);
    // Colour (r, g, b, a) of the marker of path node i; position, links (as GetPathNode gives them) and
    // texture are set for real nodes.
    std::array<float, 4> GetPathNodeMarker(std::int32_t i, vl::Vec3& position, std::uint8_t& links,
                                           std::string& texture) const;

protected:
    // After the file replaced its target, the bit sets count as written (see W8OctPackedBits::OnWritten).
    void OnWritten() override;
    bool Parse() override;
    bool CanWrite(std::wstring& error) const override;

private:
    // Reads the sections; false at the first fault, with the reason in why and everything before it kept.
    bool ReadSections(vl::ByteCursor& in, std::wstring& error);
    void RepairUnreadSections(int readSteps);
    void FinishRead();
    // The height code units per level unit and one path step in them, from the cube size.
    void RefreshPathScales();
    void SetCellCounts();
    W8Box ExpandedBox() const;
    void CellRange(const W8Box& box, std::array<std::int32_t, 3>& lo, std::array<std::int32_t, 3>& hi) const;
    // The cells a triangle touches (CollectPolygonCells with its plane and its three edges).
    void TriangleCells(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, const vl::Plane& plane,
                       std::set<std::int32_t>& out);
    // The same appended to out in ascending order, making no leaf.
    void TriangleCells(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, const vl::Plane& plane,
                       std::vector<std::int32_t>& out) const;
    // The cells a convex polygon touches, appended to outCells in ascending order; no leaf is made.
    void PolygonCells(const vl::Vec3* points, std::size_t pointCount, const vl::Plane* planes,
                      std::size_t planeCount, const std::uint16_t (*edges)[2], std::size_t edgeCount,
                      std::vector<std::int32_t>& outCells) const;
    // Leaves for the cells of the set that have none (fresh receives them, ascending) in one insertion;
    // false, with nothing changed, when the octree cannot take all of them.
    bool InsertCellLeaves(const std::set<std::int32_t>& cells, std::vector<std::int32_t>& fresh);
    // InsertCellLeaves for an edit that is made whole or not at all: the refused cells are counted.
    bool EnsureAllCellLeaves(const std::set<std::int32_t>& cells);
    // Leaves for cells that have none (ascending, distinct) in one merge of the octree; false, with nothing
    // changed, where W8OctTree::MergeLeaves refuses.
    bool MergeCellLeaves(const std::vector<std::int32_t>& fresh);
    // The grid and the leaves after the octree took leaves for the fresh cells (numbers, oldToNew as
    // W8OctTree::InsertLeaves gives them).
    void PlaceNewLeaves(const std::vector<std::int32_t>& fresh, const std::vector<std::int32_t>& numbers,
                        const std::vector<std::int32_t>& oldToNew);
    // The leaves each of the faces is to stand in (ascending), after the leaves of all their cells that had
    // none were made in one merge; false, with nothing changed, where MergeCellLeaves refuses.
    bool CollectFaceLeaves(const std::vector<std::int32_t>& faces,
                           std::vector<std::vector<std::int32_t>>& outLeaves);
    // Registers the faces first ... first + count - 1, which stand in no leaf yet, as RegisterPhysFaceLeaves
    // on each in turn does: the cells of all of them first, the leaves of their new cells in one merge,
    // then the faces in order.
    void RegisterNewPhysFaces(std::int32_t first, std::int32_t count);
    // RegisterPhysFace on each of the faces (distinct) in turn, the same way at once; false, with nothing
    // changed, when the octree cannot take the leaves of all their cells.
    bool RegisterPhysFaces(const std::vector<std::int32_t>& faces);
    bool RegisterPhysFaceLeaves(std::int32_t i, bool fresh);
    void FaceCorners(const W8OctPhysFace& f, vl::Vec3 (&corners)[3]) const;
    void SetHeadCount(const RecordField& field, std::int32_t delta);
    // AppendPhysFaces for new faces inserted before others: every later index moves once by their count.
    void InsertNewPhysFaces(const W8OctPhysFace* first, std::size_t n, std::int32_t start,
                            std::vector<std::int32_t>* outIndices);
    // DeletePhysFaces for indices that fall strictly, in one pass over the faces and the leaves.
    void DeleteFallingPhysFaces(const std::vector<std::int32_t>& indices,
                                std::vector<W8OctPhysFace>* outFaces);
    void InvalidateEdges() { m_edgesValid = false; }
    void IndexFaceEdges(std::int32_t face);
    // Takes a face's edges out of the index (before its points change).
    void UnindexFaceEdges(std::int32_t face);
    void BuildEdgeIndex();
    std::int32_t RootOf(std::int32_t m, const CW8LevelPVL& pvl) const;
    void AddToChainFaceCount(std::int32_t root, std::int32_t delta);
    void SetObjectCountFlag();
    void ShiftTriggerOwners(std::int32_t from, std::int32_t delta);

    W8OctHeader m_header;
    W8OctTree m_tree;
    std::vector<std::int32_t> m_grid;
    W8OctLeafStore m_leaves;
    std::vector<W8OctMeshPart> m_meshParts;
    std::vector<W8OctSubmesh> m_submeshes;
    W8OctPackedBits m_meshBits;
    W8OctEntityIndex m_particleIndex;
    W8OctEntityIndex m_objectIndex;
    std::vector<W8OctPathNode> m_pathNodes;
    W8OctPathConditions m_pathConditions;
    W8OctPackedBits m_objectBits;
    W8OctPhysHead m_physHead;
    std::vector<vl::Vec3> m_points;
    std::vector<W8OctPhysFace> m_faces;
    W8OctTrailer m_trailer;
    bool m_physChanged = false;
    std::int32_t m_cellCount = 0;
    std::int32_t m_planeCellCount = 0;
    float m_fixedPointScale = 0;
    std::uint16_t m_pathStep = 0;
    std::vector<vl::Vec3> m_pending;
    std::int32_t m_pendingCapacity = 0;
    bool m_needsRebuild = false;
    // The user agreed that set 2 loses the marks it holds in the game's packing.
    bool m_objectMarksLossAccepted = false;
    // Set while cells are only collected, so that their leaves can be made in one batch afterwards.
    bool m_collectOnly = false;
    std::int64_t m_cellsRefusedLeaves = 0;
    std::int64_t m_meshesRefused = 0;
    std::int64_t m_meshFacesRefused = 0;
    std::int64_t m_meshPartsRefused = 0;
    // While face swaps are gathered: the number at BeginFaceSwaps of the face at each place.
    std::vector<std::int32_t> m_swapOrigins;
    // Faces by their directed edges (point a, point b), to find neighbours without a pass over all faces.
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> m_edges;
    bool m_edgesValid = false;
    // The bytes CanWrite built, handed to the save that follows it.
    mutable std::optional<std::vector<std::uint8_t>> m_built;
};

// The automap node values of the points of the walkable physical faces on a grid of the PVL's automap
// cell size (relative to the path grid origin), and the summary line. False for a PVL without a usable
// cell size.
bool SampleAutomapNodes(const CW8LevelOCT& oct, const CW8LevelPVL& pvl, std::set<std::int32_t>& keys,
                        std::wstring& text);
