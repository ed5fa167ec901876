// The Meshes page's new meshes (figures, copies, faces of the Face Buffer, pasted meshes) and deletions.

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VertexGrid.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/location/LocationSources.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/terrain_pages/MeshesPageController.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/TextureFileCopy.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8PaoBlock.h"

#include <array>
#include <map>

namespace {

// Material and texture indices of a mesh of another location, moved to this location's table.
void RemapMaterials(W8LevelMesh& mesh, const std::map<std::int32_t, std::int32_t>& map) {
    // An index without an entry passes through unchanged, so with a map of 3 to 12 a face on 3
    // moves to 12 while one on 5 stays on 5.
    const auto to = [&map](std::int32_t index) {
        const auto found = map.find(index);
        return found != map.end() ? found->second : index;
    };
    for (std::int32_t& texture : mesh.faceTextures)
        texture = to(texture);
    for (std::int32_t& material : mesh.vertexMaterials)
        material = to(material);
    // A negative header material is kept as it is and is not looked up.
    if (mesh.header.nMaterial >= 0)
        mesh.header.nMaterial = to(mesh.header.nMaterial);
}

} // namespace

// ---- inserting and deleting ----

int MeshesPageController::InsertMesh(std::int32_t index, const W8LevelMesh& mesh, bool base, bool record) {
    m_editor.CommitPendingEdit();
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // The selected mesh has to be read here, because the selection moves to the new mesh further
    // down; the same pair goes to the start and the end of the step.
    const int extra[2] = {SelectedMesh(), 0};
    if (record)
        BeginMeshStep(kOpAddition, index, {}, extra);
    // The count is taken before the insertion, so that a difference afterwards shows the OCT
    // refused this mesh. A failure for another reason returns -1 without a message.
    const std::int64_t refused = m_editor.GetOCT().MeshesRefused();
    const std::int32_t at = pvl.InsertTerrainMesh(index, mesh, base, m_editor.GetOCT());
    if (at < 0) {
        // The step opened above must not stay open when nothing was inserted.
        if (record)
            m_editor.GetUndoStore().CancelStep();
        // The OCT cannot number one more mesh: the user is told, as for every other change it refuses.
        if (m_editor.GetOCT().MeshesRefused() != refused)
            m_editor.ShowMessage(
                vl::FormatW(LoadResString(kIdsTerrainMeshesFull), CW8LevelOCT::kMaxTerrainMeshes),
                vl::kMbIconWarning);
        return -1;
    }
    // The derived data and the material kind are updated before EndMeshStep, so that the step
    // holds them. Without recording, as in a replay, only bit 4 of the derived data is refreshed.
    if (record) {
        UpdateMeshDerivedData(at, 7);
        pvl.UpdateMaterialKind(at, m_editor.GetOCT());
        if (!EndMeshStep(kOpAddition, at, {}, extra))
            return -1;
    } else {
        UpdateMeshDerivedData(at, 4);
    }
    // The rows are rebuilt first, since FindRowByData can only find the new mesh once it has a
    // row.
    Fill();
    // The base class is called by name to bypass this page's own override; the face selection is
    // then set directly to face 0 of the new mesh.
    W8LocationPageController::OnListSelectionChanged({FindRowByData(at)});
    SetFaces({0}, true);
    m_editor.OnEntityInserted(at, kKind);
    m_editor.Redraw3D();
    SyncSelection();
    // This is a list row and not a mesh index; the callers here only test whether it is negative.
    return FindRowByData(at);
}

// Works in a fixed order: checks and questions first, then whatever has to be read from the mesh
// while it exists, then the recorded deletion, and last the notices and the new selection. Until
// DeleteTerrainMesh succeeds, leaving early changes no mesh.
bool MeshesPageController::DeleteMesh(int row, DeleteOptions options) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    // A row number need not equal the mesh index, so the index comes from the row's data.
    const std::int32_t index = Rows()[std::size_t(row)].data;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // Mesh 0 cannot go while it is the only root mesh; this is tested before any question is
    // asked.
    if (pvl.GetRootMeshCount() == 1 && index == 0) {
        m_editor.ShowMessage(LoadResString(kIdsLastBaseMesh), vl::kMbIconWarning);
        return false;
    }
    if (options.confirm && !ConfirmDelete(false))
        return false;
    // The answer replaces whatever deletePhysical the caller passed, so that option counts only
    // when askPhysical is off.
    if (options.askPhysical)
        options.deletePhysical = AskDeletePhysFaces(kIdsDeleteMeshPhysicalFaces);
    // The corner positions are copied now because the mesh can no longer be read after the
    // deletion. The list stays empty when the physical faces are to be kept.
    std::vector<std::array<vl::Vec3, 3>> triangles;
    if (options.deletePhysical)
        if (const W8LevelMesh* mesh = Mesh(index))
            mesh->GetFaceTriangles(nullptr, triangles);
    // Whether the mesh is a root one can only be asked before it is deleted, and it travels with
    // the step. In an addition the same slot holds the previously selected mesh.
    const int extra[2] = {pvl.IsRootTerrainMesh(index) ? 1 : 0, 0};
    if (options.record)
        BeginMeshStep(kOpDeletion, index, {}, extra);
    // DeleteTerrainMesh fills this set, which is passed on in the notice after the step.
    std::set<std::int32_t> materials;
    if (!pvl.DeleteTerrainMesh(index, &materials, m_editor.GetOCT())) {
        // Refused (the only mesh): nothing was changed and nothing is recorded.
        if (options.record)
            m_editor.GetUndoStore().CancelStep();
        return false;
    }
    if (options.record && !EndMeshStep(kOpDeletion, index, {}, extra))
        return false;
    SendRemovedTriangles(std::move(triangles));
    m_editor.NotifyPageOfType(kKind, 39, &materials, 0, 3);
    m_editor.OnEntityRemoved(index, kKind, true);
    const std::int32_t count = std::int32_t(pvl.Meshes().size());
    Fill();
    std::vector<int> keep;
    // The selection stays at the same index, or moves to the last mesh when the end was removed:
    // deleting index 4 of 5 leaves 4 meshes and selects min(4, 3) = 3, while deleting index 2
    // selects index 2 again.
    if (options.keepSelection && count > 0)
        keep.push_back(FindRowByData(std::min(index, count - 1)));
    OnMeshRowsSelected(keep);
    SyncSelection();
    return true;
}

bool MeshesPageController::ReplicateMesh(int row) {
    if (row < 0 || std::size_t(row) >= Rows().size())
        return false;
    const W8LevelMesh* source = Mesh(Rows()[std::size_t(row)].data);
    if (!source)
        return false;
    W8LevelMesh copy(*source);
    // The parent and child links belong to the source mesh; the copy starts without any.
    copy.header.nParentMesh = -1;
    copy.header.nChildMesh = -1;
    // The current mesh count as the index means the copy is appended after the last mesh.
    return InsertMesh(std::int32_t(m_editor.GetPVL().Meshes().size()), copy, false, true) >= 0;
}

bool MeshesPageController::CreateMeshFromFigure(int type) {
    m_editor.CommitPendingEdit();
    if (!m_editFigure || type < W8GeometricFigure::kPrism || type > W8GeometricFigure::kSurface)
        return false;
    // The dialog edits a copy that starts from the last accepted figure with only the type
    // replaced. On Cancel m_figure keeps its old values.
    W8GeometricFigure figure = m_figure;
    figure.nType = type;
    if (!m_editFigure(figure))
        return false;
    // The figure is remembered as soon as the dialog is accepted, even if no mesh can be built
    // from it below.
    m_figure = figure;
    W8LevelMesh mesh;
    if (!mesh.BuildFromGeometricFigure(m_figure, m_editor.GetPVL().HasMeshVertexExtras()))
        return false;
    return InsertMesh(std::int32_t(m_editor.GetPVL().Meshes().size()), mesh, false, true) >= 0;
}

bool MeshesPageController::AddMeshFromModel(const W8Model& model, std::int32_t frame, bool toStoredUnits) {
    m_editor.CommitPendingEdit();
    if (model.nVertexCount <= 0) {
        m_editor.ShowMessage(LoadResString(kIdsModelFailed), vl::kMbIconError);
        return false;
    }
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // The index is fixed before the step opens and is used for the step and the insertion alike;
    // building the mesh may add material records, but the new mesh still goes to the end.
    const std::int32_t index = std::int32_t(pvl.Meshes().size());
    const int extra[2] = {SelectedMesh(), 0};
    // The model's materials and the mesh are one step.
    BeginMeshStep(kOpAddition, index, {}, extra);
    W8LevelMesh mesh;
    std::vector<std::int32_t> newMaterials;
    const bool built = pvl.BuildTerrainMeshFromGeometry(mesh, model, frame, toStoredUnits, &newMaterials,
                                                        m_editor.GetGameStore());
    // InsertMesh shows its own message when the OCT is full. Comparing this count after a failure
    // avoids a second one: if it is unchanged, the build or something else failed and the general
    // message is shown.
    const std::int64_t refused = m_editor.GetOCT().MeshesRefused();
    if (!built || InsertMesh(index, mesh, false, true) < 0) {
        m_editor.GetUndoStore().CancelStep();
        // The list is refilled because InsertMesh may already have added a row for the mesh that
        // the cancelled step takes back.
        Fill();
        if (m_editor.GetOCT().MeshesRefused() == refused) // a full OCT was named already
            m_editor.ShowMessage(LoadResString(kIdsModelFailed), vl::kMbIconError);
        return false;
    }
    if (!EndMeshStep(kOpAddition, index, {}, extra))
        return false;
    // The notice goes out only after the step has ended, and only when the model brought records
    // the table did not have.
    if (!newMaterials.empty()) {
        const std::set<std::int32_t> added(newMaterials.begin(), newMaterials.end());
        m_editor.NotifyPageOfType(kKind, 39, &added, 0, 2);
    }
    return true;
}

bool MeshesPageController::AddMeshFromObject(std::int32_t index) {
    W8LocationObject object;
    std::size_t size = 0;
    if (!CopyObjectRecord(m_editor.GetPVL().Objects(), index, object, size))
        return false;
    // The record is made to own its data before it is edited. Dropping the unused materials first
    // keeps them from joining the location's table along with the mesh.
    object.MakeOwned();
    object.RemoveUnusedMaterials();
    W8Model model;
    if (!object.Model().ToGeometry(model))
        return false;
    // The textures are the location's own already.
    model.sourceKind = kEntityLocation;
    model.sourceFolder = BuildLevelBitmapsPath(m_editor.GetLocation());
    return AddMeshFromModel(model, 0, true);
}

bool MeshesPageController::CreateMeshFromModel(int kind) {
    m_editor.CommitPendingEdit();
    CW8GameStore* store = m_editor.GetGameStore();
    // CanPickModel also checks that there is a game store, so store can be dereferenced below.
    // Accepted are the item kind and the range from monster to missile.
    if (!CanPickModel() || (kind != kW8KindItemModel && (kind < kMonsterModel || kind > kMissileModel)))
        return false;
    const std::optional<std::wstring> name = m_pickModel(kind);
    W8Model model;
    if (!name || !LoadGameModelGeometry(*store, *name, kind, model) || model.nVertexCount <= 0)
        return false;
    std::int32_t frame = 0;
    // Items have one frame; the question is asked only where there is a choice.
    if (model.nFrameCount > 1) {
        // Frames count from 0, so a model of 12 frames offers 0 to 11. Without the hook the
        // question counts as cancelled.
        const std::optional<std::int32_t> asked =
            m_askInt ? m_askInt(0, 0, model.nFrameCount - 1, kIdsSelectFrame) : std::nullopt;
        if (!asked)
            return false;
        frame = *asked;
    }
    return AddMeshFromModel(model, frame, true);
}

std::int32_t MeshesPageController::AddMazeEntities(CW8LocationMazeGen& maze) {
    m_editor.CommitPendingEdit();
    CW8LevelPVL& pvl = m_editor.GetPVL();
    // The parts are built before a step is opened, so a maze without geometry leaves no step
    // behind.
    std::vector<MazeMeshPart> parts = maze.BuildGeometryMeshes(pvl.HasMeshVertexExtras());
    const std::int32_t first = std::int32_t(pvl.Meshes().size());
    if (parts.empty())
        return -1;
    const int extra[2] = {SelectedMesh(), 0};
    BeginMeshStep(kOpAddition, first, {}, extra);
    // Each InsertMesh records a step of its own inside the one opened above. Every part is
    // appended at the current end, so the parts get consecutive indices starting at first.
    for (MazeMeshPart& part : parts)
        if (InsertMesh(std::int32_t(pvl.Meshes().size()), part.mesh, false, true) < 0) {
            // The level refused a mesh: the whole maze was taken back.
            m_editor.GetUndoStore().CancelStep();
            Fill();
            return -1;
        }
    if (!EndMeshStep(kOpAddition, first, {}, extra))
        return -1;
    // Part k became mesh first + k: with 20 meshes before and three parts, the walls go to meshes
    // 20, 21 and 22. This relies on the loop above having inserted every part in order.
    if (maze.m_locInfo.bPhysicalWalls)
        for (std::size_t k = 0; k < parts.size(); ++k)
            AddMazePhysWalls(parts[k], first + std::int32_t(k), maze);
    return first;
}

// ---- the Face Buffer ----

bool MeshesPageController::AddSelectedFacesToBuffer(W8EntityClipboard& clipboard) {
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0 || m_faces.empty())
        return false;
    // Commands append faces in their own order, so the selection is normalised before the buffer
    // takes it.
    NormaliseFaceSelection();
    if (!clipboard.AddToFaceBuffer(m_editor.GetLocation(), mesh, m_faces)) {
        m_editor.ShowMessage(LoadResString(kIdsOtherLocation), vl::kMbIconInformation);
        return false;
    }
    return true;
}

void MeshesPageController::ClearFaceBuffer() {
    GetW8EntityClipboard().ClearFaceBuffer();
}

// Although const, this is not a silent query: a buffer that fails validation shows the reason to
// the user. An empty buffer just returns false.
bool MeshesPageController::CanBuildFromFaceBuffer() const {
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    if (clipboard.IsFaceBufferEmpty())
        return false;
    std::wstring error;
    if (clipboard.ValidateFaceBuffer(&m_editor.GetPVL(), m_editor.GetGameStore(), error))
        return true;
    m_editor.ShowMessage(error, vl::kMbOk);
    return false;
}

bool MeshesPageController::BuildMeshFromFaceBuffer(const W8EntityClipboard& clipboard, W8LevelMesh& mesh,
                                                   std::vector<std::int32_t>& newMaterials, bool report) {
    if (clipboard.IsFaceBufferEmpty())
        return false;
    // The source may be this local PVL when the buffer belongs to another location, so it has to
    // live as long as source is used.
    CW8LevelPVL read;
    const CW8LevelPVL* source = OtherLocationPvl(m_editor, clipboard.GetFaceBufferLocation(), read);
    if (!source)
        return false;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    const bool foreign = source != &pvl;
    std::map<std::int32_t, std::int32_t> map;
    W8LevelMesh built;
    // One grid serves all buffered meshes, so vertices that coincide within the tolerance can be
    // shared even between faces that come from different meshes.
    VertexGrid grid(TerrainMergeTolerance());
    for (const auto& [index, faces] : clipboard.GetFaceBuffer()) {
        const W8LevelMesh* from = source->GetTerrainMesh(index);
        if (!from)
            return false;
        // The material indices are rewritten below, so the work is done on a copy and the source
        // mesh stays unchanged.
        W8LevelMesh copy(*from);
        if (foreign) {
            // The other location's records the faces use join this table (once each).
            std::set<std::int32_t> used;
            copy.CollectMaterials(used);
            copy.CollectFaceTextures(used);
            for (std::int32_t material : used) {
                // The map lasts across all buffered meshes: if the first one maps record 7 to 31,
                // a second one using 7 skips the lookup and gets 31 too. An index without a record
                // in the source is not mapped and keeps its number.
                if (map.contains(material) || !source->GetMaterial(material))
                    continue;
                bool added = false;
                const std::int32_t at = pvl.FindOrAddMaterial(*source->GetMaterial(material), nullptr, added);
                if (at < 0)
                    return false;
                map[material] = at;
                // A record that matched an existing one is only mapped; newMaterials lists just
                // the ones appended to the table.
                if (added)
                    newMaterials.push_back(at);
            }
            RemapMaterials(copy, map);
        }
        // Face indices outside the mesh are skipped, not treated as an error.
        for (std::int32_t face : faces)
            if (face >= 0 && face < copy.FaceCount())
                built.CopyFaceFrom(copy, face, &grid);
    }
    // This also catches a buffer whose face indices were all out of range.
    if (!built.HasBlock() || built.FaceCount() == 0)
        return false;
    // The texture files of records new here come from the other location's bitmaps folder.
    std::set<std::string> textures;
    // For faces of this location newMaterials gets no entries here, so no files are copied. The
    // set names each texture once, even when several records use it.
    for (std::int32_t material : newMaterials)
        if (const W8Material* record = pvl.GetMaterial(material))
            CollectMaterialTextures(*record, textures);
    if (CW8GameStore* store = m_editor.GetGameStore(); store && !textures.empty())
        pvl.CopyTextureFiles(*store, {10, BuildLevelBitmapsPath(source->GetLevelId())}, textures, false,
                             report, nullptr);
    built.header.nParentMesh = -1;
    built.header.nChildMesh = -1;
    // The caller's mesh is written only on success; every earlier return leaves it untouched,
    // though records may already have been added, which is why callers wrap the call in a step
    // they can cancel.
    mesh = built;
    return true;
}

std::int32_t MeshesPageController::CreateMeshFromFaceBuffer(bool fromSelection) {
    m_editor.CommitPendingEdit();
    // The selected faces go into a temporary buffer, so the program's own Face Buffer keeps its
    // contents.
    W8EntityClipboard selection;
    if (fromSelection && !AddSelectedFacesToBuffer(selection))
        return -1;
    const W8EntityClipboard& clipboard = fromSelection ? selection : GetW8EntityClipboard();
    // Only the program's buffer is validated, since it may have been filled before later edits;
    // the temporary one was filled from the current selection just now.
    if (!fromSelection && !CanBuildFromFaceBuffer())
        return -1;
    const std::int32_t index = std::int32_t(m_editor.GetPVL().Meshes().size());
    // New material records and the mesh are one step.
    W8LocationUndoStore& undo = m_editor.GetUndoStore();
    const int extra[2] = {SelectedMesh(), 0};
    // The step must open before the build, because the build can already append material records.
    BeginMeshStep(kOpAddition, index, {}, extra);
    W8LevelMesh mesh;
    std::vector<std::int32_t> newMaterials;
    if (!BuildMeshFromFaceBuffer(clipboard, mesh, newMaterials, true) ||
        InsertMesh(index, mesh, false, true) < 0) {
        undo.CancelStep();
        Fill();
        return -1;
    }
    if (!EndMeshStep(kOpAddition, index, {}, extra))
        return -1;
    if (!newMaterials.empty()) {
        const std::set<std::int32_t> added(newMaterials.begin(), newMaterials.end());
        m_editor.NotifyPageOfType(kKind, 39, &added, 0, 2);
    }
    // The mesh was appended, so the count taken at the start is its index.
    return index;
}

// ---- paste ----

void MeshesPageController::PasteFromClipboard() {
    m_editor.CommitPendingEdit();
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    if (clipboard.GetCopiedCount(kKind) == 0)
        return;
    CW8LevelPVL read;
    const CW8LevelPVL* source = OtherLocationPvl(m_editor, clipboard.GetCopiedLocation(), read);
    if (!source)
        return;
    // Every pasted mesh (and the records it brings) is one step.
    W8LocationUndoStore& undo = m_editor.GetUndoStore();
    const std::int32_t first = std::int32_t(m_editor.GetPVL().Meshes().size());
    const int extra[2] = {SelectedMesh(), 0};
    BeginMeshStep(kOpAddition, first, {}, extra);
    std::set<std::int32_t> added;
    for (std::int32_t index : clipboard.GetCopiedIndices()) {
        const W8LevelMesh* mesh = source->GetTerrainMesh(index);
        if (!mesh)
            continue;
        // Each copied mesh passes through a temporary Face Buffer holding all its faces, which
        // reuses the material mapping of the buffer build. A fresh buffer per mesh keeps the
        // pasted meshes separate; a shared one would join them into a single mesh.
        W8EntityClipboard faces;
        std::vector<std::int32_t> all;
        mesh->GetAllFaceIndices(all);
        faces.AddToFaceBuffer(clipboard.GetCopiedLocation(), index, all);
        W8LevelMesh built;
        std::vector<std::int32_t> newMaterials;
        // A mesh that cannot be built is left out and the paste goes on with the next one.
        if (!BuildMeshFromFaceBuffer(faces, built, newMaterials, false))
            continue;
        if (InsertMesh(std::int32_t(m_editor.GetPVL().Meshes().size()), built, false, true) < 0) {
            // The level refused one more mesh: the whole paste was taken back.
            undo.CancelStep();
            Fill();
            return;
        }
        added.insert(newMaterials.begin(), newMaterials.end());
    }
    // An unchanged count means no copied mesh could be pasted, so the step is dropped instead of
    // recorded empty.
    if (std::int32_t(m_editor.GetPVL().Meshes().size()) == first) {
        undo.CancelStep();
        return;
    }
    if (!EndMeshStep(kOpAddition, first, {}, extra))
        return;
    // The new records of all pasted meshes are reported in a single notice.
    if (!added.empty())
        m_editor.NotifyPageOfType(kKind, 39, &added, 0, 2);
}
