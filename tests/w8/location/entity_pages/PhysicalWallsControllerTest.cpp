/*
 * Exercises the physical faces page on the demo courtyard: editing, building, pasting, moving and
 * selecting faces, and following changes of the terrain. A WallsPage joins a fake editor to the
 * page and answers the face dialog through PhysFaceMerge with whatever the test put into answer.
 * Commands act on the page's current selection, so tests select first, run the command, then read
 * the editor's OCT. Edits may reorder faces, so a face is tracked by its corners or the page's
 * selection rather than by an old index. Files() snapshots and Replay check the undo history.
 */
#include "w8/location/entity_pages/PhysicalWallsController.h"

#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8OctFixtures.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/PhysFaceMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

namespace PF = W8OctPhysFaceLayout;
using Corners = std::array<std::int32_t, 3>;

// The demo courtyard's walls: walkable stone floors under its terrain and the two faces of each planar
// trigger.
struct WallsPage {
    // The edit hook captures this, so a WallsPage must stay where it was built and not be copied
    // or moved.
    explicit WallsPage(const std::string& name) : editor(name), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
        // The dialog answers OK with what the test sets.
        page.SetEditFaces([this](std::vector<W8OctPhysFace>& faces) {
            PhysFaceMerge merge = PhysFaceMerge::FromFaces(faces);
            // An empty answer acts as Cancel: the hook returns false and leaves the faces
            // untouched. Tests that only need OK set an answer that does nothing.
            if (!answer)
                return false;
            answer(merge);
            merge.ApplyTo(faces);
            return true;
        });
    }
    CW8LevelOCT& Oct() { return editor.GetOCT(); }
    // Returns a reference into the face list. Fetch it again after an edit that adds, removes or
    // reorders faces.
    const W8OctPhysFace& Face(std::int32_t i) { return Oct().GetPhysFaces()[std::size_t(i)]; }
    // Gives indices into the point list, not positions. Two faces that share a corner therefore
    // have an equal entry here.
    Corners CornersOf(std::int32_t i) {
        return {Face(i).I32(PF::kPoints, 0), Face(i).I32(PF::kPoints, 1), Face(i).I32(PF::kPoints, 2)};
    }
    // Returns the position by value, so it stays usable after points are added or moved.
    vl::Vec3 Point(std::int32_t p) { return Oct().PhysPoints()[std::size_t(p)]; }
    // Collects the faces carrying the trigger flag in ascending order. The list is built anew on
    // each call, because indices taken before an edit may name other faces afterwards.
    std::vector<std::int32_t> Owned() {
        std::vector<std::int32_t> faces;
        for (std::int32_t i = 0; i < Oct().PhysFaceCount(); ++i)
            if (Face(i).I32(PF::kFlags) & PF::kTriggerPlane)
                faces.push_back(i);
        return faces;
    }
    // Walkable faces stand first, and every neighbour link has its way back (links of an edge that three
    // faces share need not: a face built twice over the same corners).
    void ExpectSound(bool links = true) {
        // Turns true at the first face that is not walkable; a walkable face after that breaks the
        // order.
        bool other = false;
        for (std::int32_t i = 0; i < Oct().PhysFaceCount(); ++i) {
            const bool walkable = Face(i).I32(PF::kFlags) & PF::kWalkable;
            EXPECT_FALSE(walkable && other) << "walkable face " << i << " after another";
            other = other || !walkable;
            // The index stored in a face must equal its position, so any reordering has to rewrite
            // it.
            EXPECT_EQ(Face(i).I32(PF::kIndex), i);
            for (int e = 0; e < 3; ++e) {
                // A negative entry means that the edge has no neighbour. A link of 0 or more must
                // lead to a face that names this one on one of its three edges.
                const std::int32_t n = Face(i).I32(PF::kNeighbours, e);
                if (n < 0 || !links)
                    continue;
                // Fatal on purpose: an index past the end must stop the check before Face(n) reads
                // with it.
                ASSERT_LT(n, Oct().PhysFaceCount());
                const W8OctPhysFace& back = Face(n);
                EXPECT_TRUE(back.I32(PF::kNeighbours, 0) == i || back.I32(PF::kNeighbours, 1) == i ||
                            back.I32(PF::kNeighbours, 2) == i)
                    << "face " << n << " does not link back to " << i;
            }
        }
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // The courtyard's octree with stray nodes up to a few short of its last node index.
    void PadOctree() {
        std::vector<std::uint8_t> bytes;
        std::wstring why;
        bool repacked = false;
        ASSERT_TRUE(Oct().Write(bytes, why, repacked));
        // Indices count from 0, so kMaxNodeIndex + 1 is the number of nodes they can name; eight
        // fewer leaves next to no room for new cells.
        fixtures::PadOctTree(bytes, W8OctTree::kMaxNodeIndex + 1 - 8);
        // Loads the padded bytes straight into the OCT, past the page. A test that also checks the
        // history has to reset it afterwards.
        ASSERT_TRUE(Oct().SetBuffer(bytes));
    }

    // Must be declared before page, which is constructed with this editor.
    fixtures::FakeLocationEditor editor;
    PhysicalWallsController page;
    // Called at each OK of the face dialog with the merge of the edited faces. It stays set until
    // replaced, so one answer can serve several edits.
    std::function<void(PhysFaceMerge&)> answer;
};

// Each command gets a fresh courtyard and reports whether its own effect was right. The loop then
// checks the face order and links, one undo, one redo and the selection after the redo.
TEST(PhysicalWallsController, EveryEditIsOneStepUndoneAndRedoneExactly) {
    // The offset the page uses for corners it has to invent, taken from the unit scale of kind 18,
    // the kind number used for faces in these tests.
    const float d = GetEntityUnitScale(18);
    const std::vector<std::pair<const char*, std::function<bool(WallsPage&)>>> commands = {
        {"reverse two faces",
         [](WallsPage& w) {
             w.page.SelectFaceByIndex(0);
             const Corners before = w.CornersOf(0);
             // Reversing swaps the first and third corner and leaves the second: {a, b, c} becomes
             // {c, b, a}.
             return w.page.ReverseSelectedFaces() &&
                    w.CornersOf(0) == Corners{before[2], before[1], before[0]};
         }},
        {"clear walkable on the first two faces",
         [](WallsPage& w) {
             w.page.SelectByFilter(PhysicalWallsController::FaceFilter::Walkable);
             // Copies the list, because SelectEntities replaces the selection it was read from.
             const std::vector<std::int32_t> all = w.page.Selection();
             w.page.SelectEntities({all[0], all[1]}, 18, -1, -1);
             w.answer = [](PhysFaceMerge& m) { m.walkable = PhysFaceMerge::Check::Off; };
             return w.page.ModifySelectedFaces();
         }},
        {"give all faces the substance Mud",
         [](WallsPage& w) {
             w.page.SelectAll();
             w.answer = [](PhysFaceMerge& m) { m.substance = 12; };
             return w.page.ModifySelectedFaces();
         }},
        {"delete three faces",
         [](WallsPage& w) {
             const std::int32_t count = w.Oct().PhysFaceCount();
             // The indices are not consecutive, so the removal of face 0 must not make 2 and 3
             // refer to the wrong faces.
             w.page.SelectEntities({0, 2, 3}, 18, -1, -1);
             w.editor.answers = {vl::kIdYes};
             return w.page.DeleteSelectedFaces(true) == 3 && w.Oct().PhysFaceCount() == count - 3;
         }},
        {"build a face from one vertex",
         [d](WallsPage& w) {
             // Only corner row 1 of face 0 is put into the set, so the page has to invent the
             // other two corners.
             w.page.SelectFaceByIndex(0);
             w.page.SetHighlightedCorners({1});
             w.page.AddVertexToSet();
             // The position is taken by value before the build, which adds points to the list.
             const vl::Vec3 p = w.Point(w.CornersOf(0)[1]);
             w.answer = [](PhysFaceMerge&) {};
             const std::int32_t face = w.page.AddFaceFromVertexSet();
             // The first corner reuses the index of the given point. The second is expected d
             // lower in x and the third d higher in y.
             return face >= 0 && w.CornersOf(face)[0] == w.CornersOf(0)[1] &&
                    w.Point(w.CornersOf(face)[1]).x == p.x - d && w.Point(w.CornersOf(face)[2]).y == p.y + d;
         }},
        {"paste the selected faces",
         [](WallsPage& w) {
             const std::int32_t count = w.Oct().PhysFaceCount();
             w.page.SelectEntities({0, 1}, 18, -1, -1);
             // false copies the selected faces; true, in the next command, copies all of them. The
             // paste leaves its copies selected.
             w.page.CopyToClipboard(false);
             w.page.PasteFromClipboard();
             return w.Oct().PhysFaceCount() == count + 2 && w.page.Selection().size() == 2;
         }},
        {"copy all and paste: the copies stand in the leaves of the cells they touch",
         [](WallsPage& w) {
             const std::int32_t count = w.Oct().PhysFaceCount();
             w.page.CopyToClipboard(true);
             w.page.PasteFromClipboard();
             return w.Oct().PhysFaceCount() == 2 * count && w.Oct().CountMisregisteredPhysFaces() == 0;
         }},
        {"move the selected faces' points",
         [](WallsPage& w) {
             w.page.SelectEntities({0}, 18, -1, -1);
             // The height before the move; the corner is looked up again after it, and must be
             // exactly 100 higher.
             const vl::Vec3 before = w.Point(w.CornersOf(0)[0]);
             w.page.BeginTransform(kTransformMove);
             w.page.MoveSelection({0, 100, 0});
             w.page.EndTransform(kTransformMove);
             return w.Point(w.CornersOf(0)[0]).y == before.y + 100;
         }},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        WallsPage w(std::string("walls-step-") + what);
        const auto before = w.editor.Files();
        const std::vector<std::int32_t> selection = w.page.Selection();
        ASSERT_TRUE(command(w));
        w.ExpectSound();
        const auto after = w.editor.Files();
        // Kept so that the redo can be held to the same selection as the command, not only to the
        // same files.
        const std::vector<std::int32_t> selectedAfter = w.page.Selection();
        EXPECT_NE(after, before);
        ASSERT_TRUE(w.Replay(true));
        EXPECT_EQ(w.editor.Files(), before);
        ASSERT_TRUE(w.Replay(false));
        EXPECT_EQ(w.editor.Files(), after);
        EXPECT_EQ(w.page.Selection(), selectedAfter);
        // One undo led back to the first snapshot and one redo to the second; nothing left to redo
        // shows that no further step was hidden in between.
        EXPECT_FALSE(w.editor.GetUndoStore().CanRedo()) << "one step";
    }
}

// Walkable faces must stand first, so clearing the flag moves faces to new indices. Selection,
// header count and undo all have to follow.
TEST(PhysicalWallsController, ClearingWalkableFollowsEachFaceToItsNewPlace) {
    WallsPage w("walls-walkable");
    w.page.SelectByFilter(PhysicalWallsController::FaceFilter::Walkable);
    // Three faces are changed, so at least one walkable face stays in front of them.
    ASSERT_GE(w.page.Selection().size(), 4u);
    const std::vector<std::int32_t> chosen = {w.page.Selection()[0], w.page.Selection()[1],
                                              w.page.Selection()[2]};
    // The corners identify the faces after the reordering, when their old indices no longer do.
    std::vector<Corners> corners;
    for (std::int32_t f : chosen)
        corners.push_back(w.CornersOf(f));
    const std::int32_t walkable = w.Oct().PhysHead().I32(W8OctPhysHeadLayout::kWalkableCount);
    w.page.SelectEntities(chosen, 18, -1, -1);
    w.answer = [](PhysFaceMerge& m) {
        m.walkable = PhysFaceMerge::Check::Off;
        m.substance = 9;
    };
    ASSERT_TRUE(w.page.ModifySelectedFaces());
    EXPECT_EQ(w.Oct().PhysHead().I32(W8OctPhysHeadLayout::kWalkableCount), walkable - 3);
    ASSERT_EQ(w.page.Selection().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const std::int32_t at = w.page.Selection()[k];
        // With 10 walkable faces, 7 would remain at 0 to 6, and the changed ones would have to
        // stand at 7 or later.
        EXPECT_GE(at, walkable - 3) << "moved behind the walkable faces";
        // The selection keeps its order as well: entry k is still the face that was chosen as
        // entry k.
        EXPECT_EQ(w.CornersOf(at), corners[k]) << "the selection follows face " << k;
        EXPECT_EQ(w.Face(at).I32(PF::kFlags) & PF::kWalkable, 0);
        EXPECT_EQ(w.Face(at).U8(PF::kSubstance), 9);
    }
    w.ExpectSound();
    ASSERT_TRUE(w.Replay(true));
    // Undo brings back both the old indices and the selection that goes with them.
    EXPECT_EQ(w.page.Selection(), chosen);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(w.CornersOf(chosen[k]), corners[k]);
}

// Faces that belong to a planar trigger can be selected, but commands must leave them alone and
// copies must not claim the trigger.
TEST(PhysicalWallsController, FacesOfTriggersAreLeftToTheirTriggers) {
    WallsPage w("walls-owned");
    const std::vector<std::int32_t> owned = w.Owned();
    ASSERT_FALSE(owned.empty()) << "the demo has a planar trigger";
    const std::int32_t count = w.Oct().PhysFaceCount();

    // "Select all Faces" takes every face, as many as the page counts, the triggers' too.
    w.page.SelectAll();
    ASSERT_EQ(w.page.Selection().size(), std::size_t(count));
    for (std::int32_t f = 0; f < count; ++f)
        EXPECT_EQ(w.page.Selection()[std::size_t(f)], f);
    w.answer = [](PhysFaceMerge& m) { m.substance = 6; };
    // Still succeeds, because the selection also holds faces without an owner; only the triggers'
    // faces are passed over.
    ASSERT_TRUE(w.page.ModifySelectedFaces());
    for (std::int32_t f : w.Owned())
        EXPECT_NE(w.Face(f).U8(PF::kSubstance), 6) << "face " << f << " is its trigger's";

    // A pick in 3D may hold them too; modify and delete pass them over.
    w.page.SelectEntities({owned[0], 0}, 18, -1, -1);
    w.answer = [](PhysFaceMerge& m) { m.substance = 5; };
    ASSERT_TRUE(w.page.ModifySelectedFaces());
    // Owned() is asked again because an edit may have moved the faces since the list was first
    // taken.
    EXPECT_NE(w.Face(w.Owned()[0]).U8(PF::kSubstance), 5);
    w.page.SelectEntities({w.Owned()[0], w.Owned()[1]}, 18, -1, -1);
    // Only owned faces are selected here, so nothing may be deleted and the result is 0.
    EXPECT_EQ(w.page.DeleteSelectedFaces(false), 0);
    EXPECT_EQ(w.Owned().size(), owned.size());

    // Copies of every face come without the flag and the owner.
    w.page.CopyToClipboard(true);
    w.page.PasteFromClipboard();
    EXPECT_EQ(w.Oct().PhysFaceCount(), 2 * count);
    // The total doubles while the number of flagged faces stays the same, so no copy kept the
    // flag.
    EXPECT_EQ(w.Owned().size(), owned.size());
    // The paste selected its copies, so this loop visits exactly the new faces.
    for (std::int32_t f : w.page.Selection())
        EXPECT_EQ(w.Face(f).I32(PF::kOwner), 0);
    w.ExpectSound();
}

// The vertex set may hold fewer than three points, and the page fills in the rest. Sets that name
// a point twice span no plane and must be refused without leaving points or faces behind.
TEST(PhysicalWallsController, BuildsFacesFromZeroToThreeVerticesAndRefusesThoseWithoutAPlane) {
    const float d = GetEntityUnitScale(18);
    struct Case {
        const char* what;
        std::vector<int> corners; // corner rows of face 0 added to the set, in order
        bool built;
    };
    const Case cases[] = {
        {"none: a right triangle at the camera", {}, true},
        {"two: the third corner one unit along every axis from the second", {0, 1}, true},
        {"three corners of one face", {0, 1, 2}, true},
        {"one point twice", {0, 0}, false},
        {"a point named twice of three", {0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WallsPage w(std::string("walls-build-") + c.what);
        // With an empty set the first corner is placed here, so round numbers make the expected
        // corners easy to read.
        w.editor.camera = {1000, 2000, 3000};
        w.answer = [](PhysFaceMerge&) {};
        w.page.SelectFaceByIndex(0);
        const Corners source = w.CornersOf(0);
        for (int row : c.corners) {
            // Highlights one row at a time, so the set receives the corners in the order listed in
            // the case.
            w.page.SetHighlightedCorners({row});
            ASSERT_TRUE(w.page.AddVertexToSet());
        }
        const std::int32_t count = w.Oct().PhysFaceCount();
        const std::size_t points = w.Oct().PhysPoints().size();
        const std::int32_t face = w.page.AddFaceFromVertexSet();
        if (!c.built) {
            // A refusal returns -1, adds neither face nor points, and shows exactly one message.
            EXPECT_EQ(face, -1);
            EXPECT_EQ(w.Oct().PhysFaceCount(), count);
            EXPECT_EQ(w.Oct().PhysPoints().size(), points);
            EXPECT_EQ(w.editor.messages.size(), 1u);
            continue;
        }
        ASSERT_GE(face, 0);
        EXPECT_EQ(w.page.Selection(), std::vector<std::int32_t>{face});
        EXPECT_EQ(w.page.VertexSet().size(), c.corners.size()) << "the set is kept";
        const W8OctPhysFace& f = w.Face(face);
        // A normal scaled by a zero length would be NaN, so this shows that the corners really
        // span a plane.
        EXPECT_FALSE(std::isnan(f.F32(PF::kPlane, 0)));
        const Corners made = w.CornersOf(face);
        if (c.corners.empty()) {
            // From the camera at (1000, 2000, 3000) the second corner lies d lower in x and the
            // third d higher in y, which gives the right triangle.
            EXPECT_EQ(w.Point(made[0]).x, 1000);
            EXPECT_EQ(w.Point(made[1]).x, 1000 - d);
            EXPECT_EQ(w.Point(made[2]).y, 2000 + d);
        } else if (c.corners.size() == 2) {
            // The two given corners keep their point indices; only the third is new, at the second
            // plus d on all three axes.
            EXPECT_EQ(made[0], source[0]);
            EXPECT_EQ(made[1], source[1]);
            const vl::Vec3 second = w.Point(source[1]), third = w.Point(made[2]);
            EXPECT_EQ(third.x, second.x + d);
            EXPECT_EQ(third.y, second.y + d);
            EXPECT_EQ(third.z, second.z + d);
        } else {
            // With all corners given, the new face uses the very same points as face 0.
            EXPECT_EQ(made, source);
        }
        // The three-corner case repeats face 0, so its edges may be shared by three faces and the
        // links need not lead back; only order and stored indices are checked there.
        w.ExpectSound(c.corners.size() != 3);
    }
}

TEST(PhysicalWallsController, AnAdditionTheFullOctreeCannotTakeIsRefusedWhole) {
    // The courtyard's octree with stray nodes up to a few short of its last node index, and a face across
    // the whole level: far more of its cells lack a leaf than there are nodes left for.
    WallsPage w("walls-full-octree");
    // A failed ASSERT inside the helper returns only from the helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(w.PadOctree());
    const std::vector<std::uint8_t> before = w.Oct().BuildFileBytes();
    const std::int32_t faces = w.Oct().PhysFaceCount();
    // Corners at the far ends of the level along x and z.
    const std::vector<vl::Vec3>& points = w.Oct().PhysPoints();
    // Finds the index of the point that comes first under the given order; an order written with >
    // therefore yields the largest.
    auto extreme = [&](auto less) {
        return std::int32_t(std::min_element(points.begin(), points.end(), less) - points.begin());
    };
    W8OctPhysFace f = MakeNewPhysFace();
    // The three orders pick the least x + z, the greatest x - z and the greatest x + z. On a
    // square from 0 to 1000 these are (0, 0), (1000, 0) and (1000, 1000), a triangle over half the
    // level.
    f.SetI32(PF::kPoints, extreme([](vl::Vec3 a, vl::Vec3 b) { return a.x + a.z < b.x + b.z; }), 0);
    f.SetI32(PF::kPoints, extreme([](vl::Vec3 a, vl::Vec3 b) { return a.x - a.z > b.x - b.z; }), 1);
    f.SetI32(PF::kPoints, extreme([](vl::Vec3 a, vl::Vec3 b) { return a.x + a.z > b.x + b.z; }), 2);
    const std::vector<std::int32_t> added = w.page.AddFaces({f}, false);
    // The addition is all or nothing: an empty result, one message naming the node limit, and no
    // face left behind.
    EXPECT_TRUE(added.empty());
    ASSERT_EQ(w.editor.messages.size(), 1u);
    EXPECT_NE(w.editor.messages[0].find(L"32767 nodes"), std::wstring::npos);
    EXPECT_EQ(w.Oct().PhysFaceCount(), faces);
    // Compares the bytes of the whole file, so nodes created before the limit was reached must
    // have been taken back too.
    EXPECT_EQ(w.Oct().BuildFileBytes(), before) << "the file is as it was before the addition";
}

// Runs two ways of moving a point, each with room in the octree and with almost none. The run with
// room shows that the move is valid by itself and really needs new leaves.
TEST(PhysicalWallsController, MovesOfPointsTheFullOctreeCannotTakeAreRefusedWhole) {
    // A corner of a face moved to the point farthest from it: the face then crosses the whole level, far
    // more cells without a leaf than the padded octree has nodes left for.
    const struct {
        const char* name;
        // Returns whether the move was made, judged by the point's position or by the page's own
        // result.
        std::function<bool(WallsPage&, std::int32_t, vl::Vec3)> move;
    } moves[] = {
        {"dragged in 3D",
         [](WallsPage& w, std::int32_t corner, vl::Vec3 to) {
             w.page.SelectEntities({0}, 18, -1, -1);
             w.page.SetHighlightedCorners({0});
             // Makes the transform act on the highlighted corner instead of the whole face; row 0
             // is the corner whose point index is passed in.
             w.page.SetApplyToVertices(true);
             w.page.BeginTransform(kTransformMove);
             w.page.MoveSelection(to - w.Point(corner));
             w.page.EndTransform(kTransformMove);
             return w.Point(corner) == to;
         }},
        {"following a terrain vertex",
         [](WallsPage& w, std::int32_t corner, vl::Vec3 to) {
             // Takes old and new positions rather than indices; the page looks up the points lying
             // at the old position.
             return w.page.FollowMovedMeshVertices({w.Point(corner)}, {to});
         }},
    };
    for (const auto& m : moves) {
        for (const bool full : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (full ? ", octree full" : ", octree with room"));
            WallsPage w(std::string("walls-full-move-") + (full ? "full" : "room"));
            if (full) {
                ASSERT_NO_FATAL_FAILURE(w.PadOctree());
                w.editor.GetUndoStore().Reset(); // the padded file is where the history starts
            }
            const std::int32_t corner = w.CornersOf(0)[0];
            const std::vector<vl::Vec3>& points = w.Oct().PhysPoints();
            const vl::Vec3 from = w.Point(corner);
            // Copied out of the list by value, so the target stays fixed while the point moves.
            const vl::Vec3 to = *std::max_element(points.begin(), points.end(), [&](vl::Vec3 a, vl::Vec3 b) {
                return vl::Vec3Length(a - from) < vl::Vec3Length(b - from);
            });
            const auto before = w.editor.Files();
            const std::size_t steps = w.editor.GetUndoStore().GetStepCount();
            // Taken before the move to prove in the run with room that the moved face needs leaves
            // that did not exist.
            const std::int32_t leaves = w.Oct().Tree().LeafCount();
            const bool moved = m.move(w, corner, to);
            if (!full) {
                EXPECT_TRUE(moved);
                EXPECT_GT(w.Oct().Tree().LeafCount(), leaves) << "the move needs new leaves";
                // The moved face must also be registered in the cells it now crosses, not only
                // have its point changed.
                EXPECT_EQ(w.Oct().CountMisregisteredPhysFaces(), 0);
                EXPECT_EQ(w.editor.GetUndoStore().GetStepCount(), steps + 1);
                EXPECT_TRUE(w.editor.messages.empty());
                continue;
            }
            EXPECT_FALSE(moved);
            ASSERT_EQ(w.editor.messages.size(), 1u);
            EXPECT_NE(w.editor.messages[0].find(L"32767 nodes"), std::wstring::npos);
            // Uses a plain comparison so that a failure does not print the full contents of the
            // files.
            EXPECT_TRUE(w.editor.Files() == before) << "the files are as they were before the move";
            EXPECT_EQ(w.Point(corner), from);
            EXPECT_EQ(w.editor.GetUndoStore().GetStepCount(), steps) << "no step is left";
            // The rollback must also leave nothing for the next step to pick up as a change made
            // outside the history.
            EXPECT_FALSE(w.editor.GetUndoStore().HasUnrecordedChanges());
        }
    }
}

// Checks the limit and texts of the vertex set, and that a notice from the triggers page clears
// it.
TEST(PhysicalWallsController, TheVertexSetTakesAtMostThreeVertices) {
    WallsPage w("walls-vertex-set");
    w.page.SelectFaceByIndex(0);
    EXPECT_FALSE(w.page.AddVertexToSet()) << "no corner highlighted";
    w.page.SetHighlightedCorners({2});
    // The same corner goes in three times: the set limits only the number of entries, and a
    // repeated point is refused later, when a face is built.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(w.page.AddVertexToSet());
    // The text names the point's index in the file, not the highlighted row 2, and the face it was
    // taken from.
    EXPECT_EQ(w.page.VertexSetText(0), L"" + std::to_wstring(w.CornersOf(0)[2]) + L" from Face 0");
    EXPECT_FALSE(w.page.AddVertexToSet());
    ASSERT_EQ(w.editor.messages.size(), 1u);
    EXPECT_NE(w.editor.messages[0].find(L"no more than three Vertices"), std::wstring::npos);
    // A notice of the triggers page empties the page.
    w.page.OnRelatedEntitiesChanged(21, nullptr, 0, 1);
    // The notice drops the set along with the selection, so neither keeps point or face indices
    // from before the change.
    EXPECT_TRUE(w.page.VertexSet().empty());
    EXPECT_TRUE(w.page.Selection().empty());
}

// Gives faces 1 and 2 a substance and environment of their own, then checks the selection filters,
// the selection text and the transform abilities.
TEST(PhysicalWallsController, SelectsByValueAndByFlags) {
    WallsPage w("walls-select");
    // Make face 1 grass in a small cave with a slope of its own, face 2 the same but with another slope.
    w.page.SelectEntities({1, 2}, 18, -1, -1);
    w.answer = [](PhysFaceMerge& m) { m.substance = 2, m.environment = 1, m.slope = L"0.5"; };
    ASSERT_TRUE(w.page.ModifySelectedFaces());
    w.page.SelectFaceByIndex(2);
    // Changes only the slope; substance and environment are equal in a single face and are written
    // back as they were, so the two faces now differ in slope alone.
    w.answer = [](PhysFaceMerge& m) { m.slope = L"0.25"; };
    ASSERT_TRUE(w.page.ModifySelectedFaces());

    w.page.SelectBySubstance(2);
    EXPECT_EQ(w.page.Selection(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(w.page.SelectionText(), L"Multiple Faces (amount is 2)");
    w.page.SelectByEnvironment(1);
    EXPECT_EQ(w.page.Selection(), (std::vector<std::int32_t>{1, 2}));
    w.page.SelectFaceByIndex(1);
    EXPECT_EQ(w.page.SelectionText(), L"Face 1");
    w.page.SelectByFilter(PhysicalWallsController::FaceFilter::SameAsFirst);
    EXPECT_EQ(w.page.Selection(), (std::vector<std::int32_t>{1, 2})) << "slopes are not compared";
    w.page.SelectByFilter(PhysicalWallsController::FaceFilter::NonWalkable);
    // A filter that finds nothing clears the earlier selection, and with nothing selected no
    // transform is offered.
    EXPECT_TRUE(w.page.Selection().empty());
    EXPECT_EQ(w.page.SelectionText(), L"No Faces");
    EXPECT_EQ(w.page.GetTransformCaps(-1), 0);
    w.page.SelectFaceByIndex(1);
    EXPECT_EQ(w.page.GetTransformCaps(-1), 0x393);
    w.page.SetApplyToVertices(true);
    // In vertex mode a selected face is not enough; the abilities come back once a corner is
    // highlighted.
    EXPECT_EQ(w.page.GetTransformCaps(-1), 0) << "no corner highlighted";
    w.page.SetHighlightedCorners({0});
    EXPECT_EQ(w.page.GetTransformCaps(-1), 0x393);
    // Working vertices are point indices, so highlighted row 0 is translated through the corners
    // of face 1.
    EXPECT_EQ(w.page.GetWorkingVertices(), std::vector<std::int32_t>{w.CornersOf(1)[0]});
}

// Sends the page notices of terrain faces added, moved and removed, in that order. The later parts
// build on the faces made by the first.
TEST(PhysicalWallsController, PhysicalFacesFollowTheTerrain) {
    WallsPage w("walls-terrain");
    const std::int32_t count = w.Oct().PhysFaceCount();
    // New terrain faces: a square of two triangles sharing two points, and one without area.
    W8TerrainFacesNotice notice;
    // Points 0, 1 and 4 lie on one line along x, so the third face, {0, 1, 4}, has no area.
    notice.points = {{0, 9000, 0}, {500, 9000, 0}, {500, 9000, 500}, {0, 9000, 500}, {1000, 9000, 0}};
    notice.faces = {{0, 2, 1}, {0, 3, 2}, {0, 1, 4}};
    notice.faceTemplate.SetI32(PF::kFlags, PF::kWalkable);
    notice.code = W8TerrainFacesNotice::kAdded;
    const std::size_t points = w.Oct().PhysPoints().size();
    w.page.OnTerrainFacesChanged(notice);
    const std::vector<std::int32_t> added = w.page.Selection();
    ASSERT_EQ(added.size(), 2u) << "the face without area gets none";
    // The two good faces name six corners but only four different points. Point 4 belongs only to
    // the dropped face and must not be added.
    EXPECT_EQ(w.Oct().PhysPoints().size(), points + 4) << "shared points are added once";
    // Both faces start at notice point 0 and must share one index, not two points at the same
    // place.
    EXPECT_EQ(w.CornersOf(added[0])[0], w.CornersOf(added[1])[0]);
    w.ExpectSound();

    // The terrain vertex at (500, 9000, 500) moves up: both faces follow as one step, and so does a
    // second point of the file at the same place.
    const std::int32_t twin = w.Oct().AddPhysPoint({500, 9000, 500}, false);
    // The twin was added outside the move, so the snapshot is taken after it; undoing the move
    // must keep the twin.
    const auto beforeMove = w.editor.Files();
    // No point lies at (7, 7, 7). One matching vertex is enough for the result to be true, and a
    // call with none, further down, returns false.
    ASSERT_TRUE(w.page.FollowMovedMeshVertices({{500, 9000, 500}, {7, 7, 7}}, {{500, 9100, 500}, {8, 8, 8}}));
    // Corner 1 of the first added face is notice point 2, the one at (500, 9000, 500).
    EXPECT_EQ(w.Point(w.CornersOf(added[0])[1]).y, 9100);
    EXPECT_EQ(w.Point(twin).y, 9100);
    // The square was level; raising one corner by 100 tilts the face, so its normal no longer
    // points straight up.
    EXPECT_NE(w.Face(added[0]).F32(PF::kPlane, 1), 1.0f) << "the plane was recomputed";
    EXPECT_FALSE(w.page.FollowMovedMeshVertices({{7, 7, 7}}, {{8, 8, 8}}));
    ASSERT_TRUE(w.Replay(true));
    EXPECT_EQ(w.editor.Files(), beforeMove);
    // Puts the move back in place, because the triangles removed next are described with the
    // raised corner at 9100.
    ASSERT_TRUE(w.Replay(false));

    // The triangles are removed from the terrain: their faces go, and come back with undo.
    const auto beforeDelete = w.editor.Files();
    W8TerrainFacesNotice removed;
    // Triangles are given by position and start at another corner than the faces did when added:
    // the first was 0, 2, 1 and is now 1, 0, 2. The match must not depend on the starting corner.
    removed.triangles = {{vl::Vec3{500, 9000, 0}, {0, 9000, 0}, {500, 9100, 500}},
                         {vl::Vec3{0, 9000, 500}, {500, 9100, 500}, {0, 9000, 0}}};
    w.page.OnTerrainFacesChanged(removed);
    // Back at the count from before the first notice: exactly the two added faces are gone.
    EXPECT_EQ(w.Oct().PhysFaceCount(), count);
    EXPECT_EQ(w.editor.statusTexts.back(), L"2 Physical Face(s) have been deleted");
    ASSERT_TRUE(w.Replay(true));
    EXPECT_EQ(w.editor.Files(), beforeDelete);
}

} // namespace
