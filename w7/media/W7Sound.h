#pragma once
// W7 sounds. The DOS release keeps each sound as "sound%.2i.SND": two header bytes whose meaning is not
// known (kept as they are), then unsigned 8-bit mono samples to the end of the file. The Windows release
// keeps "RES\MEDIA\SFX\Sound%.2i.wav" as ordinary WAV files; W6 sounds are not supported.
//
// For playing and exporting, a DOS sound is wrapped in a canonical 44-byte PCM WAV header at the sample
// rate the user last chose (8000 at start). Importing walks the RIFF chunks of a WAV file, takes 8-bit
// mono as it is and converts 16-bit or stereo PCM down to 8-bit mono; anything else is refused.

#include "media/MediaFiles.h"
#include "w7/media/MediaGame.h"

#include <filesystem>
#include <string>

inline constexpr int kDefaultSoundSampleRate = 8000;
inline constexpr int kMaxSoundSampleRate = 1000000;

// The sample rate kept until the program ends.
int GetSoundSampleRate();
void SetSoundSampleRate(int rate);

// The 44-byte header and the samples of a DOS sound; false for a file without its two header bytes or a
// rate outside 1 to 1,000,000.
bool SndToWav(const MediaBytes& snd, int sampleRate, MediaBytes& wav, std::wstring* error = nullptr);

struct WavImportResult {
    // The data chunk claimed more bytes than the file holds; the bytes present were taken.
    bool dataTruncated = false;
    int sampleRate = 0;
};
// The SND bytes for a WAV file. The header bytes are those of the previous SND file when there is one
// (previousSnd not empty), otherwise the upper half of the 32-bit data size as the game's tools wrote.
bool WavToSnd(const MediaBytes& wav, const MediaBytes& previousSnd, MediaBytes& snd, WavImportResult& result,
              std::wstring* error = nullptr);

// Relative names of a sound in the game folder ("\sound07.SND", "\RES\MEDIA\SFX\Sound07.wav").
std::wstring GetW7SoundFileName(MediaGame game, int sound);

// A WAV file holding the sound: the Windows release's own file, or for DOS a temporary file in the
// program's own private temporary folder (never the current folder). Empty on failure, with a message in
// error (W6 gives string 1195).
std::filesystem::path GetSoundWavFile(MediaGame game, const std::filesystem::path& gameFolder, int sound,
                                      std::wstring* error = nullptr);
// The sound as WAV bytes in memory, for playing without any temporary file.
bool GetSoundWavBytes(MediaGame game, const std::filesystem::path& gameFolder, int sound, MediaBytes& wav,
                      std::wstring* error = nullptr);
// Replaces a DOS sound from a WAV file, in place with a backup. warning receives string 1224 when the WAV
// file held less data than its header claimed.
bool ImportWavToSound(MediaGame game, const std::filesystem::path& gameFolder, int sound,
                      const std::filesystem::path& wavPath, std::wstring* warning = nullptr,
                      std::wstring* error = nullptr);
// The folder the conversions write their temporary file to: made with a fresh private name on first use
// and removed at exit; empty when it cannot be made.
std::filesystem::path GetSoundTempFolder();
