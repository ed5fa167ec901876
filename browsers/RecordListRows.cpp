/*
 * Orders two list rows by one column and fills rows cell by cell. CompareRecordRows applies the
 * column's presence rule first and its order after that. CRecordRowWriter finds a cell through the
 * id-to-position map that MapColumnPositions makes. Set does not grow a row, so texts and keys
 * must already have one element per column.
 */
#include "browsers/RecordListRows.h"

#include "ui/ListSorting.h"

#include <cwchar>

namespace {

// Comparing instead of subtracting keeps large 64-bit keys from overflowing or being cut to an
// int.
template <typename T> int Sign(T a, T b) {
    return a == b ? 0 : (a > b ? 1 : -1);
}

} // namespace

int CompareRecordRows(const std::vector<RecordListColumn>& columns, const RecordListRow& a,
                      const RecordListRow& b, int position, int direction) {
    // The negative test must come before the casts to an unsigned type. Only keys is measured, so
    // texts must be as long.
    if (position < 0 || std::size_t(position) >= columns.size() || std::size_t(position) >= a.keys.size() ||
        std::size_t(position) >= b.keys.size())
        return 0;
    const RecordListColumn& column = columns[std::size_t(position)];
    const RecordCellKey& ka = a.keys[std::size_t(position)];
    const RecordCellKey& kb = b.keys[std::size_t(position)];
    if (column.presence != RowPresence::None) {
        if (ka.present != kb.present)
            return ka.present ? -1 : 1; // whatever the direction
        if (!ka.present && column.presence == RowPresence::FirstElseSame)
            return 0;
    }
    const int sign = direction == kSortDescending ? -1 : 1;
    const std::wstring& ta = a.texts[std::size_t(position)];
    const std::wstring& tb = b.texts[std::size_t(position)];
    switch (column.order) {
    case RowOrder::None:
        return 0;
    case RowOrder::Text:
        // The direction goes in as the ascending flag, so the result is not multiplied by sign as
        // in the other cases.
        return CompareListCells(kSortText, sign > 0, ta, tb, 0, 0);
    case RowOrder::TextCase:
        return Sign(std::wcscmp(ta.c_str(), tb.c_str()), 0) * sign;
    case RowOrder::Number:
        return Sign(ka.number, kb.number) * sign;
    case RowOrder::Real: {
        int d = Sign(ka.number, kb.number);
        // The real key only breaks ties: 5 with 0.2 comes before 5 with 0.7, and 6 comes after
        // both.
        return (d != 0 ? d : Sign(ka.real, kb.real)) * sign;
    }
    }
    return 0;
}

void CRecordRowWriter::Set(int id, std::wstring text, std::int64_t number, bool present, double real) {
    if (id < 0 || std::size_t(id) >= m_position.size())
        return;
    int position = m_position[std::size_t(id)];
    // A column the game leaves out has position -1, so a row builder can set every cell without
    // asking which are shown.
    if (position < 0)
        return;
    m_row.texts[std::size_t(position)] = std::move(text);
    m_row.keys[std::size_t(position)] = RecordCellKey{number, real, present};
}

// Columns with ids 3 and 0 and an idCount of 4 give {1, -1, -1, 0}. If two columns share an id,
// the later position wins. idCount must not be negative, since it becomes the vector's size.
std::vector<int> MapColumnPositions(const std::vector<RecordListColumn>& columns, int idCount) {
    std::vector<int> positions(std::size_t(idCount), -1);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].id >= 0 && columns[i].id < idCount)
            positions[std::size_t(columns[i].id)] = int(i);
    return positions;
}
