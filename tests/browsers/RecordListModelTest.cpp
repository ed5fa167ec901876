// The item and monster list row models: the columns of each game, cell texts from fixture records and
// the sort rules that do not simply follow the cell text.

#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W7GameTexts.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/EntityNames.h"
#include "browsers/ItemListModel.h"
#include "browsers/MonsterListModel.h"
#include "browsers/RecordVocabulary.h"
#include "platform/CodePage.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "ui/ListSorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Just the name lists the letter columns read; every other list stays empty.
class NameTexts : public browser_tests::ListOnlyTexts {
public:
    // Appends to the caller's list instead of replacing it. Only codes 100 and 140 are known; any
    // other returns false and leaves the list as it was. The order of the names matters, because
    // the tests match mask bits to them by position.
    bool ReadTextList(std::uint16_t code, GameTextForm, std::vector<std::wstring>& list) const override {
        static const std::map<int, std::vector<std::wstring>> kTexts = {
            {100,
             {L"Human", L"Elf", L"Dwarf", L"Gnome", L"Hobbit", L"Faerie", L"Lizardman", L"Dracon", L"Felpurr",
              L"Rawulf", L"Mook"}},
            {140, {L"Male", L"Female"}}};
        auto it = kTexts.find(code);
        if (it == kTexts.end())
            return false;
        list.insert(list.end(), it->second.begin(), it->second.end());
        return true;
    }
};

// Opens a demo game and hands out views onto the store's own records. A Set through such a view
// changes the store, so the next BuildRow shows it, while rows built earlier keep their old texts.
struct OpenGame : browser_tests::VocabularyGame {
    explicit OpenGame(fixtures::DemoGame game)
        : VocabularyGame(std::string("lists-") + fixtures::DemoGameFolderName(game), game,
                         std::make_shared<NameTexts>()) {}
    // Size and layout come from the open game, so the same field names serve W6 and both W7 games.
    W7RecordRef W7Item(int i) {
        return W7RecordRef(data->GetItem(i), std::size_t(data->GetRecordSize(W7Table::Items)),
                           data->GetW7Layout());
    }
    W7RecordRef W7Monster(int i) {
        return W7RecordRef(data->GetMonster(i), std::size_t(data->GetRecordSize(W7Table::Monsters)),
                           data->GetW7Layout());
    }
    RecordView W8Item(int i) { return RecordView(data->GetItem(i), W8ItemLayout::kSize); }
    RecordView W8Monster(int i) { return RecordView(data->GetMonster(i), W8MonsterLayout::kSize); }
};

// The record indexes of the rows sorted by a column in a direction.
template <class Model>
std::vector<int> SortedBy(const Model& model, std::vector<RecordListRow> rows, int id, int direction) {
    // Tests name columns by id because positions differ between games; PositionOf translates, and
    // gives -1 for a column the game lacks.
    int position = model.PositionOf(id);
    // Rows that compare equal stay in the order they were passed, which makes the expected order
    // of ties definite. The direction goes into Compare instead of reversing the result, so the
    // model can keep some rows last both ways.
    std::stable_sort(rows.begin(), rows.end(), [&](const RecordListRow& a, const RecordListRow& b) {
        return model.Compare(a, b, position, direction) < 0;
    });
    std::vector<int> order;
    for (const RecordListRow& row : rows)
        order.push_back(row.index);
    return order;
}

template <class Model> std::wstring Cell(const Model& model, const RecordListRow& row, int id) {
    int position = model.PositionOf(id);
    // The marker differs from an empty text, so a test that expects a blank cell fails if the
    // column is missing altogether.
    return position < 0 ? L"<absent>" : row.texts[std::size_t(position)];
}

} // namespace

TEST(RecordListModel, EachGameShowsItsColumns) {
    // Expected column counts for one game, with ids that must have no column there. The id lists
    // only say what must be absent; an id left out of them is not thereby claimed to be present.
    struct Case {
        fixtures::DemoGame game;
        std::size_t items, monsters;
        std::vector<int> absentItemIds, absentMonsterIds;
    };
    const Case cases[] = {
        {fixtures::DemoGame::W6, 28, 78, {10, 11, 17, 29, 47, 52}, {5, 14, 26, 49, 88, 101, 108}},
        {fixtures::DemoGame::W7Dos, 31, 79, {11, 17, 48, 51}, {14, 15, 88, 108}},
        {fixtures::DemoGame::W7Gold, 31, 79, {11, 17, 48}, {14, 15, 88, 108}},
        {fixtures::DemoGame::W8, 51, 115, {2, 16, 24, 50}, {27, 36, 43, 57, 58, 102, 103}},
    };
    for (const Case& c : cases) {
        OpenGame g(c.game);
        CItemListModel items(*g.data, g.text);
        CMonsterListModel monsters(*g.data, g.text);
        EXPECT_EQ(items.Columns().size(), c.items) << fixtures::DemoGameFolderName(c.game);
        EXPECT_EQ(monsters.Columns().size(), c.monsters) << fixtures::DemoGameFolderName(c.game);
        for (int id : c.absentItemIds)
            EXPECT_EQ(items.PositionOf(id), -1) << id;
        for (int id : c.absentMonsterIds)
            EXPECT_EQ(monsters.PositionOf(id), -1) << id;
        EXPECT_EQ(items.Columns()[0].header, L"name");
        // The lookup relies on id 6 having a column in each of the four games; a -1 turned into
        // size_t would index far outside the list.
        EXPECT_EQ(monsters.Columns()[std::size_t(monsters.PositionOf(6))].header, L"exp");
        bool w8 = c.game == fixtures::DemoGame::W8;
        if (w8) {
            // Id 17 is among the absent item ids of the other three games, so this column exists
            // for W8 alone.
            EXPECT_EQ(items.Columns()[std::size_t(items.PositionOf(17))].header, L"HP Regen");
            EXPECT_EQ(items.Columns()[std::size_t(items.PositionOf(54))].header, L"bt0CB");
            EXPECT_TRUE(items.Columns()[std::size_t(items.PositionOf(54))].integerSort);
            EXPECT_EQ(monsters.Columns().back().header, L"bt26E");
            EXPECT_EQ(monsters.Columns()[std::size_t(monsters.PositionOf(63))].header, L"Attack1 rating");
        } else {
            EXPECT_EQ(monsters.Columns().back().header, L"Beh7");
            // Id 27 is the reverse case: it has a column here and is listed as absent for W8.
            EXPECT_EQ(monsters.Columns()[std::size_t(monsters.PositionOf(27))].header, L"Armor Modifiers");
            EXPECT_EQ(monsters.Columns()[std::size_t(monsters.PositionOf(63))].header,
                      L"Attack1 miss chance");
        }
        EXPECT_TRUE(monsters.Columns()[std::size_t(monsters.PositionOf(30))].alignRight);
        // The id depends on the game: 103 for W6 and W7, and 103 - 2 = 101 for W8, where 103
        // itself is absent.
        EXPECT_EQ(monsters.Columns()[std::size_t(monsters.PositionOf(103 - (w8 ? 2 : 0)))].header,
                  w8 ? L"Hostility Radius" : L"Game Internal Usage");
    }
}

TEST(RecordListModel, ItemCellsOfW6AndW7Records) {
    OpenGame g(fixtures::DemoGame::W6);
    CItemListModel model(*g.data, g.text);
    W7RecordRef item = g.W7Item(1);
    item.Set(W7Item::kArmorClass, -2);
    item.Set(W7Item::kToHit, 0);
    // All eleven race bits except bit 1, which gives 0x7FD. Bit 1 belongs to the second name, Elf,
    // so column 26 shows that letter in lower case: "HeDGHFLDFRM".
    item.Set(W7Item::kRaceMask, 0x7FF & ~2);
    // Bit 0 alone allows the first name, Male, so the cell reads "Mf" with the forbidden Female in
    // lower case.
    item.Set(W7Item::kGender, 1);
    // 0x42 sets bits 1 and 6, and with these flags columns 45 and 46 both read "yes".
    item.Set(W7Item::kFlags, 0x42);
    RecordListRow row;
    ASSERT_TRUE(model.BuildRow(1, row));
    EXPECT_EQ(Cell(model, row, 1), L"1");
    // The armor class is shown with its sign turned: the stored -2 appears as "+2".
    EXPECT_EQ(Cell(model, row, 8), L"+2");
    // A zero to-hit value leaves the cell blank instead of showing "0".
    EXPECT_EQ(Cell(model, row, 9), L"");
    EXPECT_EQ(Cell(model, row, 26), L"HeDGHFLDFRM");
    EXPECT_EQ(Cell(model, row, 28), L"Mf");
    EXPECT_EQ(Cell(model, row, 45), L"yes");
    EXPECT_EQ(Cell(model, row, 46), L"yes");
    // An item without a name is not listed.
    g.W7Item(2).SetText(W7Item::kName, "");
    EXPECT_FALSE(model.BuildRow(2, row));
    // The count is the first index past the table, and it is refused instead of being read.
    EXPECT_FALSE(model.BuildRow(g.data->GetItemCount(), row));
    // One less than the table holds, since item 2 has just lost its name and the others still have
    // theirs.
    EXPECT_EQ(model.BuildRows().size(), std::size_t(g.data->GetItemCount() - 1));
}

TEST(RecordListModel, ItemSortRulesThatIgnoreTheDirection) {
    OpenGame g(fixtures::DemoGame::W7Dos);
    CItemListModel model(*g.data, g.text);
    // Four items: AC 0, 3, 0, -1; amounts none (a weapon), 1d4, infinite (a stack without dice), 2d4.
    const int ac[] = {0, 3, 0, -1};
    for (int i = 0; i < 4; ++i) {
        W7RecordRef item = g.W7Item(i);
        item.SetText(W7Item::kName, "Item" + std::to_string(i));
        item.Set(W7Item::kArmorClass, ac[i]);
        item.Set(W7Item::kWeight, 40 - 10 * i);
        // The type decides what missing quantity dice mean: item 0 has type 0 and shows nothing,
        // while item 2, with type 2, shows "infinite".
        item.Set(W7Item::kType, i == 0 ? 0 : 2);
        item.Set(W7Item::kSpell, 0);
        item.Set(W7Item::kSpellPower, 0);
        item.Set(W7Item::kSpecialPower, 0);
        item.Set(W7Item::kFlags, 0);
        // Item 1 allows no race, so its letters match those of the other items except that they
        // are all lower case. Only the case can tell the rows apart.
        item.Set(W7Item::kRaceMask, i == 1 ? 0 : 0x7FF);
    }
    g.W7Item(0).SetDice(W7Item::kQuantityDice, {});
    g.W7Item(1).SetDice(W7Item::kQuantityDice, {0, 1, 4});
    g.W7Item(2).SetDice(W7Item::kQuantityDice, {});
    g.W7Item(3).SetDice(W7Item::kQuantityDice, {0, 2, 4});
    std::vector<RecordListRow> rows;
    for (int i = 0; i < 4; ++i) {
        RecordListRow row;
        ASSERT_TRUE(model.BuildRow(i, row));
        rows.push_back(row);
    }
    EXPECT_EQ(Cell(model, rows[2], 31), L"infinite");
    EXPECT_EQ(Cell(model, rows[0], 31), L"");
    // Armor class 0 goes last in both directions, so items 0 and 2 close both lists in their
    // original order. In front of them the stored values decide: -1 then 3 ascending, 3 then -1
    // descending.
    EXPECT_EQ(SortedBy(model, rows, 8, kSortAscending), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(SortedBy(model, rows, 8, kSortDescending), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(SortedBy(model, rows, 6, kSortAscending), (std::vector<int>{3, 2, 1, 0}));
    // An infinite amount ranks above any dice, giving 1d4, 2d4, infinite; descending turns those
    // three round. Item 0 has no amount and stays last either way.
    EXPECT_EQ(SortedBy(model, rows, 31, kSortAscending), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(SortedBy(model, rows, 31, kSortDescending), (std::vector<int>{2, 3, 1, 0}));
    // Allowed races (capitals) before forbidden ones, whatever the case-blind order would say.
    EXPECT_EQ(SortedBy(model, rows, 26, kSortAscending), (std::vector<int>{0, 2, 3, 1}));
}

TEST(RecordListModel, W8ItemCells) {
    OpenGame g(fixtures::DemoGame::W8);
    CItemListModel model(*g.data, g.text);
    RecordView item = g.W8Item(0);
    item.SetInt(W8ItemLayout::kSourceItemId, 0);
    item.SetInt(W8ItemLayout::kAppearance, 0);
    // -1 stands for no ingredient. With only the second slot filled, column 37 stays blank
    // although the craft skill is set.
    item.SetInt(W8ItemLayout::kCraftItems, -1, 0);
    item.SetInt(W8ItemLayout::kCraftItems, 2, 1);
    item.Group(W8ItemLayout::kCraftSkill, 0).SetInt(W8IndexValueLayout::kIndex, 3);
    item.Group(W8ItemLayout::kCraftSkill, 0).SetInt(W8IndexValueLayout::kValue, 5);
    item.SetInt(W8ItemLayout::kRegeneration, -2, 1);
    // 203 is 0xCB in hexadecimal, the number in the header "bt0CB" that column 54 carries.
    item.SetInt(W8ItemLayout::kParam203, 9);
    RecordListRow row;
    ASSERT_TRUE(model.BuildRow(0, row));
    EXPECT_EQ(Cell(model, row, 0), L"Rusty Pike");
    // Zero is not treated alike everywhere: column 36 is blank, while column 38 prints "0".
    EXPECT_EQ(Cell(model, row, 36), L"");
    EXPECT_EQ(Cell(model, row, 38), L"0");
    EXPECT_EQ(Cell(model, row, 37), L"");
    // A regeneration value keeps its stored sign, unlike the armor class of the W6 item.
    EXPECT_EQ(Cell(model, row, 18), L"-2");
    EXPECT_EQ(Cell(model, row, 54), L"9");
    EXPECT_EQ(Cell(model, row, 40), L"Dagger");
    // Both ingredients named: their entity names and the skill.
    item.SetInt(W8ItemLayout::kCraftItems, 1, 0);
    // The row holds texts made by the earlier call, so it has to be built again to pick up the new
    // ingredient.
    ASSERT_TRUE(model.BuildRow(0, row));
    EXPECT_EQ(Cell(model, row, 37),
              L"Ember Flask {id 1} + Moss Cloak {id 2} + " + g.text.GetSkillName(3) + L": 5");
}

TEST(RecordListModel, MonsterCellsAndSortRules) {
    OpenGame g(fixtures::DemoGame::W7Gold);
    // The first callback turns a loot number into its cell text, so the test can tell that column
    // 54 gets its name from here.
    CMonsterListModel model(*g.data, g.text, {[](int loot) { return L"Loot " + std::to_wstring(loot); }, {}});
    for (int i = 0; i < 3; ++i) {
        W7RecordRef m = g.W7Monster(i);
        // Monster 1 gets chance 0 for this body part. Its armor class of -9 must then neither show
        // in column 19 nor count in the sort, where it would otherwise come first in ascending
        // order.
        m.Set(W7Monster::kBodyPartChances, i == 1 ? 0 : 20, 0);
        m.Set(W7Monster::kBodyPartAC, i == 0 ? 5 : i == 1 ? -9 : 2, 0);
        m.Set(W7Monster::kSound, i == 0 ? 5 : 0);
        m.Set(W7Monster::kEvasionAC, 0);
        m.Set(W7Monster::kHpRegen, 0);
        // Monster 0 gets loot 0, which leaves its cell blank without showing the callback's "Loot
        // 0".
        m.Set(W7Monster::kLoot, i);
        // Only monsters 0 and 2 have a second attack; 2 hits harder.
        m.Set(W7Monster::kAttackActions, i == 1 ? 0 : 4, 1);
        m.Set(W7Monster::kAttackWeapons, 0, 1);
        W7RecordRef attack = m.Sub(W7Monster::kAttacks, 1);
        attack.Set(W7MonsterAttack::kAttackModes, 0);
        // The second attack does 1d6 for monster 0 and 3d6 for monster 2. The cast is needed
        // because braces do not allow narrowing from int.
        attack.SetDice(W7MonsterAttack::kDamage, {0, std::uint8_t(i == 2 ? 3 : 1), 6});
    }
    g.W7Monster(1).SetText(W7Monster::kNames, "", 0);
    std::vector<RecordListRow> rows;
    for (int i = 0; i < 3; ++i) {
        RecordListRow row;
        ASSERT_TRUE(model.BuildRow(i, row)); // a nameless monster is listed too
        rows.push_back(row);
    }
    // The sound is stored as 5 and shown as one less, while the sort key keeps the stored number.
    EXPECT_EQ(Cell(model, rows[0], 58), L"4");
    EXPECT_EQ(rows[0].keys[std::size_t(model.PositionOf(58))].number, 5);
    EXPECT_EQ(Cell(model, rows[0], 18), L"0");
    EXPECT_EQ(Cell(model, rows[0], 16), L"");
    // The body part's armor class keeps its stored sign here, so 5 reads "+5", followed by the hit
    // chance.
    EXPECT_EQ(Cell(model, rows[0], 19), L"+5 [20%]");
    EXPECT_EQ(Cell(model, rows[1], 19), L"");
    EXPECT_EQ(Cell(model, rows[0], 54), L"");
    EXPECT_EQ(Cell(model, rows[2], 54), L"Loot 2");
    EXPECT_EQ(Cell(model, rows[1], 0), L"");
    // Armor classes 2 and 5 change places with the direction; monster 1, whose cell is blank,
    // stays last.
    EXPECT_EQ(SortedBy(model, rows, 19, kSortAscending), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(SortedBy(model, rows, 19, kSortDescending), (std::vector<int>{0, 2, 1}));
    // 1d6 comes before 3d6 when ascending and after it when descending. Monster 1 has no second
    // attack and stays last in both.
    EXPECT_EQ(SortedBy(model, rows, 69, kSortAscending), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(SortedBy(model, rows, 69, kSortDescending), (std::vector<int>{2, 0, 1}));
    // A text column sorted the other way round reverses.
    std::vector<int> up = SortedBy(model, rows, 67, kSortAscending);
    std::vector<int> down = SortedBy(model, rows, 67, kSortDescending);
    // Only the last row is checked, and it is monster 1 in both directions.
    EXPECT_EQ(up.back(), 1);
    EXPECT_EQ(down.back(), 1);
}

TEST(RecordListModel, W8MonsterLevelsSortByTheirSum) {
    OpenGame g(fixtures::DemoGame::W8);
    CMonsterListModel model(*g.data, g.text);
    // The sums are 13 and 12, so monster 1 comes first in ascending order. Compared as text, "1,
    // 1, 1, 10" would come before "3, 3, 3, 3" and give the opposite order.
    const int levels[2][4] = {{1, 1, 1, 10}, {3, 3, 3, 3}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k)
            g.W8Monster(i).SetInt(W8MonsterLayout::kLevels, levels[i][k], k);
    std::vector<RecordListRow> rows(2);
    ASSERT_TRUE(model.BuildRow(0, rows[0]));
    ASSERT_TRUE(model.BuildRow(1, rows[1]));
    EXPECT_EQ(Cell(model, rows[0], 2), L"1, 1, 1, 10");
    EXPECT_EQ(SortedBy(model, rows, 2, kSortAscending), (std::vector<int>{1, 0}));
    EXPECT_EQ(Cell(model, rows[0], 0), L"Bog Crawler");
    // No monster is dropped from the list, whereas items without a name are.
    EXPECT_EQ(model.BuildRows().size(), std::size_t(g.data->GetMonsterCount()));
}
