/*
 * Keeps the list of terrain meshes, the selected faces and the chosen vertices of a single face in
 * step with the level, and records transforms as undo steps. SyncSelection hands the selected
 * meshes and faces to the editor and refills the vertex list. A transform runs from BeginTransform
 * through move, rotate or scale calls to EndTransform; m_transformMesh is -1 while none runs, and
 * an empty m_transformVertices then stands for the whole mesh. Undo and redo meet in AfterReplay,
 * which refills the rows and takes the face selection from the step.
 */
#include "w8/location/terrain_pages/MeshesPageController.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/terrain_pages/MeshToolSteps.h"
#include "w8/location/terrain_pages/MeshesPageSteps.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kNoticeMeshFromObject = 2;

// Negative links show as a blank cell, while 0 is a real mesh index and is printed.
std::wstring IntOrBlank(std::int32_t value) {
    return value < 0 ? std::wstring() : std::to_wstring(value);
}

} // namespace

std::vector<std::uint8_t> MeshesPageSteps::PackFaces(const std::vector<std::int32_t>& faces) {
    return PackUndoIndices(faces);
}

std::vector<std::int32_t> MeshesPageSteps::UnpackFaces(const std::vector<std::uint8_t>& bytes) {
    return UnpackUndoIndices(bytes);
}

MeshesPageController::MeshesPageController(ILocationEditor& editor, std::int32_t initialEntity)
    : W8LocationPageController(editor, initialEntity) {}

MeshesPageController::~MeshesPageController() = default;

// ---- meshes and rows ----

W8LevelMesh* MeshesPageController::Mesh(std::int32_t index) {
    // The pointer leads into the mesh container, so do not hold it across an edit that adds or
    // removes meshes.
    auto& meshes = m_editor.GetPVL().Meshes();
    return index >= 0 && std::size_t(index) < meshes.size() ? &meshes[std::size_t(index)] : nullptr;
}

const W8LevelMesh* MeshesPageController::Mesh(std::int32_t index) const {
    return m_editor.GetPVL().GetTerrainMesh(index);
}

std::int32_t MeshesPageController::LastMeshIndex() const {
    return std::int32_t(m_editor.GetPVL().Meshes().size()) - 1;
}

W8PageRow MeshesPageController::MakeRow(std::int32_t index) const {
    // The mesh is used unchecked, so callers must first make sure that the index exists, as Fill,
    // SetMeshRow and RefreshAllRows do.
    const W8LevelMesh& mesh = *Mesh(index);
    W8PageRow row;
    row.cells = {std::to_wstring(index), std::to_wstring(mesh.FaceCount()),
                 m_editor.GetPVL().IsRootTerrainMesh(index) ? LoadResString(kIdsYes) : std::wstring(),
                 IntOrBlank(mesh.header.nParentMesh), IntOrBlank(mesh.header.nChildMesh)};
    row.image = kRowImage;
    // The row carries its mesh index because the two numbers can differ: if mesh 1 has no block,
    // mesh 2 sits in row 1.
    row.data = index;
    return row;
}

int MeshesPageController::SetMeshRow(int row, std::int32_t index) {
    const W8LevelMesh* mesh = Mesh(index);
    if (!mesh || !mesh->HasBlock()) {
        m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsMissingMesh), index), vl::kMbIconError);
        return -1;
    }
    // Fill passes row -1 to get just the message for a missing mesh; nothing is written then.
    if (row < 0)
        return -1;
    SetRow(row, MakeRow(index));
    return row;
}

void MeshesPageController::Fill() {
    // The selection is remembered by mesh index, since row numbers may change when the list is
    // rebuilt. Meshes that are gone drop out, and the first row is taken if none is left.
    const std::vector<std::int32_t> selected = SelectedData();
    std::vector<W8PageRow> rows;
    const std::int32_t count = std::int32_t(m_editor.GetPVL().Meshes().size());
    for (std::int32_t i = 0; i < count; ++i) {
        if (const W8LevelMesh* mesh = Mesh(i); mesh && mesh->HasBlock())
            rows.push_back(MakeRow(i));
        else
            SetMeshRow(-1, i);
    }
    SetRows(std::move(rows));
    std::vector<int> keep;
    for (std::int32_t data : selected)
        if (const int row = FindRowByData(data); row >= 0)
            keep.push_back(row);
    if (keep.empty() && !Rows().empty())
        keep.push_back(0);
    // The base version is called directly, because this class's own override would reset the faces
    // to face 0.
    W8LocationPageController::OnListSelectionChanged(keep);
}

void MeshesPageController::RefreshAllRows() {
    for (std::size_t row = 0; row < Rows().size(); ++row)
        if (Mesh(Rows()[row].data))
            SetRow(int(row), MakeRow(Rows()[row].data));
}

void MeshesPageController::UpdateContents() {
    // A hidden page does nothing here and keeps its reload request until it is shown.
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    m_vertexSet.clear();
    m_faces.clear();
    m_facesSorted = false;
    m_facesNeedDedupe = false;
    Fill();
    if (!SelectedRows().empty())
        SetFaces({0}, true);
    if (m_initialEntity >= 0) {
        SelectEntity(m_initialEntity, kKind, -1, -1);
        // The initial entity is used once, so later reloads do not jump back to it.
        m_initialEntity = -1;
    }
    PanelChanged();
}

std::wstring MeshesPageController::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    // The meshes the list shows: those whose block is there.
    if (const W8LevelMesh* mesh = Mesh(index); !mesh || !mesh->HasBlock())
        return {};
    return vl::FormatW(L"%s %i", LoadResString(kIdsTerrainMesh).c_str(), index);
}

// ---- selection ----

std::int32_t MeshesPageController::SelectedMesh() const {
    return SelectedRows().empty() ? -1 : Rows()[std::size_t(SelectedRows().front())].data;
}

// Gives -1 for several selected meshes as well as for none, since faces, vertices and links are
// shown for one mesh only.
std::int32_t MeshesPageController::SingleMesh() const {
    return SelectedRows().size() == 1 ? SelectedMesh() : -1;
}

// The caller states whether the list is ascending and must pass no duplicates, because the request
// to remove them is cleared here.
void MeshesPageController::SetFaces(std::vector<std::int32_t> faces, bool sorted) {
    m_faces = std::move(faces);
    m_facesSorted = sorted;
    m_facesNeedDedupe = false;
}

void MeshesPageController::OnListSelectionChanged(std::vector<int> rows) {
    OnMeshRowsSelected(std::move(rows));
}

void MeshesPageController::OnMeshRowsSelected(std::vector<int> rows) {
    // Read before the move below, after which rows can no longer be relied on.
    const bool any = !rows.empty();
    W8LocationPageController::OnListSelectionChanged(std::move(rows));
    if (any)
        SetFaces({0}, true);
    else
        SetFaces({}, true);
}

void MeshesPageController::SelectEntities(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                                          int endFace) {
    // A face range is used only with a single mesh; for several meshes firstFace and endFace are
    // ignored.
    if (indices.size() == 1) {
        SelectEntity(indices.front(), kind, firstFace, endFace);
        return;
    }
    SelectRowsByData(indices);
}

void MeshesPageController::SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) {
    (void)kind;
    if (index < 0) {
        SelectRowsByData({});
        return;
    }
    SelectRowsByData({index});
    // The end is exclusive: 4 and 7 select faces 4, 5 and 6. The range is set after the rows,
    // since OnMeshRowsSelected would put face 0 in its place.
    if (firstFace >= 0 && endFace > firstFace) {
        std::vector<std::int32_t> faces;
        for (int f = firstFace; f < endFace; ++f)
            faces.push_back(f);
        SetFaces(std::move(faces), false);
    }
}

void MeshesPageController::EnsureFacesSorted() {
    if (!m_facesSorted)
        std::sort(m_faces.begin(), m_faces.end());
    m_facesSorted = true;
}

void MeshesPageController::NormaliseFaceSelection() {
    if (!m_facesNeedDedupe)
        return;
    m_facesNeedDedupe = false;
    // Sorting has to come first because unique only drops equal neighbours: 5, 2, 5 becomes 2, 5.
    std::sort(m_faces.begin(), m_faces.end());
    m_faces.erase(std::unique(m_faces.begin(), m_faces.end()), m_faces.end());
    m_facesSorted = true;
}

void MeshesPageController::SyncSelection() {
    const std::vector<std::int32_t> meshes = SelectedData();
    // Face indices mean something only within one mesh, so they are dropped for any other
    // selection.
    if (meshes.size() != 1)
        m_faces.clear();
    // Duplicates must be gone before the faces reach the editor and before FillFaceVertexList
    // tests for exactly one face.
    NormaliseFaceSelection();
    m_editor.SetSelectionFromPage(meshes, kKind, -1, -1);
    m_editor.SetFaceSelection(meshes.size() == 1 ? meshes.front() : -1, m_faces);
    ClearSyncPending();
    FillFaceVertexList();
    PanelChanged();
}

void MeshesPageController::FillFaceVertexList() {
    const std::vector<std::int32_t> old = m_faceVertices;
    m_faceVertices.clear();
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (mesh && m_faces.size() == 1 && m_faces.front() >= 0 && m_faces.front() < mesh->FaceCount())
        for (std::int32_t v : mesh->faceVertices[std::size_t(m_faces.front())])
            m_faceVertices.push_back(v);
    if (m_faceVertices.empty())
        m_vertexRows.clear();
    // Chosen vertices are kept as list positions: row 2 stays chosen when another face is shown,
    // and only rows past the end are dropped.
    std::erase_if(m_vertexRows,
                  [this](int row) { return row < 0 || std::size_t(row) >= m_faceVertices.size(); });
}

void MeshesPageController::SelectVertexRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // CollectTransformVertices indexes m_faceVertices with these rows without a check, so rows out
    // of range must not get in.
    std::erase_if(rows, [this](int row) { return row < 0 || std::size_t(row) >= m_faceVertices.size(); });
    m_vertexRows = std::move(rows);
}

void MeshesPageController::PanelChanged() {
    if (m_panelChanged)
        m_panelChanged();
}

std::int32_t MeshesPageController::SelectedParent() const {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    return mesh ? mesh->header.nParentMesh : -1;
}

std::int32_t MeshesPageController::SelectedChild() const {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    return mesh ? mesh->header.nChildMesh : -1;
}

void MeshesPageController::GoToParent() {
    if (const std::int32_t parent = SelectedParent(); parent >= 0) {
        SelectRowsByData({parent});
        SyncSelection();
    }
}

void MeshesPageController::GoToChild() {
    if (const std::int32_t child = SelectedChild(); child >= 0) {
        SelectRowsByData({child});
        SyncSelection();
    }
}

// Returns the mesh index of the target row, not the row itself, or -1 when a row is dropped on
// itself or lies outside the list.
std::int32_t MeshesPageController::DropTargetMesh(int draggedRow, int targetRow) const {
    const int rows = int(Rows().size());
    if (draggedRow == targetRow || draggedRow < 0 || targetRow < 0 || draggedRow >= rows || targetRow >= rows)
        return -1;
    return Rows()[std::size_t(targetRow)].data;
}

bool MeshesPageController::DropMeshOnMesh(int draggedRow, int targetRow) {
    const std::int32_t target = DropTargetMesh(draggedRow, targetRow);
    if (!m_mergeMeshes || target < 0)
        return false;
    // The handler names the mesh that remains, and a negative answer leaves the list as it was.
    // The row of that mesh is looked up only after Fill, because the merge can shift rows.
    const std::int32_t kept = m_mergeMeshes(Rows()[std::size_t(draggedRow)].data, target);
    if (kept < 0)
        return false;
    Fill();
    W8LocationPageController::OnListSelectionChanged({FindRowByData(kept)});
    SetFaces({0}, true);
    m_editor.RebuildLayer(kKind);
    m_editor.Redraw3D();
    SyncSelection();
    return true;
}

// ---- transforms ----

int MeshesPageController::GetTransformCaps(std::int32_t index) const {
    if (!Mesh(index))
        return 0;
    return kCapMoveVertical | kCapMoveHorizontal | kCapResetRotation | kCapScale | kCapRotateX | kCapRotateY |
           kCapRotateZ;
}

W8Transform MeshesPageController::GetEntityTransform(std::int32_t index) const {
    // The descriptor is computed on first use; the mesh's stored bytes do not change by it.
    auto* self = const_cast<MeshesPageController*>(this);
    if (W8LevelMesh* mesh = self->Mesh(index))
        return mesh->GetDescriptor().sTransform;
    return {};
}

vl::Vec3 MeshesPageController::GetEntityPosition(std::int32_t index) const {
    return Mesh(index) ? GetEntityTransform(index).vShift : vl::Vec3{};
}

vl::Vec3 MeshesPageController::GetSelectionPosition() const {
    return GetEntityPosition(SelectedMesh());
}

vl::Vec3 MeshesPageController::GetEntityScale(std::int32_t index) const {
    // A missing mesh reports 1, 1, 1, the scale that changes nothing.
    return Mesh(index) ? GetEntityTransform(index).vScale : vl::Vec3{1, 1, 1};
}

void MeshesPageController::RefreshMesh3D(std::int32_t mesh) {
    m_editor.UpdateEntityIn3D(mesh, kKind);
    m_editor.Redraw3D();
}

void MeshesPageController::UpdateMeshDerivedData(std::int32_t mesh, int bits) {
    if (bits)
        m_editor.GetPVL().RefreshTerrainMesh(mesh, bits);
}

void MeshesPageController::FinishTransform(std::int32_t mesh, int mode) {
    // A move refreshes with 5, which is 7 without the bit of value 2; the other modes pass all
    // three bits.
    UpdateMeshDerivedData(mesh, mode == kTransformMove ? 5 : 7);
}

void MeshesPageController::FinishFacesEdit(std::int32_t mesh, const std::set<std::int32_t>& materials) {
    // Face 0 replaces the selection before SyncSelection sends it on, so no face index from before
    // the edit reaches the editor.
    SetFaces({0}, true);
    SetMeshRow(FindRowByData(mesh), mesh);
    if (!materials.empty())
        m_editor.NotifyPageOfType(kKind, 39, &materials, 0, 3);
    SyncSelection();
    RefreshMesh3D(mesh);
}

void MeshesPageController::FinishVerticesEdit(std::int32_t mesh) {
    SyncSelection();
    RefreshMesh3D(mesh);
}

bool MeshesPageController::BeginMeshStep(int operation, std::int32_t mesh, const W8Transform& before,
                                         const int* extra) {
    // The faces selected now are packed into the step, and AfterReplay selects them again on undo.
    return m_editor.GetUndoStore().BeginStep(operation, mesh, kKind, before, extra,
                                             MeshesPageSteps::PackFaces(m_faces));
}

bool MeshesPageController::EndMeshStep(int operation, std::int32_t mesh, const W8Transform& after,
                                       const int* extra, bool withSelectionAfter) {
    // The selection after the edit is stored only on request. AfterReplay reads it when it redoes
    // added faces, split faces or merged vertices.
    if (!EndUndoStep(after, extra,
                     withSelectionAfter ? MeshesPageSteps::PackFaces(m_faces) : std::vector<std::uint8_t>{}))
        return false;
    ShowStepText(operation, mesh);
    return true;
}

void MeshesPageController::CollectTransformVertices() {
    m_transformVertices.clear();
    const W8LevelMesh* mesh = Mesh(m_transformMesh);
    if (!mesh)
        return;
    if (m_scope == kScopeFaces) {
        std::vector<std::int32_t> faces = m_faces;
        std::erase_if(faces, [mesh](std::int32_t f) { return f < 0 || f >= mesh->FaceCount(); });
        if (!faces.empty())
            mesh->GetFaceVertices(faces, m_transformVertices);
    } else {
        for (int row : m_vertexRows)
            m_transformVertices.push_back(m_faceVertices[std::size_t(row)]);
    }
    // Neighbouring faces share vertices, and a duplicate would count twice in the centre that
    // BeginTransform averages. Two triangles with a common edge leave 4 vertices, not 6.
    std::sort(m_transformVertices.begin(), m_transformVertices.end());
    m_transformVertices.erase(std::unique(m_transformVertices.begin(), m_transformVertices.end()),
                              m_transformVertices.end());
}

void MeshesPageController::BeginTransform(int mode) {
    // Pending edits are committed before the mesh is chosen and its state recorded. If a transform
    // is still running after that, this call changes nothing.
    m_editor.CommitPendingEdit();
    if (m_transformMesh >= 0)
        return;
    m_transformMesh = SelectedMesh();
    if (m_transformMesh < 0)
        return;
    m_transformMode = mode;
    m_transformVertices.clear();
    W8LevelMesh& mesh = *Mesh(m_transformMesh);
    // Scaling takes the whole mesh in every scope, so it skips this branch and leaves
    // m_transformVertices empty.
    if (m_scope != kScopeMesh && mode != kTransformScale) {
        CollectTransformVertices();
        if (m_transformVertices.empty()) {
            // With nothing to transform the index goes back to -1, which makes the move, rotate,
            // scale and end calls return at once.
            m_transformMesh = -1;
            return;
        }
        vl::Vec3 sum{};
        for (std::int32_t v : m_transformVertices)
            sum = sum + mesh.positions[std::size_t(v)];
        // The pivot is the mesh's own shift or the mean of the vertices: x values 0, 2 and 4 give
        // 2.
        m_transformCentre = m_useMeshCentre ? mesh.GetDescriptor().sTransform.vShift
                                            : sum * (1.0f / float(m_transformVertices.size()));
        // Saved in the order of m_transformVertices, because EndTransform pairs these positions
        // with the new ones by place.
        m_savedPositions.clear();
        for (std::int32_t v : m_transformVertices)
            m_savedPositions.push_back(mesh.positions[std::size_t(v)]);
        BeginMeshStep(kOpAlterVertices, m_transformMesh);
        return;
    }
    m_savedPositions = mesh.positions;
    BeginMeshStep(UndoOpForTransformMode(mode), m_transformMesh, mesh.GetDescriptor().sTransform);
}

void MeshesPageController::MoveSelection(vl::Vec3 delta) {
    if (m_transformMesh < 0)
        return;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    const bool moved = m_transformVertices.empty()
                           ? pvl.MoveTerrainMesh(m_transformMesh, delta)
                           : pvl.MoveMeshVertices(m_transformMesh, delta, m_transformVertices);
    if (moved)
        RefreshMesh3D(m_transformMesh);
}

void MeshesPageController::RotateSelection(vl::Vec3 axis, float angle) {
    if (m_transformMesh < 0)
        return;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    const bool turned =
        m_transformVertices.empty()
            ? pvl.RotateTerrainMesh(m_transformMesh, axis, angle)
            : pvl.RotateMeshVertices(m_transformMesh, axis, angle, m_transformCentre, m_transformVertices);
    if (turned)
        RefreshMesh3D(m_transformMesh);
}

void MeshesPageController::ScaleSelection(vl::Vec3 scale) {
    // Chosen vertices are never scaled; only a transform of the whole mesh gets past this test.
    if (m_transformMesh < 0 || !m_transformVertices.empty())
        return;
    if (m_editor.GetPVL().SetMeshScale(m_transformMesh, scale))
        RefreshMesh3D(m_transformMesh);
}

void MeshesPageController::EndTransform(int mode) {
    (void)mode;
    if (m_transformMesh < 0)
        return;
    // The index is copied and the field cleared first, so a call made back into this page while
    // finishing finds no transform running.
    const std::int32_t mesh = m_transformMesh;
    m_transformMesh = -1;
    // Where the moved vertices are now, in the order of the saved positions.
    std::vector<vl::Vec3> moved;
    if (const W8LevelMesh* m = Mesh(mesh)) {
        if (m_transformVertices.empty())
            moved = m->positions;
        else
            for (std::int32_t v : m_transformVertices)
                moved.push_back(m->positions[std::size_t(v)]);
    }
    if (!m_transformVertices.empty()) {
        // Derived data is refreshed while the step is still open, and only then is the step
        // closed.
        UpdateMeshDerivedData(mesh, 7);
        EndMeshStep(kOpAlterVertices, mesh);
        FinishVerticesEdit(mesh);
    } else {
        // The mode kept since BeginTransform decides the refresh and the undo operation; the
        // argument is ignored.
        FinishTransform(mesh, m_transformMode);
        const int operation = UndoOpForTransformMode(m_transformMode);
        EndMeshStep(operation, mesh, Mesh(mesh)->GetDescriptor().sTransform);
        if (m_transformMode == kTransformScale)
            SyncSelection();
        RefreshMesh3D(mesh);
    }
    // Asked after the step is closed. Both lists have the same order, so each old position meets
    // its new one.
    if (AskTransformPhysFaces())
        SendMovedTerrainVertices(m_editor, m_savedPositions, moved);
    m_transformVertices.clear();
    m_savedPositions.clear();
    SetMeshRow(FindRowByData(mesh), mesh);
}

// ---- undo replay ----

void MeshesPageController::AfterReplay(bool undo, const W8LocationUndoStep& step) {
    // A replay may change the mesh under a running transform, so the transform and the vertex set
    // are dropped before the rows are refilled.
    m_transformMesh = -1;
    m_vertexSet.clear();
    Fill();
    SelectRowAfterUndo(undo, step);
    std::vector<std::int32_t> faces;
    bool sorted = false;
    const int op = step.operation;
    // Undo restores the faces selected when the step began. Redo takes face 0 for the operations
    // listed next, the stored later selection for added or split faces and merged vertices, and
    // the earlier selection for the rest.
    if (undo) {
        faces = MeshesPageSteps::UnpackFaces(step.stateBefore);
    } else if (op == kOpAddition || op == kOpDeletion || op == kOpFacesDeletion || op == kOpCarve ||
               op == kOpSplit || op == kOpReduce) {
        faces = {0};
        sorted = true;
    } else if (op == kOpFacesAddition || op == kOpFacesSplitting || op == kOpVerticesMerge) {
        faces = MeshesPageSteps::UnpackFaces(step.stateAfter);
    } else {
        faces = MeshesPageSteps::UnpackFaces(step.stateBefore);
    }
    // An empty stored list becomes face 0, and without a single selected mesh the faces are left
    // to SyncSelection, which clears them.
    if (SingleMesh() >= 0)
        SetFaces(faces.empty() ? std::vector<std::int32_t>{0} : faces, faces.empty() || sorted);
    if (op == kOpFacesTexture || op == kOpFacesMaterial)
        m_editor.NotifyPageOfType(kKind, 39, nullptr, 0, 4);
    m_editor.RebuildLayer(kKind);
    m_editor.Redraw3D();
    SyncSelection();
}

void MeshesPageController::UndoStep(const W8LocationUndoStep& step) {
    AfterReplay(true, step);
}

void MeshesPageController::RedoStep(const W8LocationUndoStep& step) {
    AfterReplay(false, step);
}

// ---- notices from other pages ----

void MeshesPageController::OnRelatedEntitiesChanged(int sourceKind, const std::set<std::int32_t>* changed,
                                                    int extra, int changeCode) {
    (void)extra;
    if (sourceKind == 19 && changeCode == 3) {
        // No set, or a set holding only -1, stands for all meshes and rebuilds the layer;
        // otherwise just the listed meshes are updated.
        if (!changed || (changed->size() == 1 && *changed->begin() == -1))
            m_editor.RebuildLayer(kKind);
        else
            for (std::int32_t mesh : *changed)
                m_editor.UpdateEntityIn3D(mesh, kKind);
        m_editor.Redraw3D();
    } else if (sourceKind == kW8KindDynamicObject && changeCode == kNoticeMeshFromObject && changed) {
        for (std::int32_t object : *changed)
            AddMeshFromObject(object);
    } else if (sourceKind == 39 && changeCode != 0 && changeCode != 2 && changed) {
        std::vector<std::int32_t> touched;
        const std::int32_t count = std::int32_t(m_editor.GetPVL().Meshes().size());
        for (std::int32_t mesh = 0; mesh < count; ++mesh)
            for (std::int32_t material : *changed)
                if (Mesh(mesh)->UsesMaterial(material)) {
                    m_editor.GetPVL().UpdateMaterialKind(mesh, m_editor.GetOCT());
                    SetMeshRow(FindRowByData(mesh), mesh);
                    touched.push_back(mesh);
                    // One matching material is enough, so a mesh using several changed materials
                    // is still updated and listed once.
                    break;
                }
        for (std::int32_t mesh : touched)
            m_editor.UpdateEntityIn3D(mesh, kKind);
        // One redraw follows all the updates, and none happens when no mesh uses the materials.
        if (!touched.empty())
            m_editor.Redraw3D();
    }
}

// ---- the Delete key of the 3D view ----

void MeshesPageController::DeleteSelection() {
    if (SelectedMesh() < 0 || !m_chooseDelete)
        return;
    DeleteOptions options;
    // The choice made through m_chooseDelete stands in for the confirmation, so the delete
    // commands are told not to ask again.
    options.confirm = false;
    switch (m_chooseDelete()) {
    // Choice 1 passes the first selected row, not its mesh index; choice 2 deletes the selected
    // faces, and any other answer deletes nothing.
    case 1:
        DeleteMesh(SelectedRows().front(), options);
        break;
    case 2:
        DeleteSelectedFaces(options);
        break;
    default:
        break;
    }
}
