// The Meshes page's commands on the faces and vertices of the single selected mesh.

#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/terrain_pages/MeshesPageController.h"
#include "w8/location/terrain_pages/MeshesPageSteps.h"

#include <algorithm>

// Builds and extends the face selection of the one selected mesh, and runs the commands that
// change its faces and vertices. Selection commands fill m_faces, note through m_facesSorted and
// m_facesNeedDedupe whether it may be out of order or hold repeats, and finish with SyncSelection.
// Commands that change the mesh commit the pending edit first, then alter the level's PVL inside
// an undo step opened by BeginMeshStep; a refused change cancels that step. Lists, 3D view and
// other pages are brought up to date only once EndMeshStep has succeeded.
std::wstring MeshesPageSteps::FirstTextureName(const W8Material* material) {
    if (!material)
        return {};
    // FirstTextureSlot counts from 1, with 0 or less for no texture, while GetText counts from 0:
    // slot 3 reads entry 2.
    const int slot = material->FirstTextureSlot();
    return slot > 0 ? vl::AnsiToWide(material->GetText(W8MaterialLayout::kTextures, slot - 1))
                    : std::wstring();
}

// A null record gives an empty name, so FaceInfoText can pass on the result of GetMaterial
// unchecked.
std::wstring MeshesPageSteps::MaterialName(const W8Material* material) {
    return material ? vl::AnsiToWide(material->GetText(W8MaterialLayout::kName)) : std::wstring();
}

// ---- the face panel ----

std::wstring MeshesPageController::FaceInfoText() const {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || m_faces.empty())
        return LoadResString(kIdsNoFaces);
    // One face is named by its index, several only by their number.
    std::wstring text = m_faces.size() == 1
                            ? vl::FormatW(LoadResString(kIdsFaceN), m_faces.front())
                            : vl::FormatW(LoadResString(kIdsMultipleFaces), int(m_faces.size()));
    // The selection may be unsorted here and a const method can't sort it, so the lowest index is
    // searched for: {9, 4, 7} describes face 4.
    const std::int32_t first = *std::min_element(m_faces.begin(), m_faces.end());
    // An index outside the mesh still gets the heading, but no names are looked up for it.
    if (first < 0 || first >= mesh->FaceCount())
        return text;
    const CW8LevelPVL& pvl = m_editor.GetPVL();
    // The two names can come from different records: with face material 5 and face texture 8, the
    // text shows the name of record 5 and the first texture of record 8.
    text += L"\r\n" + MeshesPageSteps::MaterialName(pvl.GetMaterial(mesh->GetFaceMaterial(first))) + L" / " +
            MeshesPageSteps::FirstTextureName(pvl.GetMaterial(mesh->faceTextures[std::size_t(first)]));
    return text;
}

// Shows the warning itself, so a caller only has to stop. A mesh that isn't found counts as full,
// and a mesh with kFaceLimit - 1 faces still has room for one more.
bool MeshesPageController::FaceLimitReached(std::int32_t mesh) const {
    const W8LevelMesh* m = Mesh(mesh);
    if (m && m->FaceCount() < kFaceLimit)
        return false;
    m_editor.ShowMessage(LoadResString(kIdsTooManyFaces), vl::kMbIconWarning);
    return true;
}

// ---- building the face selection ----

void MeshesPageController::SelectFacesWhere(const std::function<bool(std::int32_t)>& match,
                                            bool dedupeWithKeep) {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh)
        return;
    // Matches are appended without a look at what is already selected. With m_keep on, {5, 9} and
    // matches 2 and 5 give {5, 9, 2, 5}, so the caller asks for the dedupe mark when its matches
    // can overlap the kept faces.
    if (m_keep && dedupeWithKeep)
        m_facesNeedDedupe = true;
    else if (!m_keep)
        SetFaces({}, true);
    // The scan runs upwards, so a selection started from empty stays in order; only one appended
    // to kept faces loses it.
    for (std::int32_t f = 0; f < mesh->FaceCount(); ++f)
        if (match(f))
            m_faces.push_back(f);
    if (m_keep)
        m_facesSorted = false;
    SyncSelection();
}

void MeshesPageController::SelectAllFaces() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh)
        return;
    std::vector<std::int32_t> all;
    mesh->GetAllFaceIndices(all);
    // Replaces the selection even when m_keep is on, as a list of all faces has nothing to gain
    // from the old one.
    SetFaces(std::move(all), true);
    SyncSelection();
}

void MeshesPageController::SelectFaceByIndex() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || !m_askInt)
        return;
    const std::optional<std::int32_t> face = m_askInt(0, 0, mesh->FaceCount() - 1, 0);
    // The answer comes from a callback, so its range is checked again. A mesh without faces gives
    // an upper bound of -1, and then no answer passes.
    if (!face || *face < 0 || *face >= mesh->FaceCount())
        return;
    if (m_keep) {
        // binary_search needs ascending order. A face that is already selected ends the command
        // here, which is why this path adds no repeat and leaves the dedupe mark alone.
        EnsureFacesSorted();
        if (std::binary_search(m_faces.begin(), m_faces.end(), *face))
            return;
    } else {
        m_faces.clear();
    }
    // The new index may be lower than the ones before it, so the order can't be relied on after
    // the append.
    m_facesSorted = false;
    m_faces.push_back(*face);
    SyncSelection();
}

void MeshesPageController::SelectFacesWithSelectedTexture() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || m_faces.empty() || m_faces.front() < 0 || m_faces.front() >= mesh->FaceCount())
        return;
    // Copied before the search, because SelectFacesWhere empties m_faces when m_keep is off and
    // the reference face would be lost.
    const std::int32_t texture = mesh->faceTextures[std::size_t(m_faces.front())];
    SelectFacesWhere([&](std::int32_t f) { return mesh->faceTextures[std::size_t(f)] == texture; }, true);
}

void MeshesPageController::SelectFacesUsingVertex() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || !m_askInt)
        return;
    // The dialog starts from the vertex of the first chosen row in the corner list, or from -1
    // when no row is chosen.
    const std::int32_t current =
        m_vertexRows.empty() ? -1 : m_faceVertices[std::size_t(m_vertexRows.front())];
    const std::optional<std::int32_t> vertex = m_askInt(current, 0, mesh->VertexCount() - 1, 0);
    if (!vertex || *vertex < 0 || *vertex >= mesh->VertexCount())
        return;
    SelectFacesWhere(
        [&](std::int32_t f) {
            // One matching corner is enough: a face with corners {4, 9, 12} is found for vertex 9.
            const IndexTriple& corners = mesh->faceVertices[std::size_t(f)];
            return std::find(corners.begin(), corners.end(), *vertex) != corners.end();
        },
        true);
}

void MeshesPageController::SelectSiblingFaces() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || m_faces.empty())
        return;
    // The selection itself is passed to be extended, so the old faces stay whatever m_keep says.
    // Neighbours may repeat or come in any order, hence both marks below.
    mesh->AddNeighbourFaces(m_faces);
    m_facesSorted = false;
    m_facesNeedDedupe = true;
    SyncSelection();
}

void MeshesPageController::SelectFacesByTexture() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || !m_chooseMaterial)
        return;
    // The set offers each texture once, however many faces share it. A negative choice means that
    // nothing was picked.
    std::set<std::int32_t> textures(mesh->faceTextures.begin(), mesh->faceTextures.end());
    const std::int32_t texture = m_chooseMaterial(textures, true);
    if (texture < 0)
        return;
    SelectFacesWhere([&](std::int32_t f) { return mesh->faceTextures[std::size_t(f)] == texture; }, true);
}

void MeshesPageController::SelectFacesByMaterial() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || !m_chooseMaterial)
        return;
    // Materials belong either to the vertices or, through the header, to the whole mesh; the
    // choices offered and the search below both depend on which it is.
    const bool perVertex = mesh->HasVertexMaterials();
    std::set<std::int32_t> materials;
    if (perVertex)
        materials.insert(mesh->vertexMaterials.begin(), mesh->vertexMaterials.end());
    else
        materials.insert(mesh->header.nMaterial);
    const std::int32_t material = m_chooseMaterial(materials, false);
    if (material < 0)
        return;
    // With a single material for the mesh there is nothing to tell faces apart by, so they are all
    // selected.
    if (!perVertex) {
        SelectAllFaces();
        return;
    }
    SelectFacesWhere(
        [&](std::int32_t f) {
            // A face counts as soon as one corner has the material, so corners with materials 2, 2
            // and 5 are found for 2 and for 5. Corner indices outside vertexMaterials are passed
            // over.
            for (std::int32_t v : mesh->faceVertices[std::size_t(f)])
                if (v >= 0 && std::size_t(v) < mesh->vertexMaterials.size() &&
                    mesh->vertexMaterials[std::size_t(v)] == material)
                    return true;
            return false;
        },
        true);
}

void MeshesPageController::SelectFacesFromList() {
    if (SingleMesh() < 0 || !m_pickFaces)
        return;
    // The picker works on a copy, so cancelling it leaves the selection as it was.
    std::vector<std::int32_t> faces = m_faces;
    if (!m_pickFaces(faces))
        return;
    // The list comes back in whatever order the picker gives and may hold repeats, so it is stored
    // as unsorted and marked for dedupe.
    SetFaces(std::move(faces), false);
    m_facesNeedDedupe = true;
    SyncSelection();
}

void MeshesPageController::GoToFaceMaterial(bool texture) {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || m_faces.empty())
        return;
    // Sorting puts the lowest face in front, the same face that FaceInfoText describes.
    EnsureFacesSorted();
    const std::int32_t face = m_faces.front();
    if (face < 0 || face >= mesh->FaceCount())
        return;
    m_editor.GoToEntity(39, texture ? mesh->faceTextures[std::size_t(face)] : mesh->GetFaceMaterial(face));
}

// ---- editing faces ----

bool MeshesPageController::DeleteSelectedFaces(DeleteOptions options) {
    m_editor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0 || m_faces.empty())
        return false;
    // No and Cancel both end the command before anything has changed.
    if (options.confirm &&
        m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsConfirmDelete), LoadResString(kIdsFaces).c_str()),
                             vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return false;
    // The user's answer replaces whatever the caller put in deletePhysical.
    if (options.askPhysical)
        options.deletePhysical = AskDeletePhysFaces(kIdsDeletePhysicalFaces);
    EnsureFacesSorted();
    std::vector<std::array<vl::Vec3, 3>> triangles;
    // The corner positions must be copied now: after the deletion these faces can no longer be
    // read from the mesh.
    if (options.deletePhysical)
        Mesh(mesh)->GetFaceTriangles(&m_faces, triangles);
    std::set<std::int32_t> materials;
    // The step opens before the level changes and is cancelled if the deletion is refused, so no
    // empty step is left behind.
    BeginMeshStep(kOpFacesDeletion, mesh);
    if (!m_editor.GetPVL().DeleteTerrainFaces(mesh, m_faces, &materials, m_editor.GetOCT())) {
        m_editor.GetUndoStore().CancelStep();
        return false;
    }
    UpdateMeshDerivedData(mesh, 7);
    if (!EndMeshStep(kOpFacesDeletion, mesh))
        return false;
    // Sent only after the step has ended well, so physical faces aren't removed for a deletion
    // that failed. Without deletePhysical the list is empty and nothing is sent.
    SendRemovedTriangles(std::move(triangles));
    FinishFacesEdit(mesh, materials);
    return true;
}

bool MeshesPageController::ReverseFaces() {
    m_editor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0 || m_faces.empty())
        return false;
    BeginMeshStep(kOpFacesReversing, mesh);
    if (!m_editor.GetPVL().FlipTerrainFaces(mesh, m_faces)) {
        m_editor.GetUndoStore().CancelStep();
        return false;
    }
    if (!EndMeshStep(kOpFacesReversing, mesh))
        return false;
    // Reversing keeps the face indices, so the selection stands and only the corner list has to be
    // filled again.
    FillFaceVertexList();
    PanelChanged();
    RefreshMesh3D(mesh);
    return true;
}

std::int32_t MeshesPageController::SplitFaces(bool allFaces, int method) {
    m_editor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    const W8LevelMesh* m = Mesh(mesh);
    // Methods run from 0 to 3. The result is the number of faces added, and 0 also covers a
    // refusal or a cancelled dialog.
    if (!m || method < 0 || method > 3 || (!allFaces && m_faces.empty()))
        return 0;
    float minimum = 0;
    // A minimum is asked for only when the whole mesh is split by methods 0 to 2: a side length
    // for method 2, an area for 0 and 1. The lowest selected face, or face 0, supplies the
    // starting value.
    if (allFaces && method != 3) {
        if (!m_askFloat)
            return 0;
        const std::int32_t face = m_faces.empty() ? 0 : *std::min_element(m_faces.begin(), m_faces.end());
        const float start = method == 2 ? m->GetLongestEdge(face) : m->GetFaceArea(face);
        const std::optional<float> asked =
            m_askFloat(start, 0, 1000, method == 2 ? kIdsSideCaption : kIdsAreaCaption);
        if (!asked)
            return 0;
        minimum = *asked;
    }
    BeginMeshStep(kOpFacesSplitting, mesh);
    // An empty list stands for the whole mesh. The check at the top keeps an empty selection from
    // getting here and being taken for that.
    std::vector<std::int32_t> faces = allFaces ? std::vector<std::int32_t>{} : m_faces;
    const std::int32_t added =
        m_editor.GetPVL().SplitTerrainFaces(mesh, faces, minimum, method, m_editor.GetOCT());
    // The limit holds for the mesh the split gives, so a split that would pass it is taken back.
    const std::int32_t count = Mesh(mesh)->FaceCount();
    if (added <= 0 || count > kFaceLimit) {
        m_editor.GetUndoStore().CancelStep();
        if (added > 0)
            m_editor.ShowMessage(LoadResString(kIdsTooManyFaces), vl::kMbIconWarning);
        return 0;
    }
    m_facesSorted = false;
    // New faces sit at the end of the mesh: with 110 faces after a split that added 10, indices
    // 100 to 109 join the selection.
    for (std::int32_t f = count - added; f < count; ++f)
        m_faces.push_back(f);
    if (!EndMeshStep(kOpFacesSplitting, mesh, {}, nullptr, true))
        return 0;
    UpdateMeshDerivedData(mesh, 0);
    SetMeshRow(FindRowByData(mesh), mesh);
    SyncSelection();
    RefreshMesh3D(mesh);
    return added;
}

// ---- the vertex set and new faces ----

bool MeshesPageController::AddToVertexSet() {
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0 || m_vertexRows.empty() || m_faces.empty())
        return false;
    // A face has three corners, so the set holds no more than three entries.
    if (m_vertexSet.size() >= 3) {
        m_editor.ShowMessage(LoadResString(kIdsVertexSetFull), vl::kMbIconWarning);
        return false;
    }
    // Only the first chosen row and the first selected face are used. The mesh is stored too, so
    // the corners of one new face may come from different meshes.
    m_vertexSet.push_back({m_faceVertices[std::size_t(m_vertexRows.front())], m_faces.front(), mesh});
    PanelChanged();
    return true;
}

void MeshesPageController::RemoveFromVertexSet(int row) {
    // The sign is tested before the cast, since a negative row would turn into a huge unsigned
    // number.
    if (row >= 0 && std::size_t(row) < m_vertexSet.size()) {
        m_vertexSet.erase(m_vertexSet.begin() + row);
        PanelChanged();
    }
}

void MeshesPageController::ClearVertexSet() {
    m_vertexSet.clear();
    PanelChanged();
}

bool MeshesPageController::AddFaceFromVertexSet() {
    m_editor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0 || FaceLimitReached(mesh))
        return false;
    // Slots without an entry keep -1 in all three arrays: a set of one vertex fills slot 0 and
    // leaves 1 and 2 open.
    std::int32_t meshes[3] = {-1, -1, -1}, faces[3] = {-1, -1, -1}, vertices[3] = {-1, -1, -1};
    for (std::size_t k = 0; k < m_vertexSet.size() && k < 3; ++k) {
        meshes[k] = m_vertexSet[k].mesh;
        faces[k] = m_vertexSet[k].face;
        vertices[k] = m_vertexSet[k].vertex;
    }
    // A corner from a mesh that is gone (the set outlived a deletion) is left for the level to fill.
    for (int k = 0; k < 3; ++k) {
        const W8LevelMesh* source = Mesh(meshes[k]);
        if (!source || vertices[k] >= source->VertexCount())
            meshes[k] = faces[k] = vertices[k] = -1;
    }
    BeginMeshStep(kOpFacesAddition, mesh);
    if (!m_editor.GetPVL().AddTerrainFace(mesh, meshes, faces, vertices, m_editor.GetOCT())) {
        m_editor.GetUndoStore().CancelStep();
        return false;
    }
    if (m_keep) {
        m_facesSorted = false;
    } else {
        m_faces.clear();
        m_facesSorted = true;
    }
    // The new face is the last of the mesh, so its index is the new count less one. The mesh is
    // looked up again to read the count after the change.
    m_faces.push_back(Mesh(mesh)->FaceCount() - 1);
    UpdateMeshDerivedData(mesh, 7);
    if (!EndMeshStep(kOpFacesAddition, mesh, {}, nullptr, true))
        return false;
    SetMeshRow(FindRowByData(mesh), mesh);
    SyncSelection();
    RefreshMesh3D(mesh);
    return true;
}

bool MeshesPageController::MergeTwoVertices(std::int32_t first, std::int32_t second) {
    m_editor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0)
        return false;
    // Taken before the merge, to tell afterwards whether faces disappeared with the merged
    // vertices.
    const std::int32_t facesBefore = Mesh(mesh)->FaceCount();
    BeginMeshStep(kOpVerticesMerge, mesh);
    if (!m_editor.GetPVL().MergeTwoVertices(mesh, first, second, m_editor.GetOCT())) {
        m_editor.GetUndoStore().CancelStep();
        return false;
    }
    // When the face count has changed, the old indices may mean other faces or none, so the
    // selection falls back to face 0.
    if (Mesh(mesh)->FaceCount() != facesBefore)
        SetFaces({0}, true);
    UpdateMeshDerivedData(mesh, 7);
    if (!EndMeshStep(kOpVerticesMerge, mesh, {}, nullptr, true))
        return false;
    SetMeshRow(FindRowByData(mesh), mesh);
    SyncSelection();
    RefreshMesh3D(mesh);
    return true;
}

bool MeshesPageController::ChangeFacesTexture() {
    m_editor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    const W8LevelMesh* m = Mesh(mesh);
    if (!m || m_faces.empty() || !m_pickMaterial)
        return false;
    // After sorting, the lowest face supplies the texture that the picker starts from.
    EnsureFacesSorted();
    if (m_faces.front() < 0 || m_faces.front() >= m->FaceCount())
        return false;
    const std::int32_t texture = m_pickMaterial(m->faceTextures[std::size_t(m_faces.front())], true);
    if (texture < 0)
        return false;
    std::set<std::int32_t> materials;
    BeginMeshStep(kOpFacesTexture, mesh);
    if (!m_editor.GetPVL().SetFacesTexture(mesh, m_faces, texture, &materials)) {
        m_editor.GetUndoStore().CancelStep();
        return false;
    }
    if (!EndMeshStep(kOpFacesTexture, mesh))
        return false;
    // The set filled by SetFacesTexture tells the other page which materials the change touched.
    m_editor.NotifyPageOfType(kKind, 39, &materials, 0, 3);
    RefreshMesh3D(mesh);
    PanelChanged();
    return true;
}

bool MeshesPageController::ChangeFacesMaterial() {
    m_editor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    const W8LevelMesh* m = Mesh(mesh);
    if (!m || m_faces.empty() || !m_pickMaterial)
        return false;
    EnsureFacesSorted();
    if (m_faces.front() < 0 || m_faces.front() >= m->FaceCount())
        return false;
    // The picker starts from the material of the lowest selected face, and a negative answer
    // leaves the mesh alone.
    const std::int32_t material = m_pickMaterial(m->GetFaceMaterial(m_faces.front()), false);
    if (material < 0)
        return false;
    // A mesh of one material changes as a whole.
    const std::vector<std::int32_t> faces = m->HasVertexMaterials() ? m_faces : std::vector<std::int32_t>{0};
    std::set<std::int32_t> materials;
    BeginMeshStep(kOpFacesMaterial, mesh);
    if (!m_editor.GetPVL().SetFacesMaterial(mesh, faces, material, &materials, m_editor.GetOCT())) {
        m_editor.GetUndoStore().CancelStep();
        return false;
    }
    if (!EndMeshStep(kOpFacesMaterial, mesh))
        return false;
    SetMeshRow(FindRowByData(mesh), mesh);
    m_editor.NotifyPageOfType(kKind, 39, &materials, 0, 3);
    RefreshMesh3D(mesh);
    PanelChanged();
    return true;
}
