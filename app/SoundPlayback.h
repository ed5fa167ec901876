#pragma once
// Sound playback through SDL audio: one sound at a time, played in the background; starting a sound ends
// the one before. Every function runs on the user-interface thread and reports failure by its result,
// never by a message: a sound that cannot be played is simply not heard.
//
// SDL picks the audio driver; SDL_AUDIODRIVER=dummy plays into nothing (tests and machines without sound).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// WAV files larger than this are not played.
inline constexpr std::size_t kMaxSoundFileSize = 64u << 20;

// Starts playing a whole WAV file image. False (with the reason in error) when it is no WAV file SDL can
// read or no audio device can be opened.
bool PlayWavBytes(const std::vector<std::uint8_t>& wav, std::wstring* error = nullptr);
bool PlayWavFile(const std::filesystem::path& path, std::wstring* error = nullptr);
// Ends the sound now playing, if any.
void StopSound();
// True while queued samples of the last sound are still being played.
bool IsSoundPlaying();
// Closes the audio device and SDL's audio part (at exit).
void ShutdownSound();

// Plays a W8 sound file, the loose file first, then the archives; a name no archive index holds is looked
// for as a loose file of the default archive. Nothing is written to disk.
bool PlayGameSound(const std::wstring& name, const std::wstring& defaultArchive);
