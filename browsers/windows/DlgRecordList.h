#pragma once
// The frame the item and monster lists share: a browser of computed record rows sortable by any column
// through the row model's comparer.

#include "browsers/RecordListRows.h"
#include "browsers/windows/DlgBrowserFrame.h"

#include <string>
#include <unordered_map>
#include <vector>

class CDlgRecordList : public CDlgBrowserFrame {
public:
    CDlgRecordList(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);
    ~CDlgRecordList() override;

protected:
    virtual int CompareRows(const RecordListRow& a, const RecordListRow& b, int column,
                            int direction) const = 0;

    // Inserts the columns (each keeps its id as the header's value), installs the comparer and restores
    // the stored column layout of "<short game name><suffix>".
    void SetUpColumns(const std::vector<RecordListColumn>& columns, const std::wstring& listNameSuffix);
    // Shows the rows: fits the columns once when no widths were stored, sorts again by the current column
    // and updates the status line.
    void ShowRows(std::vector<RecordListRow> rows);
    // Shows the record's row anew after its editor closed; a record that is no longer listed loses its row.
    void RefreshRecordRow(int index, bool listed, RecordListRow row);
    const std::vector<RecordListRow>& Rows() const { return m_rows; }

private:
    const RecordListRow* RowOfListRow(int listRow) const;

    std::vector<RecordListRow> m_rows;
    std::unordered_map<int, std::size_t> m_rowOfRecord;
};
