/*
 * Runs the new-version check from start to finish against a web server on this computer. A test
 * serves a version file and perhaps an archive, scripts the answers to the message boxes, calls
 * CheckForNewVersionAt, then reads which boxes were shown and what lies in the downloads folder.
 * Question and download dialog run inside that one call, so the box script and the dialog watcher
 * must be in place before it. The fixture points the downloads folder at a temporary one that
 * starts empty, which lets the tests count files there.
 */
#include "app/windows/NewVersionCheck.h"
#include "app/windows/DlgDownloadFile.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/LocalHttpServer.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kVersionPath = "/VL%20Related/version.txt";
const std::string kArchivePath = "/VL%20Related/Vorlane_UNICODE.rar";

// A site on this computer and a downloads folder of the test's own.
class NewVersionCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        downloads = fixtures::MakeTempFolder("downloads");
        // The default target path is expected below this folder. The last argument, 1, overwrites
        // a value the environment already has.
        setenv("XDG_DOWNLOAD_DIR", downloads.c_str(), 1);
        std::string base = server.BaseUrl();
        // Widening byte by byte is right for ASCII only, which a URL is.
        site = std::wstring(base.begin(), base.end());
    }
    // The environment belongs to the whole process, so the setting must not outlive the test.
    void TearDown() override { unsetenv("XDG_DOWNLOAD_DIR"); }

    fixtures::LocalHttpServer server;
    std::string downloads;
    std::wstring site;
};

} // namespace

TEST_F(NewVersionCheckTest, TheSameVersionIsTheLatest) {
    // The line end after the number must not make "2.05\r\n" differ from "2.05".
    server.Serve(kVersionPath, "2.05\r\n");
    fixtures::MessageBoxScript boxes;
    CheckForNewVersionAt(nullptr, site, "2.05");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"This version of the Vorlane is the latest at the moment.");
    // The mask leaves only the icon bits, so the buttons are not compared here.
    EXPECT_EQ(boxes.shown[0].style & vl::kMbIconMask, unsigned(vl::kMbIconInformation));
}

TEST_F(NewVersionCheckTest, ANewerVersionIsOfferedAndOnlySavedToTheDownloadsFolder) {
    // Versions compare as decimal numbers: 2.1 is above 2.05, and the question shows it with two
    // decimals, as 2.10.
    server.Serve(kVersionPath, "2.1");
    // The length is given because the text holds a zero byte, where a plain C string would end: 7
    // signature bytes and 14 more make the 21 checked below.
    server.Serve(kArchivePath, std::string("Rar!\x1a\x07\x00 archive bytes", 21));
    fixtures::MessageBoxScript boxes({vl::kIdYes});
    bool escapeKeptItOpen = false;
    // The watcher acts while CheckForNewVersionAt is blocked in the dialog, so it must be kept in
    // a variable until that call returns.
    auto watcher = fixtures::WhenModal<CDlgDownloadFile>([&](CDlgDownloadFile& dialog) {
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgDownloadFile::kIdcTargetPath),
                  fs::path(downloads + "/Vorlane_UNICODE.rar").wstring());
        fixtures::PressKey(&dialog, WXK_ESCAPE);
        // Read before the click on start, since the download may end the dialog.
        escapeKeptItOpen = dialog.IsRunningModal();
        fixtures::Click(&dialog, CDlgDownloadFile::kIdcStartDownload);
    });
    CheckForNewVersionAt(nullptr, site, "2.05");
    EXPECT_TRUE(escapeKeptItOpen);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text,
              L"A new version of Vorlane (2.10) is available. Do you want to download it?");
    EXPECT_EQ(boxes.shown[0].style, unsigned(vl::kMbYesNoCancel | vl::kMbIconQuestion));
    EXPECT_EQ(boxes.shown[1].text, L"The file has been successfully downloaded!");
    fs::path archive = downloads + "/Vorlane_UNICODE.rar";
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_EQ(fs::file_size(archive), 21u);
    // Saved and nothing else: not made runnable, nothing unpacked beside it.
    EXPECT_EQ(fs::status(archive).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1);
}

TEST_F(NewVersionCheckTest, AnEditedTargetIsWhereTheArchiveGoes) {
    server.Serve(kVersionPath, "3");
    server.Serve(kArchivePath, "archive");
    // A folder outside downloads, so the two checks at the end can tell the typed path from the
    // default one.
    std::string elsewhere = fixtures::MakeTempFolder("elsewhere") + "/mine.rar";
    fixtures::MessageBoxScript boxes({vl::kIdYes});
    auto watcher = fixtures::WhenModal<CDlgDownloadFile>([&](CDlgDownloadFile& dialog) {
        fixtures::TypeText(&dialog, CDlgDownloadFile::kIdcTargetPath,
                           std::wstring(elsewhere.begin(), elsewhere.end()));
        fixtures::Click(&dialog, CDlgDownloadFile::kIdcStartDownload);
    });
    CheckForNewVersionAt(nullptr, site, "2.05");
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_FALSE(fs::exists(downloads + "/Vorlane_UNICODE.rar"));
}

TEST_F(NewVersionCheckTest, DecliningOrClosingDownloadsNothing) {
    server.Serve(kVersionPath, "9.99");
    server.Serve(kArchivePath, "archive");
    {
        // The block ends this script before the next one is installed. No watcher is needed, as No
        // must not open the dialog.
        fixtures::MessageBoxScript boxes({vl::kIdNo});
        CheckForNewVersionAt(nullptr, site, "2.05");
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    fixtures::MessageBoxScript boxes({vl::kIdYes});
    auto watcher = fixtures::WhenModal<CDlgDownloadFile>([](CDlgDownloadFile& dialog) {
        fixtures::Click(&dialog, CDlgDownloadFile::kIdcChooseTarget); // does nothing
        EXPECT_TRUE(dialog.IsRunningModal());
        fixtures::Click(&dialog, CDlgDownloadFile::kIdcClose);
    });
    CheckForNewVersionAt(nullptr, site, "2.05");
    // Only the question was shown: closing the dialog reports neither success nor failure.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(fs::is_empty(downloads));
}

TEST_F(NewVersionCheckTest, FailuresAreSaid) {
    // No version file on the site.
    {
        fixtures::MessageBoxScript boxes;
        CheckForNewVersionAt(nullptr, site, "2.05");
        ASSERT_EQ(boxes.shown.size(), 1u);
        // rfind with position 0 that returns 0 means "starts with"; more text may follow the
        // sentence.
        EXPECT_EQ(boxes.shown[0].text.rfind(L"Failed to download version information file.", 0), 0u);
    }
    // An empty version file.
    server.Serve(kVersionPath, "");
    {
        fixtures::MessageBoxScript boxes;
        CheckForNewVersionAt(nullptr, site, "2.05");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"Failed to read version information file.");
    }
    // The archive is missing: the dialog ends as cancelled and no file is left.
    server.Serve(kVersionPath, "2.06");
    fixtures::MessageBoxScript boxes({vl::kIdYes});
    auto watcher = fixtures::WhenModal<CDlgDownloadFile>(
        [](CDlgDownloadFile& dialog) { fixtures::Click(&dialog, CDlgDownloadFile::kIdcStartDownload); });
    CheckForNewVersionAt(nullptr, site, "2.05");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text.rfind(L"Failed to download the file.", 0), 0u);
    EXPECT_TRUE(fs::is_empty(downloads));
    // A site that is not this computer must use HTTPS.
    fixtures::MessageBoxScript refused;
    // The innermost script, `refused`, receives this box although `boxes` is still alive.
    CheckForNewVersionAt(nullptr, L"http://vorlane.example.org/", "2.05");
    ASSERT_EQ(refused.shown.size(), 1u);
    EXPECT_NE(refused.shown[0].text.find(L"not allowed"), std::wstring::npos);
}
