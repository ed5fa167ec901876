#include "app/SoundPlayback.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7MediaFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A sound of 8-bit mono samples.
std::vector<std::uint8_t> MakeWav(int sampleRate, std::size_t samples) {
    std::vector<std::uint8_t> data(samples);
    for (std::size_t i = 0; i < samples; ++i)
        data[i] = (i / 20) % 2 ? 0xC0 : 0x40;
    return fixtures::BuildWav(1, 8, sampleRate, data);
}

class SoundPlayback : public ::testing::Test {
protected:
    // No sound card is needed: SDL plays into nothing.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { ShutdownSound(); }
};

} // namespace

TEST_F(SoundPlayback, PlaysInTheBackgroundUntilStopped) {
    // Ten seconds of sound: still playing when the test looks.
    std::wstring error;
    ASSERT_TRUE(PlayWavBytes(MakeWav(8000, 80000), &error)) << std::string(error.begin(), error.end());
    EXPECT_TRUE(IsSoundPlaying());
    // A second sound ends the first and plays on its own.
    ASSERT_TRUE(PlayWavBytes(MakeWav(11025, 110250), &error));
    EXPECT_TRUE(IsSoundPlaying());
    StopSound();
    EXPECT_FALSE(IsSoundPlaying());
    StopSound(); // nothing left to stop
    EXPECT_FALSE(IsSoundPlaying());
}

TEST_F(SoundPlayback, PlaysAWavFile) {
    std::string path = fixtures::MakeTempFolder("sound-file") + "/Sound07.wav";
    fixtures::WriteFile(path, MakeWav(8000, 40000));
    EXPECT_TRUE(PlayWavFile(path));
    EXPECT_TRUE(IsSoundPlaying());
    StopSound();
    EXPECT_FALSE(PlayWavFile(path + ".missing"));
    EXPECT_FALSE(IsSoundPlaying());
}

TEST_F(SoundPlayback, RefusesWhatIsNoWavFile) {
    std::vector<std::uint8_t> wav = MakeWav(8000, 1000);
    std::vector<std::uint8_t> header(wav.begin(), wav.begin() + 20); // cut inside the format chunk
    std::vector<std::uint8_t> noRiff = wav;
    noRiff[0] = 'X';
    std::vector<std::uint8_t> badFormat = wav;
    badFormat[20] = 0x77; // format code nobody knows
    for (const auto& bytes : {std::vector<std::uint8_t>{}, header, noRiff, badFormat}) {
        std::wstring error;
        EXPECT_FALSE(PlayWavBytes(bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(IsSoundPlaying());
    }
}

TEST_F(SoundPlayback, GameSoundsNeedALoadedW8Game) {
    EXPECT_FALSE(PlayGameSound(L"\\sounds\\click.wav", L"sounds.slf"));
}
