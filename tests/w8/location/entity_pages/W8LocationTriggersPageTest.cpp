/*
 * Runs the commands of the triggers page against a fake location editor and judges them by the
 * rows, the messages, the undo steps and the editor's files. A TriggersPage joins the editor to
 * the page; the tests put callbacks in place of the pick and edit dialogs, queue answers to
 * questions, and then call a command. Undo has to bring the files back exactly, and redo has to
 * give the changed files again. A plane trigger also owns faces in the octree, so the tests
 * compare those with the trigger's record. The entity clipboard is global, so whatever a test
 * leaves in its Face Buffer outlives that test.
 */
#include "w8/location/entity_pages/W8LocationTriggersPage.h"

#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8OctFixtures.h"
#include "tests/w8/location/entity_pages/PlanarFaceBoxes.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/FaceBufferPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// The demo courtyard's triggers: the sphere "arngate", the plane "alarm" and the sound "wind". Its mesh 1
// is a single triangle.
struct TriggersPage {
    // Emptying the Face Buffer here keeps faces added by one test from reaching the next, since
    // GetW8EntityClipboard hands out one shared object.
    explicit TriggersPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
        GetW8EntityClipboard().ClearFaceBuffer();
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // Loads the record again at each call, so ExpectFacesOnPlane compares the octree with the
    // trigger as the last command or replay left it.
    W8LocationTrigger Trigger(std::int32_t index) {
        W8LocationTrigger trigger;
        page.LoadTrigger(editor.GetLocation(), index, trigger);
        return trigger;
    }
    // The octree's faces are looked up by the trigger's ordinal among the planes, which is not its
    // index among the triggers; the PVL gives the one from the other.
    void ExpectFacesOnPlane(std::int32_t index) {
        fixtures::ExpectFacesOnPlane(editor.GetOCT(), editor.GetPVL().GetTriggerPlanarOrdinal(index),
                                     Trigger(index));
    }
    // Answers the pick dialog of AddNewTrigger as if confirmed, with a trigger of location 0. An
    // index of -1 picks none, so the new trigger starts from the defaults; 1 or 2 names the
    // trigger to clone.
    void Pick(std::int32_t index) {
        page.SetPickTrigger([index](int, std::int32_t, int& location, std::int32_t& picked) {
            location = 0, picked = index;
            return true;
        });
    }
    // The editor has to be declared before the page: members are built in this order, and the page
    // is constructed from the editor.
    fixtures::FakeLocationEditor editor;
    W8LocationTriggersPage page;
};

bool Rename(W8LocationTrigger& trigger, const char* name) {
    return trigger.SetName(name);
}

// A command returns true only if its own result is right. The loop below adds what holds for all
// of them, with a new editor for each so that no command sees the changes of another.
TEST(LocationTriggersPage, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(TriggersPage&)>>> commands = {
        {"add a new common trigger from the defaults",
         [](TriggersPage& t) {
             t.Pick(-1);
             t.page.SetEditTrigger(
                 [](W8LocationTrigger& trigger, std::int32_t) { return Rename(trigger, "bell"); });
             // The three triggers have the indices 0 to 2, so the new one must get 3, both as
             // return value and as row.
             return t.page.AddNewTrigger(-1, 4, false) == 3 && t.page.Rows()[3].cells[3] == L"Spherical";
         }},
        {"add a clone of the sound trigger",
         [](TriggersPage& t) {
             t.Pick(2);
             t.page.SetEditTrigger(
                 [](W8LocationTrigger& trigger, std::int32_t) { return Rename(trigger, "wind2"); });
             return t.page.AddNewTrigger(-1, 3, false) == 3 && t.page.Rows()[3].cells[0] == L"wind2";
         }},
        {"turn the plane into a sphere",
         [](TriggersPage& t) {
             // A plane is held as two physical faces. As a sphere it needs none, so the count must
             // drop by exactly 2.
             const std::int32_t faces = t.editor.GetOCT().PhysFaceCount();
             t.page.SetEditTrigger([](W8LocationTrigger& trigger, std::int32_t) {
                 return trigger.SetShape(false, kTriggerSphere, false);
             });
             return t.page.ModifyTrigger(1) && t.editor.GetOCT().PhysFaceCount() == faces - 2;
         }},
        {"delete the plane",
         [](TriggersPage& t) {
             t.page.OnListSelectionChanged({1});
             // The Yes is queued before the call, because the deletion asks its question while it
             // runs.
             t.editor.answers = {vl::kIdYes};
             return t.page.DeleteSelectedTriggers(true) == 1 && t.page.Rows().size() == 2;
         }},
        {"move the plane",
         [](TriggersPage& t) {
             t.page.OnListSelectionChanged({1});
             // Begin and End bracket the move as a drag in the 3D view does. Trigger and faces
             // must have moved together when the faces are checked.
             t.page.BeginTransform(kTransformMove);
             t.page.MoveSelection({2, 0, 1});
             t.page.EndTransform(kTransformMove);
             t.ExpectFacesOnPlane(1);
             return true;
         }},
        {"paste all three into their own location",
         [](TriggersPage& t) {
             // Source and target are the same location, so the names are already taken and
             // "arngate" is pasted as "arngate1". The copies follow the originals as rows 3 to 5
             // and become the selection.
             GetW8EntityClipboard().Copy(0, 21, {0, 1, 2});
             t.page.PasteFromClipboard();
             return t.page.Rows().size() == 6 && t.page.Rows()[3].cells[0] == L"arngate1" &&
                    t.page.SelectedRows().size() == 3;
         }},
        {"fit the plane to a triangle of the Face Buffer",
         [](TriggersPage& t) {
             // Location 0, mesh 1, face 0: the single triangle of that mesh.
             GetW8EntityClipboard().AddToFaceBuffer(0, 1, {0});
             const bool done = t.page.SetPlanarFromFaceBuffer(1);
             t.ExpectFacesOnPlane(1);
             return done;
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        TriggersPage triggers(std::string("triggers-step-") + name);
        // The commands use fixed rows and indices, so the start must be three triggers, with faces
        // that already fit the plane at 1.
        ASSERT_EQ(triggers.page.Rows().size(), 3u);
        triggers.ExpectFacesOnPlane(1);
        const auto before = triggers.editor.Files();
        // The replay below goes back to this count, so steps recorded before the command stay
        // done.
        const std::size_t steps = triggers.editor.model->Undo().GetStepCount();
        ASSERT_TRUE(command(triggers));
        EXPECT_GE(triggers.editor.model->Undo().GetStepCount(), steps + 1);
        const auto after = triggers.editor.Files();
        // If the command changed nothing, the comparison after the undo would pass without proving
        // anything.
        ASSERT_NE(before, after);
        while (triggers.editor.model->Undo().GetPosition() > steps)
            ASSERT_TRUE(triggers.Replay(true));
        EXPECT_EQ(triggers.editor.Files(), before);
        triggers.ExpectFacesOnPlane(1);
        // Redoes until nothing is left, so the comparison covers the whole command even if it
        // recorded several steps.
        while (triggers.editor.model->Undo().CanRedo())
            ASSERT_TRUE(triggers.Replay(false));
        EXPECT_EQ(triggers.editor.Files(), after);
    }
}

// A plane trigger's corners set through the trigger dialog.
std::function<bool(W8LocationTrigger&, std::int32_t)> PlaneCorners(std::array<vl::Vec3, 4> corners) {
    // The corners are captured by value, because the callback runs after this function has
    // returned.
    return [corners](W8LocationTrigger& trigger, std::int32_t) {
        RecordView plane(trigger.PlanePart(), W8TriggerLayout::Plane::kSize);
        for (int k = 0; k < 4; ++k) {
            const vl::Vec3 c = corners[std::size_t(k)];
            // The corners lie one after another as x, y, z, so a value's float index is 3 * k +
            // axis: z of corner 2 is float 8, and the last corner ends at float 11.
            for (const auto& [axis, value] : {std::pair{0, c.x}, {1, c.y}, {2, c.z}})
                plane.SetFloat(W8TriggerLayout::Plane::kCorners, value, 3 * k + axis);
        }
        return true;
    };
}

TEST(LocationTriggersPage, APlaneWhoseFacesTheFullOctreeCannotTakeStaysWhereItWas) {
    // The plane "alarm" first laid aslant across the whole courtyard, then raised (or a clone of it made
    // there): it crosses cells without a leaf all over the level, which an octree without a node left
    // cannot give it.
    const std::array<vl::Vec3, 4> across = {{{0, -1, 0}, {16, -1, 0}, {16, 0, 16}, {0, 0, 16}}};
    // The same slant 0.7 higher: y runs from -0.3 to 0.7 instead of from -1 to 0.
    std::array<vl::Vec3, 4> raised = across;
    for (vl::Vec3& c : raised)
        c.y += 0.7f;
    const struct {
        const char* name;
        std::function<bool(TriggersPage&)> move;
    } moves[] = {
        {"dragged in 3D",
         [](TriggersPage& t) {
             t.page.OnListSelectionChanged({1});
             t.page.BeginTransform(kTransformMove);
             // Dragging by 0.7 leads to the same corners as raised, so the three cases ask the
             // octree for the same place.
             t.page.MoveSelection({0, 0.7f, 0});
             t.page.EndTransform(kTransformMove);
             // True whatever became of the drag; the messages, files and steps below tell the
             // outcome.
             return true;
         }},
        {"changed in its dialog",
         [&raised](TriggersPage& t) {
             t.page.SetEditTrigger(PlaneCorners(raised));
             return t.page.ModifyTrigger(1);
         }},
        {"cloned to a new plane",
         [&raised](TriggersPage& t) {
             t.Pick(1);
             t.page.SetEditTrigger([&raised](W8LocationTrigger& trigger, std::int32_t index) {
                 return Rename(trigger, "alarm2") && PlaneCorners(raised)(trigger, index);
             });
             return t.page.AddNewTrigger(-1, 3, false) == 3;
         }},
    };
    for (const auto& m : moves)
        for (const bool full : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (full ? ", octree full" : ", octree with room"));
            TriggersPage t(std::string("triggers-full-octree-") + (full ? "full" : "room"));
            // The plane is laid across while the octree still has room, in both runs, so only the
            // move under test can meet a full tree.
            t.page.SetEditTrigger(PlaneCorners(across));
            ASSERT_TRUE(t.page.ModifyTrigger(1));
            CW8LevelOCT& oct = t.editor.GetOCT();
            if (full) {
                // The tree is filled through its file form: written to bytes, padded with nodes
                // until no node index is left, and read back into the same object.
                std::vector<std::uint8_t> bytes;
                std::wstring why;
                bool repacked = false;
                ASSERT_TRUE(oct.Write(bytes, why, repacked));
                fixtures::PadOctTree(bytes, W8OctTree::kMaxNodeIndex + 1);
                ASSERT_TRUE(oct.SetBuffer(bytes));
            }
            // Drops the step of the preparation above, so the step counts below are absolute: 1
            // after a move that worked, 0 after a refused one.
            t.editor.GetUndoStore().Reset();
            const auto before = t.editor.Files();
            const std::int32_t leaves = oct.Tree().LeafCount();
            const bool done = m.move(t);
            if (!full) {
                EXPECT_TRUE(done);
                // Shows that the move really needs leaves the tree lacks. Without this the full
                // run could pass without ever running short of nodes.
                EXPECT_GT(oct.Tree().LeafCount(), leaves) << "the plane needs new leaves";
                EXPECT_EQ(t.editor.GetUndoStore().GetStepCount(), 1u);
                EXPECT_TRUE(t.editor.messages.empty());
                t.ExpectFacesOnPlane(1);
                continue;
            }
            // The result in done is not checked here, as the drag returns true even when refused.
            // Exactly one message must name the limit.
            ASSERT_EQ(t.editor.messages.size(), 1u);
            EXPECT_NE(t.editor.messages[0].find(L"32767 nodes"), std::wstring::npos);
            EXPECT_TRUE(t.editor.Files() == before) << "the files are as they were";
            EXPECT_EQ(t.editor.GetUndoStore().GetStepCount(), 0u) << "no step is left";
            // Going back must also leave nothing pending, or a later step could take in remains of
            // the refused move.
            EXPECT_FALSE(t.editor.GetUndoStore().HasUnrecordedChanges());
            t.ExpectFacesOnPlane(1);
        }
}

TEST(LocationTriggersPage, CapsFollowTheShape) {
    TriggersPage t("triggers-caps");
    // Rows 0, 1 and 2 are the sphere, the plane and the sound, each selected alone because the
    // caps depend on the selection as well as on the shape.
    const std::pair<int, int> cases[] = {{0, 0x3E7}, {1, 0x3C3}, {2, 0x63}};
    for (const auto& [row, caps] : cases) {
        t.page.OnListSelectionChanged({row});
        EXPECT_EQ(t.page.GetTransformCaps(row), caps) << row;
    }
    t.page.OnListSelectionChanged({0, 1});
    // Row 0 has 0x3E7 when selected alone. Together with the plane it keeps 0x43, which is less
    // than the bits both have alone: 0x3E7 & 0x3C3 is 0x3C3, and 0x380 of that goes too.
    EXPECT_EQ(t.page.GetTransformCaps(0), 0x43);
    // The Face Buffer is empty here, so the answer rests on the trigger's shape and not on whether
    // there are faces to fit.
    EXPECT_TRUE(t.page.CanSetPlanarFromFaceBuffer(1));
    EXPECT_FALSE(t.page.CanSetPlanarFromFaceBuffer(0));
    EXPECT_FALSE(t.page.CanSetPlanarFromFaceBuffer(2));
}

TEST(LocationTriggersPage, TheFaceBufferMustHoldFacesOfThisLocationSpanningAPlane) {
    TriggersPage t("triggers-face-buffer");
    W8EntityClipboard& clipboard = GetW8EntityClipboard();
    const struct {
        const char* what;
        std::function<void()> fill;
        const wchar_t* message;
    } cases[] = {
        {"empty", [] {}, L"The Face Buffer is Empty"},
        {"another location", [&] { clipboard.AddToFaceBuffer(1, 0, {0}); },
         L"only from the current Location"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clipboard.ClearFaceBuffer();
        c.fill();
        // The cases share one editor, so old messages must go before exactly one can be expected.
        t.editor.messages.clear();
        const auto before = t.editor.Files();
        EXPECT_FALSE(t.page.SetPlanarFromFaceBuffer(1));
        ASSERT_EQ(t.editor.messages.size(), 1u);
        EXPECT_NE(t.editor.messages[0].find(c.message), std::wstring::npos);
        EXPECT_EQ(t.editor.Files(), before);
    }

    // The plane of one triangle is a quad of its corners and the middle of its longest side; collinear
    // corners give no plane.
    clipboard.ClearFaceBuffer();
    clipboard.AddToFaceBuffer(0, 1, {0});
    W8LevelMesh mesh;
    ASSERT_TRUE(BuildFaceBufferMesh(clipboard, t.editor.GetPVL(), 0, mesh));
    vl::Vec3 c[3];
    mesh.GetFaceCorners(0, c, false);
    // Copied while the triangle is still intact; its third corner is moved further down.
    W8LevelMesh flat = mesh;
    std::array<vl::Vec3, 4> quad{};
    ASSERT_TRUE(FitPlaneToMesh(mesh, quad));
    // Side k runs from corner k to corner (k + 1) % 3, so side 2 closes the triangle. For corners
    // (0,0,0), (4,0,0), (0,0,3) the sides are 4, 5 and 3 long, longest becomes 1, and the middle
    // is (2,0,1.5).
    int longest = 0;
    for (int k = 1; k < 3; ++k)
        if (vl::Vec3Length(c[(k + 1) % 3] - c[k]) > vl::Vec3Length(c[(longest + 1) % 3] - c[longest]))
            longest = k;
    const vl::Vec3 middle = (c[longest] + c[(longest + 1) % 3]) * 0.5f;
    // Each expected point may be any corner of the quad, within 0.01, so the check does not depend
    // on the order in which the fit returns them.
    for (const vl::Vec3& expected : {c[0], c[1], c[2], middle})
        EXPECT_TRUE(std::any_of(quad.begin(), quad.end(),
                                [&](const vl::Vec3& q) { return vl::Vec3Length(q - expected) < 0.01f; }))
            << expected.x << " " << expected.y << " " << expected.z;
    // With the third corner halfway between the other two the triangle has no area and so no
    // normal.
    flat.SetVertexPosition(flat.faceVertices[0][2], (c[0] + c[1]) * 0.5f);
    EXPECT_FALSE(FitPlaneToMesh(flat, quad));
}

} // namespace
