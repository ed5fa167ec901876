/*
 * Checks how the camera page lists routes and their points, edits them and maps them to faces of
 * the 3D view. The fixture owns a fake editor that also remembers the face range last reported by
 * the page, and helpers that add a line, move the selection and read the stored points back. Input
 * that would come from dialogs is supplied by callbacks and canned answers set before the command.
 * Point results are read from the editor's level data and not from the page, so a change that
 * reached just the rows would fail.
 */
#include "w8/location/entity_pages/W8LocationCamerasPage.h"

#include "platform/CodePage.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The faces the page reports with its selection.
class FaceRecordingEditor : public fixtures::FakeLocationEditor {
public:
    using FakeLocationEditor::FakeLocationEditor;
    // Forwards to the fake editor first, so its own bookkeeping still happens, and then keeps the
    // range for the test to compare.
    void SetSelectionFromPage(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                              int endFace) override {
        FakeLocationEditor::SetSelectionFromPage(indices, kind, firstFace, endFace);
        faces = {firstFace, endFace};
    }
    // The starting -1 pair cannot be mistaken for a range the tests expect, such as 66 to 88.
    std::pair<int, int> faces{-1, -1};
};

// The demo courtyard has the routes "intro" (points (0, 1, 0) and (5, 1, 0)) and "empty" (no points).
struct CamerasPage {
    explicit CamerasPage(const std::string& name) : editor(name), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    // A route of two points from a to b, added and selected.
    std::int32_t AddLine(const char* name, vl::Vec3 a, vl::Vec3 b, int points = 2) {
        // Starts from default values so that fields other than the name and the points are
        // defined. The result is the new route's index, or -1 when the page refuses it.
        W8PvlCameraRoute route;
        route.SetDefaults(0);
        route.SetName(vl::AnsiToWide(name));
        route.InitFromTwoPoints(points, a, b);
        return page.AddRoute(route);
    }
    std::vector<vl::Vec3> Points(std::int32_t index) {
        std::size_t size = 0;
        // The record is fetched anew on each call, because an edit, an undo or a redo may have
        // replaced it; the returned positions are copies and stay valid afterwards.
        const std::uint8_t* record = editor.GetPVL().GetCamera(index, &size);
        const W8PvlCameraRoute route(record, size);
        std::vector<vl::Vec3> points;
        for (const W8Placement& p : route.Keys())
            points.push_back(p.vPos);
        return points;
    }
    void Move(vl::Vec3 delta) {
        // Begin and end bracket the change the way a drag in the 3D view does; the pair makes one
        // undo step, as the command table checks.
        page.BeginTransform(kTransformMove);
        page.MoveSelection(delta);
        page.EndTransform(kTransformMove);
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // The page takes the editor in its constructor, so the editor has to be declared, and thereby
    // constructed, first.
    FaceRecordingEditor editor;
    W8LocationCamerasPage page;
};

// The test lines run along the x axis, so the x values alone describe the order and spacing of
// their points.
std::vector<float> Xs(const std::vector<vl::Vec3>& points) {
    std::vector<float> xs;
    for (const vl::Vec3& p : points)
        xs.push_back(p.x);
    return xs;
}

TEST(LocationCamerasPage, ListsRoutesAndThePointsOfTheSelectedOne) {
    CamerasPage cameras("cameras-rows");
    ASSERT_EQ(cameras.page.Rows().size(), 2u);
    const W8PageRow& intro = cameras.page.Rows()[0];
    EXPECT_EQ(intro.cells[0], L"intro");
    EXPECT_EQ(intro.cells[2], L"{0.0000, 0.0000, 1.0000}") << "x, z, y";
    EXPECT_EQ(intro.cells[3], L"2");
    EXPECT_EQ(intro.cells[4], L"{5.0000, 0.0000, 1.0000}");
    ASSERT_EQ(cameras.page.PointRows().size(), 2u);
    EXPECT_EQ(cameras.page.PointRows()[1].cells[0], L"1");
    EXPECT_EQ(cameras.page.SelectedPoints(), std::vector<int>{0});
    EXPECT_EQ(cameras.page.Rows()[1].cells[2], L"") << "a route without points has no start";
}

TEST(LocationCamerasPage, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(CamerasPage&)>>> commands = {
        {"rename",
         [](CamerasPage& c) {
             c.page.SetQuestions(
                 {[](std::wstring& name) { return name = L"opening", true; }, {}, {}, {}, {}});
             return c.page.EditRoute(0) && c.page.Rows()[0].cells[0] == L"opening";
         }},
        {"speed",
         [](CamerasPage& c) {
             c.page.SetQuestions({{}, {}, [](float& speed) { return speed = 30, true; }, {}, {}});
             return c.page.EditRoute(1) && c.page.Rows()[0].cells[1] == L"30.0000";
         }},
        {"delete",
         [](CamerasPage& c) {
             c.editor.answers = {vl::kIdYes};
             return c.page.DeleteRoute(0, true) && c.page.Rows().size() == 1;
         }},
        {"new route at the 3D camera",
         [](CamerasPage& c) {
             // The second callback accepts the proposed end points untouched, so the result shows
             // the page's own default: a start at the camera (10, 5, 20) and an end 2 further
             // along z.
             c.editor.camera = {10, 5, 20};
             c.page.SetQuestions({[](std::wstring& name) { return name = L"flyby", true; },
                                  [](vl::Vec3&, vl::Vec3&, int&) { return true; },
                                  {},
                                  {},
                                  {}});
             const std::int32_t index = c.page.NewRoute(true);
             return index == 2 && c.Points(2) == std::vector<vl::Vec3>{{10, 5, 20}, {10, 5, 22}};
         }},
        {"paste",
         [](CamerasPage& c) {
             // The route is pasted into the location it came from, where "intro" is taken, so the
             // copy has to be numbered "intro1".
             GetW8EntityClipboard().Copy(0, 22, {0});
             c.page.PasteFromClipboard();
             return c.page.Rows().size() == 3 && c.page.Rows()[2].cells[0] == L"intro1";
         }},
        {"insert points",
         [](CamerasPage& c) {
             c.page.SetQuestions({{}, {}, {}, [](int& count) { return count = 3, true; }, {}});
             // Three points inserted after point 0 take the indices 1 to 3 and become the
             // selection; the old point 1 moves on to index 4.
             return c.page.InsertPoints(0) && c.page.SelectedPoints() == std::vector<int>{1, 2, 3};
         }},
        {"delete a point",
         [](CamerasPage& c) {
             c.page.OnPointSelectionChanged({1});
             c.editor.answers = {vl::kIdYes};
             return c.page.DeletePoints() && c.Points(0).size() == 1;
         }},
        {"move the route",
         [](CamerasPage& c) {
             // No point handling is set up here, so the move acts on the whole route: both points
             // rise from y 1 to y 3.
             c.Move({0, 2, 0});
             return c.Points(0) == std::vector<vl::Vec3>{{0, 3, 0}, {5, 3, 0}};
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        CamerasPage cameras(std::string("cameras-step-") + name);
        const auto before = cameras.editor.Files();
        ASSERT_TRUE(command(cameras));
        EXPECT_EQ(cameras.editor.model->Undo().GetStepCount(), 1u);
        const auto after = cameras.editor.Files();
        ASSERT_NE(before, after);
        ASSERT_TRUE(cameras.Replay(true));
        EXPECT_EQ(cameras.editor.Files(), before);
        // Equal files do not prove that the list was refilled, so the rows are also counted
        // against the routes after the undo.
        EXPECT_EQ(cameras.page.Rows().size(), std::size_t(cameras.editor.GetPVL().Cameras().count));
        ASSERT_TRUE(cameras.Replay(false));
        EXPECT_EQ(cameras.editor.Files(), after);
    }
}

TEST(LocationCamerasPage, InsertedPointsLieBetweenOrCarryTheRouteOn) {
    CamerasPage cameras("cameras-insert");
    const std::int32_t line = cameras.AddLine("line", {0, 0, 0}, {4, 0, 0});
    int count = 3;
    // The count is captured by reference, so assigning it later changes the next answer without
    // setting the questions again.
    cameras.page.SetQuestions({{}, {}, {}, [&count](int& n) { return n = count, true; }, {}});
    ASSERT_TRUE(cameras.page.InsertPoints(0));
    // Three points split the distance from 0 to 4 into four equal steps of 1.
    EXPECT_EQ(Xs(cameras.Points(line)), (std::vector<float>{0, 1, 2, 3, 4}));
    // Undo, then two points after the last one continue the last step.
    ASSERT_TRUE(cameras.Replay(true));
    EXPECT_EQ(cameras.page.SelectedPoints(), std::vector<int>{0}) << "the rows selected before the step";
    count = 2;
    ASSERT_TRUE(cameras.page.InsertPoints(1));
    // After the last point there is no next one to lie before, so the last step of 4 is repeated:
    // 4 + 4 = 8, then 12.
    EXPECT_EQ(Xs(cameras.Points(line)), (std::vector<float>{0, 4, 8, 12}));
    // Deleting every point of a route leaves its first.
    cameras.page.OnPointSelectionChanged({0, 1, 2, 3});
    cameras.editor.answers = {vl::kIdYes};
    ASSERT_TRUE(cameras.page.DeletePoints());
    EXPECT_EQ(Xs(cameras.Points(line)), (std::vector<float>{0}));
}

TEST(LocationCamerasPage, PointsAreNamedByFacesAndMovedAloneOrWithTheRoute) {
    CamerasPage cameras("cameras-points");
    const std::int32_t line = cameras.AddLine("line", {0, 0, 0}, {4, 0, 0}, 5);
    // The 3D view picks faces 44 to 65: point 2. The page reports point 3 as faces 66 to 87.
    cameras.page.SelectEntity(line, 22, 44, 66);
    EXPECT_EQ(cameras.page.SelectedPoints(), std::vector<int>{2});
    cameras.page.OnPointSelectionChanged({3});
    cameras.page.SyncSelection();
    EXPECT_EQ(cameras.editor.faces, (std::pair<int, int>{66, 88}));

    EXPECT_EQ(cameras.page.GetTransformCaps(line), 0x3C3);
    cameras.Move({0, 1, 0});
    // Point 3 is selected, yet point 0 rises as well, because the page starts in whole-route mode.
    EXPECT_EQ(cameras.Points(line)[0].y, 1.0f) << "the whole route moves";
    cameras.page.SetWholeRoute(false);
    // Leaving whole-route mode with a point selected adds the bit 0x04 to the mask.
    EXPECT_EQ(cameras.page.GetTransformCaps(line), 0x3C7);
    cameras.page.OnPointSelectionChanged({2, 4});
    cameras.Move({0, 1, 0});
    const std::vector<vl::Vec3> points = cameras.Points(line);
    // The first move lifted all five points to 1; the second adds 1 to points 2 and 4 alone.
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(points[std::size_t(p)].y, p == 2 || p == 4 ? 2.0f : 1.0f) << p;
    // Points selected: a rotation turns only their orientation.
    cameras.page.BeginTransform(kTransformRotate);
    cameras.page.RotateSelection({0, 1, 0}, 0.5f);
    cameras.page.EndTransform(kTransformRotate);
    EXPECT_EQ(cameras.Points(line), points);
    EXPECT_NE(cameras.page.GetEntityTransform(line).fRAngle, 0.0f);
    // No point selected: the whole route.
    cameras.page.OnPointSelectionChanged({});
    cameras.Move({0, 1, 0});
    // Point 0 stood at 1 after the first move and was not part of the second, so moving the whole
    // route brings it to 2.
    EXPECT_EQ(cameras.Points(line)[0].y, 2.0f);
}

TEST(LocationCamerasPage, ANameThatCannotBeNumberedFurtherIsRefused) {
    CamerasPage cameras("cameras-long-name");
    // The name has 19 characters. A second route of that name would have to end in 10 and so need
    // 20, which the page refuses with one message and without adding a row.
    ASSERT_GE(cameras.AddLine("abcdefghijklmnopqr9", {0, 0, 0}, {1, 0, 0}), 0);
    cameras.editor.messages.clear();
    EXPECT_EQ(cameras.AddLine("abcdefghijklmnopqr9", {0, 0, 0}, {1, 0, 0}), -1);
    ASSERT_EQ(cameras.editor.messages.size(), 1u);
    EXPECT_NE(cameras.editor.messages[0].find(L"not unique"), std::wstring::npos);
    EXPECT_EQ(cameras.page.Rows().size(), 3u);
}

} // namespace
