/*
 * Checks how the outcome of a file read or write becomes a report entry, and where the entries are
 * kept. An entry gets its path cut to the game folder and carries an error text only on failure.
 * Entries wait in a process-wide list until a store connects; from then on they live in that
 * store's services, and they go when it disconnects.
 */
#include "app/DataFileReport.h"

#include "app/FileEx.h"
#include "app/FilePaths.h"
#include "app/GameData.h"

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
    // A text passed by the caller wins over g_strLastFileError, which still holds the message
    // about the full device.
    EXPECT_EQ(MakeDataFileReportEntry(false, 1, L"/games/w7/a", L"", L"Denied").error, L"Denied");

    // The list is shared by the whole process, so entries left by other tests would spoil the
    // count of one below.
    TakeDataFileReports();
    AddDataFileReport(true, kReportActionRead, L"/games/w7/disk.hdr", L"Headers");
    ASSERT_EQ(GetDataFileReports().size(), 1u);
    EXPECT_EQ(TakeDataFileReports()[0].file, L"disk.hdr");
    EXPECT_TRUE(GetDataFileReports().empty());
    SetGameFolder(L"");
}

TEST(DataFileReport, EntriesMadeBeforeAStoreConnectsAreKeptForItAndGoWithItsConnection) {
    TakeDataFileReports();
    AddDataFileReport(false, kReportActionRead, L"/settings/vorlane.ini", L"Settings", L"Denied");
    CGameData store;
    store.ConnectServices();
    ASSERT_EQ(store.Services().dataFileReports.size(), 1u);
    EXPECT_EQ(store.Services().dataFileReports[0].error, L"Denied");
    AddDataFileReport(true, kReportActionWrite, L"/games/w7/disk.hdr", L"Headers");
    EXPECT_EQ(GetDataFileReports().size(), 2u);
    EXPECT_EQ(&GetDataFileReports(), &store.Services().dataFileReports);

    // The entries of a game that was closed are not shown for the next one.
    store.DisconnectServices();
    EXPECT_TRUE(store.Services().dataFileReports.empty());
    EXPECT_TRUE(GetDataFileReports().empty());
    CGameData next;
    next.ConnectServices();
    EXPECT_TRUE(next.Services().dataFileReports.empty());
}
