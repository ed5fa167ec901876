#pragma once
// Row models of the record lists (items, monsters): the columns a game shows, each row's cell texts and
// the sort key of every cell, and the comparer that orders two rows by one column. They know no window:
// a list widget inserts the columns, shows the texts and asks CompareRecordRows from its compare
// callback (ui/ListSorting.h gives the direction values). Sort keys are computed once with the row, so a
// sort costs no record reads.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The order a column sorts by, after its presence rule.
enum class RowOrder : std::uint8_t {
    None,     // rows that pass the presence rule are equal
    Text,     // cell texts without regard to case, as the list widget compares them
    TextCase, // cell texts exactly
    Number,   // the cells' integer keys
    Real,     // the cells' real keys (integer key first, then real: "infinite" after every dice)
};

// Rows whose cell is "present" may come first in either direction.
enum class RowPresence : std::uint8_t {
    None,          // no presence rule
    First,         // a present cell comes first; two absent cells go on to the order
    FirstElseSame, // a present cell comes first; two absent cells are equal
};

struct RecordListColumn {
    int id = 0;
    std::wstring header;
    bool alignRight = false;
    // The widget's own integer sort (raw byte columns); the comparer gives the same result.
    bool integerSort = false;
    RowOrder order = RowOrder::Text;
    RowPresence presence = RowPresence::None;
};

struct RecordCellKey {
    std::int64_t number = 0;
    double real = 0;
    bool present = true;
};

struct RecordListRow {
    int index = 0;  // the record; the widget's item data
    int image = -1; // picture index, -1 none
    // By column position, as the model's Columns() lists them.
    std::vector<std::wstring> texts;
    std::vector<RecordCellKey> keys;
};

// Negative, 0 or positive for rows a and b by the column at position; direction 1 ascending, 2 descending
// (as the list widget passes it). A position outside the rows compares equal.
int CompareRecordRows(const std::vector<RecordListColumn>& columns, const RecordListRow& a,
                      const RecordListRow& b, int position, int direction);

// Builds rows column by column: each Set writes the cell of a column id, when the game shows it.
class CRecordRowWriter {
public:
    CRecordRowWriter(const std::vector<int>& positionOfId, RecordListRow& row)
        : m_position(positionOfId), m_row(row) {}
    void Set(int id, std::wstring text, std::int64_t number = 0, bool present = true, double real = 0);

private:
    const std::vector<int>& m_position;
    RecordListRow& m_row;
};

// The position of each column id in the columns (-1 for an id the game leaves out).
std::vector<int> MapColumnPositions(const std::vector<RecordListColumn>& columns, int idCount);

// The rows of records 0..count-1 in index order, built by buildRow(index, row); a record it declines
// (returns false for) is not listed.
template <class BuildRow> std::vector<RecordListRow> CollectRecordRows(int count, BuildRow buildRow) {
    std::vector<RecordListRow> rows;
    rows.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        RecordListRow row;
        if (buildRow(i, row))
            rows.push_back(std::move(row));
    }
    return rows;
}
