// The Map Editor driven as a user drives it on the demo games: choosing maps, the filter, hovering over
// cells, following links, and the view's own mouse modes (picking, dragging and painting). The rules are
// tested without windows in MapEditorRulesTest.

#include "app/FilePaths.h"
#include "platform/CodePage.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/maps/windows/MapEditorGame.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/maps/CellPictures.h"
#include "w7/maps/windows/DlgW7EditMap.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <iostream>
#include <tuple>

using Editor = CDlgW7EditMap;
using fixtures::FindControl;
using fixtures::TextOf;
using map_window_tests::MapEditorGame;

namespace {

// The tests drive two things: the whole editor, run through this helper, and a bare map view
// placed in a small host dialog that records its messages. The helper runs a test's script once
// the editor is up, then clears the modified flag so that Cancel closes it without a question.
// View settings pass between a test and the editor through the stored view data, written before
// the editor is built and read back after it has closed.
void RunEditor(Editor& editor, const std::function<void(Editor&)>& script) {
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(200);
        script(editor);
        editor.SetModified(false);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
}

// The user scrolls the cell into sight first.
void MovePointerTo(CW7MapViewer* view, const W7MapCellPos& cell) {
    view->ScrollCellIntoView(cell);
    fixtures::PumpEvents(50);
    wxUIActionSimulator input;
    // The screen position is asked for only now, after the scrolling has been processed, because
    // scrolling moves the cell on the screen.
    input.MouseMove(view->GetCellScreenCenter(cell));
    fixtures::PumpEvents(150);
}

// Rows carry their event kind as item data, so the lookup does not depend on their order. The
// caller must check that the row is not negative before using it.
int FilterRowOf(CExtListCtrl* filter, int kind) {
    return filter->FindItemByData(kind);
}

class MapEditorWithPointerOn1366 : public ::testing::TestWithParam<fixtures::DemoGame> {};

} // namespace

TEST_P(MapEditorWithPointerOn1366, SwitchesMapsFiltersAndListsTheQuadrantUnderTheMouse) {
    MapEditorGame g(std::string("map-editor-") + fixtures::DemoGameFolderName(GetParam()), GetParam());
    W7MapViewData stored;
    stored.mapIndex = 2;
    MapEditorGame::StoreViewData(stored);
    Editor editor(nullptr);
    RunEditor(editor, [&](Editor& e) {
        auto* combo = FindControl<wxComboBox>(&e, Editor::kIdcMap);
        EXPECT_EQ(combo->GetSelection(), 2) << "opens at the map last chosen";
        EXPECT_EQ(e.GetController()->MapIndex(), 2);
        EXPECT_EQ(int(combo->GetCount()), g.game.data->GetMapCount());
        // W6 is the one game here whose editor hides the place name.
        EXPECT_EQ(FindControl(&e, Editor::kIdcPlaceName)->IsShown(), GetParam() != fixtures::DemoGame::W6);
        EXPECT_FALSE(FindControl(&e, Editor::kIdcApply)->IsEnabled());

        fixtures::Choose(&e, Editor::kIdcMap, 1);
        EXPECT_EQ(e.GetController()->MapIndex(), 1);
        EXPECT_EQ(e.GetViewData().mapIndex, 1);

        // Checking the teleporter row draws teleporters; the whole map is rendered once for it.
        auto* filter = FindControl<CExtListCtrl>(&e, Editor::kIdcFilter);
        const int row = FilterRowOf(filter, kEventTeleporter);
        ASSERT_GE(row, 0);
        filter->ToggleCheck(row);
        fixtures::PumpEvents(100);
        EXPECT_TRUE(e.GetViewData().IsKindDrawn(kEventTeleporter));
        EXPECT_EQ(e.GetViewer()->RenderCounts()[0], 1);

        // Hovering quadrant 1's teleporter cell names the cell and its event and lists the encounters.
        MovePointerTo(e.GetViewer(), {1, 0, 0});
        const std::wstring status = TextOf(&e, Editor::kIdcStatus);
        // A search from position 0 that returns 0 means the status starts with this text; the
        // event's name is then looked for anywhere in it.
        EXPECT_EQ(status.rfind(L"Quadrant 1 (0, 0), ", 0), 0u) << vl::WideToUtf8(status);
        EXPECT_NE(status.find(L"Teleporter"), std::wstring::npos) << vl::WideToUtf8(status);
        auto* first = FindControl<CExtListCtrl>(&e, Editor::kIdcEncountersFirst);
        ASSERT_GT(first->GetItemCount(), 0);
        EXPECT_EQ(first->GetItemText(0, 0).rfind(L"(A) ", 0), 0u);
        EXPECT_NE(first->GetItemText(0, 1).find(L'%'), std::wstring::npos);
        // The selection serves as a marker. Refilling a list selects its first row again, so a
        // last row that is still selected shows that the list was left alone.
        first->SelectItem(first->GetItemCount() - 1);
        MovePointerTo(e.GetViewer(), {1, 3, 4});
        EXPECT_TRUE(first->IsItemSelected(first->GetItemCount() - 1)) << "the same quadrant keeps its lists";
        MovePointerTo(e.GetViewer(), {2, 3, 4});
        EXPECT_TRUE(first->IsItemSelected(0)) << "another quadrant fills them anew";

        fixtures::Click(&e, Editor::kIdcFilterToggle);
        EXPECT_FALSE(filter->IsShown());
        EXPECT_EQ(e.GetViewData().filterHidden, 1u);
        // The ampersand marks the keyboard shortcut in a label, so the user sees two angle
        // brackets while the text read here still holds it.
        EXPECT_EQ(TextOf(&e, Editor::kIdcFilterToggle), L"<&< Show filter");
        std::cout << "screenshot: "
                  << fixtures::SaveScreenshot(&e, std::string("map-editor-") +
                                                      fixtures::DemoGameFolderName(GetParam()))
                  << "\n";
    });
    // The editor was closed with Cancel, so this also shows that view settings are kept apart from
    // the map's changes and survive it.
    const W7MapViewData after = MapEditorGame::StoredViewData();
    EXPECT_EQ(after.mapIndex, 1) << "the choice is kept for the next opening";
    EXPECT_TRUE(after.IsKindDrawn(kEventTeleporter));
    EXPECT_EQ(after.filterHidden, 1u);
}

// The right click opens a second editor whose modal loop runs over the first one's script. The
// timer is what still gets its turn there, so it has to find and close that editor.
TEST_P(MapEditorWithPointerOn1366, ARightClickFollowsALadderIntoAnotherMapsEditor) {
    MapEditorGame g(std::string("map-editor-links-") + fixtures::DemoGameFolderName(GetParam()), GetParam());
    W7MapViewData stored;
    stored.mapIndex = 1;
    MapEditorGame::StoreViewData(stored);
    int openedMap = -1;
    // The second editor runs modally over the first; this looks for it and closes it.
    wxTimer second;
    second.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* e = dynamic_cast<Editor*>(window);
            // Passes over windows that are not editors, editors not running or already ended, and
            // the first editor, which is told apart by its map 1. The ladder must therefore lead
            // to another map.
            if (!e || !e->IsRunningModal() || e->HasEnded() || e->GetController()->MapIndex() == 1)
                continue;
            // Stopped before events are pumped below, since the timer would otherwise fire again
            // and enter this handler a second time.
            second.Stop();
            openedMap = e->GetController()->MapIndex();
            EXPECT_NE(e->GetViewer()->GetOptions() & kViewMarkedCell, 0u);
            fixtures::PumpEvents(150);
            std::cout << "screenshot: " << fixtures::SaveScreenshot(e, "map-editor-at-cell") << "\n";
            fixtures::Click(e, vl::kIdcCancel);
            // Leaves at once, because closing a window can change the list that the loop is
            // walking.
            return;
        }
    });
    second.Start(30);
    Editor editor(nullptr);
    RunEditor(editor, [&](Editor& e) {
        // The ladder at quadrant 2 (6, 1) leads to map 2.
        wxUIActionSimulator input;
        e.GetViewer()->ScrollCellIntoView({2, 6, 1});
        input.MouseMove(e.GetViewer()->GetCellScreenCenter({2, 6, 1}));
        // Lets the view see the pointer arrive before the button is pressed.
        fixtures::PumpEvents(60);
        input.MouseClick(wxMOUSE_BTN_RIGHT);
        fixtures::PumpEvents(300);
    });
    EXPECT_EQ(openedMap, 2);
}

INSTANTIATE_TEST_SUITE_P(Games, MapEditorWithPointerOn1366,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));

// ---- the view's mouse modes ----

namespace {

// A window that holds a map view and records what the view tells it.
class ViewHost : public CDialog {
public:
    // One recorded message. For a painted cell lParam tells the mouse button.
    struct Message {
        unsigned id;
        W7MapCellPos cell;
        std::intptr_t lParam;
    };
    // Keeps a reference to the map, so the map must outlive the host.
    ViewHost(W7Map& map, unsigned options) : CDialog(1, nullptr, true), m_map(map), m_options(options) {}
    // Null until CreateControls has run. The view is a child window and is deleted with the host,
    // so tests can still read it after the dialog has ended.
    CW7MapViewer* view = nullptr;
    std::vector<Message> messages;

protected:
    void CreateControls() override {
        view = new CW7MapViewer(this, 100, MediaGame::W7Dos);
        view->SetMinSize(wxSize(620, 620));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        SetSizer(sizer);
    }
    // Uses the view, so the controls must exist by then. Options and map are set here, before a
    // test's script starts.
    bool OnInitDialog() override {
        view->SetOptions(m_options, 0);
        view->SetMap(&m_map, -1);
        return true;
    }
    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        W7MapCellPos cell;
        // wParam is a number for this message and a pointer to a cell for the others. The message
        // must be checked first, because quadrant 0 arrives as 0 and would look like a missing
        // pointer. A cell is copied at once, so nothing depends on how long the sender keeps it.
        if (message == vl::kWmMapQuadrantPicked)
            cell.quadrant = int(wParam);
        else if (wParam)
            cell = *reinterpret_cast<const W7MapCellPos*>(wParam);
        messages.push_back({message, cell, lParam});
        return 0;
    }

private:
    W7Map& m_map;
    unsigned m_options;
};

// Both records must come from the same index, and the map must have the game's own layout to read
// them.
W7Map DemoMap(CGameData& data, int index) {
    W7Map map(data.GetW7Layout());
    map.Load(data.GetMapRecordA(index), data.GetMapRecordB(index), index, false);
    return map;
}

} // namespace

TEST(MapViewerOn1366, APaintDragReportsEachCellPassedOnceAndRendersNothingItself) {
    MapEditorGame g("map-viewer-paint", fixtures::DemoGame::W7Dos);
    W7Map map = DemoMap(*g.game.data, 1);
    ViewHost host(map, kViewPaintMode | kViewCompact);
    fixtures::RunModal(host, [&]() {
        fixtures::PumpEvents(200);
        wxUIActionSimulator input;
        input.MouseMove(host.view->GetCellScreenCenter({0, 1, 1}));
        fixtures::PumpEvents(60);
        input.MouseDown();
        for (int x = 2; x <= 4; ++x) {
            input.MouseMove(host.view->GetCellScreenCenter({0, x, 1}));
            fixtures::PumpEvents(60);
        }
        // Released outside the view: the capture still ends the painting.
        input.MouseMove(host.GetScreenRect().GetBottomRight() + wxPoint(40, 40));
        fixtures::PumpEvents(60);
        input.MouseUp();
        fixtures::PumpEvents(60);
        // Moves over another cell with the button up. If the release had been missed, this cell
        // would be reported as painted too, instead of only hovered.
        input.MouseMove(host.view->GetCellScreenCenter({0, 6, 6}));
        fixtures::PumpEvents(60);
        host.EndDialog(vl::kIdcOk);
    });
    std::vector<W7MapCellPos> painted;
    for (const auto& m : host.messages)
        if (m.id == vl::kWmMapCellPainted) {
            painted.push_back(m.cell);
            EXPECT_EQ(m.lParam, 1) << "the left button";
        }
    // The cell under the press counts as the first one, and each later cell appears once in the
    // order of the drag.
    EXPECT_EQ(painted, (std::vector<W7MapCellPos>{{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}));
    EXPECT_EQ(host.messages.back().id, unsigned(vl::kWmMapCellHovered));
    EXPECT_EQ(host.view->RenderCounts()[0], 1) << "the owner, not the view, redraws what it changed";
}

// The mouse wheel scrolls the map: down and up, and across with Shift held or a sideways wheel.
TEST(MapViewerOn1366, TheWheelScrollsTheMap) {
    MapEditorGame g("map-viewer-wheel", fixtures::DemoGame::W7Dos);
    W7Map map = DemoMap(*g.game.data, 1);
    ViewHost host(map, kViewLarge);
    struct Turn {
        int rotation;
        bool shift;
        wxMouseWheelAxis axis;
        int dx, dy; // the direction of the expected move
    };
    // With a delta of 120, a rotation of -120 is one notch back, which moves the position down, or
    // right with Shift. The sideways wheel has the opposite sign: +120 goes right.
    const Turn turns[] = {{-120, false, wxMOUSE_WHEEL_VERTICAL, 0, 1},
                          {120, false, wxMOUSE_WHEEL_VERTICAL, 0, -1},
                          {-120, true, wxMOUSE_WHEEL_VERTICAL, 1, 0},
                          {120, true, wxMOUSE_WHEEL_VERTICAL, -1, 0},
                          {120, false, wxMOUSE_WHEEL_HORIZONTAL, 1, 0}};
    bool scrollable = false;
    std::vector<wxPoint> moves;
    fixtures::RunModal(host, [&]() {
        fixtures::PumpEvents(200);
        scrollable = host.view->GetScrollLayout().vertical && host.view->GetScrollLayout().horizontal;
        // Starts away from the top left corner so that turns up and to the left have room to move.
        host.view->SetScrollPosition(wxPoint(40, 40));
        for (const Turn& turn : turns) {
            const wxPoint before = host.view->GetScrollPosition();
            // The event is built by hand to set axis, Shift and rotation exactly. ProcessEvent
            // handles it before returning, so the new position can be read straight away.
            wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
            wheel.m_wheelRotation = turn.rotation;
            wheel.m_wheelDelta = 120;
            wheel.m_linesPerAction = 3;
            wheel.m_wheelAxis = turn.axis;
            wheel.SetShiftDown(turn.shift);
            wheel.SetEventObject(host.view);
            host.view->GetEventHandler()->ProcessEvent(wheel);
            moves.push_back(host.view->GetScrollPosition() - before);
        }
        host.EndDialog(vl::kIdcOk);
    });
    // Without both scroll directions the position could not change, and the checks below would say
    // nothing about the wheel.
    ASSERT_TRUE(scrollable) << "the large map is larger than its view";
    ASSERT_EQ(moves.size(), std::size(turns));
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // The two comparisons reduce a move to its sign: 60 pixels give 1, -60 give -1 and no move
        // gives 0. Only the direction is checked, not the distance.
        EXPECT_EQ((moves[i].x > 0) - (moves[i].x < 0), turns[i].dx) << "turn " << i;
        EXPECT_EQ((moves[i].y > 0) - (moves[i].y < 0), turns[i].dy) << "turn " << i;
    }
}

TEST(MapViewerOn1366, AQuadrantDragMovesItsStoredPosition) {
    MapEditorGame g("map-viewer-drag", fixtures::DemoGame::W7Dos);
    W7Map map = DemoMap(*g.game.data, 1);
    ViewHost host(map, kViewQuadrantMode | kViewSmall | kViewNumbers);
    int x = -1, y = -1;
    fixtures::RunModal(host, [&]() {
        fixtures::PumpEvents(200);
        wxUIActionSimulator input;
        host.view->ScrollQuadrantIntoView(5);
        const wxPoint start = host.view->GetCellScreenCenter({5, 4, 4});
        input.MouseMove(start);
        fixtures::PumpEvents(60);
        input.MouseDown();
        fixtures::PumpEvents(60);
        const int pitch = host.view->Geometry().Pitch();
        // With a pitch of 10 the offset is 31 pixels right and 21 up, one pixel beyond three and
        // two whole cells. Screen y grows downwards while the stored y grows upwards, so the
        // quadrant goes from (8, 8) to (11, 10).
        input.MouseMove(start + wxPoint(3 * pitch + 1, -2 * pitch - 1));
        fixtures::PumpEvents(60);
        input.MouseUp();
        fixtures::PumpEvents(60);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&host, "map-view-quadrant-mode") << "\n";
        host.EndDialog(vl::kIdcOk);
    });
    // Reads the position from the map's own data, which shows that the drag changed the map and
    // not just the picture.
    GetQuadrantPosition(map.PartA(), map.Layout(), 5, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(8 + 3, 8 + 2));
    EXPECT_TRUE(map.IsModified());
    ASSERT_FALSE(host.messages.empty());
    // The pick is the first message of all, although the pointer was moved over the view before
    // the button went down.
    EXPECT_EQ(host.messages.front().id, unsigned(vl::kWmMapQuadrantPicked));
    EXPECT_EQ(host.messages.front().cell.quadrant, 5);
}

namespace {

class MapEditorPictures : public ::testing::TestWithParam<fixtures::DemoGame> {};

// The lowest byte of the entry becomes the first colour component: 0x00332211 gives 0x11, 0x22,
// 0x33, and the top byte is ignored. An index outside the palette makes at() throw; a negative one
// turns into a huge number and throws as well.
Colour PaletteColour(const CGameData& data, int index) {
    const std::uint32_t entry = data.GetPalette().at(std::size_t(index));
    return MakeColour(int(entry & 0xFF), int((entry >> 8) & 0xFF), int((entry >> 16) & 0xFF));
}

} // namespace

// W7 draws its maps with the frames of the game's own map picture; W6 has none and keeps the editor's tiles.
TEST_P(MapEditorPictures, TheMapIsDrawnWithTheGamesOwnMapPicture) {
    const bool w6 = GetParam() == fixtures::DemoGame::W6;
    const std::string game = fixtures::DemoGameFolderName(GetParam());
    MapEditorGame g("map-picture-" + game, GetParam());
    // Stores default settings so that a choice kept by an earlier run cannot affect the view.
    MapEditorGame::StoreViewData(W7MapViewData{});
    Editor editor(nullptr);
    RunEditor(editor, [&](Editor& e) {
        const W7MapTileSet& tiles = e.GetViewer()->Tiles();
        EXPECT_EQ(tiles.GameFrameCount(), w6 ? 0 : kW7GameMapFrames);
        if (!w6)
            // A ground, a wall and the party, each at a pixel the picture draws.
            for (auto [tile, x, y] : {std::tuple{0, 3, 3}, {9, 5, 1}, {31, 7, 6}}) {
                const fixtures::PixelFrame frame = fixtures::DemoMapTile(tile);
                // Guards the sample itself, since the colour comparison has a meaning only at a
                // pixel that the picture draws.
                ASSERT_NE(frame.at(x, y), 255);
                // The frame holds palette indices, while the tile holds finished colours, so the
                // expected value goes through the game's palette.
                EXPECT_EQ(tiles.GetTile(tile)->At(x, y), PaletteColour(*g.game.data, frame.at(x, y)))
                    << "tile " << tile;
            }
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "map-editor-picture-" + game) << "\n";
    });
}

INSTANTIATE_TEST_SUITE_P(Games, MapEditorPictures,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos,
                                           fixtures::DemoGame::W7Gold));

// A map picture that is missing or cannot be read leaves the editor's own tiles in place.
TEST(MapEditorPictures, AMissingOrDamagedMapPictureKeepsTheEditorsTiles) {
    MapEditorGame g("map-picture-damaged", fixtures::DemoGame::W7Dos);
    const std::string file = vl::WideToUtf8(GetGameFolder()) + "/MON14.PIC";
    // The reference for the editor's own tiles, against which the view's tiles are compared below.
    const W7MapTileSet standIns(MediaGame::W7Dos);
    // A frame table of 35 entries whose pixels lie past the end of the file; then a file too short to
    // hold a table; then none.
    fixtures::ByteBuilder table;
    // The count takes 2 bytes and the 35 entries 6 bytes each, 212 in all, while each entry points
    // to offset 1048576. The table itself is complete and only the pixels are out of reach.
    table.u16(35);
    for (int i = 0; i < 35; ++i)
        table.u8(4).u8(4).u32(0x100000);
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"");
    // Each call makes a new view, so the picture file must be in its intended state before the
    // call. The returned reference points into that view, which the frame owns, and is valid until
    // the frame is destroyed.
    auto tilesOfNewView = [&]() -> const W7MapTileSet& {
        return (new CW7MapViewer(frame, wxID_ANY, MediaGame::W7Dos))->Tiles();
    };
    for (const fixtures::Bytes& bytes : {table.take(), fixtures::Bytes{1, 2}}) {
        fixtures::WriteFile(file, bytes);
        const W7MapTileSet& tiles = tilesOfNewView();
        EXPECT_EQ(tiles.GameFrameCount(), 0);
        // Compares the tile itself, since a frame count of 0 alone would not show that its picture
        // was left untouched.
        EXPECT_EQ(*tiles.GetTile(0), *standIns.GetTile(0));
    }
    std::filesystem::remove(file);
    EXPECT_EQ(tilesOfNewView().GameFrameCount(), 0);
    // Takes all the views made above with it, so this has to come after the last use of their
    // tiles.
    frame->Destroy();
}
