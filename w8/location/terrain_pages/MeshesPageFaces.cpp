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

std::wstring MeshesPageSteps::FirstTextureName(const W8Material* material) {
    if (!material)
        return {};
    const int slot = material->FirstTextureSlot();
    return slot > 0 ? vl::AnsiToWide(material->GetText(W8MaterialLayout::kTextures, slot - 1))
                    : std::wstring();
}

std::wstring MeshesPageSteps::MaterialName(const W8Material* material) {
    return material ? vl::AnsiToWide(material->GetText(W8MaterialLayout::kName)) : std::wstring();
}

// ---- the face panel ----

std::wstring MeshesPageController::FaceInfoText() const {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || mFaces.empty())
        return LoadResString(kIdsNoFaces);
    std::wstring text = mFaces.size() == 1
                            ? vl::FormatW(LoadResString(kIdsFaceN), mFaces.front())
                            : vl::FormatW(LoadResString(kIdsMultipleFaces), int(mFaces.size()));
    const std::int32_t first = *std::min_element(mFaces.begin(), mFaces.end());
    if (first < 0 || first >= mesh->FaceCount())
        return text;
    const CW8LevelPVL& pvl = mEditor.GetPVL();
    text += L"\r\n" + MeshesPageSteps::MaterialName(pvl.GetMaterial(mesh->GetFaceMaterial(first))) + L" / " +
            MeshesPageSteps::FirstTextureName(pvl.GetMaterial(mesh->faceTextures[std::size_t(first)]));
    return text;
}

bool MeshesPageController::FaceLimitReached(std::int32_t mesh) const {
    const W8LevelMesh* m = Mesh(mesh);
    if (m && m->FaceCount() < kFaceLimit)
        return false;
    mEditor.ShowMessage(LoadResString(kIdsTooManyFaces), vl::kMbIconWarning);
    return true;
}

// ---- building the face selection ----

void MeshesPageController::SelectFacesWhere(const std::function<bool(std::int32_t)>& match,
                                            bool dedupeWithKeep) {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh)
        return;
    if (mKeep && dedupeWithKeep)
        mFacesNeedDedupe = true;
    else if (!mKeep)
        SetFaces({}, true);
    for (std::int32_t f = 0; f < mesh->FaceCount(); ++f)
        if (match(f))
            mFaces.push_back(f);
    if (mKeep)
        mFacesSorted = false;
    SyncSelection();
}

void MeshesPageController::SelectAllFaces() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh)
        return;
    std::vector<std::int32_t> all;
    mesh->GetAllFaceIndices(all);
    SetFaces(std::move(all), true);
    SyncSelection();
}

void MeshesPageController::SelectFaceByIndex() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || !mAskInt)
        return;
    const std::optional<std::int32_t> face = mAskInt(0, 0, mesh->FaceCount() - 1, 0);
    if (!face || *face < 0 || *face >= mesh->FaceCount())
        return;
    if (mKeep) {
        EnsureFacesSorted();
        if (std::binary_search(mFaces.begin(), mFaces.end(), *face))
            return;
    } else {
        mFaces.clear();
    }
    mFacesSorted = false;
    mFaces.push_back(*face);
    SyncSelection();
}

void MeshesPageController::SelectFacesWithSelectedTexture() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || mFaces.empty() || mFaces.front() < 0 || mFaces.front() >= mesh->FaceCount())
        return;
    const std::int32_t texture = mesh->faceTextures[std::size_t(mFaces.front())];
    SelectFacesWhere([&](std::int32_t f) { return mesh->faceTextures[std::size_t(f)] == texture; }, true);
}

void MeshesPageController::SelectFacesUsingVertex() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || !mAskInt)
        return;
    const std::int32_t current = mVertexRows.empty() ? -1 : mFaceVertices[std::size_t(mVertexRows.front())];
    const std::optional<std::int32_t> vertex = mAskInt(current, 0, mesh->VertexCount() - 1, 0);
    if (!vertex || *vertex < 0 || *vertex >= mesh->VertexCount())
        return;
    SelectFacesWhere(
        [&](std::int32_t f) {
            const IndexTriple& corners = mesh->faceVertices[std::size_t(f)];
            return std::find(corners.begin(), corners.end(), *vertex) != corners.end();
        },
        true);
}

void MeshesPageController::SelectSiblingFaces() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || mFaces.empty())
        return;
    mesh->AddNeighbourFaces(mFaces);
    mFacesSorted = false;
    mFacesNeedDedupe = true;
    SyncSelection();
}

void MeshesPageController::SelectFacesByTexture() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || !mChooseMaterial)
        return;
    std::set<std::int32_t> textures(mesh->faceTextures.begin(), mesh->faceTextures.end());
    const std::int32_t texture = mChooseMaterial(textures, true);
    if (texture < 0)
        return;
    SelectFacesWhere([&](std::int32_t f) { return mesh->faceTextures[std::size_t(f)] == texture; }, true);
}

void MeshesPageController::SelectFacesByMaterial() {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || !mChooseMaterial)
        return;
    const bool perVertex = mesh->HasVertexMaterials();
    std::set<std::int32_t> materials;
    if (perVertex)
        materials.insert(mesh->vertexMaterials.begin(), mesh->vertexMaterials.end());
    else
        materials.insert(mesh->header.nMaterial);
    const std::int32_t material = mChooseMaterial(materials, false);
    if (material < 0)
        return;
    if (!perVertex) {
        SelectAllFaces();
        return;
    }
    SelectFacesWhere(
        [&](std::int32_t f) {
            for (std::int32_t v : mesh->faceVertices[std::size_t(f)])
                if (v >= 0 && std::size_t(v) < mesh->vertexMaterials.size() &&
                    mesh->vertexMaterials[std::size_t(v)] == material)
                    return true;
            return false;
        },
        true);
}

void MeshesPageController::SelectFacesFromList() {
    if (SingleMesh() < 0 || !mPickFaces)
        return;
    std::vector<std::int32_t> faces = mFaces;
    if (!mPickFaces(faces))
        return;
    SetFaces(std::move(faces), false);
    mFacesNeedDedupe = true;
    SyncSelection();
}

void MeshesPageController::GoToFaceMaterial(bool texture) {
    const W8LevelMesh* mesh = Mesh(SingleMesh());
    if (!mesh || mFaces.empty())
        return;
    EnsureFacesSorted();
    const std::int32_t face = mFaces.front();
    if (face < 0 || face >= mesh->FaceCount())
        return;
    mEditor.GoToEntity(39, texture ? mesh->faceTextures[std::size_t(face)] : mesh->GetFaceMaterial(face));
}

// ---- editing faces ----

bool MeshesPageController::DeleteSelectedFaces(DeleteOptions options) {
    mEditor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0 || mFaces.empty())
        return false;
    if (options.confirm &&
        mEditor.ShowMessage(vl::FormatW(LoadResString(kIdsConfirmDelete), LoadResString(kIdsFaces).c_str()),
                            vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return false;
    if (options.askPhysical)
        options.deletePhysical = AskDeletePhysFaces(kIdsDeletePhysicalFaces);
    EnsureFacesSorted();
    std::vector<std::array<vl::Vec3, 3>> triangles;
    if (options.deletePhysical)
        Mesh(mesh)->GetFaceTriangles(&mFaces, triangles);
    std::set<std::int32_t> materials;
    BeginMeshStep(kOpFacesDeletion, mesh);
    if (!mEditor.GetPVL().DeleteTerrainFaces(mesh, mFaces, &materials, mEditor.GetOCT())) {
        mEditor.GetUndoStore().CancelStep();
        return false;
    }
    UpdateMeshDerivedData(mesh, 7);
    if (!EndMeshStep(kOpFacesDeletion, mesh))
        return false;
    SendRemovedTriangles(std::move(triangles));
    FinishFacesEdit(mesh, materials);
    return true;
}

bool MeshesPageController::ReverseFaces() {
    mEditor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0 || mFaces.empty())
        return false;
    BeginMeshStep(kOpFacesReversing, mesh);
    if (!mEditor.GetPVL().FlipTerrainFaces(mesh, mFaces)) {
        mEditor.GetUndoStore().CancelStep();
        return false;
    }
    if (!EndMeshStep(kOpFacesReversing, mesh))
        return false;
    FillFaceVertexList();
    PanelChanged();
    RefreshMesh3D(mesh);
    return true;
}

std::int32_t MeshesPageController::SplitFaces(bool allFaces, int method) {
    mEditor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    const W8LevelMesh* m = Mesh(mesh);
    if (!m || method < 0 || method > 3 || (!allFaces && mFaces.empty()))
        return 0;
    float minimum = 0;
    if (allFaces && method != 3) {
        if (!mAskFloat)
            return 0;
        const std::int32_t face = mFaces.empty() ? 0 : *std::min_element(mFaces.begin(), mFaces.end());
        const float start = method == 2 ? m->GetLongestEdge(face) : m->GetFaceArea(face);
        const std::optional<float> asked =
            mAskFloat(start, 0, 1000, method == 2 ? kIdsSideCaption : kIdsAreaCaption);
        if (!asked)
            return 0;
        minimum = *asked;
    }
    BeginMeshStep(kOpFacesSplitting, mesh);
    std::vector<std::int32_t> faces = allFaces ? std::vector<std::int32_t>{} : mFaces;
    const std::int32_t added =
        mEditor.GetPVL().SplitTerrainFaces(mesh, faces, minimum, method, mEditor.GetOCT());
    // The limit holds for the mesh the split gives, so a split that would pass it is taken back.
    const std::int32_t count = Mesh(mesh)->FaceCount();
    if (added <= 0 || count > kFaceLimit) {
        mEditor.GetUndoStore().CancelStep();
        if (added > 0)
            mEditor.ShowMessage(LoadResString(kIdsTooManyFaces), vl::kMbIconWarning);
        return 0;
    }
    mFacesSorted = false;
    for (std::int32_t f = count - added; f < count; ++f)
        mFaces.push_back(f);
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
    if (mesh < 0 || mVertexRows.empty() || mFaces.empty())
        return false;
    if (mVertexSet.size() >= 3) {
        mEditor.ShowMessage(LoadResString(kIdsVertexSetFull), vl::kMbIconWarning);
        return false;
    }
    mVertexSet.push_back({mFaceVertices[std::size_t(mVertexRows.front())], mFaces.front(), mesh});
    PanelChanged();
    return true;
}

void MeshesPageController::RemoveFromVertexSet(int row) {
    if (row >= 0 && std::size_t(row) < mVertexSet.size()) {
        mVertexSet.erase(mVertexSet.begin() + row);
        PanelChanged();
    }
}

void MeshesPageController::ClearVertexSet() {
    mVertexSet.clear();
    PanelChanged();
}

bool MeshesPageController::AddFaceFromVertexSet() {
    mEditor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0 || FaceLimitReached(mesh))
        return false;
    std::int32_t meshes[3] = {-1, -1, -1}, faces[3] = {-1, -1, -1}, vertices[3] = {-1, -1, -1};
    for (std::size_t k = 0; k < mVertexSet.size() && k < 3; ++k) {
        meshes[k] = mVertexSet[k].mesh;
        faces[k] = mVertexSet[k].face;
        vertices[k] = mVertexSet[k].vertex;
    }
    // A corner from a mesh that is gone (the set outlived a deletion) is left for the level to fill.
    for (int k = 0; k < 3; ++k) {
        const W8LevelMesh* source = Mesh(meshes[k]);
        if (!source || vertices[k] >= source->VertexCount())
            meshes[k] = faces[k] = vertices[k] = -1;
    }
    BeginMeshStep(kOpFacesAddition, mesh);
    if (!mEditor.GetPVL().AddTerrainFace(mesh, meshes, faces, vertices, mEditor.GetOCT())) {
        mEditor.GetUndoStore().CancelStep();
        return false;
    }
    if (mKeep) {
        mFacesSorted = false;
    } else {
        mFaces.clear();
        mFacesSorted = true;
    }
    mFaces.push_back(Mesh(mesh)->FaceCount() - 1);
    UpdateMeshDerivedData(mesh, 7);
    if (!EndMeshStep(kOpFacesAddition, mesh, {}, nullptr, true))
        return false;
    SetMeshRow(FindRowByData(mesh), mesh);
    SyncSelection();
    RefreshMesh3D(mesh);
    return true;
}

bool MeshesPageController::MergeTwoVertices(std::int32_t first, std::int32_t second) {
    mEditor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    if (mesh < 0)
        return false;
    const std::int32_t facesBefore = Mesh(mesh)->FaceCount();
    BeginMeshStep(kOpVerticesMerge, mesh);
    if (!mEditor.GetPVL().MergeTwoVertices(mesh, first, second, mEditor.GetOCT())) {
        mEditor.GetUndoStore().CancelStep();
        return false;
    }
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
    mEditor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    const W8LevelMesh* m = Mesh(mesh);
    if (!m || mFaces.empty() || !mPickMaterial)
        return false;
    EnsureFacesSorted();
    if (mFaces.front() < 0 || mFaces.front() >= m->FaceCount())
        return false;
    const std::int32_t texture = mPickMaterial(m->faceTextures[std::size_t(mFaces.front())], true);
    if (texture < 0)
        return false;
    std::set<std::int32_t> materials;
    BeginMeshStep(kOpFacesTexture, mesh);
    if (!mEditor.GetPVL().SetFacesTexture(mesh, mFaces, texture, &materials)) {
        mEditor.GetUndoStore().CancelStep();
        return false;
    }
    if (!EndMeshStep(kOpFacesTexture, mesh))
        return false;
    mEditor.NotifyPageOfType(kKind, 39, &materials, 0, 3);
    RefreshMesh3D(mesh);
    PanelChanged();
    return true;
}

bool MeshesPageController::ChangeFacesMaterial() {
    mEditor.CommitPendingEdit();
    const std::int32_t mesh = SingleMesh();
    const W8LevelMesh* m = Mesh(mesh);
    if (!m || mFaces.empty() || !mPickMaterial)
        return false;
    EnsureFacesSorted();
    if (mFaces.front() < 0 || mFaces.front() >= m->FaceCount())
        return false;
    const std::int32_t material = mPickMaterial(m->GetFaceMaterial(mFaces.front()), false);
    if (material < 0)
        return false;
    // A mesh of one material changes as a whole.
    const std::vector<std::int32_t> faces = m->HasVertexMaterials() ? mFaces : std::vector<std::int32_t>{0};
    std::set<std::int32_t> materials;
    BeginMeshStep(kOpFacesMaterial, mesh);
    if (!mEditor.GetPVL().SetFacesMaterial(mesh, faces, material, &materials, mEditor.GetOCT())) {
        mEditor.GetUndoStore().CancelStep();
        return false;
    }
    if (!EndMeshStep(kOpFacesMaterial, mesh))
        return false;
    SetMeshRow(FindRowByData(mesh), mesh);
    mEditor.NotifyPageOfType(kKind, 39, &materials, 0, 3);
    RefreshMesh3D(mesh);
    PanelChanged();
    return true;
}
