/*
 * Builds small SLF archives in memory, feeds them to SlfIndex and checks what the index then
 * answers. Most tests go through one helper that loads a byte buffer under a given archive name,
 * and lookups afterwards show which entry won and which archive it is credited to. Loading twice
 * into one index is how a patch is layered over the main data. The later tests hand in wrong
 * counts and damaged records, and the last one compares loading from disk with loading from
 * memory.
 */
#include "app/SlfIndex.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using fixtures::Bytes;

constexpr const wchar_t* kData = L"\\data\\data.slf";
constexpr const wchar_t* kPatch = L"\\patches\\patch.007";

// Drops the error text, so a test that needs the message calls LoadBytes itself. The name only
// labels the entries; no file of that name is opened.
bool Load(SlfIndex& index, const Bytes& archive, const wchar_t* name = kData, bool override = false) {
    std::wstring error;
    return index.LoadBytes(archive.data(), archive.size(), name, override, error);
}

TEST(SlfIndexTest, FindsNamesWithoutRegardToCaseOrSeparator) {
    SlfIndex index;
    ASSERT_TRUE(
        Load(index, fixtures::BuildSlf({{"Databases\\Items.DBS", Bytes(10, 1)}, {"x.wav", Bytes(3, 2)}})));
    // A lookup ignores case and takes either slash, but the whole path has to match: a shortened
    // extension or the bare file name finds nothing.
    struct Case {
        const wchar_t* name;
        bool found;
    } cases[] = {{L"databases\\items.dbs", true}, {L"DATABASES\\ITEMS.DBS", true},
                 {L"databases/items.dbs", true},  {L"X.WAV", true},
                 {L"databases\\items.db", false}, {L"items.dbs", false}};
    for (const Case& c : cases)
        EXPECT_EQ(index.Find(c.name) != nullptr, c.found) << c.name;
    const SlfEntry* entry = index.Find(L"databases\\items.dbs");
    ASSERT_NE(entry, nullptr);
    // The data of the first file follows the 512-byte header and the 4-byte count, so it starts at
    // 512 + 4 = 516.
    EXPECT_EQ(entry->offset, 516);
    EXPECT_EQ(entry->size, 10);
    EXPECT_EQ(entry->Archive(), kData);
    // The key is held in lower case with backslashes, although the archive spells it
    // "Databases\Items.DBS".
    EXPECT_EQ(index.Entries().begin()->first, L"databases\\items.dbs");
}

TEST(SlfIndexTest, PatchReplacesDataButKeepsTheArchiveOfFirstListing) {
    SlfIndex index;
    ASSERT_TRUE(Load(index, fixtures::BuildSlf({{"a.txt", Bytes(4, 1)}, {"b.txt", Bytes(5, 1)}})));
    // "A.TXT" has to meet the listed "a.txt" for the override to work; otherwise the index would
    // hold both.
    ASSERT_TRUE(
        Load(index, fixtures::BuildSlf({{"A.TXT", Bytes(7, 2)}, {"c.txt", Bytes(2, 2)}}), kPatch, true));
    const SlfEntry* a = index.Find(L"a.txt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size, 7);
    EXPECT_EQ(a->Archive(), kPatch);
    // Archive() tells where the data is read from now, FirstArchive() where the name was first
    // listed. For c.txt, which only the patch has, the patch is also the first.
    EXPECT_EQ(a->FirstArchive(), kData);
    EXPECT_EQ(index.Find(L"b.txt")->Archive(), kData);
    EXPECT_EQ(index.Find(L"c.txt")->FirstArchive(), kPatch);

    // Without the override flag a name already listed keeps its first entry.
    ASSERT_TRUE(Load(index, fixtures::BuildSlf({{"b.txt", Bytes(9, 3)}}), L"\\other.slf", false));
    EXPECT_EQ(index.Find(L"b.txt")->size, 5);
}

TEST(SlfIndexTest, RefusesACountTheFileCannotHold) {
    Bytes one = fixtures::BuildSlf({{"a.txt", Bytes(4, 1)}});
    // Overwrites the four count bytes at offset 512, low byte first, and leaves the rest of the
    // archive as it was.
    auto withCount = [&](std::int32_t count) {
        Bytes bytes = one;
        for (int i = 0; i < 4; ++i)
            bytes[512 + std::size_t(i)] = std::uint8_t(std::uint32_t(count) >> (8 * i));
        return bytes;
    };
    // 512 + 4 + 4 data bytes + 280: room for (len - 516) / 280 = 1 entry.
    std::int64_t max = SlfIndex::MaxEntryCount(std::int64_t(one.size()));
    ASSERT_EQ(max, 1);
    // The archive has 800 bytes, so (800 - 516) / 280 gives 1 and a count of 2 is already refused.
    // The 515 zero bytes end one byte before the count field does. A count of 0 is a valid, empty
    // archive.
    struct Case {
        Bytes bytes;
        bool ok;
    } cases[] = {{withCount(1), true},           {withCount(2), false},  {withCount(-1), false},
                 {withCount(0x7FFFFFFF), false}, {Bytes(515, 0), false}, {withCount(0), true}};
    for (const Case& c : cases) {
        SlfIndex index;
        std::wstring error;
        EXPECT_EQ(index.LoadBytes(c.bytes.data(), c.bytes.size(), kData, false, error), c.ok);
        // The error text is set exactly when the load fails.
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
}

TEST(SlfIndexTest, SkipsDamagedEntriesAndIndexesTheRest) {
    fixtures::ByteBuilder b;
    b.fill(512).u32(5).bytes(Bytes(8, 7));
    const std::uint32_t fileSize = 512 + 4 + 8 + 5 * 280;
    // Each record takes 256 + 4 + 4 + 16 = 280 bytes: name, offset, size and filler. The fileSize
    // sum and the entry limit depend on that.
    b.text("good.txt", 256).u32(516).u32(8).fill(16);
    b.text("past.txt", 256).u32(516).u32(fileSize).fill(16); // runs past the end
    b.text("negative.txt", 256).i32(-5).u32(1).fill(16);     // negative offset
    b.text("", 256).u32(516).u32(1).fill(16);                // no name
    // No zero byte ends this name, so the reader has to stop at 256 characters by itself instead
    // of running on into the offset.
    b.fill(256, 'q').u32(516).u32(2).fill(16);               // a name that fills its field
    Bytes bytes = b.take();
    ASSERT_EQ(bytes.size(), fileSize);
    SlfIndex index;
    ASSERT_TRUE(Load(index, bytes));
    EXPECT_NE(index.Find(L"good.txt"), nullptr);
    EXPECT_EQ(index.Find(L"past.txt"), nullptr);
    EXPECT_EQ(index.Find(L"negative.txt"), nullptr);
    EXPECT_NE(index.Find(std::wstring(256, L'q')), nullptr);
    // Two of the five records survive, good.txt and the 256-character name; the other three leave
    // one warning each.
    EXPECT_EQ(index.Size(), 2u);
    EXPECT_EQ(index.Warnings().size(), 3u);
}

TEST(SlfIndexTest, FileAndMemoryLoadsAgree) {
    std::string folder = fixtures::MakeTempFolder("SlfIndexFile");
    Bytes bytes = fixtures::BuildSlf({{"One.txt", Bytes(3, 1)}, {"sub\\Two.txt", Bytes(6, 2)}});
    fixtures::WriteFile(folder + "/a.slf", bytes);
    SlfIndex fromFile, fromBytes;
    std::wstring error;
    ASSERT_TRUE(fromFile.LoadFile(std::filesystem::path(folder + "/a.slf").wstring(), kData, false, error))
        << error;
    ASSERT_TRUE(Load(fromBytes, bytes));
    ASSERT_EQ(fromFile.Size(), fromBytes.Size());
    for (const auto& [name, entry] : fromBytes.Entries()) {
        const SlfEntry* other = fromFile.Find(name);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->offset, entry.offset);
        EXPECT_EQ(other->size, entry.size);
    }
    // fromFile already holds entries here, so only the return value is checked for the missing
    // file.
    EXPECT_FALSE(
        fromFile.LoadFile(std::filesystem::path(folder + "/missing.slf").wstring(), kData, false, error));
}

} // namespace
