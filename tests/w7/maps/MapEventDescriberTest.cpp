// Lines of map events in both games, the naming helpers and the Action Fork readers.

#include "w7/maps/MapEventDescriber.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/w7/maps/DescriberTestContext.h"

#include <gtest/gtest.h>

namespace {

using fixtures::FixtureEvent;

// The same map number serves for loading the event and, by default, for viewing it. Expected lines
// therefore say This Map when an event's target is map 4.
constexpr int kMap = 4;
const W7MapCellPos kCell{1, 2, 3};

// The raw fields of one event and the line expected for it. Tests that bring their own expectation
// leave both texts null and use only the fields.
struct EventCase {
    int kind;
    std::uint16_t data1, data2, param;
    std::uint8_t eventId, extra;
    const wchar_t* w6;
    const wchar_t* w7; // null: as in W6
};

// One event on cell (1, 2, 3) of map 4, described from its own map and cell.
class DescribeEvent {
public:
    explicit DescribeEvent(GameKind game) : context(game), map(context.Layout()) {}

    // Loads a new map with this one event, which replaces the map of the previous call, so changes
    // to walls have to come after it. The fixture fills the event table from its end, hence the
    // last slot. A failed load leaves only this method, and the test that called it goes on.
    void Place(const EventCase& c) {
        bool w6 = context.IsW6();
        FixtureEvent event{kCell.quadrant, kCell.x,   kCell.y, GetMapEventRawType(c.kind), c.data1, c.data2,
                           c.param,        c.eventId, c.extra};
        std::vector<std::uint8_t> a = fixtures::BuildMapPartA(w6, {});
        std::vector<std::uint8_t> b = fixtures::BuildMapPartB(w6, {event});
        std::wstring error;
        ASSERT_TRUE(map.Load(a.data(), b.data(), kMap, false, &error)) << error;
        slot = map.Dims().slots - 1;
    }
    // The map the event stands on is fixed, while the map and cell it is viewed from can be
    // changed. Passing -1 for both means no viewing place, and targets are then written out in
    // full.
    std::wstring Line(bool activations = true, int currentMap = kMap, W7MapCellPos cell = kCell) const {
        return DescribeMapEvent(context, map.PartA(), map.PartB(), kMap, slot, currentMap, cell, activations);
    }

    // It must be declared before the map: members are initialised in this order, and the map's
    // constructor asks the context for the layout.
    DescriberTestContext context;
    W7Map map;
    int slot = 0;
};

void AddForkTexts(DescriberTestContext& context) {
    // Text for a fork with options: the first string holds two digits of event number for each
    // button, 07 and 00 here, and the button names follow. The spaces around Left must be trimmed.
    context.AddText(300, {L"0700", L"  Left ", L"Right"});
    // Text for a fork with a code: a caption, the digits of the code, then the button names. Each
    // digit is a button counted from 0, so 2110 means Blue, Green, Green, Red.
    context.AddText(400, {L"Door", L"2110", L"Red", L"Green", L"Blue"});
}

// The same bits can read differently in the two games. In 0x950C the low byte is event 12; W6
// takes the map from bits 8 to 11, 5, and its set bit 12 means deactivate, while W7 takes bits 8
// to 12, 21, and finds bit 13 clear, so it activates. New walls come from extra in W6, two bits a
// side, 0xE4 giving 0, 1, 2, 3, and from data2 in W7, four bits a side, 0x7421 giving 1, 2, 4, 7.
// A time check packs two hours of five bits: 0x0A29 holds 9 and 17.
const EventCase kCases[] = {
    {kEventTeleporter, 1, 0, 0x08A3, 3, 7,
     L"[3] Teleporter (With Delay) leads to Quadrant 2 (3, 4) on Map {07} 'Map7 name', Deactivate Flag",
     nullptr},
    {kEventTeleporter, 0, 2, 0x0800, 4, 99, L"[4] Initiates ending sequence 'Sequence 2 (Umpani)'", nullptr},
    {kEventPartyMover, 0, 3, 0x2701, 0, 1,
     L"[0] Can move party NORTH, EAST, SOUTH for 1 cells, Movement delay is 3, ?Flag2", nullptr},
    {kEventLoot, 10, 11, 0x6505, 2, 9,
     L"[2] Loot 'Loot9',  in the chest, Deactivate Flag, Accessible facing SOUTH, Activates event [5], "
     L"Preamble Text: 'Text10', Activation Text: 'Text11'",
     nullptr},
    {kEventFight, 0, 0, 0x0028, 1, 5, L"[1] Fight with Random Monster from monster set N 5, Deactivate Flag",
     L"[1] Fight with Specific Monster 'Monster5'"},
    {kEventLadder, 1, 1, 17, 1, 4,
     L"[1] Ladder climbable at WEST-EAST. Leads UP to Quadrant 0 (1, 2) on This Map", nullptr},
    {kEventIncident, 0, 0, 0x000D, 1, 6, L"[1] Incident 'Incident6' to EAST, Skip Encounter Music", nullptr},
    {kEventItemEquipCheck, 12, 5, 0x0007, 1, 6,
     L"[1] Check for 'Item12' presence in inventory, Activates event [5] on success, Activates event [6] on "
     L"failure, Deactivate Flag, ?Flag2",
     nullptr},
    {kEventNegativeEffect, 20, 13, 0x4324, 1, 9,
     L"[1] Negative Effect Effect14, Power 2, Delivers damage 2d4, Resist with '', Sound=9, Deactivate Flag, "
     L"Text: 'Text20'",
     L"[1] Negative Effect Effect14, Power 2, Delivers damage 2d4, Resist with 'Skill11', Sound=9, "
     L"Deactivate Flag, Text: 'Text20'"},
    {kEventWallChange, 9, 0x7421, 0x105A, 1, 0xE4,
     L"[1] Change walls on This Cell, New walls: 'No Wall' to North, 'Passage' to East, 'Solid Wall' to "
     L"South, 'Door' to West, Deactivate Flag, ?Flag1, ?Flag3",
     L"[1] Change walls on This Cell, New walls: 'Passage (dungeon/city)' to North, 'Solid Wall "
     L"(dung/city/cave)' to East, 'Forest' to South, 'Window (city)' to West, Deactivate Flag, ?Flag1, "
     L"?Flag3"},
    {kEventEventManager, 5, 5, 0x950C, 1, 9,
     L"[1] Deactivates event [12] on Map {05} 'Map5 name' when event [5] is Inactive, ?Flag4, ?Flag6",
     L"[1] Activates event [12] on Map {21} 'Map21 name' when event [5] is Inactive, ?Flag4, ?Flag6"},
    {kEventActionFork, 300, 0, 0x2112, 1, 2,
     L"[1] Party Options, Buttons: 2, Clicks: 1, Preamble Text: 'Text302', Last Button Abort Flag, ?Flag1",
     nullptr},
    {kEventActionFork, 400, 0x0201, 0x4243, 1, 0,
     L"[1] Code Input 'Door', Buttons: 3, Clicks: 4, Correct Sequence: Blue, Green, Green, Red, Preamble "
     L"Text: 'Text400', Remove Pressed Button Flag",
     nullptr},
    {kEventActionFork, 400, 0, 0x0033, 1, 0, L"[1] Invalid Code Input Event", nullptr},
    {kEventQuestionOrTimeCheck, 30, 4, 0x0A29, 1, 5,
     L"[1] Question Asked: Text30, Activates event [4] on correct answer, Activates event [5] on wrong "
     L"answer, Deactivate Flag",
     L"[1] Time Check for current time being between 09:00 till 17:00, Activates event [30] on success, "
     L"Activates event [4] on failure, Deactivate Flag"},
    {kEventNpcTheft, 7, 8, 0x0002, 1, 5,
     L"[1] NPC Theft Check, NPCs activate event [8], Party activates event [7] Related to 'Item405', "
     L"Deactivate Flag",
     nullptr},
    {kEventText, 50, 0, 0x0076, 1, 0, L"[1] Text 'Text50', Auto-Vanish, Deactivate Flag, Visible facing WEST",
     nullptr},
    {kEventNoMonstersZone, 0, 0, 0, 0, 0, L"[0] No Monsters Zone", nullptr},
    {kEventItemUsage, 14, 5, 0x0309, 1, 2,
     L"[1] Usage of Item14 facing NORTH, SOUTH, Sound=2, Activates event [9], Deactivates event [3]",
     nullptr},
    {kEventManagePortcullis, 0x0A01, 0x0101, 0x1C5A, 1, 1,
     L"[1] Closes Portcullis to EAST on This Cell, Plays Sound, Plays 'Chains' Sound, Animate Opening, "
     L"?Flag1, ?Flag8, ?Flag10",
     nullptr},
    {kEventDisplayFeatureChange, 12, 3, 0x045A, 1, 2,
     L"[1] Changes Display Feature to 'Niche with Bones' facing SOUTH on This Cell, Sound=3, Message Flag",
     L"[1] Changes Display Feature to 'Statue' facing SOUTH on This Cell, Sound=3, Message Flag"},
    {kEventFountain, 0, 0x36, 0x4109, 1, 1,
     L"[1] Fountain on EAST wall, Power 3d6+3 (6 to 21), Benefit: +HP -Cond2 , Harm: -HP +Cond0 ", nullptr},
    {kEventNoPathAnomalies, 0, 0, 0, 1, 0x60, L"[1] No Path Anomalies at this cell, Deactivate Flag, ?Flag1",
     nullptr},
    {kEventSecretButton, 0, 0, 0x0800, 1, 0, L"[1] Secret Button (opens passage) on EAST wall", nullptr},
    {kEventSecretButton, 0, 0, 0x0300, 1, 0, L"[1] Secret Button (opens passage) on ANY wall", nullptr},
    {kEventLockedDoor, 6, 33, 0x0009, 1, 15,
     L"[1] Locked Doors to NORTH, EAST; openable by lockpicking (15) or by Item33, Activates event [6]",
     nullptr},
    {kEventLockedDoor, 0, 0, 0x0002, 1, 15, L"[1] Locked Door to NORTH", nullptr},
    {kEventWallInverter, 0, 0, 0x00C3, 1, 0,
     L"[1] Wall Inverter: Invisible wall blocks NORTH, Invisible wall blocks WEST", nullptr},
    {kEventHiddenThing, 60, 10, 0x5A09, 1, 4,
     L"[1] Hidden Thing to EAST, Activates event [9], Activates event [10], Text: 'Text60', Deactivate Flag, "
     L"Special Flag, Truly Hidden Flag",
     nullptr},
    {kEventSkillTest, 1, 2, 0x1D32, 1, 255,
     L"[1] Testing Skill11, Test Range [1, 50], Activates event [1] on success, Activates event [2] on "
     L"failure, Deactivate Flag, ?Flag1",
     nullptr},
    {kEventSkillTest, 0, 0, 0x1832, 1, 0, L"[1] Testing Attr3, Test Range [1, 50]", nullptr},
    {kEventSkillTest, 0, 0, 0x0010, 1, 254, L"[1] Testing Skill17, Test Range [1, 16]",
     L"[1] Testing Skill18, Test Range [1, 16]"},
    {kEventSkillTest, 0, 0, 0x0010, 1, 7, L"[1] Testing <Static Number> 7, Test Range [1, 16]", nullptr},
    {kEventCheckNpcAlive, 3, 4, 0x0006, 1, 5,
     L"[1] Check if NPC 'Incident3' is Alive, Activates event [4] if alive, Activates event [5] if dead, "
     L"Deactivate Flag, ?Flag2",
     L"[1] Check if NPC 'Incident5' is Alive, Activates event [3] if alive, Activates event [4] if dead, "
     L"Deactivate Flag, ?Flag2"},
    {kEventDependentText, 0, 0, 0x830A, 0, 2,
     L"[0] Event Dependent Text depends on events 10-12, uses 4 Texts with interval 2, starting from "
     L"'<none>', ?Flag2",
     nullptr},
};

TEST(MapEventDescriber, EveryKindInBothGames) {
    for (GameKind game : {GameKind::W6, GameKind::W7Dos}) {
        DescribeEvent d(game);
        // The texts are added once for each game, because the context outlives the maps that Place
        // puts in.
        AddForkTexts(d.context);
        for (const EventCase& c : kCases) {
            d.Place(c);
            // The condition groups as (W6 or no W7 text), then the choice, so a null W7 text falls
            // back to the shared line.
            const wchar_t* expected = game == GameKind::W6 || !c.w7 ? c.w6 : c.w7;
            EXPECT_EQ(d.Line(), expected) << "game " << int(game) << " kind " << c.kind;
        }
    }
}

TEST(MapEventDescriber, ActivationsOffLeaveOutTheActivatedEventsOnly) {
    struct Case {
        EventCase event;
        const wchar_t* off;
    };
    // Switched off are the parts naming events that are activated on success, failure or use. What
    // the event does to itself, as Deactivate Flag, and the events a dependent text relies on stay
    // in the line.
    const Case cases[] = {
        {{kEventItemEquipCheck, 12, 5, 0x0001, 1, 6, nullptr, nullptr},
         L"[1] Check for 'Item12' equipped, Deactivate Flag"},
        {{kEventEventManager, 0, 0, 0x040C, 1, 0, nullptr, nullptr}, L"[1] Activates event [12] on This Map"},
        {{kEventDependentText, 0, 0, 0x030A, 0, 2, nullptr, nullptr},
         L"[0] Event Dependent Text depends on events 10-12, uses 4 Texts with interval 2, starting from "
         L"'<none>'"},
        {{kEventNpcTheft, 7, 8, 0, 1, 5, nullptr, nullptr}, L"[1] NPC Theft Check Related to 'Item405'"},
        {{kEventLockedDoor, 6, 0, 0x0002, 1, 0, nullptr, nullptr}, L"[1] Locked Door to NORTH"},
    };
    DescribeEvent d(GameKind::W7Dos);
    for (const Case& c : cases) {
        d.Place(c.event);
        EXPECT_EQ(d.Line(false), c.off);
    }
    // The event an Event Manager switches is its whole content, so hiding it would leave nothing
    // to read.
    d.Place(cases[1].event);
    EXPECT_EQ(d.Line(true), cases[1].off) << "an Event Manager reads the same either way";
}

TEST(MapEventDescriber, PlacesReadByTheViewingContext) {
    DescribeEvent d(GameKind::W7Dos);
    // A cell code is quadrant * 64 + y * 8 + x, so quadrant 1 (2, 3) is 64 + 24 + 2 = 90, or 0x5A.
    // The teleporter keeps the target map beside it in extra.
    const std::uint16_t here = std::uint16_t(GetMapCellCode(kCell));
    d.Place({kEventTeleporter, 0, 0, here, 0, kMap, nullptr, nullptr});
    EXPECT_EQ(d.Line(), L"[0] Teleporter (Default) leads to This Cell on This Map");
    // Without a viewing map and cell neither the cell nor the map can be shortened to This, even
    // though the target is the event's own place.
    EXPECT_EQ(d.Line(false, -1, {-1, 0, 0}),
              L"[0] Teleporter (Default) leads to Quadrant 1 (2, 3) on Map {04} 'Map4 name'");
    d.Place({kEventTeleporter, 4, 0, here, 0, kMap, nullptr, nullptr});
    EXPECT_EQ(d.Line(), L"[0] Teleporter () leads to This Cell on This Map")
        << "empty mode keeps its brackets";
    d.Place({kEventTeleporter, 0, 0, here, 0, 5, nullptr, nullptr});
    EXPECT_EQ(d.Line(), L"[0] Teleporter (Default) leads to Quadrant 1 (2, 3) on Map {05} 'Map5 name'")
        << "the same cell of another map is no 'This Cell'";

    // The table above has a mover that moves the party; with these fields it turns it, and the
    // line then gives no number of cells.
    d.Place({kEventPartyMover, 0, 3, 0x0101, 0, 0, nullptr, nullptr});
    EXPECT_EQ(d.Line(), L"[0] Can turn party NORTH, Movement delay is 3");
    // Map 0 is a real target and is named, since the event is viewed from map 4. With both data
    // fields zero there is no condition, and the part starting with "when" is left out.
    d.Place({kEventEventManager, 0, 0, 0x0000, 0, 0, nullptr, nullptr});
    EXPECT_EQ(d.Line(), L"[0] Activates event [0] on Map {00} 'Map0 name'");
    // Bits 8 to 12 of 0x440C give map 4, the viewed one. Two different event numbers are joined in
    // the plural, whereas the table's case with 5 twice names a single event. Bit 14 asks for
    // Active, and without it the line says Inactive.
    d.Place({kEventEventManager, 3, 4, 0x440C, 0, 0, nullptr, nullptr});
    EXPECT_EQ(d.Line(), L"[0] Activates event [12] on This Map when events [3] and [4] are Active");
}

TEST(MapEventDescriber, WallInverterNamesOpenAndBlockingWalls) {
    DescribeEvent d(GameKind::W7Dos);
    // Each side has two bits of the low byte, north lowest, and the inverter counts a side only
    // when both are set. 0xCF is 11 00 11 11 from west to north, so south is left out.
    d.Place({kEventWallInverter, 0, 0, 0x00CF, 1, 0, nullptr, nullptr});
    // The walls are set after Place, which loads a fresh map. The wall on the cell decides the
    // wording: a solid one becomes an illusion, and one that looks open becomes an invisible
    // barrier. West keeps the fixture's wall and reads as blocking.
    d.map.SetCellWallCode(kCell, 2, true);  // north: solid wall
    d.map.SetCellWallCode(kCell, 6, false); // east: window, an open picture
    EXPECT_EQ(d.Line(), L"[1] Wall Inverter: Illusion wall to NORTH, Invisible wall blocks EAST, "
                        L"Invisible wall blocks WEST");
}

TEST(MapEventDescriber, SlotsOutsideTheTableGiveNoLine) {
    DescribeEvent d(GameKind::W6);
    d.Place({kEventText, 50, 0, 0, 1, 0, nullptr, nullptr});
    // W6 has 144 slots, so 143 is the last valid one and holds the event placed above. Both
    // numbers just outside the table give an empty line instead of a read past it.
    EXPECT_EQ(DescribeMapEvent(d.context, d.map.PartA(), d.map.PartB(), kMap, 144, kMap, kCell, true), L"");
    EXPECT_EQ(DescribeMapEvent(d.context, d.map.PartA(), d.map.PartB(), kMap, -1, kMap, kCell, true), L"");
    // This form takes the map number from the map itself, which was loaded as map 4.
    EXPECT_EQ(DescribeMapEventOfMap(d.context, d.map, d.slot, true), L"[1] Text 'Text50'");
    // The line still starts with the event number in brackets, and the space after it stays
    // although no text follows.
    EXPECT_EQ(DescribeMapEvent(d.context, d.map.PartA(), d.map.PartB(), kMap, 0, kMap, kCell, true), L"[0] ")
        << "a free slot is of the unknown kind";
}

TEST(MapEventDescriber, NamingHelpers) {
    DescriberTestContext w6(GameKind::W6);
    DescriberTestContext w7(GameKind::W7Gold);
    // Bits 1, 2, 4 and 8 stand for north, east, south and west, and an empty mask reads as ANY.
    EXPECT_EQ(FormatDirectionList(0), L"ANY");
    // Set to true beforehand so that the call for a single direction has to clear it. The plural
    // decides between Door and Doors in the lines above.
    bool plural = true;
    EXPECT_EQ(FormatDirectionList(8, &plural), L"WEST");
    EXPECT_FALSE(plural);
    EXPECT_EQ(FormatDirectionList(0xF, &plural), L"NORTH, EAST, SOUTH, WEST");
    EXPECT_TRUE(plural);
    EXPECT_EQ(GetDirectionName(5), L"");
    // A single direction is a number and not a mask. 5 is out of range and gives an empty name,
    // yet 256, whose low byte is zero, still reads as NORTH.
    EXPECT_EQ(GetDirectionName(256), L"NORTH");
    EXPECT_EQ(GetWallTypeName(W7Layout::W6, 3), L"Door");
    // W6 has wall types 0 to 3 only, while the same number 4 is a forest in W7.
    EXPECT_EQ(GetWallTypeName(W7Layout::W6, 4), L"");
    EXPECT_EQ(GetWallTypeName(W7Layout::W7, 4), L"Forest");
    EXPECT_EQ(GetEndingSequenceName(0), L"<none>");
    EXPECT_EQ(GetEndingSequenceName(5), L"Sequence 5 (Empty)");
    EXPECT_EQ(GetEndingSequenceName(6), L"");
    // For feature 12 the last argument chooses between names in W7 only: 24 gives the statue and
    // 25 the eggs, where W6 gives the same niche for it. Feature 0 is none whatever the last
    // argument is.
    EXPECT_EQ(GetDisplayFeatureName(W7Layout::W7, 12, 25), L"Eggs");
    EXPECT_EQ(GetDisplayFeatureName(W7Layout::W6, 12, 25), L"Niche with Bones");
    EXPECT_EQ(GetDisplayFeatureName(W7Layout::W7, 12, 24), L"Statue");
    EXPECT_EQ(GetDisplayFeatureName(W7Layout::W7, 0, 24), L"<none>");
    EXPECT_EQ(GetDisplayFeatureName(W7Layout::W7, 17, 0), L"Pits Up and Down");
    EXPECT_EQ(GetMapKindName(W7Layout::W7, 3), L"Fountain (display)");
    EXPECT_EQ(GetMapKindName(W7Layout::W7, 24), L"Loot");
    EXPECT_EQ(GetMapKindName(W7Layout::W6, 33), L"Question");
    EXPECT_EQ(GetPartyMoverActionName(2), L"move");
    // The arguments are the map, the map being viewed and whether to use the short form. An equal
    // map reads as This Map, the short form drops the name, and -1 matches no map, so the name is
    // written out.
    EXPECT_EQ(FormatMapName(w7, 3, 3, false), L"This Map");
    EXPECT_EQ(FormatMapName(w7, 3, 2, true), L"Map {03}");
    EXPECT_EQ(FormatMapName(w7, 3, -1, false), L"Map {03} 'Map3 name'");
    EXPECT_EQ(FormatCellPosition(1, 2, 3, kCell, true, true), L"This Cell");
    // The cell is the same as the viewed one, but the false says that it lies on another map, so
    // its position is given.
    EXPECT_EQ(FormatCellPosition(1, 2, 3, kCell, false, true), L"Q1 (2, 3)");
    // Only the low ten bits count: 0xFC5A & 0x3FF = 0x5A = 90, which is quadrant 1 (2, 3).
    EXPECT_EQ(FormatCellCode(0xFC5A, kCell, true, false), L"This Cell")
        << "flags above bit 9 are no part of the cell";

    struct EffectCase {
        int effect;
        const wchar_t* name;
    };
    // The names are looked up through a table and not by a fixed offset: 3 gives Effect14, but 4
    // gives Effect10 and 6 Effect0. Numbers 0 to 15 are valid and others give an empty name. The
    // first entry spells out its type so that the type of the list can be deduced.
    for (EffectCase c : {EffectCase{0, L"<none>"},
                         {1, L"Effect12"},
                         {3, L"Effect14"},
                         {4, L"Effect10"},
                         {5, L"Effect16"},
                         {6, L"Effect0"},
                         {15, L"Effect9"},
                         {16, L""},
                         {-1, L""}})
        EXPECT_EQ(GetNegativeEffectName(w6, c.effect), c.name) << c.effect;
}

TEST(MapEventDescriber, RawSevenSides) {
    // Four kinds share raw type 7, and the bits of the parameter tell them apart. Each byte of it
    // holds two bits a side, north lowest: the high byte for secret buttons, the low byte for
    // locked doors and inverters.
    std::vector<std::uint8_t> b = fixtures::BuildMapPartB(
        false,
        {{0, 0, 0, 7, 0, 0, 0x8000}, {0, 0, 1, 7, 0, 0, 0x00E6}, {0, 0, 2, 7, 0, 0, 0x0041}, {0, 0, 3, 7}});
    // The W7 table has 240 slots and the four events fill its end in the order given, so they
    // stand in 236 to 239.
    const int first = 236;
    EXPECT_EQ(GetMapEventKind(b.data(), W7Layout::W7, first), kEventSecretButton);
    // 0x8000 puts the value 2 in the west group of the high byte, which gives bit 8 in the mask of
    // sides.
    EXPECT_EQ(GetRawSevenSides(b.data(), W7Layout::W7, first, kEventSecretButton), 8);
    EXPECT_EQ(GetMapEventKind(b.data(), W7Layout::W7, first + 1), kEventWallInverter);
    // 0xE6 splits into 3, 2, 1, 2 from west to north. As an inverter only west counts, mask 8; as
    // a locked door every group that is not zero counts, mask 0xF.
    EXPECT_EQ(GetRawSevenSides(b.data(), W7Layout::W7, first + 1, kEventWallInverter), 8)
        << "only groups of 3";
    EXPECT_EQ(GetRawSevenSides(b.data(), W7Layout::W7, first + 1, kEventLockedDoor), 0xF);
    // A group of 1 marks a door that can be picked, and 0x0041 has it at north and west. The last
    // event has no bits set, so it has no door to pick and no sides.
    EXPECT_TRUE(IsLockedDoorPickable(b.data(), W7Layout::W7, first + 2));
    EXPECT_FALSE(IsLockedDoorPickable(b.data(), W7Layout::W7, first + 3));
    EXPECT_EQ(GetRawSevenSides(b.data(), W7Layout::W7, first + 3, kEventNoPathAnomalies), 0);
    // Slot 240 is one past the table and must give no sides.
    EXPECT_EQ(GetRawSevenSides(b.data(), W7Layout::W7, 240, kEventLockedDoor), 0);
}

TEST(MapEventDescriber, ActionForkCodeReader) {
    DescriberTestContext context(GameKind::W7Dos);
    context.AddText(400, {L"Door", L"2110", L"Red", L"Green", L"Blue"});
    context.AddText(410, {L"Safe", L"0312", L"A", L"B", L"C"});
    context.AddText(420, {L"Caption only"});
    std::wstring caption;
    // The old entry shows that the reader replaces the list and does not add to it.
    std::vector<std::wstring> list{L"stale"};
    // The result is the number of digits in the code, and the list gives the button names in the
    // order they must be pressed. The third argument is the number of clicks, which has to equal
    // the length of the code; otherwise the result is -1 and the list holds one line with the
    // reason.
    EXPECT_EQ(ParseActionForkCode(context, 400, 4, caption, list), 4);
    EXPECT_EQ(caption, L"Door");
    EXPECT_EQ(list, (std::vector<std::wstring>{L"Blue", L"Green", L"Green", L"Red"}));
    EXPECT_EQ(ParseActionForkCode(context, 400, 3, caption, list), -1);
    EXPECT_EQ(list,
              std::vector<std::wstring>{
                  L"Error: Correct sequence requires 4 Clicks, you have set Clicks to 3. Set Clicks to 4."});
    // With three names the valid digits are 0 to 2. The 3 in 0312 gets an error line in its own
    // position and the reading goes on, so the result is still 4.
    EXPECT_EQ(ParseActionForkCode(context, 410, 4, caption, list), 4);
    EXPECT_EQ(list, (std::vector<std::wstring>{L"A", L"Error: No button name!", L"B", L"C"}));
    // Cleared so that the caption found below is known to come from this call. A text with a
    // caption alone has no code, which counts as 0 clicks and is not an error, as is a text that
    // does not exist.
    caption.clear();
    EXPECT_EQ(ParseActionForkCode(context, 420, 1, caption, list), 0);
    EXPECT_EQ(caption, L"Caption only");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ParseActionForkCode(context, 999, 1, caption, list), 0);
}

TEST(MapEventDescriber, ActionForkOptionsReader) {
    DescriberTestContext context(GameKind::W7Dos);
    context.AddText(300, {L"0700", L"  Left ", L"Right"});
    context.AddText(310, {L"051200", L"A"});
    std::vector<std::wstring> list;
    std::vector<int> events;
    // The pairs are read as numbers, 07 as event 7 and 00 as no event. Names and events have the
    // same order, so an index fits both lists.
    EXPECT_EQ(ParseActionForkOptions(context, 300, 2, list, events), 2);
    EXPECT_EQ(list, (std::vector<std::wstring>{L"'Left' activates event [7]", L"'Right' does nothing"}));
    EXPECT_EQ(events, (std::vector<int>{7, 0}));
    events.clear();
    // Three buttons need six digits and 0700 has four. The whole fork is then refused with -1 and
    // one line telling how many buttons the string allows.
    EXPECT_EQ(ParseActionForkOptions(context, 300, 3, list, events), -1);
    EXPECT_EQ(list,
              std::vector<std::wstring>{L"Error: You have 3 Buttons and only 2 Event IDs in the event IDs "
                                        L"string. Reduce the number of buttons to 2 at least."});
    // Three pairs suffice for three buttons, so missing names are no failure: they get an error
    // line each, and the event numbers 5, 12 and 0 are still returned for whoever follows them.
    EXPECT_EQ(ParseActionForkOptions(context, 310, 3, list, events), 3);
    EXPECT_EQ(list, (std::vector<std::wstring>{L"'A' activates event [5]", L"Error: No button name!",
                                               L"Error: No button name!"}));
    EXPECT_EQ(events, (std::vector<int>{5, 12, 0}));
    // A missing text is an error here, unlike in the code reader, which answers 0 for it.
    EXPECT_EQ(ParseActionForkOptions(context, 999, 1, list, events), -1);
    EXPECT_EQ(list, std::vector<std::wstring>{L"Error: The Text is Empty!"});
}

} // namespace
