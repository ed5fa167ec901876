#pragma once
// The Meshes page (the "Terrain" tab) without its window: the terrain meshes of the location's PVL, a
// selection of meshes and, for a single selected mesh, a selection of its faces and of the vertices of
// one face. It moves, turns and scales a whole mesh, the vertices of the selected faces or single
// vertices, edits faces and vertices, and creates and deletes meshes; every user action is one step of
// the editor's undo history. The view maps its controls onto the calls below and answers the questions
// the page asks through the hooks (a hook left unset answers Cancel).
//
// The commands live in several files: MeshesPageController.cpp (rows, selection, transforms, undo),
// MeshesPageFaces.cpp (faces and vertices), MeshesPageCreation.cpp (new meshes, deletion, the Face
// Buffer, paste) and MeshesPagePhysical.cpp (what the physical walls page is told about the terrain).

#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8GeometricFigure.h"
#include "w8/location/W8LocationPageController.h"
#include "w8/location/terrain_pages/MeshToolParams.h"

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class W8EntityClipboard;
class W8LevelMesh;
struct MazeMeshPart;
class W8Material;
struct W8MeshFace;
struct W8Model;

class MeshesPageController : public W8LocationPageController {
public:
    static constexpr int kKind = kW8KindTerrainMesh;
    static constexpr int kTab = 7;
    static constexpr int kRowImage = 4;
    // The editor refuses meshes of this many faces or more for adding or splitting faces.
    static constexpr std::int32_t kFaceLimit = kMaxTerrainMeshFaces;

    // What the transforms act on (the "Apply Positioning/Rotation" combo).
    enum Scope : int { kScopeMesh = 0, kScopeFaces = 1, kScopeVertices = 2 };
    // Options of DeleteMesh and DeleteSelectedFaces.
    struct DeleteOptions {
        bool record = true;
        bool deletePhysical = false;
        bool confirm = true;
        bool askPhysical = true;
        bool keepSelection = true;
    };
    // One vertex chosen for a new face.
    struct VertexSetEntry {
        std::int32_t vertex = -1;
        std::int32_t face = -1;
        std::int32_t mesh = -1;
    };

    // ---- hooks the view sets (dialogs and menus) ----
    // A whole number between minimum and maximum, starting at value; nullopt on Cancel.
    using AskInt = std::function<std::optional<std::int32_t>(std::int32_t value, std::int32_t minimum,
                                                             std::int32_t maximum, unsigned caption)>;
    using AskFloat =
        std::function<std::optional<float>(float value, float minimum, float maximum, unsigned caption)>;
    // A popup of material records (their first texture names or their names); the chosen index or -1.
    using ChooseMaterial = std::function<std::int32_t(const std::set<std::int32_t>& indices, bool textures)>;
    // A material record picked from the table (texture: by its texture, from record 1 on); -1 on Cancel.
    using PickMaterial = std::function<std::int32_t(std::int32_t current, bool texture)>;
    // The face list dialog editing the selection in place; true on OK.
    using PickFaces = std::function<bool(std::vector<std::int32_t>& faces)>;
    // The Delete key of the 3D view: 1 whole mesh, 2 the selected faces, 0 Cancel.
    using ChooseDelete = std::function<int()>;
    // The figure dialog on a copy of the page's figure; true on OK.
    using EditFigure = std::function<bool(W8GeometricFigure& figure)>;
    // The resource picker on the game's models of a kind (43 item, 44 monster, 45 spell, 46 missile); the
    // chosen name, nullopt on Cancel.
    using PickModel = std::function<std::optional<std::wstring>(int kind)>;
    // Merges two meshes as one step; the index of the mesh kept, or -1 when nothing was merged.
    using MergeMeshes = std::function<std::int32_t(std::int32_t first, std::int32_t second)>;

    explicit MeshesPageController(ILocationEditor& editor, std::int32_t initialEntity = -1);
    ~MeshesPageController() override;

    void SetAskInt(AskInt ask) { m_askInt = std::move(ask); }
    void SetAskFloat(AskFloat ask) { m_askFloat = std::move(ask); }
    void SetChooseMaterial(ChooseMaterial choose) { m_chooseMaterial = std::move(choose); }
    void SetPickMaterial(PickMaterial pick) { m_pickMaterial = std::move(pick); }
    void SetPickFaces(PickFaces pick) { m_pickFaces = std::move(pick); }
    void SetChooseDelete(ChooseDelete choose) { m_chooseDelete = std::move(choose); }
    void SetEditFigure(EditFigure edit) { m_editFigure = std::move(edit); }
    void SetMergeMeshes(MergeMeshes merge) { m_mergeMeshes = std::move(merge); }
    void SetPickModel(PickModel pick) { m_pickModel = std::move(pick); }
    // Called whenever the face selection, the face's vertices or the vertex set changed.
    void SetPanelListener(std::function<void()> listener) { m_panelChanged = std::move(listener); }

    // ---- the page contract ----
    void UpdateContents() override;
    bool IsMultiSelect() const override { return true; }
    void SelectEntities(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                        int endFace) override;
    void SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) override;
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void ScaleSelection(vl::Vec3 scale) override;
    void DeleteSelection() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetEntityKind() const override { return kKind; }
    bool HasEntityList() const override { return true; }
    void BeginTransform(int mode) override;
    void EndTransform(int mode) override;
    void PasteFromClipboard() override;
    // The maze's geometry as new meshes (one while the game can load it, else one per role), one step;
    // the first new mesh.
    std::int32_t AddMazeEntities(CW8LocationMazeGen& maze) override;
    // The Terrain page builds a maze's walls, so the editor offers Create Maze.
    bool BuildsMazeGeometry() const override { return true; }
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override;
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    vl::Vec3 GetEntityScale(std::int32_t index) const override;
    W8Transform GetEntityTransform(std::int32_t index) const override;
    void OnRelatedEntitiesChanged(int sourceKind, const std::set<std::int32_t>* changed, int extra,
                                  int changeCode) override;
    void SyncSelection() override;
    void UndoStep(const W8LocationUndoStep& step) override;
    void RedoStep(const W8LocationUndoStep& step) override;

    // ---- selection ----
    // The list's rows changed selection by the user: the face selection becomes face 0 of a single
    // selected mesh, and a report is requested.
    void OnListSelectionChanged(std::vector<int> rows) override;
    void OnMeshRowsSelected(std::vector<int> rows);
    // The mesh of the first selected row, or -1; SingleMesh only when exactly one row is selected.
    std::int32_t SelectedMesh() const;
    std::int32_t SingleMesh() const;
    // The face selection (in the order commands appended it; see NormaliseFaceSelection).
    const std::vector<std::int32_t>& Faces() const { return m_faces; }
    void SetFaces(std::vector<std::int32_t> faces, bool sorted);
    // The vertices of the single selected face (empty unless exactly one face is selected) and which of
    // those rows are selected.
    const std::vector<std::int32_t>& FaceVertices() const { return m_faceVertices; }
    const std::vector<int>& SelectedVertexRows() const { return m_vertexRows; }
    void SelectVertexRows(std::vector<int> rows);
    // "No Faces", "Face %u" or "Multiple Faces (amount is %i)", then the first face's material and texture.
    std::wstring FaceInfoText() const;
    // Whether the face commands apply (exactly one mesh), and the parent and child of that mesh.
    bool FaceCommandsEnabled() const { return SingleMesh() >= 0; }
    std::int32_t SelectedParent() const;
    std::int32_t SelectedChild() const;
    void GoToParent();
    void GoToChild();

    // ---- transforms ----
    void SetScope(int scope) { m_scope = scope; }
    int GetScope() const { return m_scope; }
    // true: rotations of vertices turn about the mesh's centre, false: about the vertices' own centre.
    void SetUseMeshCentre(bool use) { m_useMeshCentre = use; }
    bool GetUseMeshCentre() const { return m_useMeshCentre; }
    void SetTransformPhysicalFaces(bool on) { m_transformPhysical = on; }
    bool GetTransformPhysicalFaces() const { return m_transformPhysical; }
    bool IsTransformOpen() const { return m_transformMesh >= 0; }

    // ---- faces and vertices ----
    bool GetKeepSelection() const { return m_keep; }
    void SetKeepSelection(bool keep) { m_keep = keep; }
    void SelectAllFaces();
    void SelectFaceByIndex();
    void SelectFacesWithSelectedTexture();
    void SelectFacesUsingVertex();
    void SelectSiblingFaces();
    void SelectFacesByTexture();
    void SelectFacesByMaterial();
    void SelectFacesFromList();
    // Shows the Materials page at the first selected face's texture (true) or material (false).
    void GoToFaceMaterial(bool texture);
    bool DeleteSelectedFaces(DeleteOptions options);
    bool ReverseFaces();
    // Method 0 four faces by the midlines, 1 three by the centre, 2 two by the median to the longest
    // side, 3 at foreign vertices on the sides. All faces asks a minimum for methods 0 to 2.
    std::int32_t SplitFaces(bool allFaces, int method);
    const std::vector<VertexSetEntry>& VertexSet() const { return m_vertexSet; }
    bool AddToVertexSet();
    void RemoveFromVertexSet(int row);
    void ClearVertexSet();
    bool AddFaceFromVertexSet();
    bool MergeTwoVertices(std::int32_t first, std::int32_t second);
    bool ChangeFacesTexture();
    bool ChangeFacesMaterial();

    // A mesh row dropped onto another: the two meshes merge (nothing for the same row or no row); the
    // kept mesh is selected.
    bool DropMeshOnMesh(int draggedRow, int targetRow);
    // The mesh a row dragged over another row would merge with (lit in 3D while the drag is over it); -1
    // over the dragged row itself or no row.
    std::int32_t DropTargetMesh(int draggedRow, int targetRow) const;

    // ---- creating and deleting meshes ----
    // Appends a mesh after the last one (or puts one back at its index in a replay); the row or -1.
    int InsertMesh(std::int32_t index, const W8LevelMesh& mesh, bool base, bool record);
    bool DeleteMesh(int row, DeleteOptions options);
    bool ReplicateMesh(int row);
    // Types 0 prism, 1 pyramid, 2 truncated pyramid, 3 sphere, 4 box, 5 surface.
    bool CreateMeshFromFigure(int type);
    const W8GeometricFigure& Figure() const { return m_figure; }
    bool CanEditFigure() const { return bool(m_editFigure); }
    // The selected faces into a Face Buffer (the program's one by default); false when it refused them.
    bool AddSelectedFacesToBuffer(W8EntityClipboard& clipboard);
    void ClearFaceBuffer();
    bool CanBuildFromFaceBuffer() const;
    // A new mesh of the buffered faces (the selected faces with fromSelection); the new mesh or -1.
    std::int32_t CreateMeshFromFaceBuffer(bool fromSelection);
    // Builds a mesh of the faces of a buffer, their materials mapped into this location's table (new
    // records appended, their indices in newMaterials); false when the buffer's location cannot be read
    // or holds no face.
    // The texture files of records new to this location are copied from the other one's folder (report:
    // say how many).
    bool BuildMeshFromFaceBuffer(const W8EntityClipboard& clipboard, W8LevelMesh& mesh,
                                 std::vector<std::int32_t>& newMaterials, bool report);
    // A new mesh of one frame of an imported model (its materials and textures join the location); an
    // OBJ model keeps its coordinates, the other kinds are converted to stored units. False, with string
    // 1325, when the model has no vertices or cannot be built.
    bool AddMeshFromModel(const W8Model& model, std::int32_t frame, bool toStoredUnits);
    // A new mesh from the first frame of dynamic object index's model where the object stands, its
    // materials merged into the location's (what the dynamic objects page asks for).
    bool AddMeshFromObject(std::int32_t index);
    // Shows the physical walls page and has it add one physical face under each selected face (fromBuffer:
    // each face of the Face Buffer, of this or another location), points with the same coordinates shared,
    // after its dialog.
    bool CreatePhysWalls(bool fromBuffer);
    // A new dynamic object of the selected faces (fromBuffer: of the Face Buffer's faces): their corners
    // (equal ones shared), texture coordinates and materials; the dynamic objects page is shown and adds
    // it through the object dialog. False when no object could be built.
    bool CreateObjectFromFaces(bool fromBuffer);
    // Twelve physical faces on the box around the vertices of the selected faces (fromBuffer: of the
    // buffered faces), after the physical face dialog.
    bool CreatePhysWallsBox(bool fromBuffer);
    // Whether terrain transforms take the physical faces at the moved vertices along ("Also transform
    // corresponding Physical Faces"); the first time it is off, the page offers to turn it on.
    bool AskTransformPhysFaces();
    // A new mesh of one frame of a game model of a kind (43 item, 44 monster, 45 spell, 46 missile): the
    // model is picked, a model of several frames asks which one, and the geometry goes to stored units.
    // A model that cannot be read ends the command without a message.
    bool CreateMeshFromModel(int kind);
    bool CanPickModel() const { return bool(m_pickModel) && m_editor.GetGameStore(); }

private:
    friend struct MeshesPageSteps;

    void Fill();
    W8PageRow MakeRow(std::int32_t mesh) const;
    int SetMeshRow(int row, std::int32_t mesh);
    void RefreshAllRows();
    W8LevelMesh* Mesh(std::int32_t index);
    const W8LevelMesh* Mesh(std::int32_t index) const;
    void RefreshMesh3D(std::int32_t mesh);
    void UpdateMeshDerivedData(std::int32_t mesh, int bits);
    void FinishTransform(std::int32_t mesh, int mode);
    // What follows an edit in the view; the derived data (planes, normals, bounds) is brought up to date
    // before the step ends, so the step holds it.
    void FinishFacesEdit(std::int32_t mesh, const std::set<std::int32_t>& materials);
    void FinishVerticesEdit(std::int32_t mesh);
    void EnsureFacesSorted();
    void NormaliseFaceSelection();
    // Physical faces under terrain: the corners of the buffered faces as shared points and point indices
    // (false when the buffer's location cannot be read or holds no face), and the notices to the
    // physical walls page.
    bool CollectFaceBufferGeometry(const W8EntityClipboard& clipboard, std::vector<vl::Vec3>& points,
                                   std::vector<std::array<std::int32_t, 3>>& faces) const;
    // The same with each face's texture coordinates and, when materials is given, its material numbered
    // compactly in order of first use, with copies of those material records.
    bool CollectFaceBufferModel(const W8EntityClipboard& clipboard, std::vector<vl::Vec3>& points,
                                std::vector<W8MeshFace>& faces, std::vector<W8Material>* materials) const;
    bool SendPhysWalls(W8TerrainFacesNotice notice, bool goToPage);
    // What a "Create from ..." command builds from: the Face Buffer when every buffered face still exists,
    // or the selected faces put into selection; null when there is nothing.
    const W8EntityClipboard* FacesToBuildFrom(bool fromBuffer, W8EntityClipboard& selection);
    bool SendPhysWallsBox(const std::vector<vl::Vec3>& points);
    // Asks (string question) whether the physical faces on the terrain faces go too.
    bool AskDeletePhysFaces(unsigned question) const;
    void SendRemovedTriangles(std::vector<std::array<vl::Vec3, 3>> triangles);
    void AddMazePhysWalls(const MazeMeshPart& part, std::int32_t mesh, const CW8LocationMazeGen& maze);
    void FillFaceVertexList();
    void PanelChanged();
    void SelectFacesWhere(const std::function<bool(std::int32_t face)>& match, bool dedupeWithKeep);
    // A step of this page: the face selection goes with it (before, and after when given).
    bool BeginMeshStep(int operation, std::int32_t mesh, const W8Transform& before = {},
                       const int* extra = nullptr);
    bool EndMeshStep(int operation, std::int32_t mesh, const W8Transform& after = {},
                     const int* extra = nullptr, bool withSelectionAfter = false);
    void AfterReplay(bool undo, const W8LocationUndoStep& step);
    void CollectTransformVertices();
    std::int32_t LastMeshIndex() const;
    bool FaceLimitReached(std::int32_t mesh) const;

    AskInt m_askInt;
    AskFloat m_askFloat;
    ChooseMaterial m_chooseMaterial;
    PickMaterial m_pickMaterial;
    PickFaces m_pickFaces;
    ChooseDelete m_chooseDelete;
    EditFigure m_editFigure;
    MergeMeshes m_mergeMeshes;
    PickModel m_pickModel;
    std::function<void()> m_panelChanged;

    std::vector<std::int32_t> m_faces;
    bool m_facesSorted = false;
    bool m_facesNeedDedupe = false;
    std::vector<std::int32_t> m_faceVertices;
    std::vector<int> m_vertexRows;
    std::vector<VertexSetEntry> m_vertexSet;
    bool m_keep = false;

    int m_scope = kScopeMesh;
    bool m_useMeshCentre = false;
    bool m_transformPhysical = false;
    bool m_physicalAsked = false;
    std::int32_t m_transformMesh = -1;
    int m_transformMode = 0;
    std::vector<std::int32_t> m_transformVertices;
    vl::Vec3 m_transformCentre{};
    std::vector<vl::Vec3> m_savedPositions;

    W8GeometricFigure m_figure;
};
