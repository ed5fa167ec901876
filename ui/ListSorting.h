#pragma once
// Sorting rules of the report lists: what a click on a column header does to the sort state, and how two
// rows compare by the column's sort type.

#include <cstdint>
#include <string>

enum ListSortType : int {
    kSortText = 0,     // cell texts without regard to case
    kSortItemData = 1, // the rows' item data, signed
    kSortInt = 2,      // cell texts read as decimal integers
    kSortFloat = 3,    // cell texts read as numbers, compared in single precision
    kSortCallback = 4, // the owner's compare callback; as kSortText without one
};

enum ListSortState : int { kSortNone = 0, kSortAscending = 1, kSortDescending = 2 };

// The state after a click on `clicked`: the first click on a column sorts ascending, every further click
// on the same column toggles; the unsorted state exists only before the first sort.
int NextSortState(int sortColumn, int sortState, int clicked);

// A cell text read as a number: the first 31 (integers) or 63 (floats) characters; 0 when it is none.
std::int32_t ListTextToInt(const std::wstring& text);
float ListTextToFloat(const std::wstring& text);

// Negative, zero or positive for rows a and b by a sort type of 0 to 3 (other types: equal), with the
// sort direction applied.
int CompareListCells(int sortType, bool ascending, const std::wstring& textA, const std::wstring& textB,
                     std::int32_t dataA, std::int32_t dataB);
