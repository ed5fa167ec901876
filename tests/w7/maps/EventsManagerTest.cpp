// The events manager's commands on its copy of a map and the event tree they keep in step: slots shifted
// by New and Delete, copies of an event shown below effects, and the refusals of a full table.

#include "w7/maps/EventsManager.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/w7/maps/DescriberTestContext.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using fixtures::FixtureEvent;

constexpr int kRawText = 16;
constexpr int kRawEventManager = 11;

W7Map MakeMap(bool w6, const std::vector<FixtureEvent>& events, int mapIndex = 3) {
    std::vector<std::uint8_t> a(2768, 0);
    const std::vector<std::uint8_t> b = fixtures::BuildMapPartB(w6, events);
    W7Map map(w6 ? W7Layout::W6 : W7Layout::W7);
    EXPECT_TRUE(map.Load(a.data(), b.data(), mapIndex, false));
    return map;
}

// An Event Manager on map 3 with ID 5 that activates event 5 of its own map: it shows itself below its
// effect.
const std::vector<FixtureEvent> kLoopCell = {
    {0, 0, 0, kRawText, 100, 0, 0, 0},
    {0, 0, 0, kRawEventManager, 0, 0, 0x0305, 5},
    {0, 0, 0, kRawText, 101, 0, 0, 7},
    {2, 3, 4, kRawText, 102, 0, 0, 5},
};

struct Manager {
    explicit Manager(const std::vector<FixtureEvent>& events)
        : context(GameKind::W7Dos), manager(context, nullptr) {
        source = MakeMap(false, events);
        manager.SetMap(source);
        manager.ShowCell({0, 0, 0});
    }
    std::vector<int> TopSlots() const {
        std::vector<int> slots;
        for (int node : manager.Tree().TopLevel())
            slots.push_back(manager.Tree().Node(node).slot);
        return slots;
    }
    // The top-level node showing the kind's event.
    int TopOfKind(int kind) const {
        for (int node : manager.Tree().TopLevel())
            if (manager.Map().GetEventKind(manager.Tree().Node(node).slot) == kind)
                return node;
        return -1;
    }
    DescriberTestContext context;
    W7Map source;
    EventsManager manager;
};

} // namespace

TEST(EventTree, AnEventAimedAtItsOwnIdShowsItselfAndItsCopiesFollowItsId) {
    Manager m(kLoopCell);
    EventTreeModel& tree = m.manager.Tree();
    const int slots = m.source.Dims().slots;
    EXPECT_EQ(m.TopSlots(), (std::vector<int>{slots - 4, slots - 3, slots - 2}));
    EXPECT_EQ(tree.Selected(), tree.TopLevel().front()) << "the first event is selected";
    const int manager = m.TopOfKind(kEventEventManager);
    ASSERT_GE(manager, 0);
    const auto effects = tree.Node(manager).children; // a copy: Expand adds nodes
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(tree.Node(effects[0]).text, L"Activates event [5] on This Map");

    // Expanding lists both events with ID 5, itself first (slot order), each with the cell as prefix.
    ASSERT_TRUE(tree.Expand(effects[0]));
    EXPECT_FALSE(tree.Expand(effects[0])) << "expanded once";
    const auto below = tree.Node(effects[0]).children;
    ASSERT_EQ(below.size(), 2u);
    EXPECT_EQ(tree.Node(below[0]).slot, tree.Node(manager).slot);
    EXPECT_EQ(tree.Node(below[0]).text.rfind(L"This Cell - ", 0), 0u) << tree.Node(below[0]).text;
    EXPECT_EQ(tree.Node(below[1]).text.rfind(L"Q2 (3, 4) - ", 0), 0u) << tree.Node(below[1]).text;
    EXPECT_EQ(tree.CopiesOf(manager), (std::vector<int>{below[0]}));
    // The copy has the effect again, so the tree can be opened further.
    ASSERT_EQ(tree.Node(below[0]).children.size(), 1u);
    EXPECT_TRUE(tree.Expand(tree.Node(below[0]).children[0]));

    // Events below effects open read-only; top-level events editable.
    W7Map scratch;
    bool editable = true;
    EXPECT_NE(tree.EventMapOf(below[1], scratch, editable), nullptr);
    EXPECT_FALSE(editable);
    EXPECT_EQ(tree.EventMapOf(manager, scratch, editable), &m.manager.Map());
    EXPECT_TRUE(editable);
    EXPECT_EQ(tree.EventMapOf(effects[0], scratch, editable), nullptr) << "an effect opens nothing";

    // The text event with ID 7 gets ID 5: it joins the expanded effect in slot order.
    const int text7 = tree.TopLevel().back();
    m.manager.Map().SetEventID(tree.Node(text7).slot, 5);
    tree.UpdateEdited(text7);
    auto slotsBelow = [&]() {
        std::vector<int> slots;
        for (int n : tree.Node(effects[0]).children)
            slots.push_back(tree.Node(n).slot);
        return slots;
    };
    EXPECT_EQ(slotsBelow(), (std::vector<int>{slots - 3, slots - 2, slots - 1}));
    // Its ID changes again: its copy goes.
    m.manager.Map().SetEventID(tree.Node(text7).slot, 9);
    tree.UpdateEdited(text7);
    EXPECT_EQ(slotsBelow(), (std::vector<int>{slots - 3, slots - 1}));
    EXPECT_TRUE(tree.CopiesOf(text7).empty());

    // Deleting the Event Manager deletes its copy below the effect of... itself, and the effect records
    // forget their items.
    tree.Select(manager);
    ASSERT_EQ(m.manager.Delete(), EventsManager::Result::kDone);
    EXPECT_EQ(m.TopSlots(), (std::vector<int>{slots - 3, slots - 2}));
    for (std::size_t i = 1; i < tree.Effects().size(); ++i)
        EXPECT_FALSE(tree.IsNode(tree.Effects()[i].node) && tree.Effects()[i].map == 3 &&
                     tree.Effects()[i].eventId == 5);
    EXPECT_TRUE(m.manager.Map().IsModified());
    std::wstring why;
    EXPECT_TRUE(CheckEventTable(m.manager.Map().PartB(), W7Layout::W7, &why)) << why;
}

TEST(EventsManager, CommandsKeepTheTreeOnTheSlotsTheTableUses) {
    Manager m(kLoopCell);
    EventTreeModel& tree = m.manager.Tree();
    const int free = m.manager.FreeSlots();
    // Expand the loop so its copy must be renumbered too.
    const int manager = m.TopOfKind(kEventEventManager);
    tree.Expand(tree.Node(manager).children[0]);
    const int copy = tree.CopiesOf(manager).at(0);
    const int other = tree.Node(tree.Node(manager).children[0]).children.at(1); // Q2 (3, 4)

    tree.Select(manager);
    ASSERT_EQ(m.manager.New(kEventText), EventsManager::Result::kDone);
    EXPECT_EQ(m.manager.FreeSlots(), free - 1);
    EXPECT_EQ(m.manager.CellEventCount(), 4);
    // Every shown slot names the event it showed before.
    auto kindOf = [&](int node) { return m.manager.Map().GetEventKind(tree.Node(node).slot); };
    EXPECT_EQ(kindOf(manager), kEventEventManager);
    EXPECT_EQ(kindOf(copy), kEventEventManager);
    EXPECT_EQ(m.manager.Map().Slots().Data1(tree.Node(other).slot), 102) << "an event of another cell";
    EXPECT_EQ(tree.PreviousSibling(tree.Selected()), manager) << "the new event follows the selected one";
    for (int node : tree.TopLevel())
        EXPECT_EQ(m.manager.CellOfSlot(tree.Node(node).slot), (W7MapCellPos{0, 0, 0}));

    // Up and Down keep the selection on the moved event; the first has no Up, the last no Down.
    tree.Select(manager);
    ASSERT_EQ(m.manager.Up(), EventsManager::Result::kDone);
    EXPECT_EQ(tree.Selected(), manager);
    EXPECT_EQ(tree.TopLevel().front(), manager);
    EXPECT_FALSE(m.manager.GetButtons().up);
    EXPECT_EQ(m.manager.Up(), EventsManager::Result::kFailed);
    EXPECT_EQ(kindOf(manager), kEventEventManager);
    EXPECT_EQ(kindOf(copy), kEventEventManager) << "the copy follows the swap";
    while (m.manager.GetButtons().down)
        ASSERT_EQ(m.manager.Down(), EventsManager::Result::kDone);
    EXPECT_EQ(tree.TopLevel().back(), manager);
    EXPECT_EQ(kindOf(manager), kEventEventManager);

    // Without a top-level selection the commands are off; on an empty cell only New is on.
    tree.Select(tree.Node(manager).children[0]);
    const EventsManager::Buttons none = m.manager.GetButtons();
    EXPECT_FALSE(none.add || none.modify || none.remove || none.up || none.down || none.move || none.copy);
    m.manager.ShowCell({5, 1, 1});
    EXPECT_TRUE(m.manager.GetButtons().add);
    EXPECT_FALSE(m.manager.GetButtons().modify);

    // Deleting the last event of a cell leaves it empty with one more free slot.
    m.manager.ShowCell({2, 3, 4});
    const int before = m.manager.FreeSlots();
    ASSERT_EQ(m.manager.Delete(), EventsManager::Result::kDone);
    EXPECT_TRUE(tree.TopLevel().empty());
    EXPECT_EQ(m.manager.FreeSlots(), before + 1);
    EXPECT_TRUE(m.manager.GetButtons().add);
}

TEST(EventsManager, AFullTableRefusesNewAndCopiesThatDoNotFit) {
    // A W6 table with two free slots.
    std::vector<FixtureEvent> events;
    const int slots = GetMapDims(W7Layout::W6).slots;
    for (int i = 0; i < slots - 2; ++i)
        events.push_back({1 + i / 64, (i / 8) % 8, i % 8, kRawText, std::uint16_t(200 + i)});
    DescriberTestContext context(GameKind::W6);
    EventsManager manager(context, nullptr);
    manager.SetMap(MakeMap(true, events));
    manager.ShowCell({1, 0, 0});
    manager.Tree().Select(manager.Tree().TopLevel().front());
    ASSERT_EQ(manager.MoveOrCopy({0, 0, 0}, false, true), EventsManager::Result::kDone);
    EXPECT_EQ(manager.FreeSlots(), 1);

    // A copy of a whole cell of two events onto a cell with one free slot is refused whole.
    manager.ShowCell({0, 0, 0});
    manager.Tree().Select(manager.Tree().TopLevel().front());
    ASSERT_EQ(manager.MoveOrCopy({1, 0, 0}, false, true), EventsManager::Result::kDone);
    EXPECT_EQ(manager.CellEventCount(), 1) << "the active cell stays when one event was copied";
    manager.ShowCell({1, 0, 0});
    EXPECT_EQ(manager.CellEventCount(), 2);
    const std::vector<std::uint8_t> before(manager.Map().PartB(), manager.Map().PartB() + 1740);
    manager.Tree().Select(manager.Tree().TopLevel().front());
    EXPECT_EQ(manager.FreeSlots(), 0);
    EXPECT_EQ(manager.MoveOrCopy({3, 3, 3}, true, true), EventsManager::Result::kFull);
    EXPECT_EQ(manager.New(kEventText), EventsManager::Result::kFull);
    EXPECT_EQ(std::vector<std::uint8_t>(manager.Map().PartB(), manager.Map().PartB() + 1740), before);

    // Moving the whole cell needs no free slot and makes the target the active cell.
    ASSERT_EQ(manager.MoveOrCopy({3, 3, 3}, true, false), EventsManager::Result::kDone);
    EXPECT_EQ(manager.ActiveCell(), (W7MapCellPos{3, 3, 3}));
    EXPECT_EQ(manager.CellEventCount(), 2);
    std::wstring why;
    EXPECT_TRUE(CheckEventTable(manager.Map().PartB(), W7Layout::W6, &why)) << why;
}

TEST(EventsManager, RandomCommandSequencesKeepTheTableAndTreeSound) {
    for (bool w6 : {true, false}) {
        DescriberTestContext context(w6 ? GameKind::W6 : GameKind::W7Dos);
        EventsManager manager(context, nullptr);
        std::vector<FixtureEvent> events;
        for (int i = 0; i < 40; ++i)
            events.push_back({i % 4, i % 3, (i / 4) % 2, i % 2 ? kRawEventManager : kRawText,
                              std::uint16_t(i), 0, std::uint16_t(0x0300 | (i % 6)), std::uint8_t(i % 6)});
        manager.SetMap(MakeMap(w6, events));
        std::mt19937 random(w6 ? 6 : 7);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        for (int step = 0; step < 3000; ++step) {
            EventTreeModel& tree = manager.Tree();
            if (step % 25 == 0)
                manager.ShowCell({pick(4), pick(3), pick(2)});
            if (!tree.TopLevel().empty() && pick(3) == 0)
                tree.Select(tree.TopLevel()[std::size_t(pick(int(tree.TopLevel().size())))]);
            // One effect opened now and then (each opening may list events with effects of their own).
            const int effect = 1 + pick(int(tree.Effects().size()));
            if (effect < int(tree.Effects().size()) && tree.Effects().size() < 400)
                tree.Expand(tree.Effects()[std::size_t(effect)].node);
            switch (pick(6)) {
            case 0:
                manager.New(kEventText + pick(3));
                break;
            case 1:
                manager.Delete();
                break;
            case 2:
                manager.Up();
                break;
            case 3:
                manager.Down();
                break;
            default:
                manager.MoveOrCopy({pick(4), pick(3), pick(2)}, pick(2) == 0, pick(2) == 0);
                break;
            }
            std::wstring why;
            ASSERT_TRUE(CheckEventTable(manager.Map().PartB(), manager.Map().Layout(), &why))
                << step << ": " << why;
            // Every shown event of this map names an event on the slot it shows, top-level ones on the
            // active cell.
            for (int node : tree.TopLevel())
                ASSERT_EQ(manager.CellOfSlot(tree.Node(node).slot), manager.ActiveCell()) << step;
            for (int node : tree.TopLevel())
                for (int copy : tree.CopiesOf(node))
                    ASSERT_EQ(tree.Node(copy).slot, tree.Node(node).slot) << step;
        }
    }
}
