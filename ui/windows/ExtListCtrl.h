#pragma once
// The report list of the editor's dialogs: sortable columns with sort arrows, column order and widths
// kept under "ListsData\<list name>", copying rows to the clipboard as tab-separated text in display
// order, check boxes whose changes are offered to the owner and copied to every selected row, per-cell
// colours, and helpers for selection, item data and numeric cells.
//
// It is a data view over a virtual model: the rows live here, in display order, so that 2,000 rows of 51
// columns fill and sort at once, and the native control gives the header with drag-reordering, sort
// arrows and resizing on every platform. Rows are addressed by display position ("row"); columns by
// the index they were inserted with, whatever position the user dragged them to.

#include <wx/dataview.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class wxImageList;
class CExtListModel;

class CExtListCtrl : public wxDataViewCtrl {
public:
    // (row a, row b, column, direction 1 ascending or 2 descending) -> negative, zero or positive.
    using CompareCallback = std::function<int(int rowA, int rowB, int column, int direction)>;
    // A row's check state changed (also through propagation); the answer is the state the row keeps.
    using CheckChangingHandler = std::function<int(int row, int oldState, int newState)>;
    // A selected row already had the state that propagation gives it.
    using CheckPropagatedHandler = std::function<void(int row, int state, int newState)>;

    static constexpr int kStateUnchecked = 1;
    static constexpr int kStateChecked = 2;

    // withHeader false: the column titles are not shown (a one-column list of names).
    CExtListCtrl(wxWindow* parent, int id, bool singleSelection = false, bool withHeader = true);
    // While one lives, lists are made for windows built only to be measured and thrown away: their
    // columns are kept as descriptions but get no column in the view (a list's best size does not depend
    // on them, and making them is most of what a list costs), and they store no column layout.
    class MeasureOnlyScope {
    public:
        MeasureOnlyScope();
        ~MeasureOnlyScope();
        MeasureOnlyScope(const MeasureOnlyScope&) = delete;
        MeasureOnlyScope& operator=(const MeasureOnlyScope&) = delete;
    };
    ~CExtListCtrl() override;

    // Columns.
    int InsertColumn(int column, const std::wstring& title, int align = wxALIGN_LEFT, int width = -1);
    bool DeleteColumn(int column);
    int GetListColumnCount() const { return int(m_columns.size()); }
    std::wstring GetColumnTitle(int column) const;
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    // For each display position from the left, the column shown there.
    std::vector<int> GetColumnsOrder() const;
    bool SetColumnsOrder(const std::vector<int>& order);

    // Rows.
    int InsertItem(int row, const std::wstring& text, int image = -1);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return int(m_rows.size()); }
    bool SetItemText(int row, int column, const std::wstring& text);
    std::wstring GetItemText(int row, int column) const;
    bool SetItemData(int row, std::int32_t data);
    std::int32_t GetItemData(int row) const;
    // An invalid colour leaves that part as the list draws it.
    void SetCellColours(int row, int column, const wxColour& text, const wxColour& background = wxNullColour);
    // The text colour set for a cell; invalid when the cell uses the list's own.
    wxColour GetCellTextColour(int row, int column) const;
    // Fills many rows at once; each row's cells by column index. Faster than row-by-row inserts.
    void SetRows(const std::vector<std::vector<std::wstring>>& cells, const std::vector<std::int32_t>& data);

    // The small images of column 0 (not owned) and the check boxes of column 0.
    void SetImageList(wxImageList* images);
    wxImageList* GetImageList() const { return m_images; }
    void EnableCheckBoxes(bool enable = true);
    bool HasCheckBoxes() const { return m_checkBoxes; }

    // Persistence.
    void SetListName(const std::wstring& name, bool loadNow);
    const std::wstring& GetListName() const { return m_strListName; }
    void LoadColumnOrder();
    void LoadColumnWidths();
    void SaveColumnLayout();
    bool WidthsRestored() const { return m_bWidthsRestored; }
    void SetWidthsRestored(bool restored) { m_bWidthsRestored = restored; }

    // Widths.
    int AutoSizeColumns(int width = 0);
    int GetAutoColumnWidth(int column, int mode);
    void FitColumnsToClient(int mode);
    bool FitColumnsToHeaders();
    void SetItemTextGrow(int row, int column, const std::wstring& text);
    // What a column's cells show besides their text (column 0: the picture and the check box), in pixels.
    virtual int CellExtraWidth(int column) const;
    void ApplyMinimumWidths();

    // Sorting.
    void SetColumnSortType(int column, int type);
    void SetCompareCallback(CompareCallback callback, bool allColumns);
    // A column >= 0 acts as a click on its header; -1 sorts again by the current column and direction.
    void SortByColumn(int column);
    int GetSortColumn() const { return m_nSortColumn; }
    int GetSortState() const { return m_nSortState; }

    // Selection and data.
    int GetFirstSelectedItem() const;
    std::int32_t GetSelectedItemData() const;
    void GetSelectedItems(std::vector<std::int32_t>& rows) const;
    void GetSelectedItemsData(std::vector<std::int32_t>& data) const;
    void GetAllItemsData(std::vector<std::int32_t>& data) const;
    bool IsItemSelected(int row) const;
    void SelectItem(int row);
    void DeselectItem(int row);
    int FindItemByData(std::int32_t value) const;
    int FindItemByText(const std::wstring& text) const;
    void ShiftItemData(std::int32_t threshold, std::int32_t delta);
    int GetItemImage(int row) const;
    void SetItemImage(int row, int image);
    void SetItemInt(int row, int column, int value);
    void SetItemFloat(int row, int column, float value);
    std::int32_t GetItemInt(int row, int column) const;
    float GetItemFloat(int row, int column) const;

    // Check states 0 to 15; 1 unchecked, 2 checked.
    void SetItemStateSilently(int row, bool checked);
    void SetCheckState(int row, int state);
    int GetCheckState(int row) const;
    // What a click on the row's check box does.
    void ToggleCheck(int row);
    void SetCheckHandlers(CheckChangingHandler changing, CheckPropagatedHandler propagated);

    // A key that stays with a row through sorting, inserts and deletes elsewhere; 0 for no row.
    std::uint64_t GetRowKey(int row) const { return ValidRow(row) ? m_rows[std::size_t(row)].key : 0; }
    int FindRowByKey(std::uint64_t key) const;

    // The rows that a copy takes (the selection, or every row), as text; empty for an empty list.
    std::wstring GetCopyText() const;
    void CopySelectionToClipboard();

protected:
    // The renderer of a column; column 0 shows the row's picture (and check box) beside its text.
    virtual wxDataViewRenderer* CreateColumnRenderer(int column);
    // Column 0 hands its renderer text and picture together even without an image list, with the
    // row's mark as the check state.
    bool m_column0IconText = false;
    virtual bool IsRowMarked(int /*row*/) const { return false; }

private:
    friend class CExtListModel;
    struct Column {
        std::wstring title;
        int align = wxALIGN_LEFT;
        int width = 80;
        // The view's width when `width` was last set: the toolkit applies a set width only at its next
        // layout, so until the view's width moves from this one the set width is the column's.
        int viewWidthWhenSet = -1;
    };
    struct CellColour {
        wxColour text, background;
    };
    struct Row {
        std::vector<std::wstring> cells;
        std::int32_t data = 0;
        int image = -1;
        int state = 0;
        std::uint64_t key = 0;
        std::map<int, CellColour> colours;
    };

    bool ValidRow(int row) const { return row >= 0 && row < int(m_rows.size()); }
    bool ValidColumn(int column) const { return column >= 0 && column < int(m_columns.size()); }
    wxDataViewColumn* FindViewColumn(int column) const;
    void RebuildColumns(const std::vector<int>& order);
    // Adds the view column of the column inserted with this index after the columns shown.
    void AppendViewColumn(int index);
    int CompareItems(int rowA, int rowB) const;
    void DoSort();
    void ShowSortArrow(int previousColumn);
    void ChangeCheckState(int row, int state, bool fromProgram);
    int TextWidth(const std::wstring& text) const;
    // The width of a column title as the header draws it (in bold), with the header's padding.
    int HeaderWidth(const std::wstring& title) const;
    std::vector<int> SelectedRows() const;
    void OnHeaderClick(wxDataViewEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnIdle(wxIdleEvent& event);

    CExtListModel* m_model;
    std::vector<Column> m_columns;
    bool m_widthsPending = false; // a column's set width is not laid out yet
    std::vector<Row> m_rows;
    std::vector<wxBitmapBundle> m_icons;
    wxImageList* m_images = nullptr;
    bool m_checkBoxes = false;
    bool m_singleSelection;
    const bool m_measureOnly;

    std::wstring m_strListName;
    CompareCallback m_pfnCompare;
    bool m_bCompareAllColumns = false;
    std::map<int, int> m_sortTypes;
    bool m_bWidthsRestored = false;
    int m_nSortColumn = -1;
    int m_nSortType = 0;
    int m_nSortState = 0;
    std::vector<int> m_minWidths;
    int m_nIconWidth = -1;
    std::uint64_t m_nextRowKey = 1;
    CheckChangingHandler m_onCheckChanging;
    CheckPropagatedHandler m_onCheckPropagated;
};
