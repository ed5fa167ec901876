/*
 * Plays W7 sounds from a temporary folder and checks the return value, the error text and whether
 * a sound is running afterwards. SDL's dummy driver is chosen through the environment before the
 * first test, because SDL reads that variable when it opens audio. TearDown shuts sound down after
 * each test, so a sound left playing does not reach the next one.
 */
#include "w7/media/W7SoundPlayback.h"
#include "app/SoundPlayback.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "w7/media/W7Sound.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class W7SoundPlayback : public ::testing::Test {
protected:
    // No sound card is needed: SDL plays into nothing.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override { folder = fixtures::MakeTempFolder("w7-sound-playback"); }
    void TearDown() override { ShutdownSound(); }
    std::string folder;
};

} // namespace

TEST_F(W7SoundPlayback, PlaysDosAndWindowsReleaseSounds) {
    fixtures::WriteFile(folder + "/sound07.SND",
                        fixtures::BuildSnd(0, 0, std::vector<std::uint8_t>(16000, 0x80)));
    std::wstring error;
    EXPECT_TRUE(PlayW7Sound(MediaGame::W7Dos, folder, 7, &error)) << std::string(error.begin(), error.end());
    EXPECT_TRUE(IsSoundPlaying());
    StopSound();

    // 22050 one-byte samples at 11025 per second last two seconds, so the sound is still running
    // when IsSoundPlaying is asked.
    fixtures::WriteFile(folder + "/RES/MEDIA/SFX/Sound12.wav",
                        fixtures::BuildWav(1, 8, 11025, std::vector<std::uint8_t>(22050, 0x80)));
    EXPECT_TRUE(PlayW7Sound(MediaGame::W7Gold, folder, 12, &error))
        << std::string(error.begin(), error.end());
    EXPECT_TRUE(IsSoundPlaying());
}

TEST_F(W7SoundPlayback, PlaysNothingForNoSoundAMissingOneOrW6) {
    std::wstring error;
    EXPECT_FALSE(PlayW7Sound(MediaGame::W7Dos, folder, 0, &error));
    EXPECT_FALSE(PlayW7Sound(MediaGame::W7Dos, folder, 8, &error));
    EXPECT_FALSE(PlayW7Sound(MediaGame::W6, folder, 8, &error));
    EXPECT_EQ(error, L"Durereda 6 sound files are not supported yet!");
    EXPECT_FALSE(IsSoundPlaying());
}
