#pragma once
// What the data-file report dialog shows: its columns and one row per entry, by the dialog's mode
// (0 the report after a save; 1 unsaved changes at exit; 2 unsaved changes at another moment).

#include "app/DataFileReport.h"

#include <string>
#include <vector>

struct DataFileReportRow {
    int image = 0; // index in the picture image list
    std::vector<std::wstring> cells;
};

struct DataFileReportTable {
    std::vector<std::wstring> columns;
    std::vector<DataFileReportRow> rows;
};

// Picture images of the rows.
inline constexpr int kReportImageChange = 0;
inline constexpr int kReportImageSuccess = 10;
inline constexpr int kReportImageFailure = 11;

// Mode 0 leaves out the Error column when no entry has an error text.
DataFileReportTable BuildDataFileReportTable(const std::vector<DataFileReportEntry>& entries, int mode);
