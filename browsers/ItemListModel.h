#pragma once
// The columns of the item list for the loaded game (W6 28, W7 31, W8 51), the cells of one item's row
// and their sort keys. Column ids run from 0 to 54 whatever the game; a game leaves out the ids it does
// not show. The record texts must read the game's vocabulary (InstallTextHelperVocabulary) and entity
// names must resolve (InstallStoreEntityNames) before rows are built.

#include "browsers/RecordListRows.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;

inline constexpr int kItemListColumnIds = 55;

class CItemListModel {
public:
    CItemListModel(CGameData& data, const CTextHelper& text);

    const std::vector<RecordListColumn>& Columns() const { return m_columns; }
    int PositionOf(int id) const;
    // The row of an item; false for an item that does not exist or has no display name (not listed).
    bool BuildRow(int index, RecordListRow& row) const;
    // The rows of every listed item, in index order.
    std::vector<RecordListRow> BuildRows() const;
    int Compare(const RecordListRow& a, const RecordListRow& b, int position, int direction) const {
        return CompareRecordRows(m_columns, a, b, position, direction);
    }

private:
    std::wstring ItemName(const std::uint8_t* item) const;
    void WriteW7Cells(const std::uint8_t* item, CRecordRowWriter& cells) const;
    void WriteW8Cells(const std::uint8_t* item, CRecordRowWriter& cells) const;
    std::wstring LettersText(int bits, int count, int which) const;

    CGameData& m_data;
    const CTextHelper& m_text;
    std::vector<RecordListColumn> m_columns;
    std::vector<int> m_positions;
};

// The effect pieces "name chance%" of an attack's or item's effect chances (effect 2 with its strength),
// joined and cut before the last ','. Shared by the item and monster lists.
std::wstring BuildEffectsText(const CTextHelper& text, const std::vector<int>& chances, int strength);
