/*
 * Builds the report's headings and rows from the same entries in one of two shapes: two columns
 * for unsaved changes, or up to five for the result of a save. Headings and cells are matched by
 * position alone, so any change to the order or number of one must be made to the other.
 */
#include "ui/DataFileReportTable.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

#include <algorithm>

DataFileReportTable BuildDataFileReportTable(const std::vector<DataFileReportEntry>& entries, int mode) {
    DataFileReportTable table;
    if (mode != 0) {
        // Subject comes before file here, the reverse of their order in mode 0, and the cells
        // below follow suit.
        table.columns = {LoadResStringPart(kIdsReportColumns, 3), LoadResStringPart(kIdsReportColumns, 2)};
        for (const DataFileReportEntry& entry : entries)
            table.rows.push_back({kReportImageChange, {entry.subject, entry.file}});
        return table;
    }
    LoadResStringList(kIdsReportColumns, table.columns);
    // Exactly five headings are needed to match the five cells of a row, so that the last one is
    // the Error column that may be removed below.
    table.columns.resize(5);
    const std::wstring success = LoadResString(kIdsSuccess), failure = LoadResString(kIdsFailure);
    const std::wstring read = LoadResString(kIdsRead), write = LoadResString(kIdsWrite);
    for (const DataFileReportEntry& entry : entries)
        table.rows.push_back({entry.status ? kReportImageSuccess : kReportImageFailure,
                              {entry.status ? success : failure, entry.action ? write : read, entry.file,
                               entry.subject, entry.error}});
    bool anyError = std::any_of(entries.begin(), entries.end(),
                                [](const DataFileReportEntry& e) { return !e.error.empty(); });
    // An empty report also takes this path and ends with four headings.
    if (!anyError) {
        table.columns.pop_back();
        for (DataFileReportRow& row : table.rows)
            row.cells.pop_back();
    }
    return table;
}
