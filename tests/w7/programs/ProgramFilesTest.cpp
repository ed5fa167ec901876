#include "w7/programs/ProgramFiles.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FindBytes, FindsTheFirstMatchUnderItsMask) {
    const Bytes data = {1, 2, 3, 4, 2, 3, 9, 0, 5};
    struct Case {
        Bytes pattern;
        Bytes mask;
        bool after;
        int expected; // -1: none
    } cases[] = {
        {{2, 3}, {}, false, 1},                          // twice: the lower one
        {{2, 3}, {}, true, 3},                           // just past the first
        {{0, 5}, {}, false, 7},                          // ends exactly at the end
        {{5, 6}, {}, false, -1},                         // would need one more byte
        {{7, 7, 7}, {0, 0, 0}, false, 0},                // all wildcards match at the start
        {{2, 0, 9}, {1, 0, 1}, false, 4},                // wildcard in the middle
        {{0}, {}, false, 7},                             // a null mask compares zero bytes too
        {{1, 2, 3, 4, 2, 3, 9, 0, 5, 6}, {}, false, -1}, // longer than the data
    };
    for (const Case& c : cases) {
        const std::uint8_t* found =
            FindBytes(data.data(), data.data() + data.size(), c.pattern.data(),
                      c.mask.empty() ? nullptr : c.mask.data(), int(c.pattern.size()), c.after);
        EXPECT_EQ(found ? int(found - data.data()) : -1, c.expected);
    }
}

TEST(FindBytes, FindsAPlantedMaskedPatternAmongRandomBytes) {
    fixtures::ProgramImage image(42);
    image.filler(5000, {0xE9});
    const Bytes pattern = {0xE9, 0, 0, 0x83, 0x7E, 0, 0x75};
    const Bytes mask = {1, 0, 0, 1, 1, 0, 1};
    std::size_t at = image.plant(pattern, mask);
    image.filler(100, {0xE9});
    auto& bytes = image.bytes();
    const std::uint8_t* found =
        FindBytes(bytes.data(), bytes.data() + bytes.size(), pattern.data(), mask.data(), 7, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::size_t(found - bytes.data()), at);
}

TEST(FindBytes, AgreesWithAPlainScanForEveryPatternShape) {
    // Code-like bytes (few values, many zeros and 0x83) so that anchors hit often and most hits fail.
    std::mt19937 random(7);
    const std::uint8_t alphabet[] = {0x00, 0x00, 0x00, 0x83, 0x83, 0x8B, 0xFF, 0x46, 0xC4, 0x75};
    Bytes data(4000);
    for (auto& b : data)
        b = alphabet[random() % std::size(alphabet)];
    auto reference = [&](const Bytes& pattern, const Bytes& mask) {
        for (std::size_t p = 0; p + pattern.size() <= data.size(); ++p) {
            std::size_t i = 0;
            while (i < pattern.size() && (!mask[i] || data[p + i] == pattern[i]))
                ++i;
            if (i == pattern.size())
                return int(p);
        }
        return -1;
    };
    // Short patterns with scattered wildcards, then longer ones whose compared runs are short: 20 bytes
    // with wildcards among the first ones, and 64 bytes with every fourth byte a wildcard.
    for (int round = 0; round < 600; ++round) {
        const int shape = round < 400 ? 0 : 1 + round % 2;
        const std::size_t length = shape == 0 ? 1 + random() % 8 : shape == 1 ? 20 : 64;
        const std::size_t at = random() % (data.size() - length);
        Bytes pattern(data.begin() + long(at), data.begin() + long(at + length)), mask(length);
        for (std::size_t i = 0; i < length; ++i)
            mask[i] = shape == 2 ? (i + 1 + std::size_t(round / 2) % 4) % 4 != 0
                                 : random() % (shape == 1 && i < 6 ? 2 : 3) != 0;
        if (round % 4 == 0 || (shape == 2 && round % 4 == 1))
            pattern[random() % length] ^= 0x5A; // often found nowhere
        const std::uint8_t* found = FindBytes(data.data(), data.data() + data.size(), pattern.data(),
                                              mask.data(), int(length), false);
        ASSERT_EQ(found ? int(found - data.data()) : -1, reference(pattern, mask)) << "round " << round;
    }
}

// A near jump to a dispatch: the N table words end at D, the table's own offset sits before D+5+R.
Bytes SwitchImage(int count, int caseOffset) {
    fixtures::ByteBuilder b;
    b.fill(16, 0x90);  // 0..15: case code
    b.u8(0xE9).u16(0); // 16: the jump, distance filled below
    const std::size_t table = b.size();
    for (int i = 0; i < count; ++i)
        b.u16(std::uint32_t(0x500 + caseOffset * i)); // case i at code offset 0x500 + 2i, that is position 2i
    const std::size_t d = b.size();
    // The table's own code offset: position 0 is code offset 0x500.
    b.u8(0x3D).u16(std::uint32_t(count)).u8(0x77).u8(4).u8(0x90).u8(0x90).u16(std::uint32_t(0x500 + table));
    b.at16(17, std::uint32_t(d - 19));
    b.fill(4, 0xC3);
    return b.take();
}

TEST(ResolveSwitchJumpTable, ConvertsEntriesThroughTheTablesOwnOffset) {
    Bytes image = SwitchImage(3, 2);
    std::vector<const std::uint8_t*> cases;
    const std::uint8_t* defaultPosition = nullptr;
    ASSERT_TRUE(ResolveSwitchJumpTable(image.data(), image.data() + image.size(), image.data() + 16, cases,
                                       &defaultPosition));
    ASSERT_EQ(cases.size(), 3u);
    const std::size_t table = 19;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::size_t(cases[std::size_t(i)] - image.data()), std::size_t(2 * i));
    EXPECT_EQ(std::size_t(defaultPosition - image.data()), table + 6 + 5 + 4);
}

TEST(ResolveSwitchJumpTable, RefusesWhatIsNoJumpOrLeavesTheBuffer) {
    Bytes image = SwitchImage(3, 2);
    std::vector<const std::uint8_t*> cases;
    EXPECT_FALSE(
        ResolveSwitchJumpTable(image.data(), image.data() + image.size(), image.data() + 15, cases, nullptr));
    EXPECT_TRUE(cases.empty());
    // A count larger than the bytes before the dispatch.
    Bytes bigCount = image;
    bigCount[19 + 6 + 1] = 0x00;
    bigCount[19 + 6 + 2] = 0x40;
    EXPECT_FALSE(ResolveSwitchJumpTable(bigCount.data(), bigCount.data() + bigCount.size(),
                                        bigCount.data() + 16, cases, nullptr));
    // A case entry pointing far outside.
    Bytes wild = image;
    wild[19] = 0xFF;
    wild[20] = 0x7F;
    EXPECT_FALSE(
        ResolveSwitchJumpTable(wild.data(), wild.data() + wild.size(), wild.data() + 16, cases, nullptr));
    // A jump at the very end.
    Bytes cut(image.begin(), image.begin() + 18);
    EXPECT_FALSE(
        ResolveSwitchJumpTable(cut.data(), cut.data() + cut.size(), cut.data() + 16, cases, nullptr));
}

TEST(W6ClassTableAnchor, AlwaysHasTheCountOne) {
    int distance = 0;
    const std::uint8_t* anchor = GetW6ClassTableAnchor(&distance);
    const_cast<std::uint8_t*>(anchor)[3] = 7; // another user set its count
    anchor = GetW6ClassTableAnchor(&distance);
    EXPECT_EQ(anchor[3], 1);
    EXPECT_EQ(distance, 51);
    EXPECT_EQ(anchor[0], 0xE8);
}

TEST(GameFiles, LoadsWholeFilesAndSavesAllOrNothingWithOneBackup) {
    std::string folder = fixtures::MakeTempFolder("program_files");
    fixtures::WriteFile(folder + "/VPCMK.OVR", {1, 2, 3});
    fixtures::WriteFile(folder + "/vbase.ovr", {4, 5});
    std::wstring wfolder(folder.begin(), folder.end());

    Bytes bytes;
    EXPECT_FALSE(LoadGameFile(wfolder, L"\\missing.ovr", bytes));
    EXPECT_FALSE(LoadGameFile(wfolder, L"\\..\\escape.ovr", bytes));
    ASSERT_TRUE(LoadGameFile(wfolder, L"\\vpcmk.ovr", bytes)); // any case
    EXPECT_EQ(bytes, (Bytes{1, 2, 3}));

    ASSERT_TRUE(SaveGameFiles(wfolder, {{L"\\vpcmk.ovr", {9, 9, 9}}, {L"\\vbase.ovr", {8}}}));
    EXPECT_EQ(fixtures::ReadFile(folder + "/VPCMK.OVR"), (Bytes{9, 9, 9}));
    EXPECT_EQ(fixtures::ReadFile(folder + "/VPCMK.OVR.vlbackup"), (Bytes{1, 2, 3}));
    // The backup is made once: a second save keeps the original.
    ASSERT_TRUE(SaveGameFiles(wfolder, {{L"\\vpcmk.ovr", {7}}}));
    EXPECT_EQ(fixtures::ReadFile(folder + "/VPCMK.OVR.vlbackup"), (Bytes{1, 2, 3}));

    // A read-only program stops the whole set before anything changes.
    ::chmod((folder + "/vbase.ovr").c_str(), 0444);
    std::wstring failed;
    EXPECT_FALSE(SaveGameFiles(wfolder, {{L"\\vpcmk.ovr", {6}}, {L"\\vbase.ovr", {6}}}, &failed));
    EXPECT_EQ(failed, L"\\vbase.ovr");
    EXPECT_EQ(fixtures::ReadFile(folder + "/VPCMK.OVR"), (Bytes{7}));
    EXPECT_EQ(fixtures::ReadFile(folder + "/vbase.ovr"), (Bytes{8}));
    ::chmod((folder + "/vbase.ovr").c_str(), 0644);
}

} // namespace
