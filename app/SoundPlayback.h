#pragma once
// Sound playback through SDL audio: one sound at a time, played in the background; starting a sound ends
// the one before. Every function runs on the user-interface thread and reports failure by its result,
// never by a message: a sound that cannot be played is simply not heard.
//
// SDL picks the audio driver; SDL_AUDIODRIVER=dummy plays into nothing (tests and machines without sound).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// WAV files larger than this are not played.
inline constexpr std::size_t kMaxSoundFileSize = 64u << 20;

// Starts playing a whole WAV file image. False (with the reason in error) when it is no WAV file SDL can
// read or no audio device can be opened.
bool PlayWavBytes(const std::vector<std::uint8_t>& wav, std::wstring* error = nullptr);
bool PlayWavFile(const std::filesystem::path& path, std::wstring* error = nullptr);
// Ends the sound now playing, if any (a WAV or a stream).
void StopSound();

// The same one output played by a stream (MP3 playback): fill runs on SDL's audio thread and gives the
// next bytes of 16-bit signed samples; released runs on the user-interface thread when the output is taken
// by another sound or stopped by StopSound, but not when the stream's owner closes it itself. Opening
// ends whatever played before.
using SoundStreamFill = void (*)(void* user, std::uint8_t* out, int bytes);
bool OpenSoundStream(int sampleRate, int channels, SoundStreamFill fill, void* user,
                     std::function<void()> released, std::wstring* error = nullptr);
// Closes the output when the stream of user still holds it; released is not called.
void CloseSoundStream(void* user);
// True while queued samples of the last sound are still being played.
bool IsSoundPlaying();
// Closes the audio device and SDL's audio part (at exit).
void ShutdownSound();

// Plays a W8 sound file, the loose file first, then the archives; a name no archive index holds is looked
// for as a loose file of the default archive. Nothing is written to disk.
bool PlayGameSound(const std::wstring& name, const std::wstring& defaultArchive);
