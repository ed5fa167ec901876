#pragma once
// The rows of the W8 NPC and spell browsers: the column headers, each record's label and cells, the sort
// type of every column and the special comparisons of the spell list. No window here; the browser windows
// put these into their report lists.

#include <cstdint>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;

inline constexpr int kW8NpcListColumns = 50;
inline constexpr int kW8SpellListColumns = 30;

struct W8BrowserRow {
    int index = 0;  // the record; the row's item data
    int image = -1; // small picture index
    // cells[0] is the label; one text per column.
    std::vector<std::wstring> cells;
};

// Headers of the 50 NPC columns and of the 30 spell columns.
std::vector<std::wstring> W8NpcListHeaders(const CTextHelper& text);
std::vector<std::wstring> W8SpellListHeaders(const CTextHelper& text);

// The sort type of each column (ui/ListSorting.h: kSortText, kSortItemData, kSortInt, kSortFloat,
// kSortCallback).
std::vector<int> W8NpcListSortTypes();
std::vector<int> W8SpellListSortTypes();

// One row per record; false for a record the game does not have.
bool BuildW8NpcListRow(CGameData& data, const CTextHelper& text, int index, W8BrowserRow& row);
bool BuildW8SpellListRow(CGameData& data, const CTextHelper& text, int index, W8BrowserRow& row);
std::vector<W8BrowserRow> BuildW8NpcListRows(CGameData& data, const CTextHelper& text);
std::vector<W8BrowserRow> BuildW8SpellListRows(CGameData& data, const CTextHelper& text);

// Spell list columns that compare values rather than texts: 13 the damage dice by average, 14 the total
// duration (base + 7 x per power level). Direction 1 ascending, 2 descending; -1, 0 or 1. Other columns
// and missing spells compare equal.
int CompareW8SpellRows(CGameData& data, int spellA, int spellB, int column, int direction);

// Column 10 and column 14 of the spell list, and the usage-time text of column 15.
std::wstring W8SpellPowerSelectionText(int selection);
std::wstring W8SpellDurationText(int base, int perLevel);
std::wstring GetW8SpellUsageText(const CTextHelper& text, int usage);

// The browsers' status line: "<rows> <plural>." and, with a selection, the label of the first selected row.
std::wstring W8BrowserStatusText(int rows, int kind, const std::wstring* firstSelectedLabel);
