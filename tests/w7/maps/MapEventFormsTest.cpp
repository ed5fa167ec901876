// The forms of the event dialogs: what each kind reads from a slot, the rules between its controls, and
// the bytes OK writes, in both games.

#include "w7/maps/MapEventForms.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

constexpr W7Layout W6 = W7Layout::W6;
constexpr W7Layout W7 = W7Layout::W7;

// The default of 40 maps is more than the target map bits of an event manager can address in
// either game (16 in W6, 32 in W7), so that test sees the list cut off by the bit width. Tests
// that need a stored map number without an entry pass a smaller count, such as 10.
EventFormLimits Limits(W7Layout layout, int maps = 40) {
    EventFormLimits l;
    l.mapCount = maps;
    l.wallTypes = layout == W6 ? 4 : 8;
    l.lastDisplayFeature = layout == W6 ? 15 : 17;
    return l;
}

// The raw type comes from the same kind the form is built for, so slot and form agree. The numbers
// run Data1, Data2, Param, Extra, the order ExpectFields uses too.
W7MapEventRecord Slot(int kind, std::uint16_t d1, std::uint16_t d2, std::uint16_t param, std::uint8_t extra,
                      std::uint8_t id = 0) {
    W7MapEventRecord r;
    r.rawType = std::uint8_t(GetMapEventRawType(kind));
    r.data1 = d1;
    r.data2 = d2;
    r.param = param;
    r.extra = extra;
    r.eventId = id;
    return r;
}

// Write gets a copy of the stored record, so whatever a form leaves alone comes back with its old
// value. The form lives on: a test can change more controls and call this again, and the second
// result holds both rounds of edits. A refusal is recorded as a failure but does not stop the
// test, so a test that expects one calls Write itself.
W7MapEventRecord Written(const MapEventForm& form) {
    W7MapEventRecord r = form.Stored();
    EXPECT_EQ(form.Write(r), EventFormWrite::Written);
    return r;
}

// Widening to int makes a failure print numbers, since the one-byte fields would print as
// characters. The raw type and the event ID are not compared here; a test that cares about the ID
// checks it separately.
void ExpectFields(const W7MapEventRecord& r, int d1, int d2, int param, int extra, const char* what) {
    EXPECT_EQ(std::make_tuple(int(r.data1), int(r.data2), int(r.param), int(r.extra)),
              std::make_tuple(d1, d2, param, extra))
        << what;
}

// OK without edits: every field the kind does not name is cleared, everything else comes back as stored.
TEST(MapEventForms, OkWithoutEditsWritesOnlyTheNormalisations) {
    // The four ints are the expected Data1, Data2, Param and Extra, next to the record they come
    // from, so a row shows which bits get lost.
    struct Case {
        const char* what;
        W7Layout layout;
        int kind;
        W7MapEventRecord in;
        int d1, d2, param, extra;
    };
    // Inputs full of ones expose the mask a kind applies: the negative effect turns 0xFFFF into
    // 0xDFFF (0x2000 gone), the fountain into 0x7F7F (0x8080 gone). Text loses the side bits 0x30
    // only while bit 0x40 is off, so 0x32 becomes 0x02 but 0x66 stays. Odd values such as 0x1234
    // sit in fields the kind has no use for and must come back untouched.
    const Case cases[] = {
        {"teleporter to a real map shows and writes no ending sequence", W7, kEventTeleporter,
         Slot(kEventTeleporter, 2, 3, 0x0800 | 0x1C5, 4), 2, 0, 0x0800 | 0x1C5, 4},
        {"teleporter to the ending sequence keeps it", W7, kEventTeleporter,
         Slot(kEventTeleporter, 1, 3, 0, 99), 1, 3, 0, 99},
        {"teleporter mode 4 has no entry and stays", W6, kEventTeleporter,
         Slot(kEventTeleporter, 4, 0, 0x12, 1), 4, 0, 0x12, 1},
        {"text without direction awareness drops its side", W7, kEventText,
         Slot(kEventText, 6500, 77, 0x32, 9), 6500, 77, 0x02, 9},
        {"text with direction awareness keeps its side", W6, kEventText, Slot(kEventText, 6500, 0, 0x66, 0),
         6500, 0, 0x66, 0},
        {"negative effect clears bit 13", W7, kEventNegativeEffect,
         Slot(kEventNegativeEffect, 5, 14, 0xFFFF, 42), 5, 14, 0xDFFF, 42},
        {"question clears bits 12-15", W6, kEventQuestionOrTimeCheck,
         Slot(kEventQuestionOrTimeCheck, 6500, 3, 0xF905, 4), 6500, 3, 0x0905, 4},
        {"time check leaves Extra", W7, kEventQuestionOrTimeCheck,
         Slot(kEventQuestionOrTimeCheck, 3, 4, 0xFBFF, 77), 3, 4, 0x1BFF, 77},
        {"fight clears Data1 and Data2", W7, kEventFight, Slot(kEventFight, 9, 9, 0x05, 3), 0, 0, 0x05, 3},
        {"W6 wall change leaves Data2", W6, kEventWallChange,
         Slot(kEventWallChange, 0xFF, 0x1234, 0xFFFF, 0xE4), 0x0D, 0x1234, 0x17FF, 0xE4},
        {"W7 wall change leaves Extra", W7, kEventWallChange, Slot(kEventWallChange, 0, 0x7654, 0x0041, 0x55),
         0, 0x7654, 0x0041, 0x55},
        {"portcullis keeps its side in both bytes", W7, kEventManagePortcullis,
         Slot(kEventManagePortcullis, 0x0F03, 0x0202, 0x1C41, 0x03), 0x0F03, 0x0202, 0x1C41, 0x03},
        {"fountain clears bits 7 and 15", W6, kEventFountain, Slot(kEventFountain, 7, 0x26, 0xFFFF, 2), 7,
         0x26, 0x7F7F, 2},
        {"W7 no path anomalies leaves Data1", W7, kEventNoPathAnomalies,
         Slot(kEventNoPathAnomalies, 6500, 1, 0, 0xFF), 6500, 1, 0, 0x60},
        {"loot always writes its side", W7, kEventLoot, Slot(kEventLoot, 1, 2, 0x2F05, 3), 1, 2, 0x2F05, 3},
        {"no monsters zone writes nothing but its ID", W7, kEventNoMonstersZone,
         Slot(kEventNoMonstersZone, 1, 2, 3, 4), 1, 2, 3, 4},
    };
    for (const Case& c : cases) {
        MapEventForm form(c.kind, c.layout, c.in, Limits(c.layout));
        ExpectFields(Written(form), c.d1, c.d2, c.param, c.extra, c.what);
    }
}

// The bytes the dialogs write for what the user chose.
TEST(MapEventForms, WritesTheChosenValues) {
    {
        // The side boxes stay as they are between the two writes and only 1557 changes: when set,
        // each nibble of Param holds bit 0 (0x11), when clear, bit 1 (0x22). Each write has to
        // replace the old bits; adding to them would give 0x33.
        MapEventForm door(kEventLockedDoor, W7, Slot(kEventLockedDoor, 0, 0, 0x01, 6), Limits(W7));
        door.Change(1553, 1);
        door.Change(1557, 1);
        EXPECT_EQ(Written(door).param, 0x11);
        door.Change(1557, 0);
        EXPECT_EQ(Written(door).param, 0x22);
    }
    {
        // An inverter keeps two bits per side: the stored 0x03 covers one side, and the three
        // boxes checked here fill the other six bits.
        MapEventForm inverter(kEventWallInverter, W6, Slot(kEventWallInverter, 0, 0, 0x03, 0), Limits(W6));
        for (int id : {1552, 1553, 1554})
            inverter.Change(id, 1);
        EXPECT_EQ(Written(inverter).param, 0xFF);
        // A button replaces its side where the inverter adds one, so 0x0200 becomes 0x2000 and not
        // 0x2200.
        MapEventForm button(kEventSecretButton, W7, Slot(kEventSecretButton, 0, 0, 0x0200, 0), Limits(W7));
        button.Change(1553, 1);
        EXPECT_EQ(button.Value(1551), 0) << "one side only";
        EXPECT_EQ(Written(button).param, 0x2000);
    }
    {
        // Data1 holds two bytes here, the distance 3 in the low one and the value of 1565 in the
        // high one. That value and the boxes from 1570 on are two views of the same bits: 5 is 1 +
        // 4, which checks 1570 and 1572, and checking 1573 adds 8 to make 13. An edit to either
        // view must update the other.
        MapEventForm portcullis(kEventManagePortcullis, W7, Slot(kEventManagePortcullis, 3, 0, 0x41, 0),
                                Limits(W7));
        portcullis.Change(1565, 5);
        EXPECT_EQ(portcullis.Value(1570), 1);
        EXPECT_EQ(portcullis.Value(1572), 1);
        EXPECT_EQ(Written(portcullis).data1, 0x0503);
        portcullis.Change(1573, 1);
        EXPECT_EQ(portcullis.Value(1565), 13) << "a box writes the mirror back";
        // A number out of range is clamped, not refused. Written whole, 300 (0x012C) would spill
        // into the high byte and alter the sides.
        portcullis.Change(1564, 300);
        EXPECT_EQ(Written(portcullis).data1 & 0xFF, 255) << "the distance stays within its byte";
    }
    {
        // Both values share one byte, 1148 in the high nibble and 1149 in the low one, so 2 and 6
        // make 0x26.
        MapEventForm fountain(kEventFountain, W7, Slot(kEventFountain, 0, 0x11, 1, 0), Limits(W7));
        fountain.Change(1148, 2);
        fountain.Change(1149, 6);
        EXPECT_EQ(Written(fountain).data2, 0x26);
    }
    {
        // The sides are bits in the high byte of Param: 1551 (1) goes off, 1552 (2) and 1554 (8)
        // come on, which makes 0x0A. The low byte 0x01 is no part of them and must survive.
        MapEventForm mover(kEventPartyMover, W7, Slot(kEventPartyMover, 0, 3, 0x0101, 1), Limits(W7));
        mover.Change(1551, 0);
        mover.Change(1552, 1);
        mover.Change(1554, 1);
        EXPECT_EQ(Written(mover).param, 0x0A01) << "the sides of a mover are a set";
    }
}

// The action bit sits directly above the target map bits. W6 has four of those (0x0F00) and W7
// five (0x1F00), so the bit is 0x1000 in one and 0x2000 in the other, and the same edits give a
// Param of 0x5307 in W6 and 0x6307 in W7.
TEST(MapEventForms, EventManagerConditionMapAndActionBits) {
    for (W7Layout layout : {W6, W7}) {
        MapEventForm em(kEventEventManager, layout, Slot(kEventEventManager, 0, 0, 0x0100, 0),
                        Limits(layout));
        em.Change(1538, 3);
        em.Change(1562, 1);
        em.Change(1599, 7);
        em.Change(1563, 0);
        em.Change(1600, 5);
        em.Change(1601, 0);
        // With 1601 at 0, the event 5 chosen in 1600 goes into both Data1 and Data2.
        const W7MapEventRecord r = Written(em);
        const int action = layout == W6 ? 0x1000 : 0x2000;
        ExpectFields(r, 5, 5, 0x4000 | action | 0x0300 | 7, 0, "active with one event");
        // This choice also takes bit 0x4000 away, while the map, the 7 and the action bit stay: W7
        // goes from 0x6307 to 0x2307.
        em.Change(1563, 2);
        EXPECT_FALSE(em.IsEnabled(1600));
        ExpectFields(Written(em), 0, 0, action | 0x0300 | 7, 0, "nevermind drops the events");
        // The target map list holds only the maps that fit the map bits.
        const int fit = layout == W6 ? 16 : 32;
        EXPECT_EQ(em.ListValues(EventFormList::EventManagerMaps).size(), std::size_t(fit));
        // This is the first map number past the bits. In W6, map 16 would need 0x1000, which is
        // the action bit.
        EXPECT_FALSE(em.Change(1538, fit));
    }
}

// A combo whose stored value has no entry shows no selection, and OK keeps that value.
TEST(MapEventForms, MissingSelectionsKeepTheStoredValue) {
    // The combo has no entry for ID 200 and reads -1. Cut down to a byte, that -1 would be stored
    // as 255, so Write has to fall back to the stored ID. Entry 0 is a real choice and must not be
    // taken for a missing one.
    MapEventForm text(kEventText, W6, Slot(kEventText, 1, 0, 0, 0, 200), Limits(W6));
    EXPECT_EQ(text.Value(MapEventForm::kEventIdCombo), -1);
    EXPECT_EQ(Written(text).eventId, 200) << "never 255";
    EXPECT_FALSE(text.Change(MapEventForm::kEventIdCombo, 80));
    EXPECT_TRUE(text.Change(MapEventForm::kEventIdCombo, 0));
    EXPECT_EQ(Written(text).eventId, 0);

    MapEventForm check(kEventItemEquipCheck, W7, Slot(kEventItemEquipCheck, 5, 150, 0, 130), Limits(W7));
    EXPECT_EQ(check.Value(1588), -1);
    EXPECT_EQ(check.Value(1587), -1);
    ExpectFields(Written(check), 5, 150, 0, 130, "event references beyond the IDs stay");

    MapEventForm ladder(kEventLadder, W7, Slot(kEventLadder, 1, 2, 0x41, 50), Limits(W7, 10));
    EXPECT_EQ(ladder.Value(1538), -1);
    EXPECT_FALSE(ladder.IsEnabled(2809)) << "no map to go to";
    EXPECT_EQ(Written(ladder).extra, 50);

    // Map 12 fits the four map bits of W6 but not a game of 10 maps. Writing the -1 of the empty
    // combo into those bits would lose the 12.
    MapEventForm em(kEventEventManager, W6, Slot(kEventEventManager, 0, 0, 0x0C00 | 9, 0), Limits(W6, 10));
    EXPECT_EQ(em.Value(1538), -1);
    EXPECT_EQ(Written(em).param, 0x0C09) << "target map 12 of a 10-map game kept";
}

TEST(MapEventForms, RecordRowsRefuseIndexesTheirFieldCannotHold) {
    // A record index is refused where a plain number is clamped: 256 cut down to a byte would be 0
    // and silently name another record.
    MapEventForm loot(kEventLoot, W7, Slot(kEventLoot, 0, 0, 0, 3), Limits(W7));
    EXPECT_FALSE(loot.Change(1561, 256));
    EXPECT_TRUE(loot.Change(1561, 255));
    // An NPC index of 300 is fine in W6, where it lives in the 16-bit Data1. W7 keeps it in the
    // one-byte Extra, so the same index is refused there.
    MapEventForm w6(kEventCheckNpcAlive, W6, Slot(kEventCheckNpcAlive, 300, 1, 0, 2), Limits(W6));
    EXPECT_EQ(w6.Value(1866), 300);
    MapEventForm w7(kEventCheckNpcAlive, W7, Slot(kEventCheckNpcAlive, 1, 2, 0, 9), Limits(W7));
    EXPECT_FALSE(w7.Change(1866, 300));
    // The same choices land in other fields per game.
    for (MapEventForm* form : {&w6, &w7}) {
        // Three different values are chosen so that two swapped fields would show up below.
        form->Change(1866, 12);
        form->Change(1588, 4);
        form->Change(1587, 6);
    }
    ExpectFields(Written(w6), 12, 4, 0, 6, "W6 NPC in Data1");
    ExpectFields(Written(w7), 4, 6, 0, 12, "W7 NPC in Extra");
}

TEST(MapEventForms, SidesNeededAndSidesByKind) {
    // Kinds that need a side write nothing without one.
    for (int kind : {kEventPartyMover, kEventLockedDoor, kEventWallInverter, kEventSecretButton}) {
        // The record starts with a side in the bits its kind uses, so the refusal comes from the
        // boxes cleared below and not from an empty slot.
        const W7MapEventRecord in = Slot(kind, 1, 2, kind == kEventSecretButton ? 0x0200 : 0x0101, 3);
        MapEventForm form(kind, W7, in, Limits(W7));
        for (int id = 1551; id <= 1554; ++id)
            form.Change(id, 0);
        // Write is called directly because Written would fail on the refusal. Nothing may reach
        // the record before the refusal, or the slot would be left half written.
        W7MapEventRecord out = in;
        EXPECT_EQ(form.Write(out), EventFormWrite::NeedsDirection) << kind;
        ExpectFields(out, in.data1, in.data2, in.param, in.extra, "unchanged");
    }
    // Direction awareness without a side reads as north.
    MapEventForm text(kEventText, W7, Slot(kEventText, 0, 0, 0, 0), Limits(W7));
    EXPECT_EQ(text.Value(1551) + text.Value(1552) + text.Value(1553) + text.Value(1554), 0);
    text.Change(1580, 1);
    EXPECT_EQ(Written(text).param, 0x40);
    // The single-side boxes are exclusive, the checked one can be unchecked.
    MapEventForm feature(kEventDisplayFeatureChange, W6, Slot(kEventDisplayFeatureChange, 0, 0, 0, 2),
                         Limits(W6));
    EXPECT_EQ(feature.Value(1553), 1);
    feature.Change(1554, 1);
    EXPECT_EQ(feature.Value(1553), 0);
    feature.Change(1554, 0);
    EXPECT_EQ(Written(feature).extra, 0);
}

// With two events the first is in Data2 and the second in the low byte of Param; a single event
// sits in that low byte with Data2 at 0. Data2 5 and Param 0x0207 therefore read as 5 and 7, and
// dropping the second moves the 5 down to make 0x0205. Bit 0x0200 does not mark the second event,
// as it stays in both cases.
TEST(MapEventForms, HiddenThingSecondEvent) {
    MapEventForm two(kEventHiddenThing, W7, Slot(kEventHiddenThing, 6500, 5, 0x0207, 0x04), Limits(W7));
    EXPECT_EQ(std::make_tuple(two.Value(1595), two.Value(1546), two.Value(1547)), std::make_tuple(1, 5, 7));
    ExpectFields(Written(two), 6500, 5, 0x0207, 0x04, "two events unchanged");
    two.Change(1547, 0);
    ExpectFields(Written(two), 6500, 0, 0x0205, 0x04, "second event <none>: one event");
    MapEventForm one(kEventHiddenThing, W6, Slot(kEventHiddenThing, 1, 0, 0x0009, 0), Limits(W6));
    EXPECT_FALSE(one.IsEnabled(1547));
    // The move goes the other way here: event 9 leaves the low byte of Param for Data2 before 3
    // takes its place.
    one.Change(1595, 1);
    one.Change(1547, 3);
    ExpectFields(Written(one), 1, 9, 0x0003, 0, "box checked with a second event");
}

TEST(MapEventForms, FightSkillTestAndTeleporterRules) {
    // Extra serves both choices: a monster set while Param bit 0x01 is on, a single monster while
    // it is off. The set combo shows 0 for the stored 20, yet the 20 is not lost, so switching to
    // 1541 finds it as a monster.
    MapEventForm fight(kEventFight, W7, Slot(kEventFight, 0, 0, 0x01, 20), Limits(W7));
    EXPECT_EQ(fight.Value(1148), 0) << "set 20 does not exist";
    EXPECT_TRUE(fight.IsEnabled(1148));
    fight.Change(1541, 1);
    EXPECT_EQ(fight.Value(1540), 0);
    EXPECT_EQ(fight.Value(1147), 20);
    EXPECT_FALSE(fight.IsEnabled(1148));
    ExpectFields(Written(fight), 0, 0, 0, 20, "specific monster 20");

    MapEventForm skill(kEventSkillTest, W7, Slot(kEventSkillTest, 1, 2, 0x3005, 0), Limits(W7));
    EXPECT_EQ(skill.Value(1612), 6);
    EXPECT_FALSE(skill.IsEnabled(1148));
    // The number box 1148 is disabled until the static number is chosen, so 1612 has to change
    // first.
    skill.Change(1612, MapEventForm::kSkillTestStaticNumber);
    skill.Change(1148, 0);
    const W7MapEventRecord r = Written(skill);
    ExpectFields(r, 1, 2, 0x0005, 0, "static number 0");
    // A static number of 0 stores the same bytes as the first attribute, so the choice cannot
    // survive reopening the form.
    EXPECT_EQ(MapEventForm(kEventSkillTest, W7, r, Limits(W7)).Value(1612), 0)
        << "opens as the first attribute";
    MapEventForm w6skill(kEventSkillTest, W6, Slot(kEventSkillTest, 0, 0, 0, 255), Limits(W6));
    EXPECT_EQ(w6skill.Value(1612), -1) << "W6 has no skill entries";
    EXPECT_EQ(Written(w6skill).extra, 255);

    MapEventForm teleporter(kEventTeleporter, W7, Slot(kEventTeleporter, 0, 4, 0, 99), Limits(W7, 12));
    EXPECT_TRUE(teleporter.IsEnabled(1549));
    EXPECT_FALSE(teleporter.IsEnabled(2809)) << "no destination to go to";
    // Extra 99 stands for the ending sequence here, and Data2 4 picks which one. Once a real map
    // is chosen that pick means nothing and must be dropped, which is why Data2 ends up as 0.
    teleporter.Change(1538, 5);
    EXPECT_EQ(teleporter.Value(1549), 0);
    EXPECT_FALSE(teleporter.IsEnabled(1549));
    teleporter.Change(1546, 6);
    ExpectFields(Written(teleporter), 6, 0, 0, 5, "pit fall to map 5");
    // The mode combo goes by the value of its entries: 6 was accepted, 3 has no entry and is
    // refused.
    EXPECT_FALSE(teleporter.Change(1546, 3));
}

TEST(MapEventForms, NumbersStayInTheirRanges) {
    // Param 0x0400 holds an amount of 4. The step may not exceed the amount, so 9 is cut to 4, and
    // lowering the amount to 3 pulls the step down with it. The amount itself stops at 2, however
    // often it is stepped down.
    MapEventForm edt(kEventDependentText, W7, Slot(kEventDependentText, 100, 0, 0x0400, 10), Limits(W7));
    edt.Step(2202, false);
    edt.Step(2202, false);
    EXPECT_EQ(edt.Value(2202), 2) << "the step spin runs the other way";
    edt.Change(2202, 9);
    EXPECT_EQ(edt.Value(2202), 4) << "never past the amount";
    edt.Change(2198, 3);
    EXPECT_EQ(edt.Value(2202), 3);
    for (int i = 0; i < 20; ++i)
        edt.Step(2198, false);
    EXPECT_EQ(edt.Value(2198), 2);
    MapEventForm fork(kEventActionFork, W6, Slot(kEventActionFork, 0, 0, 0x0099, 0), Limits(W6));
    // The digit is already 9 and stays there instead of wrapping or carrying into the next nibble,
    // which keeps the 0x99 whole in the 0x2099 written at the end.
    fork.Step(1616, true);
    EXPECT_EQ(fork.Value(1616), 9);
    EXPECT_EQ(fork.Value(1621), 1);
    EXPECT_TRUE(fork.IsEnabled(1588)) << "code input";
    fork.Change(1614, 1);
    EXPECT_EQ(fork.Value(1615), 0);
    EXPECT_FALSE(fork.IsEnabled(1588));
    EXPECT_EQ(Written(fork).param, 0x2099);
}

// The range starts where the block ends, the second argument plus the third, and ends 256 past the
// first argument. So 900 + 120 gives 1020 to 1256, while 700 + 600 = 1300 lies beyond 1256 and
// leaves nothing to pick.
TEST(MapEventForms, OffsetPickRangeStaysWithinOneByte) {
    int from = 0, to = 0;
    EXPECT_FALSE(GetOffsetPickRange(0, 0, 0, from, to));
    EXPECT_TRUE(GetOffsetPickRange(1000, 1000, 3, from, to));
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(1003, 1256));
    EXPECT_TRUE(GetOffsetPickRange(1000, 900, 120, from, to)) << "a long block";
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(1020, 1256));
    EXPECT_FALSE(GetOffsetPickRange(1000, 700, 600, from, to)) << "nothing after the block within reach";
}

TEST(MapEventForms, MonsterSetSharesAndStepCaptions) {
    // Set 5 fills 8 of the 12 entries (66.67 percent) and set 9 the other 4. The larger share
    // comes first although 9 opens the table.
    const std::uint8_t mixed[12] = {9, 5, 5, 9, 5, 5, 9, 5, 5, 9, 5, 5};
    const auto shares = GetMonsterSetShares(mixed);
    // This has to stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].first, 5);
    EXPECT_NEAR(shares[0].second, 66.67, 0.01);
    EXPECT_NEAR(shares[1].second, 33.33, 0.01);
    // Twelve equal shares keep the order of the table, so a tie must not be settled by the set
    // number.
    const std::uint8_t distinct[12] = {4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6, 5};
    const auto each = GetMonsterSetShares(distinct);
    ASSERT_EQ(each.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(each[i].first, distinct[i]);
    using Caption = std::pair<unsigned, std::vector<int>>;
    // The numbers passed along differ by step: none for the first and last step, only the amount
    // for step 1, and step plus amount in between.
    EXPECT_EQ(GetDependentTextStepCaption(0, 4), Caption(920, {}));
    EXPECT_EQ(GetDependentTextStepCaption(1, 4), Caption(923, {4}));
    EXPECT_EQ(GetDependentTextStepCaption(2, 4), Caption(922, {2, 4}));
    EXPECT_EQ(GetDependentTextStepCaption(4, 4), Caption(921, {}));
}

TEST(MapEventForms, ApplyStoresOnlyChangedFields) {
    W7Map map(W7);
    std::vector<std::uint8_t> a(std::size_t(map.Dims().partASize)), b(std::size_t(map.Dims().partBSize));
    // The quadrant bytes follow the slots in part B at 12 bytes per slot, so quadrant q is at
    // slots * 12 + q.
    for (int q = 0; q < map.Dims().quadrants; ++q)
        b[std::size_t(map.Dims().slots * 12 + q)] = 255;
    map.Load(a.data(), b.data(), 0, false);
    const int slot = map.AddEvent({1, 2, 3}, kEventTeleporter);
    // Clearing the flag and bringing the links up to date gives a clean start, so the checks below
    // measure ApplyMapEventRecord and not the setup.
    map.SetModified(false);
    map.RecomputeLinks();
    EXPECT_FALSE(ApplyMapEventRecord(map, slot, map.Slots().Read(slot)));
    EXPECT_FALSE(map.IsModified());
    W7MapEventRecord r = map.Slots().Read(slot);
    // Extra is the destination map, so this one byte has to mark both the map as modified and its
    // links as out of date.
    r.extra = 3;
    EXPECT_TRUE(ApplyMapEventRecord(map, slot, r));
    EXPECT_TRUE(map.IsModified());
    EXPECT_TRUE(map.AreLinksDirty()) << "a teleporter's map moves its link";
}

} // namespace
