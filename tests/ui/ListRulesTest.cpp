/*
 * Checks the list rules as plain functions on literal values: which sort state a header click
 * leads to, how two cells compare, what text a copy yields, how columns share the client width and
 * which column orders count. No list window is made for this. The test of stored values is the one
 * with a state outside the call: it saves five widths under a list name first and then loads them
 * back under the same name.
 */
#include "ui/ListColumns.h"
#include "ui/ListSorting.h"

#include <gtest/gtest.h>

TEST(ListSorting, ClicksSortAscendingFirstThenToggle) {
    struct Case {
        int column, state, clicked, expected;
    };
    // A second click on column 0 turns ascending into descending and a third turns it back, while
    // a click on column 1 starts ascending.
    for (const Case& c :
         {Case{-1, kSortNone, 0, kSortAscending}, Case{0, kSortAscending, 0, kSortDescending},
          Case{0, kSortDescending, 0, kSortAscending}, Case{0, kSortDescending, 1, kSortAscending}})
        EXPECT_EQ(NextSortState(c.column, c.state, c.clicked), c.expected)
            << c.column << " " << c.state << " " << c.clicked;
}

TEST(ListSorting, CellsCompareByTheirColumnsType) {
    struct Case {
        int type;
        bool ascending;
        const wchar_t *a, *b;
        int dataA, dataB;
        int sign;
    };
    for (const Case& c : {
             Case{kSortText, true, L"apple", L"Banana", 0, 0, -1}, // without regard to case
             Case{kSortText, false, L"apple", L"Banana", 0, 0, 1}, // descending negates
             Case{kSortText, true, L"ABC", L"abc", 0, 0, 0},
             Case{kSortInt, true, L"9", L"10", 0, 0, -1}, // numbers, not texts
             Case{kSortInt, true, L"x", L"0", 0, 0, 0},   // no number reads as 0
             Case{kSortInt, false, L"-5", L"3", 0, 0, 1}, Case{kSortFloat, true, L"1.5", L"1.25", 0, 0, 1},
             Case{kSortItemData, true, L"", L"", -2, 1, -1}, // signed item data
             Case{kSortCallback, true, L"b", L"a", 0, 0, 1}, // without a callback: as text
             Case{9, true, L"a", L"b", 1, 2, 0},             // unknown types: equal
         }) {
        // Just the sign of the result is part of the rule, so (r > 0) - (r < 0) folds a difference
        // of any size to -1, 0 or 1.
        int r = CompareListCells(c.type, c.ascending, c.a, c.b, c.dataA, c.dataB);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.type << " " << c.a << " " << c.b;
    }
}

TEST(ListColumns, CopyTextFollowsDisplayOrderAndAddsHeadersOnlyForSeveralRows) {
    std::vector<std::wstring> headers = {L"Name", L"Level"};
    // The order {1, 0} puts Level before Name, and a single row comes without a header line.
    EXPECT_EQ(BuildListCopyText(headers, {{L"Orc", L"3"}}, {1, 0}), L"3\tOrc\r\n");
    EXPECT_EQ(BuildListCopyText(headers, {{L"Orc", L"3"}, {L"Imp", L"1"}}, {0, 1}),
              L"Name\tLevel\r\nOrc\t3\r\nImp\t1\r\n");
    EXPECT_EQ(BuildListCopyText(headers, {}, {0, 1}), L"");
    // A cell of 5000 characters is cut to 4095, and the line end still follows the cut text.
    std::wstring longCell(5000, L'x');
    EXPECT_EQ(BuildListCopyText({L"A"}, {{longCell}}, {0}), std::wstring(4095, L'x') + L"\r\n");
}

// Mode 0 with 410: 410 - 100 leaves 310, which gives three columns 103 each, and column 0 takes
// 410 - 309 = 101, so no pixel is lost to rounding. Mode 1 with 400: the widest other column has
// 50, so column 0 gets 400 - 150 = 250.
TEST(ListColumns, FittingSharesTheClientWidth) {
    // Mode 0: the room right of column 0 shared equally; column 0 takes the rest.
    EXPECT_EQ(FitColumnsToClientWidths({100, 30, 40, 50}, 410, 0), (std::vector<int>{101, 103, 103, 103}));
    // Mode 1: every other column as wide as the widest of them.
    EXPECT_EQ(FitColumnsToClientWidths({100, 30, 40, 50}, 400, 1), (std::vector<int>{250, 50, 50, 50}));
    // A single column takes the whole width (nothing to share it with).
    EXPECT_EQ(FitColumnsToClientWidths({70}, 333, 0), (std::vector<int>{333}));
    EXPECT_EQ(FitColumnsToClientWidths({70}, 333, 1), (std::vector<int>{333}));
    EXPECT_TRUE(FitColumnsToClientWidths({}, 333, 0).empty());
}

TEST(ListColumns, StoredValuesAreUsedOnlyForTheSameColumnCount) {
    ASSERT_TRUE(SaveListColumnValues(L"RulesTestList", L"ColumnWidths", {10, 20, 30, 40, 50}));
    // The 7 shows that a refused load leaves the caller's vector as it was.
    std::vector<std::int32_t> values = {7};
    EXPECT_FALSE(LoadListColumnValues(L"RulesTestList", L"ColumnWidths", 6, values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{7}));
    EXPECT_TRUE(LoadListColumnValues(L"RulesTestList", L"ColumnWidths", 5, values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{10, 20, 30, 40, 50}));
    EXPECT_FALSE(LoadListColumnValues(L"", L"ColumnWidths", 5, values));
    EXPECT_FALSE(SaveListColumnValues(L"", L"ColumnWidths", {1}));
}

TEST(ListColumns, OnlyAFullPermutationIsAColumnOrder) {
    // Each index from 0 to the count less one must occur exactly once; a repeated 0, a 3 among
    // three columns and a negative index all break this.
    EXPECT_TRUE(IsColumnPermutation({2, 0, 1}));
    EXPECT_FALSE(IsColumnPermutation({0, 0, 1}));
    EXPECT_FALSE(IsColumnPermutation({0, 3, 1}));
    EXPECT_FALSE(IsColumnPermutation({-1, 0}));
}
