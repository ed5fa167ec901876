#pragma once
// The frame the item and monster lists share: a report list of computed record rows sortable by any
// column through the row model's comparer, a status line that counts the rows and names the first
// selected one, the record's editor on a double-clicked row, and a place in the open-window list.

#include "browsers/RecordListRows.h"
#include "ui/windows/DlgResizing.h"

#include <string>
#include <unordered_map>
#include <vector>

class CExtListCtrl;
class wxDataViewEvent;
class wxStatusBar;

class CDlgRecordList : public CDlgResizing {
public:
    enum { kIdcList = 1116, kIdcStatusBar = 1 };

    CDlgRecordList(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);
    ~CDlgRecordList() override;

    CExtListCtrl* GetList() const { return m_pList; }
    wxStatusBar* GetStatusBar() const { return m_pStatusBar; }
    std::wstring GetStatusText() const;
    // What a double-click on the row does.
    void OpenRow(int row);
    // True when the column widths were fitted to the rows (no stored widths were found).
    bool HasAutoSized() const { return m_bAutoSized; }

protected:
    virtual int Kind() const = 0;
    // Opens the record's editor modally over this window.
    virtual void OpenRecord(int index) = 0;
    virtual int CompareRows(const RecordListRow& a, const RecordListRow& b, int column,
                            int direction) const = 0;

    // The list and the status bar, for CreateControls; the caller places them in its sizer.
    void CreateListAndStatusBar(wxWindow* parent);
    // Inserts the columns (each keeps its id as the header's value), installs the comparer and restores
    // the stored column layout of "<short game name><suffix>".
    void SetUpColumns(const std::vector<RecordListColumn>& columns, const std::wstring& listNameSuffix);
    // Shows the rows: fits the columns once when no widths were stored, sorts again by the current column
    // and updates the status line.
    void ShowRows(std::vector<RecordListRow> rows);
    // Shows the record's row anew after its editor closed; a record that is no longer listed loses its row.
    void RefreshRecordRow(int index, bool listed, RecordListRow row);
    const std::vector<RecordListRow>& Rows() const { return mRows; }
    void UpdateStatusText();

    bool OnInitDialog() override;
    void OnOK() override {} // Enter does not close the list
    void OnCancel() override { DestroyWindow(); }
    void OnDestroy() override;

    CExtListCtrl* m_pList = nullptr;
    wxStatusBar* m_pStatusBar = nullptr;
    bool m_bAutoSized = false;

private:
    const RecordListRow* RowOfListRow(int listRow) const;
    void OnActivated(wxDataViewEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnActivate(wxActivateEvent& event);

    std::vector<RecordListRow> mRows;
    std::unordered_map<int, std::size_t> mRowOfRecord;
};
