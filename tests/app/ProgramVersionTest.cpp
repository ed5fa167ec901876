// The program's version text, and a restart that really starts the program again.

#include "app/ProgramVersion.h"
#include "app/Restart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

constexpr const char* kMarkerVariable = "VORLANE_RESTART_MARKER";

TEST(ProgramVersion, TextsFollowTheVersionNumbers) {
    const std::wstring saved = g_szProgramVersion;
    const struct {
        const wchar_t* fileVersion;
        bool ok;
        const wchar_t* text;
    } cases[] = {{L"2,6,3,", true, L"2.63"},
                 {L"1.0.5.", true, L"1.05"},
                 {L"0,1,0,", true, L"0.10"},
                 {L"3,-1,0,", false, L"0.10"},
                 {L"two.six", false, L"0.10"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetProgramVersionFromText(c.fileVersion), c.ok) << c.fileVersion;
        EXPECT_EQ(g_szProgramVersion, c.text) << c.fileVersion;
    }
    EXPECT_EQ(g_szProgramVersionA, "0.10");
    ASSERT_TRUE(SetProgramVersion(12, 3, 4));
    EXPECT_EQ(g_szProgramVersion, L"12.34");
    g_szProgramVersion = saved;
}

// Runs only as the program a restart started: leaves its arguments where the test looks for them.
TEST(ProgramRestart, StartedAgain) {
    const char* marker = std::getenv(kMarkerVariable);
    if (!marker)
        GTEST_SKIP() << "runs only when started by the restart test";
    // The last argument, as the new process received it.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    if (!all.empty() && all.back() == '\0')
        all.pop_back();
    // Written aside and renamed, so the waiting test never reads a marker that exists but is still empty.
    const std::string partial = std::string(marker) + ".partial";
    std::ofstream(partial) << all.substr(all.rfind('\0') + 1);
    std::filesystem::rename(partial, marker);
}

TEST(ProgramRestart, StartsTheSameProgramWithTheSameArguments) {
    const std::filesystem::path marker =
        std::filesystem::temp_directory_path() / ("vorlane-restart-" + std::to_string(::getpid()));
    std::filesystem::remove(marker);
    ASSERT_EQ(::setenv(kMarkerVariable, marker.c_str(), 1), 0);
    // An argument with blanks and quotes goes to the new program as it is, never through a shell.
    const bool started =
        RestartProgram({"--gtest_filter=ProgramRestart.StartedAgain", "a profile; with \"quotes\""});
    ::unsetenv(kMarkerVariable);
    ASSERT_TRUE(started);
    for (int wait = 0; wait < 200 && !std::filesystem::exists(marker); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(marker)) << "the program did not start again";
    std::ifstream in(marker);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "a profile; with \"quotes\"");
    std::filesystem::remove(marker);
}

} // namespace
