#pragma once
// The columns of the monster list for the loaded game (W6 78, W7 79, W8 115), the cells of one monster's
// row and their sort keys. Column ids run from 0 to 127; a game leaves out the ids it does not show. As
// for the item list, the record vocabulary and entity names must be installed before rows are built.

#include "browsers/RecordListRows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;

inline constexpr int kMonsterListColumnIds = 128;

// What the list shows from outside the records; each may stay empty (the cells then stay empty).
struct MonsterListSources {
    // The user's name of a W6/W7 loot record.
    std::function<std::wstring(int loot)> lootName;
    // W6/W7 "Game Internal Usage": the game program's own use of a monster. Without one the list takes
    // the store's (the W6/W7 usage scans live above this library and lend it once the game has loaded).
    std::function<std::wstring(int monster)> internalUsage;
};

class CMonsterListModel {
public:
    CMonsterListModel(CGameData& data, const CTextHelper& text, MonsterListSources sources = {});

    const std::vector<RecordListColumn>& Columns() const { return m_columns; }
    int PositionOf(int id) const;
    // Every monster gets a row, named or not; false only for a monster that does not exist.
    bool BuildRow(int index, RecordListRow& row) const;
    std::vector<RecordListRow> BuildRows() const;
    int Compare(const RecordListRow& a, const RecordListRow& b, int position, int direction) const {
        return CompareRecordRows(m_columns, a, b, position, direction);
    }

private:
    void WriteW7Cells(int index, const std::uint8_t* monster, CRecordRowWriter& cells) const;
    void WriteW8Cells(const std::uint8_t* monster, CRecordRowWriter& cells) const;
    void WriteAttackCells(const std::uint8_t* monster, CRecordRowWriter& cells) const;
    std::wstring W8LootText(const std::uint8_t* monster) const;

    CGameData& m_data;
    const CTextHelper& m_text;
    MonsterListSources m_sources;
    std::vector<RecordListColumn> m_columns;
    std::vector<int> m_positions;
};
