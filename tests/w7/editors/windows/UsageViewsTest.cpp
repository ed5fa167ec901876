// The usage viewers over the demo W6 and W7 games: the groups each viewer lists, their captions with the
// counts, which groups hide when empty, and what a double-click opens (through recording openers).

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/editors/IncidentActionText.h"
#include "w7/editors/UnusedEntities.h"
#include "w7/editors/windows/DlgW7ViewItemUsage.h"
#include "w7/editors/windows/DlgW7ViewMonsterUsage.h"
#include "w7/editors/windows/DlgW7ViewSpellUsage.h"
#include "w7/editors/windows/DlgW7ViewTextUsage.h"
#include "w7/editors/windows/DlgW7ViewUnusedEntities.h"
#include "w7/maps/UsageScans.h"
#include "w7/maps/W7Map.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/W7GameTextSource.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace {

// A demo game as the application's store, with its vocabulary, entity names and the user's map names.
struct UsageApp : browser_tests::VocabularyGame {
    // Supplies the map names that the viewers print. It belongs to the fixture because
    // g_pUserHelper points at it for as long as the fixture lives.
    CUserHelper user;

    // The order matters. The text source goes in first, because the vocabulary is then loaded
    // through the game data. The map names follow, and only after that are the global pointers
    // set, so code reading them finds filled helpers. PlainScripts runs last and clears the loaded
    // records in place.
    UsageApp(const std::string& name, fixtures::DemoGame game) : VocabularyGame(name, game) {
        // The vocabulary read from the game's own texts, as the program reads it.
        InstallW7GameTextSource(*data);
        // Reads through the text source installed just above, so it cannot move before that call.
        text.LoadStringArrays(*data);
        user.Names().Load(*data);
        // The dialogs and name helpers are not handed the game by the tests. They reach it through
        // this registration and the two globals below, so only one such fixture can be in force at
        // a time.
        SetAppGameData(data.get());
        g_pTextHelper = &text;
        g_pUserHelper = &user;
        PlainScripts();
    }
    // The tests plant their own references: the demo incidents run no scripts, react to nothing, name no
    // monster and no texts but their introductions, and every script block but 0 only shows a text.
    void PlainScripts() {
        // Works on the loaded records directly, so a test that plants one reference can expect a
        // caption count of exactly one.
        for (int n = 0; n < data->GetIncidentCount(); ++n) {
            W7RecordRef incident = Incident(n);
            // A slot holds the number of the script block it runs. Zeroed slots therefore name
            // block 0, the one block the loop further down leaves as loaded.
            for (int slot = 0; slot < 20; ++slot)
                incident.Set(W7Incident::kScriptSlots, 0, slot);
            // Clears the three fields that tie an action to an item or a script. Item, type and
            // slot go together, so no half-filled action is left to be listed.
            for (int action = 0; action < 8; ++action)
                for (const W7Field* field :
                     {&W7IncidentAction::kItem, &W7IncidentAction::kType, &W7IncidentAction::kScriptSlot})
                    incident.Sub(W7Incident::kActions, action).Set(*field, 0);
            // The introduction code is left out on purpose: the text tests count on the demo
            // incidents still pointing at 9000 to 9003.
            for (const W7Field* field :
                 {&W7Incident::kQuestionsText, &W7Incident::kGreetingText, &W7Incident::kMonster})
                incident.Set(*field, 0);
        }
        // Starts at 1, so block 0 keeps its loaded commands.
        for (int block = 1; block < data->GetScriptCount(); ++block) {
            // A block is 32 bytes, which is eight commands of four bytes. All are wiped before the
            // single text command is written back at position 0.
            std::fill(data->GetScriptRecord(block), data->GetScriptRecord(block) + 32, std::uint8_t(0));
            // Gives each block its own operand, for instance 105 for block 5. Tests that plant a
            // command use positions from 1 up, so this one stays in place beside theirs.
            SetCommand(block, 0, 100 + block, 1);
        }
    }
    // The globals must be cleared here, in the body: the helper members and the game data are
    // destroyed after it, and the pointers would otherwise outlive them.
    ~UsageApp() {
        SetAppGameData(nullptr);
        g_pTextHelper = nullptr;
        g_pUserHelper = nullptr;
    }
    // The record layout differs between W6 and W7, so the record accessors below ask the loaded
    // game instead of assuming one.
    W7Layout Layout() const { return data->GetW7Layout(); }
    // Returns a view onto the stored record, not a copy, so a Set through it plants a reference
    // that the scans then find. The size comes from the loaded game because it depends on the
    // layout. The index is not checked here.
    W7RecordRef Incident(int n) {
        return W7RecordRef(data->GetIncident(n), std::size_t(data->GetRecordSize(W7Table::Incidents)),
                           Layout());
    }
    W7RecordRef Monster(int n) {
        return W7RecordRef(data->GetMonster(n), std::size_t(data->GetRecordSize(W7Table::Monsters)),
                           Layout());
    }
    W7RecordRef Item(int n) {
        return W7RecordRef(data->GetItem(n), std::size_t(data->GetRecordSize(W7Table::Items)), Layout());
    }
    // Writes one four-byte command: the operand with its low byte first, a zero byte, then the
    // type. Operand 9003 is 0x232B, so the bytes begin 2B 23. The position must be 0 to 7, or the
    // write runs on into the next block.
    void SetCommand(int block, int position, int operand, int type) {
        std::uint8_t* command = data->GetScriptRecord(block) + 4 * position;
        command[0] = std::uint8_t(operand);
        command[1] = std::uint8_t(operand >> 8);
        command[2] = 0;
        command[3] = std::uint8_t(type);
    }
    // Replaces the map's events by the given ones (placed at the end of the table).
    void SetEvents(int map, const std::vector<fixtures::FixtureEvent>& events) {
        // Builds the whole second part of the map record anew, in the form of the game in use, so
        // events the map had before are gone. The assertion needs a function returning void and
        // leaves only this helper when it fails.
        std::vector<std::uint8_t> partB = fixtures::BuildMapPartB(data->IsW6(), events);
        ASSERT_TRUE(data->SetMapRecordB(map, partB.data(), partB.size()));
    }
    // Events are placed at the end of the table, so a single planted event sits in this slot.
    // Tests expect the map opener to receive this number as its start value.
    int LastSlot() const { return GetMapDims(Layout()).slots - 1; }
};

// Every opener call: which opener, the index and the two start values.
struct OpenedEditor {
    // A viewer that has no start value or mode to pass on sends -1, which the expected lists below
    // spell out.
    int key, index, startValue, startMode;
    // Lets whole vectors be compared, so a missing, extra or reordered call fails the test as well
    // as a wrong number.
    bool operator==(const OpenedEditor&) const = default;
};

// Stands in for the real editors: it puts a recording function under each key and takes them out
// again at the end. Declare it after the UsageApp, so that it is destroyed first, while the map it
// refers to still exists.
struct RecordingOpeners {
    std::vector<OpenedEditor> opened;
    // A reference to the map inside the game data's services, not a copy, which is how the dialogs
    // come to call the recorders.
    std::map<int, EditorOpener>& openers;
    static constexpr int kKeys[] = {kEntityItem, kEntityMonster, kEntityLoot, kEntityIncident,
                                    kOpenerW7MapAtEvent};

    explicit RecordingOpeners(CGameData& data) : openers(data.Services().editorOpeners) {
        // The key is captured by value because the loop variable changes, and this is captured by
        // pointer, so the recorder has to stay where it was built.
        for (int key : kKeys)
            openers[key] = [this, key](int index, wxWindow*, int value, int mode) {
                opened.push_back({key, index, value, mode});
            };
    }
    // The stored functions point into this object and must not remain in the map once it is gone.
    ~RecordingOpeners() {
        for (int key : kKeys)
            openers.erase(key);
    }
};

// A double-click on the row, as the list reports it.
void DoubleClick(CExtListCtrl* list, int row) {
    // A failure here ends only this helper; the calling test goes on and later misses the recorded
    // call.
    ASSERT_NE(list, nullptr);
    // The row has to be selected first, because the event below takes its item from the current
    // selection.
    list->SelectItem(row);
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->GetSelection());
    list->GetEventHandler()->ProcessEvent(activated);
}

// Collects the data values in the order of the rows, so comparing with a scan's result checks the
// order too.
std::vector<int> RowData(const CExtListCtrl* list) {
    std::vector<int> data;
    for (int r = 0; r < list->GetItemCount(); ++r)
        data.push_back(list->GetItemData(r));
    return data;
}

// The caption resources hold a format with one number, so the expected text follows the string
// table and not a copy of it in the test.
std::wstring Counted(unsigned id, int count) {
    return vl::FormatW(LoadResString(id), count);
}

// The parameter is the demo game, which lets the same checks run on both record layouts.
class ItemUsageView : public ::testing::TestWithParam<fixtures::DemoGame> {};

} // namespace

// Plants one reference for each group of the viewer, reads captions and cells while the dialog is
// open, then double-clicks rows and compares the recorded opener calls after it has closed.
TEST_P(ItemUsageView, ListsEveryKindOfReferenceAndOpensItsEditor) {
    const bool w6 = GetParam() == fixtures::DemoGame::W6;
    UsageApp app(w6 ? "usage-items-w6" : "usage-items-w7", GetParam());
    const int item = 3;
    // An incident reacting to the item, a script command of a block incident 4 runs, a map event, a class
    // starting item; the demo loot records hold items 1 to 20 already.
    W7RecordRef action = app.Incident(2).Sub(W7Incident::kActions, 5);
    // The type, item and slot together make the action that DescribeIncidentAction puts into
    // words. The 4 set below is the number expected back as "Slot 4".
    action.Set(W7IncidentAction::kType, 3);
    action.Set(W7IncidentAction::kItem, item);
    action.Set(W7IncidentAction::kScriptSlot, 4);
    // Position 6 of block 2, which incident 4 is made to run through its slot 0 on the next line.
    // The viewer numbers the command as block times eight plus position: 2 * 8 + 6 = 22.
    app.SetCommand(2, 6, item, 9);
    app.Incident(4).Set(W7Incident::kScriptSlots, 2, 0);
    app.SetCommand(9, 1, item, 10); // a block no incident runs
    // Quadrant 1 at 2, 3 on map 1, which the event row prints as "Quadrant 1 (2, 3)". The item
    // number is the event's last value.
    app.SetEvents(1, {{1, 2, 3, 6, std::uint16_t(item)}});
    auto tables = std::make_shared<W7GameTables>();
    // Only the first of class 5's seven places holds the item. Fresh tables replace the loaded
    // ones, so the creation list must have exactly this one row.
    tables->SetClassStartingItems(5, {item, 0, 0, 0, 0, 0, 0});
    app.data->SetGameTables(tables);
    CGameDataScenarioRecords records(*app.data);
    std::vector<int> loot;
    // The expected loot rows come from the same scan the program has, so this test checks how they
    // are shown and not which records match. At least one is required because the first is read by
    // front() below.
    FindLootItemRefs(records, item, loot);
    ASSERT_FALSE(loot.empty());

    RecordingOpeners openers(*app.data);
    CDlgW7ViewItemUsage dialog;
    dialog.SetItem(item);
    // The checks run while the dialog is open, and the click on Close at the end lets RunModal
    // return.
    fixtures::RunModal(dialog, [&]() {
        EXPECT_EQ(dialog.GetTitle().ToStdWstring(),
                  vl::FormatW(LoadResString(889), GetEntityName(item, kEntityItem)));
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewItemUsage::kIdcIncidentsCaption), Counted(11950, 1));
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewItemUsage::kIdcMapEventsCaption), Counted(11951, 1));
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewItemUsage::kIdcScriptsCaption), Counted(11952, 2));
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewItemUsage::kIdcLootCaption),
                  Counted(11953, int(loot.size())));
        // This caption and the matching one of the monster viewer carry no count, so the plain
        // resource is compared.
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewItemUsage::kIdcCreationCaption), LoadResString(11954));
        EXPECT_FALSE(dialog.IsNoUsagesShown());

        CExtListCtrl* incidents = dialog.GetList(CDlgW7ViewItemUsage::kIdcIncidents);
        EXPECT_EQ(incidents->GetItemText(0, 0), GetEntityName(2, kEntityIncident));
        EXPECT_EQ(incidents->GetItemText(0, 1), DescribeIncidentAction(app.Incident(2), 5));
        EXPECT_NE(incidents->GetItemText(0, 1).find(L"Slot 4"), std::wstring::npos)
            << incidents->GetItemText(0, 1);
        CExtListCtrl* events = dialog.GetList(CDlgW7ViewItemUsage::kIdcMapEvents);
        EXPECT_EQ(events->GetItemText(0, 0), L"Quadrant 1 (2, 3)");
        EXPECT_EQ(events->GetItemText(0, 1), L"{01} " + app.user.Names().GetMapName(1));
        EXPECT_FALSE(events->GetItemText(0, 2).empty());
        CExtListCtrl* scripts = dialog.GetList(CDlgW7ViewItemUsage::kIdcScripts);
        EXPECT_EQ(scripts->GetItemText(0, 0), GetEntityName(4, kEntityIncident));
        EXPECT_EQ(scripts->GetItemText(0, 2), L"22");
        EXPECT_EQ(scripts->GetItemText(1, 0), LoadResString(435));
        // A command in a block that no incident runs is still listed, but with -1 as its data and
        // a fixed text in place of an incident's name.
        EXPECT_EQ(scripts->GetItemData(1), -1);
        EXPECT_EQ(RowData(dialog.GetList(CDlgW7ViewItemUsage::kIdcLoot)), loot);
        CExtListCtrl* creation = dialog.GetList(CDlgW7ViewItemUsage::kIdcCreation);
        ASSERT_EQ(creation->GetItemCount(), 1);
        EXPECT_EQ(creation->GetItemText(0, 0), app.text.GetClassName(5));

        DoubleClick(incidents, 0);
        DoubleClick(events, 0);
        DoubleClick(scripts, 0);
        DoubleClick(scripts, 1); // no incident to open
        DoubleClick(dialog.GetList(CDlgW7ViewItemUsage::kIdcLoot), 0);
        DoubleClick(creation, 0);
        std::cout << "screenshot: "
                  << fixtures::SaveScreenshot(&dialog, w6 ? "w6-item-usage" : "w7-item-usage") << "\n";
        fixtures::Click(&dialog, CDlgW7UsageListsBase::kIdcClose);
    });
    // The map opener gets the event's slot, which is the last one because a single event was
    // planted.
    const int slot = app.LastSlot();
    // Six double-clicks leave four calls: the script row without an incident and the class row
    // open nothing. The script's start value is the command number 22 worked out above, while
    // incident and loot rows pass -1.
    EXPECT_EQ(openers.opened, (std::vector<OpenedEditor>{{kEntityIncident, 2, -1, -1},
                                                         {kOpenerW7MapAtEvent, 1, slot, -1},
                                                         {kEntityIncident, 4, 22, -1},
                                                         {kEntityLoot, loot.front(), -1, -1}}));
}

// Two incidents refer to different items, 7 and 12, and with item 0 both must appear, in the order
// of their numbers. The title changes too, to a resource that names no item.
TEST_P(ItemUsageView, ItemZeroListsTheUsagesOfAllItems) {
    UsageApp app(GetParam() == fixtures::DemoGame::W6 ? "usage-all-w6" : "usage-all-w7", GetParam());
    app.Incident(1).Sub(W7Incident::kActions, 0).Set(W7IncidentAction::kType, 1);
    app.Incident(1).Sub(W7Incident::kActions, 0).Set(W7IncidentAction::kItem, 7);
    app.Incident(3).Sub(W7Incident::kActions, 2).Set(W7IncidentAction::kType, 9);
    app.Incident(3).Sub(W7Incident::kActions, 2).Set(W7IncidentAction::kItem, 12);
    CDlgW7ViewItemUsage dialog;
    dialog.SetItem(0);
    fixtures::RunModal(dialog, [&]() {
        EXPECT_EQ(dialog.GetTitle().ToStdWstring(), LoadResString(890));
        EXPECT_EQ(RowData(dialog.GetList(CDlgW7ViewItemUsage::kIdcIncidents)), (std::vector<int>{1, 3}));
        // Every class, the race and the program's own use, whatever the tables hold.
        EXPECT_EQ(dialog.GetList(CDlgW7ViewItemUsage::kIdcCreation)->GetItemCount(), 16);
        fixtures::Click(&dialog, CDlgW7UsageListsBase::kIdcClose);
    });
}

// Each TEST_P above runs once for each game, and the folder names they build from the parameter
// keep the two games apart.
INSTANTIATE_TEST_SUITE_P(DemoGames, ItemUsageView,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));

// Two items just beyond the demo loot, which holds 1 to 20: 25 is used nowhere, and 26 only as a
// starting item. The first must show the line saying nothing was found, the second only the
// creation list.
TEST(ItemUsageView, EmptyGroupsHideAndNothingFoundShowsTheLine) {
    UsageApp app("usage-items-empty", fixtures::DemoGame::W7Dos);
    auto tables = std::make_shared<W7GameTables>();
    // Item 26 stands in the last of the seven places, with the others zero, so the viewer has to
    // look through the whole row to find it.
    tables->SetClassStartingItems(2, {0, 0, 0, 0, 0, 0, 26});
    app.data->SetGameTables(tables);
    struct Case {
        int item;
        bool nothing, creation;
    };
    for (const Case& c : {Case{25, true, false}, Case{26, false, true}}) {
        CDlgW7ViewItemUsage dialog;
        dialog.SetItem(c.item);
        fixtures::RunModal(dialog, [&]() {
            EXPECT_EQ(dialog.IsNoUsagesShown(), c.nothing) << c.item;
            // The wording is checked for both items, although the line is shown only for item 25.
            EXPECT_EQ(fixtures::TextOf(&dialog, CDlgW7UsageListsBase::kIdcNoUsages), LoadResString(11955));
            for (int list : {CDlgW7ViewItemUsage::kIdcIncidents, CDlgW7ViewItemUsage::kIdcMapEvents,
                             CDlgW7ViewItemUsage::kIdcScripts, CDlgW7ViewItemUsage::kIdcLoot})
                EXPECT_FALSE(dialog.IsListShown(list)) << c.item << " list " << list;
            EXPECT_FALSE(fixtures::FindControl(&dialog, CDlgW7ViewItemUsage::kIdcLootCaption)->IsShown());
            EXPECT_EQ(dialog.IsListShown(CDlgW7ViewItemUsage::kIdcCreation), c.creation) << c.item;
            // The loot list keeps its place beside the classes.
            if (c.creation) {
                EXPECT_GT(dialog.GetList(CDlgW7ViewItemUsage::kIdcCreation)->GetPosition().x, 100);
            }
            fixtures::Click(&dialog, CDlgW7UsageListsBase::kIdcClose);
        });
    }
}

// Plants one reference for each visible group of the monster viewer and relies on the demo maps
// for the quadrants. The list of internal uses must stay hidden for this monster.
TEST(MonsterUsageView, ListsEveryKindOfReferenceAndOpensItsEditor) {
    UsageApp app("usage-monsters", fixtures::DemoGame::W7Dos);
    const int monster = 7;
    app.Incident(3).Set(W7Incident::kMonster, monster);
    // The companion and its chance share index 1 of two parallel arrays. The chance of 25 set on
    // the next line is what the caller's row shows as 25%.
    app.Monster(5).Set(W7Monster::kCompanions, monster, 1);
    app.Monster(5).Set(W7Monster::kCompanionChances, 25, 1);
    app.SetCommand(3, 1, monster, 2);
    // Slot 4 of incident 6 runs block 3. The slot does not enter the command number, which is 3 *
    // 8 + 1 = 25 from block and position alone.
    app.Incident(6).Set(W7Incident::kScriptSlots, 3, 4);
    // A fight keeps its monster in the last value of the event, not in the one where the item
    // event above has its item. The type is converted to its stored form first.
    app.SetEvents(2, {{0, 4, 5, GetMapEventRawType(kEventFight), 0, 0, 0, 0, std::uint8_t(monster)}});
    CGameDataScenarioRecords records(*app.data);
    std::vector<int> quadrants;
    // Each result packs the map into the upper 16 bits and the quadrant into the lower 16, and the
    // checks below take it apart in the same way.
    FindQuadrantMonsterRefs(records, monster, quadrants);
    ASSERT_FALSE(quadrants.empty()) << "the demo maps' random fights bring the monster";

    RecordingOpeners openers(*app.data);
    CDlgW7ViewMonsterUsage dialog;
    dialog.SetMonster(monster);
    fixtures::RunModal(dialog, [&]() {
        EXPECT_EQ(dialog.GetTitle().ToStdWstring(),
                  vl::FormatW(LoadResString(900), GetEntityName(monster, kEntityMonster)));
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewMonsterUsage::kIdcQuadrantsCaption),
                  Counted(11956, int(quadrants.size())));
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewMonsterUsage::kIdcMapEventsCaption), Counted(11957, 1));
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewMonsterUsage::kIdcScriptsCaption), Counted(11958, 1));
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewMonsterUsage::kIdcIncidentsCaption), Counted(11959, 1));
        EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewMonsterUsage::kIdcCallersCaption), LoadResString(11960));
        EXPECT_FALSE(dialog.IsListShown(CDlgW7ViewMonsterUsage::kIdcInternal));

        CExtListCtrl* quadrantList = dialog.GetList(CDlgW7ViewMonsterUsage::kIdcQuadrants);
        const int map = quadrants.front() >> 16;
        EXPECT_EQ(quadrantList->GetItemText(0, 0),
                  vl::FormatW(L"{%.2i} %s", map, app.user.Names().GetMapName(map)));
        EXPECT_EQ(quadrantList->GetItemText(0, 1), vl::FormatW(L"%i", quadrants.front() & 0xFFFF));
        CExtListCtrl* callers = dialog.GetList(CDlgW7ViewMonsterUsage::kIdcCallers);
        EXPECT_EQ(callers->GetItemText(0, 0), GetEntityName(5, kEntityMonster));
        EXPECT_EQ(callers->GetItemText(0, 1), L"25%");
        EXPECT_EQ(RowData(dialog.GetList(CDlgW7ViewMonsterUsage::kIdcIncidents)), std::vector<int>{3});

        DoubleClick(quadrantList, 0);
        DoubleClick(dialog.GetList(CDlgW7ViewMonsterUsage::kIdcMapEvents), 0);
        DoubleClick(dialog.GetList(CDlgW7ViewMonsterUsage::kIdcScripts), 0);
        DoubleClick(dialog.GetList(CDlgW7ViewMonsterUsage::kIdcIncidents), 0);
        DoubleClick(callers, 0);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "w7-monster-usage") << "\n";
        fixtures::Click(&dialog, CDlgW7UsageListsBase::kIdcClose);
    });
    // A quadrant row opens its map with no slot, a map event row with the event's slot. The
    // companion's row opens monster 5 with mode 1, the only row here that passes a mode.
    EXPECT_EQ(openers.opened,
              (std::vector<OpenedEditor>{{kOpenerW7MapAtEvent, quadrants.front() >> 16, -1, -1},
                                         {kOpenerW7MapAtEvent, 2, app.LastSlot(), -1},
                                         {kEntityIncident, 6, 3 * 8 + 1, -1},
                                         {kEntityIncident, 3, -1, -1},
                                         {kEntityMonster, 5, -1, 1}}));
}

TEST(MonsterUsageView, SummonedAndBuiltInMonstersShowOnlyTheInternalUses) {
    UsageApp app("usage-monsters-internal", fixtures::DemoGame::W7Dos);
    // Appends until index 212 exists, which takes 213 records. A negative result means the append
    // failed, and the assertion then leaves the test instead of looping on.
    while (app.data->GetMonsterCount() <= 212)
        ASSERT_GE(app.data->AppendMonsterRecord(), 0);
    struct Case {
        int monster;
        std::wstring row;
    };
    // 212 is on the summon list of spell 55; 60 is one of the program's own companions.
    const Case cases[] = {
        {212, vl::FormatW(L"%s '%s'", GetEntityKindName(kEntitySpell, false), app.text.GetSpellName(55))},
        {60, LoadResString(1538)}};
    for (const Case& c : cases) {
        CDlgW7ViewMonsterUsage dialog;
        dialog.SetMonster(c.monster);
        fixtures::RunModal(dialog, [&]() {
            EXPECT_FALSE(dialog.IsNoUsagesShown());
            for (int list : {CDlgW7ViewMonsterUsage::kIdcQuadrants, CDlgW7ViewMonsterUsage::kIdcMapEvents,
                             CDlgW7ViewMonsterUsage::kIdcScripts, CDlgW7ViewMonsterUsage::kIdcIncidents,
                             CDlgW7ViewMonsterUsage::kIdcCallers})
                EXPECT_FALSE(dialog.IsListShown(list)) << c.monster << " list " << list;
            CExtListCtrl* internal = dialog.GetList(CDlgW7ViewMonsterUsage::kIdcInternal);
            EXPECT_TRUE(dialog.IsListShown(CDlgW7ViewMonsterUsage::kIdcInternal));
            // The row count is asserted before the row's text is read, so a missing row stops the
            // checks here.
            ASSERT_EQ(internal->GetItemCount(), 1);
            EXPECT_EQ(internal->GetItemText(0, 0), c.row);
            fixtures::Click(&dialog, CDlgW7UsageListsBase::kIdcClose);
        });
    }
}

// The monster knows the spell in two places and casts with a chance of 50. Each place counts for a
// tenth of that chance, 5 points, so the row shows 10.00%. The second pass uses spell 99, which
// nothing refers to, to check the empty case.
TEST(SpellUsageView, CountsTenPointsOfTheChancePerSlot) {
    UsageApp app("usage-spells", fixtures::DemoGame::W7Dos);
    const int spell = 30;
    app.Monster(7).Set(W7Monster::kSpellChance, 50);
    app.Monster(7).Set(W7Monster::kSpells, spell, 2);
    // The second place holding the same spell must add to the chance and not produce a second row,
    // as the count of one in the caption shows.
    app.Monster(7).Set(W7Monster::kSpells, spell, 6);
    app.Item(8).Set(W7Item::kSpell, spell);
    app.Item(8).Set(W7Item::kSpellPower, 4);
    RecordingOpeners openers(*app.data);
    for (int shown : {spell, 99}) {
        CDlgW7ViewSpellUsage dialog;
        dialog.SetSpell(shown);
        fixtures::RunModal(dialog, [&]() {
            // One item and one monster use spell 30 and none use 99, so the same number serves
            // both captions.
            const int found = shown == spell ? 1 : 0;
            EXPECT_EQ(dialog.GetTitle().ToStdWstring(),
                      vl::FormatW(LoadResString(257), app.text.GetSpellName(shown)));
            EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewSpellUsage::kIdcItemsCaption), Counted(11963, found));
            EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewSpellUsage::kIdcMonstersCaption),
                      Counted(11964, found));
            // Unlike the item and monster viewers, this one keeps both lists visible when they are
            // empty.
            EXPECT_TRUE(dialog.IsListShown(CDlgW7ViewSpellUsage::kIdcItems));
            EXPECT_TRUE(dialog.IsListShown(CDlgW7ViewSpellUsage::kIdcMonsters));
            if (found) {
                CExtListCtrl* items = dialog.GetList(CDlgW7ViewSpellUsage::kIdcItems);
                EXPECT_EQ(items->GetItemText(0, 0), GetEntityName(8, kEntityItem));
                EXPECT_EQ(items->GetItemText(0, 1), L"4");
                CExtListCtrl* monsters = dialog.GetList(CDlgW7ViewSpellUsage::kIdcMonsters);
                // Read back from the record because the test does not set the hit dice itself.
                EXPECT_EQ(monsters->GetItemText(0, 1),
                          vl::FormatW(L"%i", int(app.Monster(7).GetDice(W7Monster::kHitDice).count)));
                EXPECT_EQ(monsters->GetItemText(0, 2), L"10.00%");
                DoubleClick(items, 0);
                DoubleClick(monsters, 0);
            }
            fixtures::Click(&dialog, CDlgW7UsageListsBase::kIdcClose);
        });
    }
    EXPECT_EQ(openers.opened,
              (std::vector<OpenedEditor>{{kEntityItem, 8, -1, -1}, {kEntityMonster, 7, -1, 1}}));
}

// Opens the list once for each state of the game: item 25 is listed, a script command then names
// it, and the next list leaves it out. Monsters and texts follow with their own titles and
// columns.
TEST(UnusedEntitiesView, ListsWhatNothingUsesAndForgetsItOnceUsed) {
    UsageApp app("usage-unused", fixtures::DemoGame::W7Dos);
    RecordingOpeners openers(*app.data);
    // Each call builds a new dialog, so its list reflects the records as they are at that moment,
    // including a reference planted since the last call.
    auto show = [&](EntityKind kind, std::function<void(CDlgW7ViewUnusedEntities&)> check) {
        CDlgW7ViewUnusedEntities dialog;
        dialog.SetKind(kind);
        fixtures::RunModal(dialog, [&]() {
            check(dialog);
            fixtures::Click(&dialog, CDlgW7ViewUnusedEntities::kIdcClose);
        });
    };
    CGameDataScenarioRecords records(*app.data);
    show(kEntityItem, [&](CDlgW7ViewUnusedEntities& d) {
        EXPECT_EQ(d.GetTitle().ToStdWstring(), LoadResString(896));
        EXPECT_EQ(RowData(d.GetList()), FindUnusedItems(records, nullptr));
        // Finding the same row by number and by name proves that the data and the name in a row
        // belong together.
        EXPECT_EQ(d.GetList()->FindItemByData(25), d.GetList()->FindItemByText(L"Quartz Lens"));
        EXPECT_EQ(d.GetList()->GetItemText(d.GetList()->FindItemByData(25), 1), L"25");
        EXPECT_EQ(fixtures::TextOf(&d, CDlgW7ViewUnusedEntities::kIdcCount),
                  vl::FormatW(LoadResString(914), d.GetList()->GetItemCount()));
        DoubleClick(d.GetList(), d.GetList()->FindItemByData(25));
    });
    EXPECT_EQ(openers.opened, (std::vector<OpenedEditor>{{kEntityItem, 25, -1, -1}}));
    // No incident runs block 5, yet the command is enough to count item 25 as used.
    app.SetCommand(5, 5, 25, 10);
    show(kEntityItem, [&](CDlgW7ViewUnusedEntities& d) {
        EXPECT_EQ(d.GetList()->FindItemByData(25), -1);
        // Item 26 must remain, which shows that only the item named by the command left the list.
        EXPECT_NE(d.GetList()->FindItemByData(26), -1);
    });

    show(kEntityMonster, [&](CDlgW7ViewUnusedEntities& d) {
        EXPECT_EQ(d.GetTitle().ToStdWstring(), LoadResString(899));
        // Asserted before use, because the checks below read the first element.
        const std::vector<int> unused = FindUnusedMonsters(records);
        ASSERT_FALSE(unused.empty());
        EXPECT_EQ(RowData(d.GetList()), unused);
        EXPECT_EQ(d.GetList()->GetItemText(0, 2),
                  app.text.GetMonsterTypeName(app.Monster(unused[0]).Get(W7Monster::kType)));
        DoubleClick(d.GetList(), 0);
    });
    // Nothing has changed the records since the dialog was open, so a new scan gives the same
    // first monster. The mode is -1 here, where the usage viewers pass 1 for a monster.
    EXPECT_EQ(openers.opened.back(),
              (OpenedEditor{kEntityMonster, FindUnusedMonsters(records).front(), -1, -1}));

    // The demo texts: the incidents use 9000, the readable items 2700 and map 0 6500; 2800 is unused.
    show(CDlgW7ViewUnusedEntities::kKindTexts, [&](CDlgW7ViewUnusedEntities& d) {
        EXPECT_EQ(d.GetTitle().ToStdWstring(), LoadResString(912));
        EXPECT_EQ(d.GetList()->GetListColumnCount(), 1);
        // A text's row carries its first code as data, so the texts are looked up by 2800, 9000
        // and so on.
        EXPECT_NE(d.GetList()->FindItemByData(2800), -1);
        for (int used : {9000, 2700, 6500})
            EXPECT_EQ(d.GetList()->FindItemByData(used), -1) << used;
        const std::size_t before = openers.opened.size();
        DoubleClick(d.GetList(), 0);
        EXPECT_EQ(openers.opened.size(), before) << "a text opens nothing";
    });
}

// Three searches over one set of references: a whole text, a single string, and code 0 for
// references to codes that no text holds. A fourth, on a text nothing uses, checks the empty
// dialog.
TEST(TextUsageView, WholeTextSingleStringAndMissingCodes) {
    UsageApp app("usage-texts", fixtures::DemoGame::W7Dos);
    // The demo incidents 0 to 3 introduce themselves with 9000 to 9003.
    app.Incident(1).Set(W7Incident::kGreetingText, 9001);
    // Incident 6 now refers to the text by its greeting alone, and to its third string, since the
    // text begins at 9000.
    app.Incident(6).Set(W7Incident::kGreetingText, 9002);
    // No text holds 5555, so only the search for missing codes may list incident 7.
    app.Incident(7).Set(W7Incident::kFarewellText, 5555);
    // Position 2 of block 4, run by incident 8 through slot 0, gives command number 4 * 8 + 2 =
    // 34.
    app.SetCommand(4, 2, 9003, 1);
    app.Incident(8).Set(W7Incident::kScriptSlots, 4, 0);
    app.Item(11).Set(W7Item::kSpecialUsage, 2);
    app.Item(11).Set(W7Item::kTextCode, 9002);
    const CW7TextStore& texts = app.data->GetTextStore();
    // Builds the expected cell with the program's own label function. The last argument differs by
    // column: false for column 2, true for column 3.
    auto label = [&](int code, bool index) {
        return GetTextLabel(texts, 0, std::uint16_t(code), 32, 0x68, index);
    };
    RecordingOpeners openers(*app.data);

    struct Case {
        int code;
        bool single;
        std::vector<int> incidents;
    };
    // Asking for 9001 as a whole text covers 9000 to 9003, so incident 6 with 9002 is found too.
    // For 9002 alone, incidents 0 and 1 still count, as their introductions start earlier in the
    // same text, while incident 3 starts later, at 9003, and drops out.
    for (const Case& c :
         {Case{9001, false, {0, 1, 2, 3, 6}}, Case{9002, true, {0, 1, 2, 6}}, Case{0, false, {7}}}) {
        CDlgW7ViewTextUsage dialog;
        dialog.SetTextRange(c.code, c.single);
        fixtures::RunModal(dialog, [&]() {
            CExtListCtrl* incidents = dialog.GetList(CDlgW7ViewTextUsage::kIdcIncidents);
            EXPECT_EQ(RowData(incidents), c.incidents) << c.code;
            EXPECT_EQ(dialog.GetCaptionText(CDlgW7ViewTextUsage::kIdcIncidentsCaption),
                      Counted(11970, int(c.incidents.size())));
            EXPECT_TRUE(fixtures::FindControl(&dialog, CDlgW7ViewTextUsage::kIdcNote)->IsShown());
            if (c.code == 9001) {
                EXPECT_EQ(incidents->GetItemText(1, 2), label(9001, false));
                EXPECT_EQ(incidents->GetItemText(1, 3), label(9001, true));
                EXPECT_EQ(RowData(dialog.GetList(CDlgW7ViewTextUsage::kIdcItems)), std::vector<int>{11});
                EXPECT_EQ(dialog.GetList(CDlgW7ViewTextUsage::kIdcItems)->GetItemText(0, 1),
                          GetTextLabel(texts, 0, 9002, 100, 0x68, false));
                CExtListCtrl* scripts = dialog.GetList(CDlgW7ViewTextUsage::kIdcScripts);
                ASSERT_EQ(scripts->GetItemCount(), 1);
                DoubleClick(scripts, 0);
                DoubleClick(dialog.GetList(CDlgW7ViewTextUsage::kIdcItems), 0);
                // The fifth row is incident 6, as the row data checked above shows.
                DoubleClick(incidents, 4);
            } else if (c.code == 9002) {
                // The earlier greeting string of incident 1 is not the string looked for.
                EXPECT_EQ(incidents->GetItemText(1, 2), label(9001, false));
                EXPECT_EQ(incidents->GetItemText(1, 3), L"");
                // Incident 6, in row 3, greets with exactly 9002, so its cell is filled where that
                // of incident 1 stays empty.
                EXPECT_EQ(incidents->GetItemText(3, 3), label(9002, true));
            } else {
                // With no text to quote, the cell names the missing code itself, 5555.
                EXPECT_EQ(incidents->GetItemText(0, 4), vl::FormatW(LoadResString(348), 5555));
                EXPECT_EQ(incidents->GetItemText(0, 2), L"");
            }
            fixtures::Click(&dialog, CDlgW7UsageListsBase::kIdcClose);
        });
    }
    // All three calls come from the first case, in the order of its double-clicks; the other two
    // cases only read cells.
    EXPECT_EQ(openers.opened, (std::vector<OpenedEditor>{{kEntityIncident, 8, 4 * 8 + 2, -1},
                                                         {kEntityItem, 11, -1, -1},
                                                         {kEntityIncident, 6, -1, -1}}));

    CDlgW7ViewTextUsage unused;
    // Code 2805 lies inside a text and a whole text is asked for, so the dialog widens the range
    // to start at 2800, the text's first code.
    unused.SetTextRange(2805, false);
    fixtures::RunModal(unused, [&]() {
        EXPECT_EQ(unused.GetFirstCode(), 2800);
        EXPECT_EQ(unused.GetEndCode(), 2811u);
        EXPECT_TRUE(unused.IsNoUsagesShown());
        EXPECT_EQ(fixtures::TextOf(&unused, CDlgW7UsageListsBase::kIdcNoUsages), LoadResString(11974));
        for (int list : {CDlgW7ViewTextUsage::kIdcIncidents, CDlgW7ViewTextUsage::kIdcMapEvents,
                         CDlgW7ViewTextUsage::kIdcScripts, CDlgW7ViewTextUsage::kIdcItems})
            EXPECT_FALSE(unused.IsListShown(list));
        fixtures::Click(&unused, CDlgW7UsageListsBase::kIdcClose);
    });
}
