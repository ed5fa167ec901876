/*
 * Keeps computed rows behind a list control and links the two by record index instead of position.
 * Every list row carries its record index as item data, and m_rowOfRecord leads from that index to
 * the entry in m_rows, so sorting the control leaves the stored rows where they are. A subclass
 * calls SetUpColumns first, then ShowRows; RefreshRecordRow afterwards replaces or drops a single
 * record.
 */
#include "browsers/windows/DlgRecordList.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "ui/ListSorting.h"
#include "ui/windows/ExtListCtrl.h"

CDlgRecordList::CDlgRecordList(unsigned templateId, const std::wstring& dialogName, wxWindow* parent)
    : CDlgBrowserFrame(templateId, dialogName, parent) {}

CDlgRecordList::~CDlgRecordList() = default;

void CDlgRecordList::SetUpColumns(const std::vector<RecordListColumn>& columns,
                                  const std::wstring& listNameSuffix) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        m_pList->InsertColumn(int(c), columns[c].header,
                              columns[c].alignRight ? wxALIGN_RIGHT : wxALIGN_LEFT);
        if (columns[c].integerSort)
            m_pList->SetColumnSortType(int(c), kSortInt);
    }
    // Columns keep the index they were inserted with, so the column given to the comparer is the
    // model's position whatever order the user dragged them into.
    m_pList->SetCompareCallback(
        [this](int rowA, int rowB, int column, int direction) {
            const RecordListRow* a = RowOfListRow(rowA);
            const RecordListRow* b = RowOfListRow(rowB);
            return a && b ? CompareRows(*a, *b, column, direction) : 0;
        },
        true);
    CGameData* data = GetGameData();
    m_pList->SetListName((data ? data->GetGameShortName() : std::wstring()) + listNameSuffix, true);
}

// If sorting put record 17 in list row 0 and m_rowOfRecord[17] is 4, row 0 yields &m_rows[4]. An
// unmapped record gives null, which the comparer treats as equal. The pointer must not be kept
// across ShowRows, which replaces the vector.
const RecordListRow* CDlgRecordList::RowOfListRow(int listRow) const {
    auto found = m_rowOfRecord.find(m_pList->GetItemData(listRow));
    return found == m_rowOfRecord.end() ? nullptr : &m_rows[found->second];
}

void CDlgRecordList::ShowRows(std::vector<RecordListRow> rows) {
    m_rows = std::move(rows);
    m_rowOfRecord.clear();
    std::vector<std::vector<std::wstring>> cells;
    std::vector<std::int32_t> data;
    cells.reserve(m_rows.size());
    data.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Record indexes have to be unique: with a duplicate, the later row would take over the
        // map entry.
        m_rowOfRecord[m_rows[i].index] = i;
        cells.push_back(m_rows[i].texts);
        data.push_back(m_rows[i].index);
    }
    m_pList->SetRows(cells, data);
    // Pictures go in by position, so this must run before the sort below, while list row i still
    // stands for m_rows[i].
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_pList->SetItemImage(int(i), m_rows[i].image);
    if (!m_pList->WidthsRestored() && !m_bAutoSized) {
        m_pList->Freeze();
        m_pList->AutoSizeColumns(0);
        m_pList->Thaw();
        // Later refreshes keep the widths the user may have set since.
        m_pList->SetWidthsRestored(true);
        m_bAutoSized = true;
    }
    m_pList->SortByColumn(-1);
    UpdateStatusText();
}

void CDlgRecordList::RefreshRecordRow(int index, bool listed, RecordListRow row) {
    const int listRow = m_pList->FindItemByData(index);
    auto found = m_rowOfRecord.find(index);
    if (listRow < 0 || found == m_rowOfRecord.end())
        return;
    if (!listed) {
        // The model row stays behind unused; nothing maps to it any more.
        m_rowOfRecord.erase(found);
        m_pList->DeleteItem(listRow);
        UpdateStatusText();
        return;
    }
    RecordListRow& kept = m_rows[found->second];
    // Overwriting the entry in place keeps its position in m_rows, so the map needs no update.
    kept = std::move(row);
    for (std::size_t c = 0; c < kept.texts.size(); ++c)
        m_pList->SetItemText(listRow, int(c), kept.texts[c]);
    m_pList->SetItemImage(listRow, kept.image);
    UpdateStatusText();
}
