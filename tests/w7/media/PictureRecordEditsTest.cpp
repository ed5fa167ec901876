// The picture editors' rules without a window: playback order, slide limits, the header bytes Apply
// writes, and copying a picture's frame file.

#include "w7/media/PictureRecordEdits.h"
#include "app/W7Records.h"
#include "platform/AtomicFile.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A W7 picture record (350 bytes) with animation 0 over slides 2..4 and the slides' frame numbers.
std::vector<std::uint8_t> W7Record() {
    std::vector<std::uint8_t> r(350, 0);
    r[38] = 2; // animation 0: first slide
    r[48] = 3; //              slide count
    r[39] = 38;
    r[49] = 5; // animation 1 runs past slide 40
    r[40] = 41;
    r[50] = 2; // animation 2 starts past the last slide
    for (int s = 0; s < 40; ++s)
        r[std::size_t(166 + 4 * s)] = std::uint8_t(s % 5); // frame numbers, 0 = no frame
    return r;
}

} // namespace

TEST(PictureRecordEdits, PlaybackFollowsTheSlidesOfTheAnimation) {
    std::vector<std::uint8_t> bytes = W7Record();
    const W7RecordRef record(bytes.data(), bytes.size(), W7Layout::W7);
    EXPECT_EQ(GetAnimationPlayback(record, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(GetAnimationPlayback(record, 1), (std::vector<int>{2, 3})) << "slides 38 and 39 only";
    EXPECT_EQ(GetAnimationPlayback(record, 2), std::vector<int>{});
    EXPECT_EQ(GetAnimationPlayback(record, 3), std::vector<int>{}) << "no slides";
    EXPECT_EQ(GetAnimationPlayback(record, -1), std::vector<int>{});
    // Slide 5 has frame number 0: the view shows nothing for it.
    bytes[38] = 5;
    bytes[48] = 1;
    EXPECT_EQ(GetAnimationPlayback(record, 0), std::vector<int>{-1});
    // W6 records have no animation table.
    std::vector<std::uint8_t> w6(314, 1);
    EXPECT_EQ(GetAnimationPlayback(W7RecordRef(w6.data(), w6.size(), W7Layout::W6), 0), std::vector<int>{});
}

TEST(PictureRecordEdits, SlideLimitsInPairs) {
    struct Case {
        int frame, delay, count;
        bool accepted;
        int frameAfter, delayAfter;
    } cases[] = {
        {5, 10, 5, true, 5, 10},   {6, 10, 5, false, 5, 10},   {2, 99, 5, true, 2, 99},
        {2, 100, 5, false, 2, 99}, {9, 200, 5, false, 5, 200}, // the frame is corrected first
    };
    for (Case c : cases) {
        int frame = c.frame, delay = c.delay;
        EXPECT_EQ(CheckSlideLimits(frame, delay, c.count), c.accepted) << c.frame << "/" << c.delay;
        EXPECT_EQ(frame, c.frameAfter);
        EXPECT_EQ(delay, c.delayAfter);
    }
}

TEST(PictureRecordEdits, ApplyCopiesTheFlagsAndKeepsARangeWithoutSelection) {
    std::vector<std::uint8_t> bytes = W7Record();
    bytes[0] = 12; // names no range: its combo shows no selection
    bytes[4] = 1;
    bytes[5] = 6;
    W7RecordRef record(bytes.data(), bytes.size(), W7Layout::W7);
    PictureHeaderInput input;
    input.ranges[1] = 3;
    input.ranges[2] = 9;
    input.flags = 5;
    ApplyPictureHeader(record, input);
    EXPECT_EQ(bytes[0], 12);
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(bytes[2], 9);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 5);
    EXPECT_EQ(bytes[5], 5);
}

TEST(PictureRecordEdits, CopyingAPictureFileNeverReplacesOneUnasked) {
    const std::filesystem::path folder = fixtures::MakeTempFolder("picture-copy");
    const std::vector<std::uint8_t> frames = {1, 2, 3, 4};
    ASSERT_TRUE(vl::WriteFileAtomic(folder / "mon03.pic", frames.data(), frames.size()));
    std::wstring error;
    EXPECT_EQ(CopyPictureFile(folder, 3, 7, false, error), PictureFileCopy::Copied);
    std::vector<std::uint8_t> copied;
    ASSERT_TRUE(vl::ReadWholeFile(folder / "MON07.PIC", copied));
    EXPECT_EQ(copied, frames);

    const std::vector<std::uint8_t> other = {9};
    ASSERT_TRUE(vl::WriteFileAtomic(folder / "MON08.PIC", other.data(), other.size()));
    EXPECT_EQ(CopyPictureFile(folder, 3, 8, false, error), PictureFileCopy::TargetExists);
    ASSERT_TRUE(vl::ReadWholeFile(folder / "MON08.PIC", copied));
    EXPECT_EQ(copied, other);
    EXPECT_EQ(CopyPictureFile(folder, 3, 8, true, error), PictureFileCopy::Copied);

    error.clear();
    EXPECT_EQ(CopyPictureFile(folder, 40, 9, true, error), PictureFileCopy::SourceMissing);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "MON09.PIC"));
}
