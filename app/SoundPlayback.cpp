/*
 * Plays one sound at a time on a single SDL device, either as queued WAV samples or through a
 * stream's fill callback. One shared state holds the open device and, for a stream, its owner and
 * the notice to send. Both ways of starting check their input, start SDL's audio part on first
 * use, end the old sound through StopSound and open a fresh device. That device starts paused and
 * is let run last, once samples are queued or the stream's owner is recorded.
 */
#include "app/SoundPlayback.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

#include <SDL.h>

#include <climits>

namespace {

struct AudioState {
    // Set only once SDL's audio part has started, so a failed start is tried again by the next
    // sound.
    bool initialised = false;
    // 0 means that no device is open; SDL never gives 0 to an opened one.
    SDL_AudioDeviceID device = 0;
    // The stream playing on the device, if any, and what its owner wants to hear when it loses it.
    void* streamUser = nullptr;
    std::function<void()> streamReleased;
};

AudioState& Audio() {
    static AudioState state;
    return state;
}

void CloseDevice() {
    AudioState& audio = Audio();
    if (audio.device == 0)
        return;
    // Returns once SDL's audio thread no longer runs the stream's fill.
    SDL_ClearQueuedAudio(audio.device);
    SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
    audio.streamUser = nullptr;
}

// Returns false so that callers can report and leave in one statement; with a null error the
// reason is dropped.
bool Fail(std::wstring* error, const std::string& reason) {
    if (error)
        *error = vl::Utf8ToWide(reason);
    return false;
}

bool InitAudio(std::wstring* error) {
    AudioState& audio = Audio();
    if (audio.initialised)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Fail(error, std::string("No sound output: ") + SDL_GetError());
    audio.initialised = true;
    return true;
}

} // namespace

bool PlayWavBytes(const std::vector<std::uint8_t>& wav, std::wstring* error) {
    // The INT_MAX bound covers the cast to int for SDL_RWFromConstMem below.
    if (wav.empty() || wav.size() > kMaxSoundFileSize || wav.size() > std::size_t(INT_MAX))
        return Fail(error, "The sound file is empty or too large.");
    if (!InitAudio(error))
        return false;
    StopSound();

    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* stream = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    // The argument 1 makes SDL close the stream, also when loading fails. The sound before has
    // already ended here, so a bad file leaves silence.
    if (!stream || !SDL_LoadWAV_RW(stream, 1, &format, &samples, &length))
        return Fail(error, std::string("The sound is no WAV file that can be played: ") + SDL_GetError());

    AudioState& audio = Audio();
    // SDL converts to what the device takes; the sound keeps its own format. A short buffer lets a stop
    // take effect at once.
    format.samples = 512;
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (audio.device == 0) {
        SDL_FreeWAV(samples);
        return Fail(error, std::string("The sound output cannot be opened: ") + SDL_GetError());
    }
    // SDL copies the samples into its own queue, so they can be freed at once whether or not
    // queueing worked.
    int queued = SDL_QueueAudio(audio.device, samples, length);
    SDL_FreeWAV(samples);
    if (queued != 0) {
        StopSound();
        return Fail(error, std::string("The sound cannot be played: ") + SDL_GetError());
    }
    SDL_PauseAudioDevice(audio.device, 0);
    return true;
}

// The size is tested before reading, so an oversized file is never loaded into memory.
bool PlayWavFile(const std::filesystem::path& path, std::wstring* error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxSoundFileSize)
        return Fail(error, "The sound file cannot be read or is too large.");
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadWholeFile(path, bytes, error))
        return false;
    return PlayWavBytes(bytes, error);
}

// The notice is moved out and the state cleared before released runs, so released may itself start
// a sound without having it wiped or being called twice.
void StopSound() {
    AudioState& audio = Audio();
    std::function<void()> released = std::move(audio.streamReleased);
    audio.streamReleased = nullptr;
    const bool wasStream = audio.streamUser != nullptr;
    CloseDevice();
    if (wasStream && released)
        released();
}

bool OpenSoundStream(int sampleRate, int channels, SoundStreamFill fill, void* user,
                     std::function<void()> released, std::wstring* error) {
    if (!fill || !user || sampleRate <= 0 || channels < 1 || channels > 2)
        return Fail(error, "The sound has a format that cannot be played.");
    if (!InitAudio(error))
        return false;
    StopSound();
    SDL_AudioSpec format{};
    format.freq = sampleRate;
    format.format = AUDIO_S16SYS;
    format.channels = Uint8(channels);
    format.samples = 2048;
    format.callback = fill;
    format.userdata = user;
    AudioState& audio = Audio();
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    // The sound before has ended by now, and the new released is not stored, so a failed opening
    // never calls it.
    if (audio.device == 0)
        return Fail(error, std::string("The sound output cannot be opened: ") + SDL_GetError());
    audio.streamUser = user;
    audio.streamReleased = std::move(released);
    SDL_PauseAudioDevice(audio.device, 0);
    return true;
}

// An owner that has already lost the output changes nothing here, so it cannot close the sound
// that replaced its own.
void CloseSoundStream(void* user) {
    AudioState& audio = Audio();
    if (!user || audio.streamUser != user)
        return;
    audio.streamReleased = nullptr;
    CloseDevice();
}

// SDL reports no queued bytes for a device with a callback, so a running stream gives false.
bool IsSoundPlaying() {
    AudioState& audio = Audio();
    return audio.device != 0 && SDL_GetQueuedAudioSize(audio.device) > 0;
}

// The device is closed before SDL's audio part ends; clearing the flag lets a later sound start it
// again.
void ShutdownSound() {
    StopSound();
    AudioState& audio = Audio();
    if (audio.initialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.initialised = false;
}

bool PlayGameSound(const std::wstring& name, const std::wstring& defaultArchive) {
    CGameData* data = GetGameData();
    if (!data || !data->GetW8Store())
        return false;
    std::vector<std::uint8_t> bytes;
    if (!data->GetW8Store()->ReadGameFile(name, bytes, defaultArchive, kW8ReadLooseFirst))
        return false;
    return PlayWavBytes(bytes);
}
