/*
 * Converts sounds between .SND, two header bytes followed by unsigned 8-bit mono samples, and WAV,
 * first in memory and then through a game folder. A .SND gives no sample rate, so an export takes
 * it as an argument or from a setting shared by the whole process. The fixture therefore puts that
 * setting back to its default before and after each test. An import goes the other way: it reduces
 * the WAV to 8-bit mono and puts the header of the previous sound in front.
 */
#include "MediaTestSupport.h"

#include "tests/fixtures/ByteBuilder.h"
#include "w7/media/W7Sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

// The cast keeps the low byte, so sample 37 is 259 - 256 = 3. The values repeat only after 256
// samples, which makes a lost or shifted byte show up in a comparison.
Bytes Samples(std::size_t count) {
    Bytes samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.push_back(std::uint8_t(i * 7));
    return samples;
}

class W7SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fixtures::MakeTempFolder("w7media_sounds");
        SetSoundSampleRate(kDefaultSoundSampleRate);
    }
    void TearDown() override { SetSoundSampleRate(kDefaultSoundSampleRate); }
    std::string m_folder;
};

} // namespace

TEST(W7Sound, WrapsASoundOf1002BytesInAWavOf1044) {
    // The two header bytes do not reach the WAV: 1002 - 2 leaves 1000 samples, and the 44 bytes of
    // WAV header bring the size to 1044.
    const Bytes snd = fixtures::BuildSnd(0x12, 0x34, Samples(1000));
    Bytes wav;
    ASSERT_TRUE(SndToWav(snd, 8000, wav));
    EXPECT_EQ(wav, fixtures::BuildWav(1, 8, 8000, Samples(1000)));
    EXPECT_EQ(wav.size(), 1044u);

    std::wstring error;
    EXPECT_FALSE(SndToWav(snd, 0, wav, &error));
    EXPECT_FALSE(error.empty());
    // One byte is less than the two-byte header, so there is nothing to convert. The error pointer
    // may be left out.
    EXPECT_FALSE(SndToWav(Bytes{1}, 8000, wav));
}

TEST(W7Sound, ImportsWavFilesAndKeepsTheSoundHeader) {
    const Bytes previous = fixtures::BuildSnd(0xAB, 0xCD, Samples(10));
    struct Case {
        const char* what;
        Bytes wav;
        Bytes expectedSamples;
        bool truncated;
    };
    Bytes stereo16;
    fixtures::ByteBuilder s16;
    // The first frame averages -0.5, just under the middle, and becomes 127. The second averages
    // 128, less than the 256 that make one 8-bit step, and stays at the middle, 128.
    s16.i16(-32768).i16(32767).i16(0).i16(256); // frames (-32768, 32767) and (0, 256)
    // The first case is at 11025 Hz and still gives its 500 samples unchanged: an import does not
    // resample. In the second the data chunk claims 600 bytes but holds 500; the import succeeds
    // with those 500 and sets dataTruncated. The last averages each pair: (10 + 20) / 2 = 15 and
    // (200 + 100) / 2 = 150.
    const std::vector<Case> cases = {
        {"8-bit mono", fixtures::BuildWav(1, 8, 11025, Samples(500)), Samples(500), false},
        {"claimed data past the end", fixtures::BuildWav(1, 8, 8000, Samples(500), 600), Samples(500), true},
        {"a chunk before the data", fixtures::BuildWav(1, 8, 8000, Samples(20), -1, true), Samples(20),
         false},
        {"16-bit stereo averaged to 8-bit mono", fixtures::BuildWav(2, 16, 8000, s16.data()), Bytes{127, 128},
         false},
        {"8-bit stereo", fixtures::BuildWav(2, 8, 8000, Bytes{10, 20, 200, 100}), Bytes{15, 150}, false},
    };
    for (const Case& c : cases) {
        Bytes snd;
        WavImportResult result;
        std::wstring error;
        ASSERT_TRUE(WavToSnd(c.wav, previous, snd, result, &error)) << c.what << " " << Narrow(error);
        EXPECT_EQ(snd, fixtures::BuildSnd(0xAB, 0xCD, c.expectedSamples)) << c.what;
        EXPECT_EQ(result.dataTruncated, c.truncated) << c.what;
    }
    // Without a previous sound the header is the upper half of the sample count.
    Bytes snd;
    WavImportResult result;
    ASSERT_TRUE(WavToSnd(fixtures::BuildWav(1, 8, 8000, Samples(3)), {}, snd, result));
    // Three samples leave the upper half of the count at zero, hence the header 0, 0.
    EXPECT_EQ(snd, fixtures::BuildSnd(0, 0, Samples(3)));
}

TEST(W7Sound, RefusesWavFilesItCannotConvert) {
    Bytes rateZero = fixtures::BuildWav(1, 8, 0, Samples(4));
    Bytes noFormat =
        fixtures::ByteBuilder().text("RIFF", 4).u32(12).text("WAVE", 4).text("data", 4).u32(0).take();
    Bytes compressed = fixtures::BuildWav(1, 8, 8000, Samples(4));
    // The format tag starts at byte 20, after 12 bytes of RIFF header and 8 of chunk header. PCM
    // is 1; any other tag means differently coded data.
    compressed[20] = 2;
    Bytes bits24 = fixtures::BuildWav(1, 24, 8000, Samples(6));
    // 60 bytes are more than a 44-byte WAV header, so it is the missing RIFF mark and not the
    // length that makes this one wrong.
    Bytes notRiff = Samples(60);
    for (const auto& [what, wav] : {std::pair{"rate 0", rateZero}, std::pair{"no format chunk", noFormat},
                                    std::pair{"not PCM", compressed}, std::pair{"24-bit", bits24},
                                    std::pair{"not a RIFF file", notRiff}}) {
        Bytes snd;
        WavImportResult result;
        std::wstring error;
        EXPECT_FALSE(WavToSnd(wav, {}, snd, result, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    // The chunk stops in the middle of the sample rate. Its contents start at 12 + 8 = 20, the
    // 0x14 that the message gives.
    const Bytes shortFormat = fixtures::ByteBuilder()
                                  .text("RIFF", 4)
                                  .u32(18)
                                  .text("WAVE", 4)
                                  .text("fmt ", 4)
                                  .u32(6)
                                  .u16(1)
                                  .u16(1)
                                  .u16(0)
                                  .take();
    Bytes snd;
    WavImportResult result;
    std::wstring error;
    EXPECT_FALSE(WavToSnd(shortFormat, {}, snd, result, &error));
    EXPECT_EQ(error, L"the format chunk of the WAV file at 0x14 holds 6 bytes, fewer than the 16 it needs");
}

TEST_F(W7SoundFiles, ExportsThroughTheProgramsTemporaryFolderAtTheChosenRate) {
    // The name is in capitals here and partly in small letters in the tests below, so the lookup
    // has to find either spelling.
    fixtures::WriteFile(m_folder + "/SOUND07.SND", fixtures::BuildSnd(0, 0, Samples(1000)));
    SetSoundSampleRate(11025);
    std::wstring error;
    const fs::path wav = GetSoundWavFile(MediaGame::W7Dos, m_folder, 7, &error);
    ASSERT_FALSE(wav.empty()) << Narrow(error);
    EXPECT_EQ(wav.parent_path(), GetSoundTempFolder());
    EXPECT_NE(wav.parent_path(), fs::current_path());
    EXPECT_EQ(fixtures::ReadFile(wav.string()), fixtures::BuildWav(1, 8, 11025, Samples(1000)));

    EXPECT_TRUE(GetSoundWavFile(MediaGame::W7Dos, m_folder, 8).empty());
    EXPECT_TRUE(GetSoundWavFile(MediaGame::W6, m_folder, 7, &error).empty());
    EXPECT_EQ(error, L"Durereda 6 sound files are not supported yet!");
    // No such file has been written: for W7Gold the path of the game's own WAV comes back without
    // a conversion and without a check that it exists, whereas the missing DOS sound 8 gives an
    // empty path.
    EXPECT_EQ(GetSoundWavFile(MediaGame::W7Gold, m_folder, 12),
              fs::path(m_folder) / "RES" / "MEDIA" / "SFX" / "Sound12.wav");
}

// The conversion writes nothing where another user could have planted a link: not at the name an
// earlier version used (a folder named after the process), and the folder it does use is private and
// gone once the program ends.
TEST_F(W7SoundFiles, TheTemporaryWavIsPrivateFollowsNoPlantedLinkAndGoesAtExit) {
    fixtures::WriteFile(m_folder + "/sound07.SND", fixtures::BuildSnd(0, 0, Samples(100)));
    const fs::path victim = fs::path(m_folder) / "victim.txt";
    fixtures::WriteText(victim.string(), "keep me");
    const fs::path record = fs::path(m_folder) / "folder.txt";
    // A fresh process, so the folder is made and removed by the child alone. The child plants the link at
    // the name an earlier version wrote to (a folder named after the process) and removes it again.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child starts the test program anew and runs this test from SetUp up to the
    // statement below. It hands the folder's name back through folder.txt, so parent and child
    // must agree on m_folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::error_code ec;
            const fs::path guessed = fs::temp_directory_path() / ("vorlane-" + std::to_string(::getpid()));
            const bool planted = fs::create_directory(guessed, ec);
            if (planted)
                fs::create_symlink(victim, guessed / "tmp_sound.wav", ec);
            const fs::path wav = GetSoundWavFile(MediaGame::W7Dos, m_folder, 7);
            fixtures::WriteText(record.string(), wav.parent_path().string());
            const auto perms = fs::status(wav.parent_path()).permissions();
            const bool ok = !wav.empty() && wav.parent_path() != guessed &&
                            (perms & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none;
            if (planted)
                fs::remove_all(guessed, ec);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The flag holds for the whole process, so later tests would otherwise inherit the style.
    GTEST_FLAG_SET(death_test_style, style);
    const Bytes used = fixtures::ReadFile(record.string());
    const fs::path folder(std::string(used.begin(), used.end()));
    // An empty path does not exist either, so without this check the next one would pass even if
    // the child had recorded nothing.
    EXPECT_FALSE(folder.empty());
    EXPECT_FALSE(fs::exists(folder)) << "the temporary folder outlived the program";
    EXPECT_EQ(fixtures::ReadFile(victim.string()), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));

    // Playing needs no file at all.
    Bytes wav;
    ASSERT_TRUE(GetSoundWavBytes(MediaGame::W7Dos, m_folder, 7, wav));
    EXPECT_EQ(wav, fixtures::BuildWav(1, 8, 8000, Samples(100)));
}

TEST_F(W7SoundFiles, ImportWarnsOfShortDataAndKeepsABackup) {
    // The header 7, 9 must survive the import, while the 10 samples give way to the 500 that
    // in.wav really holds. The backup keeps the whole earlier sound, header included.
    const Bytes original = fixtures::BuildSnd(7, 9, Samples(10));
    fixtures::WriteFile(m_folder + "/sound03.SND", original);
    fixtures::WriteFile(m_folder + "/in.wav", fixtures::BuildWav(1, 8, 8000, Samples(500), 600));
    std::wstring warning, error;
    ASSERT_TRUE(
        ImportWavToSound(MediaGame::W7Dos, m_folder, 3, fs::path(m_folder) / "in.wav", &warning, &error))
        << Narrow(error);
    EXPECT_NE(warning.find(L"exceeds the actual length"), std::wstring::npos);
    EXPECT_EQ(fixtures::ReadFile(m_folder + "/sound03.SND"), fixtures::BuildSnd(7, 9, Samples(500)));
    EXPECT_EQ(fixtures::ReadFile(m_folder + "/sound03.SND.bak"), original);

    // Only the DOS release's .SND sounds are replaced in these tests: W7Gold is refused, and so is
    // the number 100.
    EXPECT_FALSE(ImportWavToSound(MediaGame::W7Gold, m_folder, 3, fs::path(m_folder) / "in.wav"));
    EXPECT_FALSE(ImportWavToSound(MediaGame::W7Dos, m_folder, 100, fs::path(m_folder) / "in.wav"));
}
