// The events manager opened from the Map Editor on the demo games: a click on the map makes a cell
// active, the buttons add, reorder and delete its events, Cancel asks before dropping them, and the
// editor's start event opens the manager on that event.

#include "app/StringTable.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/maps/windows/MapEditorGame.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/editors/windows/DlgW7SelectEventType.h"
#include "w7/maps/windows/DlgW7EditMap.h"
#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"
#include "w7/maps/windows/DlgW7ModifyMapEventIDs.h"
#include "w7/maps/windows/DlgW7ModifyMapEvents.h"
#include "w7/maps/windows/EventTreeCtrl.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <iostream>

using Editor = CDlgW7EditMap;
using Events = CDlgW7ModifyMapEvents;
using fixtures::FindControl;
using fixtures::TextOf;
using map_window_tests::ClickCell;
using map_window_tests::MapEditorGame;

namespace {

// Each test prepares a demo game, registers scripts for the dialogs it expects, and then runs the
// Map Editor modally and clicks through to the events manager. The scripts run while their dialogs
// are open, one nested in another, and hand results out through locals captured by reference,
// which are checked once the editor has closed. WhenModal returns a timer, so its handle must stay
// in scope until the dialog has come. The expected cells, kinds and counts depend on the contents
// of the demo maps.
bool Enabled(wxWindow* dialog, int id) {
    wxWindow* control = FindControl(dialog, id);
    return control && control->IsEnabled();
}

// Walks the root's direct children only, so items nested deeper are not counted. GetFirstChild
// fills the cookie and GetNextChild needs the same one to go on; an invalid item ends the walk,
// and a root without children gives an empty list.
std::vector<std::wstring> TopTexts(CEventTreeCtrl* tree) {
    std::vector<std::wstring> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie))
        texts.push_back(tree->GetItemText(item).ToStdWstring());
    return texts;
}

class EventsManagerOn1366 : public ::testing::TestWithParam<fixtures::DemoGame> {};

} // namespace

// The steps build on each other: the event added by New is the one moved by Up and removed by
// Delete, and the changes they leave behind are what makes Cancel ask. An ASSERT that fails inside
// a script leaves only that lambda, so the checks after the run also tell whether the script got
// as far as the question.
TEST_P(EventsManagerOn1366, AddsReordersAndDeletesEventsOfTheClickedCell) {
    const std::string game = fixtures::DemoGameFolderName(GetParam());
    MapEditorGame g("events-manager-" + game, GetParam());
    W7MapViewData stored;
    // Stored before the editor is built, because the editor opens at the map kept in the view
    // data.
    stored.mapIndex = 0;
    MapEditorGame::StoreViewData(stored);
    std::vector<std::wstring> questions;
    // Declared ahead of the manager's script, which captures it by reference and fills it just
    // before New is clicked.
    auto picker = std::unique_ptr<wxTimer>();
    auto manager = fixtures::WhenModal<Events>([&](Events& m) {
        fixtures::PumpEvents(200);
        // Cell (0, 0) of quadrant 0 is active and empty: only New is on.
        EXPECT_EQ(TextOf(&m, Events::kIdcCell), L"Quadrant 0 (0, 0)");
        EXPECT_EQ(TextOf(&m, Events::kIdcCellCount), L"0");
        EXPECT_TRUE(Enabled(&m, Events::kIdcNew));
        for (int id : {Events::kIdcModify, Events::kIdcDelete, Events::kIdcUp, Events::kIdcDown,
                       Events::kIdcMove, Events::kIdcCopy})
            EXPECT_FALSE(Enabled(&m, id)) << id;
        // The later counts are compared with this start value, so the test does not depend on how
        // full the demo map's event table is.
        const int free = std::stoi(TextOf(&m, Events::kIdcFreeSlots));

        // A click on the text event's cell shows it in the tree.
        ClickCell(m.GetViewer(), {0, 1, 1});
        EXPECT_EQ(TextOf(&m, Events::kIdcCell), L"Quadrant 0 (1, 1)");
        ASSERT_EQ(TopTexts(m.GetTree()).size(), 1u);
        EXPECT_TRUE(Enabled(&m, Events::kIdcModify));
        // The only event of a cell has no neighbour above it, so Up stays off although an event is
        // selected.
        EXPECT_FALSE(Enabled(&m, Events::kIdcUp));
        // This text identifies the original event in the later checks: first after New, second
        // after Up, alone again after Delete.
        const std::wstring text = TopTexts(m.GetTree())[0];

        // New: the kind picker offers the game's kinds; a Loot event follows the selected one.
        picker = fixtures::WhenModal<CDlgW7SelectEventType>([&](CDlgW7SelectEventType& p) {
            fixtures::PumpEvents(50);
            CExtListCtrl* list = p.GetList();
            // The row is found by the event kind stored with it, so the order of the list does not
            // matter.
            list->SelectItem(list->FindItemByData(kEventLoot));
            fixtures::Click(&p, vl::kIdcOk);
        });
        // The new event's dialog opens at once; Cancel there keeps the event.
        int eventDialogs = 0;
        // Both this script and the picker's must be waiting before New is clicked, since the two
        // dialogs are modal and nothing else would answer them.
        auto eventDialog = fixtures::WhenModal<CDlgW7ModifyMapEventBase>([&](CDlgW7ModifyMapEventBase& d) {
            ++eventDialogs;
            fixtures::Click(&d, vl::kIdcCancel);
        });
        fixtures::Click(&m, Events::kIdcNew);
        fixtures::PumpEvents(100);
        EXPECT_EQ(eventDialogs, 1);
        auto texts = TopTexts(m.GetTree());
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], text);
        // An event takes one slot of the map's table. With 20 slots free at the start, the label
        // must read 19 here and 20 again after Delete.
        EXPECT_EQ(TextOf(&m, Events::kIdcFreeSlots), std::to_wstring(free - 1));
        EXPECT_EQ(TextOf(&m, Events::kIdcCellCount), L"2");
        // The new event is selected and stands second of two, so it can go up but not down. After
        // Up it stands first and the two buttons swap their states.
        EXPECT_TRUE(Enabled(&m, Events::kIdcUp));
        EXPECT_FALSE(Enabled(&m, Events::kIdcDown));

        // Up brings the new event first and keeps it selected.
        fixtures::Click(&m, Events::kIdcUp);
        texts = TopTexts(m.GetTree());
        // The test does not know the new event's text, so it proves the swap by the old event's
        // move from index 0 to index 1.
        EXPECT_EQ(texts[1], text);
        EXPECT_FALSE(Enabled(&m, Events::kIdcUp));
        EXPECT_TRUE(Enabled(&m, Events::kIdcDown));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&m, "events-manager-" + game) << "\n";

        // Delete takes it away again and frees its slot.
        fixtures::Click(&m, Events::kIdcDelete);
        // Comparing the whole list checks both that one event is left and that it is the original
        // one.
        EXPECT_EQ(TopTexts(m.GetTree()), std::vector<std::wstring>{text});
        EXPECT_EQ(TextOf(&m, Events::kIdcFreeSlots), std::to_wstring(free));
        // The cell holds the same single event as at the start, yet the map still counts as
        // modified. That flag leads to the question below.
        EXPECT_TRUE(m.Manager().Map().IsModified());

        // Cancel asks: Cancel stays, No drops the changes.
        fixtures::MessageBoxScript stay({vl::kIdCancel});
        fixtures::Click(&m, vl::kIdcCancel);
        ASSERT_EQ(stay.shown.size(), 1u);
        questions.push_back(stay.shown[0].text);
        // The manager must still be running here, or the second click on Cancel would have no
        // dialog to act on.
        EXPECT_TRUE(m.IsRunningModal());
        // A second script is needed because the first was given a single answer, which is used up
        // by now.
        fixtures::MessageBoxScript no({vl::kIdNo});
        fixtures::Click(&m, vl::kIdcCancel);
    });
    Editor editor(nullptr);
    editor.SetModalEditor(true);
    // Starts as true so that the final check can pass only if the editor's script has run and read
    // the flag.
    bool modifiedAfter = true;
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(200);
        EXPECT_TRUE(Enabled(&editor, Editor::kIdcManageEvents));
        // The manager runs modally inside this click, so its whole script is over before the next
        // line reads the editor's map.
        fixtures::Click(&editor, Editor::kIdcManageEvents);
        modifiedAfter = editor.GetController()->Map().IsModified();
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], LoadResString(142));
    EXPECT_FALSE(modifiedAfter) << "No drops the manager's changes";
}

// The dialogs open from the outside in, editor, manager, event dialog, and close in the opposite
// order. All three scripts are therefore registered before the editor is started.
TEST_P(EventsManagerOn1366, TheEditorsStartEventOpensTheManagerOnIt) {
    const std::string game = fixtures::DemoGameFolderName(GetParam());
    MapEditorGame g("events-manager-start-" + game, GetParam());
    // The second text event of map 0 lies on quadrant 0 (2, 3), in the table's last slot.
    const int slot = GetMapDims(g.game.data->GetW7Layout()).slots - 1;
    W7MapCellPos shown;
    // No slot has the number -2, so the comparison at the end fails if the manager's script never
    // ran.
    int selected = -2;
    bool closedByOk = false;
    int eventDialogs = 0;
    int dialogSlotKind = -1;
    auto eventDialog = fixtures::WhenModal<CDlgW7ModifyMapEventBase>([&](CDlgW7ModifyMapEventBase& d) {
        ++eventDialogs;
        // The parent shows who opened the dialog. If it is not the events manager, the kind stays
        // -1 and the check after the run fails.
        if (auto* m = dynamic_cast<Events*>(d.GetParent()))
            dialogSlotKind = m->Manager().Map().GetEventKind(m->Manager().Tree().SelectedSlot());
        // Cancel leaves the map unchanged, which the manager's OK below relies on to close without
        // a question.
        fixtures::Click(&d, vl::kIdcCancel);
    });
    auto manager = fixtures::WhenModal<Events>([&](Events& m) {
        // The start event's dialog opens over the manager by itself.
        for (int i = 0; i < 50 && eventDialogs == 0; ++i)
            fixtures::PumpEvents(20);
        // The wait above ends when the counter moves or after 50 rounds. The counter goes up
        // before the dialog is cancelled, so a little more time is given before the manager is
        // read and clicked.
        fixtures::PumpEvents(100);
        shown = m.Manager().ActiveCell();
        selected = m.Manager().Tree().SelectedSlot();
        EXPECT_EQ(TextOf(&m, Events::kIdcCell), L"Quadrant 0 (2, 3)");
        // Without changes OK ends as Cancel and asks nothing.
        fixtures::MessageBoxScript none;
        fixtures::Click(&m, vl::kIdcOk);
        EXPECT_TRUE(none.shown.empty());
        closedByOk = true;
    });
    // The editor is created inside RunMapEditorAtEventModal, so there is no object here to pass to
    // RunModal and the script has to wait for the dialog by its type.
    auto editorScript = fixtures::WhenModal<Editor>([&](Editor& e) {
        // The manager has come and gone over the editor, which stays open on the same map.
        fixtures::PumpEvents(400);
        EXPECT_EQ(e.GetController()->MapIndex(), 0);
        fixtures::Click(&e, vl::kIdcCancel);
    });
    // Returns only after the editor's script has cancelled the dialog, so the captured results are
    // complete below.
    RunMapEditorAtEventModal(0, slot, nullptr);
    EXPECT_TRUE(closedByOk);
    EXPECT_EQ(eventDialogs, 1);
    EXPECT_EQ(dialogSlotKind, kEventText);
    EXPECT_EQ(shown, (W7MapCellPos{0, 2, 3}));
    EXPECT_EQ(selected, slot);
}

INSTANTIATE_TEST_SUITE_P(Games, EventsManagerOn1366,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));

namespace {

class EventIdsOn1366 : public ::testing::TestWithParam<fixtures::DemoGame> {};

} // namespace

TEST_P(EventIdsOn1366, ListsTheIdsAndFlipsTheirStatesUntilCancel) {
    const std::string game = fixtures::DemoGameFolderName(GetParam());
    MapEditorGame g("event-ids-" + game, GetParam());
    const int bits = GetMapDims(g.game.data->GetW7Layout()).eventIdBits;
    // A copy of the bytes, not the pointer, since the same place is read again after the dialogs
    // to see whether it changed. The bits are packed eight to a byte, so 512 bits would take 64
    // bytes.
    const std::vector<std::uint8_t> stored(g.game.data->GetMapEventIdBits(0),
                                           g.game.data->GetMapEventIdBits(0) + bits / 8);
    int rows = 0;
    std::wstring firstRow, stateBefore, stateAfter, stateRestored;
    auto ids = fixtures::WhenModal<CDlgW7ModifyMapEventIDs>([&](CDlgW7ModifyMapEventIDs& d) {
        fixtures::PumpEvents(100);
        CExtListCtrl* list = d.List(CDlgW7ModifyMapEventIDs::kIdcIds);
        rows = list->GetItemCount();
        // Without a selected event the first ID is selected.
        firstRow = list->GetItemText(list->GetFirstSelectedItem(), 0);
        // ID 0 has no row, so with the IDs in order row 0 shows ID 1 and row 8 shows ID 9.
        stateBefore = list->GetItemText(8, 1);
        d.OnIdListDblClk(8);
        stateAfter = list->GetItemText(8, 1);
        d.OnIdListDblClk(8);
        stateRestored = list->GetItemText(8, 1);
        // The third flip leaves the state different from the stored one. After only two, the bits
        // would be back as they were and the last check would pass even if Cancel stored them.
        d.OnIdListDblClk(8);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "event-ids-" + game) << "\n";
        fixtures::Click(&d, vl::kIdcCancel);
    });
    auto manager = fixtures::WhenModal<Events>([&](Events& m) {
        fixtures::PumpEvents(100);
        fixtures::Click(&m, Events::kIdcEventIds);
        fixtures::Click(&m, vl::kIdcCancel);
    });
    Editor editor(nullptr);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(200);
        fixtures::Click(&editor, Editor::kIdcManageEvents);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    EXPECT_EQ(rows, bits - 1) << "ID 0 has no row";
    EXPECT_EQ(firstRow, L"1");
    // Either state is accepted as the start, because only the change and the way back are under
    // test.
    EXPECT_TRUE(stateBefore == L"Active" || stateBefore == L"Inactive") << stateBefore;
    EXPECT_NE(stateAfter, stateBefore);
    EXPECT_EQ(stateRestored, stateBefore) << "a second double-click restores the state";
    EXPECT_EQ(std::vector<std::uint8_t>(g.game.data->GetMapEventIdBits(0),
                                        g.game.data->GetMapEventIdBits(0) + bits / 8),
              stored)
        << "Cancel keeps the stored bits";
}

INSTANTIATE_TEST_SUITE_P(Games, EventIdsOn1366,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));

namespace {

class EveryKindOn1366 : public ::testing::TestWithParam<fixtures::DemoGame> {};

} // namespace

// Walks the cells and notes each event's kind, then opens its dialog and notes the kind the
// manager has selected at that moment. The two lists must agree in order, and the first one,
// sorted, must match the kinds the game offers.
TEST_P(EveryKindOn1366, EveryKindOfTheDemoMapOpensItsDialogFromTheTree) {
    const std::string game = fixtures::DemoGameFolderName(GetParam());
    MapEditorGame g("every-kind-" + game, GetParam());
    const W7Layout layout = g.game.data->GetW7Layout();
    W7MapViewData stored;
    stored.mapIndex = 3;
    MapEditorGame::StoreViewData(stored);
    std::vector<int> kinds, opened;
    bool modified = true;
    auto manager = fixtures::WhenModal<Events>([&](Events& m) {
        fixtures::PumpEvents(200);
        // Demo map 3 keeps one event of every kind on quadrant 0, row by row.
        for (int cell = 0; cell < 28; ++cell) {
            // Cell 10 gives 10 / 8 = 1 and 10 % 8 = 2, so position {0, 1, 2}. The last one, 27, is
            // {0, 3, 3}.
            const W7MapCellPos pos{0, cell / 8, cell % 8};
            int end = 0;
            const int slot = m.Manager().Map().FindCellEvents(pos, end);
            // The first cell without an event ends the walk, so the events must lie without gaps.
            // A game with fewer kinds stops earlier, and the comparison with the expected kinds
            // notices a walk that stopped too soon.
            if (slot < 0)
                break;
            if (!(pos == m.Manager().ActiveCell()))
                ClickCell(m.GetViewer(), pos);
            // Modify acts on the selected event, so the selection must have followed the active
            // cell before the button is clicked.
            EXPECT_EQ(m.Manager().Tree().SelectedSlot(), slot);
            kinds.push_back(m.Manager().Map().GetEventKind(slot));
            // A new script for each round, registered before Modify is clicked and released when
            // the round ends.
            auto dialog = fixtures::WhenModal<CDlgW7ModifyMapEventBase>([&](CDlgW7ModifyMapEventBase& d) {
                if (auto* events = dynamic_cast<Events*>(d.GetParent()))
                    opened.push_back(
                        events->Manager().Map().GetEventKind(events->Manager().Tree().SelectedSlot()));
                fixtures::Click(&d, vl::kIdcCancel);
            });
            fixtures::Click(&m, Events::kIdcModify);
            fixtures::PumpEvents(50);
        }
        // Read before Cancel closes the manager.
        modified = m.Manager().Map().IsModified();
        fixtures::Click(&m, vl::kIdcCancel);
    });
    Editor editor(nullptr);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(200);
        fixtures::Click(&editor, Editor::kIdcManageEvents);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    std::vector<int> expected;
    // Relies on the kind constants being consecutive. Going upwards leaves the expected list
    // sorted, and kinds that the game's layout lacks are left out, so each game is held to its own
    // list.
    for (int kind = kEventTeleporter; kind <= kEventDependentText; ++kind)
        if (IsMapKindAvailable(kind, layout))
            expected.push_back(kind);
    // Sorted as a copy, because the list of opened dialogs is compared with the kinds in the order
    // of the walk. A kind found twice or not at all makes the lists differ.
    std::vector<int> sorted = kinds;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected) << "every kind of the game lies on the demo map";
    EXPECT_EQ(opened, kinds) << "each event opened its own dialog";
    EXPECT_FALSE(modified) << "Cancel in the dialogs changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Games, EveryKindOn1366,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));
