/*
 * Edits the texture coordinates of chosen faces on one terrain mesh and keeps quick successive
 * edits in one undo step. ShiftTo, SetRaw, Mirror, Share and Generate change a copy of the mesh
 * and hand it to ApplyPending, which opens the step when none is open, stores the copy and moves
 * the deadline on. Tick ends the step through Commit once the deadline is reached. Share, Detach,
 * Generate and Retexture call Commit before reading the mesh, so they start with no step open.
 * Detach and Retexture then run as closed steps through RunTerrainMeshStep.
 */
#include "w8/location/terrain_pages/TexCoordTools.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8TCAutogenGenerator.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8LocationEditorModel.h"
#include "w8/location/W8LocationPageController.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/terrain_pages/MeshToolSteps.h"

#include <set>

namespace {

bool FaceInMesh(const W8LevelMesh& mesh, std::int32_t face) {
    return face >= 0 && face < mesh.FaceCount();
}

// Looks at the first face only, because that face is the reference for the commands. A list whose
// first index lies outside the mesh is refused even if later ones are inside.
bool AnyFaceInMesh(const W8LevelMesh& mesh, const std::vector<std::int32_t>& faces) {
    return !faces.empty() && FaceInMesh(mesh, faces.front());
}
} // namespace

std::vector<std::int32_t> CollectFaceTexCoords(const W8LevelMesh& mesh,
                                               const std::vector<std::int32_t>& faces) {
    // The set filters repeats while the vector keeps the order of meeting. Faces naming 4, 7, 9
    // and 7, 9, 12 give 4, 7, 9, 12.
    std::vector<std::int32_t> out;
    std::set<std::int32_t> seen;
    for (std::int32_t f : faces) {
        if (!FaceInMesh(mesh, f))
            continue;
        for (std::int32_t t : mesh.faceTexCoords[std::size_t(f)])
            if (seen.insert(t).second)
                out.push_back(t);
    }
    return out;
}

W8TexCoordTool::W8TexCoordTool(ILocationEditor& editor, Clock clock)
    : m_editor(editor), m_clock(std::move(clock)) {
    m_params.fUnitScale = 0.002f;
}

W8TexCoordTool::~W8TexCoordTool() {
    // A pending step never outlives its page.
    if (m_pending) {
        // The step is ended directly and not through Commit, so the mesh listener is not called
        // and the editor's own pending edit is left alone while the page goes away.
        m_pending = false;
        // The page goes: a step whose images cannot be written is taken back, and the status line says so.
        W8LocationUndoStore& undo = m_editor.GetUndoStore();
        if (!undo.EndStep())
            m_editor.SetStatusText(undo.Error(), W8LocationEditorModel::kRed);
    }
}

const W8LevelMesh* W8TexCoordTool::MeshAt(std::int32_t mesh) const {
    return m_editor.GetPVL().GetTerrainMesh(mesh);
}

// On false uv keeps the value the caller gave it.
bool W8TexCoordTool::GetFirstTexCoord(std::int32_t mesh, const std::vector<std::int32_t>& faces,
                                      vl::Vec2& uv) const {
    const W8LevelMesh* m = MeshAt(mesh);
    if (!m || !AnyFaceInMesh(*m, faces))
        return false;
    vl::Vec2 three[3];
    m->GetFaceTexCoords(faces.front(), three);
    uv = three[0];
    return true;
}

bool W8TexCoordTool::GetFaceTexCoords(std::int32_t mesh, std::int32_t face, vl::Vec2 uv[3]) const {
    const W8LevelMesh* m = MeshAt(mesh);
    if (!m || !FaceInMesh(*m, face))
        return false;
    m->GetFaceTexCoords(face, uv);
    return true;
}

void W8TexCoordTool::Changed(std::int32_t mesh, int what) {
    m_editor.UpdateEntityIn3D(mesh, kW8KindTerrainMesh);
    m_editor.Redraw3D();
    if (m_meshChanged)
        m_meshChanged(mesh, what);
}

// Opens the step before the mesh is stored, so that the change falls inside it. Later edits of the
// same mesh find m_pending set and join that step. If the step cannot begin, the edited copy is
// dropped and the mesh stays as it was.
bool W8TexCoordTool::ApplyPending(std::int32_t mesh, const W8LevelMesh& edited) {
    W8LocationUndoStore& undo = m_editor.GetUndoStore();
    // One step covers one mesh, so an edit of another mesh ends the open step first.
    if (m_pending && m_pendingMesh != mesh)
        Commit();
    if (!m_pending) {
        // With no step of its own open, this call still matters: Commit also ends the editor's
        // pending edit, which must be closed before a new step begins.
        Commit();
        if (!undo.BeginStep(kOpTexCoordsChange, mesh, kW8KindTerrainMesh)) {
            m_editor.SetStatusText(undo.Error(), W8LocationEditorModel::kRed);
            return false;
        }
        m_pending = true;
        m_pendingMesh = mesh;
    }
    // Each edit restarts the wait, so a run of edits less than kPendingWait apart stays one step.
    m_deadline = m_clock() + kPendingWait;
    if (m_pendingEdit)
        m_pendingEdit();
    if (!m_editor.GetPVL().SetTerrainMesh(mesh, edited, m_editor.GetOCT()))
        return false;
    Changed(mesh, 3);
    return true;
}

// Safe to call with nothing pending; it then only ends the editor's own pending edit.
void W8TexCoordTool::Commit() {
    // CommitPendingEdit may lead back here. The flag makes such an inner call return at once, so
    // the step is not ended twice.
    if (m_committing)
        return;
    m_committing = true;
    m_editor.CommitPendingEdit();
    if (m_pending) {
        // Cleared before EndStep, so code reached from the messages and listeners below sees no
        // open step. m_pendingMesh is kept until the end because both branches still name the
        // mesh.
        m_pending = false;
        W8LocationUndoStore& undo = m_editor.GetUndoStore();
        if (undo.EndStep()) {
            ShowTerrainStepText(m_editor, kOpTexCoordsChange, m_pendingMesh);
        } else {
            // The coordinates were put back: the page shows the mesh as it is.
            m_editor.SetStatusText(undo.Error(), W8LocationEditorModel::kRed);
            Changed(m_pendingMesh, 3);
        }
        m_pendingMesh = -1;
    }
    m_committing = false;
}

void W8TexCoordTool::Tick() {
    // The unsigned difference read as signed survives the clock's wrap. An edit at 0xFFFFFF00 sets
    // the deadline to 744; at 0xFFFFFF80 the difference is -872, so the step waits, and at 744 it
    // is 0 and the step ends.
    if (m_pending && std::int32_t(m_clock() - m_deadline) >= 0)
        Commit();
}

bool W8TexCoordTool::ShiftTo(std::int32_t mesh, const std::vector<std::int32_t>& faces, float u, float v) {
    const W8LevelMesh* m = MeshAt(mesh);
    if (!m || !AnyFaceInMesh(*m, faces))
        return false;
    // MeshAt gives a const mesh, so the edit goes into a copy. ApplyPending must be what stores
    // it, or the change would miss the undo step.
    W8LevelMesh copy = *m;
    copy.MoveFaceUVsTo(faces, u, v);
    return ApplyPending(mesh, copy);
}

bool W8TexCoordTool::SetRaw(std::int32_t mesh, std::int32_t face, const vl::Vec2 uv[3]) {
    const W8LevelMesh* m = MeshAt(mesh);
    if (!m || !FaceInMesh(*m, face))
        return false;
    W8LevelMesh copy = *m;
    copy.SetFaceTexCoords(face, uv);
    return ApplyPending(mesh, copy);
}

bool W8TexCoordTool::Mirror(std::int32_t mesh, const std::vector<std::int32_t>& faces, bool uAxis) {
    const W8LevelMesh* m = MeshAt(mesh);
    if (!m || !AnyFaceInMesh(*m, faces))
        return false;
    W8LevelMesh copy = *m;
    // The distinct list matters here: a coordinate shared by two faces and negated once per face
    // would go from 0.25 to -0.25 and back to 0.25.
    for (std::int32_t t : CollectFaceTexCoords(copy, faces)) {
        vl::Vec2& uv = copy.texCoords[std::size_t(t)];
        (uAxis ? uv.x : uv.y) = -(uAxis ? uv.x : uv.y);
    }
    return ApplyPending(mesh, copy);
}

std::int32_t W8TexCoordTool::Share(std::int32_t mesh, const std::vector<std::int32_t>& faces,
                                   std::int32_t source) {
    // Ends any earlier step, so sharing begins a new one. That step stays open afterwards, and a
    // following shift on the same mesh joins it.
    Commit();
    std::int32_t count = 0;
    if (const W8LevelMesh* m = MeshAt(mesh); m && FaceInMesh(*m, source)) {
        W8LevelMesh copy = *m;
        for (std::int32_t f : faces)
            count += copy.ShareFaceTexCoords(f, source);
        // The count falls back to 0 when the copy was not stored, so the result reports only
        // replacements the mesh really holds.
        if (count > 0 && !ApplyPending(mesh, copy))
            count = 0;
    }
    m_editor.SetStatusText(vl::FormatW(LoadResString(kIdsTexCoordToolsShared), count),
                           W8LocationEditorModel::kGreen);
    return count;
}

std::int32_t W8TexCoordTool::Detach(std::int32_t mesh, const std::vector<std::int32_t>& faces) {
    Commit();
    std::int32_t count = 0;
    if (const W8LevelMesh* m = MeshAt(mesh)) {
        W8LevelMesh copy = *m;
        for (std::int32_t f : faces)
            count += copy.DetachFaceTexCoords(f);
        // Nothing is recorded when no coordinate was shared. The step is closed on return, so a
        // shift made right after it starts a step of its own.
        if (count > 0 && RunTerrainMeshStep(m_editor, kOpTexCoordsDetach, mesh, [&] {
                return m_editor.GetPVL().SetTerrainMesh(mesh, copy, m_editor.GetOCT());
            }))
            Changed(mesh, 3);
        else
            count = 0;
    }
    m_editor.SetStatusText(vl::FormatW(LoadResString(kIdsDetached), count), W8LocationEditorModel::kGreen);
    return count;
}

bool W8TexCoordTool::Generate(std::int32_t mesh, const std::vector<std::int32_t>& faces,
                              W8TCAutogenParams& params) {
    Commit();
    const CW8LevelPVL& pvl = m_editor.GetPVL();
    const W8LevelMesh* m = MeshAt(mesh);
    if (!m || !AnyFaceInMesh(*m, faces))
        return false;
    auto refuse = [this] {
        m_editor.ShowMessage(LoadResString(kIdsNoSuchVertexOrFace), vl::kMbIconInformation);
        return false;
    };
    auto vertexOf = [&](const W8LevelMesh* owner, std::int32_t v, vl::Vec3& out) {
        if (!owner || v < 0 || v >= owner->VertexCount())
            return false;
        out = owner->positions[std::size_t(v)];
        return true;
    };
    W8LevelMesh copy = *m;
    W8TCAutogenInput input;
    // Rotation along an edge: two vertices of this mesh.
    if (params.nRotation == 2 && (!vertexOf(m, params.nEdgeVertex1, input.edgeFirst) ||
                                  !vertexOf(m, params.nEdgeVertex2, input.edgeSecond)))
        return refuse();
    // Anchor 1 is a vertex of this mesh and anchor 2 a vertex of the mesh named in the parameters.
    // With other values input.anchor keeps its initial value.
    if (params.nAnchor == 1 && !vertexOf(m, params.nAnchorVertex, input.anchor))
        return refuse();
    if (params.nAnchor == 2 &&
        !vertexOf(pvl.GetTerrainMesh(params.nAnchorMesh), params.nAnchorMeshVertex, input.anchor))
        return refuse();
    // The input holds only a pointer to this plane, so it must live until params.Generate has run.
    vl::Plane plane{};
    auto facePlane = [&](const W8LevelMesh* owner, std::int32_t f) {
        // The plane array is checked apart from the face count, because it may be shorter than the
        // list of faces.
        if (!owner || !FaceInMesh(*owner, f) || std::size_t(f) >= owner->facePlanes.size())
            return false;
        plane = owner->facePlanes[std::size_t(f)];
        const IndexTriple& v = owner->faceVertices[std::size_t(f)];
        input.uFrom = owner->positions[std::size_t(v[0])];
        input.uTo = owner->positions[std::size_t(v[1])];
        return true;
    };
    // Picks the projection plane and the direction of U. Case 0 has its normal along x and U
    // towards z, case 1 its normal along z and U towards x, and the default its normal along y and
    // U towards x. Cases 3 and 4 take a face's plane, with U from its first corner to its second.
    switch (params.nOrientation) {
    case 0:
        plane = {1, 0, 0, 0};
        input.uTo = {0, 0, 1};
        break;
    case 1:
        plane = {0, 0, 1, 0};
        input.uTo = {1, 0, 0};
        break;
    case 3:
        if (!facePlane(m, params.nOrientationFace))
            return refuse();
        break;
    case 4:
        if (!facePlane(pvl.GetTerrainMesh(params.nOrientationMesh), params.nOrientationMeshFace))
            return refuse();
        break;
    default:
        plane = {0, 1, 0, 0};
        input.uTo = {1, 0, 0};
        break;
    }
    input.plane = &plane;
    const std::vector<std::int32_t> coords = CollectFaceTexCoords(copy, faces);
    // Each coordinate takes the position of the first corner found naming it.
    std::vector<vl::Vec3> positions(coords.size());
    // Marks coordinates that already have a position. If corners at vertices 2 and 5 both name
    // coordinate 7 and the one at vertex 2 is met first, 7 is projected from vertex 2 alone.
    std::vector<bool> found(coords.size());
    for (std::int32_t f : faces) {
        if (!FaceInMesh(copy, f))
            continue;
        if (std::size_t(f) < copy.facePlanes.size())
            input.facePlanes.push_back(copy.facePlanes[std::size_t(f)]);
        for (int k = 0; k < 3; ++k) {
            const std::int32_t t = copy.faceTexCoords[std::size_t(f)][std::size_t(k)];
            for (std::size_t i = 0; i < coords.size(); ++i)
                if (coords[i] == t && !found[i]) {
                    found[i] = true;
                    positions[i] =
                        copy.positions[std::size_t(copy.faceVertices[std::size_t(f)][std::size_t(k)])];
                }
        }
    }
    // The targets are pointers into positions and copy.texCoords, so neither vector may be resized
    // between here and params.Generate.
    for (std::size_t i = 0; i < coords.size(); ++i)
        input.targets.emplace_back(&positions[i], &copy.texCoords[std::size_t(coords[i])]);
    params.Generate(input);
    return ApplyPending(mesh, copy);
}

bool W8TexCoordTool::Retexture(std::int32_t mesh, W8TexturingInfo& rules, std::set<std::int32_t>* materials) {
    Commit();
    if (!MeshAt(mesh))
        return false;
    // Collected in a local set, so the caller's set is left alone when the step fails.
    std::set<std::int32_t> used;
    if (!RunTerrainMeshStep(m_editor, kOpTexturing, mesh, [&] {
            m_editor.GetPVL().RetextureTerrainMesh(mesh, rules, &used, m_editor.GetOCT());
            return true;
        }))
        return false;
    if (materials)
        *materials = used;
    m_editor.NotifyPageOfType(kW8KindTerrainMesh, 39, &used, 0, 3);
    // Faces and materials may have changed along with the coordinates, hence 7 where the
    // coordinate commands pass 3.
    Changed(mesh, 7);
    return true;
}
