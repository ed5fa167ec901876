// The references of items, scripts, map events and incidents to texts, and how they follow text changes.

#include "w7/maps/TextReferenceScans.h"
#include "app/W7TextLimits.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/w7/maps/MemoryScenario.h"
#include "w7/maps/UsageScans.h"

#include <gtest/gtest.h>

namespace {

using fixtures::FixtureEvent;

using fixtures::Answers;

// The database is loaded in its W7Gold form whichever game is tested, and SetGame then switches
// the store to that game. ASSERT_TRUE can only be used in a function returning void, and a failure
// there ends this helper, not the test that called it.
void LoadTexts(CW7TextStore& store, GameKind game, const std::vector<fixtures::FixtureText>& texts) {
    auto db = fixtures::BuildMessageDatabase(texts, true, nullptr);
    std::wstring error;
    ASSERT_TRUE(store.Load(GameKind::W7Gold, db.header, db.strings, error)) << error;
    store.SetGame(game);
}

// An item's text code counts as a reference only with this special usage. Without it the scans
// pass over the code, as item 3 of the first test shows.
void Readable(MemoryScenario& s, int item, int code) {
    W7RecordRef r = s.Ref(W7Table::Items, item);
    r.Set(W7Item::kSpecialUsage, 2);
    r.Set(W7Item::kTextCode, code);
}

int ItemCode(MemoryScenario& s, int item) {
    return s.Ref(W7Table::Items, item).Get(W7Item::kTextCode);
}

TEST(TextReferenceScans, InvalidModeFindsCodesNoTextHolds) {
    MemoryScenario s(GameKind::W7Dos, 4, 1, 1, 1);
    CW7TextStore texts;
    LoadTexts(texts, GameKind::W7Dos, {{500, {"a", "b"}}});
    Readable(s, 0, 0);
    Readable(s, 1, 501);
    Readable(s, 2, 777);
    s.Ref(W7Table::Items, 3).Set(W7Item::kTextCode, 888); // not readable
    TextScanContext c{s, texts, {}};
    std::vector<int> refs;
    // The range 0, 0 does not ask for code 0 but for codes that no text holds. Item 0 with code 0
    // is not reported, and item 1 is fine because 501 is the second string of text 500. That
    // leaves item 2 with 777.
    ScanItemTextRefs(c, 0, 0, refs, kTextRefCollect, 0);
    EXPECT_EQ(refs, std::vector<int>{2});
    ScanItemTextRefs(c, 0, 0, refs, kTextRefSet, kInvalidTextCode);
    EXPECT_EQ(ItemCode(s, 2), kInvalidTextCode);
    EXPECT_EQ(ItemCode(s, 1), 501);
}

// Removing string 3 of text 500 makes code 503 invalid and moves 504 and 505 down by one, while
// 500 to 502 stay. Items, script commands, incidents and map events must all follow the same rule.
TEST(TextReferenceScans, DeletingAStringRenumbersEveryKindOfReference) {
    MemoryScenario s(GameKind::W7Dos, 6, 2, 2, 2);
    CW7TextStore texts;
    LoadTexts(texts, GameKind::W7Dos, {{500, {"0", "1", "2", "3", "4", "5"}}, {600, {"x"}}});
    for (int i = 0; i < 6; ++i)
        Readable(s, i, 500 + i);
    s.SetCommand(1, 3, 504, 0, 1);
    s.SetCommand(1, 4, 503, 0, 6);
    s.SetCommand(1, 5, 504, 0, 9); // an item command: not a text
    s.Ref(W7Table::Incidents, 1).Set(W7Incident::kIntroText, 505);
    s.SetEvents(1, {{0, 1, 1, 16, 503}, {0, 1, 2, 3, 502, 504}});
    TextScanContext c{s, texts, {}};
    CW7TextReferenceUpdater updater(c);
    // The store knows nothing of the scenario records. Its changes reach them only through this
    // updater, so it has to be set before the deletion.
    texts.SetReferences(&updater);
    Answers yes(texts, vl::kIdYes);
    ASSERT_TRUE(texts.DeleteTextString(500, 3));
    std::vector<int> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(ItemCode(s, i));
    EXPECT_EQ(items, (std::vector<int>{500, 501, 502, kInvalidTextCode, 503, 504}));
    EXPECT_EQ(s.Operand(1, 3), 503);
    EXPECT_EQ(s.Operand(1, 4), kInvalidTextCode);
    EXPECT_EQ(s.Operand(1, 5), 504);
    EXPECT_EQ(s.Ref(W7Table::Incidents, 1).Get(W7Incident::kIntroText), 504);
    // Events fill the slots from the end: with two events in a W7 map, the first lies in slot 238
    // and the second in 239. The second one holds two text codes, and each is renumbered on its
    // own.
    W7EventSlots events{s.Raw(W7Table::MapsB, 1).data(), W7Layout::W7};
    EXPECT_EQ(events.Data1(238), kInvalidTextCode);
    EXPECT_EQ(events.Data1(239), 502);
    EXPECT_EQ(events.Data2(239), 503);
}

TEST(TextReferenceScans, InsertingAtTheFrontMovesTextsWithTheirReferences) {
    MemoryScenario s(GameKind::W7Gold, 3, 1, 1, 1);
    CW7TextStore texts;
    LoadTexts(texts, GameKind::W7Gold, {{6500, {"a"}}, {6502, {"b", "c"}}, {6505, {"d"}}});
    Readable(s, 0, 6502);
    Readable(s, 1, 6505);
    s.SetCommand(0, 0, 6503, 0, 1);
    s.Ref(W7Table::Incidents, 0).Set(W7Incident::kIntroText, 6503);
    s.SetEvents(0, {{0, 1, 1, 3, 6500, 6502}, {3, 3, 3, 16, 6505}});
    TextScanContext c{s, texts, {}};
    CW7TextReferenceUpdater updater(c);
    texts.SetReferences(&updater);
    W7TextGroup group;
    const std::uint8_t stored[] = {1, 'n'};
    ASSERT_TRUE(group.Assign(stored, 2));
    std::vector<TextCodeMove> moves;
    // Inserting only fills the list of moves, and the references follow when ApplyTextCodeMoves
    // runs. The new text has one string and takes codes 6502 and 6503, so codes from 6502 on go up
    // by 2: 6503 becomes 6505 and 6505 becomes 6507, while 6500 stays.
    ASSERT_EQ(texts.InsertTextGroup(group, 6502, moves, true), 6502);
    texts.ApplyTextCodeMoves(moves);
    // This view stays valid through the later move because SetRecord copies into the existing
    // record instead of replacing its storage.
    W7EventSlots events{s.Raw(W7Table::MapsB, 0).data(), W7Layout::W7};
    auto codes = [&] {
        return std::vector<int>{ItemCode(s, 0),    ItemCode(s, 1),
                                s.Operand(0, 0),   s.Ref(W7Table::Incidents, 0).Get(W7Incident::kIntroText),
                                events.Data1(238), events.Data2(238),
                                events.Data1(239)};
    };
    EXPECT_EQ(codes(), (std::vector<int>{6504, 6507, 6505, 6505, 6500, 6504, 6507}));

    // "d" moves in front of the new text: the texts it pushes and "d" itself take their references along.
    ASSERT_EQ(texts.MoveTextGroup(6507, 6502, true), 6502);
    std::vector<std::uint16_t> firsts;
    for (const W7TextGroup& g : texts.Groups())
        firsts.push_back(g.first);
    EXPECT_EQ(firsts, (std::vector<std::uint16_t>{6500, 6502, 6504, 6506}));
    EXPECT_EQ(codes(), (std::vector<int>{6506, 6502, 6507, 6507, 6500, 6506, 6502}));
}

// One event of this type uses several codes counted from its first, 2000. Codes 2000, 2002 and
// 2004 are found as used, but 2001 is not. Inserting is refused from 2001 to 2006, whereas 2000
// itself is allowed, since the block then moves as a whole.
TEST(TextReferenceScans, EventDependentTextAddressesABlockOfCodes) {
    MemoryScenario s(GameKind::W7Dos, 1, 1, 1, 2);
    CW7TextStore texts;
    LoadTexts(texts, GameKind::W7Dos, {{2000, {"a", "b", "c", "d", "e"}}});
    s.SetEvents(1, {{2, 4, 4, 17, 2000, 0, 2 << 8, 0, 2}});
    TextScanContext c{s, texts, [](int) { return std::wstring(L"Keep"); }};
    std::vector<int> refs;
    for (int code : {2000, 2002, 2004}) {
        ScanMapEventTextRefs(c, std::uint16_t(code), std::uint32_t(code + 1), refs, kTextRefCollect, 0);
        EXPECT_EQ(refs.size(), 1u) << code;
    }
    ScanMapEventTextRefs(c, 2001, 2002, refs, kTextRefCollect, 0);
    EXPECT_TRUE(refs.empty());
    for (int code = 1999; code <= 2008; ++code)
        EXPECT_EQ(CanInsertTextAtCode(c, std::uint16_t(code)), code < 2001 || code > 2006) << code;
    EXPECT_FALSE(CanMoveText(c, texts.Groups()[0]));

    int map = 0, slot = 0;
    W7MapCellPos cell;
    ScanMapEventTextRefs(c, 2002, 2003, refs, kTextRefCollect, 0);
    DecodeUsageRef(refs[0], map, slot, cell);
    EXPECT_EQ(map, 1);
    EXPECT_EQ(slot, 239);
    EXPECT_EQ(cell, (W7MapCellPos{2, 4, 4}));

    Answers ok(texts, vl::kIdOk);
    // The shift starts at 2002, inside the block that begins at 2000, so one first code cannot
    // describe the result. The event loses its code and one message names the map, using the name
    // function given in the context.
    ScanMapEventTextRefs(c, 2002, 2005, refs, kTextRefShift, 1);
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_NE(ok.texts[0].find(L"Map {01} 'Keep'"), std::wstring::npos);
    EXPECT_EQ((W7EventSlots{s.Raw(W7Table::MapsB, 1).data(), W7Layout::W7}.Data1(239)), kInvalidTextCode);
}

// Command 35 names its first text and a count, so 20000 with 3 also uses the texts at 20002 and
// 20004. Even in shift mode the scan lists the command and leaves its operand alone. For that
// reason a text inside the run cannot be moved, while 20010 behind it can.
TEST(TextReferenceScans, W6RandomTextCommandsListButNeverMove) {
    MemoryScenario s(GameKind::W6, 1, 1, 1, 1);
    CW7TextStore texts;
    LoadTexts(texts, GameKind::W6, {{20000, {"a"}}, {20002, {"b"}}, {20004, {"c"}}, {20010, {"d"}}});
    s.SetCommand(0, 2, 20000, 3, 35);
    TextScanContext c{s, texts, {}};
    std::vector<int> refs;
    for (int first : {20000, 20002, 20004}) {
        ScanScriptTextRefs(c, std::uint16_t(first), std::uint32_t(first + 1), refs, kTextRefShift, 5);
        EXPECT_EQ(refs, std::vector<int>{2}) << first;
    }
    ScanScriptTextRefs(c, 20010, 20011, refs, kTextRefCollect, 0);
    EXPECT_TRUE(refs.empty());
    EXPECT_EQ(s.Operand(0, 2), 20000);
    EXPECT_FALSE(CanMoveText(c, texts.Groups()[1]));
    EXPECT_TRUE(CanMoveText(c, texts.Groups()[3]));
    // The block reaches to the end of the text that lies three texts after the first.
    EXPECT_TRUE(CanInsertTextAtCode(c, 20000));
    EXPECT_FALSE(CanInsertTextAtCode(c, 20001));
    EXPECT_FALSE(CanInsertTextAtCode(c, 20011));
    EXPECT_TRUE(CanInsertTextAtCode(c, 20012));
}

TEST(TextReferenceScans, IncidentStringsMatchExactlyWhenAsked) {
    MemoryScenario s(GameKind::W7Dos, 1, 1, 1, 1);
    CW7TextStore texts;
    LoadTexts(texts, GameKind::W7Dos, {{1600, {"0", "1", "2", "3", "4", "5"}}});
    W7RecordRef incident = s.Ref(W7Table::Incidents, 0);
    incident.Set(W7Incident::kGreetingText, 1605);
    TextScanContext c{s, texts, {}};
    std::vector<int> refs;
    ScanIncidentTextRefs(c, 1600, 1606, true, refs, kTextRefCollect, 0);
    EXPECT_EQ(refs.size(), 1u);
    ScanIncidentTextRefs(c, 1600, 1604, true, refs, kTextRefCollect, 0);
    EXPECT_TRUE(refs.empty());
    // The greeting 1605 and the questions text 1600 now both lie in the wide range, yet the
    // incident is listed once. In the narrow range, which ends before 1604, the questions text
    // alone still matches.
    incident.Set(W7Incident::kQuestionsText, 1600);
    ScanIncidentTextRefs(c, 1600, 1606, true, refs, kTextRefCollect, 0);
    EXPECT_EQ(refs.size(), 1u);
    ScanIncidentTextRefs(c, 1600, 1604, true, refs, kTextRefCollect, 0);
    EXPECT_EQ(refs.size(), 1u);
}

// Looking up where a text is used, or a change that leaves every code as it was, writes no record: a
// written record would count as unsaved and be saved again with the same bytes.
TEST(TextReferenceScans, ScansThatChangeNoCodeWriteNoRecord) {
    MemoryScenario s(GameKind::W7Dos, 2, 2, 2, 2);
    CW7TextStore texts;
    LoadTexts(texts, GameKind::W7Dos, {{500, {"0", "1", "2"}}, {600, {"x"}}});
    Readable(s, 0, 501);
    s.SetCommand(1, 3, 502, 0, 1);
    s.Ref(W7Table::Incidents, 1).Set(W7Incident::kIntroText, 500);
    s.SetEvents(1, {{0, 1, 1, 16, 501}, {0, 1, 2, 3, 502, 600}});
    TextScanContext c{s, texts, {}};
    std::vector<int> refs;
    ScanMapEventTextRefs(c, 500, 503, refs, kTextRefCollect, 0);
    EXPECT_EQ(refs.size(), 2u) << "both events name a text of the block";
    ScanItemTextRefs(c, 500, 503, refs, kTextRefCollect, 0);
    EXPECT_EQ(refs.size(), 1u);
    ScanScriptTextRefs(c, 500, 503, refs, kTextRefCollect, 0);
    EXPECT_EQ(refs.size(), 1u);
    ScanIncidentTextRefs(c, 500, 503, false, refs, kTextRefCollect, 0);
    EXPECT_EQ(refs.size(), 1u);
    CW7TextReferenceUpdater updater(c);
    EXPECT_GT(updater.ApplyTextRule(500, 503, kTextRefCollect, 0), 0);
    // The end of a range is exclusive, so 500 to 503 covers the three strings of text 500. A shift
    // by 0 still counts its references: one item, one command, one incident and two events make 5.
    EXPECT_EQ(updater.ApplyTextShifts({{500, 503, 0}}), 5);
    // Setting 600 to 600 finds the event but changes nothing, so the record must stay unwritten.
    ScanMapEventTextRefs(c, 600, 601, refs, kTextRefSetEqual, 600);
    EXPECT_EQ(refs.size(), 1u);
    EXPECT_EQ(s.writes, 0);
    // A change that does move a code still writes the map.
    ScanMapEventTextRefs(c, 600, 601, refs, kTextRefShift, 5);
    EXPECT_EQ(s.writes, 1);
}

// The second argument is the first affected code. A shift leaves codes below it alone, so 510
// becomes 509 and 500 stays. Set ignores that limit, SetEqual needs an exact match, and Collect
// returns the code unchanged.
TEST(TextReferenceScans, RulesChangeOnlyWhatTheySay) {
    EXPECT_EQ(ApplyTextRefChange(510, 505, kTextRefShift, -1), 509);
    EXPECT_EQ(ApplyTextRefChange(500, 505, kTextRefShift, -1), 500);
    EXPECT_EQ(ApplyTextRefChange(510, 505, kTextRefSet, 99), 99);
    EXPECT_EQ(ApplyTextRefChange(510, 505, kTextRefSetEqual, 99), 510);
    EXPECT_EQ(ApplyTextRefChange(505, 505, kTextRefSetEqual, 99), 99);
    EXPECT_EQ(ApplyTextRefChange(505, 505, kTextRefCollect, 99), 505);
}

} // namespace
