// The item and monster list windows over the demo games: their columns, sorting by any column both
// ways, each filter of the item list, the filter panel and picture size switches, and the editors opened
// from a double-clicked row.

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/OpenWindowList.h"
#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/ItemListModel.h"
#include "browsers/MonsterListModel.h"
#include "browsers/windows/DlgItemList.h"
#include "browsers/windows/DlgMonsterList.h"
#include "browsers/windows/EditorOpeners.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/RegistryBinary.h"
#include "ui/windows/ExtListCtrl.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

using fixtures::DemoGame;

// Every vocabulary list of distinct words whose initials differ too (the letter columns show initials).
class InitialTexts : public browser_tests::ListOnlyTexts {
public:
    // Entry i starts with letter i modulo 26: entry 27 of code 5 is "Bw5_27". Initials differ
    // within any 26 neighbouring entries and the number keeps all 120 words distinct.
    bool ReadTextList(std::uint16_t code, GameTextForm, std::vector<std::wstring>& list) const override {
        for (int i = 0; i < 120; ++i)
            list.push_back(std::wstring(1, wchar_t(L'A' + i % 26)) + L"w" + std::to_wstring(code) + L"_" +
                           std::to_wstring(i));
        return true;
    }
};

// A demo game as the application's data store and text helper, with an open-window list.
struct ListApp : browser_tests::VocabularyGame {
    COpenWindowList windows;

    // W8 is opened without the made-up words, the other games with them. The application's
    // pointers are set last, when the game, its texts and the window list exist.
    explicit ListApp(DemoGame game)
        : VocabularyGame(std::string("record-lists-") + fixtures::DemoGameFolderName(game), game,
                         game == DemoGame::W8 ? nullptr : std::make_shared<InitialTexts>()) {
        SetAppGameData(data.get());
        g_pTextHelper = &text;
        g_pOpenWindowList = &windows;
    }
    // Clears the pointers before the window list and the game are destroyed; tests close their
    // windows before this point.
    ~ListApp() {
        SetAppGameData(nullptr);
        g_pTextHelper = nullptr;
        g_pOpenWindowList = nullptr;
    }
    // Refers to the loaded record and copies nothing, so a Set here is what a window shows when it
    // next builds the row.
    W7RecordRef W7Item(int i) {
        return W7RecordRef(data->GetItem(i), std::size_t(data->GetRecordSize(W7Table::Items)),
                           data->GetW7Layout());
    }
};

// The window lives on the heap and is modeless, so the test goes on at once and has to end it,
// usually with Close.
template <class Dialog> Dialog* Open() {
    auto* dialog = new Dialog();
    EXPECT_TRUE(dialog->CreateModeless());
    return dialog;
}

// A window's deletion can come later than the request to destroy it, so this waits until it is
// gone. What closing stores can be read after that.
void Close(CDlgRecordList* dialog) {
    dialog->DestroyWindow();
    EXPECT_TRUE(fixtures::WaitUntilDeleted(dialog));
}

// Gives record indexes in the order of the rows, which is how the tests see sorting and filtering.
std::vector<int> RowData(CExtListCtrl* list) {
    std::vector<int> data;
    for (int r = 0; r < list->GetItemCount(); ++r)
        data.push_back(list->GetItemData(r));
    return data;
}

// Every adjacent pair of rows is in the model's order for the column and direction.
template <class Model> void ExpectSorted(const Model& model, CExtListCtrl* list, int column, int direction) {
    RecordListRow previous;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        RecordListRow row;
        // The row is built again from the record, so the order is checked against the model and
        // not against the text in the cells.
        ASSERT_TRUE(model.BuildRow(list->GetItemData(r), row));
        if (r > 0) {
            // Equal rows may stand either way round, hence "not greater" instead of "less".
            EXPECT_LE(model.Compare(previous, row, column, direction), 0)
                << "rows " << r - 1 << " and " << r << " by column " << column << " direction " << direction;
        }
        previous = std::move(row);
    }
}

// Selects the row, then sends the activation event itself. ProcessEvent returns after the handlers
// have run, so a test can check their effect on the next line.
void DoubleClick(CExtListCtrl* list, int row) {
    list->SelectItem(row);
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->GetSelection());
    list->GetEventHandler()->ProcessEvent(activated);
}

const std::wstring kItemListKey = L"DialogsData\\GameItemList";

} // namespace

TEST(RecordListWindows, ShowTheirColumnsAndRowsForEachGame) {
    struct Case {
        DemoGame game;
        int itemColumns, monsterColumns;
        std::wstring shortName;
    };
    for (const Case& c : {Case{DemoGame::W6, 28, 78, L"W6"}, Case{DemoGame::W7Dos, 31, 79, L"W7Dos"},
                          Case{DemoGame::W8, 51, 115, L"W8"}}) {
        SCOPED_TRACE(fixtures::DemoGameFolderName(c.game));
        ListApp app(c.game);
        CItemListModel itemModel(*app.data, app.text);
        auto* items = Open<CDlgItemList>();
        CExtListCtrl* list = items->GetList();
        EXPECT_EQ(items->GetTitle(), L"Item List");
        EXPECT_EQ(list->GetListColumnCount(), c.itemColumns);
        EXPECT_EQ(list->GetColumnTitle(0), L"name");
        EXPECT_EQ(list->GetColumnTitle(1), L"id");
        EXPECT_EQ(list->GetListName(), c.shortName + L"ItemList");
        // The model's own row count is the expected one, since items without a name get no row.
        const std::size_t named = itemModel.BuildRows().size();
        EXPECT_GT(named, 0u);
        EXPECT_EQ(std::size_t(list->GetItemCount()), named);
        EXPECT_EQ(items->GetStatusText(),
                  std::to_wstring(named) + L" " + GetEntityKindName(kEntityItem, true) + L".");
        EXPECT_TRUE(app.windows.Contains(items));

        auto* monsters = Open<CDlgMonsterList>();
        EXPECT_EQ(monsters->GetTitle().ToStdWstring(), GetEntityKindName(kEntityMonster, false) + L" List");
        EXPECT_EQ(monsters->GetList()->GetListColumnCount(), c.monsterColumns);
        EXPECT_EQ(monsters->GetList()->GetListName(), c.shortName + L"MonsterList");
        // Monsters are counted from the game data: a nameless one has a row too.
        EXPECT_EQ(monsters->GetList()->GetItemCount(), app.data->GetMonsterCount());
        EXPECT_EQ(monsters->GetStatusText(), std::to_wstring(app.data->GetMonsterCount()) + L" " +
                                                 GetEntityKindName(kEntityMonster, true) + L".");
        EXPECT_TRUE(items->HasAutoSized()) << "no widths were stored in this profile yet";
        Close(items);
        Close(monsters);
        EXPECT_FALSE(app.windows.Contains(items));

        // The next window takes the stored layout and keeps it.
        items = Open<CDlgItemList>();
        // Closing the first window stored its column widths, so this one takes them and does not
        // size its columns by content.
        EXPECT_FALSE(items->HasAutoSized());
        Close(items);
    }
}

TEST(RecordListWindows, SortByAColumnBothWays) {
    ListApp app(DemoGame::W7Dos);
    CItemListModel itemModel(*app.data, app.text);
    CMonsterListModel monsterModel(*app.data, app.text);
    auto* items = Open<CDlgItemList>();
    auto* monsters = Open<CDlgMonsterList>();
    for (int id : {6, 8, 0}) { // weight, AC (zero last), name
        // The numbers are column ids; PositionOf turns an id into the place of the column in this
        // game's list.
        const int column = itemModel.PositionOf(id);
        items->GetList()->SortByColumn(column);
        ExpectSorted(itemModel, items->GetList(), column, 1);
        // A second sort by the same column turns the direction round: 1 is ascending, 2
        // descending.
        items->GetList()->SortByColumn(column);
        ExpectSorted(itemModel, items->GetList(), column, 2);
    }
    // The id column in both directions gives exactly the reversed order.
    const int idColumn = itemModel.PositionOf(1);
    items->GetList()->SortByColumn(idColumn);
    std::vector<int> ascending = RowData(items->GetList());
    // Ids are unique, so here the exact order can be checked, and the second sort must be its
    // mirror image.
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    items->GetList()->SortByColumn(idColumn);
    std::vector<int> descending = RowData(items->GetList());
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, ascending);

    for (int id : {6, 19, 61}) { // experience, first body part, second attack's damage
        const int column = monsterModel.PositionOf(id);
        monsters->GetList()->SortByColumn(column);
        ExpectSorted(monsterModel, monsters->GetList(), column, 1);
        monsters->GetList()->SortByColumn(column);
        ExpectSorted(monsterModel, monsters->GetList(), column, 2);
    }
    // A refresh keeps the sort.
    items->RefreshRows();
    // The id column was sorted last, and downwards, so that is the order the refresh has to bring
    // back.
    ExpectSorted(itemModel, items->GetList(), idColumn, 2);
    Close(items);
    Close(monsters);
}

TEST(RecordListWindows, EachItemFilterNarrowsTheRows) {
    ListApp app(DemoGame::W7Dos);
    // Give the first items what the filters look for, and take the third item's name.
    app.W7Item(0).Set(W7Item::kCursed, 1);
    // Bit n stands for race n, and for class n in the next mask. Item 0 is for race 1 and classes
    // 0 and 1; item 1 has every race bit from 0 to 10 but bit 1, and class 0 alone. The race and
    // class cases thus each have an item to keep and one to drop.
    app.W7Item(0).Set(W7Item::kRaceMask, 0x0002);
    app.W7Item(0).Set(W7Item::kProfessionMask, 0x0003);
    // Bit 0 is the first sex and bit 1 the second: item 0 has the first, while item 1 with 3 has
    // both.
    app.W7Item(0).Set(W7Item::kGender, 1);
    // The low half of the byte is the amount: 5 here, 0 in item 1's 0x30, though the high half is
    // the same in both.
    app.W7Item(0).Set(W7Item::kResistanceSlots, 0x35, 0);
    app.W7Item(0).Set(W7Item::kAttackEffects, 20, 1);
    app.W7Item(1).Set(W7Item::kCursed, 0);
    app.W7Item(1).Set(W7Item::kRaceMask, 0x07FD);
    app.W7Item(1).Set(W7Item::kProfessionMask, 0x0001);
    app.W7Item(1).Set(W7Item::kGender, 3);
    app.W7Item(1).Set(W7Item::kResistanceSlots, 0x30, 0); // no amount: no resistance
    app.W7Item(1).Set(W7Item::kResistanceSlots, 0x00, 1);
    app.W7Item(1).Set(W7Item::kAttackEffects, 0, 1);
    // Takes item 2 out of the list for every case below.
    app.W7Item(2).SetText(W7Item::kName, "");

    CItemListModel model(*app.data, app.text);
    // Looks a cell up by column id, so the predicates do not depend on the order of the columns.
    auto cell = [&](const RecordListRow& row, int id) {
        return row.texts[std::size_t(model.PositionOf(id))];
    };
    // In the letter columns a capital at place i means yes. A text too short for i counts as no.
    auto upper = [](const std::wstring& letters, std::size_t i) {
        return i < letters.size() && std::iswupper(wint_t(letters[i]));
    };
    // Built after the edits above and with no filter, this is the full set that every case starts
    // from.
    const std::vector<RecordListRow> all = model.BuildRows();
    ASSERT_GE(all.size(), 3u);
    const std::wstring typeOfFirst = cell(all[0], 3);

    using Predicate = std::function<bool(const RecordListRow&)>;
    struct Case {
        const char* what;
        ItemFilterList list; // the list whose mode is set (ignored when mode is 0)
        int mode;
        // Rows to tick in the check list; -1 stands for the row with the first item's type, whose
        // place is looked up when the case runs.
        std::vector<int> checkedRows;
        int gender;
        // Says from the cell texts alone which rows should remain, so the filter is checked by a
        // second route.
        Predicate listed;
        // Guards against a case that proves nothing: when set, the result may be neither empty nor
        // the full list.
        bool narrows; // some rows stay and some go
    };
    // The three cases with nothing ticked fix the empty choice: "any of" and "all of" list no
    // item, "none of" lists them all.
    const Case cases[] = {
        {"type any of the first's",
         kFilterTypes,
         kFilterAnyOf,
         {-1},
         0,
         [&](const RecordListRow& r) { return cell(r, 3) == typeOfFirst; },
         true},
        {"type none of the first's",
         kFilterTypes,
         kFilterNoneOf,
         {-1},
         0,
         [&](const RecordListRow& r) { return cell(r, 3) != typeOfFirst; },
         true},
        {"type any of nothing",
         kFilterTypes,
         kFilterAnyOf,
         {},
         0,
         [](const RecordListRow&) { return false; },
         false},
        {"type all of nothing",
         kFilterTypes,
         kFilterAllOf,
         {},
         0,
         [](const RecordListRow&) { return false; },
         false},
        {"type none of nothing",
         kFilterTypes,
         kFilterNoneOf,
         {},
         0,
         [](const RecordListRow&) { return true; },
         false},
        {"cursed",
         kFilterProperties,
         kFilterAnyOf,
         {kPropertyCursed},
         0,
         [&](const RecordListRow& r) { return !cell(r, 15).empty(); },
         true},
        {"without a spell",
         kFilterProperties,
         kFilterNoneOf,
         {kPropertySpell},
         0,
         [&](const RecordListRow& r) { return cell(r, 22).empty(); },
         false},
        {"race 1",
         kFilterRaces,
         kFilterAnyOf,
         {1},
         0,
         [&](const RecordListRow& r) { return upper(cell(r, 26), 1); },
         true},
        {"classes 0 and 1",
         kFilterClasses,
         kFilterAllOf,
         {0, 1},
         0,
         [&](const RecordListRow& r) { return upper(cell(r, 27), 0) && upper(cell(r, 27), 1); },
         true},
        {"any effect",
         kFilterEffects,
         kFilterAnyOf,
         {0, 1, 2, 3, 4, 5, 6, 7},
         0,
         [&](const RecordListRow& r) { return !cell(r, 25).empty(); },
         true},
        {"first sex only",
         kFilterTypes,
         kFilterIgnore,
         {},
         1,
         [&](const RecordListRow& r) { return upper(cell(r, 28), 0) && !upper(cell(r, 28), 1); },
         true},
        {"usable by the second sex",
         kFilterTypes,
         kFilterIgnore,
         {},
         4,
         [&](const RecordListRow& r) { return upper(cell(r, 28), 1); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a window of its own, so no filter carries over from the case before.
        auto* dialog = Open<CDlgItemList>();
        CExtListCtrl* list = dialog->GetList();
        ASSERT_EQ(std::size_t(list->GetItemCount()), all.size()) << "the panel starts with no filter";
        EXPECT_EQ(list->FindItemByData(2), -1) << "an item without a name is never listed";
        auto* checks = fixtures::FindControl<CExtListCtrl>(dialog, CDlgItemList::CheckListId(c.list));
        ASSERT_NE(checks, nullptr);
        // The check list can be used once its mode is something other than ignore, so the mode has
        // to be chosen before rows are ticked.
        EXPECT_FALSE(checks->IsEnabled());
        ASSERT_TRUE(fixtures::Choose(dialog, CDlgItemList::ModeId(c.list), c.mode));
        EXPECT_EQ(checks->IsEnabled(), c.mode != kFilterIgnore);
        for (int row : c.checkedRows) {
            if (row < 0) { // the row of the first item's type
                // Changes the loop's copy; the case keeps its -1.
                row = checks->FindItemByText(typeOfFirst);
                ASSERT_GE(row, 0);
            }
            checks->SetCheckState(row, CExtListCtrl::kStateChecked);
        }
        fixtures::Choose(dialog, CDlgItemList::kIdcGender, c.gender); // read at the refresh, nothing else
        EXPECT_EQ(std::size_t(list->GetItemCount()), all.size()) << "a filter change alone does not refresh";
        fixtures::PressKey(list, WXK_F5); // F5 anywhere in the window refreshes

        // Sets, because a filter decides which rows are there and not their order.
        std::set<int> expected, shown;
        for (const RecordListRow& row : all)
            if (c.listed(row))
                expected.insert(row.index);
        for (int index : RowData(list))
            shown.insert(index);
        EXPECT_EQ(shown, expected);
        if (c.narrows) {
            EXPECT_FALSE(shown.empty());
            EXPECT_LT(shown.size(), all.size());
        }
        Close(dialog);
    }

    // W7 resistances: a slot without an amount does not count.
    auto* dialog = Open<CDlgItemList>();
    // With every resistance ticked, "any of" asks for an item with at least one. Item 0 has an
    // amount and stays; item 1 has a resistance without one and must go.
    ASSERT_TRUE(fixtures::Choose(dialog, CDlgItemList::kIdcResistanceMode, kFilterAnyOf));
    auto* resistances = fixtures::FindControl<CExtListCtrl>(dialog, CDlgItemList::kIdcResistances);
    for (int row = 0; row < resistances->GetItemCount(); ++row)
        resistances->SetCheckState(row, CExtListCtrl::kStateChecked);
    fixtures::Click(dialog, CDlgItemList::kIdcRefresh);
    EXPECT_GE(dialog->GetList()->FindItemByData(0), 0);
    EXPECT_EQ(dialog->GetList()->FindItemByData(1), -1);
    Close(dialog);
}

TEST(RecordListWindows, FilterPanelHidesAndShows) {
    ListApp app(DemoGame::W7Dos);
    auto* dialog = Open<CDlgItemList>();
    // Lets pending layout events run first, as the list's position is compared before and after.
    fixtures::PumpEvents(20);
    const int top = dialog->GetList()->GetPosition().y;
    EXPECT_EQ(fixtures::TextOf(dialog, CDlgItemList::kIdcHideFilter), L"Hide fi&lter");
    ASSERT_TRUE(fixtures::Click(dialog, CDlgItemList::kIdcHideFilter));
    EXPECT_TRUE(dialog->IsFilterHidden());
    for (int id :
         {int(CDlgItemList::kIdcTypes), int(CDlgItemList::kIdcEffects), int(CDlgItemList::kIdcGender),
          int(CDlgItemList::kIdcSkill), int(CDlgItemList::kIdcRefresh), int(CDlgItemList::kIdcRaceMode)})
        EXPECT_FALSE(fixtures::FindControl(dialog, id)->IsShown()) << id;
    // The picture size box is no part of the panel and stays in view when the filter is hidden.
    EXPECT_TRUE(fixtures::FindControl(dialog, CDlgItemList::kIdcSmallIcons)->IsShown());
    EXPECT_EQ(fixtures::TextOf(dialog, CDlgItemList::kIdcHideFilter), L"Show fi&lter");
    EXPECT_LT(dialog->GetList()->GetPosition().y, top) << "the list takes the panel's place";

    ASSERT_TRUE(fixtures::Click(dialog, CDlgItemList::kIdcHideFilter));
    EXPECT_FALSE(dialog->IsFilterHidden());
    EXPECT_TRUE(fixtures::FindControl(dialog, CDlgItemList::kIdcTypes)->IsShown());
    // Showing the panel again puts the list back at exactly the old height.
    EXPECT_EQ(dialog->GetList()->GetPosition().y, top);
    EXPECT_EQ(fixtures::TextOf(dialog, CDlgItemList::kIdcHideFilter), L"Hide fi&lter");

    // Enter does not close the list; Escape does.
    dialog->SendCommand(vl::kIdcOk);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(app.windows.Contains(dialog));
    dialog->SendCommand(vl::kIdcCancel);
    // The close is finished by events still waiting, so they have to run before the window list is
    // checked.
    fixtures::PumpEvents(20);
    EXPECT_FALSE(app.windows.Contains(dialog));
}

TEST(RecordListWindows, SmallIconsAreKeptInTheProfile) {
    for (DemoGame game : {DemoGame::W7Dos, DemoGame::W8}) {
        SCOPED_TRACE(fixtures::DemoGameFolderName(game));
        ListApp app(game);
        // A value of another size is not taken.
        const std::uint16_t wrongSize = 1;
        // Two bytes, where the setting is a 32-bit number. Its value 1 must be ignored, so the
        // window opens with the box off. In the second round this also replaces what the first
        // game left behind.
        ASSERT_TRUE(WriteRegBinary(kItemListKey, L"SmallIcons", &wrongSize, sizeof wrongSize));
        auto* first = Open<CDlgItemList>();
        auto* box = fixtures::FindControl<wxCheckBox>(first, CDlgItemList::kIdcSmallIcons);
        EXPECT_FALSE(box->GetValue());
        EXPECT_FALSE(first->HasSmallIcons());
        ASSERT_TRUE(fixtures::Click(first, CDlgItemList::kIdcSmallIcons));
        EXPECT_TRUE(first->HasSmallIcons());
        if (game == DemoGame::W8) { // every row shows the item kind's picture
            for (int row = 0; row < first->GetList()->GetItemCount(); ++row)
                EXPECT_EQ(first->GetList()->GetItemImage(row), GetEntityKindIconIndex(kEntityItem));
        }
        Close(first);
        std::int32_t stored = 0;
        // Closing wrote the value in its proper size, which replaces the two-byte one.
        ASSERT_TRUE(ReadRegBinary(kItemListKey, L"SmallIcons", &stored, sizeof stored));
        EXPECT_EQ(stored, 1);

        // Two windows share the value; the last one closed wins.
        auto* second = Open<CDlgItemList>();
        // Both windows open with the stored 1. From here on each has its own setting: switching
        // the second leaves the third as it was.
        auto* third = Open<CDlgItemList>();
        EXPECT_TRUE(fixtures::FindControl<wxCheckBox>(second, CDlgItemList::kIdcSmallIcons)->GetValue());
        ASSERT_TRUE(fixtures::Click(second, CDlgItemList::kIdcSmallIcons));
        EXPECT_FALSE(second->HasSmallIcons());
        EXPECT_TRUE(third->HasSmallIcons());
        if (game == DemoGame::W8 && second->GetList()->GetItemCount() > 0) {
            EXPECT_EQ(second->GetList()->GetItemImage(0), -1) << "W8 items have no picture of their own yet";
        }
        // The order matters: the third window stores 1, then the second stores 0 over it.
        Close(third);
        Close(second);
        ASSERT_TRUE(ReadRegBinary(kItemListKey, L"SmallIcons", &stored, sizeof stored));
        EXPECT_EQ(stored, 0);
    }
}

TEST(RecordListWindows, DoubleClickOpensTheEditorAndShowsTheRowAnew) {
    ListApp app(DemoGame::W7Dos);
    struct Opened {
        int index;
        wxWindow* parent;
        int startValue, startMode;
    };
    std::vector<Opened> items, monsters;
    // The openers belong to the game and hold references to this test's vectors.
    std::map<int, EditorOpener>& openers = app.data->Services().editorOpeners;
    openers[kEntityItem] = [&](int index, wxWindow* parent, int startValue, int startMode) {
        items.push_back({index, parent, startValue, startMode});
        // Changes the record as a saving editor would, while the list still shows the old price.
        app.W7Item(index).Set(W7Item::kPrice, 4321); // what the editor saved
    };
    openers[kEntityMonster] = [&](int index, wxWindow* parent, int startValue, int startMode) {
        monsters.push_back({index, parent, startValue, startMode});
    };

    CItemListModel model(*app.data, app.text);
    auto* dialog = Open<CDlgItemList>();
    CExtListCtrl* list = dialog->GetList();
    list->SortByColumn(model.PositionOf(1));
    list->SortByColumn(model.PositionOf(1)); // descending: the row is not the item's index
    const int row = 1;
    const int index = list->GetItemData(row);
    // Row and index must differ, or the test could not tell whether the opener was given the right
    // one.
    ASSERT_NE(index, row);
    DoubleClick(list, row);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].index, index);
    EXPECT_EQ(items[0].parent, dialog);
    // The cell has the new price without a refresh by the test, so the window rebuilt the row
    // after the opener returned.
    EXPECT_EQ(list->GetItemText(row, model.PositionOf(7)), L"4321");
    EXPECT_NE(dialog->GetStatusText().find(L"First selected"), std::wstring::npos);

    auto* monsterList = Open<CDlgMonsterList>();
    ASSERT_GT(monsterList->GetList()->GetItemCount(), 0);
    DoubleClick(monsterList->GetList(), 0);
    ASSERT_EQ(monsters.size(), 1u);
    EXPECT_EQ(monsters[0].index, monsterList->GetList()->GetItemData(0));
    EXPECT_EQ(monsters[0].parent, monsterList);
    // From the monster list the editor is opened with start value -1 and mode 1.
    EXPECT_EQ(monsters[0].startValue, -1);
    EXPECT_EQ(monsters[0].startMode, 1);

    // Removes the openers while the vectors they refer to still exist; the game outlives those.
    openers.clear();
    Close(dialog);
    Close(monsterList);
}

TEST(RecordListWindows, MonstersWithoutANameStillGetARow) {
    ListApp app(DemoGame::W7Dos);
    // Empties the first of the monster's names, which in an item would be enough to take its row
    // away.
    W7RecordRef(app.data->GetMonster(0), std::size_t(app.data->GetRecordSize(W7Table::Monsters)),
                app.data->GetW7Layout())
        .SetText(W7Monster::kNames, "", 0);
    auto* dialog = Open<CDlgMonsterList>();
    EXPECT_GE(dialog->GetList()->FindItemByData(0), 0);
    EXPECT_EQ(dialog->GetList()->GetItemCount(), app.data->GetMonsterCount());
    Close(dialog);
}
