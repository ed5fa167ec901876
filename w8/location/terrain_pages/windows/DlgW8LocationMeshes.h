#pragma once
// The Terrain tab of the location editor: the mesh list, the face panel, the Face Buffer, the sub-tabs of
// texture coordinates, vertices and transformations, and the menus. The rules live in
// MeshesPageController; each control or menu command calls one of its operations.

#include "w8/location/terrain_pages/MeshesPageController.h"
#include "w8/location/terrain_pages/WholeMeshTools.h"
#include "w8/location/windows/DlgW8LocationBase.h"

#include <wx/timer.h>

#include <memory>

class CDlgW8EditLocation;
class CW8MeshToolCommands;
class wxMenu;
class wxNotebook;

class CDlgW8LocationMeshes : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 278,
        kIdcMeshList = 2255,
        kIdcFaceVertices = 2513,
        kIdcVertexSet = 2516,
        kIdcSubTabs = 2643,
        kIdcFaceInfo = 2757,
        kIdcFaceBuffer = 2762,
        kIdcKeep = 2755,
        kIdcPhysical = 2758,
        kIdcScope = 2788,
        kIdcCentre = 2789,
        kIdcUEdit = 2460,
        kIdcVEdit = 2462,
        // Buttons of the page (their command is their id).
        kIdcSelectAll = 2752,
        kIdcCustomSelection = 2756,
        kIdcSiblings = 2519,
        kIdcByTexture = 2753,
        kIdcByMaterial = 2754,
        kIdcFromList = 2775,
        kIdcGoToTexture = 2764,
        kIdcGoToMaterial = 2765,
        kIdcChangeTexture = 2769,
        kIdcChangeMaterial = 2770,
        kIdcReverse = 2771,
        kIdcSplit = 2772,
        kIdcDeleteFaces = 2773,
        kIdcCreateFromFaces = 2759,
        kIdcAddToBuffer = 2766,
        kIdcClearBuffer = 2767,
        kIdcCreateFromBuffer = 2768,
        kIdcAddMesh = 2778,
        kIdcDeleteMesh = 2779,
        kIdcParent = 2776,
        kIdcChild = 2777,
        kIdcRelight = 2780,
        kIdcAddToSet = 2641,
        kIdcGenerateTCs = 2644,
        kIdcRetexture = 2648,
        kIdcDetachTCs = 2471,
        kIdcShareTCs = 2472,
        kIdcUMirror = 2645,
        kIdcVMirror = 2646,
        // Menu commands.
        kCmdFaceByIndex = 33140,
        kCmdFacesWithTexture = 33142,
        kCmdFacesUsingVertex = 33148,
        kCmdSplitMidlines = 33106,
        kCmdSplitCentre = 33108,
        kCmdSplitLongest = 33107,
        kCmdSplitForeign = 33129,
        kCmdSplitAllBase = 10000, // + the split command: the same on all faces
        kCmdMergeVertices = 33086,
        kCmdMergeVerticesBack = 33104,
        // The mesh list's "Merge Mesh's Two Vertices..." (its own 33086, told apart from the vertex list's).
        kCmdMergeMeshVertices = kCmdSplitAllBase + kCmdMergeVertices,
        kCmdAddFaceFromSet = 32828,
        kCmdRemoveFromSet = 32829,
        kCmdClearSet = 33043,
        kCmdObjectFromFaces = 33002,
        kCmdWallsFromFaces = 33044,
        kCmdMeshFromFaces = 33051,
        kCmdBoxFromFaces = 33060,
        kCmdObjectFromBuffer = 33014,
        kCmdWallsFromBuffer = 33052,
        kCmdMeshFromBuffer = 33053,
        kCmdBoxFromBuffer = 33250,
        kCmdPrism = 33123,
        kCmdPyramid = 33124,
        kCmdTruncatedPyramid = 33127,
        kCmdSphere = 33125,
        kCmdBox = 33128,
        kCmdSurface = 33126,
        kCmdFrom3ds = 33157,
        kCmdFromMs3d = 33152,
        kCmdFromObj = 33155,
        kCmdFromItem = 33162,
        kCmdFromMonster = 33161,
        kCmdFromSpell = 33163,
        kCmdFromMissile = 33164,
        kCmdReplicate = 33172,
        kCmdAdjoin = 33079,
        kCmdMirrorSouthNorth = 33130,
        kCmdMirrorWestEast = 33131,
        kCmdMirrorUpDown = 33132,
        kCmdReduceFaces = 33159,
        kCmdMergeInto = 33077,
        kCmdCarve = 33166,
        kCmdSplitHalf = 33170,
        kCmdChangeAxis = 33149,
        kCmdRetextureLandscape = 33154,
    };

    CDlgW8LocationMeshes(wxWindow* parent, CDlgW8EditLocation& editor, MeshesPageController& page);
    ~CDlgW8LocationMeshes() override;

    MeshesPageController& Meshes() { return m_meshes; }
    // A button or menu command of the page (disabled ones do nothing).
    void RunCommand(int command);
    // The menus of the page, as they would open now (for the mesh list, a button, or a vertex list).
    void BuildMeshListMenu(wxMenu& menu);
    void BuildButtonMenu(int button, wxMenu& menu);
    void BuildVertexMenu(int list, wxMenu& menu);
    // Whether a command can run now (its menu item or button is enabled).
    bool IsCommandEnabled(int command) const;
    wxNotebook* GetSubTabs() const { return m_tabs; }
    // The row a drag of the mesh list started on, -1 when none runs.
    int DraggedRow() const { return m_draggedRow; }

protected:
    void OnRowsChanged() override;
    void OnListMenu() override;
    bool OnListKey(int key, bool control) override;

private:
    void BuildControls();
    void UpdatePanel();
    void ShowMenu(wxMenu& menu, wxWindow* below);
    void InstallHooks();
    void BindMeshDrag();
    // Lights the mesh a drag is over in the 3D view (-1: none).
    void SetHoveredMesh(std::int32_t mesh);

    CDlgW8EditLocation& m_editor;
    MeshesPageController& m_meshes;
    wxNotebook* m_tabs = nullptr;
    CExtListCtrl* m_faceVertices = nullptr;
    CExtListCtrl* m_vertexSet = nullptr;
    bool m_updating = false;
    W8WholeMeshTool m_wholeMesh;
    int m_draggedRow = -1;
    wxTimer m_hoverCheck;
    std::unique_ptr<CW8MeshToolCommands> m_tools;
};
