/*
 * Runs commands that alter a whole terrain mesh, each as one undo step. A command starts with
 * Begin, checks its arguments, lets RunTerrainMeshStep carry out the change in the level, and ends
 * with Refresh, which redraws the mesh and notes its index. The checks before the step keep a
 * refused command out of the history. PrepareReduction and Reduce belong together: the first gives
 * out a welded copy, the second reduces and stores it.
 */
#include "w8/location/terrain_pages/WholeMeshTools.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8LocationPageController.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/terrain_pages/MeshToolSteps.h"

#include <algorithm>

namespace {}

const W8LevelMesh* W8WholeMeshTool::MeshAt(std::int32_t mesh) const {
    return m_editor.GetPVL().GetTerrainMesh(mesh);
}

// Must run before a command looks up its mesh, since the hook can end an edit that alters or
// restores that mesh. The touched set is emptied here, so after a refused command it is empty and
// does not show the previous command's meshes.
void W8WholeMeshTool::Begin() {
    if (m_before)
        m_before();
    m_touched.clear();
}

void W8WholeMeshTool::Refresh(std::int32_t mesh) {
    m_touched.insert(mesh);
    m_editor.UpdateEntityIn3D(mesh, kW8KindTerrainMesh);
    m_editor.Redraw3D();
}

std::int32_t W8WholeMeshTool::ParentOf(std::int32_t mesh) const {
    const W8LevelMesh* m = MeshAt(mesh);
    return m ? m->header.nParentMesh : -1;
}

std::int32_t W8WholeMeshTool::ChildOf(std::int32_t mesh) const {
    const W8LevelMesh* m = MeshAt(mesh);
    return m ? m->header.nChildMesh : -1;
}

std::int32_t W8WholeMeshTool::Merge(std::int32_t first, std::int32_t second) {
    Begin();
    // Keeping the lower index means that deleting the higher one does not shift the mesh that
    // remains.
    const std::int32_t low = std::min(first, second), high = std::max(first, second);
    const W8LevelMesh* a = MeshAt(low);
    const W8LevelMesh* b = MeshAt(high);
    if (low == high || !a || !b)
        return -1;
    // The sum is taken in 64 bits so that two large counts cannot overflow before the comparison.
    if (std::int64_t(a->FaceCount()) + b->FaceCount() > kMaxTerrainMeshFaces) {
        m_editor.ShowMessage(LoadResString(kIdsTooManyFaces), vl::kMbOk);
        return -1;
    }
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // Read before the step, while the higher mesh still exists: the index that takes its faces,
    // and whether it was a root mesh.
    const int extra[2] = {low, pvl.IsRootTerrainMesh(high) ? 1 : 0};
    // Holds indices from before the deletion. Merging 7 into 3 with 5, 7 and 9 touched leaves 5
    // and 8 in m_touched, and Refresh adds 3.
    std::set<std::int32_t> touched;
    if (!RunTerrainMeshStep(
            m_editor, kOpMerge, high,
            [&] {
                // Merge and deletion share one step, so undo takes back both. The deletion is not
                // tried when the merge fails.
                return pvl.MergeTerrainMeshInto(low, high, m_editor.GetOCT(), &touched) &&
                       pvl.DeleteTerrainMesh(high, nullptr, m_editor.GetOCT());
            },
            extra))
        return -1;
    m_editor.OnEntityRemoved(high, kW8KindTerrainMesh, false);
    // Indices above the removed mesh moved down by one.
    for (std::int32_t t : touched)
        if (t != high)
            m_touched.insert(t > high ? t - 1 : t);
    Refresh(low);
    return low;
}

bool W8WholeMeshTool::Mirror(std::int32_t mesh, int axis) {
    Begin();
    // A wrong axis also lands on the last operation here, but the range check below returns before
    // it is used.
    const int operation = axis == 1 ? kOpMirrorWestEast : axis == 2 ? kOpMirrorUpDown : kOpMirrorSouthNorth;
    if (axis < 1 || axis > 3 || !MeshAt(mesh))
        return false;
    if (!RunTerrainMeshStep(m_editor, operation, mesh,
                            [&] { return m_editor.GetPVL().MirrorTerrainMesh(mesh, axis); }))
        return false;
    Refresh(mesh);
    return true;
}

std::int32_t W8WholeMeshTool::SplitInHalf(std::int32_t mesh) {
    Begin();
    CW8LevelPVL& pvl = m_editor.GetPVL();
    if (!MeshAt(mesh))
        return -1;
    W8Box box = pvl.GetMeshBounds()[std::size_t(mesh)];
    const vl::Vec3 size = box.GetSize();
    const float largest = std::max({size.x, size.y, size.z});
    // The cut is made on a copy, so the stored mesh keeps its faces until SplitBySize has given a
    // usable second part.
    W8LevelMesh copy = *MeshAt(mesh), second;
    std::int32_t added = -1;
    // The new mesh is inserted at the end of the list, so its index is the present mesh count.
    const int extra[2] = {std::int32_t(pvl.Meshes().size()), 0};
    const bool done = RunTerrainMeshStep(
        m_editor, kOpSplit, mesh,
        [&] {
            // The size limit is half the largest extent plus 1: a box of 40 by 10 by 25 gives 21.
            // Both a positive result and at least one face in the second part are required, or the
            // step fails before anything is stored.
            if (copy.SplitBySize(box, largest / 2 + 1, second) <= 0 || second.FaceCount() < 1 ||
                !pvl.SetTerrainMesh(mesh, copy, m_editor.GetOCT()))
                return false;
            added =
                pvl.InsertTerrainMesh(std::int32_t(pvl.Meshes().size()), second, false, m_editor.GetOCT());
            return added >= 0;
        },
        extra);
    if (!done) {
        m_editor.ShowMessage(LoadResString(kIdsSplitImpossible), vl::kMbOk);
        return -1;
    }
    m_editor.OnEntityInserted(added, kW8KindTerrainMesh);
    // Both halves count as touched: the new mesh here, the old one through Refresh.
    m_touched.insert(added);
    Refresh(mesh);
    return added;
}

bool W8WholeMeshTool::ChangeAxis(std::int32_t mesh, std::int32_t a, std::int32_t b) {
    Begin();
    const W8LevelMesh* m = MeshAt(mesh);
    if (!m || a < 0 || b < 0 || a >= m->VertexCount() || b >= m->VertexCount())
        return false;
    const vl::Vec3 d = m->positions[std::size_t(b)] - m->positions[std::size_t(a)];
    // Written as a negated comparison so that a length that is not a number is refused along with
    // zero.
    if (!(vl::Vec3Length(d) > 0)) {
        m_editor.ShowMessage(LoadResString(kIdsAxisPointsCoincide), vl::kMbIconInformation);
        return false;
    }
    if (!RunTerrainMeshStep(m_editor, kOpAxis, mesh,
                            [&] { return m_editor.GetPVL().ChangeMeshAxis(mesh, a, b); }))
        return false;
    Refresh(mesh);
    return true;
}

bool W8WholeMeshTool::PrepareReduction(std::int32_t mesh, W8LevelMesh& welded,
                                       FaceReductionParams& params) const {
    const W8LevelMesh* m = MeshAt(mesh);
    if (!m)
        return false;
    welded = *m;
    welded.WeldVertices();
    // Counted after welding, so the parameters describe the same mesh that Reduce will receive.
    params.nCurrentFaceCount = welded.FaceCount();
    return true;
}

bool W8WholeMeshTool::Reduce(std::int32_t mesh, W8LevelMesh& welded, const FaceReductionParams& params) {
    Begin();
    // The reduction works on the caller's copy before the step opens, so a failure or an empty
    // result records nothing. The copy itself may already be changed by then.
    if (!MeshAt(mesh) || !welded.ReduceFaceCount(params) || welded.FaceCount() < 1)
        return false;
    if (!RunTerrainMeshStep(m_editor, kOpReduce, mesh, [&] {
            return m_editor.GetPVL().SetTerrainMesh(mesh, welded, m_editor.GetOCT());
        }))
        return false;
    Refresh(mesh);
    return true;
}

bool W8WholeMeshTool::Carve(std::int32_t target, const W8CarvingParams& p) {
    Begin();
    if (!MeshAt(target) ||
        !IsValidCarvingMesh(p.nCarvingMesh, target, std::int32_t(m_editor.GetPVL().Meshes().size())))
        return false;
    if (!RunTerrainMeshStep(m_editor, kOpCarve, target, [&] {
            // bTargetTexture goes in inverted: the call receives true when the parameter is 0.
            return m_editor.GetPVL().CarveTerrainMesh(
                target, p.nCarvingMesh, p.bKeepTargetInside != 0, p.bMutual != 0, p.bKeepCarvingInside != 0,
                p.bTargetTexture == 0, p.bReduce != 0, m_editor.GetOCT());
        }))
        return false;
    Refresh(target);
    return true;
}

bool W8WholeMeshTool::Adjoin(const W8AdjoinParams& p) {
    Begin();
    if (!MeshAt(p.nMesh))
        return false;
    // Remembered before the step runs, so the page finds these values again even if adjoining
    // fails.
    m_adjoin = p;
    const bool merge = p.nMethod == W8AdjoinParams::kMergeTwoVertices;
    const bool follow = m_followPhysical && m_followPhysical();
    // The old positions must be copied now, because the step changes the mesh. The copy is made
    // only when the option asks for physical faces to follow.
    const std::vector<vl::Vec3> before = follow ? MeshAt(p.nMesh)->positions : std::vector<vl::Vec3>{};
    if (!RunTerrainMeshStep(m_editor, kOpAdjoin, p.nMesh, [&] {
            CW8LevelPVL& pvl = m_editor.GetPVL();
            if (merge)
                return pvl.MergeTwoVertices(p.nMesh, p.nVertexA, p.nVertexB, m_editor.GetOCT());
            return pvl.AdjoinTerrainMesh(p.nMethod, p.nMesh, p.nVertexA, p.nVertexB, p.nFaceA, p.nMesh2,
                                         p.nVertexC, p.nVertexD, p.nFaceC, p.fEpsilon, m_editor.GetOCT());
        }))
        return false;
    // Vertices pair up by index only while the count stayed (a merge may drop one).
    if (follow)
        if (const W8LevelMesh* after = MeshAt(p.nMesh); after && after->positions.size() == before.size())
            SendMovedTerrainVertices(m_editor, before, after->positions);
    Refresh(p.nMesh);
    return true;
}

bool W8WholeMeshTool::RecalculateLighting(std::int32_t mesh) {
    Begin();
    if (!MeshAt(mesh))
        return false;
    if (!RunTerrainMeshStep(m_editor, kOpRelight, mesh, [&] {
            CW8LevelPVL& pvl = m_editor.GetPVL();
            // Both lighting passes run inside one step, so a single undo takes back the two
            // together.
            pvl.RelightTerrain(nullptr, mesh);
            pvl.RecalculateSunLight(nullptr, mesh);
            return true;
        }))
        return false;
    Refresh(mesh);
    return true;
}
