// The events a map event switches, as the event tree follows them, and the event-ID usage test.

#include "w7/maps/MapEventEffects.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/w7/maps/DescriberTestContext.h"

#include <gtest/gtest.h>

namespace {

using fixtures::FixtureEvent;

// Part B holding one event; its slot is the last of the table.
struct OneEvent {
    // The context belongs to this event alone, so texts added to it are not seen by the next one.
    // The slot comes from the layout of the game, 143 in W6 and 239 in W7.
    OneEvent(GameKind game, int kind, std::uint16_t data1, std::uint16_t data2, std::uint16_t param,
             std::uint8_t eventId, std::uint8_t extra)
        : context(game) {
        bool w6 = game == GameKind::W6;
        b = fixtures::BuildMapPartB(
            w6, {{0, 1, 1, GetMapEventRawType(kind), data1, data2, param, eventId, extra}});
        slot = GetMapDims(context.Layout()).slots - 1;
    }
    // The first argument is the map the event stands on and the second the one being viewed. The
    // second changes only the wording, not the target map in the result.
    std::vector<MapEventEffect> Effects(int map, int currentMap) const {
        return ListMapEventEffects(context, b.data(), map, slot, currentMap);
    }
    // The event is taken to stand on map 3. That matters for an Event Manager, which uses an event
    // number only on the map it aims at.
    bool Uses(int id) const { return SlotUsesEventId(context, b.data(), 3, slot, id); }
    DescriberTestContext context;
    std::vector<std::uint8_t> b;
    int slot;
};

TEST(MapEventEffects, LootActivatesAndDeactivatesItself) {
    // The low byte of 0x0405 is the event to activate, 5, and bit 10 makes the loot deactivate
    // itself. An effect holds the event, its map, the text and a role, where 1 means activates, 2
    // deactivates and 0 the event itself.
    OneEvent loot(GameKind::W7Dos, kEventLoot, 0, 0, 0x0405, 2, 0);
    EXPECT_EQ(loot.Effects(3, 3),
              (std::vector<MapEventEffect>{{5, 3, L"Activates event [5] on This Map", 1},
                                           {2, 3, L"Deactivates itself [2] on This Map", 0}}));
    EXPECT_EQ(loot.Effects(3, 2),
              (std::vector<MapEventEffect>{{5, 3, L"Activates event [5] on Same Map {3}", 1},
                                           {2, 3, L"Deactivates itself [2] on Same Map {3}", 0}}));
    OneEvent unnamed(GameKind::W7Dos, kEventLoot, 0, 0, 0x0405, 0, 0);
    EXPECT_EQ(unnamed.Effects(3, 3).size(), 1u) << "an event without an ID has no self to deactivate";
}

TEST(MapEventEffects, EventManagerAimsAtItsTargetMap) {
    // In W7 bits 8 to 12 of 0x2709 give map 7 and bit 13 means deactivate. The effect carries the
    // target map 7, not map 3 where the manager stands.
    OneEvent w7(GameKind::W7Gold, kEventEventManager, 0, 0, 0x2709, 1, 0);
    EXPECT_EQ(w7.Effects(3, 3),
              (std::vector<MapEventEffect>{{9, 7, L"Deactivates event [9] on Map {07} 'Map7 name'", 2}}));
    EXPECT_EQ(w7.Effects(3, 7),
              (std::vector<MapEventEffect>{{9, 7, L"Deactivates event [9] on This Map", 2}}));
    OneEvent w6(GameKind::W6, kEventEventManager, 0, 0, 0x1709, 1, 0);
    EXPECT_EQ(w6.Effects(3, 3),
              (std::vector<MapEventEffect>{{9, 7, L"Deactivates event [9] on Map {07} 'Map7 name'", 2}}))
        << "W6 keeps the map in four bits and the action in bit 12";
}

TEST(MapEventEffects, RolesOfTheKinds) {
    struct Case {
        GameKind game;
        int kind;
        std::uint16_t data1, data2, param;
        std::uint8_t extra;
        std::vector<int> events, roles;
    };
    // All these events have the number 1, so a closing 1 with role 0 is the event deactivating
    // itself. Targets of 0 are left out. The layouts differ by game: a question in W6 takes its
    // events from data2 and extra, 7 and 8, while a time check in W7 takes data1 and data2, 6 and
    // 7. Bit 0x0020 of a fight deactivates it in W6 only.
    const Case cases[] = {
        {GameKind::W7Dos, kEventItemUsage, 0, 0, 0, 0, {}, {}},
        {GameKind::W7Dos, kEventItemUsage, 0, 0, 0x0408, 0, {8, 4}, {1, 2}},
        {GameKind::W7Dos, kEventItemEquipCheck, 0, 4, 0x0001, 5, {4, 5, 1}, {3, 4, 0}},
        {GameKind::W7Dos, kEventQuestionOrTimeCheck, 6, 7, 0x0800, 8, {6, 7, 1}, {5, 6, 0}},
        {GameKind::W6, kEventQuestionOrTimeCheck, 6, 7, 0x0800, 8, {7, 8, 1}, {17, 18, 0}},
        {GameKind::W7Dos, kEventNpcTheft, 6, 7, 0x0002, 0, {6, 7, 1}, {7, 8, 0}},
        {GameKind::W7Dos, kEventLockedDoor, 6, 0, 0x0001, 0, {6}, {1}},
        {GameKind::W7Dos, kEventHiddenThing, 0, 3, 0x0204, 0, {4, 3, 1}, {1, 1, 0}},
        {GameKind::W7Dos, kEventSkillTest, 2, 3, 0x0400, 0, {2, 3, 1}, {9, 10, 0}},
        {GameKind::W6, kEventCheckNpcAlive, 9, 2, 0x0002, 3, {2, 3}, {11, 12}},
        {GameKind::W7Dos, kEventCheckNpcAlive, 0, 9, 0x0002, 3, {9}, {12}},
        {GameKind::W6, kEventFight, 0, 0, 0x0020, 0, {1}, {0}},
        {GameKind::W7Dos, kEventFight, 0, 0, 0x0020, 0, {}, {}},
        {GameKind::W7Dos, kEventNoPathAnomalies, 0, 0, 0, 0x20, {1}, {0}},
        {GameKind::W7Dos, kEventActionFork, 0, 0x0A05, 0x0011, 0, {5, 10}, {14, 15}},
        {GameKind::W7Dos, kEventTeleporter, 0, 0, 0x0800, 0, {1}, {0}},
        {GameKind::W7Dos, kEventFountain, 0, 0, 0x7FFF, 0xFF, {}, {}},
    };
    for (const Case& c : cases) {
        OneEvent e(c.game, c.kind, c.data1, c.data2, c.param, 1, c.extra);
        std::vector<int> events, roles;
        // Events and roles are compared as whole lists, so their order counts too, and the event
        // itself has to come last.
        for (const MapEventEffect& effect : e.Effects(0, 0)) {
            events.push_back(effect.event);
            roles.push_back(effect.role);
        }
        EXPECT_EQ(events, c.events) << "game " << int(c.game) << " kind " << c.kind;
        EXPECT_EQ(roles, c.roles) << "game " << int(c.game) << " kind " << c.kind;
    }
    // With data1 zero the effect for a living NPC is missing, and the first entry is already the
    // one for a dead NPC.
    OneEvent alive(GameKind::W7Dos, kEventCheckNpcAlive, 0, 9, 0, 1, 3);
    EXPECT_EQ(alive.Effects(0, 0).at(0).text,
              L"Activates event [9] if NPC Dead (Deactivates if NPC Alive) on This Map");
}

TEST(MapEventEffects, ActionForkListsEveryButton) {
    // The lowest four bits of the parameter are the number of buttons, 3 here, and data1 is the
    // number of the text. The pairs 05, 12 and 00 give the events. A button without an event stays
    // in the list, unlike zero targets of the other kinds, so the list matches the buttons one to
    // one.
    OneEvent fork(GameKind::W7Dos, kEventActionFork, 500, 0, 0x2003, 1, 0);
    fork.context.AddText(500, {L"051200", L"Left", L"Middle", L"Right"});
    std::vector<MapEventEffect> effects = fork.Effects(3, 3);
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0], (MapEventEffect{5, 3, L"'Left' activates event [5]", 13}));
    EXPECT_EQ(effects[1].event, 12);
    EXPECT_EQ(effects[2], (MapEventEffect{0, 3, L"'Right' does nothing", 13}));

    // Fifteen buttons are more than a tree's fixed room ever held; every one is listed.
    OneEvent many(GameKind::W7Dos, kEventActionFork, 600, 0, 0x200F, 1, 0);
    many.context.AddText(600, {L"010203040506070809101112131415"});
    EXPECT_EQ(many.Effects(3, 3).size(), 15u);
    // Fifteen buttons need thirty digits, and this text has four. The options reader fails and its
    // error line must not appear as an effect.
    OneEvent broken(GameKind::W7Dos, kEventActionFork, 600, 0, 0x200F, 1, 0);
    broken.context.AddText(600, {L"0102"});
    EXPECT_TRUE(broken.Effects(3, 3).empty()) << "a fork whose text cannot be read lists nothing";
}

TEST(MapEventEffects, ActionForkUsesTheButtonsEventNumbers) {
    OneEvent fork(GameKind::W7Dos, kEventActionFork, 500, 0, 0x2002, 1, 0);
    // The numbers are compared pair by pair from the start, 05 and 12. A plain search for digits
    // in 0512 would also find 1 and 51, which no button activates.
    fork.context.AddText(500, {L"0512", L"A", L"B"});
    EXPECT_TRUE(fork.Uses(12));
    EXPECT_TRUE(fork.Uses(5)) << "written as 05";
    EXPECT_FALSE(fork.Uses(1)) << "the digits of 12 are no event 1";
    EXPECT_FALSE(fork.Uses(51));
    OneEvent oneButton(GameKind::W7Dos, kEventActionFork, 500, 0, 0x2001, 1, 0);
    oneButton.context.AddText(500, {L"0512", L"A", L"B"});
    EXPECT_FALSE(oneButton.Uses(12)) << "only the pairs of the buttons the fork offers";
    // A fork with a code keeps its two events in the bytes of data2, 5 in the low and 12 in the
    // high one, so it needs no text to answer.
    OneEvent code(GameKind::W7Dos, kEventActionFork, 500, 0x0C05, 0x0011, 1, 0);
    EXPECT_TRUE(code.Uses(12));
    EXPECT_TRUE(code.Uses(5));
    EXPECT_FALSE(code.Uses(1));
}

TEST(MapEventEffects, EventIdUsageOfTheKinds) {
    struct Case {
        GameKind game;
        int kind;
        std::uint16_t data1, data2, param;
        std::uint8_t extra;
        int id;
        bool uses;
    };
    // Only fields that hold an event number for that kind and game count. In 0x0409 the 4 is a
    // flag bit of the loot, not event 4. A dependent text covers a range, 0x030A being three
    // events from 10, so 12 is used and 13 is not. The extra of an incident is no event number at
    // all.
    const Case cases[] = {
        {GameKind::W7Dos, kEventLoot, 0, 0, 0x0409, 0, 9, true},
        {GameKind::W7Dos, kEventLoot, 0, 0, 0x0409, 0, 4, false},
        {GameKind::W7Dos, kEventEventManager, 0, 0, 0x0309, 0, 9, true},
        {GameKind::W7Dos, kEventEventManager, 0, 0, 0x0409, 0, 9, false}, // aimed at map 4
        {GameKind::W6, kEventQuestionOrTimeCheck, 9, 0, 0, 0, 9, false},
        {GameKind::W7Dos, kEventQuestionOrTimeCheck, 9, 0, 0, 0, 9, true},
        {GameKind::W6, kEventCheckNpcAlive, 9, 0, 0, 0, 9, false}, // W6 keeps the NPC there
        {GameKind::W7Dos, kEventCheckNpcAlive, 9, 0, 0, 0, 9, true},
        {GameKind::W7Dos, kEventDependentText, 0, 0, 0x030A, 0, 12, true},
        {GameKind::W7Dos, kEventDependentText, 0, 0, 0x030A, 0, 13, false},
        {GameKind::W7Dos, kEventIncident, 0, 0, 0, 9, 9, false},
    };
    for (const Case& c : cases) {
        OneEvent e(c.game, c.kind, c.data1, c.data2, c.param, 1, c.extra);
        EXPECT_EQ(e.Uses(c.id), c.uses) << "game " << int(c.game) << " kind " << c.kind << " id " << c.id;
    }
}

TEST(MapEventEffects, SlotsOutsideTheTableHaveNoEffects) {
    OneEvent loot(GameKind::W6, kEventLoot, 0, 0, 0x0405, 2, 0);
    // The slot is checked before the record is read: 144 is one past the W6 table, and the last
    // call below goes far beyond it. The answer is then an empty list or false.
    EXPECT_TRUE(ListMapEventEffects(loot.context, loot.b.data(), 3, 144, 3).empty());
    EXPECT_TRUE(ListMapEventEffects(loot.context, loot.b.data(), 3, -1, 3).empty());
    EXPECT_FALSE(SlotUsesEventId(loot.context, loot.b.data(), 3, 144, 5));
    EXPECT_FALSE(IsEventManagerAimedAtId(loot.b.data(), W7Layout::W6, 500, 3, 5));
}

} // namespace
