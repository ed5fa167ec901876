// The tests' own folders: test programs run by hand side by side must not share them.

#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kPrefix = "test folder: ";

// Run only in a child started by the test below: makes the folder every child asks for and says where.
TEST(TestFolders, DISABLED_SayWhereTheFolderIs) {
    const std::string folder = fixtures::MakeTempFolder("side-by-side");
    fixtures::WriteText(folder + "/game.txt", "mine");
    std::cout << kPrefix << folder << std::endl;
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

// This program again, as a fresh process run by hand (no VORLANE_TEST_TMP), running only the test above.
Child StartByHand() {
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        ::unsetenv("VORLANE_TEST_TMP");
        ::execl(self.c_str(), self.c_str(), "--gtest_filter=TestFolders.DISABLED_SayWhereTheFolderIs",
                "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    return {pid, ends[0]};
}

// The folder the child said, once it has ended well.
std::string FolderOf(Child child) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.out, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    ::close(child.out);
    int status = 0;
    EXPECT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    const std::size_t at = text.find(kPrefix);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + std::string(kPrefix).size();
    return text.substr(from, text.find('\n', from) - from);
}

TEST(TestFolders, ProgramsRunByHandSideBySideEachGetTheirOwnAndLeaveNoneBehind) {
    const Child first = StartByHand();
    const Child second = StartByHand();
    ASSERT_GT(first.pid, 0);
    ASSERT_GT(second.pid, 0);
    const std::string a = FolderOf(first), b = FolderOf(second);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b) << "one program's set-up would remove the other's files mid-test";
    EXPECT_FALSE(fs::exists(fs::path(a).parent_path())) << a;
    EXPECT_FALSE(fs::exists(fs::path(b).parent_path())) << b;
}

} // namespace
