// The terrain manager opened from the Map Editor on the demo games: a drag with a wall tool paints
// exactly the cells it passed, OK hands the copy to the editor, Apply stores it and saving writes it; a
// Cancel after painting asks first.

#include "platform/CodePage.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/maps/windows/MapEditorGame.h"
#include "w7/maps/TerrainTools.h"
#include "w7/maps/windows/DlgW7EditMap.h"
#include "w7/maps/windows/DlgW7ModifyMapTerrain.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <iostream>

using Editor = CDlgW7EditMap;
using Terrain = CDlgW7ModifyMapTerrain;
using map_window_tests::MapEditorGame;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes out, so a snapshot stays as it was when the map is painted or closed
// afterwards.
Bytes PartA(const W7Map& map) {
    return Bytes(map.PartA(), map.PartA() + map.Dims().partASize);
}

// Drags with the left button from the first cell to the last of one row, through every cell between.
void DragAlongRow(CW7MapViewer* view, int q, int y, int fromX, int toX) {
    // Both ends are brought into view before any position is read, because scrolling in the middle
    // of the drag would shift the cells under the pointer.
    view->ScrollCellIntoView({q, fromX, y});
    view->ScrollCellIntoView({q, toX, y});
    fixtures::PumpEvents(50);
    wxUIActionSimulator input;
    input.MouseMove(view->GetCellScreenCenter({q, fromX, y}));
    fixtures::PumpEvents(60);
    input.MouseDown();
    fixtures::PumpEvents(60);
    // Stops at every cell in turn, since a single jump to the end could pass over cells without
    // the viewer seeing the pointer in them. With fromX equal to toX the loop does nothing, and
    // the drag is a press and release on one cell.
    for (int x = fromX + 1; x <= toX; ++x) {
        input.MouseMove(view->GetCellScreenCenter({q, x, y}));
        fixtures::PumpEvents(60);
    }
    input.MouseUp();
    fixtures::PumpEvents(60);
}

// Parameterized by demo game, so painting, cancelling and saving are tried on each game's own map
// layout.
class TerrainManagerOn1366 : public ::testing::TestWithParam<fixtures::DemoGame> {};

} // namespace

TEST_P(TerrainManagerOn1366, ADragPaintsThePassedCellsAndApplyStoresWhatSavingWrites) {
    const std::string name = std::string("terrain-manager-") + fixtures::DemoGameFolderName(GetParam());
    MapEditorGame g(name, GetParam());
    W7MapViewData stored;
    stored.mapIndex = 1;
    MapEditorGame::StoreViewData(stored);
    CGameData& data = *g.game.data;
    // Filled inside the manager's script and compared after both dialogs have closed.
    Bytes before, painted;
    auto terrain = fixtures::WhenModal<Terrain>([&](Terrain& t) {
        fixtures::PumpEvents(200);
        EXPECT_EQ(t.GetTool(), int(kToolFirstWall)) << "wall tool 1 is chosen at opening";
        // Must be taken before the first stroke: it is the base from which the expected map is
        // built.
        before = PartA(t.GetCopy());
        // The third wall tool is the solid wall.
        fixtures::SimulatedClick(fixtures::FindControl(&t, Terrain::kIdcFirstWall + 2), 0.1, 0.5);
        EXPECT_EQ(t.GetTool(), int(kToolFirstWall) + 2);
        // Quadrant 0, row 2, from x = 1 to x = 4: four cells, the same four that are set by hand
        // in the expected map.
        DragAlongRow(t.GetViewer(), 0, 2, 1, 4);
        painted = PartA(t.GetCopy());
        std::cout << "screenshot: "
                  << fixtures::SaveScreenshot(&t, "terrain-manager-" +
                                                      std::string(fixtures::DemoGameFolderName(GetParam())))
                  << "\n";
        fixtures::Click(&t, vl::kIdcOk);
    });
    Editor editor(nullptr);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(200);
        // The whole manager script runs within this click; when it returns, OK has already handed
        // the painted copy to the controller.
        fixtures::Click(&editor, Editor::kIdcManageTerrain);
        EXPECT_TRUE(editor.GetController()->Map().IsModified());
        EXPECT_TRUE(fixtures::FindControl(&editor, Editor::kIdcApply)->IsEnabled());
        fixtures::Click(&editor, Editor::kIdcApply);
        // Apply goes grey again once the change is stored, which leaves nothing for the following
        // Cancel to ask about. That is why no message box answer is prepared here.
        EXPECT_FALSE(fixtures::FindControl(&editor, Editor::kIdcApply)->IsEnabled());
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    // Empty bytes would mean that the manager's script did not run; stopping here keeps them from
    // being loaded as a map.
    ASSERT_FALSE(before.empty());
    // Exactly the four cells passed got a solid north wall; nothing else in part A changed.
    W7Map expected(data.GetW7Layout());
    // The expected map starts from the bytes seen at opening and gets its walls through the map
    // class instead of the viewer. Comparing all of part A then also catches a wall painted in a
    // cell the drag never touched.
    expected.Load(before.data(), data.GetMapRecordB(1), 1, false);
    for (int x = 1; x <= 4; ++x)
        expected.SetCellWallCode({0, x, 2}, 2, true);
    EXPECT_EQ(painted, PartA(expected));
    // The game data's own record must hold the painted bytes now, although the editor was closed
    // with Cancel: Apply had already stored them.
    EXPECT_EQ(Bytes(data.GetMapRecordA(1), data.GetMapRecordA(1) + before.size()), painted);

    ASSERT_TRUE(data.SaveAll());
    // Opens the saved folder anew, so the comparison is with what reached the disk and not with
    // the data still in memory.
    auto reread = fixtures::OpenW7Folder(vl::WideToUtf8(data.GetGamePath()));
    EXPECT_EQ(Bytes(reread->GetMapRecordA(1), reread->GetMapRecordA(1) + before.size()), painted);
    // The maps before and after map 1 must come back unchanged, which would fail if saving wrote
    // the record at a wrong place or length.
    for (int map : {0, 2})
        EXPECT_EQ(Bytes(reread->GetMapRecordA(map), reread->GetMapRecordA(map) + before.size()),
                  Bytes(data.GetMapRecordA(map), data.GetMapRecordA(map) + before.size()));
}

TEST_P(TerrainManagerOn1366, CancelAfterPaintingAsksAndNoKeepsTheEditorsMap) {
    MapEditorGame g(std::string("terrain-cancel-") + fixtures::DemoGameFolderName(GetParam()), GetParam());
    W7Map map(g.game.data->GetW7Layout());
    map.Load(g.game.data->GetMapRecordA(0), g.game.data->GetMapRecordB(0), 0, false);
    const Bytes before = PartA(map);
    // The answers are used up in order by the second dialog: Cancel for its first question, No for
    // its second. The first dialog must take neither.
    fixtures::MessageBoxScript boxes({vl::kIdCancel, vl::kIdNo});
    {
        Terrain untouched(nullptr);
        // The manager is given a pointer to the test's map, which has to outlive it; the painting
        // is done on a copy.
        untouched.SetMap(&map, 0);
        EXPECT_EQ(fixtures::RunModal(untouched, [&]() { fixtures::Click(&untouched, vl::kIdcCancel); }),
                  int(vl::kIdcCancel));
        EXPECT_TRUE(boxes.shown.empty()) << "nothing painted: no question";
    }
    Terrain terrain(nullptr);
    terrain.SetMap(&map, 0);
    const int result = fixtures::RunModal(terrain, [&]() {
        fixtures::PumpEvents(200);
        // Start and end are the same cell, so this paints with one press and release, enough to
        // make the copy differ.
        DragAlongRow(terrain.GetViewer(), 0, 0, 0, 0);
        fixtures::Click(&terrain, vl::kIdcCancel);
        EXPECT_FALSE(terrain.HasEnded()) << "Cancel keeps the manager";
        // The same button again, now answered with No: the manager closes and drops its copy.
        fixtures::Click(&terrain, vl::kIdcCancel);
    });
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(
        boxes.shown[0].text,
        L"You have changed map information. Preserve the changes and transfer them to main map dialog?");
    EXPECT_EQ(result, int(vl::kIdcCancel));
    // Both the bytes and the modified flag are checked, as a copy handed back by mistake could
    // show in either.
    EXPECT_EQ(PartA(map), before);
    EXPECT_FALSE(map.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Games, TerrainManagerOn1366,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));
