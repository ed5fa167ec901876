/*
 * Runs the way points page on a fake location editor: adding, changing, moving, deleting and
 * pasting way points and links, the rules of their dialogs, and the way points of a maze. A
 * WayPointsPage joins the editor to the controller, with dialogs that accept without a change
 * until a test puts in its own. Results are read from the level's WPT records, the page's rows,
 * the messages and the files, which undo must restore exactly. Way point 0 has no row, so row 0 is
 * way point 1, and commands taking a row are one below the way point's number.
 */
#include "w8/location/entity_pages/WayPointsPageController.h"

#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8MazeFixtures.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/location/W8EntityClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The demo courtyard has way points 1 and 2 linked both ways (links 1: 1 -> 2, 2: 2 -> 1).
struct WayPointsPage {
    explicit WayPointsPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
        page.SetEditWayPoint([](W8WayPoint&) { return true; });
        page.SetEditLink([](W8WayLink&) { return true; });
    }
    CW8LevelWPT& Wpt() { return editor.GetWPT(); }
    // Counts only the links that start at the point, because the limit of ten applies to those and
    // not to the ones that end there.
    std::size_t Outgoing(int point) {
        std::vector<int> starting, ending;
        Wpt().FindWayPointLinks(point, starting, ending);
        return starting.size();
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // Declared before the page, which is constructed from it.
    fixtures::FakeLocationEditor editor;
    WayPointsPageController page;
};

TEST(WayPointsPage, EveryCommandIsUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(WayPointsPage&)>>> commands = {
        {"add at the camera",
         [](WayPointsPage& p) {
             p.editor.camera = {1500, 0, 500};
             return p.page.AddWayPoint(0) == 3 && p.Wpt().GetWayPoint(3).pos.x == 1500;
         }},
        {"add linked both ways",
         [](WayPointsPage& p) {
             // Row 0 is way point 1. It had one link out and gets a second to the new point 3,
             // whose only link out leads back.
             return p.page.AddLinkedWayPoint(0) == 3 && p.Outgoing(3) == 1 && p.Outgoing(1) == 2;
         }},
        {"modify",
         [](WayPointsPage& p) {
             p.page.SetEditWayPoint([](W8WayPoint& point) {
                 // Axis 2 is z, and the record holds the dialog's value times 500, so 3.0 becomes
                 // 1500. Link 1 starts at this point, and its length must be 500 with the point
                 // there.
                 WayPointForm::SetCoordinate(point, 2, 3.0f);
                 return true;
             });
             return p.page.ModifyWayPoint(0) && p.Wpt().GetLink(1).length == 500.0f;
         }},
        {"delete with its links",
         [](WayPointsPage& p) {
             p.editor.answers = {vl::kIdYes};
             // Links 1 and 2 both touch way point 1 and go with it, so of three links only link 0
             // is left.
             return p.page.DeleteWayPoint(0, true) && p.Wpt().WayPointCount() == 2 &&
                    p.Wpt().LinkCount() == 1;
         }},
        {"move",
         [](WayPointsPage& p) {
             // Nothing is selected here: the move relies on the page having way point 1 selected
             // once its list is filled.
             p.page.BeginTransform(kTransformMove);
             p.page.MoveSelection({0, 0, 1000});
             p.page.EndTransform(kTransformMove);
             return p.Wpt().GetWayPoint(1).pos.z == 1000;
         }},
        {"modify a link",
         [](WayPointsPage& p) {
             p.page.SetEditLink([](W8WayLink& link) {
                 // The second flag is the one that leaves a link without a length, hence the 0
                 // checked below.
                 WayLinkForm::ApplyFlags(link, {true, true, false});
                 return true;
             });
             return p.page.ModifyLink(0) && p.Wpt().GetLink(1).length == 0;
         }},
        {"delete a link",
         [](WayPointsPage& p) {
             p.editor.answers = {vl::kIdYes};
             return p.page.DeleteLink(0, true) && p.Wpt().LinkCount() == 2;
         }},
        {"paste both with their links",
         [](WayPointsPage& p) {
             // Way point 0 and the missing 9 are in the copied list but must not be pasted. Points
             // 1 and 2 become 3 and 4, and their links are turned to the copies, so link 3 leads
             // to 4 and not to 2.
             GetW8EntityClipboard().Copy(0, WayPointsPageController::kKind, {1, 2, 0, 9});
             p.page.PasteFromClipboard();
             return p.Wpt().WayPointCount() == 5 && p.Wpt().LinkCount() == 5 && p.Outgoing(3) == 1 &&
                    p.Wpt().GetLink(3).to == 4;
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        WayPointsPage p(std::string("waypoints-step-") + name);
        // The commands use fixed rows, so the two way points and two links must be there first.
        ASSERT_EQ(p.page.Rows().size(), 2u) << "way point 0 is not listed";
        ASSERT_EQ(p.page.LinkRows().size(), 2u) << "one link out, one in";
        const auto before = p.editor.Files();
        const std::size_t steps = p.editor.model->Undo().GetStepCount();
        ASSERT_TRUE(command(p));
        // Each command may change the network of links, item 0 of the way points: it is drawn again.
        EXPECT_NE(std::find(p.editor.calls.begin(), p.editor.calls.end(), "3d update 27 0"),
                  p.editor.calls.end());
        const auto after = p.editor.Files();
        ASSERT_NE(before, after);
        // Goes back to the position before the command, however many steps it recorded.
        while (p.editor.model->Undo().GetPosition() > steps)
            ASSERT_TRUE(p.Replay(true));
        EXPECT_EQ(p.editor.Files(), before);
        while (p.editor.model->Undo().CanRedo())
            ASSERT_TRUE(p.Replay(false));
        EXPECT_EQ(p.editor.Files(), after);
    }
}

// The question names what is deleted; an answer other than Yes keeps the link.
TEST(WayPointsPage, DeletingALinkAsksAboutAWayPointLink) {
    WayPointsPage p("waypoints-delete-link-question");
    // The No is queued before the call that asks.
    p.editor.answers = {vl::kIdNo};
    EXPECT_FALSE(p.page.DeleteLink(0, true));
    ASSERT_EQ(p.editor.messages.size(), 1u);
    EXPECT_EQ(p.editor.messages[0], L"Are you really sure you want to delete the selected Way Point Link?");
    // The count includes link 0, which has no row: links 0, 1 and 2 are all still there.
    EXPECT_EQ(p.Wpt().LinkCount(), 3);
}

TEST(WayPointsPage, DeletingAWayPointWithFiveLinksUndoesIntoTheSameChains) {
    WayPointsPage p("waypoints-five-links");
    // The level already holds way points 0 to 2, so these become 3, 4 and 5.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(p.page.AddWayPointRecord(W8WayPoint{0, 0, 0, {float(i) * 500, 0, 0}}), 3 + i);
    // Way point 1 then has links out to 2, 3 and 5 and in from 2, 3 and 4. The link from 5 to 4
    // does not touch it and must survive, so of 3 + 5 = 8 links the deletion leaves 2.
    const std::pair<int, int> links[] = {{3, 1}, {1, 3}, {4, 1}, {1, 5}, {5, 4}};
    for (const auto& [from, to] : links)
        ASSERT_GE(p.page.AddLinkRecord(W8WayLink{WayPointsPageController::kNewLinkFlags, std::uint16_t(from),
                                                 std::uint16_t(to), 0, 0},
                                       true),
                  0);
    const auto before = p.editor.Files();
    // Selects by way point number; the deletion below needs the row, which it takes from the
    // selection.
    p.page.SelectEntity(1, WayPointsPageController::kKind, -1, -1);
    ASSERT_EQ(p.page.LinkRows().size(), 6u) << "three out, three in";
    ASSERT_TRUE(p.page.DeleteWayPoint(p.page.SelectedRows().front(), false));
    EXPECT_EQ(p.Wpt().LinkCount(), 2) << "link 0 and the link from 5 to 4 stay";
    ASSERT_TRUE(p.Replay(true));
    // Comparing whole files also covers the order: the links must return to their old numbers, and
    // the chains must run through them as before.
    EXPECT_EQ(p.editor.Files(), before);
    EXPECT_EQ(p.page.SelectedWayPoint(), 1);
}

// A deletion, an addition and their replays change only their own row and renumber the later ones: the
// rows are those a page filling its list anew shows, and the remembered way point stays selected.
TEST(WayPointsPage, RowsKeptInPlaceAreThoseOfAFreshList) {
    WayPointsPage p("waypoints-rows-in-place");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(p.page.AddWayPointRecord(W8WayPoint{std::uint8_t(i), 0, 0, {float(i) * 500, 0, 0}}), 3 + i);
    // Fills a second page from the same editor and compares it with the rows p.page has kept up to
    // date in place. The sizes are compared first, so the index stays within both lists.
    const auto sameAsFresh = [&p] {
        WayPointsPageController fresh(p.editor);
        fresh.SetVisible(true);
        fresh.UpdateContents();
        const auto& a = p.page.Rows();
        const auto& b = fresh.Rows();
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].cells != b[i].cells || a[i].data != b[i].data || a[i].image != b[i].image)
                return false;
        return true;
    };
    // Row 2 is way point 3. With points 0 to 6 present, the one added at the end is number 7.
    const std::pair<const char*, std::function<bool()>> steps[] = {
        {"delete way point 3", [&p] { return p.page.DeleteWayPoint(2, false); }},
        {"undo the deletion", [&p] { return p.Replay(true); }},
        {"redo the deletion", [&p] { return p.Replay(false); }},
        {"undo it again", [&p] { return p.Replay(true); }},
        {"add at the end", [&p] { return p.page.AddWayPointRecord(W8WayPoint{}) == 7; }},
        {"undo the addition", [&p] { return p.Replay(true); }},
        {"redo the addition", [&p] { return p.Replay(false); }},
    };
    // The way point selected after each step. Deleting 3 renumbers 4 to 3, so the selection stays
    // at 3; the addition selects the new 7, its undo goes to 1, and its redo returns to 7.
    const std::int32_t selected[] = {3, 3, 3, 3, 7, 1, 7};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(steps[i].second()) << steps[i].first;
        EXPECT_TRUE(sameAsFresh()) << steps[i].first;
        EXPECT_EQ(p.page.SelectedWayPoint(), selected[i]) << steps[i].first;
    }
}

TEST(WayPointsPage, TheEleventhLinkIsRefused) {
    WayPointsPage p("waypoints-eleven");
    // Link 1 already starts at way point 1, so nine more make the ten that are allowed.
    for (int i = 0; i < 9; ++i)
        ASSERT_GE(p.page.AddLinkRecord(W8WayLink{0, 1, 2, 0, 0}, true), 0);
    ASSERT_EQ(p.Outgoing(1), 10u);
    const std::size_t steps = p.editor.model->Undo().GetStepCount();
    // The refusal must leave no trace but its message: no link number is used up and no step is
    // recorded.
    EXPECT_EQ(p.page.AddLinkRecord(W8WayLink{0, 1, 2, 0, 0}, true), -1);
    EXPECT_EQ(p.editor.messages.size(), 1u);
    // Links 0 to 2 were there and the loop added 3 to 11, so the next is 12.
    EXPECT_EQ(p.page.AddLinkRecord(W8WayLink{0, 2, 1, 0, 0}, true), 12) << "incoming links are not limited";
    EXPECT_EQ(p.editor.model->Undo().GetStepCount(), steps + 1);

    // A link to itself and a linked way point without a selected one are refused.
    EXPECT_EQ(p.page.AddLink(1, 1), -1);
    EXPECT_EQ(p.page.AddLinkedWayPoint(-1), -1);
    // One message for each refusal: the eleventh link, the link to itself, and the missing
    // selection.
    EXPECT_EQ(p.editor.messages.size(), 3u);
}

TEST(WayPointsPage, TheDialogsRules) {
    W8WayPoint point;
    // The function returns the value the dialog shows after limiting, while the record holds 500
    // times that: 1.5 is stored as 750, and 6000 is cut to 5000 and stored as 2500000.
    EXPECT_EQ(WayPointForm::SetCoordinate(point, 0, 1.5f), 1.5f);
    EXPECT_EQ(point.pos.x, 750.0f);
    EXPECT_EQ(WayPointForm::SetCoordinate(point, 1, 6000), 5000);
    EXPECT_EQ(point.pos.y, 2500000.0f);
    EXPECT_EQ(WayPointForm::SetCoordinate(point, 2, -7000), -5000);
    point.flags = 0xFF;
    point.moreFlags = 0xFF;
    WayPointForm::ApplyFlags(point, {});
    EXPECT_EQ(point.flags, 0xFF & ~0x53) << "the boxes clear their bits, the others stay";
    EXPECT_EQ(point.moreFlags, 0xFF & ~0x70);
    // Starts from the cleared bytes, 0xFF & ~0x53 = 0xAC and 0xFF & ~0x70 = 0x8F, so the ticked
    // boxes must add just 0x11 and 0x20.
    WayPointForm::ApplyFlags(point, {true, false, true, false, false, true, false});
    EXPECT_EQ(point.flags, 0xAC | 0x11);
    EXPECT_EQ(point.moreFlags, 0x8F | 0x20);

    W8WayLink link{WayPointsPageController::kNewLinkFlags, 1, 2, 1234.0f, 0};
    WayLinkForm::ApplyFlags(link, {true, false, false});
    // The boxes live in the top byte and the lower 24 bits stay set. The first box gives 0x10
    // there and keeps the length; the second gives 0x01, and the first box's bit is cleared again.
    EXPECT_EQ(link.flags, 0x10FFFFFF);
    EXPECT_EQ(link.length, 1234.0f);
    WayLinkForm::ApplyFlags(link, {false, true, false});
    EXPECT_EQ(link.flags, 0x01FFFFFF);
    EXPECT_EQ(link.length, 0.0f) << "Flag1 has no length";
}

TEST(WayPointsPage, MazeWayPointsAreOneStepWithLinksInPairs) {
    // Two editors take mazes prepared in the same way, so equal files show that the result depends
    // only on the maze and the level.
    WayPointsPage a("maze-waypoints-a"), b("maze-waypoints-b");
    CW8LocationMazeGen ma, mb;
    fixtures::PrepareSmallMaze(ma);
    fixtures::PrepareSmallMaze(mb);
    const auto before = a.editor.Files();
    const int links = a.Wpt().LinkCount();
    EXPECT_EQ(a.page.AddMazeEntities(ma), -1);
    b.page.AddMazeEntities(mb);
    EXPECT_EQ(a.editor.Files(), b.editor.Files());
    EXPECT_GT(a.Wpt().WayPointCount(), 3);
    EXPECT_EQ((a.Wpt().LinkCount() - links) % 2, 0) << "both directions";
    // Way points 0 to 2 were there before, so the maze's own start at 3. They must keep to the
    // limit of ten links out as well.
    for (int i = 3; i < a.Wpt().WayPointCount(); ++i) {
        EXPECT_LE(a.Outgoing(i), 10u);
        EXPECT_EQ(a.Wpt().GetWayPoint(i).moreFlags, 0x10);
    }
    // A single undo must take back all way points and links of the maze, which proves that they
    // were recorded as one step.
    ASSERT_TRUE(a.Replay(true));
    EXPECT_EQ(a.editor.Files(), before);
}

} // namespace
