// What uses an event ID of a map: its own events, Event Managers of other maps aimed at it, and the
// script commands of its incidents.

#include "w7/maps/EventIdUsage.h"
#include "tests/w7/maps/DescriberTestContext.h"
#include "tests/w7/maps/MemoryScenario.h"

#include <gtest/gtest.h>

namespace {

using fixtures::FixtureEvent;

std::uint16_t Raw(int kind) {
    return std::uint16_t(GetMapEventRawType(kind));
}

struct Game {
    explicit Game(GameKind kind) : context(kind), records(kind, 4, 3, 6, 6) {}
    W7Map Load(int m) {
        W7Map map(records.Layout());
        map.Load(records.Raw(W7Table::MapsA, m).data(), records.Raw(W7Table::MapsB, m).data(), m, false);
        return map;
    }
    DescriberTestContext context;
    MemoryScenario records;
};

} // namespace

TEST(EventIdUsage, ListsTheEventsCommandsAndOtherMapsOfAnId) {
    for (GameKind kind : {GameKind::W6, GameKind::W7Dos}) {
        Game g(kind);
        const bool w6 = kind == GameKind::W6;
        const std::uint16_t toMap5 = std::uint16_t(5 << 8);
        const std::uint16_t toMap3 = std::uint16_t(3 << 8);
        // Map 3: an Event Manager aimed at map 5 (event 20) and one aimed at itself (event 30).
        g.records.SetEvents(3, {{0, 1, 1, Raw(kEventEventManager), 20, 0, toMap5},
                                {0, 1, 2, Raw(kEventEventManager), 30, 0, toMap3}});
        // Map 5: an event with ID 7 switched by nothing, an incident whose script tests event 12 (command
        // 26), a text depending on IDs 10..12, and an incident that names no incident record.
        std::vector<FixtureEvent> events = {{0, 0, 0, Raw(kEventText), 100, 0, 0, 7},
                                            {0, 2, 2, Raw(kEventIncident), 0, 0, 0, 0, 1},
                                            {1, 1, 1, Raw(kEventIncident), 0, 0, 0, 0, 200}};
        if (!w6) // W6 has no dependent texts
            events.push_back({1, 0, 0, Raw(kEventDependentText), 0, 0, 0x030A});
        g.records.SetEvents(5, events);
        auto& incident = g.records.Raw(W7Table::Incidents, 1);
        incident[64 + 2] = 4;    // script slot 1: block 4
        incident[64 + 4] = 0x70; // script slot 2: a block the store does not have
        g.records.SetCommand(4, 3, 12, 0, 26);
        g.records.SetCommand(4, 5, 12, 0, 14);
        g.records.SetCommand(4, 6, 12, 0, 16); // not an event-ID command

        const W7Map map5 = g.Load(5);
        const EventIdUsage usage5(g.context, g.records, map5);
        auto slotAt = [](const W7Map& map, W7MapCellPos cell) {
            int end = 0;
            return map.FindCellEvents(cell, end);
        };
        const W7Map map3 = g.Load(3);
        EXPECT_EQ(usage5.OtherMapsAffecting(20),
                  (std::vector<EventIdMapEvent>{{3, slotAt(map3, {0, 1, 1})}}));
        EXPECT_TRUE(usage5.OtherMapsAffecting(30).empty()) << "aimed at its own map";
        EXPECT_TRUE(usage5.IsUsed(20));

        // ID 7: carried, switched by nothing.
        EXPECT_EQ(usage5.EventsHaving(7), std::vector<int>{slotAt(map5, {0, 0, 0})});
        EXPECT_TRUE(usage5.EventsAffecting(7, nullptr).empty());
        EXPECT_TRUE(usage5.IsUsed(7));

        // ID 12: the incident's two event-ID commands are listed, the Incident event itself is not.
        std::vector<EventIdCommand> commands;
        const std::vector<int> text = w6 ? std::vector<int>{} : std::vector<int>{slotAt(map5, {1, 0, 0})};
        EXPECT_EQ(usage5.EventsAffecting(12, &commands), text) << "only the dependent text";
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(commands[0].slot, slotAt(map5, {0, 2, 2}));
        EXPECT_EQ(commands[0].block, 4);
        EXPECT_EQ(commands[0].position, 3);
        EXPECT_EQ(commands[1].position, 5);

        // The dependent text counts for 10, 11, 12 and not 13.
        for (int id = 9; !w6 && id <= 13; ++id)
            EXPECT_EQ(usage5.EventsAffecting(id, nullptr).size() == 1, id >= 10 && id <= 12) << id;
        EXPECT_TRUE(usage5.IsUsed(12));
        EXPECT_FALSE(usage5.IsUsed(13));

        // On map 3 the manager aimed at map 5 counts for nothing; the one aimed at itself does.
        const EventIdUsage usage3(g.context, g.records, map3);
        EXPECT_TRUE(usage3.EventsAffecting(20, nullptr).empty());
        EXPECT_FALSE(usage3.IsUsed(20));
        EXPECT_EQ(usage3.EventsAffecting(30, nullptr), std::vector<int>{slotAt(map3, {0, 1, 2})});
    }
}
