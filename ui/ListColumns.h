#pragma once
// Column layout of the report lists: the tab-separated copy text, fitting widths to the client area and
// keeping the column order and widths under "ListsData\<list name>".

#include <cstdint>
#include <string>
#include <vector>

// Rows of cells (by column index) as tab-separated lines in display order, each ended by CR LF, with the
// header line first when more than one row is copied. `order` lists the column index shown at each
// display position. Cell texts are cut at 4,095 characters.
std::wstring BuildListCopyText(const std::vector<std::wstring>& headers,
                               const std::vector<std::vector<std::wstring>>& rows,
                               const std::vector<int>& order);

// Widths after fitting measured widths to the client width. Mode 0 shares the room left of column 0
// equally among the other columns, mode 1 gives them all the widest of their widths; column 0 takes the
// rest. A single column gets the whole client width.
std::vector<int> FitColumnsToClientWidths(const std::vector<int>& measured, int clientWidth, int mode);

// Reads "ColumnOrder" or "ColumnWidths" of a list; false (values untouched) for an unnamed list, a
// missing value or one stored for another number of columns.
bool LoadListColumnValues(const std::wstring& listName, const wchar_t* valueName, std::size_t columnCount,
                          std::vector<std::int32_t>& values);
bool SaveListColumnValues(const std::wstring& listName, const wchar_t* valueName,
                          const std::vector<std::int32_t>& values);
// True when `order` holds every column index 0..n-1 once.
bool IsColumnPermutation(const std::vector<std::int32_t>& order);
