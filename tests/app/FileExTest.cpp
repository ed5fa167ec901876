/*
 * Checks CFileEx and the path helpers on real files in temporary folders. A failed open leaves its
 * reason in the global g_strLastFileError and, if the object was given an asker, also shows a
 * message; an empty path shows a message but records nothing. The path helpers accept both kinds
 * of separator, match names in the game folder without regard to letter case and refuse paths that
 * lead out of it.
 */
#include "app/FileEx.h"
#include "app/FilePaths.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Reports go to the test's asker; no message box is shown.
class FileExTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, so tests do not meet each other's files.
        m_folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The error text is global and outlives a test; without this, a check that nothing was
        // recorded could fail on an older error.
        g_strLastFileError.clear();
    }
    void TearDown() override { EXPECT_TRUE(m_boxes.texts.empty()); }
    std::wstring Path(const char* name) const { return (fs::path(m_folder) / name).wstring(); }
    vl::MessageAsk Report() {
        return [this](const std::wstring& text, unsigned style) {
            m_shown.push_back(text);
            EXPECT_EQ(style, unsigned(vl::kMbIconError));
            return int(vl::kIdOk);
        };
    }

    std::string m_folder;
    std::vector<std::wstring> m_shown;
    fixtures::MessageLog m_boxes;
};

} // namespace

TEST_F(FileExTest, ReadAllReadsWholeFilesExactLengthsAndEmptyFiles) {
    fixtures::WriteText(m_folder + "/data.bin", "0123456789");
    fixtures::WriteText(m_folder + "/empty.bin", "");
    CFileEx file(Path("data.bin"), Report());
    // A length of -1 asks for the whole file and comes back as the size read, here 10. A length of
    // 0 or more is the exact number of bytes wanted, as with the 4 below.
    std::int64_t length = -1;
    auto all = file.ReadAll(L"rb", length, 1);
    ASSERT_TRUE(all);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(all.get()), 10), "0123456789");

    length = 4;
    // Reads from the start again, since ReadAll opens the file anew and leaves it closed.
    auto part = file.ReadAll(L"rb", length, 0);
    ASSERT_TRUE(part);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(part.get()), 4), "0123");

    CFileEx empty(Path("empty.bin"), Report());
    length = -1;
    // An empty file still gives a buffer, with length 0, so a caller can tell it from a failed
    // read, which gives none.
    EXPECT_TRUE(empty.ReadAll(L"rb", length, 0));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(FileExTest, AFailureIsRecordedAndShownOnlyWhenReporting) {
    // An empty asker makes the object quiet: the reason is recorded, but no message is shown.
    CFileEx quiet(Path("missing.bin"), {});
    EXPECT_FALSE(quiet.Open(L"rb"));
    EXPECT_FALSE(g_strLastFileError.empty());
    EXPECT_TRUE(m_shown.empty());

    CFileEx loud(Path("missing.bin"), Report());
    EXPECT_FALSE(loud.Open(L"rb"));
    ASSERT_EQ(m_shown.size(), 1u);
    // Searching backwards from position 0 matches only at the very start. The details after it
    // come from the system and differ between machines, so they are not compared.
    EXPECT_EQ(m_shown[0].rfind(L"Failed to open the file '" + Path("missing.bin") + L"'\n\nDetails:\n", 0),
              0u);
}

TEST_F(FileExTest, ReadOnlyTargetFailsAtOpenWithTheReadOnlyText) {
    fixtures::WriteText(m_folder + "/locked.bin", "x");
    ::chmod((m_folder + "/locked.bin").c_str(), 0444);
    CFileEx file(Path("locked.bin"), Report());
    EXPECT_FALSE(file.WriteAll(L"wb", "y", 1));
    // A read-only file gets this fixed text as its reason, and the message speaks of opening
    // because the failure comes before anything is written.
    EXPECT_EQ(g_strLastFileError, L"The file is read-only.");
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find(L"Failed to open the file"), std::wstring::npos);
}

TEST_F(FileExTest, AnEmptyPathSaysSoWithoutRecordingAnError) {
    CFileEx file(L"", Report());
    EXPECT_FALSE(file.Open(L"rb"));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], L"File path is empty. Cannot open the file.");
    EXPECT_TRUE(g_strLastFileError.empty());
}

TEST_F(FileExTest, WriteAllThenGetChar) {
    CFileEx file(Path("out.bin"), Report());
    ASSERT_TRUE(file.WriteAll(L"wb", "AB", 2));
    ASSERT_TRUE(file.Open(L"rb"));
    EXPECT_EQ(file.GetChar(), 'A');
    EXPECT_EQ(file.GetChar(), 'B');
    // Reaching the end is an ordinary result and not an error, so no message is shown for it.
    EXPECT_EQ(file.GetChar(), CFileEx::kEndOfFile);
    EXPECT_TRUE(m_shown.empty());
}

TEST(FilePaths, SplitsPathsAtEitherSeparator) {
    // The last separator of either kind divides the path. The flag keeps it: at the end of the
    // folder here, at the start of the file name further down.
    EXPECT_EQ(GetFolderOfPath(L"a/b\\c.txt", false), L"a/b");
    EXPECT_EQ(GetFolderOfPath(L"a/b\\c.txt", true), L"a/b\\");
    EXPECT_EQ(GetFolderOfPath(L"c.txt", false), L"");
    EXPECT_EQ(GetFileNameOfPath(L"a/b\\c.txt", false), L"c.txt");
    EXPECT_EQ(GetFileNameOfPath(L"a/b\\c.txt", true), L"\\c.txt");
    EXPECT_EQ(GetFileNameOfPath(L"c.txt", false), L"c.txt");
}

TEST(FilePaths, GamePathsStayInsideTheGameFolder) {
    std::string folder = fixtures::MakeTempFolder("game-paths");
    fixtures::WriteText(folder + "/DATA/X.DBS", "x");
    SetGameFolder(fs::path(folder).wstring());
    // The file is found despite the other letter case and the backslashes, and the result carries
    // the names as they are on disk.
    EXPECT_EQ(MakeGamePath(L"data\\x.dbs"), (fs::path(folder) / "DATA" / "X.DBS").wstring());
    // A path that climbs out of the game folder gives an empty text, which callers must treat as a
    // refusal.
    EXPECT_EQ(MakeGamePath(L"..\\..\\x"), L"");
    // Only the folder in front is cut off; the rest keeps the case and separators it was given. A
    // path outside the game folder loses just its leading separator.
    EXPECT_EQ(MakeGameRelativePath(fs::path(folder).wstring() + L"\\data\\x.dbs"), L"data\\x.dbs");
    EXPECT_EQ(MakeGameRelativePath(L"\\other\\y"), L"other\\y");
    SetGameFolder(L"");
}

TEST(FilePaths, CreatesEveryMissingFolderOnce) {
    std::string folder = fixtures::MakeTempFolder("create-folders");
    std::wstring file = (fs::path(folder) / "a" / "b" / "c" / "f.txt").wstring();
    std::set<std::wstring> made;
    CreateDirectoriesForPath(file, &made);
    EXPECT_TRUE(fs::is_directory(fs::path(folder) / "a" / "b" / "c"));
    fs::remove_all(fs::path(folder) / "a");
    // The set remembers the folders already made, and those are skipped without a look at the
    // disk. So one set may be used only as long as nobody deletes the folders.
    CreateDirectoriesForPath(file, &made);
    EXPECT_FALSE(fs::exists(fs::path(folder) / "a")) << "a folder in the set was made again";
    // The call makes the folders but not the file itself, and a missing file has length -1.
    EXPECT_EQ(GetFileLength(file), -1);
}
