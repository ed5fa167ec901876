#include "main_windows/windows/ShellReports.h"

#include "app/GameData.h"
#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"
#include "ui/windows/DlgViewDataFileReports.h"

int ShowDataFileReportDialog(const std::vector<DataFileReportEntry>& entries, int mode) {
    if (entries.empty())
        return vl::kIdYes;
    // The report is modal, so an earlier one is always closed before the next is shown. It belongs to the
    // window the user is in (an editor's Ctrl+S), so it comes up over that window and not behind it.
    auto* dialog = new CDlgViewDataFileReports(mode, vl::MessageBoxParent());
    dialog->m_entries = entries;
    const int answer = dialog->DoModal();
    dialog->Destroy();
    return answer;
}

void InstallReportServices(CGameData& data) {
    data.Services().showDataFileReports = [](std::vector<DataFileReportEntry> entries) {
        ShowDataFileReportDialog(entries, 0);
    };
    data.Services().askUnsavedChanges = [](const std::vector<DataFileReportEntry>& entries, bool atExit) {
        return ShowDataFileReportDialog(entries, atExit ? 1 : 2);
    };
}
