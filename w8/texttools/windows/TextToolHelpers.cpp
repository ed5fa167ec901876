/*
 * Fills lists with numbered texts and saves message files through the game data. Each text's
 * number is stored as row data beside the visible cells, so it can be read back without parsing
 * the index column. Saving collects the reports that the write added and shows them straight away.
 */
#include "w8/texttools/windows/TextToolHelpers.h"

#include "app/AppObjects.h"
#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"

void FillTextRows(CExtListCtrl& list, const std::vector<std::wstring>& texts) {
    if (list.GetListColumnCount() == 0) {
        list.InsertColumn(0, LoadResString(kIdsIndex));
        list.InsertColumn(1, LoadResString(kIdsString));
    }
    std::vector<std::vector<std::wstring>> cells(texts.size());
    std::vector<std::int32_t> data(texts.size());
    for (std::size_t n = 0; n < texts.size(); ++n) {
        cells[n] = {std::to_wstring(n), texts[n]};
        data[n] = std::int32_t(n);
    }
    list.SetRows(cells, data);
    list.AutoSizeColumns();
}

// Needs the two columns that FillTextRows creates; the number comes from the caller and need not
// equal the row.
int AppendTextRow(CExtListCtrl& list, int number, const std::wstring& text) {
    const int row = list.InsertItem(list.GetItemCount(), std::to_wstring(number));
    list.SetItemText(row, 1, text);
    list.SetItemData(row, number);
    return row;
}

std::vector<int> RowNumbers(const CExtListCtrl& list) {
    std::vector<int> numbers;
    for (int row = 0; row < list.GetItemCount(); ++row)
        numbers.push_back(list.GetItemData(row));
    return numbers;
}

void ShowDamagedTextFile(const std::wstring& error) {
    vl::ShowMessageBox(LoadResString(kIdsDamagedTextFile) + L"\n\n" + error, vl::kMbIconError);
}

bool SaveMessageFileWithReport(W8MessageDatabase& file) {
    CGameData* data = GetGameData();
    if (!data)
        return false;
    // Marks where this save's reports begin: with 3 entries already waiting, first is 3 and the
    // take below starts at index 3.
    const std::size_t first = GetDataFileReports().size();
    const bool saved =
        file.Save([data](const std::wstring& name, const std::vector<std::uint8_t>& bytes, unsigned subject) {
            return data->WriteGameFile(name, L"\\data\\data.slf", bytes.data(), bytes.size(), subject);
        });
    std::vector<DataFileReportEntry> written = TakeDataFileReportsFrom(first);
    // Does not depend on saved, so entries reported during a failed save are shown too.
    if (!written.empty() && data->Services().showDataFileReports)
        data->Services().showDataFileReports(std::move(written));
    return saved;
}
