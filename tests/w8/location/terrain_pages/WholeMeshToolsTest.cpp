/*
 * These tests run the commands that change whole terrain meshes: merging, mirroring, splitting,
 * changing the axis, reducing, carving, adjoining and relighting. Figures are added to the demo
 * location without entering the history, a snapshot of the files is taken, and one command runs. A
 * successful command must leave one step that undoes and redoes to equal snapshots, while a
 * refused one must leave both files and history alone. The remaining tests cover how indices and
 * chains move in a merge, the face limit, and mirroring twice.
 */
#include "w8/location/terrain_pages/WholeMeshTools.h"

#include "tests/w8/location/terrain_pages/TerrainToolsFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct WholeMesh : TerrainToolsFixture {
    explicit WholeMesh(const std::string& name) : TerrainToolsFixture(name), tool(editor) {}
    W8WholeMeshTool tool;
};

} // namespace

TEST(WholeMeshTools, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    using Command = std::function<bool(WholeMesh&, std::int32_t surface, std::int32_t box)>;
    // Without a second function, run is the command under test. With one, run prepares the mesh
    // and then is the command, so the preparation stays out of the snapshot and the step count.
    struct Case {
        const char* name;
        int operation;
        Command run;
        Command then = {};
    };
    // The surface is added before the box and has the lower index. That is why the merge case,
    // though it names the box first, expects the surface's index back.
    const Case cases[] = {
        {"merge", 28, [](WholeMesh& t, std::int32_t s, std::int32_t b) { return t.tool.Merge(b, s) == s; }},
        {"mirror", 18, [](WholeMesh& t, std::int32_t s, std::int32_t) { return t.tool.Mirror(s, 1); }},
        {"split", 30, [](WholeMesh& t, std::int32_t s, std::int32_t) { return t.tool.SplitInHalf(s) >= 0; }},
        {"axis", 22, [](WholeMesh& t, std::int32_t s, std::int32_t) { return t.tool.ChangeAxis(s, 0, 12); }},
        {"reduce", 33,
         [](WholeMesh& t, std::int32_t s, std::int32_t) {
             W8LevelMesh welded;
             FaceReductionParams params;
             if (!t.tool.PrepareReduction(s, welded, params))
                 return false;
             // PrepareReduction has to run first, since it fills in both the welded mesh and the
             // current face count that is halved here.
             params.nDesiredFaceCount = params.nCurrentFaceCount / 2;
             return t.tool.Reduce(s, welded, params);
         }},
        {"carve", 29,
         [](WholeMesh& t, std::int32_t s, std::int32_t b) {
             W8CarvingParams params;
             params.nCarvingMesh = b;
             params.bReduce = 0;
             return t.tool.Carve(s, params);
         }},
        {"adjoin", 21,
         [](WholeMesh& t, std::int32_t s, std::int32_t b) {
             W8AdjoinParams params;
             params.nMethod = W8AdjoinParams::kShiftVertex;
             params.nMesh = b;
             params.nVertexA = 0;
             params.nMesh2 = s;
             params.nVertexC = 5;
             return t.tool.Adjoin(params);
         }},
        {"relight", 41,
         [](WholeMesh& t, std::int32_t s, std::int32_t) {
             // Lights of the surface as some earlier edit left them.
             W8LevelMesh dark = t.Mesh(s);
             // An even, unlikely colour on every vertex gives the recalculation something to
             // change, so the snapshots before and after it differ.
             for (vl::Vec3& light : dark.vertexLights)
                 light = {0.9f, 0.1f, 0.9f};
             t.editor.GetPVL().SetTerrainMesh(s, dark, t.editor.GetOCT());
             // The lights were written directly to the level; clearing the history keeps the
             // relighting the first step in it.
             t.editor.GetUndoStore().Reset();
             return true;
         },
         [](WholeMesh& t, std::int32_t s, std::int32_t) { return t.tool.RecalculateLighting(s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WholeMesh t(std::string("whole-mesh-") + c.name);
        const std::int32_t surface = t.AddSurface(8, 8, 2.0f, {-8, 0, -8});
        const std::int32_t box = t.AddBox(4.0f, {0, 0, 0});
        if (c.then) {
            ASSERT_TRUE(c.run(t, surface, box));
        }
        // Taken after any preparation, so undoing the command has to return to this state and not
        // to the freshly added figures.
        const auto before = t.editor.Files();
        ASSERT_TRUE((c.then ? c.then : c.run)(t, surface, box));
        EXPECT_EQ(t.Steps(), 1u);
        const auto after = t.editor.Files();
        EXPECT_TRUE(after != before);
        ASSERT_FALSE(t.editor.statusTexts.empty());
        // Undoes through the store itself instead of the model, because the store hands back the
        // step, whose operation and entity kind are checked. The redo below goes through the model
        // as the editor does it.
        const W8LocationUndoStep step = t.editor.GetUndoStore().Undo();
        EXPECT_EQ(step.operation, c.operation);
        EXPECT_EQ(step.entityKind, 15);
        EXPECT_TRUE(t.editor.Files() == before);
        ASSERT_TRUE(t.Replay(false));
        EXPECT_TRUE(t.editor.Files() == after);
        // A redo moves forward over the existing step and must not record another.
        EXPECT_EQ(t.editor.GetUndoStore().GetStepCount(), 1u);
    }
}

TEST(WholeMeshTools, AMergeKeepsTheLowerIndexAndItsUndoBringsBackTheChain) {
    WholeMesh t("whole-mesh-merge");
    const std::int32_t two = t.AddBox(2.0f, {20, 0, 0});
    const std::int32_t three = t.AddSurface(2, 2, 1.0f, {30, 0, 0});
    const std::int32_t four = t.AddBox(2.0f, {40, 0, 0});
    // Mesh 3 heads a chain that holds mesh 4.
    std::set<std::int32_t> changed;
    // The child comes first and the parent second, as the check through ChildOf below confirms.
    ASSERT_TRUE(t.editor.GetPVL().LinkTerrainMesh(four, three, t.editor.GetOCT(), &changed));
    t.editor.GetUndoStore().Reset();
    ASSERT_EQ(t.tool.ChildOf(three), four);
    const std::int32_t count = t.MeshCount();
    // Summed before the merge, which changes one of the two meshes and removes the other.
    const std::int32_t faces = t.Mesh(two).FaceCount() + t.Mesh(three).FaceCount();
    const auto before = t.editor.Files();

    // Whatever the order, the higher index goes into the lower.
    EXPECT_EQ(t.tool.Merge(three, two), two);
    EXPECT_EQ(t.MeshCount(), count - 1);
    EXPECT_EQ(t.Mesh(two).FaceCount(), faces);
    // The former child now follows the kept mesh, at its index moved down by one.
    EXPECT_EQ(t.tool.ChildOf(two), four - 1);
    EXPECT_EQ(t.tool.ParentOf(four - 1), two);
    // The child's own shape is unchanged, but its index and its parent are new, so it has to be
    // reported among the touched meshes too.
    EXPECT_TRUE(t.tool.TouchedMeshes().count(four - 1));
    EXPECT_EQ(t.editor.GetUndoStore().GetPosition(), 1u);

    // The undo must put the removed mesh back at its old index, so that the child moves up again
    // and hangs from its former parent.
    ASSERT_TRUE(t.Replay(true));
    EXPECT_TRUE(t.editor.Files() == before);
    EXPECT_EQ(t.tool.ChildOf(three), four);
    EXPECT_EQ(t.tool.ParentOf(four), three);

    // Equal indices and missing meshes do nothing.
    EXPECT_EQ(t.tool.Merge(two, two), -1);
    EXPECT_EQ(t.tool.Merge(two, count + 3), -1);
    EXPECT_TRUE(t.editor.messages.empty());
    EXPECT_EQ(t.editor.GetUndoStore().GetPosition(), 0u);
}

// A surface of 100 by 75 cells has 7500 cells of two triangles, which makes 15000 faces. Two of
// them reach exactly 30000 and are accepted; with one more triangle the sum is 30001 and the merge
// is refused.
TEST(WholeMeshTools, MergesUpToThirtyThousandFaces) {
    for (const bool allowed : {true, false}) {
        WholeMesh t(allowed ? "whole-mesh-30000" : "whole-mesh-30001");
        std::int32_t a = t.AddSurface(100, 75);
        ASSERT_EQ(t.Mesh(a).FaceCount(), 15000);
        if (!allowed) {
            // The demo's one-triangle mesh 1 takes the surface: 15001 faces.
            ASSERT_EQ(t.tool.Merge(1, a), 1);
            // The lower index is the one kept, so the enlarged mesh is now number 1 and the
            // variable has to follow it.
            a = 1;
            t.editor.GetUndoStore().Reset();
        }
        const std::int32_t b = t.AddSurface(100, 75);
        const auto before = t.editor.Files();
        // A successful merge returns the kept index, which is a as the lower of the two, so one
        // comparison serves both outcomes.
        EXPECT_EQ(t.tool.Merge(b, a) == a, allowed);
        if (allowed) {
            EXPECT_EQ(t.Mesh(a).FaceCount(), 30000);
            continue;
        }
        ASSERT_EQ(t.editor.messages.size(), 1u);
        EXPECT_EQ(t.editor.messages[0].rfind(L"There will be more than 30000 Faces", 0), 0u);
        EXPECT_TRUE(t.editor.Files() == before);
        EXPECT_EQ(t.Steps(), 0u);
    }
}

// Some refusals show a message and others are silent; the table states which, and both kinds must
// leave the files and the history as they were.
TEST(WholeMeshTools, RefusalsChangeNothingAndRecordNothing) {
    struct Case {
        const char* name;
        std::function<bool(WholeMesh&, std::int32_t surface)> run;
        const wchar_t* message; // the start of the message shown, or null for none
    };
    const Case cases[] = {
        // The demo's mesh 1 is one triangle: nothing to part.
        {"split one face", [](WholeMesh& t, std::int32_t) { return t.tool.SplitInHalf(1) >= 0; },
         L"Impossible to split the Mesh in half"},
        {"axis of one vertex", [](WholeMesh& t, std::int32_t s) { return t.tool.ChangeAxis(s, 3, 3); },
         L"The two Vertices lie on one point"},
        {"axis beyond the vertices",
         [](WholeMesh& t, std::int32_t s) { return t.tool.ChangeAxis(s, 0, t.Mesh(s).VertexCount()); },
         nullptr},
        {"carve with itself",
         [](WholeMesh& t, std::int32_t s) {
             W8CarvingParams p;
             p.nCarvingMesh = s;
             return t.tool.Carve(s, p);
         },
         nullptr},
        {"adjoin to a vertex that does not exist",
         [](WholeMesh& t, std::int32_t s) {
             W8AdjoinParams p;
             p.nMethod = W8AdjoinParams::kShiftVertex;
             p.nMesh = s;
             p.nVertexA = 0;
             p.nMesh2 = 0;
             p.nVertexC = 100000;
             return t.tool.Adjoin(p);
         },
         nullptr},
        {"mirror on axis 4", [](WholeMesh& t, std::int32_t s) { return t.tool.Mirror(s, 4); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WholeMesh t(std::string("whole-mesh-refused"));
        const std::int32_t surface = t.AddSurface(4, 4, 2.0f);
        const auto before = t.editor.Files();
        EXPECT_FALSE(c.run(t, surface));
        EXPECT_TRUE(t.editor.Files() == before);
        EXPECT_EQ(t.Steps(), 0u);
        // The position alone would also be 0 after a step was recorded and undone. A step count of
        // 0 shows that none was recorded at all.
        EXPECT_EQ(t.editor.GetUndoStore().GetStepCount(), 0u);
        if (c.message) {
            ASSERT_EQ(t.editor.messages.size(), 1u);
            EXPECT_EQ(t.editor.messages[0].rfind(c.message, 0), 0u)
                << std::string(t.editor.messages[0].begin(), t.editor.messages[0].end());
        } else {
            EXPECT_TRUE(t.editor.messages.empty());
        }
    }
}

// The second mirror restores the files but does not cancel the first in the history: both remain
// as steps.
TEST(WholeMeshTools, MirroringTwiceIsTheIdentity) {
    for (int axis : {1, 2, 3}) {
        WholeMesh t("whole-mesh-mirror");
        const std::int32_t box = t.AddBox(2.0f, {5, 1, 3});
        const auto before = t.editor.Files();
        ASSERT_TRUE(t.tool.Mirror(box, axis));
        EXPECT_TRUE(t.editor.Files() != before);
        ASSERT_TRUE(t.tool.Mirror(box, axis));
        EXPECT_TRUE(t.editor.Files() == before) << axis;
        EXPECT_EQ(t.Steps(), 2u);
    }
}
