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
    auto& meshes = mEditor.GetPVL().Meshes();
    return index >= 0 && std::size_t(index) < meshes.size() ? &meshes[std::size_t(index)] : nullptr;
}

const W8LevelMesh* MeshesPageController::Mesh(std::int32_t index) const {
    return mEditor.GetPVL().GetTerrainMesh(index);
}

std::int32_t MeshesPageController::LastMeshIndex() const {
    return std::int32_t(mEditor.GetPVL().Meshes().size()) - 1;
}

W8PageRow MeshesPageController::MakeRow(std::int32_t index) const {
    const W8LevelMesh& mesh = *Mesh(index);
    W8PageRow row;
    row.cells = {std::to_wstring(index), std::to_wstring(mesh.FaceCount()),
                 mEditor.GetPVL().IsRootTerrainMesh(index) ? LoadResString(kIdsYes) : std::wstring(),
                 IntOrBlank(mesh.header.nParentMesh), IntOrBlank(mesh.header.nChildMesh)};
    row.image = kRowImage;
    row.data = index;
    return row;
}

int MeshesPageController::SetMeshRow(int row, std::int32_t index) {
    const W8LevelMesh* mesh = Mesh(index);
    if (!mesh || !mesh->HasBlock()) {
        mEditor.ShowMessage(vl::FormatW(LoadResString(kIdsMissingMesh), index), vl::kMbIconError);
        return -1;
    }
    if (row < 0)
        return -1;
    SetRow(row, MakeRow(index));
    return row;
}

void MeshesPageController::Fill() {
    const std::vector<std::int32_t> selected = SelectedData();
    std::vector<W8PageRow> rows;
    const std::int32_t count = std::int32_t(mEditor.GetPVL().Meshes().size());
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
    W8LocationPageController::OnListSelectionChanged(keep);
}

void MeshesPageController::RefreshAllRows() {
    for (std::size_t row = 0; row < Rows().size(); ++row)
        if (Mesh(Rows()[row].data))
            SetRow(int(row), MakeRow(Rows()[row].data));
}

void MeshesPageController::UpdateContents() {
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    mVertexSet.clear();
    mFaces.clear();
    mFacesSorted = false;
    mFacesNeedDedupe = false;
    Fill();
    if (!SelectedRows().empty())
        SetFaces({0}, true);
    if (mInitialEntity >= 0) {
        SelectEntity(mInitialEntity, kKind, -1, -1);
        mInitialEntity = -1;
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

std::int32_t MeshesPageController::SingleMesh() const {
    return SelectedRows().size() == 1 ? SelectedMesh() : -1;
}

void MeshesPageController::SetFaces(std::vector<std::int32_t> faces, bool sorted) {
    mFaces = std::move(faces);
    mFacesSorted = sorted;
    mFacesNeedDedupe = false;
}

void MeshesPageController::OnListSelectionChanged(std::vector<int> rows) {
    OnMeshRowsSelected(std::move(rows));
}

void MeshesPageController::OnMeshRowsSelected(std::vector<int> rows) {
    const bool any = !rows.empty();
    W8LocationPageController::OnListSelectionChanged(std::move(rows));
    if (any)
        SetFaces({0}, true);
    else
        SetFaces({}, true);
}

void MeshesPageController::SelectEntities(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                                          int endFace) {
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
    if (firstFace >= 0 && endFace > firstFace) {
        std::vector<std::int32_t> faces;
        for (int f = firstFace; f < endFace; ++f)
            faces.push_back(f);
        SetFaces(std::move(faces), false);
    }
}

void MeshesPageController::EnsureFacesSorted() {
    if (!mFacesSorted)
        std::sort(mFaces.begin(), mFaces.end());
    mFacesSorted = true;
}

void MeshesPageController::NormaliseFaceSelection() {
    if (!mFacesNeedDedupe)
        return;
    mFacesNeedDedupe = false;
    std::sort(mFaces.begin(), mFaces.end());
    mFaces.erase(std::unique(mFaces.begin(), mFaces.end()), mFaces.end());
    mFacesSorted = true;
}

void MeshesPageController::SyncSelection() {
    const std::vector<std::int32_t> meshes = SelectedData();
    if (meshes.size() != 1)
        mFaces.clear();
    NormaliseFaceSelection();
    mEditor.SetSelectionFromPage(meshes, kKind, -1, -1);
    mEditor.SetFaceSelection(meshes.size() == 1 ? meshes.front() : -1, mFaces);
    ClearSyncPending();
    FillFaceVertexList();
    PanelChanged();
}

void MeshesPageController::FillFaceVertexList() {
    const std::vector<std::int32_t> old = mFaceVertices;
    mFaceVertices.clear();
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (mesh && mFaces.size() == 1 && mFaces.front() >= 0 && mFaces.front() < mesh->FaceCount())
        for (std::int32_t v : mesh->faceVertices[std::size_t(mFaces.front())])
            mFaceVertices.push_back(v);
    if (mFaceVertices.empty())
        mVertexRows.clear();
    std::erase_if(mVertexRows,
                  [this](int row) { return row < 0 || std::size_t(row) >= mFaceVertices.size(); });
}

void MeshesPageController::SelectVertexRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int row) { return row < 0 || std::size_t(row) >= mFaceVertices.size(); });
    mVertexRows = std::move(rows);
}

void MeshesPageController::PanelChanged() {
    if (mPanelChanged)
        mPanelChanged();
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

std::int32_t MeshesPageController::DropTargetMesh(int draggedRow, int targetRow) const {
    const int rows = int(Rows().size());
    if (draggedRow == targetRow || draggedRow < 0 || targetRow < 0 || draggedRow >= rows || targetRow >= rows)
        return -1;
    return Rows()[std::size_t(targetRow)].data;
}

bool MeshesPageController::DropMeshOnMesh(int draggedRow, int targetRow) {
    const std::int32_t target = DropTargetMesh(draggedRow, targetRow);
    if (!mMergeMeshes || target < 0)
        return false;
    const std::int32_t kept = mMergeMeshes(Rows()[std::size_t(draggedRow)].data, target);
    if (kept < 0)
        return false;
    Fill();
    W8LocationPageController::OnListSelectionChanged({FindRowByData(kept)});
    SetFaces({0}, true);
    mEditor.RebuildLayer(kKind);
    mEditor.Redraw3D();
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
    return Mesh(index) ? GetEntityTransform(index).vScale : vl::Vec3{1, 1, 1};
}

void MeshesPageController::RefreshMesh3D(std::int32_t mesh) {
    mEditor.UpdateEntityIn3D(mesh, kKind);
    mEditor.Redraw3D();
}

void MeshesPageController::UpdateMeshDerivedData(std::int32_t mesh, int bits) {
    if (bits)
        mEditor.GetPVL().RefreshTerrainMesh(mesh, bits);
}

void MeshesPageController::FinishTransform(std::int32_t mesh, int mode) {
    UpdateMeshDerivedData(mesh, mode == kTransformMove ? 5 : 7);
}

void MeshesPageController::FinishFacesEdit(std::int32_t mesh, const std::set<std::int32_t>& materials) {
    SetFaces({0}, true);
    SetMeshRow(FindRowByData(mesh), mesh);
    if (!materials.empty())
        mEditor.NotifyPageOfType(kKind, 39, &materials, 0, 3);
    SyncSelection();
    RefreshMesh3D(mesh);
}

void MeshesPageController::FinishVerticesEdit(std::int32_t mesh) {
    SyncSelection();
    RefreshMesh3D(mesh);
}

bool MeshesPageController::BeginMeshStep(int operation, std::int32_t mesh, const W8Transform& before,
                                         const int* extra) {
    return mEditor.GetUndoStore().BeginStep(operation, mesh, kKind, before, extra,
                                            MeshesPageSteps::PackFaces(mFaces));
}

bool MeshesPageController::EndMeshStep(int operation, std::int32_t mesh, const W8Transform& after,
                                       const int* extra, bool withSelectionAfter) {
    if (!EndUndoStep(after, extra,
                     withSelectionAfter ? MeshesPageSteps::PackFaces(mFaces) : std::vector<std::uint8_t>{}))
        return false;
    ShowStepText(operation, mesh);
    return true;
}

void MeshesPageController::CollectTransformVertices() {
    mTransformVertices.clear();
    const W8LevelMesh* mesh = Mesh(mTransformMesh);
    if (!mesh)
        return;
    if (mScope == kScopeFaces) {
        std::vector<std::int32_t> faces = mFaces;
        std::erase_if(faces, [mesh](std::int32_t f) { return f < 0 || f >= mesh->FaceCount(); });
        if (!faces.empty())
            mesh->GetFaceVertices(faces, mTransformVertices);
    } else {
        for (int row : mVertexRows)
            mTransformVertices.push_back(mFaceVertices[std::size_t(row)]);
    }
    std::sort(mTransformVertices.begin(), mTransformVertices.end());
    mTransformVertices.erase(std::unique(mTransformVertices.begin(), mTransformVertices.end()),
                             mTransformVertices.end());
}

void MeshesPageController::BeginTransform(int mode) {
    mEditor.CommitPendingEdit();
    if (mTransformMesh >= 0)
        return;
    mTransformMesh = SelectedMesh();
    if (mTransformMesh < 0)
        return;
    mTransformMode = mode;
    mTransformVertices.clear();
    W8LevelMesh& mesh = *Mesh(mTransformMesh);
    if (mScope != kScopeMesh && mode != kTransformScale) {
        CollectTransformVertices();
        if (mTransformVertices.empty()) {
            mTransformMesh = -1;
            return;
        }
        vl::Vec3 sum{};
        for (std::int32_t v : mTransformVertices)
            sum = sum + mesh.positions[std::size_t(v)];
        mTransformCentre = mUseMeshCentre ? mesh.GetDescriptor().sTransform.vShift
                                          : sum * (1.0f / float(mTransformVertices.size()));
        mSavedPositions.clear();
        for (std::int32_t v : mTransformVertices)
            mSavedPositions.push_back(mesh.positions[std::size_t(v)]);
        BeginMeshStep(kOpAlterVertices, mTransformMesh);
        return;
    }
    mSavedPositions = mesh.positions;
    BeginMeshStep(UndoOpForTransformMode(mode), mTransformMesh, mesh.GetDescriptor().sTransform);
}

void MeshesPageController::MoveSelection(vl::Vec3 delta) {
    if (mTransformMesh < 0)
        return;
    CW8LevelPVL& pvl = mEditor.GetPVL();
    const bool moved = mTransformVertices.empty()
                           ? pvl.MoveTerrainMesh(mTransformMesh, delta)
                           : pvl.MoveMeshVertices(mTransformMesh, delta, mTransformVertices);
    if (moved)
        RefreshMesh3D(mTransformMesh);
}

void MeshesPageController::RotateSelection(vl::Vec3 axis, float angle) {
    if (mTransformMesh < 0)
        return;
    CW8LevelPVL& pvl = mEditor.GetPVL();
    const bool turned =
        mTransformVertices.empty()
            ? pvl.RotateTerrainMesh(mTransformMesh, axis, angle)
            : pvl.RotateMeshVertices(mTransformMesh, axis, angle, mTransformCentre, mTransformVertices);
    if (turned)
        RefreshMesh3D(mTransformMesh);
}

void MeshesPageController::ScaleSelection(vl::Vec3 scale) {
    if (mTransformMesh < 0 || !mTransformVertices.empty())
        return;
    if (mEditor.GetPVL().SetMeshScale(mTransformMesh, scale))
        RefreshMesh3D(mTransformMesh);
}

void MeshesPageController::EndTransform(int mode) {
    (void)mode;
    if (mTransformMesh < 0)
        return;
    const std::int32_t mesh = mTransformMesh;
    mTransformMesh = -1;
    // Where the moved vertices are now, in the order of the saved positions.
    std::vector<vl::Vec3> moved;
    if (const W8LevelMesh* m = Mesh(mesh)) {
        if (mTransformVertices.empty())
            moved = m->positions;
        else
            for (std::int32_t v : mTransformVertices)
                moved.push_back(m->positions[std::size_t(v)]);
    }
    if (!mTransformVertices.empty()) {
        UpdateMeshDerivedData(mesh, 7);
        EndMeshStep(kOpAlterVertices, mesh);
        FinishVerticesEdit(mesh);
    } else {
        FinishTransform(mesh, mTransformMode);
        const int operation = UndoOpForTransformMode(mTransformMode);
        EndMeshStep(operation, mesh, Mesh(mesh)->GetDescriptor().sTransform);
        if (mTransformMode == kTransformScale)
            SyncSelection();
        RefreshMesh3D(mesh);
    }
    if (AskTransformPhysFaces())
        SendMovedTerrainVertices(mEditor, mSavedPositions, moved);
    mTransformVertices.clear();
    mSavedPositions.clear();
    SetMeshRow(FindRowByData(mesh), mesh);
}

// ---- undo replay ----

void MeshesPageController::AfterReplay(bool undo, const W8LocationUndoStep& step) {
    mTransformMesh = -1;
    mVertexSet.clear();
    Fill();
    SelectRowAfterUndo(undo, step);
    std::vector<std::int32_t> faces;
    bool sorted = false;
    const int op = step.operation;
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
    if (SingleMesh() >= 0)
        SetFaces(faces.empty() ? std::vector<std::int32_t>{0} : faces, faces.empty() || sorted);
    if (op == kOpFacesTexture || op == kOpFacesMaterial)
        mEditor.NotifyPageOfType(kKind, 39, nullptr, 0, 4);
    mEditor.RebuildLayer(kKind);
    mEditor.Redraw3D();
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
        if (!changed || (changed->size() == 1 && *changed->begin() == -1))
            mEditor.RebuildLayer(kKind);
        else
            for (std::int32_t mesh : *changed)
                mEditor.UpdateEntityIn3D(mesh, kKind);
        mEditor.Redraw3D();
    } else if (sourceKind == kW8KindDynamicObject && changeCode == kNoticeMeshFromObject && changed) {
        for (std::int32_t object : *changed)
            AddMeshFromObject(object);
    } else if (sourceKind == 39 && changeCode != 0 && changeCode != 2 && changed) {
        std::vector<std::int32_t> touched;
        const std::int32_t count = std::int32_t(mEditor.GetPVL().Meshes().size());
        for (std::int32_t mesh = 0; mesh < count; ++mesh)
            for (std::int32_t material : *changed)
                if (Mesh(mesh)->UsesMaterial(material)) {
                    mEditor.GetPVL().UpdateMaterialKind(mesh, mEditor.GetOCT());
                    SetMeshRow(FindRowByData(mesh), mesh);
                    touched.push_back(mesh);
                    break;
                }
        for (std::int32_t mesh : touched)
            mEditor.UpdateEntityIn3D(mesh, kKind);
        if (!touched.empty())
            mEditor.Redraw3D();
    }
}

// ---- the Delete key of the 3D view ----

void MeshesPageController::DeleteSelection() {
    if (SelectedMesh() < 0 || !mChooseDelete)
        return;
    DeleteOptions options;
    options.confirm = false;
    switch (mChooseDelete()) {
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
