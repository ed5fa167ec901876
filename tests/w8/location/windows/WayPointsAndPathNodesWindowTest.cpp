#include "w8/location/windows/DlgW8EditLocation.h"

#include "render/RenderWindow.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelWPT.h"

#include <gtest/gtest.h>

namespace {

using LocationEditorWindow = fixtures::LocationEditorWindowTest;

TEST_F(LocationEditorWindow, ShowsTheWayPointNetworkAndThePathNodesWithTheirLinks) {
    Open(0);
    CRenderWindow* view = window->GetRenderWindow();
    ASSERT_NE(view, nullptr);
    window->RunCommand(32944); // Show Terrain
    window->RunCommand(33037); // Show Way Points
    window->RunCommand(33087); // Show OCT Path Nodes
    ASSERT_TRUE(window->IsLayerBuilt(27));
    ASSERT_TRUE(window->IsLayerBuilt(30));

    // Item 0 is the courtyard's two links as lines, the other way points their proxy model.
    const std::vector<W83DRenderItem>& wayPoints = *view->GetLayerItems(27);
    ASSERT_EQ(wayPoints.size(), 3u);
    EXPECT_EQ(wayPoints[0].primitive, std::uint32_t(D3DPT_LINELIST));
    EXPECT_EQ(wayPoints[0].verticesPerFrame, 4);
    EXPECT_TRUE(wayPoints[0].vertexBuffer);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(wayPoints[i].primitive, 4u) << i;
        EXPECT_GT(wayPoints[i].faceCount, 0) << i;
    }

    // A way point that moves is drawn again alone, with the network: the layer is not built again.
    {
        const int builds = window->GetLayerBuildCount(27);
        const vl::Vec3 before = wayPoints[1].position;
        CW8LevelWPT& wpt = window->Model().GetWPT();
        ASSERT_TRUE(wpt.MoveWayPoint(1, {500, 0, 0})); // one edit unit
        window->UpdateEntityIn3D(0, 27);
        window->UpdateEntityIn3D(1, 27);
        EXPECT_EQ(window->GetLayerBuildCount(27), builds);
        ASSERT_EQ(view->GetLayerItems(27)->size(), 3u);
        EXPECT_NEAR((*view->GetLayerItems(27))[1].position.x - before.x, 1.0f, 1e-3f);
        EXPECT_EQ((*view->GetLayerItems(27))[0].verticesPerFrame, 4);
        ASSERT_TRUE(wpt.MoveWayPoint(1, {-500, 0, 0}));
    }

    // One sprite per path node, and the links under them.
    const CW8LevelOCT& oct = window->Model().GetOCT();
    const std::size_t nodes = std::size_t(oct.PathNodeCount() - 1);
    ASSERT_GT(nodes, 1u) << "the demo courtyard has a pathfinding database";
    EXPECT_EQ(view->GetSpriteList(30)->positions.size(), nodes);
    EXPECT_FLOAT_EQ(view->GetSpriteList(30)->pointSize, 1.2f);
    EXPECT_TRUE(view->PathLinks().vertexBuffer);
    EXPECT_GT(view->PathLinks().verticesPerFrame, 0);

    // Generating the database again draws its nodes again.
    const int builds = window->GetLayerBuildCount(30);
    {
        fixtures::MessageBoxScript boxes({vl::kIdYes});
        window->RunCommand(CDlgW8EditLocation::kCmdPathfinding);
    }
    EXPECT_EQ(window->GetLayerBuildCount(30), builds + 1);
    EXPECT_EQ(view->GetSpriteList(30)->positions.size(), std::size_t(oct.PathNodeCount() - 1));

    // Look down at the way points from above the courtyard's near corner.
    const vl::Vec3 eye{8, 8, -6}, dir = vl::Vec3Normalize(vl::Vec3{2, 0, 3} - eye);
    const vl::Vec3 right = vl::Vec3Normalize(vl::Vec3Cross({0, 1, 0}, dir));
    view->SetCameraOrientation(dir, vl::Vec3Cross(dir, right), right);
    view->SetCameraPosition(eye.x, eye.y, eye.z);
    window->Redraw3D();
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-way-points-path-nodes")
              << "\n";
}

} // namespace
