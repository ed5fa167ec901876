/*
 * Builds report entries and keeps them in the list that ConnectedDataFileReports returns. The
 * functions that add, show or take entries ask for that list on each call, so an entry lands with
 * the store connected at that moment.
 */
#include "app/DataFileReport.h"

#include "app/FileEx.h"
#include "app/FilePaths.h"

#include <iterator>

DataFileReportEntry MakeDataFileReportEntry(bool success, int action, const std::wstring& filePath,
                                            const std::wstring& subject, const std::wstring& error) {
    DataFileReportEntry entry;
    entry.status = success ? 1 : 0;
    entry.action = action;
    entry.file = MakeGameRelativePath(filePath);
    entry.subject = subject;
    // The last file error is read now, so a failure without its own text must be reported before
    // another file operation replaces it.
    if (!success)
        entry.error = error.empty() ? g_strLastFileError : error;
    return entry;
}

void AddDataFileReport(bool success, int action, const std::wstring& filePath, const std::wstring& subject,
                       const std::wstring& error) {
    ConnectedDataFileReports().push_back(MakeDataFileReportEntry(success, action, filePath, subject, error));
}

const std::vector<DataFileReportEntry>& GetDataFileReports() {
    return ConnectedDataFileReports();
}

std::vector<DataFileReportEntry> TakeDataFileReports() {
    std::vector<DataFileReportEntry> taken;
    taken.swap(ConnectedDataFileReports());
    return taken;
}

std::vector<DataFileReportEntry> TakeDataFileReportsFrom(std::size_t first) {
    std::vector<DataFileReportEntry>& reports = ConnectedDataFileReports();
    // With 5 entries and first 3, entries 3 and 4 are handed over; first 5 gives an empty result.
    if (first >= reports.size())
        return {};
    std::vector<DataFileReportEntry> taken(std::make_move_iterator(reports.begin() + std::ptrdiff_t(first)),
                                           std::make_move_iterator(reports.end()));
    reports.resize(first);
    return taken;
}
