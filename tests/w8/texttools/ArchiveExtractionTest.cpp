/*
 * Checks how archive entries become files on disk. ExtractTargetPath joins a root, an archive name
 * and an entry name into one path, or refuses and gives a reason. ArchiveViewerModel has to Load
 * an archive before its rows can be read or its entries extracted. Extract then writes the
 * acceptable entries below the root and counts the others as failures without stopping.
 */
#include "w8/texttools/ArchiveExtraction.h"

#include "platform/AtomicFile.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

// Accepted names are lower-cased, both slash kinds separate folders, and doubled separators or a
// leading ".\" vanish: "a/b\\c.txt" ends as data.slf/a/b/c.txt. Names that climb, start at a root
// or drive, end without a file name or hold a control character are refused.
TEST(ArchiveExtraction, TargetPathsStayInsideTheArchiveFolder) {
    const fs::path root = "/game/UNPACKED_DATA";
    struct Case {
        const wchar_t* entry;
        const char* target; // empty: refused
    } cases[] = {
        {L"strings\\StringData.DAT", "/game/UNPACKED_DATA/data.slf/strings/stringdata.dat"},
        {L"a/b\\\\c.txt", "/game/UNPACKED_DATA/data.slf/a/b/c.txt"},
        {L".\\x.txt", "/game/UNPACKED_DATA/data.slf/x.txt"},
        {L"..\\x", ""},
        {L"a\\..\\..\\x", ""},
        {L"/x", ""},
        {L"\\x", ""},
        {L"\\\\server\\share\\x", ""},
        {L"c:\\windows\\x", ""},
        {L"c:x", ""},
        {L"a\\", ""},
        {L".", ""},
        {L"a\\.", ""},
        {L"", ""},
        {L"a\x01.txt", ""},
    };
    for (const Case& c : cases) {
        fs::path target;
        std::wstring why;
        const bool ok = ExtractTargetPath(root, L"data.slf", c.entry, target, &why);
        // An empty target string starts with its terminator, so *c.target is 0 and the case
        // expects a refusal.
        EXPECT_EQ(ok, *c.target != 0) << std::wstring(c.entry);
        if (ok)
            EXPECT_EQ(target, fs::path(c.target)) << std::wstring(c.entry);
        else
            EXPECT_FALSE(why.empty()) << std::wstring(c.entry);
    }
    fs::path target;
    // The archive name becomes a folder below the root, so it must be a single plain name too. The
    // reason argument can be left out.
    EXPECT_FALSE(ExtractTargetPath(root, L"..", L"x", target));
    EXPECT_FALSE(ExtractTargetPath(root, L"a\\b.slf", L"x", target));
}

// A link in the extraction folder (left there, or planted) does not carry an entry out of it.
TEST(ArchiveExtraction, AFolderLinkInTheExtractionFolderIsNotFollowed) {
    const fs::path root = fixtures::MakeTempFolder("archive-link");
    const fs::path outside = fixtures::MakeTempFolder("archive-link-outside");
    fs::create_directories(root / "data.slf");
    // The name "strings\stringdata.dat" has nothing wrong in it; only the state of the disk makes
    // it leave the root. The check therefore has to look at existing folders, not just at the
    // text.
    fs::create_directory_symlink(outside, root / "data.slf" / "strings");
    fs::path target;
    std::wstring why;
    EXPECT_FALSE(ExtractTargetPath(root, L"data.slf", L"strings\\stringdata.dat", target, &why));
    EXPECT_NE(why.find(L"through a link"), std::wstring::npos);
    // The refusal concerns the linked folder alone; a sibling path in the same archive folder
    // still passes.
    EXPECT_TRUE(ExtractTargetPath(root, L"data.slf", L"other\\stringdata.dat", target, &why));
}

TEST(ArchiveExtraction, ExtractsChosenEntriesAndCountsTheRefusedOnes) {
    const std::string folder = fixtures::MakeTempFolder("archive-extraction");
    fixtures::Bytes big(3u << 20);
    // 3 MiB of data in which neighbouring 4096-byte blocks differ: byte 0 is 0 and byte 4096 is 1.
    // A block repeated or swapped with its neighbour during extraction would fail the comparison
    // below.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i * 7 + i / 4096);
    const fs::path archivePath = fs::path(folder) / "Patch.005";
    {
        const auto bytes = fixtures::BuildSlf({{"Sub\\Big.bin", big},
                                               {"empty.txt", {}},
                                               {"..\\escape.txt", {1, 2, 3}},
                                               {"/rooted.txt", {4, 5}},
                                               {"notes.txt", {'h', 'i'}}});
        // The stream is a temporary, so it is closed at the end of this statement and the archive
        // is complete on disk before Load opens it.
        std::ofstream(archivePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ArchiveViewerModel model;
    std::wstring error;
    ASSERT_TRUE(model.Load(archivePath.wstring(), error)) << std::string(error.begin(), error.end());
    // Loading lists all five entries, including the two with unacceptable paths; these are turned
    // away only at extraction.
    ASSERT_EQ(model.Entries().size(), 5u);
    EXPECT_EQ(model.ArchiveFileName(), L"Patch.005");
    // Rows are in index order (lower-case names, sorted).
    std::vector<int> all;
    // Sorting moves the entry away from its place in the build list, so its index is looked up by
    // the lower-cased name. It stays -1 if the name is absent.
    int bigIndex = -1;
    for (std::size_t i = 0; i < model.Entries().size(); ++i) {
        all.push_back(int(i));
        if (model.Entries()[i].name == L"sub\\big.bin")
            bigIndex = int(i);
    }
    ASSERT_GE(bigIndex, 0);
    const ArchiveEntryRow row = model.Row(std::size_t(bigIndex));
    EXPECT_EQ(row.name, L"big.bin");
    EXPECT_EQ(row.path, L"sub\\big.bin");
    EXPECT_EQ(row.type, L"bin");
    EXPECT_EQ(row.offset, L"0x00000204");
    EXPECT_EQ(row.size, std::to_wstring(big.size()));

    const fs::path root = fs::path(folder) / "UNPACKED_DATA";
    // A file already there is replaced.
    fs::create_directories(root / "Patch.005");
    // The old text is longer than the two new bytes, so a write that failed to truncate would
    // leave a tail and break the comparison with "hi".
    std::ofstream(root / "Patch.005" / "notes.txt") << "old contents that are longer";
    std::vector<int> progress;
    // The callback gets the running count of files written. Refused entries do not call it, which
    // is why it ends at 3 and not 5.
    const auto result = model.Extract(all, root, [&](int written) { progress.push_back(written); });
    EXPECT_EQ(result.selected, 5);
    // The empty entry counts as written, so 5 selected entries split into 3 written and 2
    // failures.
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));

    std::vector<std::uint8_t> read;
    ASSERT_TRUE(vl::ReadWholeFile(root / "Patch.005" / "sub" / "big.bin", read));
    EXPECT_EQ(read, big);
    EXPECT_EQ(fs::file_size(root / "Patch.005" / "empty.txt"), 0u);
    ASSERT_TRUE(vl::ReadWholeFile(root / "Patch.005" / "notes.txt", read));
    EXPECT_EQ(read, (std::vector<std::uint8_t>{'h', 'i'}));
    // The entry could land in either place: one level above Patch.005 is the root, and one level
    // above the root is the temporary folder.
    EXPECT_FALSE(fs::exists(fs::path(folder) / "escape.txt"));
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
    EXPECT_FALSE(fs::exists("/rooted.txt"));
    // No temporary file is left behind.
    for (const auto& item : fs::recursive_directory_iterator(root))
        EXPECT_EQ(item.path().string().find(".vltmp"), std::string::npos) << item.path();
}

TEST(ArchiveExtraction, RefusesFilesThatAreNoArchive) {
    const std::string folder = fixtures::MakeTempFolder("archive-extraction-refused");
    const fs::path notArchive = fs::path(folder) / "readme.txt";
    std::ofstream(notArchive) << "hello";
    const fs::path emptyArchive = fs::path(folder) / "empty.slf";
    {
        // A properly built archive without entries, which Load is expected to refuse just like a
        // text file or a missing path.
        const auto bytes = fixtures::BuildSlf({});
        std::ofstream(emptyArchive, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    for (const fs::path& path : {notArchive, emptyArchive, fs::path(folder) / "missing.slf"}) {
        // A new model for each path, so no entries or error text carry over from the previous one.
        ArchiveViewerModel model;
        std::wstring error;
        EXPECT_FALSE(model.Load(path.wstring(), error)) << path;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(model.Entries().empty());
    }
}
