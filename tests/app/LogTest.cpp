#include "app/Log.h"
#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Runs each test in a folder of its own, since the log lives in the current folder.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = fs::current_path();
        fs::current_path(
            fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override {
        g_bLogEnabled = false;
        fs::current_path(m_previous);
    }
    std::string LogText() const {
        auto bytes = fixtures::ReadFile("vl.log");
        return std::string(bytes.begin(), bytes.end());
    }

private:
    fs::path m_previous;
};

} // namespace

TEST_F(LogTest, WithoutTheFileNothingIsEverLogged) {
    InitLog();
    fixtures::WriteText("vl.log", "");
    WriteLog("late line");
    LogErr(L"late wide line");
    EXPECT_EQ(LogText(), "");
}

TEST_F(LogTest, AnExistingFileSwitchesLoggingOnAndLinesAreAppended) {
    fixtures::WriteText("vl.log", "earlier\n");
    InitLog();
    WriteLog("one");
    LogErr(L"two");
    EXPECT_EQ(LogText(), "earlier\nStarting log file...\none\ntwo\n");
}

// The log is written to the current folder, which need not be the user's own: a link standing in for the
// log file is not followed.
TEST_F(LogTest, ALinkInPlaceOfTheLogIsNotFollowed) {
    fixtures::WriteText("victim", "keep");
    fs::create_symlink(fs::current_path() / "victim", "vl.log");
    InitLog();
    WriteLog("one");
    auto bytes = fixtures::ReadFile("victim");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keep");
}

TEST_F(LogTest, LongWideTextsFollowThe4096Rule) {
    fixtures::WriteText("vl.log", "");
    InitLog();
    LogErr(std::wstring(4095, L'a'));
    LogErr(std::wstring(4096, L'b'));
    EXPECT_EQ(LogText(), "Starting log file...\n" + std::string(4095, 'a') +
                             "\nLogErr: String is too long to log it!\n");
}

TEST_F(LogTest, MultiByteConversionIsCutAtACharacterBoundary) {
    ASSERT_TRUE(vl::SetAnsiCodePage(65001));
    std::string text = LogErrText(std::wstring(3000, L'\u00E4'));
    vl::SetAnsiCodePage(1252);
    EXPECT_LE(text.size(), 4095u);
    EXPECT_EQ(text.size() % 2, 0u) << "half a character was left at the end";
    EXPECT_EQ(vl::Utf8ToWide(text), std::wstring(text.size() / 2, L'\u00E4'));
}
