/*
 * Checks the main menu as a tree of MenuNode values, built for one of the W6/W7 games or for W8.
 * Commands are looked up by number and popups by their exact text, both at any depth. A recursive
 * walk over each built tree then makes sure that leaving out commands left no stray separators or
 * empty popups behind. One test runs the removal and the separator clean-up by hand on a small
 * tree to show the two steps apart.
 */
#include "app/MainMenuLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

bool Has(const MenuNode& menu, int id) {
    return FindMenuCommand(menu, id) != nullptr;
}

// Every menu level: no separator first, last or after another one, and no empty popup.
void ExpectCleanGroups(const MenuNode& menu, const std::wstring& path) {
    const auto& items = menu.items;
    // An empty menu has to end the check here, since front() and back() on an empty vector are
    // undefined. ASSERT leaves only this call, so the caller goes on with the next popup.
    ASSERT_FALSE(items.empty()) << "empty menu " << path;
    EXPECT_NE(items.front().kind, MenuNode::Kind::Separator) << path;
    EXPECT_NE(items.back().kind, MenuNode::Kind::Separator) << path;
    // Starts at 1 because each item is compared with the one before it; a menu with a single item
    // skips the loop.
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_FALSE(items[i].kind == MenuNode::Kind::Separator &&
                     items[i - 1].kind == MenuNode::Kind::Separator)
            << path;
    // The path grows with each level, so a failure names the popup it was found in.
    for (const MenuNode& item : items)
        if (item.kind == MenuNode::Kind::Popup)
            ExpectCleanGroups(item, path + L" > " + item.text);
}

// Searches depth first: a popup is compared before its own children, and the first match wins. The
// menu passed in is not compared itself. The result points into that tree, so it must not outlive
// the tree or a change to its items.
const MenuNode* FindPopup(const MenuNode& menu, const std::wstring& text) {
    for (const MenuNode& item : menu.items) {
        if (item.kind == MenuNode::Kind::Popup && item.text == text)
            return &item;
        if (item.kind == MenuNode::Kind::Popup)
            if (const MenuNode* found = FindPopup(item, text))
                return found;
    }
    return nullptr;
}

TEST(MainMenuLayout, EachGameKeepsOnlyItsOwnImageFileEditors) {
    struct Case {
        GameKind game;
        std::vector<int> present;
        std::vector<int> absent;
        bool walls;
    };
    // An id in neither list of a case is not checked for that game, as 32789 for W7Gold. 32788
    // tells the two W7 variants apart: present for W7Dos, absent for W7Gold.
    const Case cases[] = {
        {GameKind::W6,
         {32787, 32799, 32800, 32801, 32802, 32803, 32804, 32815, 32816, 32970, 32971, 32789},
         {32788, 32805, 32806, 32807, 32808, 32812, 32813, 32814, 32792, 32793, 32794, 32795, 32796, 32797,
          33025, 33033},
         false},
        {GameKind::W7Dos,
         {32787, 32788, 32805, 32806, 32812, 32813, 32814, 32792, 32797, 33025, 33033, 32789},
         {32815, 32816, 32799, 32800, 32801, 32802, 32803, 32804, 32970, 32971},
         true},
        {GameKind::W7Gold,
         {32787, 32805, 32792, 33025},
         {32788, 32815, 32816, 32799, 32804, 32970, 32971},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.game));
        MenuNode menu = BuildW7MainMenu(c.game);
        for (int id : c.present)
            EXPECT_TRUE(Has(menu, id)) << id;
        for (int id : c.absent)
            EXPECT_FALSE(Has(menu, id)) << id;
        // The text is compared as stored, so both ampersands are needed; in a menu a doubled one
        // shows as a single "&", while a lone one marks the access key.
        EXPECT_EQ(FindPopup(menu, L"World Walls && Features Editors") != nullptr, c.walls);
        ExpectCleanGroups(menu, L"menu");
        // The commands of both games stay.
        for (int id : {32776, 32777, 32778, 32779, 32780, 32786, 33175, 32783, 32782, 32784,
                       32819, 33165, 32790, 33255, 32975, 33139, 33254, 32791, 32781, 33177})
            EXPECT_TRUE(Has(menu, id)) << id;
    }
}

TEST(MainMenuLayout, SeparatorCleanUpWorksAtEveryDepth) {
    MenuNode menu = MenuNode::Popup(
        L"bar",
        {MenuNode::Separator(), MenuNode::Command(1, L"a"), MenuNode::Separator(), MenuNode::Separator(),
         MenuNode::Command(2, L"b"),
         MenuNode::Popup(L"sub", {MenuNode::Separator(), MenuNode::Command(3, L"c"), MenuNode::Separator()}),
         MenuNode::Separator()});
    // Removing 2 leaves separator, a, two separators, sub, separator. The clean-up drops the first
    // and last, folds the pair into one and does the same inside sub, so the bar ends as a,
    // separator, sub.
    RemoveMenuCommands(menu, {2});
    CleanMenuSeparators(menu);
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].id, 1);
    EXPECT_EQ(menu.items[1].kind, MenuNode::Kind::Separator);
    EXPECT_EQ(menu.items[2].kind, MenuNode::Kind::Popup);
    ASSERT_EQ(menu.items[2].items.size(), 1u);
    EXPECT_EQ(menu.items[2].items[0].id, 3);
}

TEST(MainMenuLayout, W8MenuNamesLevelsAndVoicesByCommandId) {
    // Only three of the 47 levels have a name, and the unnamed ones must get no menu item.
    std::vector<std::wstring> levels(47);
    levels[0] = L"Arnika";
    levels[5] = L"Swamp";
    levels[46] = L"Last";
    std::vector<std::wstring> voices;
    for (int p = 0; p < 9; ++p)
        voices.push_back(L"P" + std::to_wstring(p));
    MenuNode menu = BuildW8MainMenu(levels, voices);

    const MenuNode* messages = FindPopup(menu, L"&Level Messages Editor");
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(messages->items.size(), 3u);
    // The id follows the level's index, not its place in the menu: the second item is level 5,
    // hence 32899, and level 46 gets 32894 + 46 = 32940.
    EXPECT_EQ(messages->items[1].id, 32894 + 5);
    EXPECT_EQ(messages->items[1].text, L"Swamp");
    EXPECT_EQ(messages->items[2].id, 32940);

    const MenuNode* quotes = FindPopup(menu, L"&PC Quotes Editor");
    ASSERT_NE(quotes, nullptr);
    ASSERT_EQ(quotes->items.size(), 4u);
    EXPECT_EQ(quotes->items[3].text, L"Female Voices 2");
    // The same nine names serve each group while the ids run on: group 1 starts at 32863, so item
    // 8 of group 3 is 32863 + 2 * 9 + 8 = 32889.
    EXPECT_EQ(quotes->items[3].items[8].id, 32889);
    EXPECT_EQ(quotes->items[1].items[0].id, 32863);
    EXPECT_EQ(quotes->items[1].items[0].text, L"P0");

    for (int id : {32776, 32777, 32779, 32845, 32844, 32846, 32833, 32834, 32843, 32790,
                   32850, 32784, 32819, 33165, 33238, 32820, 33249, 32847, 32849, 33158,
                   32980, 33103, 33133, 33156, 32791, 33134, 32781, 33022, 33177})
        EXPECT_TRUE(Has(menu, id)) << id;
    ExpectCleanGroups(menu, L"menu");
}

} // namespace
