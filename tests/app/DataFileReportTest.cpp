#include "app/DataFileReport.h"

#include "app/FileEx.h"
#include "app/FilePaths.h"

#include <gtest/gtest.h>

TEST(DataFileReport, EntriesShowGameRelativePathsAndErrorsOnlyOnFailure) {
    SetGameFolder(L"/games/w7");
    g_strLastFileError = L"No space left on device";
    DataFileReportEntry written =
        MakeDataFileReportEntry(true, kReportActionWrite, L"/games/w7/scenario.dbs", L"Items", L"ignored");
    EXPECT_EQ(written.file, L"scenario.dbs");
    EXPECT_EQ(written.error, L"");
    DataFileReportEntry failed =
        MakeDataFileReportEntry(false, kReportActionWrite, L"/elsewhere/x.dat", L"Items", L"");
    EXPECT_EQ(failed.file, L"elsewhere/x.dat");
    EXPECT_EQ(failed.error, L"No space left on device");
    EXPECT_EQ(MakeDataFileReportEntry(false, 1, L"/games/w7/a", L"", L"Denied").error, L"Denied");

    TakeDataFileReports();
    AddDataFileReport(true, kReportActionRead, L"/games/w7/disk.hdr", L"Headers");
    ASSERT_EQ(GetDataFileReports().size(), 1u);
    EXPECT_EQ(TakeDataFileReports()[0].file, L"disk.hdr");
    EXPECT_TRUE(GetDataFileReports().empty());
    SetGameFolder(L"");
}
