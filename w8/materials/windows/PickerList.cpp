/*
 * Fills a list control from picker rows: the columns go in first, then FillPickerList replaces all
 * rows, and SelectPickerRow finds a row again by its item data.
 */
#include "w8/materials/windows/PickerList.h"

#include "ui/windows/ExtListCtrl.h"

void SetPickerColumns(CExtListCtrl& list, const std::vector<std::wstring>& titles) {
    for (std::size_t column = 0; column < titles.size(); ++column)
        list.InsertColumn(int(column), titles[column]);
}

void FillPickerList(CExtListCtrl& list, const std::vector<W8PickerRow>& rows) {
    list.DeleteAllItems();
    for (const W8PickerRow& row : rows) {
        // A row without cells still gets a line, so list and rows keep the same count and order.
        const int at = list.InsertItem(list.GetItemCount(), row.cells.empty() ? std::wstring() : row.cells[0],
                                       row.image);
        for (std::size_t column = 1; column < row.cells.size(); ++column)
            list.SetItemText(at, int(column), row.cells[column]);
        list.SetItemData(at, row.data);
    }
    list.AutoSizeColumns();
}

void SelectPickerRow(CExtListCtrl& list, std::int32_t data) {
    const int row = list.FindItemByData(data);
    if (row >= 0)
        list.SelectItem(row); // also scrolls it into view
}
