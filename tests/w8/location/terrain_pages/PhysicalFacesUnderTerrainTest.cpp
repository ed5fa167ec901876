// The Meshes page and the physical walls page on one editor: what the terrain commands tell the walls
// page reaches it, and the physical faces follow the terrain.

#include "w8/location/terrain_pages/MeshesPageController.h"

#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8MazeFixtures.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/PhysicalWallsController.h"
#include "w8/location/terrain_pages/WholeMeshTools.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace PF = W8OctPhysFaceLayout;

// A square of two triangles, high above the demo courtyard and tilted (its box has three extents), added
// as the last mesh outside the history; both pages shown, the walls page's dialog answering OK.
struct TerrainAndWalls {
    explicit TerrainAndWalls(const std::string& name) : editor(name), meshes(editor), walls(editor) {
        W8LevelMesh square;
        const vl::Vec3 points[4] = {{0, 9000, 0}, {500, 9000, 0}, {500, 9500, 500}, {0, 9500, 500}};
        const vl::Vec2 tcs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const IndexTriple faces[2] = {{0, 2, 1}, {0, 3, 2}};
        const std::int32_t textures[2] = {1, 1};
        square.BuildFromArrays(2, 4, 4, faces, faces, textures, tcs, points, nullptr, false);
        square.header.nMaterial = 1;
        mesh = editor.GetPVL().InsertTerrainMesh(std::int32_t(editor.GetPVL().Meshes().size()), square, false,
                                                 editor.GetOCT());
        editor.model->Undo().Reset();
        editor.AddPage(walls);
        walls.SetEditFaces([](std::vector<W8OctPhysFace>&) { return true; });
        for (W8LocationPageController* page : {static_cast<W8LocationPageController*>(&meshes),
                                               static_cast<W8LocationPageController*>(&walls)}) {
            page->SetVisible(true);
            page->UpdateContents();
        }
        meshes.OnMeshRowsSelected({meshes.FindRowByData(mesh)});
        meshes.SyncSelection();
        meshes.SetFaces({0, 1}, false);
    }
    ~TerrainAndWalls() { GetW8EntityClipboard().ClearFaceBuffer(); }

    CW8LevelOCT& Oct() { return editor.GetOCT(); }
    std::int32_t FaceCount() { return Oct().PhysFaceCount(); }
    const W8LevelMesh& Mesh() { return *editor.GetPVL().GetTerrainMesh(mesh); }
    // The physical faces lying on the square's triangles.
    std::size_t FacesOnSquare() {
        std::vector<std::array<vl::Vec3, 3>> triangles;
        Mesh().GetFaceTriangles(nullptr, triangles);
        std::vector<std::int32_t> found;
        Oct().FindFacesByTriangles(triangles, found);
        return found.size();
    }
    // Undo or redo of the history's next step by the page of its kind.
    bool Replay(bool undo) {
        std::wstring status;
        std::uint32_t colour = 0;
        const auto pageOf = [this](int kind) -> W8LocationPageController* {
            return kind == PhysicalWallsController::kKind ? static_cast<W8LocationPageController*>(&walls)
                                                          : &meshes;
        };
        return undo ? editor.model->UndoStep(pageOf, status, colour)
                    : editor.model->RedoStep(pageOf, status, colour);
    }

    fixtures::FakeLocationEditor editor;
    MeshesPageController meshes;
    PhysicalWallsController walls;
    std::int32_t mesh = -1;
};

// Every command that asks for physical faces under terrain gets them, after the walls page's dialog, as
// one step of the walls page.
TEST(PhysicalFacesUnderTerrain, CommandsAddFacesUnderTheTerrain) {
    const std::vector<std::pair<const char*, std::function<bool(TerrainAndWalls&)>>> commands = {
        {"walls from the selected faces", [](TerrainAndWalls& t) { return t.meshes.CreatePhysWalls(false); }},
        {"walls from the Face Buffer",
         [](TerrainAndWalls& t) {
             return t.meshes.AddSelectedFacesToBuffer(GetW8EntityClipboard()) &&
                    t.meshes.CreatePhysWalls(true);
         }},
        {"box around the selected faces",
         [](TerrainAndWalls& t) { return t.meshes.CreatePhysWallsBox(false); }},
        {"box around the Face Buffer",
         [](TerrainAndWalls& t) {
             return t.meshes.AddSelectedFacesToBuffer(GetW8EntityClipboard()) &&
                    t.meshes.CreatePhysWallsBox(true);
         }},
    };
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        TerrainAndWalls t(std::string("terrain-walls-add-") + std::to_string(&run - &commands[0].second));
        const std::int32_t count = t.FaceCount();
        const auto before = t.editor.Files();
        const bool box = std::string(name).starts_with("box");
        ASSERT_TRUE(run(t));
        EXPECT_NE(std::find(t.editor.calls.begin(), t.editor.calls.end(), "go to 18 -1"),
                  t.editor.calls.end());
        ASSERT_EQ(t.FaceCount(), count + (box ? 12 : 2));
        EXPECT_EQ(t.walls.Selection().size(), box ? 12u : 2u) << "the new faces are selected";
        if (box) {
            // Every side of the box faces out of it.
            const vl::Vec3 centre{250, 9250, 250};
            for (std::int32_t f : t.walls.Selection()) {
                const W8OctPhysFace& face = t.Oct().GetPhysFaces()[std::size_t(f)];
                vl::Vec3 sum{};
                for (int k = 0; k < 3; ++k)
                    sum = sum + t.Oct().PhysPoints()[std::size_t(face.I32(PF::kPoints, k))];
                const vl::Vec3 out = sum * (1.0f / 3) - centre;
                EXPECT_GT(face.F32(PF::kPlane, 0) * out.x + face.F32(PF::kPlane, 1) * out.y +
                              face.F32(PF::kPlane, 2) * out.z,
                          0)
                    << "face " << f;
            }
        } else {
            EXPECT_EQ(t.FacesOnSquare(), 2u);
        }
        ASSERT_TRUE(t.Replay(true));
        EXPECT_EQ(t.editor.Files(), before);
    }
}

// Removing terrain faces or the whole mesh asks whether their physical faces go too: Yes removes them (a
// step of the walls page, undone apart), No keeps them.
TEST(PhysicalFacesUnderTerrain, RemovedTerrainTakesItsFacesWhenAsked) {
    struct Case {
        const char* name;
        bool wholeMesh;
        vl::MessageBoxAnswer answer;
        std::size_t left;
        const wchar_t* question;
    };
    const Case cases[] = {
        {"faces, Yes", false, vl::kIdYes, 0, L"Terrain Faces?"},
        {"faces, No", false, vl::kIdNo, 2, L"Terrain Faces?"},
        {"mesh, Yes", true, vl::kIdYes, 0, L"Terrain Mesh's Faces?"},
        {"mesh, No", true, vl::kIdNo, 2, L"Terrain Mesh's Faces?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainAndWalls t(std::string("terrain-walls-delete-") + std::to_string(&c - cases));
        ASSERT_TRUE(t.meshes.CreatePhysWalls(false));
        ASSERT_EQ(t.FacesOnSquare(), 2u);
        std::vector<std::array<vl::Vec3, 3>> triangles;
        t.Mesh().GetFaceTriangles(nullptr, triangles);
        const std::int32_t count = t.FaceCount();
        const auto before = t.editor.Files();
        t.editor.messages.clear();
        t.editor.answers = {c.answer};
        MeshesPageController::DeleteOptions options;
        options.confirm = false;
        ASSERT_TRUE(c.wholeMesh ? t.meshes.DeleteMesh(t.meshes.FindRowByData(t.mesh), options)
                                : t.meshes.DeleteSelectedFaces(options));
        ASSERT_EQ(t.editor.messages.size(), 1u);
        EXPECT_TRUE(t.editor.messages[0].ends_with(c.question))
            << std::string(t.editor.messages[0].begin(), t.editor.messages[0].end());
        std::vector<std::int32_t> left;
        t.Oct().FindFacesByTriangles(triangles, left);
        EXPECT_EQ(left.size(), c.left);
        EXPECT_EQ(t.FaceCount(), count - 2 + std::int32_t(c.left));
        // The walls' step and the terrain's step undo one by one.
        if (c.left == 0) {
            ASSERT_TRUE(t.Replay(true));
            EXPECT_EQ(t.FaceCount(), count) << "the physical faces are back";
        }
        ASSERT_TRUE(t.Replay(true));
        EXPECT_EQ(t.editor.Files(), before);
    }
}

// A move of the whole mesh or of one vertex takes the physical points at the moved vertices along once
// the option is on; the first transform with the option off offers it, and no later one asks again.
TEST(PhysicalFacesUnderTerrain, MovedTerrainTakesItsPointsAlong) {
    struct Case {
        const char* name;
        vl::MessageBoxAnswer answer;
        int scope;
        bool follows;
    };
    const Case cases[] = {
        {"mesh, Yes", vl::kIdYes, MeshesPageController::kScopeMesh, true},
        {"mesh, No", vl::kIdNo, MeshesPageController::kScopeMesh, false},
        {"vertex, Yes", vl::kIdYes, MeshesPageController::kScopeVertices, true},
        {"faces, Cancel", vl::kIdCancel, MeshesPageController::kScopeFaces, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainAndWalls t(std::string("terrain-walls-move-") + std::to_string(&c - cases));
        ASSERT_TRUE(t.meshes.CreatePhysWalls(false));
        const std::vector<vl::Vec3> points = t.Oct().PhysPoints();
        const std::vector<vl::Vec3> positions = t.Mesh().positions;
        const auto before = t.editor.Files();
        t.meshes.SetScope(c.scope);
        if (c.scope == MeshesPageController::kScopeVertices) {
            t.meshes.SetFaces({0}, true);
            t.meshes.SyncSelection();
            t.meshes.SelectVertexRows({1});
        }
        t.editor.messages.clear();
        t.editor.answers = {c.answer};
        const vl::Vec3 up{0, 100, 0};
        for (int pass = 0; pass < 2; ++pass) {
            t.meshes.BeginTransform(kTransformMove);
            t.meshes.MoveSelection(up);
            t.meshes.EndTransform(kTransformMove);
        }
        EXPECT_EQ(t.editor.messages.size(), 1u) << "asked once";
        EXPECT_EQ(t.meshes.GetTransformPhysicalFaces(), c.follows);
        std::size_t moved = 0;
        for (std::size_t v = 0; v < positions.size(); ++v)
            if (t.Mesh().positions[v] != positions[v])
                ++moved;
        ASSERT_EQ(moved, c.scope == MeshesPageController::kScopeVertices ? 1u : 4u);
        if (c.follows) {
            EXPECT_EQ(t.FacesOnSquare(), 2u) << "the physical faces lie on the moved terrain";
            EXPECT_EQ(t.Oct().PhysPoints().size(), points.size()) << "points moved, none added";
        } else {
            EXPECT_EQ(t.Oct().PhysPoints(), points);
        }
        // Terrain and walls steps undo one by one to the start.
        for (int step = 0; step < (c.follows ? 4 : 2); ++step)
            ASSERT_TRUE(t.Replay(true));
        EXPECT_EQ(t.editor.Files(), before);
    }
}

// Adjoining moves the mesh's vertices; with the option on, the physical points follow.
TEST(PhysicalFacesUnderTerrain, AdjoinedMeshTakesItsPointsAlong) {
    TerrainAndWalls t("terrain-walls-adjoin");
    ASSERT_TRUE(t.meshes.CreatePhysWalls(false));
    t.meshes.SetTransformPhysicalFaces(true);
    W8WholeMeshTool tool(t.editor);
    tool.SetFollowPhysical([&t] { return t.meshes.AskTransformPhysFaces(); });
    // The square's vertex 0 goes onto vertex 2 of a copy of it standing apart.
    W8LevelMesh apart = t.Mesh();
    apart.Translate({1000, -2000, 1000});
    const std::int32_t other = t.editor.GetPVL().InsertTerrainMesh(
        std::int32_t(t.editor.GetPVL().Meshes().size()), apart, false, t.editor.GetOCT());
    t.editor.model->Undo().Reset();
    W8AdjoinParams params = tool.AdjoinParams();
    params.nMethod = W8AdjoinParams::kShiftVertex;
    params.nMesh = t.mesh;
    params.nVertexA = 0;
    params.nMesh2 = other;
    params.nVertexC = 2;
    const vl::Vec3 start = t.Mesh().positions[0];
    ASSERT_TRUE(tool.Adjoin(params));
    ASSERT_NE(t.Mesh().positions[0], start);
    EXPECT_TRUE(t.editor.messages.empty()) << "the option was on already";
    EXPECT_EQ(t.FacesOnSquare(), 2u);
}

// A maze with physical walls: its walls and its walkable floor (the maze's footsteps sound) get physical
// faces without the dialog; the walls page's steps undo apart from the meshes.
TEST(PhysicalFacesUnderTerrain, AMazeGetsItsPhysicalWalls) {
    TerrainAndWalls t("terrain-walls-maze");
    t.walls.SetEditFaces([](std::vector<W8OctPhysFace>&) -> bool {
        ADD_FAILURE() << "no dialog for a maze";
        return false;
    });
    CW8LocationMazeGen maze;
    fixtures::PrepareSmallMaze(maze);
    maze.m_locInfo.btEnvironment = 2;
    maze.m_locInfo.btSubstance = 9;
    const std::int32_t count = t.FaceCount();
    const std::int32_t first = t.meshes.AddMazeEntities(maze);
    ASSERT_GE(first, 0);
    const W8LevelMesh& mesh = *t.editor.GetPVL().GetTerrainMesh(first);
    std::int32_t walkable = 0, walls = 0;
    for (std::int32_t f = count; f < t.FaceCount(); ++f) {
        const W8OctPhysFace& face = t.Oct().GetPhysFaces()[std::size_t(f)];
        if (face.I32(PF::kFlags) & PF::kWalkable) {
            ++walkable;
            EXPECT_EQ(face.I32(PF::kFlags) & PF::kPathfinding, PF::kPathfinding);
            EXPECT_EQ(face.U8(PF::kEnvironment), 2u);
            EXPECT_EQ(face.U8(PF::kSubstance), 9u);
        } else {
            ++walls;
            EXPECT_EQ(face.U8(PF::kEnvironment), 8u);
            EXPECT_EQ(face.U8(PF::kSubstance), 10u);
        }
    }
    EXPECT_GT(walkable, 0);
    EXPECT_GT(walls, 0);
    EXPECT_LE(walls, std::int32_t(mesh.FaceCount()));
    EXPECT_EQ(walkable + walls, t.FaceCount() - count);

    // Without the option, none.
    TerrainAndWalls none("terrain-walls-maze-off");
    fixtures::PrepareSmallMaze(maze);
    maze.m_locInfo.bPhysicalWalls = 0;
    const std::int32_t before = none.FaceCount();
    ASSERT_GE(none.meshes.AddMazeEntities(maze), 0);
    EXPECT_EQ(none.FaceCount(), before);
}

} // namespace
