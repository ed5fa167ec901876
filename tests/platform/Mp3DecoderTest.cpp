/*
 * Runs the decoder over bytes held in memory and counts what comes out. A test opens a decoder on
 * a buffer, then drains it with a helper that reads until the end or a failure, and compares the
 * byte total with the frames put in. Sound, frameless and damaged input are covered in turn.
 */
#include "platform/Mp3Decoder.h"
#include "tests/fixtures/W8DemoSpeech.h"

#include <gtest/gtest.h>

namespace {

// Decodes everything in pieces of the given size; the count of bytes, or -1 when decoding failed.
long DecodeAll(Mp3Decoder& decoder, std::size_t piece) {
    std::vector<std::uint8_t> out(piece);
    long total = 0;
    for (;;) {
        std::size_t produced = 0;
        auto result = decoder.Read(out.data(), out.size(), produced);
        // Counted before the result is looked at, so bytes handed over together with End are not
        // lost from the total.
        total += long(produced);
        if (result == Mp3Decoder::ReadResult::End)
            return total;
        if (result == Mp3Decoder::ReadResult::Failed)
            return -1;
    }
}

} // namespace

TEST(Mp3Decoder, DecodesEveryFrameOfSilence) {
    // 1152 mono 16-bit samples a frame, the last frame included, whatever the piece size.
    for (std::size_t piece : {std::size_t(1), std::size_t(333), std::size_t(4096), std::size_t(1 << 20)}) {
        const auto mp3 = fixtures::SilentMp3(20);
        Mp3Decoder decoder;
        std::wstring error;
        ASSERT_TRUE(decoder.Open(mp3.data(), mp3.size(), error));
        EXPECT_EQ(decoder.SampleRate(), 44100);
        EXPECT_EQ(decoder.Channels(), 1);
        // 20 frames of 1152 samples at 2 bytes each give 46080 bytes.
        EXPECT_EQ(DecodeAll(decoder, piece), 20 * 1152 * 2) << piece;
    }
}

TEST(Mp3Decoder, RefusesWhatHoldsNoFrame) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"zeros", std::vector<std::uint8_t>(5000, 0)},
        {"text", std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"a lone header", std::vector<std::uint8_t>{0xFF, 0xFB, 0x90, 0xC4}},
    };
    for (const Case& c : cases) {
        Mp3Decoder decoder;
        std::wstring error;
        EXPECT_FALSE(decoder.Open(c.bytes.data(), c.bytes.size(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        std::uint8_t out[16];
        // Starts at 1 so that the check for 0 shows that a failed Read resets the count.
        std::size_t produced = 1;
        EXPECT_EQ(decoder.Read(out, sizeof out, produced), Mp3Decoder::ReadResult::Failed);
        EXPECT_EQ(produced, 0u);
    }
}

TEST(Mp3Decoder, StopsCleanlyOnCutAndDamagedFiles) {
    // A file cut in a frame or with garbage after good frames ends without reading outside the bytes.
    auto cut = fixtures::SilentMp3(5);
    cut.resize(cut.size() - 100);
    auto damaged = fixtures::SilentMp3(5);
    damaged.insert(damaged.end(), 3000, 0xFF);
    for (const auto* bytes : {&cut, &damaged}) {
        Mp3Decoder decoder;
        std::wstring error;
        ASSERT_TRUE(decoder.Open(bytes->data(), bytes->size(), error));
        const long total = DecodeAll(decoder, 4096);
        // Five frames went in. Failure is accepted, and so is a total within one frame of five:
        // 9216 to 13824 bytes.
        EXPECT_TRUE(total == -1 || (total >= 4 * 1152 * 2 && total <= 6 * 1152 * 2)) << total;
    }
}
