// The quadrant manager opened from the Map Editor on the demo games: it starts at the hovered quadrant,
// a click picks another one, its sets, chance and monsters are edited, a drag moves it, and OK hands the
// copy to the editor.

#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/maps/windows/MapEditorGame.h"
#include "w7/maps/QuadrantTools.h"
#include "w7/maps/windows/DlgW7EditMap.h"
#include "w7/maps/windows/DlgW7ModifyMapQuadrants.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include <iostream>

using Editor = CDlgW7EditMap;
using Quadrants = CDlgW7ModifyMapQuadrants;
using fixtures::FindControl;
using fixtures::TextOf;
using map_window_tests::MapEditorGame;

namespace {

// An id that finds no list box gives the same empty vector as a list without rows, so a test that
// compares two results should also check the size.
std::vector<std::wstring> Rows(wxWindow* dialog, int id) {
    std::vector<std::wstring> rows;
    if (auto* list = FindControl<wxListBox>(dialog, id))
        for (unsigned i = 0; i < list->GetCount(); ++i)
            rows.push_back(list->GetString(i).ToStdWstring());
    return rows;
}

// The parameter is the demo game, so the same steps run once for each game named in the
// instantiation below.
class QuadrantManagerOn1366 : public ::testing::TestWithParam<fixtures::DemoGame> {};

} // namespace

TEST_P(QuadrantManagerOn1366, PicksEditsAndMovesQuadrantsAndHandsThemBack) {
    const std::string game = fixtures::DemoGameFolderName(GetParam());
    MapEditorGame g("quadrant-manager-" + game, GetParam());
    W7MapViewData stored;
    // The view data is stored before the editor is created, since it decides which map the editor
    // opens on: here map 1.
    stored.mapIndex = 1;
    MapEditorGame::StoreViewData(stored);
    // Stays -1, which is no quadrant, if the manager never opens; the check after the dialogs have
    // closed then fails.
    int firstShown = -1;
    // Registered before the editor runs because the manager opens modally inside the editor's
    // button click. The steps in this lambda therefore run nested in that click, which returns
    // only once the manager has closed.
    auto manager = fixtures::WhenModal<Quadrants>([&](Quadrants& m) {
        fixtures::PumpEvents(200);
        firstShown = m.GetQuadrant();
        EXPECT_EQ(TextOf(&m, Quadrants::kIdcQuadrant), L"quadrant 2");
        // A click on quadrant 5 picks it.
        wxUIActionSimulator input;
        // Scrolling comes before the screen position is read: the simulated mouse needs a visible
        // cell, and a later scroll would make the position stale.
        m.GetViewer()->ScrollQuadrantIntoView(5);
        fixtures::PumpEvents(50);
        input.MouseMove(m.GetViewer()->GetCellScreenCenter({5, 4, 4}));
        fixtures::PumpEvents(60);
        input.MouseClick();
        fixtures::PumpEvents(100);
        EXPECT_EQ(m.GetQuadrant(), 5);
        EXPECT_EQ(TextOf(&m, Quadrants::kIdcQuadrant), L"quadrant 5");
        EXPECT_FALSE(m.GetCopy().IsModified()) << "picking changes nothing";

        // The second slot takes the first slot's set: both lists show the same monsters.
        fixtures::Choose(&m, Quadrants::kIdcSecondSet,
                         FindControl<wxChoice>(&m, Quadrants::kIdcFirstSet)->GetSelection());
        EXPECT_EQ(Rows(&m, Quadrants::kIdcFirstMonsters), Rows(&m, Quadrants::kIdcSecondMonsters));
        // Two empty lists would also be equal, so the count proves that monsters are really
        // listed.
        EXPECT_EQ(Rows(&m, Quadrants::kIdcFirstMonsters).size(), 12u);
        // 120 steps are more than the whole range of 0 to 100, so whatever chance the map holds,
        // the value has to stop at 100. The second set gets the rest, 100 - 100 = 0.
        for (int i = 0; i < 120; ++i)
            m.StepChance(1);
        EXPECT_EQ(TextOf(&m, Quadrants::kIdcFirstChance), L"100%");
        EXPECT_EQ(TextOf(&m, Quadrants::kIdcSecondChance), L"0%");

        // A drag moves quadrant 5 one cell east.
        const int pitch = m.GetViewer()->Geometry().Pitch();
        const wxPoint start = m.GetViewer()->GetCellScreenCenter({5, 4, 4});
        input.MouseMove(start);
        // The simulator only queues input for the windows; pumping after each step lets the viewer
        // handle the move, the press and the release as separate events and in that order.
        fixtures::PumpEvents(60);
        input.MouseDown();
        fixtures::PumpEvents(60);
        // One pitch is the distance from a cell to its neighbour, and the extra pixel makes sure
        // that a full cell is covered. The y offset of 0 keeps the quadrant in its row.
        input.MouseMove(start + wxPoint(pitch + 1, 0));
        fixtures::PumpEvents(60);
        input.MouseUp();
        fixtures::PumpEvents(60);
        // Taken before OK, while the dialog still shows the moved quadrant.
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&m, "quadrant-manager-" + game) << "\n";
        fixtures::Click(&m, vl::kIdcOk);
    });
    Editor editor(nullptr);
    editor.SetModalEditor(true);
    // Declared outside the script so that it outlives the editor's run; it needs the game's layout
    // to be built and gets its content from the editor's controller further down.
    W7Map after(g.game.data->GetW7Layout());
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(200);
        // The manager starts at the quadrant the mouse was over.
        editor.GetViewer()->ScrollCellIntoView({2, 3, 3});
        fixtures::PumpEvents(50);
        wxUIActionSimulator input;
        input.MouseMove(editor.GetViewer()->GetCellScreenCenter({2, 3, 3}));
        fixtures::PumpEvents(150);
        fixtures::Click(&editor, Editor::kIdcManageQuadrants);
        // The click above has returned, so the manager has closed with OK and its copy is in the
        // controller. The map must be copied here, before Cancel closes the editor.
        after = editor.GetController()->Map();
        EXPECT_TRUE(FindControl(&editor, Editor::kIdcApply)->IsEnabled());
        // Closing asks about the unapplied change; No leaves the stored map as it was.
        fixtures::MessageBoxScript boxes({vl::kIdNo});
        fixtures::Click(&editor, vl::kIdcCancel);
        // A failed ASSERT leaves only this lambda, but that is enough to keep shown[0] from being
        // read on an empty list.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"You have changed map information. Save it into the memory?");
    });
    EXPECT_EQ(firstShown, 2);
    // Still true although the change was answered with No, because this copy was taken before the
    // editor asked.
    EXPECT_TRUE(after.IsModified());
    EXPECT_EQ(after.GetQuadrantMonsterSet(5, kSecondMonsterSet),
              after.GetQuadrantMonsterSet(5, kFirstMonsterSet));
    EXPECT_EQ(after.GetQuadrantChance(5), 100);
    int x = 0, y = 0;
    GetQuadrantPosition(after.PartA(), after.Layout(), 5, x, y);
    // The x of 9 includes the one cell the drag moved the quadrant east; y must come out unchanged
    // by it.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(9, 8));
}

INSTANTIATE_TEST_SUITE_P(Games, QuadrantManagerOn1366,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));

// Both arrows of the chance's spin button step it, down to 0 and up to 100 alike.
TEST(QuadrantChanceOn1366, BothSpinArrowsStepTheChance) {
    MapEditorGame g("quadrant-chance-spin", fixtures::DemoGame::W7Dos);
    W7MapViewData stored;
    stored.mapIndex = 1;
    MapEditorGame::StoreViewData(stored);
    std::vector<std::wstring> shown;
    auto manager = fixtures::WhenModal<Quadrants>([&](Quadrants& m) {
        fixtures::WaitUntilPlaced(&m);
        fixtures::PumpEvents(200);
        // Stepping down by 100 reaches 0 from any chance, so the step of 50 gives a known start
        // that doesn't depend on the demo map.
        m.StepChance(-100);
        m.StepChance(50);
        wxWindow* spin = FindControl(&m, Quadrants::kIdcChanceSpin);
        fixtures::SimulatedSpinClick(spin, true);
        shown.push_back(TextOf(&m, Quadrants::kIdcFirstChance));
        // Three clicks on the down arrow take 51 to 48, and the second set's share must follow to
        // 52.
        for (int i = 0; i < 3; ++i)
            fixtures::SimulatedSpinClick(spin, false);
        shown.push_back(TextOf(&m, Quadrants::kIdcFirstChance));
        shown.push_back(TextOf(&m, Quadrants::kIdcSecondChance));
        // Back at 0, the down arrow must leave the value alone; the up arrow then gives 1. If the
        // value had slipped below 0, the last click would not show 1%.
        m.StepChance(-100);
        fixtures::SimulatedSpinClick(spin, false);
        fixtures::SimulatedSpinClick(spin, true);
        shown.push_back(TextOf(&m, Quadrants::kIdcFirstChance));
        // The changed copy is dropped.
        fixtures::MessageBoxScript boxes({vl::kIdNo});
        fixtures::Click(&m, vl::kIdcCancel);
    });
    Editor editor(nullptr);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(200);
        fixtures::Click(&editor, Editor::kIdcManageQuadrants);
        // The answers given inside the manager's script end with that scope, so the editor's own
        // Cancel gets its own. How many boxes appear here is not checked.
        fixtures::MessageBoxScript boxes({vl::kIdNo});
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    // In order: 50 + 1, then 51 - 3, then the second set's 100 - 48, and last 0 + 1 after the
    // blocked step down.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"51%", L"48%", L"52%", L"1%"}));
}
