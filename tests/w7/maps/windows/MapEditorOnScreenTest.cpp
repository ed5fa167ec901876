// The Map Editor on a 1366 x 768 screen: it fits, and its map view answers the pointer.

#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/maps/windows/MapEditorGame.h"
#include "w7/maps/windows/DlgW7EditMap.h"
#include "w7/maps/windows/DlgW7ModifyMapTerrain.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include <iostream>

using map_window_tests::MapEditorGame;

// Both tests open a dialog on a demo game, measure it while it runs, and compare the results after
// it has closed. The pointer is moved for real, so the first test depends on the screen it runs
// on.
TEST(MapEditorOn1366, FitsTheScreenAndNamesTheCellUnderThePointer) {
    MapEditorGame g("map-editor-1366", fixtures::DemoGame::W7Dos);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // The client area leaves out panels and task bars, so this also demands that nothing takes
    // room from the screen.
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    CDlgW7EditMap editor(nullptr);
    editor.SetModalEditor(true);
    wxRect rect;
    std::wstring status;
    int encounters = 0;
    std::vector<std::string> problems;
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(300);
        rect = editor.GetScreenRect();
        wxUIActionSimulator input;
        // The cell must be visible before its screen position is used, or the pointer would not
        // land on it.
        editor.GetViewer()->ScrollCellIntoView({0, 2, 5});
        fixtures::PumpEvents(50);
        input.MouseMove(editor.GetViewer()->GetCellScreenCenter({0, 2, 5}));
        fixtures::PumpEvents(200);
        status = fixtures::TextOf(&editor, CDlgW7EditMap::kIdcStatus);
        // The quadrant's encounters show whole: each monster's name and its chance.
        for (int id : {CDlgW7EditMap::kIdcEncountersFirst, CDlgW7EditMap::kIdcEncountersSecond}) {
            auto* list = fixtures::FindControl<CExtListCtrl>(&editor, id);
            encounters += list->GetItemCount();
            fixtures::CheckListColumns(list, problems);
            // Columns of 150 and 60 pixels need 210, so a client width of 200 would push the
            // chance out of sight and be noted as a problem.
            if (list->GetColumnWidth(0) + list->GetColumnWidth(1) > list->GetClientSize().x)
                problems.push_back(fixtures::DescribeControl(list) + ": the chance is out of sight");
        }
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&editor, "map-editor-1366x768") << "\n";
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_EQ(status, L"Quadrant 0 (2, 5)");
    EXPECT_GT(encounters, 0);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// This dialog is opened without the editor and gets its map by pointer. The map is declared first
// and so outlives the dialog that uses it.
TEST(MapEditorOn1366, TheTerrainManagerFitsTheScreen) {
    MapEditorGame g("terrain-manager-1366", fixtures::DemoGame::W7Dos);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    W7Map map(g.game.data->GetW7Layout());
    map.Load(g.game.data->GetMapRecordA(1), g.game.data->GetMapRecordB(1), 1, false);
    CDlgW7ModifyMapTerrain terrain(nullptr);
    terrain.SetMap(&map, kMapLarge);
    wxRect rect;
    std::vector<std::string> problems;
    fixtures::RunModal(terrain, [&]() {
        fixtures::PumpEvents(300);
        rect = terrain.GetScreenRect();
        // Collected while the dialog is open, because the controls have to be laid out to be
        // measured.
        problems = fixtures::LayoutProblems(&terrain);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&terrain, "terrain-manager-1366x768") << "\n";
        fixtures::Click(&terrain, vl::kIdcCancel);
    });
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_EQ(problems, std::vector<std::string>{});
}
