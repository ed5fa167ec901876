#include "platform/AtomicFile.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(AtomicFile, ReplacesAFileAndLeavesNoTemporary)
{
    fs::path folder = fixtures::MakeTempFolder("atomic-single");
    fixtures::WriteText((folder / "scenario.dbs").string(), "old");
    ASSERT_TRUE(vl::WriteFileAtomic(folder / "scenario.dbs", "new!", 4));
    EXPECT_EQ(fixtures::ReadFile((folder / "scenario.dbs").string()), Bytes("new!"));
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"scenario.dbs"});
}

TEST(AtomicFile, PairedCommitWritesBothFiles)
{
    fs::path folder = fixtures::MakeTempFolder("atomic-pair");
    fixtures::WriteText((folder / "msg.dbs").string(), "old texts");
    vl::AtomicFileSet set;
    set.Add(folder / "msg.dbs", Bytes("new texts"));
    set.Add(folder / "msg.hdr", Bytes("new index"));
    std::wstring error;
    ASSERT_TRUE(set.Commit(&error)) << std::string(error.begin(), error.end());
    EXPECT_EQ(fixtures::ReadFile((folder / "msg.dbs").string()), Bytes("new texts"));
    EXPECT_EQ(fixtures::ReadFile((folder / "msg.hdr").string()), Bytes("new index"));
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"msg.dbs", "msg.hdr"}));
}

// Two ways a set can break off: the second temporary cannot be written (its folder is missing), or the
// second rename fails (a folder stands where the file should go). Either way both old files stay whole.
TEST(AtomicFile, InterruptedPairedCommitLeavesBothOldFilesIntact)
{
    for (bool failAtRename : {false, true}) {
        fs::path folder = fixtures::MakeTempFolder(failAtRename ? "atomic-rename" : "atomic-write");
        fixtures::WriteText((folder / "master.hdr").string(), "old header");
        fs::path second = failAtRename ? folder / "disk.hdr" : folder / "missing" / "disk.hdr";
        if (failAtRename)
            fixtures::WriteText((second / "occupied").string(), "x");
        auto before = FolderNames(folder);

        vl::AtomicFileSet set;
        set.Add(folder / "master.hdr", Bytes("new header"));
        set.Add(second, Bytes("new disk"));
        std::wstring error;
        EXPECT_FALSE(set.Commit(&error));
        EXPECT_NE(error.find(L"disk.hdr"), std::wstring::npos);
        EXPECT_EQ(fixtures::ReadFile((folder / "master.hdr").string()), Bytes("old header"));
        EXPECT_EQ(FolderNames(folder), before) << "temporaries or backups were left behind";
    }
}

TEST(AtomicFile, ReadWholeFileReportsAMissingFile)
{
    std::vector<std::uint8_t> bytes{1, 2};
    std::wstring error;
    EXPECT_FALSE(vl::ReadWholeFile("/nonexistent/vorlane/file", bytes, &error));
    EXPECT_EQ(bytes.size(), 2u);
    EXPECT_NE(error.find(L"file"), std::wstring::npos);
}

TEST(AtomicFile, ReadWholeFileReadsEveryByte)
{
    const fs::path folder = fixtures::MakeTempFolder("read-whole");
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65536), std::size_t(200001)}) {
        std::vector<std::uint8_t> data(size);
        for (std::size_t i = 0; i < size; ++i)
            data[i] = std::uint8_t(i * 7 + i / 251);
        ASSERT_TRUE(vl::WriteFileAtomic(folder / "f.bin", data.data(), data.size()));
        std::vector<std::uint8_t> bytes{9};
        std::string text = "x";
        ASSERT_TRUE(vl::ReadWholeFile(folder / "f.bin", bytes)) << size;
        ASSERT_TRUE(vl::ReadWholeFile(folder / "f.bin", text)) << size;
        EXPECT_EQ(bytes, data) << size;
        EXPECT_EQ(text, std::string(data.begin(), data.end())) << size;
    }
    // A file whose length the system does not give is read to its end.
    std::string status;
    ASSERT_TRUE(vl::ReadWholeFile("/proc/self/status", status));
    EXPECT_NE(status.find("Name:"), std::string::npos);
}
