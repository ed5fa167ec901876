/*
 * Drives the terrain meshes page without a window: its rows, face and vertex selections, edits,
 * imports and the undo history. MeshesPage joins a fake editor, which records calls and messages
 * and answers questions, with a page that is already shown and filled. Most tests select a mesh,
 * note the files and step count, run a command and compare. A command that succeeds must add
 * exactly one step, and undo must restore the files; a refused one must leave files and steps as
 * they were. Meshes put straight into the level bypass the history, so the history is reset and
 * the rows are reloaded afterwards.
 */
#include "w8/location/terrain_pages/MeshesPageController.h"

#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8MazeFixtures.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/terrain_pages/WholeMeshTools.h"
#include "w8/models/W8Model.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Faces = std::vector<std::int32_t>;

// A model of one triangle, (0,0,0), (2,0,0), (0,0,2), on material record material.
W8Model OneTriangleModel(std::size_t material) {
    W8Model model;
    model.nVertexCount = 3;
    model.positions = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}};
    // Makes the index valid; the records before it stay blank and no face uses them.
    model.materials.resize(material + 1);
    W8MeshFace face;
    face.v = {0, 1, 2};
    face.material = std::int32_t(material);
    model.faces = {face};
    return model;
}

// The editor is declared before the page because the page is built on it, and members are
// constructed in order of declaration. The constructor shows the page before filling it and then
// syncs the selection, so a test starts with rows in place.
struct MeshesPage {
    explicit MeshesPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
        page.SyncSelection();
    }
    // The clipboard is shared by the whole process. Emptying the face buffer here keeps the faces
    // of one test out of the next; it also means that a source page must outlive the use of its
    // faces.
    ~MeshesPage() { GetW8EntityClipboard().ClearFaceBuffer(); }
    const W8LevelMesh& Mesh(std::int32_t index) { return *editor.GetPVL().GetTerrainMesh(index); }
    std::int32_t MeshCount() { return std::int32_t(editor.GetPVL().Meshes().size()); }
    std::size_t Steps() { return editor.model->Undo().GetStepCount(); }
    // Takes a mesh index and looks up its row, as the page selects by row. The sync afterwards
    // passes the choice on to the editor.
    void Select(std::int32_t mesh) {
        page.OnMeshRowsSelected({page.FindRowByData(mesh)});
        page.SyncSelection();
    }
    void SelectFaces(Faces faces) {
        page.SetFaces(std::move(faces), false);
        page.SyncSelection();
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // Inserts a mesh of count faces (all on one triangle) as the last mesh, outside the history.
    std::int32_t AddMeshOfFaces(std::int32_t count) {
        W8LevelMesh mesh;
        const vl::Vec3 points[3] = {{0, 0, 0}, {500, 0, 0}, {0, 0, 500}};
        const vl::Vec2 tcs[3] = {{0, 0}, {1, 0}, {0, 1}};
        // One index triple serves both the corners and the texture coordinates, and the faces
        // repeat it, so a mesh of any count needs three points.
        std::vector<IndexTriple> triples(std::size_t(count), IndexTriple{0, 1, 2});
        std::vector<std::int32_t> textures(std::size_t(count), 1);
        mesh.BuildFromArrays(count, 3, 3, triples.data(), triples.data(), textures.data(), tcs, points,
                             nullptr, false);
        mesh.header.nMaterial = 1;
        const std::int32_t at = editor.GetPVL().InsertTerrainMesh(MeshCount(), mesh, false, editor.GetOCT());
        // The insertion went past the history, so older steps would no longer fit the level. The
        // reload flag then makes the update fill the rows again.
        editor.model->Undo().Reset();
        page.SetReload();
        page.UpdateContents();
        return at;
    }
    fixtures::FakeLocationEditor editor;
    MeshesPageController page;
};

TEST(MeshesPage, RowsShowIndexFacesBaseAndLinks) {
    MeshesPage meshes("meshes-rows");
    ASSERT_EQ(meshes.page.Rows().size(), std::size_t(meshes.MeshCount()));
    ASSERT_GE(meshes.MeshCount(), 2);
    // Link the wall under the ground, outside the history, to see both columns.
    std::set<std::int32_t> changed;
    // The link shows from both ends: the ground's last column names its child 1, and the wall's
    // parent column names 0. The wall is then no base mesh, so its "yes" is gone.
    ASSERT_TRUE(meshes.editor.GetPVL().LinkTerrainMesh(1, 0, meshes.editor.GetOCT(), &changed));
    meshes.page.SetReload();
    meshes.page.UpdateContents();
    const W8PageRow& ground = meshes.page.Rows()[0];
    const W8PageRow& wall = meshes.page.Rows()[1];
    EXPECT_EQ(ground.cells, (std::vector<std::wstring>{L"0", std::to_wstring(meshes.Mesh(0).FaceCount()),
                                                       L"yes", L"", L"1"}));
    EXPECT_EQ(wall.cells,
              (std::vector<std::wstring>{L"1", std::to_wstring(meshes.Mesh(1).FaceCount()), L"", L"0", L""}));
    EXPECT_EQ(ground.image, 4);
    EXPECT_EQ(meshes.page.GetEntityName(1, 15), L"Terrain Mesh 1");
    EXPECT_EQ(meshes.page.GetEntityName(7, 15), L"") << "the location has no mesh 7";
}

// A mesh selected while the page was never shown (its rows not filled) is named all the same.
TEST(MeshesPage, APageNeverShownNamesAMeshOfTheLocation) {
    fixtures::FakeLocationEditor editor("meshes-unshown");
    MeshesPageController page(editor);
    // Without rows the name has to come from the location itself. The index one past the last mesh
    // gives an empty name, not a made-up one.
    ASSERT_TRUE(page.Rows().empty());
    ASSERT_GE(editor.GetPVL().Meshes().size(), 2u);
    EXPECT_EQ(page.GetEntityName(1, 15), L"Terrain Mesh 1");
    EXPECT_EQ(page.GetEntityName(std::int32_t(editor.GetPVL().Meshes().size()), 15), L"");
}

TEST(MeshesPage, MeshRowsSetTheFaceSelectionAndTheCommandsItEnables) {
    MeshesPage meshes("meshes-selection");
    meshes.Select(0);
    EXPECT_EQ(meshes.page.Faces(), Faces{0}) << "a selected row selects face 0 of its mesh";
    EXPECT_TRUE(meshes.page.FaceCommandsEnabled());
    EXPECT_EQ(meshes.page.FaceVertices().size(), 3u) << "the one face's corners are listed";
    EXPECT_EQ(meshes.page.FaceInfoText().substr(0, 6), L"Face 0");
    EXPECT_EQ(meshes.editor.selectedKind, 15);
    EXPECT_EQ(meshes.page.GetTransformCaps(0), 0x38F);

    // The face selection belongs to a single mesh. With two rows selected it is emptied, while the
    // editor still holds both meshes.
    meshes.page.OnMeshRowsSelected({0, 1});
    meshes.page.SyncSelection();
    EXPECT_TRUE(meshes.page.Faces().empty()) << "two meshes have no face selection";
    EXPECT_FALSE(meshes.page.FaceCommandsEnabled());
    EXPECT_TRUE(meshes.page.FaceVertices().empty());
    EXPECT_EQ(meshes.page.FaceInfoText(), L"No Faces");
    EXPECT_EQ(meshes.editor.selection, (Faces{0, 1}));

    meshes.Select(0);
    // The amount counts the entries as given, so 4, 2, 4 makes 3.
    meshes.SelectFaces({4, 2, 4});
    EXPECT_EQ(meshes.page.FaceInfoText().substr(0, 29), L"Multiple Faces (amount is 3)\r");
}

TEST(MeshesPage, FaceSelectionCommands) {
    MeshesPage meshes("meshes-face-selection");
    meshes.Select(0);
    const std::int32_t faces = meshes.Mesh(0).FaceCount();

    meshes.page.SelectAllFaces();
    EXPECT_EQ(std::int32_t(meshes.page.Faces().size()), faces);

    // By index, with keep: an already selected face changes nothing and sends no report.
    std::int32_t asked = 0;
    // Captures asked by reference, so the assignments below change the answer of the next
    // question. The largest index offered is the face count less one.
    meshes.page.SetAskInt([&](std::int32_t, std::int32_t, std::int32_t maximum, unsigned) {
        EXPECT_EQ(maximum, faces - 1);
        return std::optional<std::int32_t>(asked);
    });
    meshes.page.SetKeepSelection(true);
    meshes.SelectFaces({3, 1});
    // The editor logs each report as a call, so an unchanged log length means that nothing was
    // sent.
    const std::size_t reports = meshes.editor.calls.size();
    asked = 1;
    meshes.page.SelectFaceByIndex();
    EXPECT_EQ(meshes.editor.calls.size(), reports);
    // The selection was given as 3, 1 and reads back in ascending order.
    EXPECT_EQ(meshes.page.Faces(), (Faces{1, 3}));
    asked = 5;
    meshes.page.SelectFaceByIndex();
    EXPECT_EQ(meshes.page.Faces(), (Faces{1, 3, 5}));
    meshes.page.SetKeepSelection(false);
    // The answer is still 5, but without keep it replaces the selection.
    meshes.page.SelectFaceByIndex();
    EXPECT_EQ(meshes.page.Faces(), (Faces{5}));

    // Faces of the selected face's texture, with keep: each once after the report.
    meshes.page.SetKeepSelection(true);
    meshes.SelectFaces({2});
    meshes.page.SelectFacesWithSelectedTexture();
    EXPECT_EQ(std::int32_t(meshes.page.Faces().size()), faces) << "the ground has one texture";

    // A mesh with one material offers it alone and then selects every face.
    meshes.page.SetKeepSelection(false);
    meshes.SelectFaces({2});
    std::set<std::int32_t> offered;
    meshes.page.SetChooseMaterial([&](const std::set<std::int32_t>& indices, bool textures) {
        offered = indices;
        EXPECT_FALSE(textures);
        return *indices.begin();
    });
    meshes.page.SelectFacesByMaterial();
    EXPECT_EQ(offered, (std::set<std::int32_t>{meshes.Mesh(0).header.nMaterial}));
    EXPECT_EQ(std::int32_t(meshes.page.Faces().size()), faces);

    // Faces using a vertex: every face around an inner vertex of the grid.
    meshes.page.SetAskInt(
        [](std::int32_t, std::int32_t, std::int32_t, unsigned) { return std::optional<std::int32_t>(18); });
    meshes.page.SelectFacesUsingVertex();
    // The loop would also pass on an empty selection; the count after it makes sure that faces
    // were found.
    for (std::int32_t f : meshes.page.Faces()) {
        const IndexTriple& corners = meshes.Mesh(0).faceVertices[std::size_t(f)];
        EXPECT_NE(std::find(corners.begin(), corners.end(), 18), corners.end()) << f;
    }
    EXPECT_GE(meshes.page.Faces().size(), 3u);

    // Cancel changes nothing.
    const Faces before = meshes.page.Faces();
    // An empty optional is how a question reports Cancel.
    meshes.page.SetAskInt([](std::int32_t, std::int32_t, std::int32_t, unsigned) { return std::nullopt; });
    meshes.page.SelectFaceByIndex();
    EXPECT_EQ(meshes.page.Faces(), before);
}

// Every user action is one step; undo puts every level file back byte for byte and redo repeats it.
TEST(MeshesPage, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    // Each entry runs on a page of its own with mesh 0 selected and returns whether it did its
    // work. A new command that changes the level can be covered by adding an entry: the loop below
    // checks its step, undo and redo.
    const std::vector<std::pair<const char*, std::function<bool(MeshesPage&)>>> commands = {
        {"move mesh",
         [](MeshesPage& m) {
             // Two moves between one begin and one end, as in a drag, must make one step. Without
             // the pair around them they would not be grouped.
             m.page.BeginTransform(kTransformMove);
             m.page.MoveSelection({500, 0, 250});
             m.page.MoveSelection({0, 100, 0});
             m.page.EndTransform(kTransformMove);
             return true;
         }},
        {"rotate mesh",
         [](MeshesPage& m) {
             m.page.BeginTransform(kTransformRotate);
             m.page.RotateSelection({0, 1, 0}, 30);
             m.page.EndTransform(kTransformRotate);
             return true;
         }},
        {"scale mesh",
         [](MeshesPage& m) {
             m.page.BeginTransform(kTransformScale);
             m.page.ScaleSelection({2, 1, 2});
             m.page.EndTransform(kTransformScale);
             return true;
         }},
        {"move face vertices",
         [](MeshesPage& m) {
             // With the face scope the move takes the corners of the selected faces and not the
             // whole mesh.
             m.page.SetScope(MeshesPageController::kScopeFaces);
             m.SelectFaces({0, 1});
             m.page.BeginTransform(kTransformMove);
             m.page.MoveSelection({0, 300, 0});
             m.page.EndTransform(kTransformMove);
             return true;
         }},
        {"delete faces",
         [](MeshesPage& m) {
             m.SelectFaces({0, 5, 7});
             MeshesPageController::DeleteOptions options;
             // Skips the question, so no answer has to be prepared in the editor.
             options.confirm = false;
             return m.page.DeleteSelectedFaces(options);
         }},
        {"reverse faces",
         [](MeshesPage& m) {
             m.SelectFaces({2, 3});
             return m.page.ReverseFaces();
         }},
        {"split selected faces",
         [](MeshesPage& m) {
             m.SelectFaces({4});
             // The result is the number of faces added. Mode 0 adds 3 for one face; mode 1, used
             // in a later test, adds 2.
             return m.page.SplitFaces(false, 0) == 3;
         }},
        {"split all faces",
         [](MeshesPage& m) {
             m.page.SetAskFloat([](float, float, float, unsigned) { return std::optional<float>(0.0f); });
             return m.page.SplitFaces(true, 1) == 2 * m.Mesh(0).FaceCount() / 3;
         }},
        {"face from the vertex set",
         [](MeshesPage& m) {
             m.page.SelectVertexRows({0});
             return m.page.AddToVertexSet() && m.page.AddFaceFromVertexSet();
         }},
        {"merge vertices",
         [](MeshesPage& m) {
             const IndexTriple corners = m.Mesh(0).faceVertices[0];
             return m.page.MergeTwoVertices(corners[0], corners[1]);
         }},
        {"faces texture",
         [](MeshesPage& m) {
             // Answers 1 to a question for a texture and -1 otherwise, so a command that asked for
             // the wrong kind would get no valid record. The material case below turns this round.
             m.page.SetPickMaterial([](std::int32_t, bool texture) { return texture ? 1 : -1; });
             m.SelectFaces({0, 1});
             return m.page.ChangeFacesTexture();
         }},
        {"faces material",
         [](MeshesPage& m) {
             m.page.SetPickMaterial([](std::int32_t, bool texture) { return texture ? -1 : 1; });
             return m.page.ChangeFacesMaterial() && m.Mesh(0).header.nMaterial == 1;
         }},
        {"replicate", [](MeshesPage& m) { return m.page.ReplicateMesh(0); }},
        {"delete mesh",
         [](MeshesPage& m) {
             MeshesPageController::DeleteOptions options;
             options.confirm = false;
             return m.page.DeleteMesh(1, options);
         }},
        {"mesh from selected faces",
         [](MeshesPage& m) {
             m.SelectFaces({0, 1, 2});
             // With true the mesh is built from the selected faces, without filling the buffer
             // first. The result is the new mesh's index, 2 after meshes 0 and 1.
             return m.page.CreateMeshFromFaceBuffer(true) == 2;
         }},
        {"paste from the other location",
         [](MeshesPage& m) {
             // Two meshes of location 1 are copied while location 0 is open, so its 2 meshes
             // become 4.
             GetW8EntityClipboard().Copy(1, 15, {0, 1});
             m.page.PasteFromClipboard();
             return m.MeshCount() == 4;
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        MeshesPage meshes(std::string("meshes-step-") + name);
        meshes.Select(0);
        // Read after the mesh is selected, so the difference below comes from the command alone.
        const std::size_t steps = meshes.Steps();
        const auto before = meshes.editor.Files();
        ASSERT_TRUE(command(meshes));
        EXPECT_EQ(meshes.Steps(), steps + 1);
        EXPECT_TRUE(meshes.editor.IsModified());
        const auto after = meshes.editor.Files();
        // If the command changed no file, the comparisons after undo and redo would prove nothing,
        // so the test stops here.
        ASSERT_NE(before, after);
        ASSERT_TRUE(meshes.Replay(true));
        EXPECT_EQ(meshes.editor.Files(), before);
        // The modified state has to follow the undo as well, not just the files.
        EXPECT_FALSE(meshes.editor.IsModified()) << "undone back to the files as opened";
        EXPECT_EQ(meshes.page.Rows().size(), std::size_t(meshes.MeshCount()));
        ASSERT_TRUE(meshes.Replay(false));
        EXPECT_EQ(meshes.editor.Files(), after);
        EXPECT_TRUE(meshes.editor.IsModified());
        EXPECT_EQ(meshes.page.Rows().size(), std::size_t(meshes.MeshCount()));
    }
}

TEST(MeshesPage, ReplaysPutTheFaceSelectionOfTheirStep) {
    MeshesPage meshes("meshes-replay-selection");
    meshes.Select(0);
    // A split adds the new faces to the split ones; redo shows that selection again.
    meshes.SelectFaces({6});
    ASSERT_EQ(meshes.page.SplitFaces(false, 1), 2);
    const std::int32_t n = meshes.Mesh(0).FaceCount();
    // New faces are appended at the end of the mesh. The count n is read after the split, so they
    // are n - 2 and n - 1, and face 6 keeps its index.
    EXPECT_EQ(meshes.page.Faces(), (Faces{6, n - 2, n - 1}));
    ASSERT_TRUE(meshes.Replay(true));
    EXPECT_EQ(meshes.page.Faces(), Faces{6}) << "undo: the selection before";
    ASSERT_TRUE(meshes.Replay(false));
    EXPECT_EQ(meshes.page.Faces(), (Faces{6, n - 2, n - 1})) << "redo: the selection after";

    // A deletion of faces: undo brings their selection back, redo selects face 0.
    meshes.SelectFaces({3, 9});
    MeshesPageController::DeleteOptions options;
    options.confirm = false;
    ASSERT_TRUE(meshes.page.DeleteSelectedFaces(options));
    EXPECT_EQ(meshes.page.Faces(), Faces{0});
    ASSERT_TRUE(meshes.Replay(true));
    EXPECT_EQ(meshes.page.Faces(), (Faces{3, 9}));
    // Another face is selected before the redo, so the face 0 seen afterwards must come from the
    // redo and not from the earlier deletion.
    meshes.SelectFaces({1});
    ASSERT_TRUE(meshes.Replay(false));
    EXPECT_EQ(meshes.page.Faces(), Faces{0});
    EXPECT_EQ(meshes.page.SelectedMesh(), 0);
}

TEST(MeshesPage, VertexTransformsActOnTheirScope) {
    MeshesPage meshes("meshes-vertex-scope");
    meshes.Select(0);
    // Copies, not references: the mesh is changed below and these must keep the first values.
    // Vertex row 1 shows corner 1 of the selected face 0.
    const IndexTriple corners = meshes.Mesh(0).faceVertices[0];
    const vl::Vec3 corner = meshes.Mesh(0).positions[std::size_t(corners[1])];

    // Only the selected vertices, none selected: nothing opens and nothing is recorded.
    meshes.page.SetScope(MeshesPageController::kScopeVertices);
    const std::size_t steps = meshes.Steps();
    const auto files = meshes.editor.Files();
    // With nothing in scope the begin opens no transform. The move and end that follow must then
    // do nothing, since a caller may still send them.
    meshes.page.BeginTransform(kTransformMove);
    EXPECT_FALSE(meshes.page.IsTransformOpen());
    meshes.page.MoveSelection({100, 0, 0});
    meshes.page.EndTransform(kTransformMove);
    EXPECT_EQ(meshes.Steps(), steps);
    EXPECT_EQ(meshes.editor.Files(), files);

    // One vertex turned about the vertices' own centre stays; about the mesh's centre it moves.
    meshes.page.SelectVertexRows({1});
    // The centre of a single vertex is the vertex itself, so turning it leaves it in place. The
    // turn is still recorded, which is why two steps are counted below and two undos are needed.
    meshes.page.SetUseMeshCentre(false);
    meshes.page.BeginTransform(kTransformRotate);
    meshes.page.RotateSelection({0, 1, 0}, 90);
    meshes.page.EndTransform(kTransformRotate);
    EXPECT_NEAR(vl::Vec3Length(meshes.Mesh(0).positions[std::size_t(corners[1])] - corner), 0, 0.01f);
    // About the mesh's centre the same vertex swings along an arc, here by more than 100 units.
    meshes.page.SetUseMeshCentre(true);
    meshes.page.BeginTransform(kTransformRotate);
    meshes.page.RotateSelection({0, 1, 0}, 90);
    meshes.page.EndTransform(kTransformRotate);
    EXPECT_GT(vl::Vec3Length(meshes.Mesh(0).positions[std::size_t(corners[1])] - corner), 100);
    EXPECT_EQ(meshes.Steps(), steps + 2);
    ASSERT_TRUE(meshes.Replay(true));
    ASSERT_TRUE(meshes.Replay(true));
    EXPECT_EQ(meshes.editor.Files(), files);

    // A scaling takes the whole mesh whatever the scope.
    const vl::Vec3 far = meshes.Mesh(0).positions.back();
    meshes.page.BeginTransform(kTransformScale);
    meshes.page.ScaleSelection({2, 2, 2});
    meshes.page.EndTransform(kTransformScale);
    EXPECT_GT(vl::Vec3Length(meshes.Mesh(0).positions.back() - far), 100);
    EXPECT_EQ(meshes.page.GetEntityScale(0), (vl::Vec3{2, 2, 2}));
}

TEST(MeshesPage, TheFaceLimitHoldsForTheMeshAfterTheEdit) {
    MeshesPage meshes("meshes-face-limit");
    // (faces of the mesh, command, accepted)
    struct Case {
        std::int32_t faces;
        bool split;
        bool accepted;
    };
    // The count after the edit decides. Adding makes one face: 29999 + 1 = 30000 is allowed, 30000
    // + 1 is not. A split in mode 0 adds three: 29997 + 3 = 30000 is allowed, 29998 + 3 = 30001 is
    // not.
    const Case cases[] = {
        {29999, false, true}, {30000, false, false}, {29997, true, true}, {29998, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.faces) + (c.split ? " split" : " add"));
        // The cases share one page, and each appends a mesh of its own. The helper resets the
        // history, so the step count is read after it.
        const std::int32_t mesh = meshes.AddMeshOfFaces(c.faces);
        ASSERT_GE(mesh, 0);
        meshes.Select(mesh);
        meshes.SelectFaces({0});
        // Drops the message of an earlier refusal, so that exactly one is expected below.
        meshes.editor.messages.clear();
        const std::size_t steps = meshes.Steps();
        const auto files = meshes.editor.Files();
        bool done = false;
        if (c.split) {
            done = meshes.page.SplitFaces(false, 0) == 3;
        } else {
            // An empty set still gives a face, as the accepted case shows, so a refusal here comes
            // from the limit.
            meshes.page.ClearVertexSet();
            done = meshes.page.AddFaceFromVertexSet();
        }
        EXPECT_EQ(done, c.accepted);
        if (c.accepted) {
            EXPECT_LE(meshes.Mesh(mesh).FaceCount(), MeshesPageController::kFaceLimit);
            EXPECT_EQ(meshes.Steps(), steps + 1);
        } else {
            ASSERT_EQ(meshes.editor.messages.size(), 1u);
            EXPECT_EQ(meshes.editor.messages[0].substr(0, 43),
                      L"There will be more than 30000 Faces in the ");
            EXPECT_EQ(meshes.Steps(), steps);
            EXPECT_EQ(meshes.editor.Files(), files);
        }
    }
}

TEST(MeshesPage, TheVertexSetHoldsThreeVertices) {
    MeshesPage meshes("meshes-vertex-set");
    meshes.Select(0);
    meshes.page.SelectVertexRows({0});
    // Row 0 stays selected, so the same vertex is added three times: the set limits the number of
    // entries and does not refuse repeats.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(meshes.page.AddToVertexSet());
    EXPECT_FALSE(meshes.page.AddToVertexSet());
    ASSERT_EQ(meshes.editor.messages.size(), 1u);
    EXPECT_EQ(meshes.editor.messages[0].substr(0, 46), L"A new Face can be created using no more than t");
    EXPECT_EQ(meshes.page.VertexSet().size(), 3u);
    EXPECT_EQ(meshes.page.VertexSet()[0].mesh, 0);
    // The argument is a position in the set, not a vertex index. These entries are all the same
    // vertex.
    meshes.page.RemoveFromVertexSet(1);
    EXPECT_EQ(meshes.page.VertexSet().size(), 2u);

    // A set of one vertex still gives a face: the level fills the missing corners.
    meshes.page.ClearVertexSet();
    // The vertex row is still selected after the set is cleared, so it can be added again at once.
    ASSERT_TRUE(meshes.page.AddToVertexSet());
    const std::int32_t faces = meshes.Mesh(0).FaceCount();
    // The new face goes to the end, so its index is the old face count.
    ASSERT_TRUE(meshes.page.AddFaceFromVertexSet());
    EXPECT_EQ(meshes.Mesh(0).FaceCount(), faces + 1);
    EXPECT_EQ(meshes.page.Faces(), Faces{faces}) << "the new face is selected";
}

TEST(MeshesPage, DeletionsKeepTheLastBaseMeshAndRenumberTheRows) {
    MeshesPage meshes("meshes-delete");
    MeshesPageController::DeleteOptions options;
    options.confirm = false;
    // Mesh 0 is the only base mesh: refused even though mesh 1 exists.
    const std::size_t steps = meshes.Steps();
    // The refusal and its message come even with confirm off: the option drops the question, not
    // the rule.
    EXPECT_FALSE(meshes.page.DeleteMesh(0, options));
    ASSERT_EQ(meshes.editor.messages.size(), 1u);
    EXPECT_EQ(meshes.editor.messages[0], L"Unwilling to delete the last Base Terrain Mesh!");
    EXPECT_EQ(meshes.Steps(), steps);

    // Three more meshes chained below mesh 1; deleting mesh 2 renumbers the rows after it and the links.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(meshes.page.ReplicateMesh(1));
    std::set<std::int32_t> changed;
    // Each mesh is linked to mesh 1, but the links form a chain through nChildMesh, 1 to 2 to 3 to
    // 4, as the checks after the undo show.
    for (std::int32_t m : {2, 3, 4})
        ASSERT_TRUE(meshes.editor.GetPVL().LinkTerrainMesh(m, 1, meshes.editor.GetOCT(), &changed));
    // Copies and links were preparation. With the history emptied, the one undo below can only be
    // that of the deletion.
    meshes.editor.model->Undo().Reset();
    meshes.page.SetReload();
    meshes.page.UpdateContents();
    meshes.editor.answers = {vl::kIdYes};
    options.confirm = true;
    // The call takes a row, so the mesh index is turned into one first. The prepared "Yes" answers
    // the question.
    ASSERT_TRUE(meshes.page.DeleteMesh(meshes.page.FindRowByData(2), options));
    ASSERT_EQ(meshes.page.Rows().size(), 4u);
    // Five meshes less one leave 0 to 3. Former meshes 3 and 4 are now 2 and 3, and the shown
    // index, the row's data and the links must all follow.
    EXPECT_EQ(meshes.page.Rows()[3].cells[0], L"3");
    EXPECT_EQ(meshes.page.Rows()[3].data, 3);
    EXPECT_EQ(meshes.page.Rows()[1].cells[4], L"2") << "mesh 1's child is the former mesh 3";
    EXPECT_EQ(meshes.page.Rows()[2].cells[3], L"1");
    // Index 2 now belongs to the former mesh 3, which moved into the gap.
    EXPECT_EQ(meshes.page.SelectedMesh(), 2) << "a neighbour is selected";

    // Undo of the deletion of a chain's member links the chain again.
    ASSERT_TRUE(meshes.Replay(true));
    // The undo has to restore the old numbers as well as the links on both sides of the returned
    // mesh.
    EXPECT_EQ(meshes.Mesh(1).header.nChildMesh, 2);
    EXPECT_EQ(meshes.Mesh(2).header.nChildMesh, 3);
    EXPECT_EQ(meshes.Mesh(3).header.nChildMesh, 4);

    // "No" to the question changes nothing.
    meshes.editor.answers = {vl::kIdNo};
    const auto files = meshes.editor.Files();
    EXPECT_FALSE(meshes.page.DeleteMesh(1, options));
    EXPECT_EQ(meshes.editor.Files(), files);
}

TEST(MeshesPage, FaceBufferMeshesOfAnotherLocationBringTheirMaterials) {
    // The hall page stays alive to the end of the test, because its destructor would empty the
    // buffer the yard builds from.
    MeshesPage hall("meshes-buffer-source", 1);
    hall.Select(0);
    hall.page.SelectAllFaces();
    ASSERT_TRUE(hall.page.AddSelectedFacesToBuffer(GetW8EntityClipboard()));

    MeshesPage yard("meshes-buffer-target", 0);
    yard.Select(0);
    // The yard cannot add its faces to a buffer of the hall's.
    EXPECT_FALSE(yard.page.AddSelectedFacesToBuffer(GetW8EntityClipboard()));
    ASSERT_EQ(yard.editor.messages.size(), 1u);
    EXPECT_EQ(yard.editor.messages[0].substr(0, 60),
              L"The Face Buffer contains Terrain Faces from another Location");

    // Taken before the build: the added record goes to the end of the table, so this count is also
    // its index.
    const std::size_t materials = yard.editor.GetPVL().Materials().size();
    ASSERT_TRUE(yard.page.CanBuildFromFaceBuffer());
    // With false the mesh is built from the buffer and not from the selection. Index 2 follows the
    // yard's own two meshes.
    const std::int32_t mesh = yard.page.CreateMeshFromFaceBuffer(false);
    ASSERT_EQ(mesh, 2);
    EXPECT_EQ(yard.Mesh(mesh).FaceCount(), hall.Mesh(0).FaceCount());
    ASSERT_EQ(yard.editor.GetPVL().Materials().size(), materials + 1) << "the hall's stone joins the table";
    EXPECT_EQ(yard.Mesh(mesh).GetFaceMaterial(0), std::int32_t(materials));
    EXPECT_NE(std::find(yard.editor.calls.begin(), yard.editor.calls.end(), "notify 15 39 2"),
              yard.editor.calls.end())
        << "the Materials page hears of the new record";
    // The material and the mesh are one step.
    const std::size_t steps = yard.Steps();
    ASSERT_TRUE(yard.Replay(true));
    EXPECT_EQ(yard.editor.GetPVL().Materials().size(), materials);
    EXPECT_EQ(yard.MeshCount(), 2);
    EXPECT_EQ(yard.Steps(), steps);
}

} // namespace

namespace {

TEST(MeshesPage, ImportedModelsBecomeMeshesInOneStep) {
    MeshesPage meshes("meshes-import");
    // The face uses record 1 and record 0 is unused. The table is expected to grow by one, so just
    // the used record is brought along.
    W8Model model = OneTriangleModel(1);
    model.materials[1].SetText(W8MaterialLayout::kName, "imported");
    // (converted to stored units, x of the second corner)
    for (const auto& [convert, x] : {std::pair{true, 1000.0f}, std::pair{false, 2.0f}}) {
        SCOPED_TRACE(convert);
        const std::size_t steps = meshes.Steps();
        const std::size_t materials = meshes.editor.GetPVL().Materials().size();
        ASSERT_TRUE(meshes.page.AddMeshFromModel(model, 0, convert));
        EXPECT_EQ(meshes.Steps(), steps + 1);
        const W8LevelMesh& mesh = meshes.Mesh(meshes.MeshCount() - 1);
        EXPECT_NEAR(mesh.positions[1].x, x, 0.01f);
        EXPECT_EQ(meshes.page.SelectedMesh(), meshes.MeshCount() - 1);
        // Checked in the round that brings the new record. The redo at the end puts mesh and
        // record back, so the second round starts from a complete import.
        if (convert) {
            EXPECT_EQ(meshes.editor.GetPVL().Materials().size(), materials + 1);
            ASSERT_TRUE(meshes.Replay(true));
            EXPECT_EQ(meshes.editor.GetPVL().Materials().size(), materials)
                << "the record goes with the mesh";
            ASSERT_TRUE(meshes.Replay(false));
        }
    }
    // A model without vertices: string 1325, nothing recorded.
    const std::size_t steps = meshes.Steps();
    // A default model has no vertices. The single message counted below also shows that the two
    // imports before it reported nothing.
    EXPECT_FALSE(meshes.page.AddMeshFromModel(W8Model{}, 0, true));
    ASSERT_EQ(meshes.editor.messages.size(), 1u);
    EXPECT_EQ(meshes.editor.messages[0],
              L"Failed to load the 3D Model. Please contact the author about this issue.");
    EXPECT_EQ(meshes.Steps(), steps);
}

// A location whose OCT numbers as many terrain meshes as it can hold: a further mesh, copied or imported, is
// refused with one message that names the limit, the files stay as they were and no step is left.
TEST(MeshesPage, AMeshTheOctCannotNumberIsRefusedAndSaysSo) {
    MeshesPage meshes("meshes-oct-limit");
    W8LevelMesh one;
    const vl::Vec3 points[3] = {{0, 0, 0}, {500, 0, 0}, {0, 0, 500}};
    const vl::Vec2 tcs[3] = {{0, 0}, {1, 0}, {0, 1}};
    const IndexTriple triple{0, 1, 2};
    const std::int32_t texture = 1;
    one.BuildFromArrays(1, 3, 3, &triple, &triple, &texture, tcs, points, nullptr, false);
    one.header.nMaterial = 1;
    // Fills the location up to the limit straight through the level, which is allowed to reach
    // exactly that number. The assertion ends the test if an insertion fails; otherwise the count
    // would not grow and the loop would not end.
    while (meshes.MeshCount() < CW8LevelOCT::kMaxTerrainMeshes)
        ASSERT_GE(
            meshes.editor.GetPVL().InsertTerrainMesh(meshes.MeshCount(), one, false, meshes.editor.GetOCT()),
            0);
    meshes.editor.model->Undo().Reset();
    meshes.page.SetReload();
    meshes.page.UpdateContents();
    const auto before = meshes.editor.Files();
    const std::size_t steps = meshes.Steps();
    const std::wstring text = L"The change was not made: the OCTree of this Location cannot hold more than "
                              L"32766 Terrain Meshes, and the change needs more.";
    // A copy would be one mesh too many, so it must be refused before the files change.
    EXPECT_FALSE(meshes.page.ReplicateMesh(meshes.page.FindRowByData(meshes.MeshCount() - 1)));
    EXPECT_EQ(meshes.editor.messages, std::vector<std::wstring>{text});
    // Cleared so that the import below is compared with its own message.
    meshes.editor.messages.clear();
    // This model has vertices and is otherwise accepted, so the refusal can come from the limit
    // alone.
    EXPECT_FALSE(meshes.page.AddMeshFromModel(OneTriangleModel(0), 0, true));
    EXPECT_EQ(meshes.editor.messages, std::vector<std::wstring>{text}) << "the limit, not a failed model";
    EXPECT_EQ(meshes.MeshCount(), CW8LevelOCT::kMaxTerrainMeshes);
    EXPECT_EQ(meshes.Steps(), steps);
    // Compared as a plain condition, so a failure does not print the contents of so many meshes.
    EXPECT_TRUE(meshes.editor.Files() == before);
}

TEST(MeshesPage, GameModelsBecomeMeshesOfTheAskedFrame) {
    MeshesPage meshes("meshes-game-models");
    std::wstring picked;
    std::vector<std::int32_t> frameRanges;
    std::optional<std::int32_t> frame = 1;
    // An empty name makes the picker return nothing, which is its Cancel. The captures are
    // references, so the loops below steer the picker and the frame question by assignment.
    meshes.page.SetPickModel([&](int) { return picked.empty() ? std::nullopt : std::optional(picked); });
    meshes.page.SetAskInt([&](std::int32_t, std::int32_t, std::int32_t maximum, unsigned caption) {
        EXPECT_EQ(caption, 1378u);
        frameRanges.push_back(maximum);
        return frame;
    });
    // (kind, model name, asks a frame): the item has one frame, the crawler walks through several.
    const struct {
        int kind;
        const wchar_t* name;
        bool asks;
    } models[] = {
        {43, L"pike", false}, {44, L"crawler", true}, {45, L"cinder", false}, {46, L"emberbolt", false}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.kind);
        picked = m.name;
        frameRanges.clear();
        const auto before = meshes.editor.Files();
        const std::size_t steps = meshes.Steps();
        const std::int32_t count = meshes.MeshCount();
        ASSERT_TRUE(meshes.page.CreateMeshFromModel(m.kind));
        EXPECT_EQ(meshes.MeshCount(), count + 1);
        EXPECT_EQ(meshes.Steps(), steps + 1) << "the mesh and its materials are one step";
        // The range is recorded when the question is asked, so an empty list means that the model
        // went in without one. A model of several frames must offer a last index above 0.
        EXPECT_EQ(frameRanges.empty(), !m.asks);
        if (m.asks) {
            EXPECT_GT(frameRanges[0], 0);
        }
        EXPECT_GT(meshes.Mesh(count).FaceCount(), 0);
        const auto after = meshes.editor.Files();
        ASSERT_TRUE(meshes.Replay(true));
        EXPECT_EQ(meshes.editor.Files(), before);
        // The mesh is put back, so the meshes pile up over the rounds; the index used after the
        // loop depends on that.
        ASSERT_TRUE(meshes.Replay(false));
        EXPECT_EQ(meshes.editor.Files(), after);
    }
    // Two frames of the crawler give meshes of other shapes.
    picked = L"crawler";
    frame = 0;
    ASSERT_TRUE(meshes.page.CreateMeshFromModel(44));
    // After the four models and this one there are seven meshes. The last is the crawler at frame
    // 0; four from the end, index 3, is the crawler of the loop at frame 1.
    EXPECT_NE(meshes.Mesh(meshes.MeshCount() - 1).positions, meshes.Mesh(meshes.MeshCount() - 4).positions);

    // Cancel in the picker or the frame question, a damaged model, a name leading outside the folder and
    // a kind that is no model: nothing changes, nothing is recorded, nothing is said.
    const auto files = meshes.editor.Files();
    const std::size_t steps = meshes.Steps();
    const struct {
        int kind;
        const wchar_t* name;
    } refused[] = {{44, L""}, {44, L"crawler"}, {44, L"wisp"}, {43, L"..\\..\\pike"}, {17, L"pike"}};
    // Cancels the frame question for the rows below. The loop above showed that "pike" asks no
    // frame, so its two refusals here come from the path and the kind.
    frame = std::nullopt;
    for (const auto& r : refused) {
        SCOPED_TRACE(std::wstring(r.name));
        picked = r.name;
        EXPECT_FALSE(meshes.page.CreateMeshFromModel(r.kind));
    }
    EXPECT_EQ(meshes.editor.Files(), files);
    EXPECT_EQ(meshes.Steps(), steps);
    // The list is never cleared in this test, so the accepted models must have been silent too.
    EXPECT_TRUE(meshes.editor.messages.empty());
}

} // namespace

namespace {

TEST(MeshesPage, AMeshRowDroppedOnAnotherMerges) {
    MeshesPage meshes("meshes-drop");
    W8WholeMeshTool tool(meshes.editor);
    // The page leaves the merging to this callback. It refers to the tool, which therefore has to
    // live as long as rows are dropped.
    meshes.page.SetMergeMeshes([&](std::int32_t a, std::int32_t b) { return tool.Merge(a, b); });
    const std::int32_t faces = meshes.Mesh(0).FaceCount() + meshes.Mesh(1).FaceCount();
    const auto files = meshes.editor.Files();
    // (dragged row, target row): onto itself or past the rows nothing happens.
    for (const auto& [dragged, target] : {std::pair{1, 1}, std::pair{1, -1}, std::pair{5, 0}}) {
        EXPECT_FALSE(meshes.page.DropMeshOnMesh(dragged, target)) << dragged << " " << target;
        EXPECT_EQ(meshes.editor.Files(), files);
    }
    const std::size_t steps = meshes.Steps();
    // Mesh 1 is merged into the target: one mesh remains under index 0 with the faces of both, and
    // it becomes the selected one.
    ASSERT_TRUE(meshes.page.DropMeshOnMesh(1, 0));
    EXPECT_EQ(meshes.Steps(), steps + 1);
    EXPECT_EQ(meshes.MeshCount(), 1);
    EXPECT_EQ(meshes.Mesh(0).FaceCount(), faces);
    EXPECT_EQ(meshes.page.Rows().size(), 1u);
    EXPECT_EQ(meshes.page.SelectedMesh(), 0);
    ASSERT_TRUE(meshes.Replay(true));
    EXPECT_EQ(meshes.editor.Files(), files);
    // The rows must return together with the mesh, not just the files.
    EXPECT_EQ(meshes.page.Rows().size(), 2u);
}

} // namespace

namespace {

TEST(MeshesPage, AMazeBecomesNewMeshesInOneStep) {
    MeshesPage meshes("meshes-maze");
    CW8LocationMazeGen maze;
    fixtures::PrepareSmallMaze(maze);
    const auto before = meshes.editor.Files();
    const std::size_t steps = meshes.Steps();
    // Returns the index of the first new mesh, which is 2 because the location already has meshes
    // 0 and 1.
    const std::int32_t first = meshes.page.AddMazeEntities(maze);
    ASSERT_EQ(first, 2);
    // Two triangles on each cell of a 6 by 5 grid would make 60 faces, so the mesh must hold more
    // than one such layer.
    EXPECT_GT(meshes.Mesh(first).FaceCount(), 6 * 5 * 2) << "floor, ceiling and walls";
    EXPECT_EQ(meshes.Steps(), steps + 1);
    EXPECT_EQ(meshes.page.Rows().size(), std::size_t(meshes.MeshCount()));
    // However many meshes the maze made, a single undo has to remove them together.
    ASSERT_TRUE(meshes.Replay(true));
    EXPECT_EQ(meshes.editor.Files(), before);
}

} // namespace
