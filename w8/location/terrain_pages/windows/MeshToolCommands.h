#pragma once
// The Meshes page's terrain tools as its window runs them: each command asks what it needs (a dialog
// or a number) over the page and runs the windowless tool on the selected mesh and faces. The
// texture-coordinate step that gathers small edits is ended by a one-second timer and whenever the
// editor ends its own pending edit (before an undo, a redo or another command).
//
// Every command returns true when the level changed, so the page refreshes the mesh rows
// (WholeMesh().TouchedMeshes() names the other rows that changed).

#include "w8/location/terrain_pages/TexCoordTools.h"
#include "w8/location/terrain_pages/WholeMeshTools.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class wxWindow;
class wxTimer;
class W8LocationEditorModel;

class CW8MeshToolCommands {
public:
    // model (may be null in tests that have none) gives the clock and ends the pending step with its
    // own pending edit.
    CW8MeshToolCommands(wxWindow* page, ILocationEditor& editor, W8LocationEditorModel* model);
    ~CW8MeshToolCommands();
    CW8MeshToolCommands(const CW8MeshToolCommands&) = delete;
    CW8MeshToolCommands& operator=(const CW8MeshToolCommands&) = delete;

    W8TexCoordTool& TexCoords() { return *m_texCoords; }
    W8WholeMeshTool& WholeMesh() { return *m_wholeMesh; }

    // The page's menu commands and buttons these tools answer.
    enum Command : int {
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
        kIdcRelight = 2780,
        kIdcGenerateTCs = 2644,
        kIdcRetexture = 2648,
        kIdcDetachTCs = 2471,
        kIdcShareTCs = 2472,
        kIdcUMirror = 2645,
        kIdcVMirror = 2646,
    };
    static bool Handles(int command);
    // Whether the command changes meshes as a whole (their rows, faces or count), so the page fills its
    // list again; the texture-coordinate commands keep the rows and the face selection.
    static bool ChangesMeshes(int command);
    // A mesh must be selected; the texture-coordinate commands but Detach and Share need faces too.
    static bool IsEnabled(int command, std::int32_t mesh, const std::vector<std::int32_t>& faces);
    // Runs one of them on the selected mesh and faces; true when the level changed. The mesh the page
    // selects afterwards is SelectAfter() (the kept mesh of a merge, the mesh itself otherwise).
    bool Run(int command, std::int32_t mesh, const std::vector<std::int32_t>& faces);
    std::int32_t SelectAfter() const { return m_selectAfter; }

    // ---- whole meshes ----
    // The kept mesh's index, or -1.
    std::int32_t MergeIntoAskedMesh(std::int32_t mesh);
    bool AdjoinMesh(std::int32_t mesh);
    // The adjoin dialog's vertex-merge form on the mesh: the two vertices to merge (first into second),
    // nullopt on Cancel. The page merges them as its own step.
    std::optional<std::pair<std::int32_t, std::int32_t>> AskVerticesToMerge(std::int32_t mesh);
    bool CarveMesh(std::int32_t mesh);
    bool ChangeMeshAxis(std::int32_t mesh);
    bool ReduceFaceCount(std::int32_t mesh);

    // ---- texture coordinates ----
    bool GenerateTexCoords(std::int32_t mesh, const std::vector<std::int32_t>& faces);
    bool ShareTexCoords(std::int32_t mesh, const std::vector<std::int32_t>& faces);
    bool RetextureLandscape(std::int32_t mesh);

    bool IsTimerRunning() const;

    // The "Texture Adjustment" edits of the page (U 2460, V 2462, with spins 2461 and 2463 when the page
    // has them): typing or a spin click moves every coordinate of the selected faces. selection gives
    // the selected mesh and faces when an edit changes.
    using Selection = std::function<std::pair<std::int32_t, std::vector<std::int32_t>>()>;
    void AttachTexCoordEdits(Selection selection);
    // Shows the first selected face's first coordinate in the two edits, and with exactly one face
    // selected its three pairs in the raw edits (without moving anything).
    void FillTexCoordEdits();
    // Builds the "Raw Texture Coordinates" edits in panel: u and v of the single selected face's three
    // corners, each with a spin; a change writes the three pairs into the coordinates the face names.
    void BuildRawTexCoordPanel(wxWindow* panel);
    static constexpr int kRawEdits[6] = {2468, 2474, 2476, 2478, 2480, 2482};
    static constexpr int kRawSpins[6] = {2473, 2475, 2477, 2479, 2481, 2483};
    enum : int { kIdcUEdit = 2460, kIdcUSpin = 2461, kIdcVEdit = 2462, kIdcVSpin = 2463 };

private:
    // The adjoin dialog on the remembered parameters (kept again after OK); mergeVertices opens its
    // vertex-merge form.
    std::optional<W8AdjoinParams> AskAdjoinParams(std::int32_t mesh, bool mergeVertices);

    wxWindow* m_page;
    ILocationEditor& m_editor;
    W8LocationEditorModel* m_model;
    std::unique_ptr<W8TexCoordTool> m_texCoords;
    std::unique_ptr<W8WholeMeshTool> m_wholeMesh;
    std::unique_ptr<wxTimer> m_timer;
    std::int32_t m_selectAfter = -1;
    Selection m_selection;
    wxWindow* m_rawPanel = nullptr;
    bool m_filling = false;
};
