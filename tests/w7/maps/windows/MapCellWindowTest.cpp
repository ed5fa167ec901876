// The map cell dialog opened by a click on a cell of the Map Editor: its caption, ground tile and event
// tree; a cell without events opens nothing.

#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/maps/windows/MapEditorGame.h"
#include "w7/maps/windows/DlgMapCell.h"
#include "w7/maps/windows/DlgW7EditMap.h"
#include "w7/maps/windows/EventTreeCtrl.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <iostream>

using Editor = CDlgW7EditMap;
using fixtures::TextOf;
using map_window_tests::ClickCell;
using map_window_tests::MapEditorGame;

namespace {

// The test waits for the cell dialog with a script, runs the Map Editor, and clicks first an empty
// cell and then one with an event. The script copies what the dialog shows into locals and closes
// it with OK, and the values are checked after the editor has closed.
class MapCellOn1366 : public ::testing::TestWithParam<fixtures::DemoGame> {};

} // namespace

TEST_P(MapCellOn1366, AClickOnACellWithEventsShowsItsProperties) {
    const std::string game = fixtures::DemoGameFolderName(GetParam());
    MapEditorGame g("map-cell-" + game, GetParam());
    W7MapViewData stored;
    stored.mapIndex = 0;
    MapEditorGame::StoreViewData(stored);
    int opened = 0;
    std::wstring title, caption;
    unsigned topItems = 0;
    auto cell = fixtures::WhenModal<CDlgMapCell>([&](CDlgMapCell& d) {
        ++opened;
        fixtures::PumpEvents(100);
        title = d.GetTitle().ToStdWstring();
        caption = TextOf(&d, CDlgMapCell::kIdcCaption);
        // The false argument counts direct children only, so details nested under an event do not
        // add to the number.
        topItems = unsigned(d.GetTree()->GetChildrenCount(d.GetTree()->GetRootItem(), false));
        EXPECT_GE(d.GetShownTile(), 0);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "map-cell-" + game) << "\n";
        fixtures::Click(&d, vl::kIdcOk);
    });
    Editor editor(nullptr);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(200);
        ClickCell(editor.GetViewer(), {0, 0, 0});
        // The dialog's script is already waiting during the first click, so a dialog opened by
        // mistake would have raised the counter.
        EXPECT_EQ(opened, 0) << "a cell without events opens nothing";
        ClickCell(editor.GetViewer(), {0, 1, 1});
        fixtures::PumpEvents(100);
        // Closing the properties with OK must not mark the map as changed.
        EXPECT_FALSE(editor.GetController()->Map().IsModified());
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(title, L"Map Cell Properties");
    // A search from position 0 that returns 0 means the caption starts with this text. The map's
    // name after the quote is left open.
    EXPECT_EQ(caption.rfind(L"Quadrant 0 (1, 1) on Map {00} '", 0), 0u) << caption;
    EXPECT_EQ(topItems, 1u);
}

INSTANTIATE_TEST_SUITE_P(Games, MapCellOn1366,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));
