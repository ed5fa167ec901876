#include "platform/GamePath.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace fs = std::filesystem;

// Each resolution test runs twice: looking at the disk, and answered from the folder listings of a load.
class GamePathListed : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam())
            m_scope.emplace();
    }
    std::optional<vl::FolderListingScope> m_scope;
};
INSTANTIATE_TEST_SUITE_P(GamePath, GamePathListed, testing::Bool(),
                         [](const auto& info) { return info.param ? "Listed" : "OnDisk"; });

TEST_P(GamePathListed, ResolvesGameNamesWithoutRegardToCase) {
    // In a small folder and in a large one (listings look through the one and map the other).
    for (int others : {0, 100})
        for (const char* stored : {"master.hdr", "Master.Hdr", "MASTER.HDR"}) {
            fs::path root = fixtures::MakeTempFolder(std::string("resolve-") + stored + "-" +
                                                     std::to_string(others) + (GetParam() ? "-l" : ""));
            for (int i = 0; i < others; ++i)
                fixtures::WriteText((root / ("other" + std::to_string(i) + ".hdr")).string(), "o");
            fixtures::WriteText((root / stored).string(), "x");
            fs::path resolved;
            ASSERT_TRUE(vl::ResolveGamePath(root, L"\\MASTER.HDR", resolved));
            EXPECT_EQ(resolved, root / stored) << others;
            ASSERT_TRUE(vl::ResolveGamePath(root, L"master.hdr", resolved));
            EXPECT_EQ(resolved, root / stored) << others;
            ASSERT_TRUE(vl::ResolveGamePath(root, L"OTHER.hdr", resolved));
            EXPECT_EQ(resolved, root / "OTHER.hdr") << others; // missing: kept as spelled
        }
}

TEST_P(GamePathListed, ResolvesFoldersAndKeepsMissingTailsForCreation) {
    fs::path root = fixtures::MakeTempFolder(GetParam() ? "resolve-folders-l" : "resolve-folders");
    fixtures::WriteText((root / "Data" / "Databases" / "items.dbs").string(), "x");
    fs::path resolved;
    ASSERT_TRUE(vl::ResolveGamePath(root, L"data\\databases\\ITEMS.DBS", resolved));
    EXPECT_EQ(resolved, root / "Data" / "Databases" / "items.dbs");
    ASSERT_TRUE(vl::ResolveGamePath(root, L"data/new folder\\x.lvl", resolved));
    EXPECT_EQ(resolved, root / "Data" / "new folder" / "x.lvl");
    // Where names differ only in case, the one spelled as asked wins.
    fixtures::WriteText((root / "data" / "Databases" / "items.dbs").string(), "y");
    vl::ForgetFolderListings(); // written behind the load's back
    ASSERT_TRUE(vl::ResolveGamePath(root, L"data\\.\\Databases\\items.dbs", resolved));
    EXPECT_EQ(resolved, root / "data" / "Databases" / "items.dbs");
    ASSERT_TRUE(vl::ResolveGamePath(root, L"Data\\databases\\ITEMS.DBS", resolved));
    EXPECT_EQ(resolved, root / "Data" / "Databases" / "items.dbs");
}

TEST_P(GamePathListed, TellsRegularFilesFromFoldersLinksAndMissingNames) {
    fs::path root = fixtures::MakeTempFolder(GetParam() ? "regular-files-l" : "regular-files");
    fixtures::WriteText((root / "game.exe").string(), "x");
    fs::create_directory(root / "Saves");
    fs::create_symlink(root / "game.exe", root / "linked.exe");
    fs::create_symlink(root / "Saves", root / "linked-folder");
    fs::create_symlink(root / "gone", root / "dangling");
    const struct {
        const wchar_t* name;
        bool regular;
    } cases[] = {{L"GAME.EXE", true},     {L"saves", false},         {L"linked.exe", true},
                 {L"missing.exe", false}, {L"linked-folder", false}, {L"dangling", false}};
    for (const auto& c : cases) {
        fs::path resolved;
        ASSERT_TRUE(vl::ResolveGamePath(root, c.name, resolved));
        EXPECT_EQ(vl::IsRegularFileListed(resolved), c.regular) << resolved;
    }
}

TEST(GamePath, RefusesPathsThatLeaveTheirRoot) {
    const wchar_t* refused[] = {L"..\\..\\x", L"data\\..\\..\\x", L"C:\\windows\\x", L"\\\\server\\share\\x",
                                L"a/../../b", L"name\x01",        L"data\\x:stream"};
    fs::path root = fixtures::MakeTempFolder("refuse");
    for (const wchar_t* path : refused) {
        fs::path resolved = L"unchanged";
        std::wstring why;
        EXPECT_FALSE(vl::ResolveGamePath(root, path, resolved, &why)) << vl::PathText(path);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(resolved, fs::path(L"unchanged"));
    }
    EXPECT_TRUE(vl::IsConfinedRelativePath(L"\\data\\..x\\file..txt"));
}

TEST(GamePath, SafeNamesAreOneComponent) {
    EXPECT_TRUE(vl::IsSafeName(L"dur8"));
    EXPECT_TRUE(vl::IsSafeName(L"my profile"));
    for (const wchar_t* name : {L"", L"..", L".", L"..\\..\\x", L"a/b", L"c:", L"tab\there"})
        EXPECT_FALSE(vl::IsSafeName(name)) << vl::PathText(name);
}

// Old game folders may hold names in a DOS or Windows code page, which are not UTF-8 here: resolving
// beside them must neither throw nor lose them.
TEST_P(GamePathListed, NamesThatAreNotUtf8DoNotBreakResolution) {
    fs::path root = fixtures::MakeTempFolder(GetParam() ? "not-utf8-l" : "not-utf8");
    fixtures::WriteText((root / std::string("m\xE4p.dat")).string(), "x");
    fixtures::WriteText((root / "Other.Dat").string(), "y");
    fs::path resolved;
    ASSERT_TRUE(vl::ResolveGamePath(root, L"OTHER.DAT", resolved));
    EXPECT_EQ(resolved, root / "Other.Dat");
    ASSERT_TRUE(vl::ResolveGamePath(root, L"missing.dat", resolved));
    EXPECT_EQ(resolved, root / "missing.dat");
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_FALSE(vl::PathText(entry.path()).empty());
}

// A listing taken during a load never hides a file written since: a commit and a message box (while it is
// up the user may change the folder) both drop the listings.
TEST(GamePath, ListingsAreDroppedByACommitAndByAMessageBox) {
    fs::path root = fixtures::MakeTempFolder("listing-dropped");
    const vl::FolderListingScope scope;
    fs::path resolved;
    ASSERT_TRUE(vl::ResolveGamePath(root, L"new.dat", resolved));
    EXPECT_EQ(resolved, root / "new.dat");
    const std::uint8_t byte = 1;
    ASSERT_TRUE(vl::WriteFileAtomic(root / "NEW.DAT", &byte, 1));
    ASSERT_TRUE(vl::ResolveGamePath(root, L"new.dat", resolved));
    EXPECT_EQ(resolved, root / "NEW.DAT");
    fixtures::WriteText((root / "Other.Dat").string(), "y");
    vl::ShowMessageBox(L"A message");
    ASSERT_TRUE(vl::ResolveGamePath(root, L"other.dat", resolved));
    EXPECT_EQ(resolved, root / "Other.Dat");
}

// An object that saves at its thread's end, after the thread's listings are gone (a game whose settings are
// written as the program ends).
struct SavesAtThreadEnd {
    fs::path root;
    bool* resolved;
    ~SavesAtThreadEnd() {
        const std::uint8_t byte = 1;
        fs::path where;
        const vl::FolderListingScope scope;
        *resolved = vl::WriteFileAtomic(root / "late.dat", &byte, 1) &&
                    vl::ResolveGamePath(root, L"LATE.DAT", where) && where == root / "late.dat";
    }
};

TEST(GamePath, FilesAreCommittedAndResolvedAfterTheThreadsListingsAreGone) {
    const fs::path root = fixtures::MakeTempFolder("listing-gone");
    bool resolved = false;
    std::thread([&] {
        // Made before the listings, so destroyed after them.
        thread_local SavesAtThreadEnd saver{root, &resolved};
        const vl::FolderListingScope scope;
        fs::path where;
        EXPECT_TRUE(vl::ResolveGamePath(root, L"x.dat", where));
    }).join();
    EXPECT_TRUE(resolved);
}
