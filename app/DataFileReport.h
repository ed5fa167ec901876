#pragma once
// The data-file report: one line for every game file the program wrote (and some it read), collected
// until the report is shown after a save.

#include <cstddef>
#include <string>
#include <vector>

struct DataFileReportEntry {
    int status = 0;       // non-zero: success
    int action = 0;       // 0 a read; non-zero a write (1 written, 2 a change still pending)
    std::wstring file;    // for display: relative to the game folder when inside it
    std::wstring subject; // what the file holds
    std::wstring error;   // only for a failure
};

inline constexpr int kReportActionRead = 0;
inline constexpr int kReportActionWrite = 1;
inline constexpr int kReportActionPending = 2;

// An entry as the report shows it: the path made relative to the game folder, the error kept only for a
// failure, and an empty error of a failure replaced by the last file error.
DataFileReportEntry MakeDataFileReportEntry(bool success, int action, const std::wstring& filePath,
                                            const std::wstring& subject, const std::wstring& error);

// The entries not yet shown: the connected store's (its services keep them), or, while no store is
// connected, the ones the next store to connect takes over.
std::vector<DataFileReportEntry>& ConnectedDataFileReports();
void AddDataFileReport(bool success, int action, const std::wstring& filePath, const std::wstring& subject,
                       const std::wstring& error = {});
const std::vector<DataFileReportEntry>& GetDataFileReports();
// Hands the collected entries over and empties the list.
std::vector<DataFileReportEntry> TakeDataFileReports();
// Hands over the entries from position `first` on (those added since the list had that size) and keeps
// the earlier ones.
std::vector<DataFileReportEntry> TakeDataFileReportsFrom(std::size_t first);
