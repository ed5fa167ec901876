#include "w8/texttools/InterfaceStringsModel.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    std::vector<std::wstring> strings;
    W8StringRoleTable roles{};
    InterfaceStringsModel model{[this] { return strings.size(); },
                                [this](std::size_t i) { return i < strings.size() ? strings[i] : L""; },
                                roles};
};

} // namespace

TEST(InterfaceStringsModel, RowTextKeepsOneHundredCharacters) {
    EXPECT_EQ(InterfaceStringRowText(std::wstring(100, L'a')), std::wstring(100, L'a'));
    EXPECT_EQ(InterfaceStringRowText(std::wstring(101, L'a')), std::wstring(100, L'a') + L"...");
    EXPECT_EQ(InterfaceStringRowText(L""), L"");
}

TEST(InterfaceStringsModel, WholeWordsNeedSeparatorsAround) {
    struct Case {
        const wchar_t* text;
        std::size_t at, length;
        bool whole;
    } cases[] = {
        {L"fire", 0, 4, true},     {L"(fire)", 1, 4, false}, // an opening bracket is no separator
        {L"[fire]", 1, 4, false},  {L"a fire]", 2, 4, true}, // a closing one is
        {L"a fire-b", 2, 4, true}, {L"campfire", 4, 4, false}, {L"fires", 0, 4, false},
        {L"'fire'", 1, 4, true},   {L"x\\fire/", 2, 4, true},  {L"{fire}", 1, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWholeWordAt(c.text, c.at, c.length), c.whole) << std::wstring(c.text);
}

TEST(InterfaceStringsModel, SearchWalksForwardAndBackAndStopsAtTheEnds) {
    Fixture f;
    f.strings = {L"Sword", L"Fire sword", L"Swordfish", L"(sword)", L"sword]"};
    using Step = InterfaceStringsModel::SearchStep;
    InterfaceStringsModel::SearchOptions any{L"SWORD", false, false};
    EXPECT_EQ(f.model.Search(Step::Find, any), 0);
    EXPECT_EQ(f.model.Search(Step::Next, any), 1);
    EXPECT_EQ(f.model.Search(Step::Next, any), 2);
    EXPECT_EQ(f.model.Search(Step::Prev, any), 1);

    InterfaceStringsModel::SearchOptions whole{L"sword", false, true};
    EXPECT_EQ(f.model.Search(Step::Find, whole), 0);
    EXPECT_EQ(f.model.Search(Step::Next, whole), 1);
    EXPECT_EQ(f.model.Search(Step::Next, whole), 4); // "Swordfish" and "(sword)" do not count
    EXPECT_EQ(f.model.Search(Step::Next, whole), -1);
    EXPECT_EQ(f.model.SearchPosition(), 5);
    // After a failed search at the end, Next finds nothing again until Find starts over.
    EXPECT_EQ(f.model.Search(Step::Next, whole), -1);
    EXPECT_EQ(f.model.Search(Step::Find, whole), 0);
    EXPECT_EQ(f.model.Search(Step::Prev, whole), -1);
    EXPECT_EQ(f.model.SearchPosition(), -1);

    InterfaceStringsModel::SearchOptions exact{L"sword", true, false};
    EXPECT_EQ(f.model.Search(Step::Find, exact), 1);
    // Only the first occurrence counts: "sword" inside "swordsword" is no whole word.
    f.strings = {L"swordsword sword"};
    EXPECT_EQ(f.model.Search(Step::Find, whole), -1);
}

TEST(InterfaceStringsModel, RolesMoveAndNextRoleWraps) {
    Fixture f;
    f.strings.assign(50, L"x");
    for (int role = 0; role < kW8StringRoleCount; ++role)
        f.roles[std::size_t(role)] = 10 + role;
    f.roles[3] = 0;
    EXPECT_EQ(f.model.RoleText(0), GetW8StringRoleName(3));
    EXPECT_EQ(f.model.RoleText(1), L"");

    EXPECT_EQ(f.model.AssignRole(3, 7), 0);
    EXPECT_EQ(f.roles[3], 7);
    EXPECT_EQ(f.model.RoleText(0), L"");
    EXPECT_EQ(f.model.RoleText(7), GetW8StringRoleName(3));

    // The first role in role order whose row lies after b; role 0 when none does.
    EXPECT_EQ(f.model.NextRoleRow(-1), 10);
    EXPECT_EQ(f.model.NextRoleRow(10), 11);
    EXPECT_EQ(f.model.NextRoleRow(12), 14); // role 3 sits at 7 now, so role 4 comes next
    EXPECT_EQ(f.model.NextRoleRow(41), 10);
}
